// Every play-mode predicate over every mode of the table and both init sides,
// with the expectations worked out from the modes' names; the goal-kick spots and
// the announcement walk of a goalie's catch.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "decision/conditions/tests/ZorvConditionsRig_support.h"
#include "frame/ZorvStatics.h"

namespace {

// The mode's name without its side, and its side: 0 "_l", 1 "_r", -1 none.
std::pair<std::string, int> split(const std::string& name) {
  if (name.size() > 2 && name[name.size() - 2] == '_' && (name.back() == 'l' || name.back() == 'r')) {
    return {name.substr(0, name.size() - 2), name.back() == 'l' ? 0 : 1};
  }
  return {name, -1};
}

const std::set<std::string> FAULTS = {"back_pass", "catch_fault",  "free_kick_fault", "goal",
                                      "offside",   "penalty_miss", "penalty_score"};
const std::set<std::string> KICKS = {"corner_kick", "free_kick", "goal_kick",    "indirect_free_kick",
                                     "kick_in",     "kick_off",  "penalty_setup"};

}  // namespace

TEST(ConditionsPlayModes, EveryPredicateOverEveryModeAndBothSides) {
  ConditionsRig rig;
  CZorvConditions& c = *rig.conditions;
  int checked = 0;
  for (int row = 0; row <= CZorvStatics::PLAY_MODE_UNKNOWN; row++) {
    const std::string name = CZorvStatics::playModeTable[row].name;
    auto [base, owner] = split(name);
    for (_Side s : {0, 1}) {
      for (int match_state : {0, 1}) {
        SCOPED_TRACE(name + (s == 0 ? " our side left" : " our side right") +
                     (match_state == 0 ? ", match state 0" : ", match state 1"));
        rig.info->set_init_side(s);
        // The goalie's penalty flips the current side: the predicates never read it.
        rig.info->set_current_side(1 - s);
        if (rig.info->get_match_state() != match_state) {
          rig.info->inc_match_state();
        }
        rig.play_mode->set_play_mode_info({100, CZorvStatics::playModeTable[row].value});
        bool ours = owner == s;
        bool theirs = owner == 1 - s;
        bool offence = (s == 0) == (match_state != 1);
        bool before = name == "before_kick_off";
        EXPECT_EQ(c.is_offence_start(), offence);
        EXPECT_EQ(c.is_our_kick_off(), ours && base == "kick_off");
        EXPECT_EQ(c.is_opp_kick_off(), theirs && base == "kick_off");
        EXPECT_EQ(c.is_our_fault(), ours && FAULTS.count(base) != 0);
        EXPECT_EQ(c.is_opp_fault(), theirs && FAULTS.count(base) != 0);
        EXPECT_EQ(c.is_our_kick(), ours && KICKS.count(base) != 0);
        EXPECT_EQ(c.is_opp_kick(), theirs && KICKS.count(base) != 0);
        EXPECT_EQ(c.is_our_indirect_free_kick(), ours && base == "indirect_free_kick");
        EXPECT_EQ(c.is_opp_indirect_free_kick(), theirs && base == "indirect_free_kick");
        EXPECT_EQ(c.is_our_goal_kick(), ours && base == "goal_kick");
        EXPECT_EQ(c.is_opp_goal_kick(), theirs && base == "goal_kick");
        EXPECT_EQ(c.is_our_kick_in(), ours && base == "kick_in");
        EXPECT_EQ(c.is_opp_kick_in(), theirs && base == "kick_in");
        EXPECT_EQ(c.is_our_corner_kick(), ours && base == "corner_kick");
        EXPECT_EQ(c.is_opp_corner_kick(), theirs && base == "corner_kick");
        bool our_restart = (ours && (KICKS.count(base) != 0 || base == "goalie_catch_ball")) ||
                           (theirs && FAULTS.count(base) != 0) || (before && offence);
        bool their_restart = (theirs && (KICKS.count(base) != 0 || base == "goalie_catch_ball")) ||
                             (ours && FAULTS.count(base) != 0) || (before && !offence);
        EXPECT_EQ(c.is_or_will_be_our_kick(), our_restart);
        EXPECT_EQ(c.is_or_will_be_opp_kick(), their_restart);
        EXPECT_FALSE(our_restart && their_restart);
        checked++;
      }
    }
  }
  EXPECT_EQ(checked, 60 * 4);
}

// A goal kick counts as taken once the ball, seen by the player himself since
// the goal kick began, is more than a metre from both goal-kick spots. The ball
// known from before the referee put it on its spot says nothing: away from the
// spots it made the goal kick look taken, and nobody went to the ball.
TEST(ConditionsPlayModes, GoalKickCountsAsExecutedOnceTheBallLeftItsSpotByMoreThanOneMetre) {
  ConditionsRig rig;
  struct Row {
    _Side side;
    const char* mode;
    _Pos ball;
    int seen;  // cycles from the goal kick's start to the ball's last own see (-1: before it)
    bool ours, theirs;
  } rows[] = {
      {0, "goal_kick_l", {-47, -9}, 0, false, false},    // on the spot
      {0, "goal_kick_l", {-47, -8.0}, 0, false, false},  // exactly 1.0 m from it
      {0, "goal_kick_l", {-47, -7.99}, 0, true, false},  // 1.01 m
      {0, "goal_kick_l", {-46, 9}, 0, false, false},     // 1.0 m from the other spot
      {0, "goal_kick_l", {-30, 0}, 0, true, false},     {0, "goal_kick_l", {-30, 0}, 2, true, false},
      {0, "goal_kick_l", {-30, 0}, -1, false, false},  // the ball from before
      {1, "goal_kick_r", {-30, 0}, 0, true, false},    // our goal kick as the right side
      {0, "goal_kick_r", {47, 8.5}, 0, false, false},  // theirs, near their spot
      {0, "goal_kick_r", {45.5, 9}, 0, false, true},    {0, "goal_kick_r", {45.5, 9}, -1, false, false},
      {0, "play_on", {0, 0}, 0, false, false},
  };
  for (const Row& r : rows) {
    rig.info->set_init_side(r.side);
    // The goal kick began 2 cycles ago.
    rig.play_mode->set_play_mode_info({rig.wm()->time - 2, CZorvStatics::play_mode_value(r.mode)});
    rig.wm()->ball_view_cone = {rig.wm()->time - 2 + r.seen, VIEW_CONE_INSIDE};
    rig.info->set_ball_pos(r.ball);
    EXPECT_EQ(rig.conditions->is_our_goal_kick_executed(), r.ours)
        << r.mode << " " << r.ball.x << " " << r.ball.y << " seen " << r.seen;
    EXPECT_EQ(rig.conditions->is_opp_goal_kick_executed(), r.theirs)
        << r.mode << " " << r.ball.x << " " << r.ball.y << " seen " << r.seen;
  }
}

TEST(ConditionsPlayModes, TheGoalieHoldsTheBallFromTheCatchUntilPlayOnOrAFaultOfItsSide) {
  auto m = [](const char* name) { return _PlayModeInfo{100, CZorvStatics::play_mode_value(name)}; };
  struct Row {
    std::vector<_PlayModeInfo> announcements;
    bool left_holds, right_holds;
  } rows[] = {
      {{}, false, false},
      {{m("goalie_catch_ball_l")}, true, false},
      {{m("goalie_catch_ball_l"), m("free_kick_l")}, true, false},
      {{m("goalie_catch_ball_l"), m("free_kick_l"), m("play_on")}, false, false},
      {{m("goalie_catch_ball_l"), m("back_pass_l")}, false, false},
      {{m("goalie_catch_ball_l"), m("catch_fault_l")}, false, false},
      {{m("goalie_catch_ball_l"), m("catch_fault_r")},
       true,
       false},  // a fault of the other side changes nothing
      {{m("goalie_catch_ball_r"), m("free_kick_r")}, false, true},
      {{m("back_pass_l"), m("goalie_catch_ball_l")}, true, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(CZorvConditions::goalie_catch_ball(0, r.announcements.data(),
                                                 static_cast<int>(r.announcements.size())),
              r.left_holds);
    EXPECT_EQ(CZorvConditions::goalie_catch_ball(1, r.announcements.data(),
                                                 static_cast<int>(r.announcements.size())),
              r.right_holds);
  }
  EXPECT_FALSE(CZorvConditions::goalie_catch_ball(0, nullptr, 5));
  // Through the referee's words as the receive thread hands them over.
  ConditionsRig rig;
  rig.info->set_init_side(1);
  rig.play_mode->analyze_play_mode("goalie_catch_ball_r", 300);
  rig.play_mode->analyze_play_mode("free_kick_r", 300);
  EXPECT_TRUE(rig.conditions->is_our_goalie_catch_ball());
  EXPECT_FALSE(rig.conditions->is_opp_goalie_catch_ball());
  rig.play_mode->analyze_play_mode("play_on", 305);
  EXPECT_FALSE(rig.conditions->is_our_goalie_catch_ball());
}
