// The coach program against a small UDP peer that plays the server's part:
// handshake from a port of its own, parameters, eye, the team graphic tile by
// tile, the type orders as the global view shows the players, the global view and
// the end of the match.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ZorvCoach_support.h"

namespace {

class Peer {
 public:
  Peer() {
    m_nListen = open_loopback_socket();
    m_nClient = open_loopback_socket();
  }
  ~Peer() {
    close(m_nListen);
    close(m_nClient);
  }
  int listen_port() const { return port_of(m_nListen); }

  // Waits up to timeout_ms for a datagram on the socket; "" when none came.
  std::string receive(int timeout_ms, bool on_client = true) {
    int fd = on_client ? m_nClient : m_nListen;
    pollfd ready = {fd, POLLIN, 0};
    if (poll(&ready, 1, timeout_ms) <= 0) {
      return "";
    }
    char buffer[9000];
    sockaddr_in from = {};
    socklen_t size = sizeof(from);
    ssize_t n = recvfrom(fd, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &size);
    if (n <= 0) {
      return "";
    }
    m_Coach = from;
    m_nLastLength = static_cast<int>(n);
    // Every datagram ends with its NUL.
    EXPECT_EQ(buffer[n - 1], '\0');
    return std::string(buffer, strnlen(buffer, n));
  }
  int last_length() const { return m_nLastLength; }

  void send(const std::string& text, bool from_client = true) {
    sendto(from_client ? m_nClient : m_nListen, text.c_str(), text.size() + 1, 0,
           reinterpret_cast<const sockaddr*>(&m_Coach), sizeof(m_Coach));
  }

 private:
  int m_nListen;
  int m_nClient;
  sockaddr_in m_Coach = {};
  int m_nLastLength = 0;
};

// The coach program as a child process, its standard output in a file.
class CoachProcess : public ChildProcess {
 public:
  CoachProcess(const std::vector<std::string>& arguments, const std::string& name)
      : ChildProcess(words(arguments), std::string(ZORV_BINARY_DIR) + "/coach_test_" + name + ".out") {}

 private:
  static std::vector<std::string> words(const std::vector<std::string>& arguments) {
    std::vector<std::string> words = {std::string(ZORV_BINARY_DIR) + "/coach/coach"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return words;
  }
};

std::string make_graphic(int width, int height) {
  std::string text = "/* XPM */\nstatic char *g[] = {\n\"" + std::to_string(width) + " " +
                     std::to_string(height) + " 2 1\",\n\"a c #FFFFFF\",\n\"b c #000000\",\n";
  for (int y = 0; y < height; y++) {
    std::string row;
    for (int x = 0; x < width; x++) {
      row += (x / 8 + y / 8) % 2 ? 'b' : 'a';
    }
    text += "\"" + row + "\",\n";
  }
  return text + "};\n";
}

}  // namespace

TEST(CoachProgram, PlaysItsPartAgainstTheServerAndEndsCleanly) {
  Peer server;
  std::string graphic = write_temp_file("graphic.xpm", make_graphic(256, 64));
  std::string config = write_temp_file(
      "coach.conf", "# coach settings\nteam_graphic_path " + graphic + "\nlog_directory_path /tmp/\n");
  CoachProcess coach({"-server_ip", "127.0.0.1", "-coach_port", std::to_string(server.listen_port()),
                      "-zorv_soccer_path", config},
                     "match");

  ASSERT_EQ(server.receive(5000, false), "(init Zorv (version 12.10))");
  EXPECT_EQ(server.last_length(), 28);
  server.send("(init l ok)");
  for (const std::string& line : recorded_messages("params_v12.txt")) {
    if (line.rfind("(init ", 0) != 0) {
      server.send(line);
    }
  }

  EXPECT_EQ(server.receive(3000), "(eye on)");

  // 32 by 8 tiles, one for each acknowledgement; a stray acknowledgement from
  // another port and one for a tile outside the picture change nothing.
  int tiles = 0;
  for (int y = 0; y < 8; y++) {
    for (int x = 0; x < 32; x++) {
      std::string m = server.receive(3000);
      std::string prefix = "(team_graphic (" + std::to_string(x) + " " + std::to_string(y) + " \"8 8 2 1\"";
      ASSERT_EQ(m.rfind(prefix, 0), 0u) << m.substr(0, 60);
      const char cell = (x + y) % 2 ? 'b' : 'a';
      EXPECT_NE(m.find("\"" + std::string(8, cell) + "\"))"), std::string::npos);
      tiles++;
      if (x == 3 && y == 0) {
        server.send("(ok team_graphic 3 0)", false);
        server.send("(ok team_graphic 40 0)");
        EXPECT_EQ(server.receive(200), "");
      }
      server.send("(ok team_graphic " + std::to_string(x) + " " + std::to_string(y) + ")");
    }
  }
  EXPECT_EQ(tiles, 256);
  EXPECT_EQ(server.receive(300), "");

  // The type orders go out as the global view shows the players: the forwards
  // first, at most pt_max (1) player per type, never the default type. A view that
  // shows none of our field players orders nothing.
  const std::string before_kick_off = "(see_global 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0)";
  server.send(before_kick_off + " ((p \"Zorv\" 1 goalie) -3 -37 0 0 0 0) ((p \"Rival\" 2) 3 -37 0 0 0 0))");
  EXPECT_EQ(server.receive(300), "");
  std::string team = before_kick_off;
  for (int u = 1; u <= 11; u++) {
    team += " ((p \"Zorv\" " + std::to_string(u) + (u == 1 ? " goalie" : "") + ") " + std::to_string(-3 * u) +
            " -37 0 0 0 0)";
  }
  server.send(team + ")");
  const int order[] = {11, 9, 10, 5, 2, 7, 3, 4, 6, 8};
  std::vector<int> types;
  for (int unum : order) {
    std::string m = server.receive(3000);
    int u = 0;
    int t = 0;
    ASSERT_EQ(std::sscanf(m.c_str(), "(change_player_type %d %d)", &u, &t), 2) << m;
    EXPECT_EQ(u, unum);
    EXPECT_GT(t, 0);
    EXPECT_LT(t, 18);
    for (int seen : types) {
      EXPECT_NE(seen, t);
    }
    types.push_back(t);
  }
  // Each order goes out once.
  server.send(team + ")");
  EXPECT_EQ(server.receive(300), "");

  // A few cycles of the match, then its end.
  server.send("(change_player_type 11 " + std::to_string(types[0]) + ")");
  server.send("(hear 0 referee kick_off_l)");
  for (int t = 0; t < 5; t++) {
    server.send("(see_global " + std::to_string(t) +
                " ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0) ((p \"Zorv\" 1 goalie) -49 0 0 0 1 0) "
                "((p \"Rival\" 2) 10 5 0 0 0 0))");
    usleep(20000);
  }
  server.send("(hear 5 referee time_over)", false);  // not from the coach's connection: ignored
  usleep(100000);
  server.send("(hear 5 referee time_over)");
  EXPECT_EQ(server.receive(3000), "(bye)");
  EXPECT_EQ(coach.wait_exit(8000), 0);
  EXPECT_NE(coach.output().find("OUR : player_number = 11 player_type = " + std::to_string(types[0])),
            std::string::npos)
      << coach.output();
}

TEST(CoachProgram, StartThatFailsPrintsItsReasonAndExitsWithStatus1) {
  {
    // Nobody answers the handshake.
    Peer server;
    CoachProcess coach({"-coach_port", std::to_string(server.listen_port()), "-team_name", "Zorv_B"},
                       "silent");
    EXPECT_EQ(server.receive(5000, false), "(init Zorv_B (version 12.10))");
    EXPECT_EQ(coach.wait_exit(15000), 1);
    EXPECT_EQ(coach.output(), "Error to initiate connection with server.\nNo answer from 127.0.0.1:" +
                                  std::to_string(server.listen_port()) + " in 5 s.\n");
    EXPECT_EQ(server.receive(100, false), "");  // no goodbye without a handshake
  }
  {
    // The server refuses the coach.
    Peer server;
    CoachProcess coach({"-coach_port", std::to_string(server.listen_port())}, "refused");
    ASSERT_NE(server.receive(5000, false), "");
    server.send("(error no_more_team_or_player_or_goalie)");
    EXPECT_EQ(coach.wait_exit(5000), 1);
    EXPECT_EQ(coach.output(),
              "Error to initiate connection with server.\n127.0.0.1:" + std::to_string(server.listen_port()) +
                  " answered: (error no_more_team_or_player_or_goalie)\n");
    EXPECT_EQ(server.receive(100), "");
  }
  {
    // The handshake is answered, the parameters never come.
    Peer server;
    CoachProcess coach({"-coach_port", std::to_string(server.listen_port())}, "noparams");
    ASSERT_NE(server.receive(5000, false), "");
    server.send("(init r ok)");
    EXPECT_EQ(server.receive(15000), "(bye)");
    EXPECT_EQ(coach.wait_exit(5000), 1);
    EXPECT_EQ(coach.output(),
              "The server's parameters are incomplete (server_param, player_param, player_type): the program "
              "stops rather than play with abilities the server does not give it.\n"
              "Information for server_param missing\nInformation for player_param missing\n"
              "Information for player_type missing\nError to get parameters from server.\n");
  }
}

// A team graphic that never ends is refused before a byte of it is read: the
// coach says so, turns its eye on and follows the match without a graphic. A
// picture whose quoted row runs over a line end is refused too: the line end
// would go into the team_graphic command.
TEST(CoachProgram, AGraphicItCannotUseIsNamedAndTheCoachPlaysOn) {
  struct Case {
    const char* name;
    std::string graphic;
    std::string notice;
  };
  const std::string split_row = write_temp_file("split.xpm", "/* XPM */\n\"8 8 1 1\"\n\"a c\nred\"\n");
  const Case cases[] = {
      {"dev_zero", "/dev/zero",
       "Cannot use the team graphic /dev/zero: not a regular file; the coach uploads no team graphic.\n"},
      {"split_row", split_row,
       "Cannot use the team graphic " + split_row +
           ": a quoted text does not end on its line; the coach uploads no team graphic.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Peer server;
    std::string config = write_temp_file("coach_graphic.conf", "team_graphic_path " + c.graphic + "\n");
    CoachProcess coach({"-coach_port", std::to_string(server.listen_port()), "-zorv_soccer_path", config},
                       std::string("graphic_") + c.name);
    ASSERT_EQ(server.receive(5000, false), "(init Zorv (version 12.10))");
    server.send("(init l ok)");
    for (const std::string& line : recorded_messages("params_v12.txt")) {
      if (line.rfind("(init ", 0) != 0) {
        server.send(line);
      }
    }
    std::string message;
    for (int i = 0; i < 12; i++) {
      message = server.receive(5000);
      if (message.rfind("(change_player_type ", 0) != 0) {
        break;
      }
    }
    EXPECT_EQ(message, "(eye on)");
    server.send("(hear 5 referee time_over)");
    EXPECT_EQ(server.receive(3000), "(bye)");
    EXPECT_EQ(coach.wait_exit(8000), 0);
    EXPECT_NE(coach.output().find(c.notice), std::string::npos) << coach.output();
    EXPECT_EQ(coach.output().find("(team_graphic"), std::string::npos);
  }
}
