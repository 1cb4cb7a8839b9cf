#include "tools/standin/tests/StandinTeams_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "tools/standin/tests/StandinUdpClient_support.h"

namespace standin::test {

namespace {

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
    for (std::string& w : copy)
      argv.push_back(w.data());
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
  std::string args = "--half-cycles " + std::to_string(setup.half_cycles) + " --halves " +
                     std::to_string(setup.halves) + " --game-over-wait 5 --summary " + summary;
  // With two teams everyone is in after about three seconds and the kick-off waits for
  // all 22; one team alone kicks off after the connect wait.
  args += setup.idle_opponent ? " --kick-off-wait 10 --connect-wait 60 --idle-team Idle"
                              : " --kick-off-wait 10 --connect-wait 150";
  if (setup.noise_seed >= 0)
    args += " --noise " + std::to_string(setup.noise_seed);
  if (setup.penalty_shoot_outs)
    args += " --penalty-shoot-outs";
  if (!setup.standin_args.empty())
    args += " " + setup.standin_args;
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
  if (!setup.idle_opponent)
    teams.push_back("Zorv2");
  for (const char* team : teams) {
    for (int u = 1; u <= kPlayersPerSide; ++u) {
      std::vector<std::string> w = {dir + "/player",    "-team_name",        team,
                                    "-server_ip",       "127.0.0.1",         "-player_port",
                                    std::to_string(pp), "-zorv_soccer_path", conf};
      if (u == 1)
        w.push_back("-goalie");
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
  const int timeout_s = setup.timeout_s;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
  r.statuses.assign(pids.size(), -1);
  std::vector<bool> done(pids.size(), false);
  std::size_t left = pids.size();
  while (left > 0 && std::chrono::steady_clock::now() < until) {
    for (std::size_t i = 0; i < pids.size(); ++i) {
      int status = 0;
      if (done[i] || pids[i] <= 0 || ::waitpid(pids[i], &status, WNOHANG) != pids[i])
        continue;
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
  for (const SModeChange& m : r.summary.modes)
    std::printf(" %s@%ld", m.name.c_str(), m.time);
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
  for (std::size_t i = 0; i < r.statuses.size(); ++i)
    EXPECT_EQ(r.statuses[i], 0) << r.names[i];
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
    if (setup.idle_opponent && c.client[0] == 'r')
      continue;
    ++ours;
    SCOPED_TRACE(c.client);
    EXPECT_GT(c.tally.datagrams, 0);
    EXPECT_EQ(c.tally.refused, 0);
    EXPECT_EQ(c.tally.empty, 0);
    EXPECT_EQ(c.tally.views_twice, 0);
    // A body command the server did not take in its cycle came a step late. The
    // decision leaves its margin for the datagram, but a loaded test machine (two
    // cores running other tests beside 24 programs) can still delay one now and
    // then; more than a few late commands is a fault of the timing.
    const long late = c.tally.body_sent - c.tally.body_executed;
    EXPECT_GE(late, 0);
    EXPECT_LE(late, 1 + c.tally.body_sent / 100) << c.tally.body_sent << " sent";
  }
  EXPECT_EQ(ours, setup.idle_opponent ? 12u : 24u);
}

void ExpectCleanMatch(const STeamsMatch& r, int half_cycles) {
  SMatchSetup setup;
  setup.half_cycles = half_cycles;
  ExpectCleanMatch(r, setup, 2L * half_cycles);
}

}  // namespace standin::test
