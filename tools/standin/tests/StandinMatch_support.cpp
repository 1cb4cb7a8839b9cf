/*
 * Plays one bounded match with real sockets: the server runs on its own thread while the calling
 * thread plays all the clients. The clients connect one after another, then a single poll loop
 * answers sense_bodies and counts what arrives until each has heard time_over or the deadline
 * passes. Game and server figures are read only after the server thread has been joined.
 */
#include "tools/standin/tests/StandinMatch_support.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/standin/tests/StandinTest_support.h"
#include "tools/standin/tests/StandinUdpClient_support.h"

namespace standin::test {

SMatchResult RunMatch(int half_cycles, int halves) {
  SMatchResult result;
  SGameOptions o;
  o.half_cycles = half_cycles;
  o.halves = halves;
  o.kick_off_wait = 5;
  o.connect_wait = 30;
  o.game_over_wait = 3;
  CStandinGame game(o);
  CStandinServer server(game);
  std::string error;
  if (!server.Open(0, 0, &error)) {
    return result;
  }
  // The server must already be running when the clients connect, because each init below waits for
  // its reply. From here on the function reaches Stop and join, even when an init fails.
  std::thread run([&] { server.Run(); });

  constexpr int kClients = kPlayerSlots + kCoachSlots;
  std::vector<std::unique_ptr<CUdpClient>> clients;
  std::vector<int> senseBodies(kClients, 0);
  std::vector<int> globals(kClients, 0);
  std::vector<bool> over(kClients, false);
  bool ok = true;
  // Waiting for each reply before the next init keeps the order fixed: left players, right
  // players, left coach, right coach. The first of each side is the goalie.
  for (int i = 0; i < kClients && ok; ++i) {
    clients.push_back(std::make_unique<CUdpClient>());
    std::string init;
    int port = server.player_port();
    if (i < kPlayerSlots) {
      init = std::string("(init ") + (i < kPlayersPerSide ? "Zorv" : "Rival") + " (version 12.10)" +
             (i % kPlayersPerSide == 0 ? " (goalie))" : ")");
    } else {
      init = std::string("(init ") + (i == kPlayerSlots ? "Zorv" : "Rival") + " (version 12.10))";
      port = server.coach_port();
    }
    // The init carries a terminating zero byte, built by count because appending the literal "\0"
    // would add nothing.
    clients[i]->SendTo(port, init + std::string(1, '\0'));
    std::string text;
    ok = clients[i]->Receive(&text, 3000) && StartsWith(text, "(init ");
    if (ok) {
      clients[i]->Reply(i < kPlayerSlots ? "(synch_see)(clang (ver 7 8))" : "(eye on)");
    }
  }
  result.started = ok;
  auto deadline =
      std::chrono::steady_clock::now() +
      std::chrono::milliseconds(100L * (o.kick_off_wait * halves + half_cycles * halves + 10) + 20000);
  std::vector<pollfd> fds;
  for (auto& c : clients) {
    fds.push_back({c->fd(), POLLIN, 0});
  }
  int overCount = 0;
  // After every client heard time_over, the stand-in runs game_over_wait more steps:
  // keep reading for a second, then stop it.
  auto drainUntil = deadline;
  bool draining = false;
  // A failed init skips this loop, which matters because clients and fds then hold fewer than
  // kClients entries.
  while (ok && std::chrono::steady_clock::now() < (draining ? drainUntil : deadline)) {
    if (!draining && overCount == kClients) {
      draining = true;
      drainUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(100 * o.game_over_wait + 700);
    }
    if (::poll(fds.data(), fds.size(), 50) <= 0) {
      continue;
    }
    for (int i = 0; i < kClients; ++i) {
      if (!(fds[i].revents & POLLIN)) {
        continue;
      }
      std::string text;
      // One readiness report can stand for several datagrams, so the socket is read until nothing
      // is waiting.
      while (clients[i]->Receive(&text, 0)) {
        ++result.datagrams;
        if (StartsWith(text, "(sense_body ")) {
          ++senseBodies[i];
          int n = senseBodies[i];
          // A field player's cycle: dash, turn the neck, now and then a turn or a say.
          std::string cmd = n % 5 == 0 ? "(turn 40)" : "(dash 60)";
          cmd += n % 2 == 0 ? "(turn_neck 20)" : "(turn_neck -20)";
          // Spreads the says over the cycles: client 3 speaks at its sense_bodies 3, 13, 23.
          if (n % 10 == i % 10) {
            cmd += "(say \"hello\")";
          }
          clients[i]->Reply(cmd);
        } else if (StartsWith(text, "(see_global ")) {
          ++globals[i];
        } else if (text.find("referee time_over)") != std::string::npos && !over[i]) {
          over[i] = true;
          ++overCount;
        }
      }
    }
  }
  result.all_time_over = overCount == kClients;
  server.Stop();
  run.join();
  result.steps = game.steps();
  // Coaches are left out of this minimum, as their entries would distort the players' figure.
  result.min_sense_bodies = *std::min_element(senseBodies.begin(), senseBodies.begin() + kPlayerSlots);
  result.min_see_globals = std::min(globals[kPlayerSlots], globals[kPlayerSlots + 1]);
  result.stats = server.Stats();
  return result;
}

}  // namespace standin::test
