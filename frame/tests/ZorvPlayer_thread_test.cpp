#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "server/tests/ZorvUdpPeer.h"

extern char** environ;

namespace {

struct PlayerRun {
  int status = -1;  // exit status, -1 when the program did not end by itself
  std::string output;
};

// Runs the player program with the arguments, collecting its standard output,
// for at most timeout_seconds.
PlayerRun run_player(const std::vector<std::string>& arguments, int timeout_seconds = 30) {
  PlayerRun run;
  std::vector<std::string> words = {std::string(ZORV_BINARY_DIR) + "/player"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& w : words) {
    argv.push_back(w.data());
  }
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) {
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return run;
  }
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  int status = 0;
  for (;;) {
    char buffer[512];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof(buffer))) > 0) {
      run.output.append(buffer, static_cast<size_t>(n));
    }
    if (waitpid(pid, &status, WNOHANG) == pid) {
      while ((n = read(out[0], buffer, sizeof(buffer))) > 0) {
        run.output.append(buffer, static_cast<size_t>(n));
      }
      run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  close(out[0]);
  return run;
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
  EXPECT_EQ(run.output, "It is not a numeric address.\nError to initiate connection with server.\n");
}
