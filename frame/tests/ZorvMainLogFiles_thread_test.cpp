#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvMain.h"
#include "server/ZorvScoreInfo.h"
#include "tests/ZorvPlayerRun_support.h"
#include "tests/ZorvUdpPeer_support.h"
#include "world_model/ZorvInfo.h"

namespace {

std::string read(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A started player (its three threads running) against a server that answers
// the init as the right side's number 9 and sends the parameters; its
// configuration file puts the logs into a directory of their own.
class StartedPlayerLogs : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zorv_started_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    logs_ = directory_ + "/logs";
    std::filesystem::create_directory(logs_);
    const std::string configuration = directory_ + "/zorvsoccer.conf";
    std::ofstream(configuration) << "log_directory_path " << logs_ << "/\n";

    std::thread server([&] {
      std::string init_text;
      sockaddr_in client = {};
      if (well_known_.receive(init_text, &client)) {
        per_client_.send_to(client, "(init r 9 play_on)");
        per_client_.send_recorded_parameters_to(client);
      }
    });
    prepare_player({"-player_port", std::to_string(well_known_.port()), "-team_name", "Alpha",
                    "-zorv_soccer_path", configuration});
    started_ = CZorvMain::StartZorvPlayer();
    server.join();
  }
  void TearDown() override {
    if (CZorvMain::m_pClassPointers != nullptr) {
      CZorvMain::ExitZorvPlayer();
    }
    std::filesystem::remove_all(directory_);
  }
  std::vector<std::string> log_files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(logs_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  ZorvUdpPeer well_known_;
  ZorvUdpPeer per_client_;
  std::string directory_;
  std::string logs_;
  bool started_ = false;
};

}  // namespace

// The player as built: its start-up opens no log and its exit, after a match,
// writes, renames and removes nothing.
TEST_F(StartedPlayerLogs, AsBuiltNoLogIsOpenedAndExitTouchesNoFile) {
  ASSERT_TRUE(started_);
  const std::string game_log = CZorvMain::m_pClassPointers->GetInfoPointer()->get_game_log_file_path();
  EXPECT_EQ(game_log.rfind(logs_ + "/", 0), 0u) << game_log;
  CZorvMain::m_pClassPointers->GetScoreInfoPointer()->set_score_info({50, 1, 60, 1});
  testing::internal::CaptureStdout();
  CZorvMain::ExitZorvPlayer();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(log_files().empty());
  EXPECT_FALSE(CZorvMain::m_bGameLogFileCreated);
  EXPECT_FALSE(CZorvMain::m_bWorldModelLogFileCreated);
}

// With the three logs opened, the world-model-log thread writes its record at
// a wake-up; the exit joins it before the files are closed, reports into the
// game log and moves every log to the name with the final score.
TEST_F(StartedPlayerLogs, OpenedLogsAreWrittenClosedAfterTheThreadsAndRenamed) {
  ASSERT_TRUE(started_);
  ASSERT_TRUE(CZorvMain::CreateGameLogFile());
  ASSERT_TRUE(CZorvMain::CreateKickBallLogFile());
  ASSERT_TRUE(CZorvMain::CreateWorldModelLogFile());
  CZorvInfo* info = CZorvMain::m_pClassPointers->GetInfoPointer();
  const std::string world_model_log = info->get_world_model_log_file_path();
  EXPECT_NE(world_model_log.find("-Zorv_Opponent(0)-vs-Alpha(0)_r_9.wml"), std::string::npos);
  SetEvent(CZorvMain::m_hLWMEvent);
  ASSERT_TRUE(wait_until([&] { return std::filesystem::file_size(world_model_log) > 0; }, 5000));

  CZorvMain::m_pClassPointers->GetScoreInfoPointer()->set_score_info({300, 2, 200, 1});
  CZorvMain::ExitZorvPlayer();
  const std::regex final_name(R"([0-9]{12}-Zorv_Opponent\(1\)-vs-Alpha\(2\)_r_9\.(gml|kbl|wml))");
  const std::vector<std::string> names = log_files();
  EXPECT_EQ(names.size(), 3u);
  for (const std::string& name : names) {
    EXPECT_TRUE(std::regex_match(name, final_name)) << name;
    const std::string text = read(logs_ + "/" + name);
    if (name.ends_with(".gml")) {
      EXPECT_EQ(text.rfind("\nCOMMANDS REPORT\n---------------\n\n01) Attention_To:", 0), 0u) << text;
    } else if (name.ends_with(".wml")) {
      // Before any cycle every attribute is unknown; the record is whole.
      EXPECT_EQ(text.rfind("(wm U U U ", 0), 0u) << text.substr(0, 40);
      EXPECT_TRUE(text.ends_with(" U)\n\n"));
    } else {
      EXPECT_EQ(text, "");
    }
  }
}
