/*
 * Checks the see parser on texts written by hand: the fields of each kind of object, the refusal
 * of malformed messages, the view width drawn from the directions, and the sides and numbers drawn
 * from the order of the players. The helper see hands a private copy of a text to the parser of a
 * ParserRig, and player builds one player object for it. What the parser learns goes to two
 * places, the _SeeInfo record and the rig's info object, so tests that need a clean start build
 * their own rig. Within one rig the opponents' name, once learnt, stays for later messages.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "server/ZorvScanInfo.h"
#include "server/tests/ZorvScanInfo_support.h"
#include "tests/ZorvSeePlayerNames_support.h"

namespace {

// The parser takes a writable text that ends in a null character, so the string is copied and the
// null added. The team name in quotes lets the parser tell our players from theirs.
bool see(ParserRig& rig, const std::string& message, _SeeInfo* agent) {
  std::vector<char> text(message.begin(), message.end());
  text.push_back('\0');
  return rig.scan.scan_visual_info(text.data(), agent, rig.info.get_our_team_name_with_quotes());
}

// One player object of a see: ((p "Zorv" 4) 10 0), ((p "Rival" 2) 10 0) or ((p) 10 0).
std::string player(const char* team, int unum) {
  std::string name = "(p";
  if (team != nullptr) {
    name += std::string(" \"") + team + "\"";
  }
  // A number of 0 or less is left out, so this helper cannot write a player numbered 0; the test
  // of malformed texts spells that one out.
  if (unum > 0) {
    name += " " + std::to_string(unum);
  }
  return "(" + name + ") 10 0)";
}

}  // namespace

TEST(ScanInfoSee, ObjectsFieldByField) {
  ParserRig rig(0, 9);
  _SeeInfo info;
  ASSERT_TRUE(
      see(rig,
          "(see 101 ((f c t) 6.6 24 -0 0) ((f l t) 58 -5) ((g r) 50.4 -3) ((b) 18.2 -2 0.728 -0.5) "
          "((p \"Zorv\") 24.5 -13) ((p \"Rival\" 1 goalie) 40 5 0 0 10 20 33 t) "
          "((p \"Rival\" 10) 18.2 -3 0.364 -0 -4 59) ((p) 49.4 0) ((B) 3 96) ((P) 1.2 150) ((F) 2.4 -54) "
          "((G) 2 10) ((l t) 24.5 -8) ((f t 0) 20 1))",
          &info));
  EXPECT_EQ(info.time, 101);
  ASSERT_EQ(info.count, 14);
  const _SeeObject* o = info.objects;
  EXPECT_EQ(o[0].kind, SEE_FLAG);
  EXPECT_EQ(o[0].id, 1);  // "c t"
  EXPECT_DOUBLE_EQ(o[0].dist, 6.6);
  EXPECT_DOUBLE_EQ(o[0].dir_change, 0);
  EXPECT_EQ(o[1].id, 3);  // "l t"
  // The flag came with distance and direction alone; -32768 marks a value that the message did not
  // give.
  EXPECT_EQ(o[1].dist_change, -32768);
  EXPECT_EQ(o[2].kind, SEE_GOAL);
  EXPECT_EQ(o[2].id, 1);
  EXPECT_EQ(o[3].kind, SEE_BALL);
  EXPECT_DOUBLE_EQ(o[3].dist_change, 0.728);
  EXPECT_EQ(o[4].kind, SEE_PLAYER);
  // For a player the id is the side relative to us: 0 is ours, 1 theirs, and 2 means that the side
  // is still open.
  EXPECT_EQ(o[4].id, 0);
  EXPECT_EQ(o[4].unum, -32768);
  // The word goalie gives type 18. An opponent whose type is not known gets 19, as number 10 does
  // below.
  EXPECT_EQ(o[5].type, 18);
  // The values after the name are distance, direction, their two changes, body, head and pointing
  // direction; the closing t means tackling.
  EXPECT_DOUBLE_EQ(o[5].point_dir, 33);
  EXPECT_EQ(o[5].tackling, 1);
  EXPECT_EQ(o[6].id, 1);
  EXPECT_EQ(o[6].unum, 10);
  EXPECT_EQ(o[6].type, 19);
  EXPECT_DOUBLE_EQ(o[6].body_dir, -4);
  EXPECT_DOUBLE_EQ(o[6].head_dir, 59);
  EXPECT_EQ(o[6].point_dir, -32768);
  EXPECT_EQ(o[6].tackling, 0);
  EXPECT_EQ(o[7].id, 1);  // listed after an opponent, so an opponent too
  EXPECT_DOUBLE_EQ(o[7].dist, 49.4);
  // The capital letters B, P, F and G mark objects that are close but not identified in full.
  for (int i = 8; i <= 11; ++i) {
    EXPECT_EQ(o[i].close, 1) << i;
  }
  EXPECT_EQ(o[8].kind, SEE_BALL);
  EXPECT_EQ(o[9].kind, SEE_PLAYER);
  EXPECT_EQ(o[10].id, SEE_NO_FLAG);
  EXPECT_EQ(o[11].kind, SEE_GOAL);
  EXPECT_EQ(o[11].id, 2);
  EXPECT_EQ(o[12].kind, SEE_LINE);
  EXPECT_EQ(o[12].id, 1);
  EXPECT_EQ(o[13].id, 22);  // "t 0"
  // The rig starts with "Zorv_Opponent", so this name can only come from the message.
  EXPECT_STREQ(rig.info.get_opp_team_name(), "Rival");
  // A later, different name does not replace the first one learnt.
  ASSERT_TRUE(see(rig, "(see 102 ((p \"Other\" 3) 10 0))", &info));
  EXPECT_STREQ(rig.info.get_opp_team_name(), "Rival");
  // A see without objects is valid and must bring the count down to 0, not keep the one object of
  // the see before it.
  ASSERT_TRUE(see(rig, "(see 103)", &info));
  EXPECT_EQ(info.count, 0);
}

TEST(ScanInfoSee, MalformedSeesAreRefusedAndLeaveTheRecord) {
  ParserRig rig;
  _SeeInfo info;
  // This small see, time 5 with one object, is the record that the refused messages must leave as
  // it is.
  ASSERT_TRUE(see(rig, "(see 5 ((b) 1 2))", &info));
  std::string many = "(see 6";
  for (int i = 0; i < 81; ++i) {
    many += " ((f c) 10 0)";
  }
  EXPECT_TRUE(see(rig, many + ")", &info));
  EXPECT_EQ(info.count, 81);
  // The accepted see with 81 objects has replaced the record, so the small one is put back before
  // the refusals.
  ASSERT_TRUE(see(rig, "(see 5 ((b) 1 2))", &info));
  for (std::string bad : {
           many + " ((f c) 10 0))",                             // an 82nd object
           std::string("(see 7 ((p \"Rival\" 3) 1 2 3 4 5))"),  // five values
           std::string("(see 7 ((b)))"),                        // no value
           std::string("(see 7 ((b) 1 2 3 4 5 6 7 8))"),        // eight
           std::string("(see 7 ((p \"Rival\" 12) 1 2))"),       // number outside 1..11
           std::string("(see 7 ((p \"Rival\" 0) 1 2))"),
           std::string("(see 7 ((x) 1 2))"),
           std::string("(see 7 ((b) 1 x))"),
           std::string("(see 7 ((p Rival 3) 1 2))"),
           std::string("(see 7 ((b) 1 2)"),
           std::string("(see x ((b) 1 2))"),
       }) {
    EXPECT_FALSE(see(rig, bad, &info)) << bad;
    // The malformed messages carry time 6, 7 or no number at all, so a 5 here shows that not even
    // the time was written.
    EXPECT_EQ(info.time, 5) << bad;
    EXPECT_EQ(info.count, 1) << bad;
  }
}

// The word after a player's number makes a goalie only when it is "goalie"; any
// other, and what follows it, is not read: the message stands, as in the coach's
// see_global parser (coach/tests/ZorvScanInfo_test.cpp): one table for both in
// tests/ZorvSeePlayerNames_support.h.
TEST(ScanInfoSee, AWordAfterThePlayersNumberOtherThanGoalieIsNotRead) {
  for (const SeePlayerNameCase& c : SEE_PLAYER_NAME_CASES) {
    SCOPED_TRACE(c.name);
    ParserRig rig;
    _SeeInfo info;
    // The ball after the player shows that the parser finds the end of the player object although
    // it leaves words in it unread.
    ASSERT_TRUE(see(rig, std::string("(see 7 (") + c.name + " 10 20) ((b) 5 1))", &info));
    ASSERT_EQ(info.count, 2);
    EXPECT_EQ(info.objects[0].kind, SEE_PLAYER);
    EXPECT_EQ(info.objects[0].id, 1);
    EXPECT_EQ(info.objects[0].unum, 3);
    EXPECT_EQ(info.objects[0].type, c.type);
    EXPECT_DOUBLE_EQ(info.objects[0].dist, 10);
    EXPECT_EQ(info.objects[1].kind, SEE_BALL);
  }
}

TEST(ScanInfoSee, ViewWidthFromTheSpreadOfDirections) {
  // Default parameters: view angles 60, 120, 180, so half angles plus 5 are 35 and 65.
  struct Case {
    const char* text;
    int width;
  };
  const Case cases[] = {
      {"(see 1 ((f c) 10 35))", 0},
      {"(see 1 ((f c) 10 35.5))", 1},
      {"(see 1 ((f c) 10 -36) ((b) 5 10))", 1},
      {"(see 1 ((f c) 10 65))", 1},
      {"(see 1 ((f c) 10 66))", 2},
      {"(see 1 ((F) 1 90))", 0},  // close objects and lines do not count
      {"(see 1 ((l t) 10 80))", 0},
      {"(see 1 ((b) 10 -70))", 2},
  };
  for (const Case& c : cases) {
    ParserRig rig;
    // The parser writes 0, 1 or 2. Starting from 7 makes an expected 0 prove that the width was
    // really set.
    rig.info.set_view_width_with_see_info(7);
    _SeeInfo info;
    ASSERT_TRUE(see(rig, c.text, &info)) << c.text;
    EXPECT_EQ(rig.info.get_view_width_with_see_info(), c.width) << c.text;
  }
  // With visible_angle 67.5 the normal cone is 90 degrees: 50 stays normal, 51 is wide.
  ParserRig rig;
  // Half of 90 degrees is 45, and the margin of 5 makes 50 the last direction that still counts as
  // normal.
  char params[] = "(server_param (visible_angle 67.5))";
  rig.parameters.GetServerParameters(params);
  _SeeInfo info;
  ASSERT_TRUE(see(rig, "(see 1 ((f c) 10 50))", &info));
  EXPECT_EQ(rig.info.get_view_width_with_see_info(), 1);
  ASSERT_TRUE(see(rig, "(see 1 ((f c) 10 51))", &info));
  EXPECT_EQ(rig.info.get_view_width_with_see_info(), 2);
}

// The players come as the left team by number, then the right team by number, without the player
// who sees. In the first case one opponent at most fits before their 2, so of the two unknown
// players the first must be ours, with 6 to 11 left because 5 is our own number. The second can be
// ours, 7 to 11, or their 1, so its side stays 2.
TEST(ScanInfoSee, PlayerOrderSettlesSidesAndNumbers) {
  struct Expect {
    int id;
    int unum;
    _Range our;
    _Range opp;
  };
  struct Case {
    const char* name;
    int side;
    int unum;
    std::vector<std::string> players;
    std::vector<Expect> expect;
  };
  std::vector<Case> cases = {
      {"left 5: our 4, two unknown, their 2",
       0,
       5,
       {player("Zorv", 4), player(nullptr, 0), player(nullptr, 0), player("Rival", 2)},
       {{0, 4, {4, 4}, {1, 11}},
        {0, -32768, {6, 11}, {1, 11}},
        {2, -32768, {7, 11}, {1, 1}},
        {1, 2, {1, 11}, {2, 2}}}},
      {"right 5: their 2, one unknown, our 4",
       1,
       5,
       {player("Rival", 2), player(nullptr, 0), player("Zorv", 4)},
       {{1, 2, {1, 11}, {2, 2}}, {2, -32768, {1, 3}, {3, 11}}, {0, 4, {4, 4}, {1, 11}}}},
      {"left 9: their 1 goes after every teammate",
       0,
       9,
       {player(nullptr, 0), player("Rival", 1), player(nullptr, 0)},
       {{0, -32768, {1, 11}, {1, 11}}, {1, 1, {1, 11}, {1, 1}}, {1, -32768, {1, 11}, {2, 11}}}},
      {"right 3: a player before our 11",
       1,
       3,
       {player(nullptr, 0), player("Zorv", 11)},
       {{2, -32768, {1, 10}, {1, 11}}, {0, 11, {11, 11}, {1, 11}}}},
  };
  // Left, number 11, 21 players without side or number: ten teammates 1..10,
  // then eleven opponents 1..11.
  Case full{"left 11: 21 anonymous", 0, 11, {}, {}};
  // Ten teammates and eleven opponents make 21, so nobody is missing and the position alone fixes
  // each side and number.
  for (int i = 0; i < 21; ++i) {
    full.players.push_back(player(nullptr, 0));
  }
  for (int i = 0; i < 10; ++i) {
    full.expect.push_back({0, i + 1, {i + 1, i + 1}, {1, 11}});
  }
  for (int i = 0; i < 11; ++i) {
    full.expect.push_back({1, i + 1, {1, 11}, {i + 1, i + 1}});
  }
  cases.push_back(full);
  // The mirror: right, number 1, 21 anonymous: eleven opponents, then teammates 2..11.
  Case mirror{"right 1: 21 anonymous", 1, 1, {}, {}};
  for (int i = 0; i < 21; ++i) {
    mirror.players.push_back(player(nullptr, 0));
  }
  for (int i = 0; i < 11; ++i) {
    mirror.expect.push_back({1, i + 1, {1, 11}, {i + 1, i + 1}});
  }
  for (int i = 0; i < 10; ++i) {
    // Our own number 1 is not in the list, so the first teammate seen is 2.
    mirror.expect.push_back({0, i + 2, {i + 2, i + 2}, {1, 11}});
  }
  cases.push_back(mirror);

  for (const Case& c : cases) {
    ParserRig rig(c.side, c.unum);
    // A known type is copied to a player whose number the order settles.
    rig.world_model.get_world_model()->opps[10].type = {3, 7};
    std::string text = "(see 3 ((f c) 10 0) ((b) 5 0)";
    for (const std::string& p : c.players) {
      text += " " + p;
    }
    text += " ((l t) 20 10))";
    _SeeInfo info;
    ASSERT_TRUE(see(rig, text, &info)) << c.name;
    // The three extra objects are the flag and the ball before the players and the line after
    // them.
    ASSERT_EQ(info.count, static_cast<int>(c.players.size()) + 3) << c.name;
    EXPECT_EQ(info.objects[0].id, 0) << c.name << ": the flag keeps its id";
    EXPECT_EQ(info.objects[info.count - 1].id, 1) << c.name << ": the line keeps its id";
    for (size_t i = 0; i < c.expect.size(); ++i) {
      // Objects 0 and 1 are the flag and the ball, so player i is at i + 2.
      const _SeeObject& o = info.objects[i + 2];
      const Expect& e = c.expect[i];
      EXPECT_EQ(o.id, e.id) << c.name << " player " << i;
      EXPECT_EQ(o.unum, e.unum) << c.name << " player " << i;
      // The model knows one type, 7 at opps[10], which is opponent 11. A player settled as that
      // one gets it, the others stay at 19.
      EXPECT_EQ(o.type, e.id == 1 && e.unum == 11 ? 7 : 19) << c.name << " player " << i;
      // A range is compared only when its side is still possible: a player known to be an opponent
      // has no number in our team, and the reverse.
      if (e.id != 1) {
        EXPECT_EQ(o.our.min, e.our.min) << c.name << " player " << i;
        EXPECT_EQ(o.our.max, e.our.max) << c.name << " player " << i;
      }
      if (e.id != 0) {
        EXPECT_EQ(o.opp.min, e.opp.min) << c.name << " player " << i;
        EXPECT_EQ(o.opp.max, e.opp.max) << c.name << " player " << i;
      }
    }
  }
}
