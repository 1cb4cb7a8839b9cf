/*
 * Checks the defaults, resets, text limits and generated file names of a CZorvInfo taken from a
 * registry of player objects. The fixture tests write through the setters and read back through
 * the getters. The log name test also writes the score object, because the name is composed from
 * both. gtest builds a new fixture for each test, so values set in one do not reach the next. The
 * time test needs no registry: it calls a static formatter, then an object built with a null
 * pointer.
 */
#include "world_model/ZorvInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "frame/ZorvClassPointers.h"
#include "server/ZorvScoreInfo.h"
#include "tests/ZorvPlayerObjects_support.h"

namespace {

struct InfoFixture : ::testing::Test {
  CZorvPlayerObjects objects;
  // Members are initialised in declaration order, so objects must stay first: registry refers into
  // it, and score and info are then fetched through registry.
  CZorvClassPointers& registry = objects.registry();
  CZorvScoreInfo& score = *registry.GetScoreInfoPointer();
  CZorvInfo& info = *registry.GetInfoPointer();
  InfoFixture() {}
};

}  // namespace

TEST_F(InfoFixture, InitialValuesBeforeTheInitReply) {
  EXPECT_EQ(info.get_unum(), -32768);
  EXPECT_EQ(info.get_pos().x, -32768.0);
  EXPECT_EQ(info.get_pos().y, -32768.0);
  EXPECT_EQ(info.get_player_type(), 19);
  EXPECT_EQ(info.get_stamina(), 4000.0);
  EXPECT_EQ(info.get_effort(), 1.0);
  EXPECT_EQ(info.get_recovery(), 1.0);
  EXPECT_EQ(info.get_view_width(), 1);
  EXPECT_EQ(info.get_view_width_with_see_info(), 1);
  EXPECT_EQ(info.get_player_view_cone(), 0);
  EXPECT_EQ(info.get_player_visibility(), 1);
  EXPECT_EQ(info.get_match_state(), 0);
  EXPECT_FALSE(info.get_penalty_play_mode());
  EXPECT_EQ(info.get_dash_counter(), 0);
  EXPECT_EQ(info.get_arm_info().movable, 0);
}

TEST_F(InfoFixture, InitInfoResetsStateButKeepsStartUpSettings) {
  info.set_our_team_name("Zorv");
  info.set_unum(7);
  info.set_stamina(100.0);
  info.set_kick_counter(12);
  info.set_player_type(3);
  info.set_init_side(1);
  // The number, stamina, kick counter and player type set above all differ from their defaults, so
  // a field that the reset skipped would show.
  info.init_info();
  EXPECT_STREQ(info.get_our_team_name(), "Zorv");
  EXPECT_EQ(info.get_init_side(), 1);
  EXPECT_EQ(info.get_unum(), -32768);
  EXPECT_EQ(info.get_stamina(), 4000.0);
  EXPECT_EQ(info.get_kick_counter(), 0);
  EXPECT_EQ(info.get_player_type(), 19);
}

TEST_F(InfoFixture, PlayerStateAndMatchStateAtEachBeforeKickOff) {
  info.set_stamina(10.0);
  info.set_effort(0.6);
  info.set_recovery(0.5);
  info.init_player_state();
  EXPECT_EQ(info.get_stamina(), 4000.0);
  EXPECT_EQ(info.get_effort(), 1.0);
  EXPECT_EQ(info.get_recovery(), 1.0);
  info.inc_match_state();
  EXPECT_EQ(info.get_match_state(), 1);
  // The state wraps after 1 instead of reaching 2, so two calls bring it back to where it began.
  info.inc_match_state();
  EXPECT_EQ(info.get_match_state(), 0);
}

TEST_F(InfoFixture, TextsAreCutToTheirBuffers) {
  info.set_our_team_name("ABCDEFGHIJKLMNOPQRST");  // 20 characters
  EXPECT_STREQ(info.get_our_team_name(), "ABCDEFGHIJKLMNOP");
  info.set_our_team_name_with_quotes("ABCDEFGHIJKLMNOPQRST");
  // The setter adds the quotes around the name after cutting it to 16 characters, so the closing
  // quote survives: 16 + 2 = 18.
  EXPECT_STREQ(info.get_our_team_name_with_quotes(), "\"ABCDEFGHIJKLMNOP\"");
  EXPECT_EQ(strlen(info.get_our_team_name_with_quotes()), 18u);
  info.set_opp_team_name("Rival");
  EXPECT_STREQ(info.get_opp_team_name(), "Rival");
  // These 19 characters are cut to 16, which leaves the trailing dot. A full dotted IPv4 address
  // has at most 15 and fits whole.
  info.set_server_ip("255.255.255.255.255");
  EXPECT_STREQ(info.get_server_ip(), "255.255.255.255.");
  // Null is accepted and replaces the earlier name with an empty text.
  info.set_our_team_name(nullptr);
  EXPECT_STREQ(info.get_our_team_name(), "");

  const std::string long_path(400, 'p');
  info.set_team_strategy_path(long_path.c_str());
  EXPECT_EQ(std::string(info.get_team_strategy_path()), long_path.substr(0, 256));
  info.set_log_directory_path(long_path.c_str());
  EXPECT_EQ(strlen(info.get_log_directory_path()), 256u);
  // A log path is never cut: one that does not fit is stored empty, one that
  // just fits is whole.
  info.set_game_log_file_path(long_path.c_str());
  EXPECT_STREQ(info.get_game_log_file_path(), "");
  // The extension counts towards the limit of 256: 253 + 4 = 257 is refused, while 252 + 4 = 256
  // is kept whole.
  info.set_game_log_file_path(long_path.substr(0, 253).c_str());
  EXPECT_STREQ(info.get_game_log_file_path(), "");
  info.set_game_log_file_path(long_path.substr(0, 252).c_str());
  EXPECT_EQ(std::string(info.get_game_log_file_path()), long_path.substr(0, 252) + ".gml");
  info.set_kick_ball_log_file_path("/tmp/x");
  EXPECT_STREQ(info.get_kick_ball_log_file_path(), "/tmp/x.kbl");
  info.set_world_model_log_file_path("/tmp/x");
  EXPECT_STREQ(info.get_world_model_log_file_path(), "/tmp/x.wml");
}

TEST(InfoTime, CurrentTimeTextPadsEveryFieldButTheYear) {
  struct Case {
    int year, mon, mday, hour, min;
    const char* text;
  };
  // Months count from 0 as in struct tm, so {2009, 2, 5, 14, 7} is 5 March and gives "03" in the
  // text.
  const Case cases[] = {
      {2009, 2, 5, 14, 7, "200903051407"},
      {2026, 0, 1, 9, 5, "202601010905"},
      {1999, 11, 31, 23, 59, "199912312359"},
      {2000, 9, 10, 0, 0, "200010100000"},
  };
  for (const Case& c : cases) {
    tm local = {};
    local.tm_year = c.year - 1900;
    local.tm_mon = c.mon;
    local.tm_mday = c.mday;
    local.tm_hour = c.hour;
    local.tm_min = c.min;
    char buffer[CZorvInfo::CURRENT_TIME_SIZE];
    CZorvInfo::format_current_time(local, buffer);
    EXPECT_STREQ(buffer, c.text);
  }
  // The clock's value varies from run to run, so only the shape is checked: 4 + 2 + 2 + 2 + 2 = 12
  // digits.
  CZorvInfo info(nullptr);
  EXPECT_TRUE(std::regex_match(info.get_current_time(), std::regex("[0-9]{12}")));
}

TEST_F(InfoFixture, LogFileNameModelPutsTheLeftTeamFirst) {
  info.set_log_directory_path("/tmp/");
  info.set_our_team_name("Alpha");
  info.set_opp_team_name("Beta");
  info.set_unum(7);
  score.set_score_info({100, 1, 0, 0});

  info.set_init_side(0);
  EXPECT_TRUE(std::regex_match(info.get_log_file_path_model(),
                               std::regex(R"(/tmp/[0-9]{12}-Alpha\(1\)-vs-Beta\(0\)_l_7)")))
      << info.get_log_file_path_model();

  info.set_init_side(1);
  // With side 1 the opponents are on the left and come first. The second value, 3, goes with our
  // name and the fourth, 2, with theirs; the suffix turns from _l_ to _r_.
  score.set_score_info({100, 3, 200, 2});
  EXPECT_TRUE(std::regex_match(info.get_log_file_path_model(),
                               std::regex(R"(/tmp/[0-9]{12}-Beta\(2\)-vs-Alpha\(3\)_r_7)")))
      << info.get_log_file_path_model();

  // The opponents' name comes from the network: only letters, digits, '_' and
  // '-' reach the file name.
  info.set_opp_team_name("../e tc/.x");
  // Each refused character becomes one underscore instead of being dropped, so "../" turns into
  // "___" and the name keeps its length of 10.
  EXPECT_TRUE(std::regex_match(info.get_log_file_path_model(),
                               std::regex(R"(/tmp/[0-9]{12}-___e_tc__x\(2\)-vs-Alpha\(3\)_r_7)")))
      << info.get_log_file_path_model();

  // A model too long for its buffer is cut, not overflowed.
  const std::string long_dir(250, 'd');
  // The directory alone fits its own buffer of 256. The excess arises only when the model adds the
  // time and names, as 250 + 12 digits already make 262.
  info.set_log_directory_path(long_dir.c_str());
  EXPECT_EQ(strlen(info.get_log_file_path_model()), 256u);
}
