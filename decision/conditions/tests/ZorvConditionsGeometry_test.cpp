// Areas, roles, kickable areas, nearness, the offside trap and marking, at
// their edges: inclusive where a distance may equal its limit, strict where not.
#include <gtest/gtest.h>

#include <cmath>

#include "decision/conditions/tests/ZorvConditionsRig_support.h"
#include "frame/ZorvStatics.h"

TEST(ConditionsGeometry, PenaltyAreasRegionsAndTheGoalie) {
  ConditionsRig rig;
  CZorvConditions& c = *rig.conditions;
  struct Row {
    _Pos ball;
    bool ours, theirs;
  } rows[] = {
      {{-36.05, 0}, true, false},  // touching: -36.05 - 0.085 <= -36
      {{-35.9, 0}, false, false},  {{-52.5 - 0.085, 20.16 + 0.085}, true, false},  // the far corner, touched
      {{-40, 20.3}, false, false}, {{36.0 - 0.085, -20.16}, false, true},
  };
  for (const Row& r : rows) {
    rig.ball(r.ball, {0, 0});
    EXPECT_EQ(c.is_ball_in_our_penalty_area(), r.ours) << r.ball.x << " " << r.ball.y;
    EXPECT_EQ(c.is_ball_in_opp_penalty_area(), r.theirs) << r.ball.x << " " << r.ball.y;
  }
  rig.wm()->ball_pos.time = UNKNOWN_TIME;
  EXPECT_FALSE(c.is_ball_in_our_penalty_area());
  // Positions with a margin, edges inclusive.
  EXPECT_TRUE(c.is_pos_in_our_penalty_area({-36.0, 20.16}, 0));
  EXPECT_FALSE(c.is_pos_in_our_penalty_area({-35.99, 0}, 0));
  EXPECT_TRUE(c.is_pos_in_our_penalty_area({-35.5, 0}, 0.5));
  EXPECT_TRUE(c.is_pos_in_opp_penalty_area({52.5, -20.16}, 0));
  EXPECT_FALSE(c.is_pos_in_opp_penalty_area({53.0, 0}, 0.49));
  EXPECT_TRUE(CZorvConditions::is_pos_in_region({1, 1}, {0, 1, 0, 1}, 0));
  EXPECT_FALSE(CZorvConditions::is_pos_in_region({1.2, 1}, {0, 1, 0, 1}, 0.1));
  EXPECT_TRUE(CZorvConditions::is_equal_to({0, 0}, {3, 4}, 5.0));
  EXPECT_FALSE(CZorvConditions::is_equal_to({0, 0}, {3, 4}, 4.999));
  // Ball and goalie: the goalie outside, inside, lost for 11 cycles (ignored: true).
  rig.ball({-45, 0}, {0, 0});
  rig.tmate(0, {-30, 0}, PLAYER_TYPE_GOALIE);
  EXPECT_FALSE(c.is_ball_and_our_goalie_in_our_penalty_area());
  rig.wm()->tmates[0].pos.value = {-50, 0};
  EXPECT_TRUE(c.is_ball_and_our_goalie_in_our_penalty_area());
  rig.wm()->tmates[0].pos.value = {-30, 0};
  ConditionsRig::lose(rig.wm()->tmates[0], rig.wm()->time, 11);
  EXPECT_TRUE(c.is_ball_and_our_goalie_in_our_penalty_area());
  ConditionsRig::lose(rig.wm()->tmates[0], rig.wm()->time, 10);  // 10 cycles: still counts
  EXPECT_FALSE(c.is_ball_and_our_goalie_in_our_penalty_area());
  rig.ball({-30, 0}, {0, 0});
  EXPECT_FALSE(c.is_ball_and_our_goalie_in_our_penalty_area());
  // Away from our goal centre.
  rig.info->set_ball_pos({-40, 0});
  EXPECT_TRUE(c.is_secure_ball_speed_dir({1, 0}));
  EXPECT_FALSE(c.is_secure_ball_speed_dir({-1, 0}));
  EXPECT_FALSE(c.is_secure_ball_speed_dir({0, 0}));
}

TEST(ConditionsGeometry, RoleRangesAndDirectionNearness) {
  struct Row {
    _PlayerRole role;
    bool defender, midfielder, offender;
  } rows[] = {{1, false, false, false},    {2, true, false, false},      {64, true, false, false},
              {128, false, true, false},   {2048, false, true, false},   {4096, false, false, true},
              {16384, false, false, true}, {65536, false, false, false}, {3, true, false, false},
              {96, false, false, false}};
  for (const Row& r : rows) {
    EXPECT_EQ(CZorvConditions::is_defender(r.role), r.defender) << r.role;
    EXPECT_EQ(CZorvConditions::is_midfielder(r.role), r.midfielder) << r.role;
    EXPECT_EQ(CZorvConditions::is_offender(r.role), r.offender) << r.role;
  }
  ConditionsRig rig;
  // asin(1 / 2) = 30 degrees of half-width, plus the tolerance.
  EXPECT_TRUE(rig.conditions->is_first_dir_near_to_second_dir(170, -170, 2.0, 1.0, 0.0));
  EXPECT_FALSE(rig.conditions->is_first_dir_near_to_second_dir(0, 31, 2.0, 1.0, 0.0));
  EXPECT_TRUE(rig.conditions->is_first_dir_near_to_second_dir(0, 31, 2.0, 1.0, 1.0));
  EXPECT_TRUE(rig.conditions->is_first_dir_near_to_second_dir(0, 179, 0.5, 1.0, 0.0));  // within the radius
}

TEST(ConditionsGeometry, KickableAreasAndNearnessWalkTheCacheOrders) {
  ConditionsRig rig(7);
  CZorvConditions& c = *rig.conditions;
  const double area = rig.params->get_h_kickable_area(0);  // 1.085 by default
  rig.self({0, 0}, {0, 0}, 0);
  rig.tmate(6, {0, 0});  // the player himself, first in the order
  rig.tmate(3, {10, 0});
  rig.tmate(0, {20, 0}, PLAYER_TYPE_GOALIE);
  rig.opp(4, {-10, 0});
  rig.opp(0, {-20, 0}, PLAYER_TYPE_GOALIE);
  rig.wm()->tmates[1].pos = {rig.wm()->time, {30, 0}};  // not in the order: never walked
  int index = 5;
  EXPECT_TRUE(c.is_pos_in_tmate_kickable_area({10, area}, &index, false)) << "the edge counts as inside";
  EXPECT_EQ(index, 3);
  EXPECT_FALSE(c.is_pos_in_tmate_kickable_area({10, area + 1e-9}, &index, false));
  EXPECT_EQ(index, -32768);
  EXPECT_FALSE(c.is_pos_in_tmate_kickable_area({0.5, 0}, false)) << "never the player himself";
  EXPECT_FALSE(c.is_pos_in_tmate_kickable_area({20, 0.5}, false));
  EXPECT_TRUE(c.is_pos_in_tmate_kickable_area({20, 0.5}, true));
  EXPECT_FALSE(c.is_pos_in_tmate_kickable_area({30, 0}, true));
  EXPECT_TRUE(c.is_pos_in_opp_kickable_area({-10, -area}, &index, false));
  EXPECT_EQ(index, 4);
  EXPECT_FALSE(c.is_pos_in_opp_kickable_area({-20, 0}, &index, false));
  EXPECT_TRUE(c.is_pos_in_opp_kickable_area({-20, 0}, &index, true));
  EXPECT_EQ(index, 0);
  EXPECT_TRUE(c.is_pos_in_player_kickable_area({-20, 0}, false, true));
  // Nearness: a distance equal to r counts.
  EXPECT_FALSE(c.is_tmate_near_to_pos({0, 0}, 5.0, true)) << "the player himself never counts";
  EXPECT_TRUE(c.is_tmate_near_to_pos({5, 0}, 5.0, false));
  EXPECT_FALSE(c.is_tmate_near_to_pos({5, 0}, 4.999, false));
  EXPECT_TRUE(c.is_opp_near_to_pos({-15, 0}, &index, 5.0, false));
  EXPECT_EQ(index, 4);
  EXPECT_FALSE(c.is_opps_near_to_pos({-15, 0}, 2, 5.0, false));
  EXPECT_TRUE(c.is_opps_near_to_pos({-15, 0}, 2, 5.0, true));
  EXPECT_TRUE(c.is_opps_near_to_pos({-15, 0}, 0, 5.0, false)) << "n <= 1 counts as 1";
  EXPECT_TRUE(c.is_tmates_near_to_pos({15, 0}, 2, 5.0, true));
  EXPECT_TRUE(c.is_player_near_to_pos({-10, 1}, 1.0, false, false));
  EXPECT_TRUE(c.is_opp_most_near_to_pos({-12, 0}, {-12, 2}));  // equal distance: not strictly nearer
  EXPECT_FALSE(c.is_opp_most_near_to_pos({-12, 0}, {-12, 2.1}));
  EXPECT_TRUE(c.is_tmate_most_near_to_pos({10, 0}, {10, 0}));
  // The player against everyone 0..10: ties are his.
  EXPECT_TRUE(c.is_self_most_near_to_pos({5, 0}, true, true, true, true));
  EXPECT_FALSE(c.is_self_most_near_to_pos({5.1, 0}, true, false, false, false));
  EXPECT_TRUE(c.is_self_most_near_to_pos({-5.1, 0}, true, false, false, false));
  EXPECT_FALSE(c.is_self_most_near_to_pos({-5.1, 0}, false, true, false, false));
  EXPECT_TRUE(c.is_self_most_near_to_pos({-15.1, 0}, true, false, false, false) ==
              !c.is_self_most_near_to_pos({-15.1, 0}, false, true, false, false));
  ConditionsRig::lose(rig.wm()->opps[4], rig.wm()->time, 11);
  EXPECT_TRUE(c.is_self_most_near_to_pos({-5.1, 0}, false, true, false, false))
      << "a stale opponent is ignored";
  // A stale index in an order is skipped.
  rig.cache->get_order_of_opps_near_to_ball()->index[0] = 40;
  EXPECT_FALSE(c.is_pos_in_opp_kickable_area({-10, 0}, false));
}

TEST(ConditionsGeometry, OffsideTrapAtItsEdges) {
  struct Row {
    bool on;
    double ball_x, own_x;
    bool opp_near;
    int opp_cycles, tmate_cycles;
    bool trap;
  } rows[] = {
      {true, 10, 0, true, 4, 3, true},      {false, 10, 0, true, 4, 3, false},
      {true, 26.25, 0, true, 4, 3, false},  {true, 26.24, 0, true, 4, 3, true},
      {true, 0, 0, true, 4, 3, false},      {true, 10, 0, false, 4, 3, false},
      {true, 10, 0, true, 5, 3, false},     {true, 10, 0, true, 0, 3, true},
      {true, 10, 0, true, 32767, 3, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(
        CZorvConditions::offside_trap(r.on, r.ball_x, r.own_x, r.opp_near, r.opp_cycles, r.tmate_cycles),
        r.trap)
        << r.ball_x << " " << r.opp_cycles;
  }
  // Through the world model, the cache and the strategy file.
  ConditionsRig rig;
  rig.load_strategy("offside_trap : ON\n");
  rig.self({-20, 0}, {0, 0}, 0);
  rig.ball({-5, 0}, {0, 0});
  rig.opp(2, {-5, 9.15});
  rig.cache->get_first_tmate_to_keep_ball()->index = 3;
  rig.cache->get_first_tmate_to_keep_ball()->dash_cycles = 5;
  rig.cache->get_first_opp_to_keep_ball()->index = 2;
  rig.cache->get_first_opp_to_keep_ball()->dash_cycles = 6;
  EXPECT_TRUE(rig.conditions->is_offside_trap());
  rig.wm()->opps[2].type.value = PLAYER_TYPE_GOALIE;  // only a goalie near the ball
  EXPECT_FALSE(rig.conditions->is_offside_trap());
}

TEST(ConditionsGeometry, MarkingBlockingAndPointingTeammates) {
  ConditionsRig rig(7);
  CZorvConditions& c = *rig.conditions;
  rig.self({0, 0}, {0, 0}, 0);
  rig.ball({5, 5}, {0, 0});
  rig.tmate(6, {0, 0});
  rig.tmate(2, {12, 0});   // 2 m from p = (10, 0), in direction 0 from p
  rig.tmate(3, {10, -2});  // 2 m, in direction -90
  // Blocking: within the distance, within the angle of dir as seen from p.
  EXPECT_TRUE(c.is_tmate_blocking_pos({10, 0}, 0, 2.0, 0.0));
  EXPECT_FALSE(c.is_tmate_blocking_pos({10, 0}, 45, 2.0, 44.0));
  EXPECT_TRUE(c.is_tmate_blocking_pos({10, 0}, -80, 2.0, 10.0));
  EXPECT_FALSE(c.is_tmate_blocking_pos({10, 0}, 0, 1.99, 180.0));
  EXPECT_TRUE(c.is_tmate_marking_pos({10, 0}, -90, 3, 2.0, 0.0));
  EXPECT_FALSE(c.is_tmate_marking_pos({10, 0}, -90, 2, 2.0, 10.0));
  EXPECT_FALSE(c.is_tmate_marking_pos({10, 0}, 0, 11, 2.0, 180.0)) << "an index outside the table";
  rig.wm()->ball_visibility = {rig.wm()->time - 11, VISIBILITY_LOST};
  EXPECT_FALSE(c.is_tmate_marking_pos({10, 0}, -90, 3, 2.0, 0.0)) << "a stale ball";
  int index = -1;
  EXPECT_TRUE(c.is_pos_marked_by_tmate({10, 0}, -90, &index, 2.0, 1.0, false));
  EXPECT_EQ(index, 3);
  EXPECT_FALSE(c.is_pos_marked_by_tmate({10, 0}, 90, 2.0, 1.0, false));
  // Trying to mark: a teammate within the radius of p is taken at once.
  rig.ball({0, 0}, {0, 0});
  EXPECT_EQ(c.is_tmate_trying_to_mark_pos({11, 0}, -1, 1.5, 5.0, false), 2);
  // ... unless another opponent is near him.
  rig.opp(5, {12.5, 0.5});
  EXPECT_EQ(c.is_tmate_trying_to_mark_pos({11, 0}, -1, 1.5, 5.0, false), -1);
  EXPECT_EQ(c.is_tmate_trying_to_mark_pos({11, 0}, 5, 1.5, 5.0, false), 2)
      << "the key opponent does not count";
  // Pointing at p from farther than the radius: needs a fresh arm and, at the
  // asin of the kickable area over a distance below it, no NaN.
  _PlayerModel& pointer = rig.wm()->tmates[3];
  pointer.arm_info = {rig.wm()->time, {0, 0, {5.0, 90.0}}};  // pointing along +y, from (10, -2)
  EXPECT_EQ(c.is_tmate_trying_to_mark_pos({10, 6}, 5, 1.5, 2.0, false), -1)
      << "the formation spots decide: without a strategy block both spots are unknown";
}
