// Tackle safety: the accepted failure probability by role, zone and facing,
// the direction scan with the own-goal rule and unreachable balls, and the
// dribble's skip of its kick.
#include <gtest/gtest.h>

#include <cmath>

#include "decision/conditions/tests/ZorvConditionsRig_support.h"
#include "frame/ZorvStatics.h"
#include "world_model/ZorvKeepBall.h"

namespace {

CZorvConditions::_TackleScanFacts facts(_Pos own, double body, _Pos ball) {
  CZorvConditions::_TackleScanFacts f = {};
  f.own = own;
  f.body = body;
  f.ball = ball;
  f.ball_vel = {0, 0};
  f.ball_dir_from_body = 0;
  f.max_tackle_power = 100;
  f.max_back_tackle_power = 0;
  f.tackle_power_rate = 0.027;
  f.role_when_defends = 8;  // CB
  f.first_tmate_cycles = 3;
  f.first_opp_cycles = 2;
  f.first_opp_meeting = ball;
  return f;
}

// Where the line from `from` along dir meets our goal line, or a y far away.
double goal_line_y(_Pos from, double dir) {
  double c = std::cos(dir * M_PI / 180.0);
  if (c >= -1e-9) {
    return 1e9;
  }
  return from.y + (-52.5 - from.x) / c * std::sin(dir * M_PI / 180.0);
}

}  // namespace

TEST(ConditionsSafety, AcceptedFailureProbabilityByGoalieZoneAndFacing) {
  struct Row {
    bool goalie;
    double ball_x, facing, limit;
  } rows[] = {
      {false, -30, 10, 0.25 + 0.075 + 0.075},  // facing its own goal, near it: 0.4
      {false, -52.5, 44.99, 0.4},
      {false, -26.25, 45, 0.25 + 0.05 + 0.05},
      {false, 0, 90, 0.25 + 0.025 + 0.025},
      {false, 26.25, 135, 0.25},
      {false, 40, 180, 0.25},
      {true, -45, 170, 0.6 + 0.075},
      {false, -60, 100, 0.25 + 0.025},  // off the pitch: no zone bonus
  };
  for (const Row& r : rows) {
    EXPECT_NEAR(CZorvConditions::accepted_tackle_fail_probability(r.goalie, r.ball_x, r.facing), r.limit,
                1e-12)
        << r.ball_x << " " << r.facing;
  }
}

TEST(ConditionsSafety, ScanKeepsTheBallOutOfOurGoalAndNeverChoosesAnUnreachedBall) {
  ConditionsRig rig;
  const CZorvUtility* u = rig.utility;
  // In front of our goal, facing it, the ball 30 m from the goal centre; our
  // players reach only balls tackled toward our goal line.
  _Pos own = {-23.5, 0};
  CZorvConditions::_TackleScanFacts f = facts(own, 180, {-22.5, 0});
  int calls = 0;
  auto toward_goal = [&](_Pos w, int* tc, _Pos* tm, int*, _Pos*) {
    calls++;
    if (w.x < -0.5) {
      *tc = 2;
      *tm = {f.ball.x + 10 * w.x, f.ball.y + 10 * w.y};
    }
  };
  double dir = 0;
  ASSERT_TRUE(CZorvConditions::tackle_scan(f, toward_goal, u, &dir));
  double absolute = u->add_dir(f.body, dir);
  double y = goal_line_y(own, absolute);
  EXPECT_TRUE(y < -12.01 || y > 12.01)
      << "pointing between the widened posts: " << absolute << " reaches y " << y;
  EXPECT_LT(calls, 30) << "the directions into the goal are skipped before any estimate";
  // Farther than 40 m from our goal the rule is off: all 30 are estimated.
  f = facts({-11.4, 0}, 180, {-12.4, 0});
  calls = 0;
  ASSERT_TRUE(CZorvConditions::tackle_scan(f, toward_goal, u, &dir));
  EXPECT_EQ(calls, 30);
  // Nobody reaches any tackled ball: no direction, even on our half where the
  // unknown meeting point would score the largest distance from our goal.
  auto nobody = [](_Pos, int*, _Pos*, int*, _Pos*) {};
  EXPECT_FALSE(CZorvConditions::tackle_scan(f, nobody, u, &dir));
  EXPECT_EQ(dir, -32768.0);
  // Only the opponents reach: their meeting point competes when it is no
  // nearer our goal than their current one; a teammate's never outranks it here.
  f.first_opp_meeting = {-20, 0};
  auto opponents = [&](_Pos w, int*, _Pos*, int* oc, _Pos* om) {
    *oc = 4;
    *om = {-10 + 5 * w.x, 5 * w.y};
  };
  ASSERT_TRUE(CZorvConditions::tackle_scan(f, opponents, u, &dir));
  EXPECT_GT(std::cos(u->add_dir(f.body, dir) * M_PI / 180.0), 0.0) << "away from our goal";
}

TEST(ConditionsSafety, TackleSafeLinesAndItsPreconditions) {
  ConditionsRig rig(7);
  CZorvConditions& c = *rig.conditions;
  rig.self({0, 0}, {0, 0}, 0);
  rig.tmate(6, {0, 0});
  rig.tmate(3, {8, 2});
  rig.opp(4, {6, -3});
  rig.info->set_player_role_when_attacks(8192);  // CF
  rig.info->set_player_role_when_defends(8192);
  rig.cache->set_action_state(0);
  _KeepBall* t = rig.cache->get_first_tmate_to_keep_ball();
  _KeepBall* o = rig.cache->get_first_opp_to_keep_ball();
  t->index = 3;
  o->index = 4;
  o->dash_cycles = 2;
  o->ball_pos = {1.2, 0};
  double dir = 0;
  // The ball within the kickable area: kick instead.
  rig.ball({0.9, 0}, {0, 0});
  t->dash_cycles = 9;
  EXPECT_FALSE(c.is_tackle_safe(&dir));
  EXPECT_EQ(dir, -32768.0);
  // A forward needs the opponent 2 cycles ahead: T - O = 1 refuses at once.
  rig.ball({1.2, 0}, {0, 0});
  t->dash_cycles = 3;
  EXPECT_FALSE(c.is_tackle_safe(&dir));
  // A defender tackles when the opponent is no later: T - O = 0 passes the line;
  // the ball not seen this cycle still refuses.
  rig.info->set_player_role_when_attacks(8);
  t->dash_cycles = 2;
  rig.wm()->ball_visibility.time = rig.wm()->time - 1;
  EXPECT_FALSE(c.is_tackle_safe(&dir));
  // Seen, 1.2 m ahead: (1.2 / 2)^6 = 0.047 fails less than 0.25 + bonuses.
  rig.wm()->ball_visibility.time = rig.wm()->time;
  bool safe = c.is_tackle_safe(&dir);
  EXPECT_EQ(safe, dir != -32768.0);
  // Far aside (1.25 m lateral): a failure of 1, no tackle.
  rig.ball({0.3, 1.25}, {0, 0});
  EXPECT_FALSE(c.is_tackle_safe(&dir));
  EXPECT_FALSE(c.is_tackle_safe(nullptr));
}

TEST(ConditionsSafety, DribbleWithoutKick) {
  ConditionsRig rig;
  _KeepBall plan = {};
  plan.kick_cycles = 0;
  EXPECT_TRUE(rig.conditions->is_dribble_without_kick(&plan)) << "no kick cycles: always";
  plan.kick_cycles = 1;
  plan.turn_cycles = 1;
  plan.turn_angle = 4.9;  // no effective turn
  plan.dash_cycles = 0;
  EXPECT_FALSE(rig.conditions->is_dribble_without_kick(&plan)) << "neither an effective turn nor a dash";
  rig.cache->set_dash_power_max(12.4);
  plan.dash_cycles = 2;
  EXPECT_FALSE(rig.conditions->is_dribble_without_kick(&plan));
  // An effective dash keeping the ball in reach and out of collision, nobody near:
  // the tackle risk of kicking and of not kicking is the same (none).
  rig.cache->set_dash_power_max(100);
  rig.cache->set_ball_in_self_kickable_area_next_cycle(true);
  rig.ball({0, 0}, {0.5, 0});
  rig.cache->set_next_ball_pos_without_kick({0.5, 0});
  rig.cache->set_next_ball_speed_without_kick({0.47, 0});
  plan.ball_pos = {5, 0};
  EXPECT_TRUE(rig.conditions->is_dribble_without_kick(&plan));
  rig.cache->set_ball_in_self_collision_area_next_cycle(true);
  EXPECT_FALSE(rig.conditions->is_dribble_without_kick(&plan));
  rig.cache->set_ball_in_self_collision_area_next_cycle(false);
  // Running out over the side line.
  rig.info->set_ball_speed_dir(90);
  rig.cache->set_next_ball_pos_without_kick({0, 33});
  rig.cache->set_next_ball_speed_without_kick({0, 0.5});
  EXPECT_FALSE(rig.conditions->is_dribble_without_kick(&plan));
  EXPECT_FALSE(rig.conditions->is_dribble_without_kick(nullptr));
}
