// The three offside lines over small fixtures: ties, the ball raising a line,
// stale players, the set-piece overrides and the mirrored sides.
#include <gtest/gtest.h>

#include <vector>

#include "decision/conditions/tests/ZorvConditionsRig_support.h"

namespace {

// A player or the ball: its x and how old its loss is (-1 not lost).
struct Object {
  double x;
  int lost_for = -1;
};

// Each row is one world and the five answers expected from it. Objects lie on the x axis at y 0,
// so only x and staleness decide.
struct Fixture {
  const char* what;
  std::vector<Object> opps;
  std::vector<Object> tmates;
  Object ball;
  const char* set_piece;  // "our kick_in", "their corner_kick", ... or ""
  // The values are checked in this order. next_line is computed from the our_line answer of the
  // same row, so a wrong our_line can fail both.
  double opp_line, our_line, next_line;
  double opp_line_left, our_line_right;  // the mirrored forms (side 0 and side 1)
};

// Fills the team's slots in list order. Slots past the list's end keep what they held, so a second
// call on the same rig replaces an earlier layout fully only if its list is at least as long.
void put(ConditionsRig& rig, _PlayerModel* players, const std::vector<Object>& objects) {
  for (int i = 0; i < 11; i++) {
    _PlayerModel& m = players[i];
    if (i < static_cast<int>(objects.size())) {
      m.pos = {rig.wm()->time, {objects[i].x, 0.0}};
      m.visibility = {rig.wm()->time, VISIBILITY_PLAYER_SEEN};
      // A lost_for of 0 also marks the player lost, with the loss dated this cycle; only a
      // negative value leaves him seen. The loss is applied last so that the seen mark above does
      // not overwrite it.
      if (objects[i].lost_for >= 0) {
        ConditionsRig::lose(m, rig.wm()->time, objects[i].lost_for);
      }
    }
  }
}

}  // namespace

TEST(CalculatePositionsOffside, LinesOverSmallFixtures) {
  // Worked row: with opponents at 48 (lost 11), 30 (lost 10) and 25, the first is dropped, 30 and
  // 25 remain, and the second highest, 25, beats the ball at 5. On the mirrored side, opponents at
  // -8 and 20 with the ball at -3 give the lowest x, -8.
  const Fixture fixtures[] = {
      {"two opponents ahead: the second last", {{30}, {45}}, {{-30}, {-20}}, {10}, "", 30, -20, 0, 0, 10},
      {"a tie of the two last opponents",
       {{30}, {30}, {45}},
       {{-20}, {-20}, {-10}},
       {0},
       "",
       30,
       -20,
       -20,
       0,
       0},
      {"the ball beyond the second last raises the line",
       {{20}, {45}},
       {{-30}, {-25}},
       {35},
       "",
       35,
       -25,
       0,
       0,
       35},
      {"only one opponent: the ball or 0", {{40}}, {{-30}}, {-5}, "", 0, -5, 0, -5, 0},
      {"one teammate: the ball or 0 for our line too", {{40}}, {{-30}}, {12}, "", 12, 0, 0, 0, 12},
      {"opponents lost 11 cycles ago do not count, 10 do",
       {{48, 11}, {30, 10}, {25}},
       {{-40, 11}, {-35}, {-15}},
       {5},
       "",
       25,
       -15,
       0,
       0,
       5},
      {"every opponent stale, the ball counted", {{48, 11}, {30, 12}}, {{-10}}, {22}, "", 22, 0, 0, 0, 22},
      {"a stale ball counts for nothing", {{20}, {45}}, {{-30}, {-25}}, {35, 11}, "", 20, -25, 0, 0, 0},
      {"the teammate just above our line",
       {{30}, {45}},
       {{-30}, {-25}, {-12}, {8}},
       {20},
       "",
       30,
       -25,
       -12,
       0,
       20},
      {"our kick-in", {{30}, {45}}, {{-30}, {-25}}, {10}, "our kick_in", 52.5, -25, 0, 0, 52.5},
      {"our goal kick", {{30}, {45}}, {{-30}, {-25}}, {10}, "our goal_kick", 52.5, -25, 0, 0, 52.5},
      {"our corner kick", {{30}, {45}}, {{-30}, {-25}}, {10}, "our corner_kick", 52.5, -25, 0, 0, 52.5},
      {"their kick-in", {{30}, {45}}, {{-30}, {-25}}, {10}, "their kick_in", 30, -52.5, -52.5, -52.5, 10},
      {"their goal kick", {{30}, {45}}, {{-30}, {-25}}, {10}, "their goal_kick", 30, -52.5, -52.5, -52.5, 10},
      {"their corner kick",
       {{30}, {45}},
       {{-30}, {-25}},
       {10},
       "their corner_kick",
       30,
       -52.5,
       -52.5,
       -52.5,
       10},
      {"the left mirror: the opponent or ball nearest our goal",
       {{-8}, {20}},
       {{-30}, {-25}},
       {-3},
       "",
       0,
       -25,
       -3,
       -8,
       0},
  };
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.what);
    // A new rig for each row keeps players, losses and set-piece flags of one row out of the next,
    // which matters because put leaves unused slots alone.
    ConditionsRig rig;
    put(rig, rig.wm()->opps, f.opps);
    put(rig, rig.wm()->tmates, f.tmates);
    rig.wm()->ball_pos = {rig.wm()->time, {f.ball.x, 0.0}};
    rig.wm()->ball_visibility = {rig.wm()->time, VISIBILITY_BALL_SEEN};
    // A lost ball keeps its position with the current time; only the visibility carries the age.
    // At 11 cycles the ball at 35 must no longer lift the line from 20.
    if (f.ball.lost_for >= 0) {
      rig.wm()->ball_visibility = {rig.wm()->time - f.ball.lost_for, VISIBILITY_LOST};
    }
    std::string piece = f.set_piece;
    CZorvCache* cache = rig.cache;
    // All six flags are written for each row and at most one is true, since the string can equal
    // only one name. Our kicks move the opponents' line to 52.5, theirs move ours to -52.5.
    cache->set_our_kick_in(piece == "our kick_in");
    cache->set_our_goal_kick(piece == "our goal_kick");
    cache->set_our_corner_kick(piece == "our corner_kick");
    cache->set_opp_kick_in(piece == "their kick_in");
    cache->set_opp_goal_kick(piece == "their goal_kick");
    cache->set_opp_corner_kick(piece == "their corner_kick");
    CZorvCalculatePositions& calc = *rig.calculate;
    EXPECT_DOUBLE_EQ(calc.calc_opp_offside_line(1), f.opp_line);
    double ours = calc.calc_our_offside_line(0);
    EXPECT_DOUBLE_EQ(ours, f.our_line);
    EXPECT_DOUBLE_EQ(calc.calc_our_next_offside_line(ours), f.next_line);
    EXPECT_DOUBLE_EQ(calc.calc_opp_offside_line(0), f.opp_line_left);
    EXPECT_DOUBLE_EQ(calc.calc_our_offside_line(1), f.our_line_right);
  }
}

// Passes the line -20 directly, so these cases do not depend on how our line is found. One rig
// serves all steps: each put rewrites the same three slots, and the ball stays seen throughout.
TEST(CalculatePositionsOffside, NextLineOnTheLineItself) {
  ConditionsRig rig;
  put(rig, rig.wm()->tmates, {{-20}, {-20}, {-5}});
  // At -40 the ball is below the line and cannot influence the first answer.
  rig.wm()->ball_pos = {rig.wm()->time, {-40, 0}};
  rig.wm()->ball_visibility = {rig.wm()->time, VISIBILITY_BALL_SEEN};
  EXPECT_DOUBLE_EQ(rig.calculate->calc_our_next_offside_line(-20), -20) << "two teammates on the line";
  put(rig, rig.wm()->tmates, {{-20}, {-30}, {-5}});
  // Only x changes; the position's time stays current, so the ball still counts. Teammate and ball
  // together make two objects on -20.
  rig.wm()->ball_pos.value.x = -20;
  EXPECT_DOUBLE_EQ(rig.calculate->calc_our_next_offside_line(-20), -20) << "nor one teammate with the ball";
  put(rig, rig.wm()->tmates, {{-25}, {-30}, {-5}});
  EXPECT_DOUBLE_EQ(rig.calculate->calc_our_next_offside_line(-20), -5)
      << "the ball alone on the line does not";
  // The ball at -12 now lies between the line and the teammate at -5, so it is the nearest object
  // above.
  rig.wm()->ball_pos.value.x = -12;
  EXPECT_DOUBLE_EQ(rig.calculate->calc_our_next_offside_line(-20), -12) << "the ball above it does";
  // A single teammate on -20 does not hold the line there, and the others are below it. The ball
  // at 3 is past halfway, so the answer is capped at 0.
  put(rig, rig.wm()->tmates, {{-20}, {-30}, {-40}});
  rig.wm()->ball_pos.value.x = 3;
  EXPECT_DOUBLE_EQ(rig.calculate->calc_our_next_offside_line(-20), 0) << "nobody above: never past halfway";
}
