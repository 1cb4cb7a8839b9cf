/*
 * Starts and stops a player inside the test process, with local sockets playing the server. In
 * each case a thread waits for the init and answers it while the main thread is inside
 * StartZorvPlayer, whose result tells whether the answer was accepted. prepare_player comes first
 * because it hands over the port to connect to. ExitZorvPlayer ends both cases, and a bye goes out
 * only where a cycle has been set up.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvMain.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvTime.h"
#include "server/ZorvPlayMode.h"
#include "tests/ZorvPlayerRun_support.h"
#include "tests/ZorvUdpPeer_support.h"
#include "world_model/ZorvInfo.h"

TEST(StartZorvPlayer, TheInitReplyFillsNumberSidesPlayModeAndLogNames) {
  ZorvUdpPeer well_known;
  ZorvUdpPeer per_client;
  sockaddr_in client = {};
  // The answer comes from per_client, not from the socket that got the init, so the player has to
  // take its later port from the sender of the reply.
  std::thread server([&] {
    std::string init_text;
    if (well_known.receive(init_text, &client)) {
      per_client.send_to(client, "(init r 9 play_on)");
      per_client.send_recorded_parameters_to(client);
    }
  });
  prepare_player({"-player_port", std::to_string(well_known.port()), "-team_name", "Alpha"});
  ASSERT_TRUE(CZorvMain::StartZorvPlayer());
  server.join();
  // Fetched before the exit, which sets m_pClassPointers to null.
  CZorvClassPointers* p = CZorvMain::m_pClassPointers;
  CZorvInfo* info = p->GetInfoPointer();
  EXPECT_EQ(info->get_unum(), 9);
  EXPECT_EQ(info->get_init_side(), 1);
  EXPECT_EQ(info->get_current_side(), 1);
  EXPECT_EQ(info->get_player_role_when_defends(), 512);
  EXPECT_EQ(info->get_player_role_when_attacks(), 512);
  const _PlayModeInfo mode = p->GetPlayModePointer()->get_play_mode_info();
  EXPECT_EQ(mode.play_mode, CZorvStatics::play_mode_value("play_on"));
  EXPECT_EQ(mode.time, 0);
  const std::string game_log = info->get_game_log_file_path();
  // The r and 9 of the init reply end the name, and the command line's Alpha stands second in it.
  EXPECT_NE(game_log.find("-Zorv_Opponent(0)-vs-Alpha(0)_r_9.gml"), std::string::npos) << game_log;
  EXPECT_EQ(game_log.front(), '/');
  EXPECT_NE(std::string(info->get_kick_ball_log_file_path()).find("_r_9.kbl"), std::string::npos);
  EXPECT_NE(std::string(info->get_world_model_log_file_path()).find("_r_9.wml"), std::string::npos);

  // Once a sense_body has set the cycle bookkeeping, the exit says bye to the
  // connection's own port.
  p->GetTimePointer()->set_time(12);
  p->GetCyclesInfoPointer()->cycle();
  CZorvMain::ExitZorvPlayer();
  std::string bye;
  ASSERT_TRUE(per_client.receive(bye));
  // The terminating zero travels in the datagram, so six bytes are expected.
  EXPECT_EQ(bye, std::string("(bye)") + '\0');
  EXPECT_FALSE(CZorvMain::m_bSCCThreadIsAlive);
  EXPECT_FALSE(CZorvMain::m_bRIThreadIsAlive);
  EXPECT_FALSE(CZorvMain::m_bLWMThreadIsAlive);
  EXPECT_EQ(CZorvMain::m_pClassPointers, nullptr);
}

TEST(StartZorvPlayer, ARefusedInitSaysNothingAtExit) {
  ZorvUdpPeer well_known;
  std::thread server([&] {
    std::string init_text;
    sockaddr_in client = {};
    if (well_known.receive(init_text, &client)) {
      well_known.send_to(client, "(error no_more_team_or_player_or_goalie)");
    }
  });
  prepare_player({"-player_port", std::to_string(well_known.port())});
  testing::internal::CaptureStdout();
  EXPECT_FALSE(CZorvMain::StartZorvPlayer());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Error to initiate connection with server.\n127.0.0.1:" + std::to_string(well_known.port()) +
                " answered: (error no_more_team_or_player_or_goalie)\n");
  // Joined before the last check, so that the main thread alone reads well_known from here on.
  server.join();
  EXPECT_FALSE(CZorvMain::m_bServerIsAlive);
  CZorvMain::ExitZorvPlayer();  // no sense_body yet: the bye is queued, nothing is sent
  std::string datagram;
  EXPECT_FALSE(well_known.receive(datagram, nullptr, 200));
}
