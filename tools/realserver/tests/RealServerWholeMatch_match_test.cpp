// The team on the real server against a second instance of itself and against the
// bundled opponent, judged from the server's own text log, game record and printout and
// from the programs' exit statuses.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tools/realserver/RealServerLog.h"
#include "tools/realserver/RealServerMatch.h"
#include "tools/realserver/RealServerPorts.h"
#include "tools/report/MatchReport.h"

namespace realserver {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The match: two halves of 300 cycles. The cycle is 200 ms instead of the server's 100:
// 24 programs and the server on a machine whose cores are busy with other work must
// still answer every cycle in time, and the players take their timing from the
// server's parameters (ZORV_REALSERVER_STEP_MS sets another cycle, for trying).
constexpr int kHalfCycles = 300;
// Against the bundled opponent: two halves of 150 cycles (30 s at 200 ms a cycle), short
// for the test runs; what it checks holds in any length of match.
constexpr int kOpponentHalfCycles = 150;
constexpr int kDefaultStepMs = 200;
constexpr int kKickOffWait = 30;   // cycles after all 22 players are there
constexpr int kConnectWait = 300;  // cycles before a kick-off without all of them
constexpr int kGameOverWait = 20;  // cycles from time_over to the server's exit
constexpr double kMinDatagramShare = 98.0;
// A body command in this share of the play_on cycles the player's own tackle did not
// freeze.
constexpr double kMinBodyShare = 98.0;
const char* const kTeams[2] = {"Zorv", "Zorv2"};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A child process started in `dir` with its output in `out` and `err`; it receives
// SIGTERM when this test process dies, whatever ends it.
pid_t Spawn(const std::vector<std::string>& args, const fs::path& dir, const fs::path& out,
            const fs::path& err, const std::vector<std::pair<std::string, std::string>>& env) {
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid != 0) {
    return pid;
  }
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) {
    _exit(127);
  }
  setpgid(0, 0);
  if (chdir(dir.c_str()) != 0) {
    _exit(127);
  }
  int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (o < 0 || e < 0) {
    _exit(127);
  }
  dup2(o, 1);
  dup2(e, 2);
  for (const auto& [k, v] : env) {
    setenv(k.c_str(), v.c_str(), 1);
  }
  std::vector<char*> argv;
  for (const std::string& a : args) {
    argv.push_back(const_cast<char*>(a.c_str()));
  }
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

// The processes of one match, each stopped by its process id (and its process group:
// the team scripts' players) when the test leaves, whatever the way.
class CMatchProcesses {
 public:
  ~CMatchProcesses() {
    for (pid_t pid : running_) {
      Stop(pid);
    }
  }
  void Add(pid_t pid) { running_.push_back(pid); }
  // Waits for every process until the deadline; true when all ended, with their statuses.
  bool WaitAll(Clock::time_point deadline, std::map<pid_t, int>* statuses) {
    while (Reap(), !running_.empty()) {
      if (Clock::now() > deadline) {
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    *statuses = ended_;
    return true;
  }
  bool Running(pid_t pid) {
    Reap();
    return std::find(running_.begin(), running_.end(), pid) != running_.end();
  }

 private:
  void Reap() {
    for (auto it = running_.begin(); it != running_.end();) {
      int status = 0;
      if (waitpid(*it, &status, WNOHANG) == *it) {
        ended_[*it] = status;
        it = running_.erase(it);
      } else {
        ++it;
      }
    }
  }
  static void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  std::vector<pid_t> running_;
  std::map<pid_t, int> ended_;
};

int StepMs() {
  const char* v = std::getenv("ZORV_REALSERVER_STEP_MS");
  if (v == nullptr) {
    return kDefaultStepMs;
  }
  int ms = std::atoi(v);
  // half_time is given in seconds: the step must divide 300 cycles into whole seconds.
  return ms >= 50 && ms <= 1000 && (kHalfCycles * ms) % 1000 == 0 && (kOpponentHalfCycles * ms) % 1000 == 0
             ? ms
             : kDefaultStepMs;
}

std::vector<std::string> ServerArgs(int port, int step_ms, int half_cycles, const fs::path& dir) {
  auto p = [](const std::string& key, const std::string& value) { return "server::" + key + "=" + value; };
  return {REALSERVER_BUNDLE,
          p("port", std::to_string(port)),
          p("coach_port", std::to_string(port + 1)),
          p("olcoach_port", std::to_string(port + 2)),
          p("auto_mode", "true"),
          p("simulator_step", std::to_string(step_ms)),
          p("sense_body_step", std::to_string(step_ms)),
          p("send_vi_step", std::to_string(step_ms)),
          p("send_step", std::to_string(step_ms * 3 / 2)),
          p("half_time", std::to_string(half_cycles * step_ms / 1000)),
          p("nr_normal_halfs", "2"),
          p("nr_extra_halfs", "0"),
          p("penalty_shoot_outs", "false"),
          p("kick_off_wait", std::to_string(kKickOffWait)),
          p("connect_wait", std::to_string(kConnectWait)),
          p("game_over_wait", std::to_string(kGameOverWait)),
          p("game_logging", "true"),
          p("text_logging", "true"),
          p("game_log_dated", "false"),
          p("text_log_dated", "false"),
          p("game_log_fixed", "true"),
          p("text_log_fixed", "true"),
          p("game_log_fixed_name", "match"),
          p("text_log_fixed_name", "match"),
          p("game_log_dir", dir.string() + "/"),
          p("text_log_dir", dir.string() + "/"),
          p("game_log_compression", "0"),
          p("text_log_compression", "0")};
}

// "NAME: exit N" lines of a team script's output.
std::map<std::string, int> ExitStatuses(const std::string& text) {
  std::map<std::string, int> statuses;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    char name[64];
    int code = 0;
    if (std::sscanf(line.c_str(), "%63[^:]: exit %d", name, &code) == 2) {
      statuses[name] = code;
    }
  }
  return statuses;
}

int CountLines(const std::string& text, const std::string& exact) {
  int n = 0;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    n += line == exact;
  }
  return n;
}

// A match of our team on the real server: against a second instance of itself, or
// against the team whose start.sh is in `opponent_dir`.
struct SMatchSetup {
  const char* folder;  // under the build folder
  int half_cycles = kHalfCycles;
  std::string opponent_dir;  // empty: ourselves
  const char* teams[2] = {kTeams[0], kTeams[1]};
};

// What the match left: its folder, the judgement of the server's files and its printout.
struct SPlayedMatch {
  fs::path dir;
  SMatchReport report;
  int printed[2] = {-1, -1};
  bool printed_score = false;
};

const char* const kNoServer =
    ": the whole match on it is skipped (set ZORV_RCSSSERVER to its program, put rcssserver on the PATH, or "
    "unpack the bundle in ../shared/rcssserver/, then configure again)";

// Plays the match and checks what every match must hold: our team scripts and every
// program of ours ended with 0, the opponent's script ended, the server ended with 0
// and parsed every datagram, and its files can be read.
void PlayMatch(const SMatchSetup& setup, SPlayedMatch* played) {
  const auto started = Clock::now();
  const int step_ms = StepMs();
  const fs::path dir = fs::path(ZORV_BINARY_DIR) / setup.folder;
  played->dir = dir;
  std::error_code ec;
  fs::remove_all(dir, ec);
  // The server runs in a folder of its own, removed when the match is over: it writes
  // its configuration files to "~/.rcssserver/" without expanding the "~". Its logs go
  // to the match's folder.
  const fs::path server_home = dir / "server_home";
  fs::create_directories(server_home);

  CMatchProcesses processes;
  int port = 0;
  pid_t server = -1;
  for (int attempt = 0; attempt < 5 && server < 0; ++attempt) {
    port = FreePortBase();
    ASSERT_GT(port, 0) << "no three free ports in a row";
    pid_t pid = Spawn(ServerArgs(port, step_ms, setup.half_cycles, dir), server_home, dir / "server.out",
                      dir / "server.err", {{"RCSS_HOME", server_home.string()}});
    ASSERT_GT(pid, 0);
    processes.Add(pid);
    // Up when it holds its player port; a server that lost the port to another
    // program ends at once, and the next attempt takes other ports.
    for (int i = 0; i < 100 && processes.Running(pid) && UdpPortFree(port); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (processes.Running(pid) && !UdpPortFree(port)) {
      server = pid;
    }
  }
  ASSERT_GT(server, 0) << "the real server did not start: " << ReadAll(dir / "server.err");
  std::printf("real server on 127.0.0.1:%d, %d ms a cycle, two halves of %d cycles, files in %s\n", port,
              step_ms, setup.half_cycles, dir.c_str());

  // Ours first (the first team to connect takes the left side), then the other side.
  std::vector<pid_t> teams;
  const int ours = setup.opponent_dir.empty() ? 2 : 1;
  for (int t = 0; t < 2; ++t) {
    const std::string team = setup.teams[t];
    std::vector<std::string> args;
    if (t < ours) {
      fs::create_directories(dir / team);
      args = {"/bin/bash", std::string(ZORV_SOURCE_DIR) + "/tools/start.sh",
              "-t",        team,
              "-b",        ZORV_BINARY_DIR,
              "-l",        (dir / team).string(),
              "-h",        "127.0.0.1",
              "-p",        std::to_string(port),
              "-P",        std::to_string(port + 2)};
    } else {
      args = {"/bin/bash", setup.opponent_dir + "/start.sh",
              "-t",        team,
              "-h",        "127.0.0.1",
              "-p",        std::to_string(port),
              "-P",        std::to_string(port + 2)};
    }
    pid_t pid = Spawn(args, dir, dir / (team + ".start"), dir / (team + ".start.err"), {});
    ASSERT_GT(pid, 0);
    processes.Add(pid);
    teams.push_back(pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  }

  // The whole match in cycles, with the waits before the kick-offs and after the end,
  // three times over for a slow start and the players' exit after the server's.
  const int cycles = 2 * setup.half_cycles + kConnectWait + 2 * kKickOffWait + kGameOverWait;
  const auto deadline =
      started + std::chrono::milliseconds(3LL * cycles * step_ms) + std::chrono::seconds(60);
  std::map<pid_t, int> statuses;
  const bool ended = processes.WaitAll(deadline, &statuses);
  fs::remove_all(server_home, ec);
  ASSERT_TRUE(ended) << "the match did not end in time; the server and the teams are stopped";
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();

  // Every program of ours ended with status 0.
  for (int t = 0; t < ours; ++t) {
    EXPECT_TRUE(WIFEXITED(statuses[teams[t]]) && WEXITSTATUS(statuses[teams[t]]) == 0)
        << setup.teams[t] << ": the team script failed";
    std::map<std::string, int> exits = ExitStatuses(ReadAll(dir / (std::string(setup.teams[t]) + ".start")));
    EXPECT_EQ(exits.size(), 12u) << setup.teams[t] << ": eleven players and the coach";
    for (const auto& [name, code] : exits) {
      EXPECT_EQ(code, 0) << setup.teams[t] << "/" << name << " exit status";
    }
  }
  EXPECT_TRUE(WIFEXITED(statuses[server]) && WEXITSTATUS(statuses[server]) == 0) << "the server's exit";

  // The server prints "Error parsing ><" for each empty datagram.
  const std::string server_err = ReadAll(dir / "server.err");
  EXPECT_EQ(CountLines(server_err, "Error parsing ><"), 0) << "empty datagrams:\n" << server_err;

  std::vector<STextLine> log;
  SGameRecord record;
  std::string error;
  ASSERT_TRUE(ReadTextLog((dir / "match.rcl").string(), &log, &error)) << error;
  ASSERT_TRUE(ReadGameRecord((dir / "match.rcg").string(), &record, &error)) << error;
  played->report = JudgeMatch(log, record);
  played->printed_score =
      ReadPrintedScore(ReadAll(dir / "server.out"), &played->printed[0], &played->printed[1]);
  std::printf("the match took %.0f s\n", seconds);
}

// Our side's wire: no empty or unreadable datagram, at most one change_view and one
// body command a cycle, a command in nearly every play_on cycle and a body command in
// nearly every one its own tackle did not freeze.
void ExpectOurWire(const SMatchReport& report, const std::vector<std::string>& ours, int half_cycles) {
  int players = 0, coaches = 0;
  for (const SClientTally& c : report.clients) {
    if (std::find(ours.begin(), ours.end(), c.team) == ours.end()) {
      continue;
    }
    const std::string who = PlayerLabel(c) + " (" + c.client + ")";
    EXPECT_EQ(c.empty, 0) << who << " sent empty datagrams";
    EXPECT_EQ(c.unreadable, 0) << who << " sent datagrams that are not commands";
    EXPECT_EQ(c.views_twice, 0) << who << ": cycles with two change_view";
    if (c.unum == 0) {
      ++coaches;
      continue;
    }
    ++players;
    EXPECT_EQ(c.body_twice, 0) << who << ": cycles with two body commands";
    std::printf(
        "%-4s play_on cycles %4ld, frozen by a tackle %3ld, with a body command %4ld (%5.1f %% of the "
        "others), with a datagram %4ld (%5.1f %%)\n",
        PlayerLabel(c).c_str(), c.play_on_cycles, c.play_on_frozen, c.play_on_with_body, BodyShare(c),
        c.play_on_with_datagram, DatagramShare(c));
    EXPECT_GT(c.play_on_cycles, half_cycles) << who;
    EXPECT_GE(DatagramShare(c), kMinDatagramShare) << who << ": play_on cycles without any command";
    EXPECT_GE(BodyShare(c), kMinBodyShare) << who << ": play_on cycles without a body command";
  }
  EXPECT_EQ(players, 11 * static_cast<int>(ours.size()));
  EXPECT_EQ(coaches, static_cast<int>(ours.size()));
}

// The score by the referee's goal lines is the one the server printed and recorded, and
// each goal has its scorer and shot from the game record.
void ExpectScoreAndGoals(const SPlayedMatch& m, const char* const teams[2]) {
  EXPECT_TRUE(m.printed_score) << "no score printed";
  std::printf("score printed by the server: %s %d - %d %s\n", teams[0], m.printed[0], m.printed[1], teams[1]);
  for (const SGoal& g : m.report.goals) {
    std::printf("goal_%c_%d at %d,%d by %s", g.side, g.number, g.at.time, g.at.step,
                g.scorer.empty() ? "-" : g.scorer.c_str());
    if (g.shot.known) {
      std::printf(", shot at %d from (%.1f, %.1f) at %.2f, goalie %.2f off its line, %d and %d near",
                  g.shot.time, g.shot.x, g.shot.y, g.shot.speed, g.shot.goalie_off, g.shot.near3,
                  g.shot.near6);
    }
    std::printf("\n");
  }
  EXPECT_EQ(m.printed[0], m.report.score[0]);
  EXPECT_EQ(m.printed[1], m.report.score[1]);
  EXPECT_EQ(m.report.recorded_score[0], m.report.score[0]);
  EXPECT_EQ(m.report.recorded_score[1], m.report.score[1]);
}

TEST(RealServerWholeMatch, AgainstItselfEveryCycleAnsweredAndEveryKickOffTaken) {
  if (access(REALSERVER_BUNDLE, X_OK) != 0) {
    GTEST_SKIP() << "no real server at " << REALSERVER_BUNDLE << kNoServer;
  }
  const SMatchSetup setup{"realserver_match", kHalfCycles, ""};
  SPlayedMatch m;
  PlayMatch(setup, &m);
  if (HasFatalFailure()) {
    return;
  }
  const SMatchReport& report = m.report;
  EXPECT_EQ(report.teams[0], kTeams[0]);
  EXPECT_EQ(report.teams[1], kTeams[1]);
  ExpectOurWire(report, {kTeams[0], kTeams[1]}, setup.half_cycles);

  // Each half's kick-off (left first, right after the break) and every kick-off after a
  // goal taken, with every player in his own half before it.
  std::vector<char> half_starts;
  for (const SKickOff& k : report.kick_offs) {
    const std::string at = std::to_string(k.at.time) + "," + std::to_string(k.at.step);
    if (k.half_start) {
      half_starts.push_back(k.side);
    }
    // A goal in a half's last cycles leaves its kick-off to the end of the half.
    EXPECT_TRUE(k.taken || (k.cut_by_end && !k.half_start))
        << "kick_off_" << k.side << " at " << at << " not taken";
    for (const std::string& p : k.outside) {
      ADD_FAILURE() << p << " outside his own half before kick_off_" << k.side << " at " << at;
    }
    for (const std::string& p : k.unknown) {
      ADD_FAILURE() << p << " sent no move before kick_off_" << k.side << " at " << at;
    }
    std::printf("kick_off_%c at %s taken by %s\n", k.side, at.c_str(),
                k.taker.empty() ? "-" : k.taker.c_str());
  }
  EXPECT_EQ(half_starts, (std::vector<char>{'l', 'r'}));
  ExpectScoreAndGoals(m, setup.teams);
}

// A short match against the bundled opponent: our wire as against ourselves, and the
// report reads it (whatever the score).
TEST(RealServerWholeMatch, AgainstTheBundledOpponentOurWireIsClean) {
  if (access(REALSERVER_BUNDLE, X_OK) != 0) {
    GTEST_SKIP() << "no real server at " << REALSERVER_BUNDLE << kNoServer;
  }
  if (access(OPPONENT_DIR "/start.sh", R_OK) != 0) {
    GTEST_SKIP() << "no opponent at " << OPPONENT_DIR << ": the match against it is skipped";
  }
  SMatchSetup setup{"realserver_opponent_match", kOpponentHalfCycles, OPPONENT_DIR};
  setup.teams[1] = "Base";
  SPlayedMatch m;
  PlayMatch(setup, &m);
  if (HasFatalFailure()) {
    return;
  }
  EXPECT_EQ(m.report.teams[0], kTeams[0]);
  EXPECT_EQ(m.report.teams[1], "Base");
  ExpectOurWire(m.report, {kTeams[0]}, setup.half_cycles);
  ExpectScoreAndGoals(m, setup.teams);
  for (const SGoal& g : m.report.goals) {
    EXPECT_TRUE(g.shot.known) << "goal_" << g.side << "_" << g.number << ": no shot in the game record";
  }
  // The report's result (the printed score the same, so not named) and its lines of
  // the match, a row per goal.
  report::SMatch match;
  match.server = report::EServer::kReal;
  match.teams = {kTeams[0]};
  match.half_cycles = setup.half_cycles;
  match.real = m.report;
  match.has_real = true;
  match.has_printed_score = m.printed_score;
  match.printed_score[0] = m.printed[0];
  match.printed_score[1] = m.printed[1];
  const std::string result = report::ResultLines(match);
  const std::string score = std::to_string(m.report.score[0]) + " - " + std::to_string(m.report.score[1]);
  EXPECT_TRUE(result.starts_with(m.report.teams[0] + " " + score + " Base: ")) << result;
  EXPECT_EQ(result.find("the server printed"), std::string::npos) << result;
  const std::string lines = report::RealLines(match);
  int rows = 0;
  for (std::size_t at = lines.find("\n  goal_"); at != std::string::npos;
       at = lines.find("\n  goal_", at + 1)) {
    ++rows;
  }
  EXPECT_EQ(rows, static_cast<int>(m.report.goals.size())) << lines;
  std::printf("%s%s", result.c_str(), lines.c_str());
  std::vector<char> half_starts;
  for (const SKickOff& k : m.report.kick_offs) {
    if (k.half_start) {
      half_starts.push_back(k.side);
    }
  }
  EXPECT_EQ(half_starts, (std::vector<char>{'l', 'r'}));
}

}  // namespace
}  // namespace realserver
