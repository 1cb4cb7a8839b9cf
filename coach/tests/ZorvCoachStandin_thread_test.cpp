// The coach program against the project's stand-in server, with a full team of
// players that only connect: handshake, parameters, type orders accepted, eye
// on, the whole team graphic acknowledged before the kick-off, the global view,
// the end of the match and the goodbye, all read back from the stand-in's record.
// The match is ended before any kick-off, so that a slow machine still has the
// before_kick_off time the graphic needs.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ZorvCoach_support.h"

namespace {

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

  ChildProcess standin({bin + "/tools/standin/standin", "--free-ports", "--no-auto-kick-off", "--script",
                        script, "--record", record, "--game-over-wait", "10"},
                       "");
  int player_port = 0;
  int coach_port = 0;
  ASSERT_EQ(std::sscanf(standin.first_line(5000).c_str(), "player_port=%d coach_port=%d", &player_port,
                        &coach_port),
            2);

  // The coach's team needs its players.
  std::vector<int> players;
  for (int u = 1; u <= 11; u++) {
    players.push_back(open_loopback_socket());
    std::string reply =
        init_player(players.back(), player_port,
                    u == 1 ? "(init Zorv (version 12.10) (goalie))" : "(init Zorv (version 12.10))");
    ASSERT_EQ(reply.rfind("(init l " + std::to_string(u) + " ", 0), 0u) << reply;
  }

  ChildProcess coach(
      {bin + "/coach/coach", "-coach_port", std::to_string(coach_port), "-zorv_soccer_path", config},
      bin + "/coach_test_standin_coach.out");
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
