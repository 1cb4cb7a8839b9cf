#include <gtest/gtest.h>

#include <sys/socket.h>
#include <time.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "decision/play/ZorvPlay.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvMain.h"
#include "frame/ZorvSignal.h"
#include "server/ZorvSocket.h"
#include "server/ZorvSocketCommands.h"
#include "tests/ZorvPlayerRun_support.h"
#include "tests/ZorvUdpPeer_support.h"

namespace {

// A valid sense_body padded with blanks to the given datagram size (NUL included).
std::string padded_sense_body(int time, size_t datagram_size) {
  std::string text = sense_body_text(time);
  text.resize(datagram_size - 1, ' ');
  return text;
}

// Connects the player's socket to the peer standing in for the server; player
// gets the player's address for the peer to send to.
bool connect_player(CZorvClassPointers* p, ZorvUdpPeer& server, sockaddr_in* player) {
  _Socket socket = p->GetSocketCommandsPointer()->init_connection("127.0.0.1", server.port());
  if (socket.descriptor == -1) {
    return false;
  }
  p->GetSocketPointer()->set_socket(socket);
  socklen_t size = sizeof(*player);
  getsockname(socket.descriptor, reinterpret_cast<sockaddr*>(player), &size);
  player->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return true;
}

// Waits (up to a second) for a datagram in the socket and gives its arrival stamp,
// leaving it there to be read. The system may start stamping a new socket's
// datagrams a little later than it was asked to (on a busy machine, well after the
// first one came): one that came unstamped gets the stamp of this first look.
bool peek_arrival_stamp(int descriptor, timespec* stamp) {
  for (int i = 0; i < 1000; ++i) {
    char byte = 0;
    iovec io = {&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timeval))] = {};
    msghdr message = {};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof(control);
    if (recvmsg(descriptor, &message, MSG_PEEK | MSG_DONTWAIT) >= 0) {
      for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMP) {
          timeval tv = {};
          std::memcpy(&tv, CMSG_DATA(c), sizeof(tv));
          stamp->tv_sec = tv.tv_sec;
          stamp->tv_nsec = tv.tv_usec * 1000;
          return true;
        }
      }
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Sleeps until the given time of the wall clock has passed by ms milliseconds.
void sleep_until_past(const timespec& since, int ms) {
  timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  const int64_t passed_us = (now.tv_sec - since.tv_sec) * 1000000 + (now.tv_nsec - since.tv_nsec) / 1000;
  if (passed_us < ms * 1000) {
    std::this_thread::sleep_for(std::chrono::microseconds(ms * 1000 - passed_us));
  }
}

}  // namespace

// The receive buffer holds 4096 bytes: a longer datagram is dropped whole, so that
// its first 4096 bytes are never parsed as if they were the message.
TEST(ReceiveLoopSocket, ADatagramLongerThanTheBufferIsDroppedNotParsedCut) {
  prepare_player_without_server();
  CZorvClassPointers* p = CZorvMain::m_pClassPointers;

  ZorvUdpPeer server;
  sockaddr_in player = {};
  ASSERT_TRUE(connect_player(p, server, &player));

  ASSERT_TRUE(server.send_to(player, padded_sense_body(1, CZorvPlay::DATAGRAM_SIZE + 1).c_str()));
  ASSERT_TRUE(server.send_to(player, padded_sense_body(2, CZorvPlay::DATAGRAM_SIZE).c_str()));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));

  CZorvMain::m_bServerIsAlive = true;
  CZorvPlay* play = p->GetPlayPointer();
  int64_t last = 0;
  EXPECT_TRUE(play->ReceivePass(last, INT64_MAX / 2));
  const CZorvPlay::_ReceiveCounts counts = play->GetReceiveCounts();
  EXPECT_EQ(counts.sense_bodies, 1);  // the one that fits
  EXPECT_EQ(counts.dropped, 0);
  EXPECT_GT(last, 0);  // a datagram came
  CZorvMain::ExitZorvPlayer();
}

// The system stamps each datagram with its arrival: a sense_body that waited in
// the socket (the loop starts some 200 ms after the init reply) opens a cycle
// whose waits are already over when it is read, and one older than the see
// deadline gets no decision, which would reach the server about its next step.
TEST(ReceiveLoopSocket, ASenseBodyThatWaitedInTheSocketCountsFromItsArrival) {
  prepare_player_without_server();
  CZorvClassPointers* p = CZorvMain::m_pClassPointers;

  ZorvUdpPeer server;
  sockaddr_in player = {};
  ASSERT_TRUE(connect_player(p, server, &player));

  // No teammate's hear: read at once, the cycle would wait 20 ms for one.
  ASSERT_TRUE(server.send_to(player, sense_body_text(0).c_str()));
  timespec arrival = {};
  ASSERT_TRUE(peek_arrival_stamp(p->GetSocketPointer()->get_socket()->descriptor, &arrival));
  sleep_until_past(arrival, 81);  // past the see deadline of 60 ms

  CZorvMain::m_bServerIsAlive = true;
  CZorvPlay* play = p->GetPlayPointer();
  int64_t last = 0;
  EXPECT_TRUE(play->ReceivePass(last, INT64_MAX / 2));
  EXPECT_GE(p->GetSignalPointer()->GetElapsedTime(), 80);
  const CZorvPlay::_ReceiveCounts counts = play->GetReceiveCounts();
  EXPECT_EQ(counts.sense_bodies, 1);
  EXPECT_EQ(counts.closed_cycles, 1);  // closed in the pass that read it
  EXPECT_EQ(counts.late_cycles, 1);
  EXPECT_EQ(counts.woken_decisions, 0);
  timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  EXPECT_NE(CZorvMain::m_hSCCEvent.WaitEvent(&now), 0);  // not woken
  CZorvMain::ExitZorvPlayer();
}
