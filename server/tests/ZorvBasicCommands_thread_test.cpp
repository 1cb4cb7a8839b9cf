/*
 * Runs the init handshake of a player over real UDP on the loopback address and checks both the
 * datagram sent and the parsed answer. A Server receives the init on one port in a background
 * thread and replies from that port or from a second one, while Init blocks in the test's own
 * thread. The thread writes the received text and the client's address, so a test joins it before
 * reading either. Failures share one result, which expect_failed spells out.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "server/ZorvBasicCommands.h"
#include "server/ZorvCommandsList.h"
#include "server/ZorvSocket.h"
#include "server/ZorvSocketCommands.h"
#include "tests/ZorvPlayerObjects_support.h"
#include "tests/ZorvUdpPeer_support.h"
#include "world_model/ZorvInfo.h"

namespace {

// The objects of the handshake, pointed at a server on 127.0.0.1:port.
struct Player {
  // Must stay the first member: the references below are initialised from it in declaration order
  // and point into it for the whole life of the Player.
  CZorvPlayerObjects objects;
  CZorvClassPointers& registry = objects.registry();
  CZorvInfo& info = *registry.GetInfoPointer();
  CZorvSocket& socket = *registry.GetSocketPointer();
  CZorvSocketCommands& socket_commands = *registry.GetSocketCommandsPointer();
  CZorvBasicCommands& basic_commands = *registry.GetBasicCommandsPointer();
  CZorvCommandsList& commands_list = *registry.GetCommandsListPointer();
  // Address and port have to be stored before Init is called, because Init takes only the team
  // name, the version and the goalie flag.
  explicit Player(int port, const char* ip = "127.0.0.1") {
    info.set_server_ip(ip);
    info.set_player_port(port);
  }
  // A destructor's body runs before the members are destroyed, so the socket is closed while the
  // objects behind these references still exist.
  ~Player() { socket_commands.close_connection(socket.get_socket()); }
};

// Receives the init on the well-known peer and answers from the chosen peer.
struct Server {
  ZorvUdpPeer well_known;
  ZorvUdpPeer per_client;
  std::string init_text;
  sockaddr_in client = {};
  std::thread thread;
  // Starts the one receive and reply of this Server. Call it at most once per object, since
  // assigning to a std::thread that is still joinable ends the program. An empty reply makes the
  // thread take in the init and stay silent.
  void answer(const char* reply, bool from_new_port) {
    // The thread works on its own copy of the text, so it does not depend on how long the caller's
    // pointer lives.
    const std::string text = reply;
    thread = std::thread([this, text, from_new_port] {
      if (well_known.receive(init_text, &client) && !text.empty()) {
        (from_new_port ? per_client : well_known).send_to(client, text.c_str());
      }
    });
  }
  // Destroying a joinable std::thread terminates the process, so a test that returns early on a
  // failed ASSERT still needs this join. It also keeps both peers alive until the thread has
  // finished with them. Tests that joined already skip it.
  ~Server() {
    if (thread.joinable()) {
      thread.join();
    }
  }
};

// A failed Init is told by side 2, as 0 and 1 are the sides of accepted replies. The number and
// the play mode are then set to their unknown values too.
void expect_failed(const _InitInfo& info) {
  EXPECT_EQ(info.side, 2);
  EXPECT_EQ(info.unum, -32768);
  EXPECT_STREQ(info.play_mode_name, "Unknown");
  EXPECT_EQ(info.play_mode, CZorvStatics::play_mode_value("Unknown"));
}

}  // namespace

TEST(InitHandshake, SendsTheInitAndTalksToThePortOfTheReply) {
  struct Case {
    bool goalie;
    const char* reply;
    const char* sent;
    // Side 0 goes with an l in the reply and side 1 with an r.
    _Side side;
    int unum;
    const char* mode;  // the play mode by name
  };
  const Case cases[] = {
      {false, "(init l 3 before_kick_off)", "(init Zorv (version 12.10))", 0, 3, "before_kick_off"},
      {true, "(init r 1 before_kick_off)", "(init Zorv (version 12.10) (goalie))", 1, 1, "before_kick_off"},
      {false, "(init r 7 play_on)", "(init Zorv (version 12.10))", 1, 7, "play_on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    Server server;
    Player player(server.well_known.port());
    server.answer(c.reply, true);
    const _InitInfo info = player.commands_list.Init("Zorv", 12.1, c.goalie);
    // The join makes the thread's writes to init_text and client visible here; without it the
    // checks below would race with the thread.
    server.thread.join();
    EXPECT_EQ(server.init_text, std::string(c.sent) + '\0');  // the text and its NUL
    EXPECT_EQ(info.side, c.side);
    EXPECT_EQ(info.unum, c.unum);
    EXPECT_EQ(info.play_mode, CZorvStatics::play_mode_value(c.mode)) << c.mode;
    EXPECT_EQ(player.commands_list.GetCommandsCounter().init, 1);

    // Later commands go to the new port, and only it is heard.
    _Socket* socket = player.socket.get_socket();
    ASSERT_TRUE(player.socket_commands.send_message(socket, "(bye)"));
    std::string datagram;
    ASSERT_TRUE(server.per_client.receive(datagram));
    // The length 6 takes in the NUL after the five characters of (bye), which is part of the
    // datagram.
    EXPECT_EQ(datagram, std::string("(bye)", 6));
    // The order matters: the datagram from the old port is sent first, so a socket still listening
    // to that port would hand it over before the sense_body expected below.
    ASSERT_TRUE(server.well_known.send_to(server.client, "(error only_init_allowed_on_init_port)"));
    ASSERT_TRUE(server.per_client.send_to(server.client, "(sense_body 0)"));
    // One byte more than the size passed to wait_message, which leaves room for a NUL after 64
    // characters.
    char buffer[65];
    ASSERT_TRUE(player.socket_commands.wait_message(socket, buffer, 64));
    EXPECT_STREQ(buffer, "(sense_body 0)");
  }
}

TEST(InitHandshake, RefusedOrMalformedRepliesFailAndLeaveTheSocketOpen) {
  const char* replies[] = {
      "(error no_more_team_or_player_or_goalie)",
      "(error illegal_teamname_or_too_long_teamname)",
      "(init x 3 before_kick_off)",
      "(init l 12 before_kick_off)",
      "(init l 3 warp_speed)",
      "(init l 3 before_kick_off",
      "(init l ok)",
      "init l 3 before_kick_off",
      "(initial l 3 before_kick_off)",
  };
  for (const char* reply : replies) {
    SCOPED_TRACE(reply);
    Server server;
    Player player(server.well_known.port());
    // The reply comes from the very port the init went to, so the sender's address gives no reason
    // to drop it and the text alone decides.
    server.answer(reply, false);
    expect_failed(player.commands_list.Init("Zorv", 12.1, false));
    EXPECT_NE(player.socket.get_socket()->descriptor, -1);
  }
}

TEST(InitHandshake, RecordedServerRepliesToInits) {
  // Lines "SENT text" and "RECV text"; a player init is followed by the reply.
  std::ifstream file(std::string(ZORV_RECORDED_DIR) + "/replies_to_bad_commands.txt");
  ASSERT_TRUE(file.is_open());
  std::vector<std::string> replies;
  std::string line;
  std::string previous;
  while (std::getline(file, line)) {
    // A reply counts only when the line directly before it is a player init. The two closing
    // brackets after 12.10 leave out goalie inits, where "(goalie)" follows the version, so the
    // replies fit the init sent below.
    if (line.rfind("RECV ", 0) == 0 && previous.rfind("SENT (init Zorv", 0) == 0 &&
        previous.find("(version 12.10))") != std::string::npos) {
      replies.push_back(line.substr(5));
    }
    if (line.rfind("SENT ", 0) == 0) {
      previous = line;
    } else {
      // Clearing here means that a second RECV after the same SENT is not taken as another reply
      // to it.
      previous.clear();
    }
  }
  // "(init l 3 before_kick_off)", the repeated init's error and the coach's "(init l ok)".
  ASSERT_GE(replies.size(), 3u);
  int accepted = 0;
  for (const std::string& reply : replies) {
    SCOPED_TRACE(reply);
    Server server;
    Player player(server.well_known.port());
    server.answer(reply.c_str(), true);
    const _InitInfo info = player.commands_list.Init("Zorv", 12.1, false);
    // In "(init l 3 before_kick_off)" index 8 is the 3, while in "(init l ok)" it is the o. The
    // size test comes first so that the index stays inside the text.
    const bool player_reply = reply.size() > 8 && reply.rfind("(init ", 0) == 0 && isdigit(reply[8]);
    EXPECT_EQ(info.side != 2, player_reply);
    accepted += info.side != 2;
  }
  // Without this the loop would also pass if each recorded reply were a refusal.
  EXPECT_GE(accepted, 1);
}

TEST(InitHandshake, TeamNameTheServerCannotTakeIsNotSent) {
  Server server;
  Player player(server.well_known.port());
  expect_failed(player.commands_list.Init("this_team_name_is_too_long_for_server", 12.1, false));
  expect_failed(player.commands_list.Init("two words", 12.1, false));
  std::string datagram;
  // One wait covers both calls, since a datagram from either would be waiting at this peer.
  EXPECT_FALSE(server.well_known.receive(datagram, nullptr, 100));
}

// Two decimals are sent: a version they would round (19.9999 as 20.00, 12.999
// as 13.00) is not sent at all, and one they carry is sent as it is.
TEST(InitHandshake, AVersionTheInitWouldRoundIsNotSent) {
  // 20.0 prints exactly as 20.00 and is still expected to fail, so fitting two decimals is not
  // enough. The 19.99 below is accepted.
  for (double version : {19.9999, 12.999, 12.125, 20.0, std::numeric_limits<double>::quiet_NaN()}) {
    Server server;
    Player player(server.well_known.port());
    expect_failed(player.commands_list.Init("Zorv", version, false));
    std::string datagram;
    EXPECT_FALSE(server.well_known.receive(datagram, nullptr, 100)) << version << ": " << datagram;
  }
  Server server;
  server.answer("(init l 1 before_kick_off)", true);
  Player player(server.well_known.port());
  EXPECT_EQ(player.commands_list.Init("Zorv", 19.99, true).side, 0);
  server.thread.join();
  EXPECT_EQ(server.init_text, std::string("(init Zorv (version 19.99) (goalie))") + '\0');
}

TEST(InitHandshake, SilenceOrAReplyFromAnotherAddressFailsAfterAboutFiveSeconds) {
  ZorvUdpPeer well_known;
  Player player(well_known.port());
  // The lambda uses well_known by reference, so the thread has to be joined before the test leaves
  // this scope.
  std::thread stranger([&] {
    std::string init_text;
    sockaddr_in client = {};
    if (!well_known.receive(init_text, &client)) {
      return;
    }
    // A valid reply, but from an address other than the server's.
    const int other = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.2", &local.sin_addr);
    if (bind(other, reinterpret_cast<sockaddr*>(&local), sizeof(local)) == 0) {
      const char reply[] = "(init l 3 before_kick_off)";
      sendto(other, reply, sizeof(reply), 0, reinterpret_cast<sockaddr*>(&client), sizeof(client));
    }
    close(other);
  });
  const auto start = std::chrono::steady_clock::now();
  expect_failed(player.commands_list.Init("Zorv", 12.1, false));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  stranger.join();
  // 501 tries 10 ms apart with the default step; generous bounds for a loaded machine.
  EXPECT_GE(seconds, 4.5);
  EXPECT_LE(seconds, 30.0);
}
