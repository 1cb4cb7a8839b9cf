#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvLogger.h"
#include "frame/ZorvMain.h"
#include "server/ZorvCommandsList.h"
#include "server/ZorvScoreInfo.h"
#include "server/ZorvSensorInfo.h"
#include "tests/ZorvPlayerRun_support.h"
#include "world_model/ZorvInfo.h"

namespace {

std::string read(const std::string& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write(const std::string& file, const std::string& text) {
  std::ofstream(file) << text;
}

// The player's objects as the start-up leaves them after the init reply (our
// side left, number 7, our team Alpha), with the log directory in a temporary
// directory and the three log names built as the start-up builds them.
class PlayerLogFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zorv_logs_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    prepare_player({"-team_name", "Alpha"});
    p_ = CZorvMain::m_pClassPointers;
    info_ = p_->GetInfoPointer();
    info_->set_log_directory_path((directory_ + "/").c_str());
    info_->set_unum(7);
    info_->set_init_side(0);
    set_log_names();
  }
  void TearDown() override {
    if (CZorvMain::m_pClassPointers != nullptr) {
      CZorvMain::ExitZorvPlayer();
    }
    std::filesystem::remove_all(directory_);
  }
  void set_log_names() {
    info_->set_game_log_file_path(info_->get_log_file_path_model());
    info_->set_kick_ball_log_file_path(info_->get_log_file_path_model());
    info_->set_world_model_log_file_path(info_->get_log_file_path_model());
  }
  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  std::string directory_;
  CZorvClassPointers* p_ = nullptr;
  CZorvInfo* info_ = nullptr;
};

_CommandsCounter counters(int attention_to, int catch_, int change_view, int dash, int kick, int move,
                          int point_to, int say, int tackle, int turn, int turn_neck) {
  _CommandsCounter c = {};
  c.attention_to = attention_to;
  c.catch_ = catch_;
  c.change_view = change_view;
  c.dash = dash;
  c.kick = kick;
  c.move = move;
  c.point_to = point_to;
  c.say = say;
  c.tackle = tackle;
  c.turn = turn;
  c.turn_neck = turn_neck;
  // Kinds outside the report: never written.
  c.bye = 99;
  c.synch_see = 99;
  return c;
}

}  // namespace

// The share lost is a real division written with two decimals and a percent
// sign: 5 of 40 is 12.50%, 2 of 3 is 66.67% (not 66), nothing sent is 0.00%.
TEST(CommandsReport, ElevenLinesByteForByte) {
  const _CommandsCounter ours = counters(3, 0, 3, 40, 7, 1, 0, 12345, 0, 100000, 8);
  const _CommandsCounter theirs = counters(3, 0, 1, 35, 0, 2, 5, 12345, 0, 99999, 1);
  FILE* file = tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(CZorvMain::write_commands_report(file, ours, theirs));
  rewind(file);
  std::string text;
  for (int c = fgetc(file); c != EOF; c = fgetc(file)) {
    text += static_cast<char>(c);
  }
  fclose(file);
  EXPECT_EQ(
      text,
      "\nCOMMANDS REPORT\n"
      "---------------\n\n"
      "01) Attention_To:       Sended:     3   Executed:     3   Losted:     0   Miss Percent: 0.00%\n"
      "03) Catch:              Sended:     0   Executed:     0   Losted:     0   Miss Percent: 0.00%\n"
      "04) Change_View:        Sended:     3   Executed:     1   Losted:     2   Miss Percent: 66.67%\n"
      "07) Dash:               Sended:    40   Executed:    35   Losted:     5   Miss Percent: 12.50%\n"
      "12) Kick:               Sended:     7   Executed:     0   Losted:     7   Miss Percent: 100.00%\n"
      "14) Move:               Sended:     1   Executed:     2   Losted:    -1   Miss Percent: -100.00%\n"
      "15) Point_To:           Sended:     0   Executed:     5   Losted:    -5   Miss Percent: 0.00%\n"
      "17) Say:                Sended: 12345   Executed: 12345   Losted:     0   Miss Percent: 0.00%\n"
      "21) Tackle:             Sended:     0   Executed:     0   Losted:     0   Miss Percent: 0.00%\n"
      "22) Turn:               Sended: 100000   Executed: 99999   Losted:     1   Miss Percent: 0.00%\n"
      "23) Turn_Neck:          Sended:     8   Executed:     1   Losted:     7   Miss Percent: 87.50%\n");

  // Counts far apart do not overflow the difference.
  file = tmpfile();
  ASSERT_NE(file, nullptr);
  const _CommandsCounter big = counters(2147483647, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  const _CommandsCounter negative = counters(-2147483647 - 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  ASSERT_TRUE(CZorvMain::write_commands_report(file, big, negative));
  rewind(file);
  char line[256];
  ASSERT_NE(fgets(line, sizeof(line), file), nullptr);  // the empty first line
  ASSERT_NE(fgets(line, sizeof(line), file), nullptr);
  ASSERT_NE(fgets(line, sizeof(line), file), nullptr);
  ASSERT_NE(fgets(line, sizeof(line), file), nullptr);
  ASSERT_NE(fgets(line, sizeof(line), file), nullptr);
  EXPECT_STREQ(
      line,
      "01) Attention_To:       Sended: 2147483647   Executed: -2147483648   Losted: 4294967295   Miss "
      "Percent: 200.00%\n");
  fclose(file);

  EXPECT_FALSE(CZorvMain::write_commands_report(nullptr, ours, theirs));
}

// As built the player opens no log: its exit closes, reports and renames
// nothing, prints nothing, and the log directory stays empty.
TEST_F(PlayerLogFiles, WithNoLogOpenedExitTouchesNoFile) {
  p_->GetCommandsListPointer()->Dash(100);
  testing::internal::CaptureStdout();
  CZorvMain::ExitZorvPlayer();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(files().empty());
}

// The report goes into the game log, found by its path wherever its slot is:
// here another file holds slot 0 and keeps its text.
TEST_F(PlayerLogFiles, TheGameLogGetsTheReportBeforeItIsClosed) {
  CZorvLogger* logger = p_->GetLoggerPointer();
  const std::string other = directory_ + "/other";
  ASSERT_EQ(logger->OpenFile(other.c_str(), "w"), 0);
  ASSERT_TRUE(CZorvMain::CreateGameLogFile());
  EXPECT_TRUE(CZorvMain::m_bGameLogFileCreated);
  EXPECT_EQ(logger->GetFileIndex(info_->get_game_log_file_path()), 1);
  fputs("game", logger->GetFileHandler(info_->get_game_log_file_path()));
  fputs("other", logger->GetFileHandler(0));

  CZorvCommandsList* commands = p_->GetCommandsListPointer();
  for (int i = 0; i < 4; i++) {
    commands->Dash(50);
  }
  commands->Turn(30);
  _SenseBodyInfo sense_body = {};
  sense_body.time = 10;
  sense_body.counts.dash = 3;
  sense_body.counts.turn = 1;
  p_->GetSensorInfoPointer()->set_sense_body_info(sense_body);

  const std::string game = info_->get_game_log_file_path();
  CZorvMain::CloseGameLogFile();
  EXPECT_EQ(logger->GetFileIndex(game.c_str()), -1);
  EXPECT_EQ(logger->GetFileHandler(1), nullptr);
  const std::string text = read(game);
  EXPECT_EQ(text.rfind("game\nCOMMANDS REPORT\n---------------\n\n01) Attention_To:", 0), 0u) << text;
  EXPECT_NE(
      text.find("07) Dash:               Sended:     4   Executed:     3   Losted:     1   Miss Percent: "
                "25.00%\n"),
      std::string::npos)
      << text;
  EXPECT_NE(
      text.find("22) Turn:               Sended:     1   Executed:     1   Losted:     0   Miss Percent: "
                "0.00%\n"),
      std::string::npos);
  logger->CloseFile(0);
  EXPECT_EQ(read(other), "other");

  // With the game log closed there is nothing to report into.
  EXPECT_FALSE(CZorvMain::CreateCommandsReport());
}

// At exit each log is moved to the name with the final score; a file that
// already has that name is replaced. The name holds the time of the renaming,
// so a run that crosses a minute is made again.
TEST_F(PlayerLogFiles, ExitMovesEveryLogToTheNameWithTheFinalScore) {
  const std::string start_name = std::filesystem::path(info_->get_game_log_file_path()).filename().string();
  EXPECT_TRUE(
      std::regex_match(start_name, std::regex(R"([0-9]{12}-Alpha\(0\)-vs-Zorv_Opponent\(0\)_l_7\.gml)")))
      << start_name;
  for (int attempt = 0; attempt < 2; attempt++) {
    if (attempt == 1) {
      TearDown();
      SetUp();
    }
    ASSERT_TRUE(CZorvMain::CreateGameLogFile());
    ASSERT_TRUE(CZorvMain::CreateKickBallLogFile());
    ASSERT_TRUE(CZorvMain::CreateWorldModelLogFile());
    CZorvLogger* logger = p_->GetLoggerPointer();
    fputs("kicks", logger->GetFileHandler(info_->get_kick_ball_log_file_path()));
    fputs("models", logger->GetFileHandler(info_->get_world_model_log_file_path()));
    const std::set<std::string> started = files();
    EXPECT_EQ(started.size(), 3u);

    p_->GetScoreInfoPointer()->set_score_info({3000, 2, 2500, 1});
    const std::string time_before = info_->get_current_time();
    const std::string model = info_->get_log_file_path_model();
    write(model + ".gml", "an older game log");
    write(model + ".wml", "an older world-model log");
    testing::internal::CaptureStdout();
    CZorvMain::ExitZorvPlayer();
    const std::string output = testing::internal::GetCapturedStdout();
    CZorvInfo stamp(nullptr);
    if (stamp.get_current_time() != time_before) {
      continue;
    }
    EXPECT_EQ(output, "");
    EXPECT_EQ(files().size(), 3u);
    for (const std::string& name : started) {
      EXPECT_FALSE(std::filesystem::exists(directory_ + "/" + name)) << name;
    }
    EXPECT_TRUE(std::regex_match(model, std::regex(".*/[0-9]{12}-Alpha\\(2\\)-vs-Zorv_Opponent\\(1\\)_l_7")))
        << model;
    EXPECT_EQ(read(model + ".gml").rfind("\nCOMMANDS REPORT\n", 0), 0u);
    EXPECT_EQ(read(model + ".kbl"), "kicks");
    EXPECT_EQ(read(model + ".wml"), "models");
    EXPECT_FALSE(CZorvMain::m_bGameLogFileCreated);
    return;
  }
  FAIL() << "two runs crossed a minute";
}

// A name that would not fit its buffer is never used cut: no log is opened
// under it, and a log is not moved to it.
TEST_F(PlayerLogFiles, ANameTooLongForItsBufferIsNotUsed) {
  const std::string long_directory = directory_ + "/" + std::string(240, 'd') + "/";
  info_->set_log_directory_path(long_directory.c_str());
  set_log_names();
  EXPECT_STREQ(info_->get_game_log_file_path(), "");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(CZorvMain::CreateGameLogFile());
  EXPECT_FALSE(CZorvMain::CreateKickBallLogFile());
  EXPECT_FALSE(CZorvMain::CreateWorldModelLogFile());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(CZorvMain::m_bGameLogFileCreated);

  // Opened under a name that fits, the log stays there when the final name is
  // too long.
  info_->set_log_directory_path((directory_ + "/").c_str());
  set_log_names();
  ASSERT_TRUE(CZorvMain::CreateWorldModelLogFile());
  const std::string opened = info_->get_world_model_log_file_path();
  info_->set_log_directory_path(long_directory.c_str());
  testing::internal::CaptureStdout();
  CZorvMain::ExitZorvPlayer();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(std::filesystem::exists(opened));
}

// A rename that fails is named on standard output.
TEST_F(PlayerLogFiles, AFailedRenameIsNamed) {
  ASSERT_TRUE(CZorvMain::CreateKickBallLogFile());
  const std::string opened = info_->get_kick_ball_log_file_path();
  ASSERT_EQ(remove(opened.c_str()), 0);
  p_->GetScoreInfoPointer()->set_score_info({100, 1, 0, 0});
  testing::internal::CaptureStdout();
  CZorvMain::ExitZorvPlayer();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error rename file " + opened + "\n");
  EXPECT_TRUE(files().empty());
}
