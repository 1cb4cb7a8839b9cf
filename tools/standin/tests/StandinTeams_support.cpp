#include "tools/standin/tests/StandinTeams_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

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

STeamsMatch RunTeamsMatch(int half_cycles, int timeout_s) {
  STeamsMatch r;
  const std::string dir = ZORV_BINARY_DIR;
  const std::string summary = dir + "/standin_teams_" + std::to_string(::getpid()) + ".txt";
  int pp = 0, cp = 0;
  // Everyone is in after about three seconds; the kick-off waits for all 22.
  int standin =
      StartStandin("--half-cycles " + std::to_string(half_cycles) +
                       " --kick-off-wait 10 --connect-wait 150 --game-over-wait 5 --summary " + summary,
                   &pp, &cp);
  if (standin <= 0)
    return r;
  r.started = true;
  std::vector<pid_t> pids;
  // Every setting at its default but the log files, which go to a folder of the test's own.
  const std::string logs = dir + "/standin_teams_logs_" + std::to_string(::getpid());
  std::filesystem::create_directories(logs);
  const std::string conf = logs + "/zorvsoccer.conf";
  std::ofstream(conf) << "log_directory_path " << logs << "/\n";
  for (const char* team : {"Zorv", "Zorv2"}) {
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
                          std::to_string(cp), "-zorv_soccer_path", conf}));
    r.names.push_back(std::string(team) + " coach");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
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
  std::remove(summary.c_str());
  std::error_code ignored;
  std::filesystem::remove_all(logs, ignored);
  return r;
}

void ExpectCleanMatch(const STeamsMatch& r, int half_cycles) {
  ASSERT_TRUE(r.started);
  for (std::size_t i = 0; i < r.statuses.size(); ++i)
    EXPECT_EQ(r.statuses[i], 0) << r.names[i];
  EXPECT_EQ(r.standin_status, 0);
  ASSERT_TRUE(r.summary_read);
  EXPECT_EQ(r.summary.teams[0], "Zorv");
  EXPECT_EQ(r.summary.teams[1], "Zorv2");
  ASSERT_FALSE(r.summary.modes.empty());
  EXPECT_EQ(r.summary.modes.front().name, "kick_off_l");
  EXPECT_EQ(r.summary.modes.back().name, "time_over");
  EXPECT_EQ(r.summary.modes.back().time, 2 * half_cycles);
  EXPECT_EQ(r.summary.clients.size(), 24u);
  for (const SMatchSummary::SRow& c : r.summary.clients) {
    SCOPED_TRACE(c.client);
    EXPECT_GT(c.tally.datagrams, 0);
    EXPECT_EQ(c.tally.refused, 0);
    EXPECT_EQ(c.tally.empty, 0);
    // A body command the server did not take in its cycle came a step late. The
    // decision leaves its margin for the datagram, but a loaded test machine (two
    // cores running other tests beside 24 programs) can still delay one now and
    // then; more than a few late commands is a fault of the timing.
    const long late = c.tally.body_sent - c.tally.body_executed;
    EXPECT_GE(late, 0);
    EXPECT_LE(late, 1 + c.tally.body_sent / 100) << c.tally.body_sent << " sent";
  }
}

}  // namespace standin::test
