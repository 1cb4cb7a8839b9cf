#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "decision/ZorvPlay.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvMain.h"
#include "server/ZorvSocket.h"
#include "server/ZorvSocketCommands.h"
#include "server/tests/ZorvUdpPeer.h"

namespace {

// A valid sense_body padded with blanks to the given datagram size (NUL included).
std::string padded_sense_body(int time, size_t datagram_size) {
  std::string text =
      "(sense_body " + std::to_string(time) +
      " (view_mode high normal) (stamina 8000 1) (speed 0 0) (head_angle 0) (kick 0) (dash 0) "
      "(turn 0) (say 0) (turn_neck 0) (catch 0) (move 0) (change_view 0) (arm (movable 0) "
      "(expires 0) (target 0 0) (count 0)) (focus (target none) (count 0)) (tackle (expires 0) "
      "(count 0)) (collision none))";
  text.resize(datagram_size - 1, ' ');
  return text;
}

}  // namespace

// The receive buffer holds 4096 bytes: a longer datagram is dropped whole, so that
// its first 4096 bytes are never parsed as if they were the message.
TEST(ReceiveLoopSocket, ADatagramLongerThanTheBufferIsDroppedNotParsedCut) {
  char program[] = "/nonexistent/player";
  char* argv[] = {program, nullptr};
  CZorvMain::GetCommandLineParameters(1, argv);
  CZorvMain::InitZorvPlayerClasses();
  CZorvMain::InitZorvPlayerVariables();
  CZorvMain::InitZorvWorldModelVariables();
  CZorvMain::m_hSCCEvent.init(false, false);
  CZorvMain::m_hLWMEvent.init(false, false);
  CZorvClassPointers* p = CZorvMain::m_pClassPointers;

  ZorvUdpPeer server;
  _Socket socket = p->GetSocketCommandsPointer()->init_connection("127.0.0.1", server.port());
  ASSERT_NE(socket.descriptor, -1);
  p->GetSocketPointer()->set_socket(socket);
  sockaddr_in player = {};
  socklen_t size = sizeof(player);
  getsockname(socket.descriptor, reinterpret_cast<sockaddr*>(&player), &size);
  player.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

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
