// The team strategy file: its line rules, global keys and player blocks, and
// what every member holds before and without a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "decision/strategy/tests/ZorvStrategyRig_support.h"

namespace {

const char* const BLOCK_KEYS[] = {
    "x_max_limit_when_blocks",   "x_influence_for_y_when_defends", "x_min_limit_when_defends",
    "x_left_third_when_defends", "x_right_third_when_defends",     "x_max_limit_when_defends",
    "y_min_limit_when_defends",  "y_top_third_when_defends",       "y_bottom_third_when_defends",
    "y_max_limit_when_defends",  "x_influence_for_y_when_attacks", "x_min_limit_when_attacks",
    "x_left_third_when_attacks", "x_right_third_when_attacks",     "x_max_limit_when_attacks",
    "y_min_limit_when_attacks",  "y_top_third_when_attacks",       "y_bottom_third_when_attacks",
    "y_max_limit_when_attacks",
};

// A whole block: 23 keys, every number the given value.
std::string block(int number, const char* defends, const char* attacks, double value) {
  std::string v = std::to_string(value);
  std::string text = "player_number : " + std::to_string(number) + "\n";
  text += std::string("player_role_when_defends : ") + defends + "\n";
  text += std::string("player_role_when_attacks : ") + attacks + "\n";
  text += "ball_pressing_region : left : 0.1 right : 0.5 top : 0.25 bottom : 0.75\n";
  text += "player_pressing_region : left : 0.0 right : 1.0 top : 0.0 bottom : 1.0\n";
  for (const char* k : BLOCK_KEYS) {
    text += std::string(k) + " : " + v + "\n";
  }
  return text;
}

TEST(StrategyFile, EveryMemberIsDefinedBeforeAnyFileAndAMissingFileChangesNothing) {
  for (bool missing_file : {false, true}) {
    SCOPED_TRACE(missing_file ? "after a missing file" : "as constructed");
    StrategyRig rig;
    rig.info->set_player_role_when_defends(512);
    rig.info->set_player_role_when_attacks(512);
    if (missing_file) {
      rig.strategy->LoadTeamStrategyFile("/nonexistent/zorvstrategy.conf");
      rig.strategy->LoadTeamStrategyFile(nullptr);
    }
    CZorvStrategy* s = rig.strategy;
    EXPECT_FALSE(s->get_offside_trap());
    EXPECT_FALSE(s->GetPlayerMustOnlyPass());
    EXPECT_EQ(s->get_kick_off_kicker_number(), -32768);
    for (int i = 0; i < 11; i++) {
      EXPECT_EQ(s->get_slot_of_player(i), i);
      EXPECT_EQ(s->get_player_role_when_defends(i), 65536);
      EXPECT_EQ(s->get_player_role_when_attacks(i), 65536);
      EXPECT_FALSE(s->get_player_strategy_received(i));
      EXPECT_EQ(s->get_x_max_limit_when_blocks(i), 0.0);
      EXPECT_EQ(s->GetPenaltyTaker(i), i);
      _Pos p = s->GetTmatePositionWhenAttacks({10.0, 5.0}, i);
      EXPECT_EQ(p.x, -52.5);
      EXPECT_EQ(p.y, -34.0);
      _Region r = s->GetBallPressingRegion(i);
      EXPECT_EQ(r.x_min, -52.5);
      EXPECT_EQ(r.y_max, -34.0);
    }
    EXPECT_EQ(s->GetShiftRolesStrategy()->flags, 0);
    EXPECT_EQ(s->GetShiftRolesStrategy()->partner, -32768);
    EXPECT_EQ(s->GetLastKicker()->team, 2);
    EXPECT_FALSE(s->GetPressingStrategy()->active);
    EXPECT_FALSE(s->GetBlockingPassesStrategy()->active);
    EXPECT_EQ(s->GetOppPlayerTypeFromCoach(10)->type, 19);
    EXPECT_EQ(s->GetOppPlayerTypeFromCoach(11), nullptr);
    // The own roles stay those the start-up set: CM.
    EXPECT_EQ(rig.info->get_player_role_when_defends(), 512);
    EXPECT_EQ(rig.info->get_player_role_when_attacks(), 512);
    // Indices outside 0..10 read nothing.
    EXPECT_EQ(s->get_player_role_when_defends(11), 65536);
    EXPECT_EQ(s->GetTmatePositionWhenDefends({0.0, 0.0}, -1).x, -32768.0);
  }
}

TEST(StrategyFile, GlobalKeys) {
  struct Case {
    const char* name;
    std::string text;
    bool offside_trap;
    int kicker;  // get_kick_off_kicker_number
  };
  const Case cases[] = {
      {"ON and a kicker", "offside_trap : ON\nkick_off_kicker_number : 10\n", true, 9},
      {"blanks and tabs around the colon", "offside_trap\t:\tON\nkick_off_kicker_number :1\n", true, 0},
      {"lower-case on leaves the flag", "offside_trap : on\n", false, -32768},
      {"OFF after ON", "offside_trap : ON\noffside_trap : OFF\n", false, -32768},
      {"kicker 0 is none", "kick_off_kicker_number : 0\n", false, -32768},
      {"kicker 12 is none", "kick_off_kicker_number : 12\n", false, -32768},
      {"kicker beyond the int range is refused", "kick_off_kicker_number : 99999999999999\n", false, -32768},
      {"a later kicker outside 1..11 clears an earlier one",
       "kick_off_kicker_number : 4\nkick_off_kicker_number : -3\n", false, -32768},
      {"kicker that is no number is none", "kick_off_kicker_number : nine\n", false, -32768},
      {"a key after blanks is refused", "  \toffside_trap : ON\n", false, -32768},
      {"a kicker with trailing junk is refused", "kick_off_kicker_number : 9abc\n", false, -32768},
      {"a kicker of 1e1 is no whole number", "kick_off_kicker_number : 1e1\n", false, -32768},
      {"comment", "#offside_trap : ON\n", false, -32768},
      {"no colon", "offside_trap ON\n", false, -32768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StrategyRig rig;
    rig.strategy->LoadTeamStrategyFile(write_temporary_file("global", c.text).c_str());
    EXPECT_EQ(rig.strategy->get_offside_trap(), c.offside_trap);
    EXPECT_EQ(rig.strategy->get_kick_off_kicker_number(), c.kicker);
  }
}

// Every refused value is named with its line and reason; a file the player
// cannot use, or one without a complete block for it, is named once with what
// the player does instead.
TEST(StrategyFile, RefusalsAndUnusableFilesAreNamed) {
  struct Case {
    const char* name;
    std::string text;  // null path when empty
    std::string notice;
  };
  const std::string full = block(7, "CF", "CF", 0.5);
  const Case cases[] = {
      {"a player number with trailing junk opens no block",
       "player_number : 7abc\n" + full.substr(full.find('\n') + 1),
       "line 1: player_number \"7abc\" refused: not a number from 1 to 11"},
      {"a fraction beyond the pitch", "player_number : 7\nx_min_limit_when_defends : 1.5\n",
       "x_min_limit_when_defends \"1.5\" refused: a fraction of the pitch from 0 to 1"},
      {"a number with trailing junk", "player_number : 7\nx_min_limit_when_defends : 0.5x\n",
       "x_min_limit_when_defends \"0.5x\" refused: a fraction of the pitch from 0 to 1"},
      {"an unknown key", full + "offside_trapp : ON\n",
       "offside_trapp \"ON\" refused: unknown key; the line is ignored"},
      // The value quoted as written, without its colon.
      {"a switch neither ON nor OFF", full + "offside_trap :\tMAYBE\n",
       "offside_trap \"MAYBE\" refused: neither ON nor OFF"},
      // A role outside the table would leave the player without one.
      {"an unknown role", block(7, "XX", "CF", 0.5),
       "line 2: player_role_when_defends \"XX\" refused: a role name after a colon: GK, LSB, LB, CB, SW, "
       "RB, RSB, LSM, LM, CM, RM, RSM, LF, CF or RF; the line is ignored.\n"},
      {"a role in lower case", block(7, "CF", "gk", 0.5),
       "line 3: player_role_when_attacks \"gk\" refused: a role name after a colon: GK, LSB"},
      {"the table's own Unknown", block(7, "Unknown", "CF", 0.5),
       "player_role_when_defends \"Unknown\" refused: a role name"},
      // A number is the whole word in decimal: strtod alone takes hexadecimal.
      {"a hexadecimal fraction", "player_number : 7\nx_min_limit_when_defends : 0x1p-3\n",
       "x_min_limit_when_defends \"0x1p-3\" refused: a fraction of the pitch from 0 to 1"},
      {"no block for the player", block(3, "CF", "CF", 0.5),
       "Cannot use the team strategy file @: no complete block for player 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StrategyRig rig(7);
    const std::string path = write_temporary_file("refusals", c.text);
    testing::internal::CaptureStdout();
    rig.strategy->LoadTeamStrategyFile(path.c_str());
    const std::string notices = testing::internal::GetCapturedStdout();
    std::string expected = c.notice;
    if (expected.find('@') != std::string::npos) {
      expected.replace(expected.find('@'), 1, path);
    }
    EXPECT_NE(notices.find(expected), std::string::npos) << notices;
  }
  // A refused role is not counted: the block is not whole, the player keeps the
  // role CM and is told so.
  {
    StrategyRig rig(7);
    rig.info->set_player_role_when_defends(512);
    const std::string path = write_temporary_file("role", block(7, "XX", "CF", 0.5));
    testing::internal::CaptureStdout();
    rig.strategy->LoadTeamStrategyFile(path.c_str());
    const std::string notices = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(rig.strategy->get_player_strategy_received(6));
    EXPECT_EQ(rig.info->get_player_role_when_defends(), 512);
    EXPECT_EQ(rig.info->get_player_role_when_attacks(), 8192);
    EXPECT_NE(
        notices.find("Cannot use the team strategy file " + path +
                     ": no complete block for player 7; what its block gives is used, the rest keeps its "
                     "default (role CM).\n"),
        std::string::npos)
        << notices;
  }
  // A player number with junk leaves no block: the keys after it go nowhere.
  {
    StrategyRig rig(7);
    testing::internal::CaptureStdout();
    rig.strategy->LoadTeamStrategyFile(
        write_temporary_file("junk", "player_number : 7abc\n" + full.substr(full.find('\n') + 1)).c_str());
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(rig.strategy->get_player_strategy_received(6));
  }
  for (const char* path : {"/dev/zero", "/nonexistent/zorvstrategy.conf"}) {
    StrategyRig rig(7);
    testing::internal::CaptureStdout();
    rig.strategy->LoadTeamStrategyFile(path);
    const std::string notices = testing::internal::GetCapturedStdout();
    EXPECT_EQ(notices, std::string("Cannot use the team strategy file ") + path + ": " +
                           (path[1] == 'd' ? "not a regular file" : "no such file") +
                           "; the player plays the role CM from its default spot.\n");
  }
}

// Lines the reader would take but no formation means: each is named with its
// line and what is kept instead, and what it would have changed stays as it
// was. Player 7's own whole block comes first, so that no other notice is
// printed.
TEST(StrategyFile, ImplausibleLinesAreRefusedWithWhatIsKept) {
  struct Case {
    const char* name;
    std::string text;  // after block 7
    std::string notice;
    void (*check)(const CZorvStrategy& s);
  };
  const std::string own = block(7, "CF", "CF", 0.5);
  const std::string line = " line " + std::to_string(1 + std::count(own.begin(), own.end(), '\n')) + ": ";
  const Case cases[] = {
      {"a weight beyond its documented range",
       "attacking_on_left_wing : 0.25\nattacking_on_left_wing : 2.5\n",
       "line 26: attacking_on_left_wing \"2.5\" refused: a weight from 0 to 1; attacking_on_left_wing keeps "
       "0.25",
       nullptr},
      {"a negative weight", "attacking_with_long_passes : -0.1\n",
       line + "attacking_with_long_passes \"-0.1\" refused: a weight from 0 to 1; attacking_with_long_passes "
              "keeps 0",
       nullptr},
      {"a pressing region left of its left edge",
       "player_number : 8\nball_pressing_region : left : 0.6 right : 0.2 top : 0.0 bottom : 1.0\n",
       "line 26: ball_pressing_region \"left : 0.6 right : 0.2 top : 0.0 bottom : 1.0\" refused: left lies "
       "right of right, or top below bottom: the region holds no spot; the line is ignored",
       [](const CZorvStrategy& s) { EXPECT_EQ(s.GetBallPressingRegion(7).x_min, -52.5); }},
      {"a pressing region upside down",
       "player_number : 8\nplayer_pressing_region : left : 0.0 right : 1.0 top : 0.9 bottom : 0.1\n",
       "player_pressing_region \"left : 0.0 right : 1.0 top : 0.9 bottom : 0.1\" refused: left lies right of "
       "right, or top below bottom: the region holds no spot; the line is ignored",
       [](const CZorvStrategy& s) { EXPECT_EQ(s.GetPlayerPressingRegion(7).y_min, -34.0); }},
      {"two blocks for one player", block(7, "GK", "GK", 0.25),
       line + "player_number \"7\" refused: player 7 has its block on line 1; the keys up to the next "
              "player_number are ignored",
       [](const CZorvStrategy& s) {
         EXPECT_TRUE(s.get_player_strategy_received(6));
         EXPECT_EQ(s.get_player_role_when_defends(6), 8192) << "the first block is kept whole";
         EXPECT_EQ(s.get_limits_when_defends(6).x_min_limit, 0.5);
       }},
      {"two goalies", block(1, "GK", "GK", 0.25) + block(2, "GK", "CB", 0.25),
       "line 50: player_role_when_defends \"GK\" refused: player 1 already plays GK when we defend; one "
       "goalie per team; the line is ignored",
       [](const CZorvStrategy& s) {
         EXPECT_EQ(s.get_player_role_when_defends(0), 1);
         EXPECT_EQ(s.get_player_role_when_defends(1), 65536);
         EXPECT_FALSE(s.get_player_strategy_received(1)) << "22 keys";
         EXPECT_TRUE(s.get_player_strategy_received(0));
       }},
      {"a key after leading blanks", "  offside_trap : ON\n",
       line + "offside_trap \"ON\" refused: the key is after leading blanks, and a key starts in the first "
              "column; the line is ignored",
       [](const CZorvStrategy& s) { EXPECT_FALSE(s.get_offside_trap()); }},
      // The value is shown alone, without the colon that parts it from its key.
      {"offside trap neither ON nor OFF", "offside_trap : ON\noffside_trap : MAYBE\n",
       "line 26: offside_trap \"MAYBE\" refused: neither ON nor OFF; offside_trap keeps ON",
       [](const CZorvStrategy& s) { EXPECT_TRUE(s.get_offside_trap()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StrategyRig rig(7);
    const std::string path = write_temporary_file("implausible", own + c.text);
    testing::internal::CaptureStdout();
    rig.strategy->LoadTeamStrategyFile(path.c_str());
    const std::string notices = testing::internal::GetCapturedStdout();
    EXPECT_EQ(notices.rfind("team strategy file " + path + " ", 0), 0u) << notices;
    EXPECT_NE(notices.find(c.notice + ".\n"), std::string::npos) << notices;
    EXPECT_EQ(std::count(notices.begin(), notices.end(), '\n'), 1) << notices;
    if (c.check != nullptr) {
      c.check(*rig.strategy);
    }
  }
}

TEST(StrategyFile, WordsAreBoundedAndLongLinesAreDiscardedWhole) {
  StrategyRig rig;
  std::string long_word(40, 'w');
  std::string text = "system_of_play_when_defends : " + long_word + "\n";
  text += "system_of_play_when_attacks : 4-4-2\n";
  // A line of 300 characters whose tail, read as a line of its own, would set
  // the kick-off kicker.
  std::string head = "system_of_play_when_attacks : ";
  text += head + std::string(255 - head.size(), 'x') + "kick_off_kicker_number : 5\n";
  // The rest of the file is read as usual; a last line without a newline too.
  text += "offside_trap : ON";
  rig.strategy->LoadTeamStrategyFile(write_temporary_file("long", text).c_str());
  EXPECT_EQ(std::string(rig.strategy->get_system_of_play_when_defends()), long_word.substr(0, 22));
  EXPECT_EQ(std::string(rig.strategy->get_system_of_play_when_attacks()), "4-4-2");
  EXPECT_EQ(rig.strategy->get_kick_off_kicker_number(), -32768);
  EXPECT_TRUE(rig.strategy->get_offside_trap());
}

TEST(StrategyFile, PlayerBlocks) {
  StrategyRig rig(7);
  rig.info->set_player_role_when_defends(512);
  rig.info->set_player_role_when_attacks(512);
  std::string text;
  // 1: whole.
  text += block(1, "GK", "GK", 0.125);
  // 2: whole, then a "player_number" without a colon that opens nothing: the
  // keys after it still count into block 2, which then has more than 23.
  text += block(2, "LB", "LSB", 0.25);
  text += "player_number 3\n";
  text += "x_min_limit_when_defends : 0.9\n";
  // 4: a region without its bottom word, two numbers that are not finite and
  // one far too large do not count: 20 keys.
  {
    std::string b = block(4, "CB", "CB", 0.5);
    b.replace(b.find("ball_pressing_region"), std::string("ball_pressing_region").size(), "ignored_key");
    text += b;
    text += "ball_pressing_region : left : 0.1 right : 0.5 top : 0.25\n";
    text += "y_max_limit_when_attacks : inf\n";
    text += "y_max_limit_when_attacks : nan\n";
    text += "y_max_limit_when_attacks : 1e300\n";
  }
  // 12 opens no block: nothing up to the next number is written anywhere.
  text += block(12, "CF", "CF", 0.75);
  // 5: 22 keys and one given twice: counted 23, the later value wins.
  {
    std::string b = block(5, "LM", "LM", 0.375);
    b.replace(b.find("y_top_third_when_attacks"), std::string("y_top_third_when_attacks").size(),
              "unknown_key");
    text += b;
    text += "x_min_limit_when_attacks : 0.0625\n";
  }
  // 7 is our own block: its roles reach the agent store. A role not in the table
  // is refused and not counted, so the block is not whole. Last block of the
  // file.
  text += block(7, "CF", "NotARole", 0.625);
  rig.strategy->LoadTeamStrategyFile(write_temporary_file("blocks", text).c_str());
  CZorvStrategy* s = rig.strategy;

  EXPECT_TRUE(s->get_player_strategy_received(0));
  EXPECT_EQ(s->get_player_role_when_defends(0), 1);
  EXPECT_EQ(s->get_limits_when_attacks(0).x_max_limit, 0.125);

  EXPECT_TRUE(s->get_player_strategy_received(1));
  EXPECT_EQ(s->get_player_role_when_defends(1), 4);
  EXPECT_EQ(s->get_player_role_when_attacks(1), 2);
  // The keys beyond the 23rd are ignored.
  EXPECT_EQ(s->get_limits_when_defends(1).x_min_limit, 0.25);
  EXPECT_FALSE(s->get_player_strategy_received(2));
  EXPECT_EQ(s->get_limits_when_defends(2).x_min_limit, 0.0);

  EXPECT_FALSE(s->get_player_strategy_received(3));
  EXPECT_EQ(s->get_player_role_when_defends(3), 8) << "the keys of an incomplete block are still used";
  EXPECT_EQ(s->get_limits_when_attacks(3).y_max_limit, 0.5) << "the non-finite and huge values were refused";
  EXPECT_EQ(s->GetBallPressingRegion(3).x_min, -52.5) << "the region without bottom was ignored";

  EXPECT_TRUE(s->get_player_strategy_received(4));
  EXPECT_EQ(s->get_limits_when_attacks(4).x_min_limit, 0.0625);
  EXPECT_EQ(s->get_limits_when_attacks(4).y_top_third, 0.0);
  EXPECT_EQ(s->get_player_role_when_defends(4), 256);

  EXPECT_FALSE(s->get_player_strategy_received(6)) << "22 keys: the refused role is not counted";
  EXPECT_EQ(s->get_player_role_when_defends(6), 8192);
  EXPECT_EQ(s->get_player_role_when_attacks(6), 65536) << "nothing was stored";
  EXPECT_EQ(rig.info->get_player_role_when_defends(), 8192);
  EXPECT_EQ(rig.info->get_player_role_when_attacks(), 512) << "the role CM it had before the file";

  for (int i : {5, 7, 8, 9, 10}) {
    EXPECT_FALSE(s->get_player_strategy_received(i)) << i;
    EXPECT_EQ(s->get_player_role_when_defends(i), 65536) << "block 12 wrote nothing: " << i;
  }
  // Regions in metres.
  _Region r = s->GetBallPressingRegion(0);
  EXPECT_DOUBLE_EQ(r.x_min, 0.1 * 105 - 52.5);
  EXPECT_DOUBLE_EQ(r.x_max, 0.5 * 105 - 52.5);
  EXPECT_DOUBLE_EQ(r.y_min, 0.25 * 68 - 34);
  EXPECT_DOUBLE_EQ(r.y_max, 0.75 * 68 - 34);
  EXPECT_DOUBLE_EQ(s->GetPlayerPressingRegion(0).x_max, 52.5);
}

TEST(StrategyFile, RoleNamesBothWays) {
  EXPECT_EQ(CZorvStrategy::GetPlayerRole("RSM"), 2048);
  EXPECT_EQ(CZorvStrategy::GetPlayerRole("rsm"), 65536);
  EXPECT_EQ(CZorvStrategy::GetPlayerRole(""), 65536);
  EXPECT_STREQ(CZorvStrategy::GetPlayerRole(16384), "RF");
  EXPECT_STREQ(CZorvStrategy::GetPlayerRole(3), "Unknown");
}

}  // namespace
