#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/ZorvStandin_support.h"
#include "tests/ZorvUdpPeer_support.h"

namespace {

using PlayerRun = ZorvProgramRun;

// Runs the player program with the arguments, collecting its standard output,
// for at most timeout_seconds.
PlayerRun run_player(const std::vector<std::string>& arguments, int timeout_seconds = 30) {
  std::vector<std::string> words = {std::string(ZORV_BINARY_DIR) + "/player"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return run_program(words, timeout_seconds);
}

// Runs the player against a server that answers its init and sends the
// parameters, then falls silent; init_text receives the player's init.
PlayerRun run_started_player(const std::vector<std::string>& arguments, std::string* init_text) {
  ZorvUdpPeer well_known;
  ZorvUdpPeer per_client;
  std::thread server([&] {
    sockaddr_in client = {};
    if (well_known.receive(*init_text, &client, 20000)) {
      per_client.send_to(client, "(init r 5 before_kick_off)");
      per_client.send_recorded_parameters_to(client);
      // The parameter messages a real server sends next (the recording's init
      // reply, its first line, aside).
      std::ifstream recorded(std::string(ZORV_RECORDED_DIR) + "/params_v12.txt");
      std::string line;
      std::getline(recorded, line);
      while (std::getline(recorded, line)) {
        per_client.send_to(client, line.c_str());
      }
    }
  });
  std::vector<std::string> words = {"-player_port", std::to_string(well_known.port())};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // The player ends its match some 6 s in. Under ThreadSanitizer on a loaded machine
  // its threads' end can stall far longer (the sanitizer's own teardown): the run
  // waits beyond the suite's 300 s limit, whose rerun takes that case, instead of
  // killing the player and failing.
  const PlayerRun run = run_player(words, 600);
  server.join();
  return run;
}

std::string write_file(const std::string& name, const std::string& text) {
  const std::string path = "/tmp/zorv_player_" + std::to_string(getpid()) + "_" + name;
  std::ofstream(path) << text;
  return path;
}

}  // namespace

TEST(PlayerProgram, AStartedPlayerEndsItsMatchAndExitsZero) {
  std::string init_text;
  const PlayerRun run = run_started_player(
      {"-team_name", "Alpha", "-zorv_soccer_path", "/nonexistent/zorvsoccer.conf"}, &init_text);
  EXPECT_EQ(init_text, std::string("(init Alpha (version 12.10))") + '\0');
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("Error"), std::string::npos) << run.output;
}

// A file that never ends, named where a team file belongs, is refused before a
// byte of it is read: the player program says so for each and plays its match (a
// player that hung is killed by the run and shows status -1). One run holds every
// case: the readers' own refusals, the tail of an overlong line among them, are
// shown case by case in frame/tests/ZorvTextFile_test.cpp and
// decision/strategy/tests/ZorvStrategyFile_test.cpp; what only the program shows is
// that their notices reach its output and that it plays on.
TEST(PlayerProgram, AFileThatNeverEndsIsRefusedAndThePlayerPlaysOn) {
  const std::string configuration = "#" + std::string(254, 'x') +
                                    "team_strategy_path /dev/zero\n"
                                    "team_strategy_path /dev/zero\n"
                                    "team_score_message_path /dev/zero\n";
  const char* const notices[] = {
      "Cannot use the team strategy file /dev/zero: not a regular file; the player plays the role CM from "
      "its default spot.\n",
      "Cannot use the score message file /dev/zero: not a regular file; after our goals player 5 goes to "
      "its kick-off spot.\n",
      "longer than 255 characters, discarded.\n",
  };
  std::string init_text;
  const PlayerRun run =
      run_started_player({"-zorv_soccer_path", write_file("hostile.conf", configuration)}, &init_text);
  EXPECT_EQ(run.status, 0) << run.output;
  for (const char* notice : notices) {
    EXPECT_NE(run.output.find(notice), std::string::npos) << notice << run.output;
  }
}

TEST(PlayerProgram, AConfigurationFileThatNeverEndsIsRefusedBeforeTheInit) {
  ZorvUdpPeer silent;
  const PlayerRun run = run_player(
      {"-goalie", "-player_port", std::to_string(silent.port()), "-zorv_soccer_path", "/dev/zero"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(
      run.output,
      "Cannot use the configuration file /dev/zero: not a regular file; every setting keeps its default.\n"
      "Error to initiate connection with server.\n"
      "No answer from 127.0.0.1:" +
          std::to_string(silent.port()) + " in 5 s.\n");
}

TEST(PlayerProgram, ARefusedCommandLineValueStopsThePlayerBeforeItConnects) {
  ZorvUdpPeer server;
  const PlayerRun run = run_player({"-player_port", std::to_string(server.port()), "-team_name", "My Team"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "Refused -team_name My Team: a team name is 1 to 15 letters, digits, '_' and '-'.\n"
            "The player does not start: a word of its command line was refused.\n");
  std::string text;
  sockaddr_in from = {};
  EXPECT_FALSE(server.receive(text, &from, 200)) << text;
}

TEST(PlayerProgram, ARefusedInitPrintsItsLineAndExitsOne) {
  ZorvUdpPeer well_known;
  std::thread server([&] {
    std::string init_text;
    sockaddr_in client = {};
    if (well_known.receive(init_text, &client, 20000)) {
      well_known.send_to(client, "(error no_more_team_or_player_or_goalie)");
    }
  });
  const PlayerRun run = run_player({"-goalie", "-player_port", std::to_string(well_known.port())});
  server.join();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "Error to initiate connection with server.\n127.0.0.1:" + std::to_string(well_known.port()) +
                " answered: (error no_more_team_or_player_or_goalie)\n");
}

TEST(PlayerProgram, AnAddressThatDoesNotResolveFailsAtOnce) {
  const PlayerRun run = run_player({"-server_ip", "nohost.invalid"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "Cannot resolve host nohost.invalid.\nError to initiate connection with server.\n");
}
