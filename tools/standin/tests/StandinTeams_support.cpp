#include "tools/standin/tests/StandinTeams_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "tools/standin/StandinMatchEvents.h"
#include "tools/standin/tests/StandinUdpClient_support.h"

namespace standin::test {

namespace {

constexpr int kCommandWaitMs = 1000;

// The bounds of the figures of play: play_on cycles without a body command (a share of
// play_on) and turns that undo the cycle before's (per 100 cycles of play_on).
constexpr double kNoBodyShareField = 0.02;
constexpr double kNoBodyShareGoalie = 0.05;
constexpr double kBackTurnsPer100 = 1.0;
// The run of cycles in kickable reach of a still ball that is a stall.
constexpr long kStallCycles = 20;

// Prints a player's figures of play and checks them: no stall at a still ball; when the
// match judges play, no command of a kind twice in one datagram and the share of play_on
// cycles without a body command, and fewer than one turn back (a turn that undoes the
// cycle before's) per 100 play_on cycles: against ourselves the highest player comes to
// one at most in some 380, on a loaded machine too.
void ExpectPlayOfPlayer(const SMatchSummary::SRow& c, bool judge_play) {
  const SClientTally& t = c.tally;
  const bool goalie = UnumOfClient(c.client) == 1;
  const double cycles = static_cast<double>(std::max(t.play_on_cycles, 1L));
  const double no_body = static_cast<double>(t.no_body_cycles) / cycles;
  const double back_turns = 100.0 * static_cast<double>(t.back_turns) / cycles;
  const double no_body_bound = goalie ? kNoBodyShareGoalie : kNoBodyShareField;
  std::printf(
      "%-4s play_on %5ld  no body command %4ld (%5.1f %%)%s  turns back %3ld (%4.2f per 100)%s  "
      "still ball %ld  repeated in a datagram %ld  taken without effect %ld\n",
      c.client.c_str(), t.play_on_cycles, t.no_body_cycles, 100 * no_body,
      no_body > no_body_bound ? " beyond" : "       ", t.back_turns, back_turns,
      back_turns >= kBackTurnsPer100 ? " beyond" : "       ", t.still_ball_max, t.repeats, t.ignored);
  EXPECT_LT(t.still_ball_max, kStallCycles) << "stood in kickable reach of a still ball in play_on";
  if (judge_play) {
    EXPECT_EQ(t.repeats, 0) << "a command of a kind twice in one datagram";
    EXPECT_LE(no_body, no_body_bound)
        << t.no_body_cycles << " of " << t.play_on_cycles << " play_on cycles without a body command";
    EXPECT_LT(back_turns, kBackTurnsPer100)
        << t.back_turns << " turns back in " << t.play_on_cycles << " play_on cycles";
  }
}

// Starts a program with its output thrown away; its pid, or -1.
pid_t Spawn(const std::vector<std::string>& words) {
  pid_t pid = ::fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    std::vector<char*> argv;
    std::vector<std::string> copy = words;
    for (std::string& w : copy) {
      argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

}  // namespace

STeamsMatch RunMatch(const SMatchSetup& setup) {
  STeamsMatch r;
  const std::string dir = ZORV_BINARY_DIR;
  const std::string tag = std::to_string(::getpid());
  const std::string summary = dir + "/standin_teams_" + tag + ".txt";
  const std::string logs = dir + "/standin_teams_logs_" + tag;
  std::filesystem::create_directories(logs);
  // Each step waits for the players' commands (at most a second): on a loaded machine
  // a late decision is the cycle's all the same, as it is on a quiet one.
  std::string args = "--half-cycles " + std::to_string(setup.half_cycles) + " --halves " +
                     std::to_string(setup.halves) + " --game-over-wait 5 --summary " + summary +
                     " --wait-for-commands " + std::to_string(kCommandWaitMs) + " --slow-down " +
                     std::to_string(setup.slow_down);
  // With two teams everyone is in after about three seconds and the kick-off waits for
  // all 22; one team alone kicks off after the connect wait (6 s, 15 s).
  args += setup.idle_opponent ? " --kick-off-wait 10 --connect-wait " + std::to_string(60 / setup.slow_down) +
                                    " --idle-team Idle"
                              : " --kick-off-wait 10 --connect-wait " + std::to_string(150 / setup.slow_down);
  if (setup.noise_seed >= 0) {
    args += " --noise " + std::to_string(setup.noise_seed);
  }
  if (setup.penalty_shoot_outs) {
    args += " --penalty-shoot-outs";
  }
  if (!setup.standin_args.empty()) {
    args += " " + setup.standin_args;
  }
  const std::string script = logs + "/match.script";
  if (!setup.script.empty()) {
    std::ofstream(script) << setup.script;
    args += " --script " + script;
  }
  int pp = 0, cp = 0;
  int standin = StartStandin(args, &pp, &cp);
  if (standin <= 0) {
    std::error_code ignored;
    std::filesystem::remove_all(logs, ignored);
    return r;
  }
  r.started = true;
  std::vector<pid_t> pids;
  // The configuration installed beside the player (the team's strategy and score
  // message files), its log files into the test's folder.
  const std::string conf = logs + "/zorvsoccer.conf";
  const std::string coach_conf = logs + "/zorvcoach.conf";
  for (const auto& [from, to] :
       {std::pair{dir + "/zorvsoccer.conf", conf}, {dir + "/coach/zorvsoccer.conf", coach_conf}}) {
    std::ifstream installed(from);
    std::ofstream out(to);
    out << installed.rdbuf() << "\nlog_directory_path " << logs << "/\n";
  }
  std::vector<const char*> teams = {"Zorv"};
  if (!setup.idle_opponent) {
    teams.push_back("Zorv2");
  }
  for (const char* team : teams) {
    for (int u = 1; u <= kPlayersPerSide; ++u) {
      std::vector<std::string> w = {dir + "/player",    "-team_name",        team,
                                    "-server_ip",       "127.0.0.1",         "-player_port",
                                    std::to_string(pp), "-zorv_soccer_path", conf};
      if (u == 1) {
        w.push_back("-goalie");
      }
      pids.push_back(Spawn(w));
      r.names.push_back(std::string(team) + " player" + std::to_string(u));
      // One at a time: the server numbers them in the order they come.
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    pids.push_back(Spawn({dir + "/coach/coach", "-team_name", team, "-server_ip", "127.0.0.1", "-coach_port",
                          std::to_string(cp), "-zorv_soccer_path", coach_conf}));
    r.names.push_back(std::string(team) + " coach");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  const int timeout_s = setup.timeout_s * setup.slow_down;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
  r.statuses.assign(pids.size(), -1);
  std::vector<bool> done(pids.size(), false);
  std::size_t left = pids.size();
  while (left > 0 && std::chrono::steady_clock::now() < until) {
    for (std::size_t i = 0; i < pids.size(); ++i) {
      int status = 0;
      if (done[i] || pids[i] <= 0 || ::waitpid(pids[i], &status, WNOHANG) != pids[i]) {
        continue;
      }
      done[i] = true;
      --left;
      r.statuses[i] = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  for (std::size_t i = 0; i < pids.size(); ++i) {
    if (!done[i] && pids[i] > 0) {
      ::kill(pids[i], SIGKILL);
      ::waitpid(pids[i], nullptr, 0);
    }
  }
  r.standin_status = WaitStandin(standin, 5000);
  std::ifstream in(summary);
  std::stringstream text;
  text << in.rdbuf();
  r.summary_read = ParseSummary(text.str(), &r.summary) && !r.summary.clients.empty();
  // The match in a line, for the test's output.
  std::printf("score %d-%d (penalties %d-%d), modes:", r.summary.score[0], r.summary.score[1],
              r.summary.penalty_score[0], r.summary.penalty_score[1]);
  for (const SModeChange& m : r.summary.modes) {
    std::printf(" %s@%ld", m.name.c_str(), m.time);
  }
  std::printf("\n");
  // ZORV_KEEP_MATCH=1 keeps the summary and the programs' logs to look at.
  const char* keep = std::getenv("ZORV_KEEP_MATCH");
  if (keep != nullptr && std::string(keep) == "1") {
    std::printf("kept: %s and %s\n", summary.c_str(), logs.c_str());
    return r;
  }
  std::remove(summary.c_str());
  std::error_code ignored;
  std::filesystem::remove_all(logs, ignored);
  return r;
}

STeamsMatch RunTeamsMatch(int half_cycles, int timeout_s) {
  SMatchSetup setup;
  setup.half_cycles = half_cycles;
  setup.timeout_s = timeout_s;
  return RunMatch(setup);
}

void ExpectCleanMatch(const STeamsMatch& r, const SMatchSetup& setup, long end_time) {
  ASSERT_TRUE(r.started);
  for (std::size_t i = 0; i < r.statuses.size(); ++i) {
    EXPECT_EQ(r.statuses[i], 0) << r.names[i];
  }
  EXPECT_EQ(r.standin_status, 0);
  ASSERT_TRUE(r.summary_read);
  EXPECT_EQ(r.summary.teams[0], "Zorv");
  EXPECT_EQ(r.summary.teams[1], setup.idle_opponent ? "Idle" : "Zorv2");
  ASSERT_FALSE(r.summary.modes.empty());
  EXPECT_EQ(r.summary.modes.front().name, "kick_off_l");
  EXPECT_EQ(r.summary.modes.back().name, "time_over");
  if (end_time >= 0) {
    EXPECT_EQ(r.summary.modes.back().time, end_time);
  }
  std::size_t ours = 0;
  for (const SMatchSummary::SRow& c : r.summary.clients) {
    // The idle team's players are the stand-in's own: they send nothing.
    if (setup.idle_opponent && c.client[0] == 'r') {
      continue;
    }
    ++ours;
    SCOPED_TRACE(c.client);
    EXPECT_GT(c.tally.datagrams, 0);
    // Each refusal with its cycle, play mode, answer and command, to trace it.
    std::string refusals;
    for (const SRefusal& f : r.summary.refusals) {
      if (f.client == c.client) {
        refusals += "\n  " + RefusalLine(f);
      }
    }
    EXPECT_EQ(c.tally.refused, 0) << "refused:" << refusals;
    EXPECT_EQ(c.tally.empty, 0);
    EXPECT_EQ(c.tally.views_twice, 0);
    // A body command the server did not take in its cycle came a step late. The
    // decision leaves its margin for the datagram, but a loaded test machine (two
    // cores running other tests beside 24 programs) can still delay one now and
    // then; more than a few late commands is a fault of the timing.
    const long late = c.tally.body_sent - c.tally.body_executed;
    EXPECT_GE(late, 0);
    EXPECT_LE(late, 1 + c.tally.body_sent / 100) << c.tally.body_sent << " sent";
    if (UnumOfClient(c.client) != 0) {
      ExpectPlayOfPlayer(c, setup.judge_play);
    }
  }
  const std::vector<SMatchEvent>& events = r.summary.events;
  for (size_t k = 0; k < events.size(); ++k) {
    const SMatchEvent& e = events[k];
    if (e.kind != "stall" || (setup.idle_opponent && SideOfClient(e.client) == 1)) {
      continue;
    }
    // The last touches before the stand began, to trace which rule kept him off the
    // ball (a set piece's taker may not play it again before another player's touch).
    std::string touches;
    int listed = 0;
    for (size_t j = k; j-- > 0 && listed < 8;) {
      const SMatchEvent& t = events[j];
      if (t.time > e.time - kStallCycles || (t.kind != "kick" && t.kind != "tackle" && t.kind != "catch")) {
        continue;
      }
      touches += " " + t.kind + "@" + std::to_string(t.time) + ":" + t.client;
      ++listed;
    }
    ADD_FAILURE() << e.client << " stood at a still ball from cycle " << e.time - kStallCycles << " at ("
                  << e.x << ", " << e.y << "); the touches before, latest first:" << touches;
  }
  const SClockWaits& w = r.summary.waits;
  std::printf("the clock waited for commands in %ld steps, %ld ms in all; %ld waits ran out\n", w.steps, w.ms,
              w.timeouts);
  EXPECT_EQ(ours, setup.idle_opponent ? 12u : 24u);
}

void ExpectCleanMatch(const STeamsMatch& r, int half_cycles) {
  SMatchSetup setup;
  setup.half_cycles = half_cycles;
  ExpectCleanMatch(r, setup, 2L * half_cycles);
}

}  // namespace standin::test
