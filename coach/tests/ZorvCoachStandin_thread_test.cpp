// The coach program against the project's stand-in server, with a full team of
// players that only connect: handshake, parameters, type orders accepted, eye
// on, the whole team graphic acknowledged before the kick-off, the global view,
// the end of the match and the goodbye, all read back from the stand-in's record.
// The match is ended before any kick-off, so that a slow machine still has the
// before_kick_off time the graphic needs.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ZorvCoach_support.h"

extern char** environ;

namespace {

// A child process; its standard output into a pipe (pipe true) or a file.
class Child {
 public:
  Child(std::vector<std::string> words, const std::string& output, bool pipe_output) {
    std::vector<char*> argv;
    for (std::string& w : words)
      argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int fds[2] = {-1, -1};
    if (pipe_output) {
      EXPECT_EQ(pipe(fds), 0);
      posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
      posix_spawn_file_actions_addclose(&actions, fds[0]);
    } else {
      posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    EXPECT_EQ(posix_spawn(&m_nPid, words[0].c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    if (pipe_output) {
      close(fds[1]);
      m_nPipe = fds[0];
    }
  }
  ~Child() {
    if (m_nPid > 0 && !m_bDone) {
      kill(m_nPid, SIGKILL);
      waitpid(m_nPid, nullptr, 0);
    }
    if (m_nPipe >= 0)
      close(m_nPipe);
  }
  // The first line of the piped output, waiting at most timeout_ms.
  std::string first_line(int timeout_ms) {
    std::string line;
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(timeout_ms)) {
      pollfd ready = {m_nPipe, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0)
        continue;
      char c = 0;
      if (read(m_nPipe, &c, 1) != 1)
        break;
      if (c == '\n')
        return line;
      line += c;
    }
    return line;
  }
  int wait_exit(int timeout_ms) {
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(timeout_ms)) {
      int status = 0;
      if (waitpid(m_nPid, &status, WNOHANG) == m_nPid) {
        m_bDone = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      usleep(20000);
    }
    return -1;
  }

 private:
  pid_t m_nPid = -1;
  int m_nPipe = -1;
  bool m_bDone = false;
};

int open_client() {
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  return fd;
}

// Sends an init to the port and waits for the reply.
std::string init_player(int fd, int port, const std::string& text) {
  sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(static_cast<uint16_t>(port));
  sendto(fd, text.c_str(), text.size() + 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
  pollfd ready = {fd, POLLIN, 0};
  if (poll(&ready, 1, 3000) <= 0)
    return "";
  char buffer[8192];
  ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
  return n > 0 ? std::string(buffer, strnlen(buffer, n)) : "";
}

struct RecordLine {
  std::string client;
  std::string direction;
  std::string text;
};

std::vector<RecordLine> read_record(const std::string& path) {
  std::vector<RecordLine> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream s(line);
    std::string field;
    for (int i = 0; i < 5 && std::getline(s, field, '\t'); i++)
      fields.push_back(field);
    std::string text;
    std::getline(s, text);
    if (fields.size() == 5)
      lines.push_back({fields[3], fields[4], text});
  }
  return lines;
}

}  // namespace

TEST(CoachWithStandin, AssignsTypesUploadsTheGraphicFollowsTheMatchAndSaysGoodbye) {
  const std::string bin = ZORV_BINARY_DIR;
  std::string graphic = "\"256 64 2 1\"\"a c #FFFFFF\"\"b c #000000\"";
  for (int y = 0; y < 64; y++)
    graphic += "\"" + std::string(128, 'a') + std::string(128, 'b') + "\"\n";
  const std::string graphic_path = write_temp_file("standin_graphic.xpm", graphic);
  const std::string config =
      write_temp_file("standin_coach.conf", "team_graphic_path " + graphic_path + "\n");
  const std::string script = write_temp_file("standin_script.txt", "step 250 end\n");
  const std::string record = bin + "/coach_test_standin_record.tsv";

  Child standin({bin + "/tools/standin/standin", "--free-ports", "--no-auto-kick-off", "--script", script,
                 "--record", record, "--game-over-wait", "10"},
                "", true);
  int player_port = 0;
  int coach_port = 0;
  ASSERT_EQ(std::sscanf(standin.first_line(5000).c_str(), "player_port=%d coach_port=%d", &player_port,
                        &coach_port),
            2);

  // The coach's team needs its players.
  std::vector<int> players;
  for (int u = 1; u <= 11; u++) {
    players.push_back(open_client());
    std::string reply =
        init_player(players.back(), player_port,
                    u == 1 ? "(init Zorv (version 12.10) (goalie))" : "(init Zorv (version 12.10))");
    ASSERT_EQ(reply.rfind("(init l " + std::to_string(u) + " ", 0), 0u) << reply;
  }

  Child coach({bin + "/coach/coach", "-coach_port", std::to_string(coach_port), "-zorv_soccer_path", config},
              bin + "/coach_test_standin_coach.out", false);
  EXPECT_EQ(coach.wait_exit(40000), 0);
  EXPECT_EQ(standin.wait_exit(10000), 0);
  for (int fd : players)
    close(fd);

  std::vector<std::string> sent;      // by the coach
  std::vector<std::string> received;  // by the coach
  std::string init;                   // recorded on the well-known port, before the client exists
  for (const RecordLine& l : read_record(record)) {
    if (l.client == "coach_port" && l.direction == "recv" && init.empty())
      init = l.text;
    if (l.client != "coach_l")
      continue;
    (l.direction == "recv" ? sent : received).push_back(l.text);
  }
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(init, "(init Zorv (version 12.10))");
  EXPECT_EQ(received.front(), "(init l ok)");
  EXPECT_EQ(sent.back(), "(bye)");
  auto count = [](const std::vector<std::string>& texts, const std::string& prefix) {
    int n = 0;
    for (const std::string& t : texts)
      n += t.rfind(prefix, 0) == 0;
    return n;
  };
  EXPECT_EQ(count(sent, "(change_player_type "), 10);
  EXPECT_EQ(count(received, "(ok change_player_type "), 10);
  EXPECT_EQ(count(sent, "(eye on)"), 1);
  EXPECT_EQ(count(sent, "(team_graphic ("), 256);
  EXPECT_EQ(count(received, "(ok team_graphic "), 256);
  EXPECT_EQ(count(received, "(warning"), 0);
  EXPECT_EQ(count(received, "(error"), 0);
  EXPECT_GT(count(received, "(see_global "), 30);
  EXPECT_EQ(count(received, "(hear 0 referee time_over)"), 1);
}
