// The score message file and the positions before a kick-off and after our goal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decision/strategy/tests/ZorvStrategyRig_support.h"

namespace {

// Frames of 10 cycles; player 3 ('C') is in frames 1 and 3, not in frame 2.
const char* const FRAMES =
    "# rows before the first frame belong to no frame\n"
    "row : CCCCC\n"
    "frame_id : 1\n"
    "frame_cycles : 10\n"
    "frame_offset_x : -20.0\n"
    "frame_offset_y : -10.0\n"
    "cell_width : 4.0\n"
    "cell_height : 5.0\n"
    "row : A.B..\n"
    "row : ..C.C\n"
    "row : ....C\n"
    "frame_id : 2\n"
    "row : ABDEF\n"
    "frame_id : 3\n"
    "frame_cycles : 5\n"
    "cell_width : 2.0\n"
    "row : C....\n";

TEST(ScoreMessage, FileGivesOneRecordPerFrameThatHoldsTheLetter) {
  StrategyRig rig(3);
  rig.strategy->LoadTeamScoreMessageFile(write_temporary_file("score", FRAMES).c_str());
  const std::vector<_TeamScoreMessage>& m = rig.strategy->get_team_score_messages();
  ASSERT_EQ(m.size(), 2u);
  // Frame 1: the first 'C' of row 1 (0-based), in column 2; one later row counted.
  EXPECT_EQ(m[0].frame_id, 1);
  EXPECT_EQ(m[0].frame_cycles, 10);
  EXPECT_EQ(m[0].row_length, 5);
  EXPECT_EQ(m[0].rows_in_frame, 3);
  EXPECT_EQ(m[0].column, 2.0);
  EXPECT_EQ(m[0].row, 1.0);
  EXPECT_EQ(m[0].frame_offset_x, -20.0);
  EXPECT_EQ(m[0].cell_height, 5.0);
  // Frame 3 keeps the offsets and height of frame 1, with its own width and cycles.
  EXPECT_EQ(m[1].frame_id, 3);
  EXPECT_EQ(m[1].frame_cycles, 5);
  EXPECT_EQ(m[1].cell_width, 2.0);
  EXPECT_EQ(m[1].frame_offset_y, -10.0);
  EXPECT_EQ(m[1].column, 0.0);
  EXPECT_EQ(m[1].row, 0.0);
  // A missing file or a player without a number leaves the list empty.
  StrategyRig missing(3);
  missing.strategy->LoadTeamScoreMessageFile("/nonexistent/zorvscoremessage.conf");
  EXPECT_TRUE(missing.strategy->get_team_score_messages().empty());
  StrategyRig nobody(-32768);
  nobody.strategy->LoadTeamScoreMessageFile(write_temporary_file("score", FRAMES).c_str());
  EXPECT_TRUE(nobody.strategy->get_team_score_messages().empty());
}

// A value is the whole word within its range: a refused one is named and leaves
// the frame's value as it was (here the first frame's).
TEST(ScoreMessage, ValuesOutsideTheirRangeOrWithJunkAreRefused) {
  struct Case {
    const char* line;
    const char* reason;
  };
  const Case cases[] = {
      {"cell_width : 999999",
       "a number of metres above 1 up to 105, cells more than 1 m apart; cell_width keeps 4"},
      {"cell_width : -1",
       "a number of metres above 1 up to 105, cells more than 1 m apart; cell_width keeps 4"},
      // A player within 1 m of its cell does not move: such cells merge.
      {"cell_width : 0",
       "a number of metres above 1 up to 105, cells more than 1 m apart; cell_width keeps 4"},
      {"cell_width : 1",
       "a number of metres above 1 up to 105, cells more than 1 m apart; cell_width keeps 4"},
      {"cell_height : 0.5",
       "a number of metres above 1 up to 68, cells more than 1 m apart; cell_height keeps 5"},
      {"cell_height : 69",
       "a number of metres above 1 up to 68, cells more than 1 m apart; cell_height keeps 5"},
      {"frame_offset_x : 1e308",
       "a number of metres from -52.5 up to, not including, 0: the picture is drawn in our half; "
       "frame_offset_x keeps -20"},
      // The opponents' half, and the centre line.
      {"frame_offset_x : 40",
       "a number of metres from -52.5 up to, not including, 0: the picture is drawn in our half; "
       "frame_offset_x keeps -20"},
      {"frame_offset_x : 0",
       "a number of metres from -52.5 up to, not including, 0: the picture is drawn in our half; "
       "frame_offset_x keeps -20"},
      {"frame_offset_y : 3x", "a number of metres from -34 to 34; frame_offset_y keeps -10"},
      {"frame_cycles : 12abc", "not a whole number from 0 to 10000; frame_cycles keeps 10"},
      {"frame_cycles : 1e308", "not a whole number from 0 to 10000; frame_cycles keeps 10"},
      {"frame_id : 2.5", "not a whole number; the frame keeps the number before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    StrategyRig rig(1);
    const std::string text =
        std::string(
            "frame_id : 1\nframe_cycles : 10\nframe_offset_x : -20\nframe_offset_y : -10\n"
            "cell_width : 4\ncell_height : 5\n") +
        c.line + "\nrow : .A\n";
    const std::string path = write_temporary_file("score_range", text);
    testing::internal::CaptureStdout();
    rig.strategy->LoadTeamScoreMessageFile(path.c_str());
    const std::string notices = testing::internal::GetCapturedStdout();
    const std::string key(c.line, std::string(c.line).find(' '));
    EXPECT_EQ(notices, "score message file " + path + " line 7: " + key + " \"" +
                           std::string(c.line).substr(key.size() + 3) + "\" refused: " + c.reason + ".\n");
    const std::vector<_TeamScoreMessage>& m = rig.strategy->get_team_score_messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].frame_cycles, 10);
    EXPECT_EQ(m[0].frame_offset_x, -20.0);
    EXPECT_EQ(m[0].frame_offset_y, -10.0);
    EXPECT_EQ(m[0].cell_width, 4.0);
    EXPECT_EQ(m[0].cell_height, 5.0);
  }
}

// Lines the file's own header rules out: each is named with its line and what
// is kept, and player 1 ('A') gets the frames the rest of the file gives.
TEST(ScoreMessage, RowsAndFramesThePictureCannotHoldAreRefused) {
  const char* const HEAD =
      "frame_id : 1\nframe_cycles : 10\nframe_offset_x : -20\nframe_offset_y : -10\n"
      "cell_width : 4\ncell_height : 5\n";
  struct Case {
    const char* name;
    std::string text;
    std::string notices;      // after "score message file PATH"
    std::vector<int> frames;  // the frame ids of player 1's records
    double column;            // of the first record
  };
  const Case cases[] = {
      {"a row before any frame_id",
       std::string("row : A....\n") + HEAD + "row : ..A\n",
       " line 1: row \"A....\" refused: no frame_id before it; the row is ignored.\n",
       {1},
       2.0},
      {"one letter twice in a row",
       std::string(HEAD) + "row : .A.A.\n",
       " line 7: row \".A.A.\" refused: the letter A is in this frame already (row 1, column 2); its first "
       "place is kept.\n",
       {1},
       1.0},
      {"one letter in two rows",
       std::string(HEAD) + "row : ..B\nrow : A.B\n",
       " line 8: row \"A.B\" refused: the letter B is in this frame already (row 1, column 3); its first "
       "place is kept.\n",
       {1},
       0.0},
      {"a repeated frame_id",
       std::string(HEAD) + "row : A\nframe_id : 1\nframe_cycles : 99\nrow : .A\n"
                           "frame_id : 2\nrow : ..A\n",
       " line 8: frame_id \"1\" refused: frame 1 is on line 1 already; this frame, up to the next frame_id, "
       "is ignored.\n",
       {1, 2},
       0.0},
      // -20 + 5 * 4 = 0: the last cell on the centre line.
      {"a row that reaches the opponents' half",
       std::string(HEAD) + "row : A.....\nrow : A\n",
       " line 7: row \"A.....\" refused: its cells reach x 0.0 m, y -10.0 m, beyond our half; the row is "
       "ignored.\n",
       {1},
       0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StrategyRig rig(1);
    const std::string path = write_temporary_file("score_implausible", c.text);
    testing::internal::CaptureStdout();
    rig.strategy->LoadTeamScoreMessageFile(path.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "score message file " + path + c.notices);
    const std::vector<_TeamScoreMessage>& m = rig.strategy->get_team_score_messages();
    // Not an assertion: the cases after this one still run.
    if (m.size() != c.frames.size()) {
      ADD_FAILURE() << m.size() << " records instead of " << c.frames.size();
      continue;
    }
    for (size_t k = 0; k < m.size(); k++) {
      EXPECT_EQ(m[k].frame_id, c.frames[k]);
      EXPECT_EQ(m[k].frame_cycles, 10) << "the ignored frame's cycles are not kept";
    }
    EXPECT_EQ(m[0].column, c.column);
  }
}

TEST(ScoreMessage, AFileThePlayerCannotUseIsNamedOnce) {
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {"/dev/zero", "not a regular file"},
      {"/nonexistent/zorvscoremessage.conf", "no such file"},
      {write_temporary_file("score_nobody", "frame_id : 1\nframe_offset_x : -20\ncell_width : 2\nrow : AB\n"),
       "no row holds the letter C of player 3"},
  };
  for (const Case& c : cases) {
    StrategyRig rig(3);
    testing::internal::CaptureStdout();
    rig.strategy->LoadTeamScoreMessageFile(c.path.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Cannot use the score message file " + c.path + ": " + c.reason +
                  "; after our goals player 3 goes to its kick-off spot.\n");
  }
}

TEST(ScoreMessage, TargetsFrameAfterFrameOnBothSides) {
  StrategyRig rig(3);
  rig.strategy->LoadTeamScoreMessageFile(write_temporary_file("score", FRAMES).c_str());
  const std::vector<_TeamScoreMessage>& m = rig.strategy->get_team_score_messages();
  struct Case {
    int cycle;
    _Side side;
    bool shown;
    double x, y;
  };
  const Case cases[] = {
      // Frame 1, sub-cycles 0..9: column 2, row 1.
      {0, 0, true, 2 * 4.0 - 20.0, 1 * 5.0 - 10.0},
      {9, 0, true, 2 * 4.0 - 20.0, 1 * 5.0 - 10.0},
      // Frame 2 lacks the letter and adds no cycles: frame 3 from 10 to 14.
      {10, 0, true, 0 * 2.0 - 20.0, 0 * 5.0 - 10.0},
      {14, 0, true, -20.0, -10.0},
      {15, 0, false, 0.0, 0.0},
      // On the right, column c of a row of 5 is column 4 - c, and y is negated.
      {0, 1, true, (5 - 2 - 1) * 4.0 - 20.0, -(1 * 5.0 - 10.0)},
      {12, 1, true, 4 * 2.0 - 20.0, 10.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("cycle " + std::to_string(c.cycle) + " side " + std::to_string(c.side));
    _Pos t = {0.0, 0.0};
    EXPECT_EQ(CZorvStrategy::score_message_target(m, c.cycle, c.side, &t), c.shown);
    if (c.shown) {
      EXPECT_DOUBLE_EQ(t.x, c.x);
      EXPECT_DOUBLE_EQ(t.y, c.y);
    }
  }
}

// The decision's query: the picture while the stopped time after our goal is at
// most 49 sub-cycles old, else the spot of the defending role.
TEST(ScoreMessage, HomePositionBeforeKickOff) {
  StrategyRig rig(3);
  rig.strategy->LoadTeamScoreMessageFile(write_temporary_file("score", FRAMES).c_str());
  rig.info->set_player_role_when_defends(8192);
  rig.info->set_init_side(0);
  // Stopped time: sub-cycles 0, 1, 2, ... at one server time.
  rig.time->set_time(100);
  rig.cycles->cycle();
  struct Case {
    const char* name;
    int sub;  // sub-cycles to reach
    bool our_goal;
    _ActionState state;
    _Pos self;
    bool move;
    double x, y;
  };
  const Case cases[] = {
      {"frame 1", 0, true, 0, {0.0, 0.0}, true, -12.0, -5.0},
      {"already there", 0, true, 0, {-12.0, -5.0}, false, -12.0, -5.0},
      {"exactly one metre away: no move", 0, true, 0, {-12.0, -4.0}, false, -12.0, -5.0},
      {"not our goal: the CF spot", 0, false, 0, {5.0, 5.0}, true, -1.0, 0.0},
      {"a defending CF in defence steps back 9.15 m", 0, false, 1, {0.0, 0.0}, true, -10.15, 0.0},
      {"frame 3", 12, true, 0, {0.0, 0.0}, true, -20.0, -10.0},
      {"past the last frame", 20, true, 0, {5.0, 5.0}, true, -1.0, 0.0},
  };
  int sub = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    while (sub < c.sub) {
      rig.cycles->cycle();
      sub = rig.cycles->get_current_cycle();
    }
    ASSERT_EQ(rig.cycles->get_current_cycle(), c.sub);
    rig.cache->set_action_state(c.state);
    rig.info->set_pos(c.self);
    _Pos t = {123.0, 456.0};
    EXPECT_EQ(rig.strategy->GetSelfHomePositionBeforeKickOff(&t, c.our_goal), c.move);
    EXPECT_DOUBLE_EQ(t.x, c.x);
    EXPECT_DOUBLE_EQ(t.y, c.y);
  }
  // A role without a spot keeps the caller's target.
  rig.info->set_player_role_when_defends(65536);
  rig.info->set_pos({0.0, 0.0});
  _Pos t = {5.0, 5.0};
  EXPECT_TRUE(rig.strategy->GetSelfHomePositionBeforeKickOff(&t, false));
  EXPECT_EQ(t.x, 5.0);
  EXPECT_EQ(t.y, 5.0);
}

}  // namespace
