#include "server/ZorvSocketCommands.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

#include "tests/ZorvUdpPeer_support.h"

namespace {

// The player's socket connected to a local peer that stands in for the server;
// closed at the end of the test.
struct Connection {
  ZorvUdpPeer server;
  CZorvSocketCommands commands{nullptr};
  _Socket socket = commands.init_connection("127.0.0.1", server.port());
  ~Connection() { commands.close_connection(&socket); }
};

}  // namespace

TEST(SocketCommands, SendsTheTextAndItsNulInOneDatagram) {
  Connection c;
  ASSERT_NE(c.socket.descriptor, -1);
  EXPECT_TRUE(c.commands.send_message(&c.socket, "(dash 50.0)"));
  std::string datagram;
  ASSERT_TRUE(c.server.receive(datagram));
  EXPECT_EQ(datagram, std::string("(dash 50.0)", 12));  // 11 characters and the NUL
  c.commands.close_connection(&c.socket);
  EXPECT_EQ(c.socket.descriptor, -1);
}

TEST(SocketCommands, ResolvesNamesAndReportsNamesThatDoNotResolve) {
  CZorvSocketCommands commands(nullptr);
  _Socket socket = commands.init_connection("localhost", 6000);
  ASSERT_NE(socket.descriptor, -1);
  EXPECT_EQ(socket.address.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
  EXPECT_EQ(ntohs(socket.address.sin_port), 6000);
  commands.close_connection(&socket);

  testing::internal::CaptureStdout();
  socket = commands.init_connection("no-such-host.invalid", 6000);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot resolve host no-such-host.invalid.\n");
  EXPECT_EQ(socket.descriptor, -1);
}

TEST(SocketCommands, AdoptsTheRepliesPortThenHearsOnlyIt) {
  ZorvUdpPeer well_known;
  ZorvUdpPeer per_client;
  CZorvSocketCommands commands(nullptr);
  _Socket socket = commands.init_connection("127.0.0.1", well_known.port());
  ASSERT_NE(socket.descriptor, -1);
  char buffer[65];
  EXPECT_FALSE(commands.receive_message(&socket, buffer, 64));  // nothing pending

  ASSERT_TRUE(commands.send_message(&socket, "(init Zorv (version 12.10))"));
  sockaddr_in client;
  std::string datagram;
  ASSERT_TRUE(well_known.receive(datagram, &client));
  // The reply comes from another port of the server.
  ASSERT_TRUE(per_client.send_to(client, "(init l 3 before_kick_off)"));
  ASSERT_TRUE(commands.wait_message(&socket, buffer, 64));
  EXPECT_STREQ(buffer, "(init l 3 before_kick_off)");
  EXPECT_EQ(ntohs(socket.address.sin_port), per_client.port());
  socket.port_fixed = true;

  // Later sends go to that port.
  ASSERT_TRUE(commands.send_message(&socket, "(bye)"));
  ASSERT_TRUE(per_client.receive(datagram));
  EXPECT_EQ(datagram, std::string("(bye)", 6));

  // A datagram from the old port, then one from the right port: only the second is read.
  ASSERT_TRUE(well_known.send_to(client, "(error only_init_allowed_on_init_port)"));
  ASSERT_TRUE(per_client.send_to(client, "(sense_body 0)"));
  ASSERT_TRUE(commands.wait_message(&socket, buffer, 64));
  EXPECT_STREQ(buffer, "(sense_body 0)");
  EXPECT_EQ(ntohs(socket.address.sin_port), per_client.port());
  commands.close_connection(&socket);
}

TEST(SocketCommands, DropsADatagramLongerThanTheBufferAndNeverWritesPastIt) {
  Connection c;
  ASSERT_NE(c.socket.descriptor, -1);
  ASSERT_TRUE(c.commands.send_message(&c.socket, "hello"));
  sockaddr_in client;
  std::string datagram;
  ASSERT_TRUE(c.server.receive(datagram, &client));

  char buffer[32 + 1 + 8];
  memset(buffer, '#', sizeof(buffer));
  const std::string too_long(33, 'x');
  ASSERT_TRUE(c.server.send_to(client, too_long.c_str()));  // 33 characters and the NUL: 34 bytes
  ASSERT_TRUE(c.server.send_to(client, "(ok)"));
  ASSERT_TRUE(c.commands.wait_message(&c.socket, buffer, 32));
  EXPECT_STREQ(buffer, "(ok)");
  for (size_t i = 33; i < sizeof(buffer); ++i) {
    EXPECT_EQ(buffer[i], '#') << i;
  }
  // Exactly the size fits, with the NUL after it.
  const std::string fits(31, 'y');  // 31 characters and the NUL: 32 bytes
  ASSERT_TRUE(c.server.send_to(client, fits.c_str()));
  ASSERT_TRUE(c.commands.wait_message(&c.socket, buffer, 32));
  EXPECT_EQ(std::string(buffer), fits);
}

TEST(SocketCommands, InvalidRecordsAreRefused) {
  CZorvSocketCommands commands(nullptr);
  char buffer[8];
  _Socket none = {};
  none.descriptor = -1;
  EXPECT_FALSE(commands.receive_message(nullptr, buffer, 7));
  EXPECT_FALSE(commands.receive_message(&none, buffer, 7));
  EXPECT_FALSE(commands.wait_message(&none, buffer, 7));
  EXPECT_FALSE(commands.send_message(&none, "(bye)"));
  EXPECT_EQ(commands.init_connection("127.0.0.1", 0).descriptor, -1);
  EXPECT_EQ(commands.init_connection("127.0.0.1", 70000).descriptor, -1);
  commands.close_connection(&none);
}

TEST(SocketCommands, ADatagramRaisesNoSigioThatCouldEndTheProcess) {
  Connection c;
  ASSERT_NE(c.socket.descriptor, -1);
  const int flags = fcntl(c.socket.descriptor, F_GETFL, 0);
  EXPECT_NE(flags & O_NONBLOCK, 0);
  EXPECT_EQ(flags & O_ASYNC, 0);

  // A thread that does not block SIGIO would take the signal's default action,
  // the end of the process, if the socket raised it.
  std::thread listener([&] {
    sigset_t sigio;
    sigemptyset(&sigio);
    sigaddset(&sigio, SIGIO);
    pthread_sigmask(SIG_UNBLOCK, &sigio, nullptr);
    char buffer[65];
    EXPECT_TRUE(c.commands.wait_message(&c.socket, buffer, 64));
  });
  ASSERT_TRUE(c.commands.send_message(&c.socket, "(init Zorv (version 12.10))"));
  sockaddr_in client;
  std::string datagram;
  ASSERT_TRUE(c.server.receive(datagram, &client));
  ASSERT_TRUE(c.server.send_to(client, "(init l 3 before_kick_off)"));
  listener.join();
}
