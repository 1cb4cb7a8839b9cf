// The coach program against the project's stand-in server, with a full team of
// players that only connect: handshake, parameters, type orders accepted, eye
// on, the whole team graphic acknowledged before the kick-off, the global view,
// the end of the match and the goodbye, all read back from the stand-in's record.
// The match is ended before any kick-off, so that a slow machine still has the
// before_kick_off time the graphic needs. Type orders wait for their players: a
// coach that starts before its whole team is in orders no type for a player the
// server does not have yet.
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

// The stand-in with the script, recording into record, its kick-off held back.
std::vector<std::string> standin_words(const std::string& bin, const std::string& script,
                                       const std::string& record) {
  return {bin + "/tools/standin/standin",
          "--free-ports",
          "--no-auto-kick-off",
          "--script",
          script,
          "--record",
          record,
          "--game-over-wait",
          "10"};
}

// The ports the stand-in prints on its first line.
bool read_ports(ChildProcess* standin, int* player_port, int* coach_port) {
  return std::sscanf(standin->first_line(5000).c_str(), "player_port=%d coach_port=%d", player_port,
                     coach_port) == 2;
}

// Sends an init to the port and waits for the reply.
std::string init_player(int fd, int port, const std::string& text) {
  sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(static_cast<uint16_t>(port));
  sendto(fd, text.c_str(), text.size() + 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
  pollfd ready = {fd, POLLIN, 0};
  if (poll(&ready, 1, 3000) <= 0) {
    return "";
  }
  char buffer[8192];
  ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
  return n > 0 ? std::string(buffer, strnlen(buffer, n)) : "";
}

// Reads what the server sends a player until a text that starts with prefix comes,
// at most timeout_ms in all; false when none came.
bool wait_for_text(int fd, const std::string& prefix, int timeout_ms) {
  for (int waited = 0; waited < timeout_ms; waited += 100) {
    pollfd ready = {fd, POLLIN, 0};
    while (poll(&ready, 1, 0) > 0) {
      char buffer[8192];
      ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
      if (n > 0 && std::string(buffer, strnlen(buffer, n)).rfind(prefix, 0) == 0) {
        return true;
      }
    }
    usleep(100000);
  }
  return false;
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
    for (int i = 0; i < 5 && std::getline(s, field, '\t'); i++) {
      fields.push_back(field);
    }
    std::string text;
    std::getline(s, text);
    if (fields.size() == 5) {
      lines.push_back({fields[3], fields[4], text});
    }
  }
  return lines;
}

}  // namespace

// The coach's sent and received texts in the record, and the init it sent.
struct CoachTraffic {
  std::vector<std::string> sent;
  std::vector<std::string> received;
  std::string init;  // recorded on the well-known port, before the client exists
};

CoachTraffic read_coach_traffic(const std::string& record) {
  CoachTraffic t;
  for (const RecordLine& l : read_record(record)) {
    if (l.client == "coach_port" && l.direction == "recv" && t.init.empty()) {
      t.init = l.text;
    }
    if (l.client != "coach_l") {
      continue;
    }
    (l.direction == "recv" ? t.sent : t.received).push_back(l.text);
  }
  return t;
}

int count_prefix(const std::vector<std::string>& texts, const std::string& prefix) {
  int n = 0;
  for (const std::string& t : texts) {
    n += t.rfind(prefix, 0) == 0;
  }
  return n;
}

TEST(CoachWithStandin, AssignsTypesUploadsTheGraphicFollowsTheMatchAndSaysGoodbye) {
  const std::string bin = ZORV_BINARY_DIR;
  std::string graphic = "/* XPM */\n\"256 64 2 1\"\"a c #FFFFFF\"\"b c #000000\"";
  for (int y = 0; y < 64; y++) {
    graphic += "\"" + std::string(128, 'a') + std::string(128, 'b') + "\"\n";
  }
  const std::string graphic_path = write_temp_file("standin_graphic.xpm", graphic);
  const std::string config =
      write_temp_file("standin_coach.conf", "team_graphic_path " + graphic_path + "\n");
  const std::string script = write_temp_file("standin_script.txt", "step 250 end\n");
  const std::string record = bin + "/coach_test_standin_record.tsv";

  ChildProcess standin(standin_words(bin, script, record), "");
  int player_port = 0;
  int coach_port = 0;
  ASSERT_TRUE(read_ports(&standin, &player_port, &coach_port));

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
  for (int fd : players) {
    close(fd);
  }

  const CoachTraffic traffic = read_coach_traffic(record);
  const std::vector<std::string>& sent = traffic.sent;          // by the coach
  const std::vector<std::string>& received = traffic.received;  // by the coach
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(traffic.init, "(init Zorv (version 12.10))");
  EXPECT_EQ(received.front(), "(init l ok)");
  EXPECT_EQ(sent.back(), "(bye)");
  auto count = count_prefix;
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

// Six players are in when the coach starts, the other five come once it has ordered
// the types of the first ones: every order is taken, none refused (the server refuses
// an order for a uniform number it has not given yet with "(warning no_such_player)").
TEST(CoachWithStandin, OrdersATypeOnlyForAPlayerTheServerHas) {
  const std::string bin = ZORV_BINARY_DIR;
  const std::string config =
      write_temp_file("standin_coach_late.conf", "team_graphic_path /nonexistent.xpm\n");
  const std::string script = write_temp_file("standin_script_late.txt", "step 200 end\n");
  const std::string record = bin + "/coach_test_standin_late_record.tsv";
  ChildProcess standin(standin_words(bin, script, record), "");
  int player_port = 0;
  int coach_port = 0;
  ASSERT_TRUE(read_ports(&standin, &player_port, &coach_port));
  std::vector<int> players;
  auto connect = [&](int unum) {
    players.push_back(open_loopback_socket());
    std::string reply =
        init_player(players.back(), player_port,
                    unum == 1 ? "(init Zorv (version 12.10) (goalie))" : "(init Zorv (version 12.10))");
    EXPECT_EQ(reply.rfind("(init l " + std::to_string(unum) + " ", 0), 0u) << reply;
  };
  for (int u = 1; u <= 6; u++) {
    connect(u);
  }
  ChildProcess coach(
      {bin + "/coach/coach", "-coach_port", std::to_string(coach_port), "-zorv_soccer_path", config},
      bin + "/coach_test_standin_late_coach.out");
  // Number 5 is ordered after 11, 9 and 10: once its type came, the coach has ordered
  // what it could for the first six.
  EXPECT_TRUE(wait_for_text(players.front(), "(change_player_type 5 ", 15000));
  for (int u = 7; u <= 11; u++) {
    connect(u);
  }
  EXPECT_EQ(coach.wait_exit(40000), 0);
  EXPECT_EQ(standin.wait_exit(10000), 0);
  for (int fd : players) {
    close(fd);
  }

  const CoachTraffic traffic = read_coach_traffic(record);
  std::string refusals;
  for (const std::string& t : traffic.received) {
    if (t.rfind("(warning", 0) == 0 || t.rfind("(error", 0) == 0) {
      refusals += " " + t;
    }
  }
  EXPECT_EQ(refusals, "");
  EXPECT_EQ(count_prefix(traffic.sent, "(change_player_type "), 10);
  EXPECT_EQ(count_prefix(traffic.received, "(ok change_player_type "), 10);
  // The forwards' order first, as far as their players were in.
  std::vector<int> order;
  for (const std::string& t : traffic.sent) {
    int u = 0;
    int type = 0;
    if (std::sscanf(t.c_str(), "(change_player_type %d %d)", &u, &type) == 2) {
      order.push_back(u);
    }
  }
  EXPECT_EQ(order, (std::vector<int>{5, 2, 3, 4, 6, 11, 9, 10, 7, 8}));
}
