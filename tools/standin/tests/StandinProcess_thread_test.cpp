// The stand-in as a process and as an in-process server on real sockets: init,
// parameters, the cycle, the record, hostile datagrams.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "tools/standin/StandinRecorder.h"
#include "tools/standin/StandinServer.h"
#include "tools/standin/tests/StandinTest_support.h"
#include "tools/standin/tests/StandinUdpClient_support.h"

namespace standin::test {
namespace {

TEST(StandinProcess, ServesAPlayerAShortMatchAndExits) {
  std::string record =
      std::string(ZORV_BINARY_DIR) + "/standin_process_test_" + std::to_string(::getpid()) + ".tsv";
  int pp = 0, cp = 0;
  int pid = StartStandin(
      "--half-cycles 20 --halves 1 --kick-off-wait 3 --connect-wait 3 --game-over-wait 2 --record " + record,
      &pp, &cp);
  ASSERT_GT(pid, 0);
  EXPECT_GT(pp, 0);
  EXPECT_GT(cp, 0);
  CUdpClient player;
  // The explicit length 28 is the 27 characters plus the terminating NUL; without it the string
  // would end before the NUL and the datagram would go out unterminated.
  ASSERT_TRUE(player.SendTo(pp, std::string("(init Zorv (version 12.10))\0", 28)));
  std::string text;
  bool terminated = false;
  ASSERT_TRUE(player.Receive(&text, 3000, &terminated));
  EXPECT_EQ(text, "(init l 1 before_kick_off)");
  EXPECT_TRUE(terminated);
  EXPECT_NE(player.peer_port(), pp);  // answered from a port of its own
  std::vector<std::string> params = ReadLines("params_v12.txt");
  ASSERT_GE(params.size(), 21u) << "the recordings were not found";
  // Index 0 is skipped because the recording's first line is the init reply of another player
  // number.
  for (int i = 1; i < 21; ++i) {
    ASSERT_TRUE(player.Receive(&text, 3000, &terminated));
    EXPECT_EQ(text, params[static_cast<std::size_t>(i)]);
    EXPECT_TRUE(terminated);
  }
  ASSERT_TRUE(player.Reply("(synch_see)"));
  int senseBodies = 0;
  bool timeOver = false;
  // Bounded by count and by the 3 s timeout, so a match that never ends fails the check below
  // instead of hanging.
  for (int i = 0; i < 400 && !timeOver; ++i) {
    if (!player.Receive(&text, 3000)) {
      break;
    }
    if (StartsWith(text, "(sense_body ")) {
      ++senseBodies;
    }
    if (text == "(hear 20 referee time_over)") {
      timeOver = true;
    }
  }
  EXPECT_TRUE(timeOver);
  EXPECT_GE(senseBodies, 20);
  // Wait for the exit before reading the record, so that the file is complete.
  EXPECT_EQ(WaitStandin(pid, 5000), 0);
  std::ifstream in(record);
  std::string line;
  int lines = 0;
  bool sawSynch = false;
  while (std::getline(in, line)) {
    SRecordLine r;
    ASSERT_TRUE(ParseRecordLine(line, &r)) << line;
    ++lines;
    sawSynch = sawSynch || (r.dir == "recv" && r.client == "l1" && r.text == "(synch_see)");
  }
  // The init reply, 20 parameter messages and at least 20 sense_body messages already make 41
  // lines.
  EXPECT_GT(lines, 40);
  EXPECT_TRUE(sawSynch);
  std::remove(record.c_str());
}

TEST(StandinProcess, ReplaysARecordedFileAtItsTimes) {
  std::vector<std::pair<double, std::string>> recorded = ReadTsv("match_player.tsv");
  ASSERT_GT(recorded.size(), 60u);
  // The size check above makes this a pure cut; a shorter list would be padded with empty entries.
  recorded.resize(60);
  std::string path =
      std::string(ZORV_BINARY_DIR) + "/standin_replay_test_" + std::to_string(::getpid()) + ".tsv";
  {
    // The inner scope closes the stream, so the lines are on disk before the process opens the
    // file.
    std::ofstream out(path);
    for (const auto& [ms, text] : recorded) {
      out << ms << '\t' << text << '\n';
    }
  }
  int pp = 0, cp = 0;
  int pid = StartStandin("--replay " + path + " --replay-exit-ms 300", &pp, &cp);
  ASSERT_GT(pid, 0);
  CUdpClient player;
  // Taken before the init is sent, while the replay counts from the init's arrival, so delays can
  // only make a message look late.
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(player.SendTo(pp, std::string("(init Zorv (version 12.10))\0", 28)));
  for (const auto& [ms, text] : recorded) {
    std::string got;
    ASSERT_TRUE(player.Receive(&got, 3000)) << ms;
    double at = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(got, text);
    EXPECT_GE(at, ms - 1.0) << text.substr(0, 40);    // never early
    EXPECT_LE(at, ms + 150.0) << text.substr(0, 40);  // and not far behind, even on a loaded machine
  }
  EXPECT_EQ(WaitStandin(pid, 5000), 0);
  std::remove(path.c_str());
}

TEST(StandinProcess, BadOptionsAreRefused) {
  int pp = 0, cp = 0;
  EXPECT_LT(StartStandin("--half-cycles zero", &pp, &cp), 0);
  EXPECT_LT(StartStandin("--script /nonexistent/script.txt", &pp, &cp), 0);
}

// Reads up to `most` datagrams, each within 3 s, until one is `want`.
bool ReceiveUntil(CUdpClient& client, const std::string& want, int most) {
  std::string text;
  for (int i = 0; i < most; ++i) {
    if (!client.Receive(&text, 3000)) {
      return false;
    }
    // Datagrams that don't match are consumed, so a later call can't find them.
    if (text == want) {
      return true;
    }
  }
  return false;
}

TEST(StandinServer, HostileDatagramsNeitherCrashNorStopIt) {
  SGameOptions o;
  // Holds the game in before_kick_off, the mode the late player's init reply must name.
  o.auto_kick_off = false;
  CStandinGame game(o);
  CStandinServer server(game);
  std::string error;
  // Port 0 lets the system choose free ports; the clients ask the server for the real ones.
  ASSERT_TRUE(server.Open(0, 0, &error)) << error;
  std::thread run([&] { server.Run(); });
  CUdpClient player;
  CUdpClient coach;
  CUdpClient stranger;
  ASSERT_TRUE(player.SendTo(server.player_port(), std::string("(init Zorv (version 12.10))\0", 28)));
  std::string text;
  ASSERT_TRUE(player.Receive(&text, 3000));
  ASSERT_EQ(text, "(init l 1 before_kick_off)");
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(player.Receive(&text, 3000));
  }
  ASSERT_TRUE(coach.SendTo(server.coach_port(), std::string("(init Zorv (version 12.10))\0", 28)));
  ASSERT_TRUE(coach.Receive(&text, 3000));
  ASSERT_EQ(text, "(init l ok)");
  const std::string hostile[] = {
      std::string(9000, '('),
      std::string(8192, 'x'),
      std::string("\0\0\0\0", 4),
      "",
      "(dash 1e308)(turn -1e308)(kick 1e400 0)",
      "(say \"" + std::string(5000, 'a') + "\")",
      "(team_graphic (0 0 " + std::string(3000, '"') + "))",
      "(change_player_type 99999999999 3)(change_player_type -5 -5)",
      std::string("(move \xff\xfe 1)"),
      "(ear (on (on (on (on",
      "((((((((((((((((((((((((((((((((((((((((((((((((",
      "(init " + std::string(200, 'Z') + " (version 12))",
  };
  // Each text takes four routes: from a registered player, from a registered coach, and from an
  // unknown endpoint to both listening ports.
  for (const std::string& h : hostile) {
    player.Reply(h);
    coach.Reply(h);
    stranger.SendTo(server.player_port(), h);
    stranger.SendTo(server.coach_port(), h);
  }
  // Still serving: a new player, and the first one's commands.
  CUdpClient late;
  ASSERT_TRUE(late.SendTo(server.player_port(), std::string("(init Zorv (version 12.10))\0", 28)));
  // Number 2 also shows that no hostile datagram took a place in the left team.
  EXPECT_TRUE(ReceiveUntil(late, "(init l 2 before_kick_off)", 50));
  ASSERT_TRUE(player.Reply("(score)"));
  EXPECT_TRUE(ReceiveUntil(player, "(score 0 0 0)", 200));
  // Stop must come before join, which waits for Run to return.
  server.Stop();
  run.join();
}

}  // namespace
}  // namespace standin::test
