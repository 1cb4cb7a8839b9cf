/*
 * Pins the constants, regions and lookup tables of CZorvStatics to literal values, so that a
 * changed base value or a moved table row fails here. The tests share no state and can run in any
 * order. The region test recomputes each derived rectangle from its base, while the table tests
 * look at chosen rows by index and then sweep rows for properties such as distinct names or one
 * bit per role. The lookup tests mix exact words with near misses and expect a fixed fallback
 * value for whatever does not match.
 */
#include "frame/ZorvStatics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

TEST(Statics, DerivedConstantsAndRegionsFollowTheirBase) {
  EXPECT_DOUBLE_EQ(CZorvStatics::SECURE_COLLISION_DIST, 0.485);
  // The square of the distance above: 0.485 * 0.485 = 0.235225, so the two constants have to
  // change together.
  EXPECT_DOUBLE_EQ(CZorvStatics::SECURE_SQUARE_COLLISION_DIST, 0.235225);
  // The squared diagonal of a 115 by 78 rectangle, 13225 + 6084 = 19309, which is a 105 by 68
  // pitch with 5 m added on each side.
  EXPECT_DOUBLE_EQ(CZorvStatics::SQUARE_PITCH_DIST_MAX_WITH_MARK, 115.0 * 115.0 + 78.0 * 78.0);
  EXPECT_EQ(CZorvStatics::SECURE_TIME.load(), 30);

  // A secure region is its base shrunk by 1.185 m, an extended one grown by it.
  struct Case {
    const char* name;
    _Region base, derived;
    double grow;
  };
  const Case cases[] = {
      {"secure pitch", CZorvStatics::PITCH_AREA, CZorvStatics::SECURE_PITCH_AREA, -1.185},
      {"extended pitch", CZorvStatics::PITCH_AREA, CZorvStatics::EXTENDED_PITCH_AREA, 1.185},
      {"secure penalty", CZorvStatics::PENALTY_AREA, CZorvStatics::SECURE_PENALTY_AREA, -1.185},
      {"extended penalty", CZorvStatics::PENALTY_AREA, CZorvStatics::EXTENDED_PENALTY_AREA, 1.185},
      {"secure opp penalty", CZorvStatics::OPP_PENALTY_AREA, CZorvStatics::SECURE_OPP_PENALTY_AREA, -1.185},
      {"extended opp penalty", CZorvStatics::OPP_PENALTY_AREA, CZorvStatics::EXTENDED_OPP_PENALTY_AREA,
       1.185},
      {"pitch with mark", CZorvStatics::PITCH_AREA, CZorvStatics::PITCH_AREA_WITH_MARK, 5.0},
      {"extended with mark", CZorvStatics::PITCH_AREA_WITH_MARK, CZorvStatics::EXTENDED_PITCH_AREA_WITH_MARK,
       5.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Subtracting from the minima and adding to the maxima lets one sign move all four sides
    // outwards. With grow = -1.185 a minimum of -52.5 becomes -51.315, a step inwards.
    EXPECT_NEAR(c.derived.x_min, c.base.x_min - c.grow, 1e-9);
    EXPECT_NEAR(c.derived.x_max, c.base.x_max + c.grow, 1e-9);
    EXPECT_NEAR(c.derived.y_min, c.base.y_min - c.grow, 1e-9);
    EXPECT_NEAR(c.derived.y_max, c.base.y_max + c.grow, 1e-9);
  }
}

TEST(Statics, CommandNameTableCarriesTheOffFormsAndTheQueueOrder) {
  const auto& t = CZorvStatics::commandNameTable;
  EXPECT_STREQ(t[6].name, "attentionto");
  EXPECT_EQ(t[6].value, 6);
  EXPECT_STREQ(t[7].name, "attentionto");
  EXPECT_EQ(t[7].value, 7);
  EXPECT_STREQ(t[10].name, "pointto");
  EXPECT_EQ(t[10].value, 10);
  EXPECT_STREQ(t[11].name, "pointto");
  EXPECT_EQ(t[11].value, 11);
  // From here the row index and the value part ways: rows 15, 16 and 17 hold 17, 15 and 16. A
  // value must not be used as a row index.
  EXPECT_STREQ(t[15].name, "synch_see");
  EXPECT_EQ(t[15].value, 17);
  EXPECT_STREQ(t[16].name, "turn_neck");
  EXPECT_EQ(t[16].value, 15);
  EXPECT_STREQ(t[17].name, "done");
  EXPECT_EQ(t[17].value, 16);
  // Every value 0..25 appears exactly once.
  std::set<int> values;
  // The row with a null name ends the table and has to stay last, or this loop runs past the
  // array.
  for (int i = 0; t[i].name != nullptr; ++i) {
    values.insert(t[i].value);
  }
  EXPECT_EQ(values.size(), 26u);
  EXPECT_EQ(*values.rbegin(), 25);
}

TEST(Statics, FlagTableNamesAndPositions) {
  const auto& t = CZorvStatics::flagTable;
  struct Case {
    int id;
    const char* name;
    double x, y;
  };
  const Case cases[] = {
      {0, "c", 0, 0},
      {3, "l t", -52.5, -34},
      {12, "p r b", 36, 20.16},
      {13, "g l t", -52.5, -7.01},
      {22, "t 0", 0, -39},
      {28, "b l 50", -50, 39},
      {39, "l t 30", -57.5, -30},
      {49, "r 0", 57.5, 0},
      {52, "r b 30", 57.5, 30},
      {53, "Unknown", -32768, -32768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(t[c.id].name, c.name);
    // In the sampled rows the id equals the row index, the Unknown row 53 included, so an id can
    // be used directly as an index.
    EXPECT_EQ(t[c.id].id, c.id);
    EXPECT_DOUBLE_EQ(t[c.id].x, c.x);
    EXPECT_DOUBLE_EQ(t[c.id].y, c.y);
  }
  // Flag names are distinct, so a name gives one id.
  std::set<std::string> names;
  for (int i = 0; i < CZorvStatics::FLAG_COUNT; ++i) {
    names.insert(t[i].name);
  }
  EXPECT_EQ(names.size(), 53u);
  EXPECT_EQ(CZorvStatics::flag_id("g r b"), 16);
  // The lookup is case-sensitive, and a name it does not find gives 53, the id of the Unknown row.
  EXPECT_EQ(CZorvStatics::flag_id("G R B"), 53);
  EXPECT_EQ(CZorvStatics::flag_id(""), 53);
}

TEST(Statics, PlayModeLookupIsExact) {
  struct Case {
    const char* word;
    int mode;
  };
  // 59 is the answer for an unknown word. A capital letter, a trailing blank or an added suffix is
  // enough to miss, so a caller has to trim the word first.
  const Case cases[] = {{"back_pass_l", 0},
                        {"before_kick_off", 2},
                        {"goal_l", 23},
                        {"penalty_onfield_l", 38},
                        {"play_on", 54},
                        {"time_over", 56},
                        {"time_up_without_a_team", 58},
                        {"Play_on", 59},
                        {"play_on ", 59},
                        {"goal_l_1", 59},
                        {"", 59}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(CZorvStatics::play_mode_value(c.word), c.mode);
  }
  EXPECT_EQ(CZorvStatics::play_mode_value(nullptr), 59);
}

TEST(Statics, RolesAndTheirKickOffSpots) {
  const auto& r = CZorvStatics::playerRoleTable;
  const auto& p = CZorvStatics::playerRolePositionTable;
  for (int i = 0; i < CZorvStatics::PLAYER_ROLE_TABLE_ROWS - 1; ++i) {
    SCOPED_TRACE(r[i].name);
    // The two tables run in parallel, so one index serves for both and a role inserted in one
    // needs its row in the other.
    EXPECT_STREQ(r[i].name, p[i].name);
    EXPECT_EQ(r[i].role, p[i].role);
    // Row 15 leaves the pattern: it holds 65536, which is 1 << 16 and not 1 << 15.
    if (i < 15) {
      EXPECT_EQ(r[i].role, 1 << i);  // one bit per role
    }
  }
  EXPECT_EQ(r[9].role, 512);
  EXPECT_STREQ(r[9].name, "CM");
  EXPECT_DOUBLE_EQ(p[9].x, -13.5);
  EXPECT_DOUBLE_EQ(p[4].x, -31.5);  // SW
  EXPECT_EQ(r[15].role, 65536);
}

TEST(Statics, SayAlphabetHasSeventyFiveCharacters) {
  EXPECT_EQ(CZorvStatics::say_character_value('0'), 0);
  EXPECT_EQ(CZorvStatics::say_character_value('Z'), 35);
  EXPECT_EQ(CZorvStatics::say_character_value('a'), 36);
  EXPECT_EQ(CZorvStatics::say_character_value('('), 62);
  EXPECT_EQ(CZorvStatics::say_character_value('_'), 72);
  EXPECT_EQ(CZorvStatics::say_character_value(' '), 73);
  EXPECT_EQ(CZorvStatics::say_character_value('\t'), 74);
  for (char c : {'"', '\'', '\n', '\0', '!', ',', '#'}) {
    // Failure is -1 because 0 is a real value, that of the character '0'. The message prints the
    // character's code, since a newline or NUL would not be readable.
    EXPECT_EQ(CZorvStatics::say_character_value(c), -1) << int(c);
  }
}
