// The prediction's closed forms, markers and guarded edges (the physics itself is
// checked against the stand-in and the real server in the two sibling tests).
#include <gtest/gtest.h>

#include <cmath>

#include "frame/ZorvStatics.h"
#include "world_model/tests/ZorvInfoPrediction_support.h"

namespace {

struct InfoPrediction : ::testing::Test {
  PredictionRig rig;
  CZorvInfo& info = *rig.info;
  const CZorvParameters& params = *rig.params;
};

bool finite(_Pos p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

TEST_F(InfoPrediction, DashGainsKeepTheirSignAtEveryStaminaLevel) {
  // Safe stamina = stamina - 0.3 * 4000 - 1 (defaults: recover_dec_thr 0.3, stamina_max 4000).
  EXPECT_DOUBLE_EQ(info.get_safe_stamina(4000), 2799);
  struct Row {
    double stamina;
    double forward;   // gain of the strongest safe forward dash
    double backward;  // and backward: the same power, sent at 180 degrees, pushes 0.7 of it
  } rows[] = {
      {8000, 0.6, -0.42},              // both at full power
      {1301, 0.006 * 100, -0.42},      // 100 safe: full power both ways
      {1251, 0.006 * 50, -0.7 * 0.3},  // 50 safe
      {1201, 0.0, -0.0},               // nothing safe
      {500, 0.0, -0.0},                // tired: never a dash of the other sign
      {-50, 0.0, -0.0},
  };
  for (const Row& r : rows) {
    EXPECT_NEAR(info.get_speed_dash_max(0, r.stamina, 1.0), r.forward, 1e-12) << r.stamina;
    EXPECT_NEAR(info.get_speed_dash_max(0, r.stamina, -1.0), r.backward, 1e-12) << r.stamina;
  }
}

TEST_F(InfoPrediction, SafeSpeedSearchBoundsNeverInvertForATiredPlayer) {
  // A run along +x with the ball 0.5 m ahead; the tired player may dash neither
  // way, so whatever the keep rule wants the result is 0.
  _KeepBall kb = {};
  kb.player_type = 0;
  kb.run_start = {0, 0};
  kb.body_dir = 0;
  kb.ball_pos = {0.5, 0.0};
  kb.radius = 1.085;
  kb.dash_cycles = 1;
  info.set_player_type(0);
  for (double stamina : {500.0, 4000.0}) {
    info.set_stamina(stamina);
    double hi = std::min(0.6, info.get_speed_dash_max(0, stamina, 1.0));
    double lo = std::max(info.get_speed_dash_max(0, stamina, -1.0), -0.6);
    ASSERT_LE(lo, hi);
    for (double offset : {-2.0, 0.0, 0.3, 2.0}) {
      double t = info.get_speed_dash_to_keep_ball_safe(&kb, false, 0.2, offset, false, 0.1);
      EXPECT_GE(t, lo) << stamina << " " << offset;
      EXPECT_LE(t, hi) << stamina << " " << offset;
    }
  }
  // Far ahead of the keep distance: the strongest safe dash.
  kb.ball_pos = {3.0, 0.0};
  info.set_stamina(4000);
  EXPECT_NEAR(info.get_speed_dash_to_keep_ball_safe(&kb, false, 0.2, 0.0, false, 0.1), 0.6, 1e-12);
  EXPECT_EQ(info.get_speed_dash_to_keep_ball_safe(nullptr, false, 0.2, 0.0, false, 0.1), 0.0);
}

TEST_F(InfoPrediction, SpeedToObtainAndTurnLimits) {
  // 0.3 along a body of 0 degrees and 0.4 across it.
  EXPECT_NEAR(info.get_speed_dash_to_obtain_speed_value({0.3, 0.4}, 0, 1.0), std::sqrt(1 - 0.16) - 0.3,
              1e-12);
  EXPECT_NEAR(info.get_speed_dash_to_obtain_speed_value({0.3, 0.4}, 0, -1.0), -std::sqrt(1 - 0.16) - 0.3,
              1e-12);
  // Not above the lateral part: cancel the part along the body.
  EXPECT_NEAR(info.get_speed_dash_to_obtain_speed_value({0.3, 0.4}, 0, 0.4), -0.3, 1e-12);
  EXPECT_NEAR(info.get_max_turn_dir(0.4, 0), 180.0 / 3.0, 1e-12);
  EXPECT_NEAR(info.get_min_turn_dir(0.4, 0), -180.0 / 3.0, 1e-12);
  EXPECT_TRUE(std::isfinite(info.get_max_turn_dir(-0.2, 0)));  // 1 + 5 * -0.2 = 0
  // The dash power for the greatest useful speed (type 0 of the defaults: 0.006
  // per power unit, player_speed_max 1.2): at rest the full power; at 0.8 along
  // the body what is left to 1.2; tired none.
  info.set_player_type(0);
  info.set_stamina(4000);
  info.set_body_angle(0);
  info.set_speed({0, 0});
  EXPECT_NEAR(info.get_dash_power_max(), 100, 1e-9);
  info.set_speed({0.8, 0});
  EXPECT_NEAR(info.get_dash_power_max(), (params.get_h_player_speed_max(0) - 0.8) / 0.006, 1e-9);
  info.set_speed({0, 0});
  info.set_stamina(1000);
  EXPECT_EQ(info.get_dash_power_max(), 0.0);
}

TEST_F(InfoPrediction, CommandsOnTheNextOwnAndBallPositions) {
  rig.set_self({0, 0}, {0.2, 0}, 0, 0);
  rig.set_ball({0.6, 0}, {0.1, 0});
  _CommandsArray c = {};
  c.count = 2;
  c.commands[0].name = COMMAND_DASH;
  c.commands[0].power = 100;
  c.commands[1].name = COMMAND_CATCH;
  _Pos self = info.get_next_self_position(&c);
  EXPECT_EQ(self.x, 0.0) << "a catch after a dash keeps the recorded position";
  EXPECT_EQ(self.y, 0.0);
  _Pos v = info.get_next_ball_speed(&c);
  EXPECT_EQ(v.x, 0.0);
  EXPECT_EQ(v.y, 0.0);
  // Without commands: inertia alone.
  c.count = 0;
  EXPECT_NEAR(info.get_next_self_position(&c).x, 0.2, 1e-12);
  EXPECT_NEAR(info.get_next_ball_position(&c).x, 0.7, 1e-12);
  // A count beyond the array is read as its ten records; a negative one as none.
  c.count = 1000;
  for (int i = 0; i < COMMANDS_ARRAY_SIZE; i++) {
    c.commands[i].name = COMMAND_TURN_NECK;
  }
  EXPECT_NEAR(info.get_next_self_position(&c).x, 0.2, 1e-12);
  c.count = -4;
  EXPECT_NEAR(info.get_next_ball_position(&c).x, 0.7, 1e-12);
  // A kick of a ball beyond the kickable area changes nothing.
  rig.set_ball({1.5, 0}, {0.1, 0});
  _CommandsArray k = {};
  k.count = 1;
  k.commands[0].name = COMMAND_KICK;
  k.commands[0].power = 100;
  EXPECT_NEAR(info.get_next_ball_position(&k).x, 1.6, 1e-12);
  EXPECT_NEAR(info.get_next_ball_speed(&k).x, 0.1, 1e-12);
  // Missing records.
  rig.world->get_world_model()->ball_vel.time = UNKNOWN_TIME;
  EXPECT_EQ(info.get_next_ball_speed(&k).x, -32768.0);
  EXPECT_NEAR(info.get_next_ball_position(&c).x, 1.5, 1e-12) << "an unknown velocity counts as none";
  rig.world->get_world_model()->ball_pos.time = UNKNOWN_TIME;
  EXPECT_EQ(info.get_next_ball_position(&c).x, -32768.0);
  rig.world->get_world_model()->tmates[0].body_angle.time = UNKNOWN_TIME;
  EXPECT_EQ(info.get_next_self_position(&c).x, -32768.0);
  EXPECT_EQ(info.get_next_tmate_position(11).x, -32768.0);
  EXPECT_EQ(info.get_next_opp_position(-1).x, -32768.0);
  EXPECT_EQ(info.get_next_opp_position(3).x, -32768.0);
}

TEST_F(InfoPrediction, DecaySeriesMarkersAndClosedForms) {
  // ball_decay 0.94
  EXPECT_NEAR(info.get_distance_made_by_ball_with_speed_in_cycles(2.0, 3), 2.0 * (1 + 0.94 + 0.94 * 0.94),
              1e-12);
  EXPECT_NEAR(info.get_ball_speed_to_make_distance_in_cycles(2.0 * (1 + 0.94), 2), 2.0, 1e-12);
  EXPECT_EQ(info.get_ball_speed_to_make_distance_in_cycles(10, 0), 32767.0);
  EXPECT_EQ(info.get_ball_speed_to_make_distance_in_cycles(10, -3), 32767.0);
  EXPECT_EQ(info.get_ball_cycles_to_make_distance_with_speed(0, 1), 0);
  EXPECT_EQ(info.get_ball_cycles_to_make_distance_with_speed(10, 0), 32767);
  // 1 - d (1 - decay) / v = 1 - 40 * 0.06 / 2 < 0: never.
  EXPECT_EQ(info.get_ball_cycles_to_make_distance_with_speed(40, 2), 32767);
  // 2 + 1.88 = 3.88 covers 3.5 in the second cycle.
  EXPECT_EQ(info.get_ball_cycles_to_make_distance_with_speed(3.5, 2), 2);
  EXPECT_EQ(info.get_ball_cycles_to_make_distance_with_desired_end_speed(10, 0), -1);
  EXPECT_EQ(info.get_ball_cycles_to_make_distance_with_desired_end_speed(10, -1), -1);
  int n = info.get_ball_cycles_to_make_distance_with_desired_end_speed(10, 0.5);
  EXPECT_EQ(n, static_cast<int>(std::ceil(std::log(0.5 / (0.5 + 0.06 * 10)) / std::log(0.94))));
  EXPECT_NEAR(info.get_ball_speed_to_make_distance_with_desired_end_speed(10, 0.5), 0.5 / std::pow(0.94, n),
              1e-12);
  // A player: decay 0.4, gain 0.6 from rest: speeds 0.24, 0.336; distances 0.6, 1.44.
  EXPECT_NEAR(info.get_player_speed_after_cycles(0, 0.6, 1, 0), 0.24, 1e-12);
  EXPECT_NEAR(info.get_player_speed_after_cycles(0, 0.6, 2, 0), 0.336, 1e-12);
  EXPECT_NEAR(info.get_distance_made_by_player_with_speed_in_cycles(0, 0.6, 2, 0), 1.44, 1e-12);
  EXPECT_NEAR(info.get_player_speed_to_make_distance_in_cycles(0, 1.44, 2, 0), 0.6, 1e-12);
  EXPECT_EQ(info.get_player_speed_to_make_distance_in_cycles(0, 1.44, 0, 0), 32767.0);
  EXPECT_EQ(info.get_player_cycles_to_make_distance_with_speed(0, {0, 0}, {1.44, 0}, 0, 0.6, 0), 2);
  EXPECT_EQ(info.get_player_cycles_to_make_distance_with_speed(0, {0, 0}, {1.45, 0}, 0, 0.6, 0), 3);
  // Coasting never covers 5 m from a speed of 1 (1 + 0.4 + ...= 1.67): the loop ends.
  EXPECT_EQ(info.get_player_cycles_to_make_distance_with_speed(0, {0, 0}, {5, 0}, 1.0, 0.0, 0), 32767);
  EXPECT_EQ(info.get_player_cycles_to_make_distance_with_speed(0, {0, 0}, {5, 0}, 1.0, -0.6, 0), 32767);
  // With stamina: a rested player equals the constant series; a tired one never moves backwards.
  EXPECT_NEAR(info.get_distance_made_by_player_with_speed_and_stamina_in_cycles(0, 0.6, 4000, 2, false), 1.44,
              1e-12);
  EXPECT_EQ(info.get_distance_made_by_player_with_speed_and_stamina_in_cycles(0, 0.6, 500, 5, false), 0.0);
  EXPECT_EQ(info.get_distance_made_by_player_with_speed_and_stamina_in_cycles(0, 0.6, 500, -5, true), 0.0);
  // Backward the gain 0.42 is power 100 at 0.7, costing 100: 0.42, then 0.168 + 0.42.
  EXPECT_NEAR(info.get_distance_made_by_player_with_speed_and_stamina_in_cycles(0, 0.42, 4000, 2, true),
              1.008, 1e-12);
  // 100 safe, then 1301 - 100 + 45 leaves 45: 0.42, then 0.168 + 0.7 * 45 * 0.006.
  EXPECT_NEAR(info.get_distance_made_by_player_with_speed_and_stamina_in_cycles(0, 0.42, 1301, 2, true),
              0.777, 1e-12);
}

TEST_F(InfoPrediction, KickInADirection) {
  double dir = 0.0;
  _Pos kick = {1, 1};
  _Pos result = {1, 1};
  // A still ball: the whole acceleration goes along dir.
  EXPECT_TRUE(info.get_ball_speed_to_kick_in_dir(dir, {0, 0}, 2.0, &kick, &result));
  EXPECT_NEAR(result.x, 2.0, 1e-12);
  EXPECT_NEAR(result.y, 0.0, 1e-12);
  // A sideways ball: the kick cancels the lateral part.
  EXPECT_TRUE(info.get_ball_speed_to_kick_in_dir(dir, {0.5, 1.0}, 2.0, &kick, &result));
  EXPECT_NEAR(result.y, 0.0, 1e-12);
  EXPECT_NEAR(result.x, 0.5 + std::sqrt(4.0 - 1.0), 1e-12);
  // Too much sideways speed: against the ball's motion, false.
  EXPECT_FALSE(info.get_ball_speed_to_kick_in_dir(dir, {0, 2.0}, 1.0, &kick, &result));
  EXPECT_NEAR(result.y, 1.0, 1e-12);
  // A ball running back faster than the kick can reverse.
  EXPECT_FALSE(info.get_ball_speed_to_kick_in_dir(dir, {-2.5, 0}, 2.0, &kick, &result));
  // No acceleration (the ball out of reach): false, the ball as it is, never NaN.
  for (double accel : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
    EXPECT_FALSE(info.get_ball_speed_to_kick_in_dir(dir, {0.3, 0.4}, accel, &kick, &result)) << accel;
    EXPECT_EQ(kick.x, 0.0);
    EXPECT_EQ(kick.y, 0.0);
    EXPECT_EQ(result.x, 0.3);
    EXPECT_EQ(result.y, 0.4);
  }
  EXPECT_FALSE(info.get_ball_speed_to_kick_in_dir(dir, {0, 0}, 0.0, nullptr, nullptr));
  // The strongest kick: 2.7 touching ahead, 0 beyond reach (type 0's default area 1.085).
  info.set_player_type(0);
  EXPECT_NEAR(info.get_ball_speed_max_from_kick({0.385, 0}, {0, 0}, 0), 2.7, 1e-12);
  EXPECT_NEAR(info.get_ball_speed_max_from_kick({0, 0.385}, {0, 0}, 0), 2.7 * 0.875, 1e-12);
  EXPECT_EQ(info.get_ball_speed_max_from_kick({1.1, 0}, {0, 0}, 0), 0.0);
}

TEST_F(InfoPrediction, TackleProbabilitiesSecureDirectionsAndPassCover) {
  // tackle_dist 2, tackle_back_dist 0, width 1.25, exponent 6.
  EXPECT_NEAR(info.get_tackle_fail_probability({0, 0}, {2, 0}, 0), 1.0, 1e-12);
  EXPECT_NEAR(info.get_tackle_fail_probability({0, 0}, {1, 0}, 0), 1.0 / 64, 1e-12);
  EXPECT_NEAR(info.get_tackle_fail_probability({0, 0}, {0, 1}, 90), 1.0 / 64, 1e-12);
  EXPECT_EQ(info.get_tackle_fail_probability({0, 0}, {-0.5, 0}, 0), 1.0);
  // No opponent in the cache's order: nothing threatens.
  EXPECT_EQ(info.get_opp_tackle_fail_probability_in_next_cycle({0, 0}), 1.0);
  // An opponent 1.5 m ahead of the target, facing it: it steps in and tackles.
  _WorldModel* wm = rig.world->get_world_model();
  wm->opps[4].pos = {wm->time, {1.5, 0}};
  wm->opps[4].body_angle = {wm->time, 180};
  wm->opps[4].visibility = {wm->time, VISIBILITY_PLAYER_SEEN};
  wm->opps[4].type = {wm->time, 0};
  _OrderOfOppsArray* order = rig.cache->get_order_of_opps_near_to_ball();
  order->count = 2;
  order->index[0] = 4;
  order->index[1] = 99;  // a stale index is skipped
  // x = 1.5 - sqrt(0.385^2) = 1.115 -> a step of min(0.6, 1.115) = 0.6 -> 0.9 ahead.
  EXPECT_NEAR(info.get_opp_tackle_fail_probability_in_next_cycle({0, 0}), std::pow(0.9 / 2, 6), 1e-12);
  wm->opps[4].body_angle.value = 0;  // facing away: the target lies behind it
  EXPECT_EQ(info.get_opp_tackle_fail_probability_in_next_cycle({0, 0}), 1.0);
  // Secure directions: inside the radius 180; the margin never below 5 degrees.
  EXPECT_EQ(info.get_secure_dir({0, 0}, {1, 0}, 0, 1.0, 0), 180.0);
  EXPECT_NEAR(info.get_secure_dir({0, 0}, {100, 0}, 3, 0.1, 0), 2.0, 1e-12);
  EXPECT_NEAR(info.get_secure_dir({0, 0}, {2, 0}, 10, 1.0, 0), 20.0, 1e-9);  // asin(1/2) = 30
  // Pass cover: 3 m aside of a pass along +x, 1 m clearance.
  EXPECT_NEAR(info.get_uncover_dist_from_pass({0, 0}, 0, {4, 3}, 1.0), 2.0, 1e-12);
  EXPECT_EQ(info.get_uncover_dist_from_pass({0, 0}, 0, {4, 0.5}, 1.0), 0.0);
  EXPECT_NEAR(info.get_uncover_angle_from_pass({0, 0}, 0, {4, 3}, 1.0), std::atan2(2.0, 4.0) * 180 / M_PI,
              1e-9);
  EXPECT_EQ(info.get_uncover_angle_from_pass({0, 0}, 0, {4, -0.5}, 1.0), 0.0);
  // Identification support: both positions 10 m from the observer, tolerance 1.0.
  EXPECT_EQ(info.get_minimal_steps_made_by_player_between_two_pos({0, 0}, {10, 0}, {0, 10}),
            static_cast<int>(std::ceil((std::sqrt(200.0) - 1.0) / params.get_player_speed_max())));
}

TEST_F(InfoPrediction, NoPredictionLeavesNaNOrInfinity) {
  // Hostile figures in the records: nothing that leaves is NaN or infinite.
  rig.set_self({0, 0}, {0.2, 0.1}, 30, 0);
  rig.set_ball({0.5, 0.2}, {0.3, -0.1});
  _CommandsArray c = {};
  c.count = 3;
  c.commands[0].name = COMMAND_KICK;
  c.commands[0].power = NAN;
  c.commands[0].dir = INFINITY;
  c.commands[1].name = COMMAND_DASH;
  c.commands[1].power = INFINITY;
  c.commands[2].name = COMMAND_TACKLE;
  c.commands[2].dir = NAN;
  EXPECT_TRUE(finite(info.get_next_self_position(&c)));
  EXPECT_TRUE(finite(info.get_next_ball_position(&c)));
  EXPECT_TRUE(finite(info.get_next_ball_speed(&c)));
  EXPECT_TRUE(std::isfinite(info.get_secure_dir({0, 0}, {0.5, 0}, 0, 0.0, 0)));
  EXPECT_TRUE(std::isfinite(info.get_secure_dir({0, 0}, {0.0, 0}, 0, -1.0, 0)));
  EXPECT_TRUE(std::isfinite(info.get_ball_speed_to_make_distance_with_desired_end_speed(0, 0)));
  info.set_speed({NAN, 0});
  EXPECT_TRUE(std::isfinite(info.get_dash_power_max()));
  EXPECT_TRUE(finite(info.get_next_target_pos()));
}

TEST_F(InfoPrediction, NextTargetIsTheHoldersStepTowardOurGoalOrTheBall) {
  // Without the predicates' object nobody holds the ball: the ball's next
  // position, its velocity capped at ball_speed_max * ball_decay, in the pitch.
  rig.set_ball({10, 5}, {4.0, 0});
  _Pos t = info.get_next_target_pos();
  EXPECT_NEAR(t.x, 10 + params.get_ball_speed_max() * params.get_ball_decay(), 1e-12);
  EXPECT_NEAR(t.y, 5, 1e-12);
  rig.set_ball({52, 5}, {2.0, 0});
  EXPECT_EQ(info.get_next_target_pos().x, 52.5) << "clamped into the pitch";
  _WorldModel* wm = rig.world->get_world_model();
  wm->ball_vel.time = wm->time - 11;  // too old: the ball stands
  EXPECT_EQ(info.get_next_target_pos().x, 52.0);
  wm->ball_pos.time = UNKNOWN_TIME;
  EXPECT_EQ(info.get_next_target_pos().x, -32768.0);
}
