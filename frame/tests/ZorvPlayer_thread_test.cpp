#include <gtest/gtest.h>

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

}  // namespace

TEST(PlayerProgram, AStartedPlayerEndsItsMatchAndExitsZero) {
  ZorvUdpPeer well_known;
  ZorvUdpPeer per_client;
  std::string init_text;
  std::thread server([&] {
    sockaddr_in client = {};
    if (well_known.receive(init_text, &client, 20000)) {
      per_client.send_to(client, "(init r 5 before_kick_off)");
      per_client.send_recorded_parameters_to(client);
      // The parameter messages a real server sends next (the recording's init
      // reply, its first line, aside).
      std::ifstream recorded(std::string(ZORV_RECORDED_DIR) + "/params_v12.txt");
      std::string line;
      std::getline(recorded, line);
      while (std::getline(recorded, line))
        per_client.send_to(client, line.c_str());
    }
  });
  const PlayerRun run = run_player({"-player_port", std::to_string(well_known.port()), "-team_name", "Alpha",
                                    "-zorv_soccer_path", "/nonexistent/zorvsoccer.conf"});
  server.join();
  EXPECT_EQ(init_text, std::string("(init Alpha (version 12.10))") + '\0');
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("Error"), std::string::npos) << run.output;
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
  EXPECT_EQ(run.output, "Error to initiate connection with server.\n");
}

TEST(PlayerProgram, AnAddressThatDoesNotResolveFailsAtOnce) {
  const PlayerRun run = run_player({"-server_ip", "nohost.invalid"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "Cannot resolve host nohost.invalid.\nError to initiate connection with server.\n");
}
