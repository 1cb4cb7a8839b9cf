#include "decision/positions/ZorvCalculatePositions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "decision/positions/tests/ZorvInterceptionRig_support.h"
#include "frame/ZorvStatics.h"

// Optimised keeping and blocking for ourselves (unum 1, index 0, type 0 of the
// recorded parameters, stamina known: the stamina-and-turn model).

namespace {

constexpr int NOW = 100;

bool on_pitch(_Pos p) {
  const _Region& r = CZorvStatics::PITCH_AREA;
  return r.x_min <= p.x && p.x <= r.x_max && r.y_min <= p.y && p.y <= r.y_max;
}

class OptimisedKeeping : public ::testing::Test {
 protected:
  InterceptionRig rig;
  _WorldModel* wm = nullptr;

  OptimisedKeeping() {
    wm = rig.world->get_world_model();
    rig.info->set_player_type(0);
    self({0.0, 0.0}, 0.0);
    no_opponent();
  }

  void self(_Pos pos, double body, _Pos vel = {0.0, 0.0}) {
    _PlayerModel& p = wm->tmates[0];
    p.pos = {NOW, pos};
    p.vel = {NOW, vel};
    p.body_angle = {NOW, body};
    p.stamina = {NOW, 8000.0};
    p.type = {NOW, 0};
    p.visibility = {NOW, VISIBILITY_PLAYER_SEEN};
    rig.info->set_body_angle(body);
  }
  void ball(_Pos pos, _Pos vel) {
    wm->ball_pos = {NOW, pos};
    wm->ball_vel = {NOW, vel};
    wm->ball_visibility = {NOW, VISIBILITY_BALL_SEEN};
  }
  void no_opponent() { rig.cache->get_first_opp_to_keep_ball()->index = KEEP_BALL_NO_PLAYER; }
  void opponent_in(int cycles) {
    _KeepBall* opp = rig.cache->get_first_opp_to_keep_ball();
    opp->index = 4;
    opp->dash_cycles = cycles;
    opp->turn_cycles = 0;
  }

  // Our own first interception of the world model's ball, as Play computes it.
  _KeepBall first_interception() {
    _KeepBall kb;
    kb.area = CZorvStatics::PITCH_AREA_WITH_MARK;
    EXPECT_TRUE(rig.info->set_keep_ball_parameters(&kb, 0, 0, 10, 10, true, true, 0, 0, 0));
    kb.max_cycles = rig.table_size(0);
    kb.radius -= CZorvStatics::SECURE_MARGIN_DIST;
    kb.reach = kb.radius;
    EXPECT_TRUE(rig.calculate->calc_position_to_keep_ball(&kb, nullptr, false));
    return kb;
  }

  // The last cycle of the ball's walk from the world model on: on the pitch,
  // nearer the opponent goal than the cycle before, at least v_min fast.
  int last_walk_cycle(int limit) {
    const double v_min = rig.strategy->GetDistanceAverageInOneCycle(0);
    _Pos p = wm->ball_pos.value;
    _Pos v = wm->ball_vel.value;
    double previous = CZorvUtility::pp_square_dist(p, CZorvStatics::OPP_GOAL_CENTER_POS);
    int last = 0;
    for (int t = 1; t < limit; t++) {
      p = {p.x + v.x, p.y + v.y};
      v = {v.x * 0.94, v.y * 0.94};
      double d = CZorvUtility::pp_square_dist(p, CZorvStatics::OPP_GOAL_CENTER_POS);
      if (!on_pitch(p) || d >= previous || std::hypot(v.x, v.y) < v_min) {
        break;
      }
      previous = d;
      last = t;
    }
    return last;
  }

  static bool same(const _KeepBall& a, const _KeepBall& b) {
    return a.dash_cycles == b.dash_cycles && a.turn_cycles == b.turn_cycles && a.ball_pos.x == b.ball_pos.x &&
           a.ball_pos.y == b.ball_pos.y && a.player_pos.x == b.player_pos.x && a.body_dir == b.body_dir &&
           a.max_cycles == b.max_cycles;
  }
};

}  // namespace

TEST_F(OptimisedKeeping, ABallRollingAwayFromTheGoalIsLeftAsItIs) {
  ball({3.0, 0.0}, {-1.5, 0.0});
  _KeepBall kb = first_interception();
  _KeepBall before = kb;
  EXPECT_FALSE(rig.calculate->calc_optimized_keeping(&kb));
  EXPECT_TRUE(same(kb, before));
}

TEST_F(OptimisedKeeping, AGainOfFiveCyclesOrLessIsNotTaken) {
  // Facing the ball, which rolls toward the opponent goal: no turn in the first
  // interception, so the later point must be more than 5 cycles later.
  ball({3.0, 0.0}, {2.0, 0.0});
  _KeepBall kb = first_interception();
  ASSERT_EQ(kb.turn_cycles, 0);
  const int start = kb.dash_cycles + 1;
  _KeepBall before = kb;
  // The opponent arrives at start + 6: the walk ends at start + 4, the last
  // candidate start + 5.
  opponent_in(start + 6);
  EXPECT_FALSE(rig.calculate->calc_optimized_keeping(&kb));
  EXPECT_TRUE(same(kb, before));
  // Two or more opponents of unknown type: the extra cycles of the slowest of
  // our types shorten the window further (never lengthen it).
  rig.cache->set_count_of_unknown_opp_player_types(5);
  EXPECT_FALSE(rig.calculate->calc_optimized_keeping(&kb));
  EXPECT_TRUE(same(kb, before));
}

TEST_F(OptimisedKeeping, ALaterMeetingReplacesTheRecordWhereTheWalkEnds) {
  struct Case {
    const char* what;
    _Pos ball;
    _Pos vel;
  };
  // The ball rolls at 1.3 toward the opponent goal from just behind us; v_min
  // is type 0's average of three dashes and a rest, 0.6876, which 1.3 * 0.94^t
  // passes below at t = 11.
  const Case cases[] = {
      // Straight at the goal from the centre: the walk ends when the ball is
      // too slow (last cycle 10).
      {"slowing down", {3.0, 0.0}, {1.3, 0.0}},
      // Near the goal line: the ball crosses x = 52.5 at cycle 10 (last 9).
      {"pitch edge", {43.0, 20.0}, {1.3, 0.0}},
      // Across the goal mouth: the walk ends when the ball stops approaching.
      {"no longer approaching", {45.0, -5.0}, {0.92, 0.92}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double speed = std::hypot(c.vel.x, c.vel.y);
    // Half a metre ahead of the ball, facing its way, so that it can keep up.
    self({c.ball.x + 0.5 * c.vel.x / speed, c.ball.y + 0.5 * c.vel.y / speed},
         std::atan2(c.vel.y, c.vel.x) * RAD_TO_DEG);
    ball(c.ball, c.vel);
    no_opponent();
    _KeepBall kb = first_interception();
    const int first = kb.dash_cycles + kb.turn_cycles;
    const int last = last_walk_cycle(200);
    ASSERT_GT(last - (first + 1), 5);
    ASSERT_TRUE(rig.calculate->calc_optimized_keeping(&kb));
    // The walk's last cycle t gives the window t + 1: the estimate describes t.
    EXPECT_EQ(kb.dash_cycles + kb.turn_cycles, last);
    EXPECT_TRUE(on_pitch(kb.ball_pos));
    EXPECT_EQ(kb.max_cycles, last + 1);
  }
}

TEST_F(OptimisedKeeping, BlockingLooksAtMostThreeCyclesAhead) {
  // The opponent dribbles toward our goal at 0.6 per cycle, 6 m ahead.
  ball({-6.0, 0.0}, {-0.6, 0.0});
  self({0.0, 0.0}, 180.0);
  _KeepBall kb;
  kb.area = CZorvStatics::PITCH_AREA;
  _KeepBallStrategy constant;
  constant.flags = KEEP_BALL_OWN_BALL_DECAY;
  constant.ball_decay = 1.0;
  ASSERT_TRUE(rig.info->set_keep_ball_parameters(&kb, 0, 0, 10, 10, true, true, 0, 0, 0));
  kb.max_cycles = rig.table_size(0);
  kb.radius -= CZorvStatics::SECURE_MARGIN_DIST;
  kb.reach = 2.0 * rig.params->get_player_size();
  ASSERT_TRUE(rig.calculate->calc_position_to_keep_ball(&kb, &constant, false));
  const int first = kb.dash_cycles + kb.turn_cycles;
  ASSERT_TRUE(rig.calculate->calc_optimized_blocking(&kb));
  EXPECT_GE(kb.dash_cycles + kb.turn_cycles, first);
  EXPECT_LE(kb.max_cycles, first + 3 + 1);
  EXPECT_NEAR(kb.ball_vel.x, -0.6, 1e-12) << "the opponent keeps its speed";

  // An opponent beyond the pitch: no step is looked at, the record stays.
  _KeepBall outside = kb;
  outside.ball_pos = {-60.0, 0.0};
  _KeepBall before = outside;
  EXPECT_FALSE(rig.calculate->calc_optimized_blocking(&outside));
  EXPECT_TRUE(same(outside, before));
}

TEST_F(OptimisedKeeping, NoOwnNumberNoOptimisation) {
  ball({3.0, 0.0}, {2.5, 0.0});
  _KeepBall kb = first_interception();
  _KeepBall before = kb;
  rig.info->set_unum(0);
  EXPECT_FALSE(rig.calculate->calc_optimized_keeping(&kb));
  EXPECT_FALSE(rig.calculate->calc_optimized_blocking(&kb));
  EXPECT_TRUE(same(kb, before));
  EXPECT_FALSE(rig.calculate->calc_optimized_keeping(nullptr));
}

TEST_F(OptimisedKeeping, ABackwardRunMayWinAShortWindowAndKeepsTheFacingBody) {
  // We stand at (2.5, 0) facing -x, already drifting back along +x at 0.4; the
  // ball at (3, 0) rolls away along +x at 0.9. Our first interception needed a
  // turn: one cycle, the ball then at 3.9. The walk: cycles 2, 3, 4 pass
  // (speeds 0.795, 0.748, 0.703 >= 0.6876), cycle 5 is too slow: the window is
  // 5 cycles, at most MAX_BACKWARD_CYCLES. Forward, the drift lets a turn do
  // at most 60 degrees, then 100, then 136: three turns leave one dash, far
  // short. Backward (no turn) four dashes at 0.7 of the push, 0.42, 1.008,
  // 1.6632, 2.34528, plus the drift 0.4 + 0.16 + 0.064 + 0.0256: 5.49488,
  // within reach of the ball at 5.954.
  // The first interception's record after its one turn, the player drifting at drift.
  auto after_the_turn = [&](_Pos drift) {
    _KeepBall r = first_interception();
    r.turn_cycles = 1;
    r.dash_cycles = 0;
    r.ball_pos = {3.9, 0.0};
    r.ball_vel = {0.9 * 0.94, 0.0};
    r.run_start = {2.5, 0.0};
    r.player_vel = drift;
    return r;
  };
  self({2.5, 0.0}, 180.0, {0.4, 0.0});
  ball({3.0, 0.0}, {0.9, 0.0});
  _KeepBall kb = after_the_turn({0.4, 0.0});
  ASSERT_TRUE(rig.calculate->calc_optimized_keeping(&kb));
  EXPECT_EQ(kb.turn_cycles, 0);
  EXPECT_EQ(kb.dash_cycles, 4);
  EXPECT_NEAR(std::fabs(kb.body_dir), 180.0, 1e-9) << "facing the way the player stands, not the run";
  EXPECT_NEAR(kb.player_pos.x, 2.5 + 0.6496 + 2.34528, 1e-6);
  EXPECT_NEAR(kb.ball_pos.x, 3.0 + 0.9 * (1 - std::pow(0.94, 4)) / 0.06, 1e-9);
  // From rest the window is too short either way: the turn and three dashes
  // (2.376) and four backward dashes (2.34528) both end more than the reach
  // from the ball; the record is left as it was.
  self({2.5, 0.0}, 180.0);
  _KeepBall still = after_the_turn({0.0, 0.0});
  const _KeepBall before = still;
  EXPECT_FALSE(rig.calculate->calc_optimized_keeping(&still));
  EXPECT_TRUE(same(still, before));
}
