#include "frame/ZorvMain.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/ZorvClassPointers.h"
#include "tests/ZorvPlayerRun_support.h"
#include "world_model/ZorvInfo.h"

namespace {

// What the player takes from its command line and configuration file.
struct Settings {
  std::string team = "Zorv";
  std::string ip = "127.0.0.1";
  int port = 6000;
  double version = 12.1;
  std::string soccer_path;  // empty: the program's directory + "/zorvsoccer.conf"
  int player_type = 0;
  std::string log_directory = "/";
  std::string strategy = "/zorvstrategy.conf";
  std::string score_message = "/zorvscoremessage.conf";
};

struct Case {
  const char* label;
  std::vector<std::string> arguments;  // after argument 0
  const char* configuration;           // written to the program's default file; null: none
  Settings expected;
};

class MainSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zorv_main_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  void TearDown() override {
    remove((directory_ + "/zorvsoccer.conf").c_str());
    remove((directory_ + "/other.conf").c_str());
    rmdir(directory_.c_str());
  }
  void write(const std::string& name, const char* text) {
    FILE* f = fopen((directory_ + "/" + name).c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs(text, f);
    fclose(f);
  }
  // Runs the start-up steps up to the configuration file and returns the store.
  void run(const std::vector<std::string>& arguments) {
    read_player_command_line(directory_ + "/player", arguments);
    CZorvMain::InitZorvPlayerClasses();
    CZorvMain::Test();
    CZorvMain::InitZorvPlayerVariables();
  }
  std::string directory_;
};

std::string at_directory(const std::string& text, const std::string& directory) {
  std::string result = text;
  const size_t mark = result.find("@");
  if (mark != std::string::npos) {
    result.replace(mark, 1, directory);
  }
  return result;
}

}  // namespace

TEST_F(MainSettings, OptionsAndConfigurationFile) {
  Settings goalie;
  goalie.player_type = 18;
  Settings named;
  named.team = "Alpha";
  Settings odd_name;
  odd_name.team = "-goalie";
  Settings address;
  address.ip = "10.0.0.7";
  address.port = 6100;
  address.version = 9.0;
  Settings repeated;
  repeated.team = "Second";
  Settings configured;
  configured.log_directory = "/tmp/logs/";
  configured.strategy = "/home/z/strategy.conf";
  configured.score_message = "/home/z/score.conf";
  Settings indented;
  indented.strategy = "th";  // the key must start in the first column
  Settings other_file;
  other_file.soccer_path = "@/other.conf";
  other_file.strategy = "/from/other";
  Settings bad_port;
  bad_port.port = 0;
  Settings leading_digits;
  leading_digits.port = 61;

  const Case cases[] = {
      {"no arguments", {}, nullptr, Settings()},
      {"goalie", {"-goalie"}, nullptr, goalie},
      {"goalie before another option",
       {"-goalie", "-team_name", "Alpha"},
       nullptr,
       [&] {
         Settings s = goalie;
         s.team = "Alpha";
         return s;
       }()},
      {"team name", {"-team_name", "Alpha"}, nullptr, named},
      {"team name last, no value", {"-team_name"}, nullptr, Settings()},
      {"a value may start with '-'", {"-team_name", "-goalie"}, nullptr, odd_name},
      {"address, port and version",
       {"-server_ip", "10.0.0.7", "-player_port", "6100", "-server_version", "9"},
       nullptr,
       address},
      {"unknown arguments are skipped", {"-unknown", "x", "--team_name", "Beta"}, nullptr, Settings()},
      {"a repeated option overwrites", {"-team_name", "First", "-team_name", "Second"}, nullptr, repeated},
      {"options are case-sensitive", {"-Team_Name", "Alpha", "-GOALIE"}, nullptr, Settings()},
      {"port without digits", {"-player_port", "abc"}, nullptr, bad_port},
      {"port with leading digits", {"-player_port", "61x"}, nullptr, leading_digits},
      {"configuration keys",
       {},
       "# a comment\n"
       "\n"
       "log_directory_path /tmp/logs/\n"
       "team_strategy_path /home/z/strategy.conf\n"
       "team_score_message_path /home/z/score.conf extra words\n"
       "server_param_path /ignored/but/stored\n"
       "unknown_key /somewhere\n",
       configured},
      {"later lines overwrite, a key without value is ignored",
       {},
       "team_strategy_path /first\nteam_strategy_path /home/z/strategy.conf\nlog_directory_path\n"
       "log_directory_path /tmp/logs/\nteam_score_message_path /home/z/score.conf\n",
       configured},
      {"a key after blanks gives a wrong value",
       {},
       "  team_strategy_path /home/z/strategy.conf\n",
       indented},
      {"comment lines are skipped", {}, "#team_strategy_path /x\n", Settings()},
      {"a key without value keeps the default", {}, "log_directory_path\n", Settings()},
      {"another configuration file",
       {"-zorv_soccer_path", "@/other.conf"},
       "team_strategy_path /not/read\n",
       other_file},
  };
  write("other.conf", "team_strategy_path /from/other\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    remove((directory_ + "/zorvsoccer.conf").c_str());
    if (c.configuration != nullptr) {
      write("zorvsoccer.conf", c.configuration);
    }
    std::vector<std::string> arguments;
    for (const std::string& a : c.arguments) {
      arguments.push_back(at_directory(a, directory_));
    }
    run(arguments);
    CZorvInfo* info = CZorvMain::m_pClassPointers->GetInfoPointer();
    const Settings& e = c.expected;
    EXPECT_STREQ(info->get_our_team_name(), e.team.c_str());
    EXPECT_STREQ(info->get_our_team_name_with_quotes(), ("\"" + e.team + "\"").c_str());
    EXPECT_STREQ(info->get_opp_team_name(), "Zorv_Opponent");
    EXPECT_STREQ(info->get_server_ip(), e.ip.c_str());
    EXPECT_EQ(info->get_player_port(), e.port);
    EXPECT_DOUBLE_EQ(info->get_server_version(), e.version);
    const std::string soccer =
        e.soccer_path.empty() ? directory_ + "/zorvsoccer.conf" : at_directory(e.soccer_path, directory_);
    EXPECT_STREQ(info->get_zorv_soccer_path(), soccer.c_str());
    EXPECT_EQ(info->get_player_type(), e.player_type);
    EXPECT_EQ(CZorvMain::m_bIsGoalie, e.player_type == 18);
    EXPECT_STREQ(info->get_log_directory_path(), e.log_directory.c_str());
    EXPECT_STREQ(info->get_team_strategy_path(), e.strategy.c_str());
    EXPECT_STREQ(info->get_team_score_message_path(), e.score_message.c_str());
    CZorvMain::ExitZorvPlayer();
    EXPECT_EQ(CZorvMain::m_pClassPointers, nullptr);
  }
}

TEST_F(MainSettings, OverlongOrUnsafeValuesAreRefusedNotOverflowed) {
  const std::string long_name(40, 'n');
  const std::string long_ip = "123.123.123.1234";  // 16 characters
  const std::string long_text(300, 'p');
  testing::internal::CaptureStdout();
  run({"-team_name", long_name, "-server_ip", long_ip, "-player_port", "123456789", "-server_version",
       "12.100000", "-zorv_soccer_path", long_text});
  const std::string notices = testing::internal::GetCapturedStdout();
  CZorvInfo* info = CZorvMain::m_pClassPointers->GetInfoPointer();
  EXPECT_STREQ(info->get_our_team_name(), "Zorv");
  EXPECT_STREQ(info->get_server_ip(), "127.0.0.1");
  EXPECT_EQ(info->get_player_port(), 6000);
  EXPECT_DOUBLE_EQ(info->get_server_version(), 12.1);
  EXPECT_STREQ(info->get_zorv_soccer_path(), (directory_ + "/zorvsoccer.conf").c_str());
  EXPECT_NE(notices.find("-team_name"), std::string::npos) << notices;
  EXPECT_NE(notices.find("-server_ip"), std::string::npos) << notices;
  EXPECT_NE(notices.find("-zorv_soccer_path"), std::string::npos) << notices;
  CZorvMain::ExitZorvPlayer();

  // Characters the init command cannot carry.
  for (const char* name : {"two words", "a(b)", "quote\"d", ""}) {
    testing::internal::CaptureStdout();
    run({"-team_name", name});
    testing::internal::GetCapturedStdout();
    EXPECT_STREQ(CZorvMain::m_pClassPointers->GetInfoPointer()->get_our_team_name(), "Zorv") << name;
    CZorvMain::ExitZorvPlayer();
  }

  // An overlong configuration line is read in pieces and never overflows.
  write("zorvsoccer.conf", (std::string("team_strategy_path ") + long_text + "\n").c_str());
  run({});
  EXPECT_LT(strlen(CZorvMain::m_pClassPointers->GetInfoPointer()->get_team_strategy_path()), 257u);
  CZorvMain::ExitZorvPlayer();
}

TEST(MainDirectory, ProgramDirectoryIsArgumentZeroCutAtItsLastSlash) {
  struct Case {
    const char* argument0;
    const char* directory;
  };
  const Case cases[] = {
      {"/usr/local/bin/player", "/usr/local/bin"}, {"./player", "."}, {"player", "player"}, {"/player", ""}};
  for (const Case& c : cases) {
    std::string word = c.argument0;
    char* argv[] = {word.data()};
    CZorvMain::GetCommandLineParameters(1, argv);
    EXPECT_STREQ(CZorvMain::m_strCurrentDirectory, c.directory) << c.argument0;
  }
}
