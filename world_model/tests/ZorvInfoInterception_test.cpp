#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "decision/conditions/ZorvConditions.h"
#include "decision/positions/ZorvCalculatePositions.h"
#include "frame/ZorvStatics.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvKeepBall.h"
#include "world_model/tests/ZorvWorldModelRig_support.h"

// The built-in parameters: every type dashes 0.6 per full dash with decay 0.4,
// kickable area 1.085; the dash distances after n dashes are
//   0, 0.6, 1.44, 2.376, 3.3504, 4.34016, 5.336064 ...
// Our teammates keep a margin of 0.1 inside it (reach 0.985).

namespace {

constexpr int NOW = 100;

class InterceptionSearch : public ::testing::Test {
 protected:
  WorldModelRig rig;
  CZorvCalculatePositions& calculate = *rig.registry.GetCalculatePositionsPointer();
  CZorvConditions& conditions = *rig.registry.GetConditionsPointer();
  _WorldModel* wm = nullptr;

  InterceptionSearch() {
    rig.strategy->SetDashesDistanceArray();
    rig.strategy->SetAdditionalCyclesArray(0);
    rig.strategy->SetDistanceAverageInOneCycle(3, 1);
    rig.strategy->SetKickableAreaDifference(0);
    rig.sense_body_at(NOW);
    wm = rig.world->get_world_model();
    wm->time = NOW;
    rig.info->set_unum(1);
    ball({0.0, 0.0});
  }

  void ball(_Pos pos, _Pos vel = {0.0, 0.0}) {
    wm->ball_pos = {NOW, pos};
    wm->ball_vel = {NOW, vel};
    wm->ball_visibility = {NOW, VISIBILITY_BALL_SEEN};
  }

  // A player seen now at pos; body and velocity seen at the given times
  // (UNKNOWN_TIME: never).
  static void place(_PlayerModel* p, _Pos pos, double body, int body_time = NOW, _Pos vel = {0.0, 0.0},
                    int vel_time = UNKNOWN_TIME, _PlayerType type = 0) {
    p->pos = {NOW, pos};
    p->visibility = {NOW, VISIBILITY_PLAYER_SEEN};
    p->body_angle = {body_time, body};
    p->vel = {vel_time, vel};
    p->type = {NOW, type};
  }

  void tmates_order(std::initializer_list<int> order) {
    _OrderOfTmatesArray* o = rig.cache->get_order_of_tmates_near_to_ball();
    o->count = static_cast<int>(order.size());
    int i = 0;
    for (int index : order) {
      o->index[i++] = index;
    }
  }
  void opps_order(std::initializer_list<int> order) {
    _OrderOfOppsArray* o = rig.cache->get_order_of_opps_near_to_ball();
    o->count = static_cast<int>(order.size());
    int i = 0;
    for (int index : order) {
      o->index[i++] = index;
    }
  }

  static int total(const _KeepBall& kb) { return kb.dash_cycles + kb.turn_cycles; }
};

}  // namespace

TEST_F(InterceptionSearch, TheModelFollowsWhatIsKnownOfThePlayer) {
  struct Case {
    const char* what;
    int stamina_time;
    int body_time;
    int vel_time;
    int body_age;
    int model;
  };
  const Case cases[] = {
      {"stamina known, the rest old", NOW, NOW - 50, NOW - 50, 10, KEEP_BALL_MODEL_DSIT},
      {"stamina known, the rest never", NOW, UNKNOWN_TIME, UNKNOWN_TIME, 10, KEEP_BALL_MODEL_DSIT},
      {"body and velocity fresh", UNKNOWN_TIME, NOW, NOW - 10, 10, KEEP_BALL_MODEL_DIT},
      {"body fresh only", UNKNOWN_TIME, NOW - 10, NOW - 11, 10, KEEP_BALL_MODEL_DT},
      {"velocity fresh only", UNKNOWN_TIME, NOW - 11, NOW, 10, KEEP_BALL_MODEL_DI},
      {"neither", UNKNOWN_TIME, NOW - 11, UNKNOWN_TIME, 10, KEEP_BALL_MODEL_D},
      // With age 0 a body seen in the previous cycle is not fresh.
      {"body age 0, body of the last cycle", UNKNOWN_TIME, NOW - 1, NOW, 0, KEEP_BALL_MODEL_DI},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    place(&wm->tmates[2], {5.0, 5.0}, 30.0, c.body_time, {0.1, 0.0}, c.vel_time);
    wm->tmates[2].stamina = {c.stamina_time, 3000.0};
    _KeepBall kb;
    ASSERT_TRUE(rig.info->set_keep_ball_parameters(&kb, 0, 2, c.body_age, c.body_age, true, true, 0, 0, 0));
    EXPECT_EQ(kb.model, c.model);
    EXPECT_EQ(kb.team, 0);
    EXPECT_EQ(kb.index, 2);
  }
  // Opponents the same way.
  place(&wm->opps[4], {5.0, 5.0}, 30.0, NOW, {0.1, 0.0}, NOW);
  _KeepBall opp;
  ASSERT_TRUE(rig.info->set_keep_ball_parameters(&opp, 1, 4, 10, 10, true, true, 0, 0, 0));
  EXPECT_EQ(opp.model, KEEP_BALL_MODEL_DIT);
}

TEST_F(InterceptionSearch, ASetUpRefusesATeamOrIndexOutsideItsArrays) {
  for (int team : {2, -1}) {
    _KeepBall kb;
    EXPECT_FALSE(rig.info->set_keep_ball_parameters(&kb, team, 3, 10, 10, true, true, 0, 0, 0));
    EXPECT_EQ(kb.team, team);
    EXPECT_EQ(kb.index, 3);
    EXPECT_EQ(kb.model, 0) << "nothing else written";
  }
  for (int index : {-1, 11, UNKNOWN_VALUE}) {
    _KeepBall kb;
    EXPECT_FALSE(rig.info->set_keep_ball_parameters(&kb, 0, index, 10, 10, true, true, 0, 0, 0));
    EXPECT_EQ(kb.index, index);
    EXPECT_EQ(kb.model, 0);
  }
  // A record starts defined: no player, no cycles.
  _KeepBall fresh;
  EXPECT_EQ(fresh.index, KEEP_BALL_NO_PLAYER);
  EXPECT_EQ(fresh.dash_cycles + fresh.turn_cycles + fresh.max_cycles + fresh.path_start, 0);
  _KeepBallStrategy strategy;
  EXPECT_EQ(strategy.flags, 0);
  EXPECT_EQ(strategy.cycles_between_kicks, 0);
  EXPECT_EQ(strategy.ball_decay, 0.0);
}

TEST_F(InterceptionSearch, TheSetUpAdvancesBallAndPlayerAsTheModelKnowsThem) {
  ball({10.0, 0.0}, {1.0, 0.0});
  place(&wm->tmates[2], {0.0, 0.0}, 30.0, NOW - 50, {0.5, 0.0}, NOW);
  _KeepBall kb;
  ASSERT_TRUE(rig.info->set_keep_ball_parameters(&kb, 0, 2, 10, 10, true, true, 2, 2, 4));
  EXPECT_EQ(kb.model, KEEP_BALL_MODEL_DI);
  EXPECT_NEAR(kb.ball_pos.x, 10.0 + 1.0 + 0.94, 1e-12);
  EXPECT_NEAR(kb.ball_vel.x, 0.94 * 0.94, 1e-12);
  EXPECT_NEAR(kb.player_pos.x, 0.5 + 0.2, 1e-12);
  EXPECT_NEAR(kb.player_vel.x, 0.08, 1e-12);
  EXPECT_EQ(kb.body_dir, 0.0) << "the body is not known to this model";
  EXPECT_EQ(kb.dash_cycles, 4);
  EXPECT_EQ(kb.turn_cycles, 0);
  EXPECT_NEAR(kb.radius, rig.params->get_h_kickable_area(0), 1e-12);

  // DT: body kept, no velocity, no drift.
  _KeepBall dt;
  dt.team = 0;
  dt.index = 2;
  dt.player_type = 0;
  ASSERT_TRUE(rig.info->set_keep_ball_parameters_with_DT(&dt, true, true, 0, 0));
  EXPECT_EQ(dt.model, KEEP_BALL_MODEL_DT);
  EXPECT_EQ(dt.player_pos.x, 0.0);
  EXPECT_EQ(dt.player_vel.x, 0.0);
  EXPECT_EQ(dt.body_dir, 30.0);

  // DSIT: stamina missing reads as stamina_max; two cycles of recovery are
  // clamped to it.
  _KeepBall dsit;
  dsit.team = 0;
  dsit.index = 2;
  dsit.player_type = 0;
  ASSERT_TRUE(rig.info->set_keep_ball_parameters_with_DSIT(&dsit, true, true, 0, 2, 0));
  EXPECT_EQ(dsit.stamina, rig.params->get_stamina_max());
  wm->tmates[2].stamina = {NOW, 3000.0};
  ASSERT_TRUE(rig.info->set_keep_ball_parameters_with_DSIT(&dsit, true, true, 0, 2, 0));
  EXPECT_NEAR(dsit.stamina, 3000.0 + 2 * 45.0, 1e-12);

  // A ball not in the model is taken at the centre, standing.
  wm->ball_pos.time = UNKNOWN_TIME;
  wm->ball_vel.time = UNKNOWN_TIME;
  ASSERT_TRUE(rig.info->set_keep_ball_parameters(&kb, 0, 2, 10, 10, true, true, 3, 0, 0));
  EXPECT_EQ(kb.ball_pos.x, 0.0);
  EXPECT_EQ(kb.ball_vel.x, 0.0);
}

TEST_F(InterceptionSearch, GoaliesGetTheCatchableArea) {
  const double catchable = rig.params->get_catchable_area();
  const double goalie_kickable = rig.params->get_h_kickable_area(18);
  place(&wm->tmates[0], {-50.0, 0.0}, 0.0, NOW, {0.0, 0.0}, NOW, PLAYER_TYPE_GOALIE);
  place(&wm->opps[0], {50.0, 0.0}, 0.0, NOW, {0.0, 0.0}, NOW, PLAYER_TYPE_GOALIE);
  _KeepBall kb;
  ASSERT_TRUE(rig.info->set_keep_ball_parameters(&kb, 1, 0, 10, 10, true, true, 0, 0, 0));
  EXPECT_EQ(kb.radius, catchable);
  ASSERT_TRUE(rig.info->set_keep_ball_parameters(&kb, 0, 0, 10, 10, true, true, 0, 0, 0));
  EXPECT_EQ(kb.model, KEEP_BALL_MODEL_DIT);
  EXPECT_EQ(kb.radius, catchable);
  // With its stamina known our goalie gets the catchable area only in our
  // penalty area with the ball, outside our goal kick, and not after our touch.
  wm->tmates[0].stamina = {NOW, 4000.0};
  struct Case {
    bool in_area;
    bool goal_kick;
    _WhichTeam last_kicker;
    double radius;
  };
  const Case cases[] = {
      {true, false, 1, catchable},      {true, false, 2, catchable},       {false, false, 1, goalie_kickable},
      {true, true, 1, goalie_kickable}, {true, false, 0, goalie_kickable},
  };
  for (const Case& c : cases) {
    rig.cache->set_ball_and_our_goalie_in_our_penalty_area(c.in_area);
    rig.cache->set_our_goal_kick(c.goal_kick);
    rig.strategy->GetLastKicker()->team = c.last_kicker;
    ASSERT_TRUE(rig.info->set_keep_ball_parameters(&kb, 0, 0, 10, 10, true, true, 0, 0, 0));
    EXPECT_EQ(kb.model, KEEP_BALL_MODEL_DSIT);
    EXPECT_EQ(kb.radius, c.radius) << c.in_area << c.goal_kick << c.last_kicker;
  }
}

TEST_F(InterceptionSearch, FirstTeammateToAGivenBall) {
  // Self (index 0) next to the ball, our goalie (index 1) second, index 5 third;
  // the ball is given standing at (3, 0).
  place(&wm->tmates[0], {3.5, 0.0}, 0.0);
  place(&wm->tmates[1], {4.0, 0.0}, 180.0, NOW, {0.0, 0.0}, UNKNOWN_TIME, PLAYER_TYPE_GOALIE);
  place(&wm->tmates[5], {8.0, 0.0}, 180.0);
  tmates_order({0, 1, 5});
  _KeepBall out;
  ASSERT_TRUE(
      rig.info->get_first_tmate_to_keep_ball(&out, {3.0, 0.0}, {0.0, 0.0}, NO_LIMIT_VALUE, 0.0, true, true));
  EXPECT_EQ(out.index, 0);
  ASSERT_TRUE(
      rig.info->get_first_tmate_to_keep_ball(&out, {3.0, 0.0}, {0.0, 0.0}, NO_LIMIT_VALUE, 0.0, false, true));
  EXPECT_EQ(out.index, 1);
  ASSERT_TRUE(rig.info->get_first_tmate_to_keep_ball(&out, {3.0, 0.0}, {0.0, 0.0}, NO_LIMIT_VALUE, 0.0, false,
                                                     false));
  EXPECT_EQ(out.index, 5);
  // 5 m facing the ball: 5 > T4 + 0.985, 5 <= T5 + 0.985 = 5.33.
  EXPECT_EQ(total(out), 5);
  EXPECT_NEAR(out.radius, rig.params->get_h_kickable_area(0) - CZorvStatics::SECURE_MARGIN_DIST, 1e-12);
  EXPECT_EQ(out.reach, out.radius);
  // Within a limit nobody meets: no success, even though the limit is not NO_LIMIT_VALUE.
  EXPECT_FALSE(rig.info->get_first_tmate_to_keep_ball(&out, {3.0, 0.0}, {0.0, 0.0}, 4, 0.0, false, false));
  EXPECT_EQ(out.index, KEEP_BALL_NO_PLAYER);
  // Indices outside the team's array in the order are passed over.
  tmates_order({11, -1, 5});
  ASSERT_TRUE(
      rig.info->get_first_tmate_to_keep_ball(&out, {3.0, 0.0}, {0.0, 0.0}, NO_LIMIT_VALUE, 0.0, true, true));
  EXPECT_EQ(out.index, 5);
  rig.cache->get_order_of_tmates_near_to_ball()->count = 40;
  EXPECT_TRUE(
      rig.info->get_first_tmate_to_keep_ball(&out, {3.0, 0.0}, {0.0, 0.0}, NO_LIMIT_VALUE, 0.0, true, true));
}

TEST_F(InterceptionSearch, TiesGoToTheFirstInTheOrderAndOnlyQuickerLaterOnesReplace) {
  // Two teammates at the same distance on either side of the ball, facing it.
  place(&wm->tmates[3], {0.0, 4.0}, -90.0);
  place(&wm->tmates[6], {0.0, -4.0}, 90.0);
  place(&wm->tmates[8], {0.0, -2.0}, 90.0);
  tmates_order({3, 6});
  _KeepBall out;
  ASSERT_TRUE(rig.info->get_first_tmate_to_keep_ball(&out, 0.0, 0, 0));
  EXPECT_EQ(out.index, 3);
  tmates_order({6, 3});
  ASSERT_TRUE(rig.info->get_first_tmate_to_keep_ball(&out, 0.0, 0, 0));
  EXPECT_EQ(out.index, 6);
  ASSERT_TRUE(
      rig.info->get_first_tmate_to_keep_ball(&out, {0.0, 0.0}, {0.0, 0.0}, NO_LIMIT_VALUE, 0.0, true, true));
  EXPECT_EQ(out.index, 6);
  // A later, quicker one replaces the first.
  tmates_order({6, 8});
  ASSERT_TRUE(rig.info->get_first_tmate_to_keep_ball(&out, 0.0, 0, 0));
  EXPECT_EQ(out.index, 8);
  // Two already in reach: the first keeps it.
  place(&wm->tmates[6], {0.0, -0.5}, 90.0);
  place(&wm->tmates[8], {0.0, 0.5}, 90.0);
  ASSERT_TRUE(rig.info->get_first_tmate_to_keep_ball(&out, 0.0, 0, 0));
  EXPECT_EQ(out.index, 6);
  EXPECT_EQ(total(out), 0);
}

TEST_F(InterceptionSearch, BackwardRetryReplacesOnlyWhenQuickerAndFacesTheBodyAgain) {
  // Index 2 stands 1.9 m from the ball with its back to it (body 180, fresh,
  // velocity unknown: DT). Forward: one turn and 2 dashes (1.9 <= T2 1.44 +
  // 0.985), 3 cycles. Backward (body turned to face the ball), 0.7 of the push:
  // 2 dashes (B2 1.008 + 0.985), no turn.
  ball({1.9, 0.0});
  place(&wm->tmates[2], {0.0, 0.0}, 180.0);
  tmates_order({2});
  _KeepBall out;
  ASSERT_TRUE(rig.info->get_first_tmate_to_keep_ball(&out, 0.0, 0, 0));
  EXPECT_EQ(out.turn_cycles, 1);
  EXPECT_EQ(total(out), 3);
  ASSERT_TRUE(rig.info->get_first_tmate_to_keep_ball(&out, 0.0, CZorvStatics::MAX_BACKWARD_CYCLES, 3));
  EXPECT_EQ(out.turn_cycles, 0);
  EXPECT_EQ(total(out), 2);
  EXPECT_NEAR(std::fabs(out.body_dir), 180.0, 1e-9)
      << "the body faces away from its run, as the player stands";
  EXPECT_NEAR(out.player_pos.x, 1.008, 1e-9);
  // A forward total below backward_min is not retried.
  ASSERT_TRUE(rig.info->get_first_tmate_to_keep_ball(&out, 0.0, CZorvStatics::MAX_BACKWARD_CYCLES, 4));
  EXPECT_EQ(total(out), 3);
  // A backward limit below the backward run's cycles keeps the forward result.
  ASSERT_TRUE(rig.info->get_first_tmate_to_keep_ball(&out, 0.0, 1, 0));
  EXPECT_EQ(total(out), 3);
  EXPECT_EQ(out.turn_cycles, 1);
  EXPECT_NEAR(out.body_dir, 0.0, 1e-9);
  // At 3 m backward only ties: forward a turn and 3 dashes (T3 2.376), backward
  // 4 dashes (B4 2.3453, B3 1.6632 is short), so the forward result stays.
  ball({3.0, 0.0});
  ASSERT_TRUE(rig.info->get_first_tmate_to_keep_ball(&out, 0.0, CZorvStatics::MAX_BACKWARD_CYCLES, 0));
  EXPECT_EQ(out.turn_cycles, 1);
  EXPECT_EQ(total(out), 4);
  ball({1.9, 0.0});

  // A candidate whose forward run fails within the best so far may still win
  // backward: index 7, 1.3 m away beyond the ball, also back to it. Forward a
  // turn and a dash tie the best (2); backward one dash (0.42 + 0.985).
  place(&wm->tmates[7], {3.2, 0.0}, 0.0);
  tmates_order({2, 7});
  ASSERT_TRUE(rig.info->get_first_tmate_to_keep_ball(&out, 0.0, CZorvStatics::MAX_BACKWARD_CYCLES, 3));
  EXPECT_EQ(out.index, 7);
  EXPECT_EQ(total(out), 1);
  EXPECT_NEAR(out.body_dir, 0.0, 1e-9);

  // The list of every able teammate: each one once, the backward result in
  // place of the forward one.
  std::vector<_KeepBall> all;
  ASSERT_TRUE(
      rig.info->get_tmates_to_keep_ball(&all, 0.0, CZorvStatics::MAX_BACKWARD_CYCLES, 0, NO_LIMIT_VALUE));
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].index, 2);
  EXPECT_EQ(total(all[0]), 2);
  EXPECT_NEAR(std::fabs(all[0].body_dir), 180.0, 1e-9);
  EXPECT_EQ(all[1].index, 7);
  EXPECT_EQ(total(all[1]), 1);
  ASSERT_TRUE(rig.info->get_tmates_to_keep_ball(&all, 0.0, 0, 0, NO_LIMIT_VALUE));
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(total(all[0]), 3);
  EXPECT_FALSE(rig.info->get_tmates_to_keep_ball(&all, 0.0, 0, 0, 2));
  EXPECT_TRUE(all.empty());
}

TEST_F(InterceptionSearch, OpponentsGetAMarginThatGrowsWithUnknownTypes) {
  place(&wm->opps[3], {5.0, 0.0}, 180.0, NOW, {0.0, 0.0}, NOW);
  opps_order({3});
  const double kickable = rig.params->get_h_kickable_area(0);
  _KeepBall out;
  rig.cache->set_count_of_unknown_opp_player_types(1);
  ASSERT_TRUE(rig.info->get_first_opp_to_keep_ball(&out, 0.0, 0, 0));
  EXPECT_EQ(out.team, 1);
  EXPECT_NEAR(out.radius, kickable + CZorvStatics::OPP_SECURE_MARGIN_DIST, 1e-12);
  EXPECT_EQ(out.reach, out.radius);
  // Two or more unknown: the largest kickable-area difference of our types
  // (all default here: 0).
  rig.cache->set_count_of_unknown_opp_player_types(2);
  ASSERT_TRUE(rig.info->get_first_opp_to_keep_ball(&out, 0.0, 0, 0));
  EXPECT_NEAR(out.radius, kickable, 1e-12);
  ASSERT_TRUE(rig.info->get_first_opp_to_keep_ball(&out, {0.0, 0.0}, {0.0, 0.0}, NO_LIMIT_VALUE, 0.0));
  EXPECT_NEAR(out.radius, kickable, 1e-12);
  // 5 m, ball and opponent first advanced one cycle (both standing):
  // 5 > T4 + 1.085 = 4.44, 5 <= T5 + 1.085 = 5.43.
  EXPECT_EQ(total(out), 5);
}

TEST_F(InterceptionSearch, BlockingSkipsTeammatesTooFarFromTheGoal) {
  // The opponent at (-30, 0) heads for the middle of our goal, 22.5 m away, at
  // the average distance per cycle of three dashes and a rest: (0.6 + 0.84 +
  // 0.936 + 0.3744) / 4 = 0.6876, so N = trunc(22.5 / 0.6876) = 32 cycles.
  // Index 4 at (-45, 5): ceil((9.01 - 1.085) / 1.2) = 7 cycles to the goal
  // point, taken. Index 6 at (-30, 33.5): ceil((40.3 - 1.085) / 1.2) = 33, left out.
  place(&wm->tmates[4], {-45.0, 5.0}, 0.0);
  place(&wm->tmates[6], {-30.0, 33.5}, -90.0);
  tmates_order({4, 6});
  std::vector<_KeepBall> out;
  ASSERT_TRUE(rig.info->get_tmates_to_block_opp(&out, {-30.0, 0.0}, 0.0, 0, 0, NO_LIMIT_VALUE));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].index, 4);
  EXPECT_EQ(out[0].reach, 2.0 * rig.params->get_player_size());
  EXPECT_NEAR(out[0].ball_vel.x, -0.6876, 1e-9) << "the opponent does not slow down";
  EXPECT_EQ(out[0].area.x_min, CZorvStatics::PITCH_AREA.x_min);
  // At (-30, 32) it is 39.1 m away: ceil(31.7) = 32 <= 32, a candidate (which
  // then fails: it cannot be there in time).
  place(&wm->tmates[6], {-40.0, 20.0}, -90.0);
  ASSERT_TRUE(rig.info->get_tmates_to_block_opp(&out, {-30.0, 0.0}, 0.0, 0, 0, NO_LIMIT_VALUE));
  EXPECT_EQ(out.size(), 2u);
}

TEST_F(InterceptionSearch, BlockingFromTheOpponentsOwnInterception) {
  // The opponent (index 2) meets a standing ball at (-20, 0) and then dribbles
  // toward our goal; index 4 waits on its way at (-30, 1).
  ball({-20.0, 0.0});
  place(&wm->opps[2], {-18.0, 0.0}, 180.0, NOW, {0.0, 0.0}, NOW);
  place(&wm->tmates[4], {-30.0, 1.0}, 0.0);
  place(&wm->tmates[7], {40.0, 30.0}, 0.0);
  tmates_order({4, 7});
  _KeepBall opp;
  opp.area = CZorvStatics::PITCH_AREA_WITH_MARK;
  ASSERT_TRUE(rig.info->set_keep_ball_parameters(&opp, 1, 2, 10, 10, true, true, 0, 0, 0));
  opp.max_cycles = 100;
  opp.reach = opp.radius;
  ASSERT_TRUE(calculate.calc_position_to_keep_ball(&opp, nullptr, false));
  std::vector<_KeepBall> out;
  ASSERT_TRUE(rig.info->get_tmates_to_block_opp(&out, &opp, 0.0, 0, 0, NO_LIMIT_VALUE));
  ASSERT_EQ(out.size(), 1u) << "the far teammate is left out";
  EXPECT_EQ(out[0].index, 4);
  EXPECT_EQ(out[0].path_offset, total(opp));
  EXPECT_LE(out[0].ball_pos.x, -20.0) << "met on the dribble's way";
  EXPECT_FALSE(rig.info->get_tmates_to_block_opp(&out, nullptr, 0.0, 0, 0, NO_LIMIT_VALUE));
}

// A player whom the last see should have shown where the model holds him, and did
// not, reaches no ball from there: every search passes over him and takes the next.
// Self is never passed over, even when his own localisation failed.
TEST_F(InterceptionSearch, APlayerTheSeeShowedAbsentIsPassedOver) {
  place(&wm->opps[2], {2.0, 0.0}, 180.0);
  place(&wm->opps[7], {6.0, 0.0}, 180.0);
  opps_order({2, 7});
  place(&wm->tmates[0], {-7.0, 0.0}, 0.0);
  place(&wm->tmates[4], {0.0, 2.0}, -90.0);
  place(&wm->tmates[6], {0.0, -5.0}, 90.0);
  tmates_order({4, 6, 0});
  wm->opps[2].visibility = {NOW - 4, VISIBILITY_LOST};
  wm->tmates[4].visibility = {NOW - 4, VISIBILITY_LOST};
  _KeepBall out;
  ASSERT_TRUE(rig.info->get_first_opp_to_keep_ball(&out, 0.0, 0, 0));
  EXPECT_EQ(out.index, 7);
  ASSERT_TRUE(rig.info->get_first_opp_to_keep_ball(&out, {0.0, 0.0}, {0.0, 0.0}, NO_LIMIT_VALUE, 0.0));
  EXPECT_EQ(out.index, 7);
  ASSERT_TRUE(rig.info->get_first_tmate_to_keep_ball(&out, 0.0, 0, 0));
  EXPECT_EQ(out.index, 6);
  ASSERT_TRUE(
      rig.info->get_first_tmate_to_keep_ball(&out, {0.0, 0.0}, {0.0, 0.0}, NO_LIMIT_VALUE, 0.0, true, true));
  EXPECT_EQ(out.index, 6);
  std::vector<_KeepBall> able;
  ASSERT_TRUE(rig.info->get_tmates_to_keep_ball(&able, 0.0, 0, 0, NO_LIMIT_VALUE));
  ASSERT_EQ(able.size(), 2u);
  EXPECT_EQ(able[0].index, 6);
  EXPECT_EQ(able[1].index, 0);
  // Seen again: he is the first once more.
  wm->opps[2].visibility = {NOW, VISIBILITY_PLAYER_SEEN};
  ASSERT_TRUE(rig.info->get_first_opp_to_keep_ball(&out, 0.0, 0, 0));
  EXPECT_EQ(out.index, 2);
  // Self (index 0, unum 1) with a failed localisation still counts.
  wm->tmates[6].visibility = {NOW - 4, VISIBILITY_LOST};
  wm->tmates[0].visibility = {NOW, VISIBILITY_LOST};
  ASSERT_TRUE(rig.info->get_first_tmate_to_keep_ball(&out, 0.0, 0, 0));
  EXPECT_EQ(out.index, 0);
}
