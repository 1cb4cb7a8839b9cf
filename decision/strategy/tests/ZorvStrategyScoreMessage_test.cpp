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
      {"cell_width : 999999", "a number of metres from 0 to 105"},
      {"cell_width : -1", "a number of metres from 0 to 105"},
      {"cell_height : 69", "a number of metres from 0 to 68"},
      {"frame_offset_x : 1e308", "a number of metres from -52.5 to 52.5"},
      {"frame_offset_y : 3x", "a number of metres from -34 to 34"},
      {"frame_cycles : 12abc", "not a whole number from 0 to 10000"},
      {"frame_cycles : 1e308", "not a whole number from 0 to 10000"},
      {"frame_id : 2.5", "not a whole number"},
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

TEST(ScoreMessage, AFileThePlayerCannotUseIsNamedOnce) {
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {"/dev/zero", "not a regular file"},
      {"/nonexistent/zorvscoremessage.conf", "no such file"},
      {write_temporary_file("score_nobody", "frame_id : 1\nrow : AB\n"),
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
