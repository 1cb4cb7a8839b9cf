// Next-cycle reach of the ball, the see to come, visibility now and over the
// ring, and the uncertainty of opponents not seen for a while.
#include <gtest/gtest.h>

#include <cmath>

#include "decision/conditions/tests/ZorvConditionsRig_support.h"
#include "frame/ZorvStatics.h"

TEST(ConditionsNextCycle, KickableEdgesAreInclusiveCollisionEdgesStrict) {
  ConditionsRig rig(7);
  CZorvConditions& c = *rig.conditions;
  const double area = rig.params->get_h_kickable_area(0);
  const double collision = rig.params->get_collision_area();
  // Next own position (1, 0); the ball's next position placed at a distance.
  rig.self({0, 0}, {1, 0}, 90);
  for (double d : {area - 0.2, area - 0.1, area - 0.1 + 1e-9}) {
    rig.ball({1 - 0.5, d}, {0.5, 0});
    EXPECT_EQ(c.is_ball_in_self_kickable_area_without_dash_next_cycle(0.1), d <= area - 0.1) << d;
  }
  rig.ball({1, collision + 0.1}, {0, 0});
  EXPECT_FALSE(c.is_ball_in_self_collision_area_without_dash_next_cycle(0.1)) << "equal: not within";
  rig.ball({1, collision + 0.1 - 1e-9}, {0, 0});
  EXPECT_TRUE(c.is_ball_in_self_collision_area_without_dash_next_cycle(0.1));
  // A ball whose velocity was never known stands still.
  rig.ball({1, 0.5}, {3, 0});
  rig.wm()->ball_vel.time = UNKNOWN_TIME;
  EXPECT_TRUE(c.is_ball_in_self_kickable_area_without_dash_next_cycle(0));
  // With the strongest safe dash along the body (90 degrees): 0.6 of speed gain,
  // the velocity (1, 0.6) cut to player_speed_max.
  rig.info->set_stamina(4000);
  _Pos v = rig.utility->normalized_player_speed({1.0, 0.6}, 1.0);
  rig.ball({v.x, v.y + area}, {0, 0});
  EXPECT_TRUE(c.is_ball_in_self_kickable_area_next_cycle(0.0));
  EXPECT_FALSE(c.is_ball_in_self_kickable_area_without_dash_next_cycle(0.0));
  rig.ball({v.x, v.y + 0.3}, {0, 0});
  EXPECT_TRUE(c.is_ball_in_self_collision_area_next_cycle(0.0));
  // A tired player does not dash: the dash forms equal the others.
  rig.info->set_stamina(100);
  EXPECT_EQ(c.is_ball_in_self_collision_area_next_cycle(0.0),
            c.is_ball_in_self_collision_area_without_dash_next_cycle(0.0));
}

TEST(ConditionsNextCycle, OpponentReachNextCycle) {
  ConditionsRig rig(7);
  CZorvConditions& c = *rig.conditions;
  const double area = rig.params->get_h_kickable_area(0);
  // An opponent 2 m from the ball: it reaches it when it faces it (dash 0.6).
  rig.opp(3, {0, 0});
  rig.wm()->opps[3].body_angle.value = 0;
  EXPECT_TRUE(c.is_ball_in_opp_kickable_area_next_cycle({area + 0.6, 0}, 0.0));
  EXPECT_FALSE(c.is_ball_in_opp_kickable_area_next_cycle({area + 0.6 + 1e-6, 0}, 0.0));
  rig.wm()->opps[3].body_angle.value = 180;  // facing away: only its drift counts
  EXPECT_FALSE(c.is_ball_in_opp_kickable_area_next_cycle({area + 0.3, 0}, 0.0));
  EXPECT_TRUE(c.is_ball_in_opp_kickable_area_next_cycle({area, 0}, 0.0));
  // A goalie with its catchable area.
  rig.wm()->opps[3].type.value = PLAYER_TYPE_GOALIE;
  EXPECT_TRUE(c.is_ball_in_opp_kickable_area_next_cycle({rig.params->get_catchable_area(), 0}, 0.0));
  // The cache's next ball position, unless the ball is lost and stale.
  rig.cache->set_next_ball_pos_without_kick({0.5, 0});
  rig.ball({0, 0}, {0, 0});
  EXPECT_TRUE(c.is_ball_in_opp_kickable_area_next_cycle(0.0));
  rig.wm()->ball_visibility = {rig.wm()->time - 11, VISIBILITY_LOST};
  EXPECT_FALSE(c.is_ball_in_opp_kickable_area_next_cycle(0.0));
}

TEST(ConditionsNextCycle, SeeArrivalArithmetic) {
  ConditionsRig rig;
  // Defaults: simulator_step 100, send_step 150, recv_step 10; SECURE_TIME 30: the
  // see must come before 100 - 10 - 30 = 60 ms into the next cycle.
  struct Row {
    int see_time;
    _ViewWidth width;
    bool in_time;
  } rows[] = {
      {0, 0, true},    // narrow: the next see 100 ms later, at 0 ms of the next cycle
      {59, 0, true},   // at 59 ms
      {60, 0, false},  // at 60 ms: too late
      {0, 1, false},   // normal: 200 ms later, 100 ms into the next cycle
      {-41, 1, true},  // a see time before the sense_body
      {0, 2, false},
  };
  for (const Row& r : rows) {
    double factor = rig.info->get_view_width_factor(r.width);
    EXPECT_EQ(CZorvConditions::receiving_see_info_next_cycle(r.see_time, factor, 150, 100, 10, 30), r.in_time)
        << r.see_time << " width " << r.width;
  }
  // 100 * 2 / 150 * 150 is 200 within rounding: the period is 200 ms, not 199.
  EXPECT_FALSE(CZorvConditions::receiving_see_info_next_cycle(-40, 200.0 / 150.0, 150, 100, 10, 30));
  EXPECT_TRUE(CZorvConditions::receiving_see_info_next_cycle(-41, 200.0 / 150.0, 150, 100, 10, 30));
}

TEST(ConditionsNextCycle, VisibilityNowAndWalksBackOverTheRing) {
  ConditionsRig rig(7);
  CZorvConditions& c = *rig.conditions;
  const _Pos p = {10, 10};  // 45 degrees, 14.1 m from the player at the origin
  // The current record is index 0; three records back is index 7.
  for (int k = 0; k < CZorvWorldModel::RING_SIZE; k++) {
    _WorldModel* wm = rig.world->get_world_model(((0 - k) % 10 + 10) % 10);
    wm->time = 100 - k;
    _PlayerModel& self = wm->tmates[6];
    self.pos = {wm->time, {0, 0}};
    self.body_angle = {wm->time, -90};  // looking away
    self.head_angle = {wm->time, 0};
    self.view_width_with_see = {wm->time, 1};
    self.visibility = {wm->time, VISIBILITY_PLAYER_SEEN};
  }
  _WorldModel* three_back = rig.world->get_world_model(7);
  three_back->tmates[6].body_angle.value = 45;
  _WorldModel* nine_back = rig.world->get_world_model(1);
  nine_back->tmates[6].body_angle.value = 45;
  nine_back->tmates[6].visibility.time = 0;  // did not see in that cycle
  EXPECT_FALSE(c.was_pos_visible(p, 2, false, true, 0, 0));
  EXPECT_TRUE(c.was_pos_visible(p, 3, false, true, 0, 0));
  EXPECT_FALSE(c.was_pos_visible(p, 0, true, false, 0, 0));
  EXPECT_TRUE(c.was_pos_visible(p, 0, true, false, 14.15 - rig.params->get_visible_distance(), 0));
  EXPECT_EQ(c.get_pos_confidence_time(p, 10, false, true, 0, 0), 3);
  EXPECT_EQ(c.get_pos_confidence_time(p, 3, false, true, 0, 0), 3) << "examined 0..2: none";
  EXPECT_EQ(c.get_pos_confidence_time(p, 2, false, true, 0, 0), 2);
  EXPECT_EQ(c.get_pos_confidence_time(p, 0, false, true, 0, 0), 0);
  three_back->tmates[6].body_angle.value = -90;
  EXPECT_FALSE(c.was_pos_visible(p, 20, false, true, 0, 0)) << "ten records at most; the one that saw none";
  EXPECT_EQ(c.get_pos_confidence_time(p, 20, false, true, 0, 0), 10);
  // Now: the cone of the width seen last (normal: 90 x 100 / 150 x 2 = 120
  // degrees), less the margin.
  rig.info->set_view_width_with_see_info(1);
  rig.wm()->tmates[6].body_angle.value = 0;
  EXPECT_TRUE(c.is_pos_in_view_cone({10, 10}, 14.9));
  EXPECT_FALSE(c.is_pos_in_view_cone({10, 10}, 15.1));
  rig.info->set_view_width_with_see_info(0);  // narrow: 60 degrees
  EXPECT_FALSE(c.is_pos_in_view_cone({10, 10}, 0));
  EXPECT_FALSE(c.is_pos_visible({10, 10}, 0, 0));
  EXPECT_TRUE(c.is_pos_visible({0, -2}, 0, 0)) << "within the visible distance";
}

TEST(ConditionsNextCycle, BallVisibleBySeeOrByItsVisibilityTime) {
  ConditionsRig rig;
  _SeeInfo see = {};
  see.time = 100;
  see.count = 1;
  see.objects[0].kind = SEE_FLAG;
  rig.sensor->set_see_info(see);
  rig.sensor->set_received_see_info_this_cycle(true);
  EXPECT_FALSE(rig.conditions->is_ball_visible());
  see.objects[1].kind = SEE_BALL;
  see.count = 2;
  rig.sensor->set_see_info(see);
  EXPECT_TRUE(rig.conditions->is_ball_visible());
  rig.sensor->set_received_see_info_this_cycle(false);
  rig.wm()->ball_visibility = {99, VISIBILITY_BALL_SEEN};
  EXPECT_TRUE(rig.conditions->is_ball_visible());
  rig.wm()->ball_visibility = {98, VISIBILITY_BALL_SEEN};
  EXPECT_FALSE(rig.conditions->is_ball_visible());
}

TEST(ConditionsNextCycle, UncertaintyOfOpponentsNotSeenForAWhile) {
  struct Row {
    int age;
    double beyond, speed;
    int cycles;
  } rows[] = {
      {0, 20, 1.2, 0},                                       // seen this cycle
      {10, 20, 1.2, 4},                                      // min(ceil(10 / 3), trunc(16.7))
      {30, 20, 1.2, 4},                                      // the age is capped at 10
      {1, 20, 1.2, 1},                                       // ceil(1 / 3) = 1
      {3, 20, 1.2, 1},  {4, 20, 1.2, 2}, {10, 2.0, 1.2, 1},  // trunc(1.67)
      {10, -1, 1.2, 0},                                      // within the visible distance
      {10, 20, 0.0, 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(CZorvConditions::opp_uncertainty_cycles(r.age, r.beyond, r.speed), r.cycles)
        << r.age << " " << r.beyond;
  }
  // Nobody known: the position is safe; an opponent on the ball is not.
  ConditionsRig rig(7);
  rig.self({0, 0}, {0, 0}, 0);
  rig.ball({5, 0}, {0, 0});
  EXPECT_TRUE(rig.conditions->is_pos_safe_after_cycles(3));
  rig.opp(2, {5.5, 0});
  EXPECT_FALSE(rig.conditions->is_pos_safe_after_cycles(3));
}

TEST(ConditionsNextCycle, TheNextTargetOfAnOpponentHoldingTheBall) {
  ConditionsRig rig(7);
  rig.ball({-20, 0}, {0, 0});
  rig.opp(4, {-19.5, 0});
  _PlayerModel& o = rig.wm()->opps[4];
  o.body_angle.value = 180;  // facing our goal: its dash brings it nearer
  _Pos t = rig.info->get_next_target_pos();
  EXPECT_NEAR(t.x, -19.5 - rig.params->get_h_speed_dash_max(0), 1e-12);
  EXPECT_NEAR(t.y, 0, 1e-12);
  o.body_angle.value = 0;  // facing away: it is assumed to stay
  t = rig.info->get_next_target_pos();
  EXPECT_NEAR(t.x, -19.5, 1e-12);
  o.body_angle.time = rig.wm()->time - 11;  // an old body direction: no dash assumed
  o.body_angle.value = 180;
  EXPECT_NEAR(rig.info->get_next_target_pos().x, -19.5, 1e-12);
  o.type.value = PLAYER_TYPE_GOALIE;  // a goalie holding it does not count: the ball itself
  EXPECT_NEAR(rig.info->get_next_target_pos().x, -20, 1e-12);
}
