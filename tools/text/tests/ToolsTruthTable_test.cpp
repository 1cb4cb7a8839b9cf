// The truth table read by its one reader: rows, stopped times, play modes, and every
// line that breaks the format refused by its number.
#include "tools/text/ToolsTruthTable.h"

#include <gtest/gtest.h>

#include <string>

namespace toolstext {
namespace {

// A row of the ball at (bx, 0) and one player of the left side, number unum.
std::string Row(const std::string& time, const std::string& bx = "1.5", const std::string& unum = "1") {
  // Fourteen cells: the time, four of the ball, nine of the player. The newline is included, so
  // rows can be joined as they are.
  return time + "\t" + bx + "\t0\t0.2\t-0.1\tl\t" + unum + "\t3\t-49\t0.5\t0\t0\t90\t-20\n";
}

TEST(ToolsTruthTable, RowsCarryTheirPlayModeAndAStoppedTimeKeepsEachStep) {
  // One text mixes a comment, a carriage return, an empty line and two rows of time 2. The first
  // row stands above any play-mode line and so gets the default mode.
  const std::string text = "# time ball then players\n" + Row("1") + "# playmode 2 play_on\r\n" + Row("2") +
                           "\n" + Row("2", "-3") + "# playmode 3 goal_l\n" + Row("3", "2", "11");
  STruthTable t;
  std::string error;
  ASSERT_TRUE(ParseTruthTable(text, &t, &error)) << error;
  ASSERT_EQ(t.rows.size(), 4u);
  EXPECT_EQ(t.rows[0].mode, kTruthTableFirstMode);
  EXPECT_EQ(t.rows[1].mode, "play_on");
  // The second row of time 2 is kept beside the first, told apart by its ball at -3.
  EXPECT_EQ(t.rows[2].time, 2);
  EXPECT_DOUBLE_EQ(t.rows[2].ball_x, -3);
  EXPECT_EQ(t.rows[3].mode, "goal_l");
  ASSERT_EQ(t.rows[3].players.size(), 1u);
  const STruthTablePlayer& p = t.rows[3].players[0];
  EXPECT_EQ(p.side, 'l');
  EXPECT_EQ(p.unum, 11);
  EXPECT_EQ(p.type, 3);
  EXPECT_DOUBLE_EQ(p.x, -49);
  EXPECT_DOUBLE_EQ(p.y, 0.5);
  EXPECT_DOUBLE_EQ(p.body, 90);
  EXPECT_DOUBLE_EQ(p.neck, -20);
  ASSERT_EQ(t.play_modes.size(), 2u);
  EXPECT_EQ(t.play_modes[1].first, 3);
  EXPECT_EQ(t.play_modes[1].second, "goal_l");
}

TEST(ToolsTruthTable, ALineOutsideTheFormatIsRefusedByItsNumber) {
  // Cutting this row at its last tab drops the neck cell: 13 cells, 8 of them the player's, which
  // is no multiple of nine.
  const std::string good = Row("1");
  // Starts with a tab, so it can be appended to a row any number of times.
  const std::string player = "\tl\t2\t0\t0\t0\t0\t0\t0\t0";
  const struct {
    const char* name;
    std::string line;
  } bad[] = {
      {"a player's cell short", good.substr(0, good.rfind('\t')) + "\n"},
      {"no ball", "5\n"},
      {"a signed time", Row("+5")},
      {"a blank before the time", Row(" 5")},
      {"blanks for tabs", "5 0 0 0 0\n"},
      {"not a number", Row("5", "x")},
      {"NaN", Row("5", "nan")},
      {"far off the field", Row("5", "1e9")},
      {"number 12", Row("5", "1", "12")},
      {"number 0", Row("5", "1", "0")},
      {"a side neither l nor r", "5\t0\t0\t0\t0\tx\t1\t0\t0\t0\t0\t0\t0\t0\n"},
      {"a player twice", "5\t0\t0\t0\t0" + player + player + "\n"},
      {"23 players", "5\t0\t0\t0\t0" +
                         [&] {
                           std::string s;
                           // Gives l 1 to 11, then r 1 to 11, then l 1 again. The row has 5 + 23 *
                           // 9 = 212 cells and is refused by their count, before the repeated l 1
                           // is looked at.
                           for (int i = 0; i < 23; ++i) {
                             s += "\t" +
                                  std::string(i < 11   ? "l"
                                              : i < 22 ? "r"
                                                       : "l") +
                                  "\t" + std::to_string(i % 11 + 1) + "\t0\t0\t0\t0\t0\t0\t0";
                           }
                           return s;
                         }() +
                         "\n"},
      {"a time before the row above's", Row("4")},
      {"a play mode without its time", "# playmode play_on\n"},
      {"a play mode of two words", "# playmode 6 play on\n"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.name);
    STruthTable t;
    // Seven rows that no parse here would give, so an output touched on failure is noticed.
    t.rows.resize(7);
    std::string error;
    // The good row of time 5 makes the bad line the second, and gives the row of time 4 something
    // to come before.
    EXPECT_FALSE(ParseTruthTable(Row("5") + c.line, &t, &error));
    // Matches the start of the message alone; the rest differs between the cases.
    EXPECT_EQ(error.rfind("line 2 ", 0), 0u) << error;
    EXPECT_EQ(t.rows.size(), 7u);
  }
}

}  // namespace
}  // namespace toolstext
