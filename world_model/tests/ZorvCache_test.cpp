#include "world_model/ZorvCache.h"

#include <gtest/gtest.h>

#include <vector>

#include "world_model/tests/ZorvWorldModelRig_support.h"

namespace {

struct CacheFixture : ::testing::Test {
  WorldModelRig rig;
  _WorldModel* wm = nullptr;

  CacheFixture() {
    rig.sense_body_at(100);
    wm = rig.world->get_world_model();
    wm->time = 100;
    wm->ball_pos = {100, {0.0, 0.0}};
    wm->ball_visibility = {100, 0};
  }

  static void place(_PlayerModel* p, double x, int seen_at = 100) {
    p->pos = {seen_at, {x, 0.0}};
    p->visibility = {seen_at, 1};
  }

  std::vector<int> tmates_order() {
    const _OrderOfTmatesArray* o = rig.cache->get_order_of_tmates_near_to_ball();
    return std::vector<int>(o->index, o->index + o->count);
  }
  std::vector<int> opps_order() {
    const _OrderOfOppsArray* o = rig.cache->get_order_of_opps_near_to_ball();
    return std::vector<int>(o->index, o->index + o->count);
  }
};

}  // namespace

TEST_F(CacheFixture, InitialValuesBeforeTheFirstDecision) {
  CZorvCache* cache = rig.cache;
  EXPECT_EQ(cache->get_first_tmate_to_keep_ball_cycles(), 32767);
  EXPECT_EQ(cache->get_first_opp_to_keep_ball_cycles(), 32767);
  EXPECT_EQ(cache->get_first_tmate_to_keep_ball()->index, -32768);
  EXPECT_EQ(cache->get_action_state(), 2);
  EXPECT_EQ(cache->get_stable_action_state(), 2);
  EXPECT_EQ(cache->get_dash_power_max(), 100.0);
  EXPECT_EQ(cache->get_count_of_unknown_opp_player_types(), 11);
  EXPECT_EQ(cache->get_next_self_pos_without_dash().x, -32768.0);
  EXPECT_FALSE(cache->get_action_do_keep_ball());
  EXPECT_FALSE(cache->get_goalie_penalty_taker());
  EXPECT_TRUE(cache->get_tmates_to_keep_ball()->empty());
  EXPECT_EQ(cache->get_order_of_tmates_near_to_ball()->computed_at, -32768);
  EXPECT_EQ(cache->get_order_of_opps_near_to_ball()->count, 0);
  // The flags the decision writes before it reads them start defined.
  EXPECT_FALSE(cache->get_ball_in_our_penalty_area());
  EXPECT_FALSE(cache->get_our_kick_in());
  EXPECT_EQ(cache->get_our_offside_line(), 0.0);

  cache->get_first_opp_to_keep_ball()->index = 3;
  cache->get_first_opp_to_keep_ball()->dash_cycles = 7;
  cache->get_first_opp_to_keep_ball()->turn_cycles = 2;
  EXPECT_EQ(cache->get_first_opp_to_keep_ball_cycles(), 9);
}

TEST_F(CacheFixture, OrdersByDistanceLowestIndexOnTies) {
  place(&wm->tmates[0], 30.0);
  place(&wm->tmates[1], -5.0);
  place(&wm->tmates[2], 5.0);  // tie with 1: the lower index first
  place(&wm->tmates[3], 1.0);
  place(&wm->tmates[4], 190.0);  // squared distance 36100 >= 32767: never ordered
  place(&wm->opps[10], 2.0);
  place(&wm->opps[9], 3.0);
  rig.cache->set_order_of_tmates_near_to_ball();
  rig.cache->set_order_of_opps_near_to_ball();
  EXPECT_EQ(tmates_order(), (std::vector<int>{3, 1, 2, 0}));
  EXPECT_EQ(opps_order(), (std::vector<int>{10, 9}));
  EXPECT_EQ(rig.cache->get_order_of_tmates_near_to_ball()->computed_at, rig.cycles->get_total_cycles());
}

TEST_F(CacheFixture, LeavesOutLostAndTacklingPlayers) {
  // The defaults: tackle_cycles 10.
  place(&wm->tmates[0], 1.0);
  place(&wm->tmates[1], 2.0, 89);      // seen 11 cycles ago...
  wm->tmates[1].visibility.value = 5;  // ...and lost since: left out
  place(&wm->tmates[2], 3.0, 90);      // lost but seen 10 cycles ago: kept
  wm->tmates[2].visibility.value = 5;
  place(&wm->tmates[3], 4.0);
  wm->tmates[3].tackle_info = {98, 7};  // tackled 2 cycles ago: left out
  place(&wm->tmates[4], 5.0);
  wm->tmates[4].tackle_info = {98, 0};  // tackled, but no cycles left: kept
  place(&wm->tmates[5], 6.0);
  wm->tmates[5].tackle_info = {90, 3};  // 10 cycles ago: kept
  place(&wm->opps[0], 4.0);
  wm->opps[0].tackle_info = {98, 0};  // an opponent in the same state is left out
  place(&wm->opps[1], 5.0);
  wm->tmates[6].visibility = {100, 1};  // seen but never placed: no distance to measure
  rig.cache->set_order_of_tmates_near_to_ball();
  rig.cache->set_order_of_opps_near_to_ball();
  EXPECT_EQ(tmates_order(), (std::vector<int>{0, 2, 4, 5}));
  EXPECT_EQ(opps_order(), (std::vector<int>{1}));
}

TEST_F(CacheFixture, AtMostOncePerCycleAndKeptWhileTheBallIsLost) {
  place(&wm->tmates[0], 1.0);
  place(&wm->tmates[1], 2.0);
  rig.cache->set_order_of_tmates_near_to_ball();
  ASSERT_EQ(tmates_order(), (std::vector<int>{0, 1}));

  // Same counted cycle: nothing changes.
  place(&wm->tmates[0], 10.0);
  rig.cache->set_order_of_tmates_near_to_ball();
  EXPECT_EQ(tmates_order(), (std::vector<int>{0, 1}));

  // A new cycle with the ball lost for 11 cycles: the old order stays.
  rig.sense_body_at(101);
  wm->time = 101;
  wm->ball_visibility = {90, 5};
  rig.cache->set_order_of_tmates_near_to_ball();
  EXPECT_EQ(tmates_order(), (std::vector<int>{0, 1}));

  // Lost for 10 cycles only: ordered again.
  wm->ball_visibility = {91, 5};
  rig.cache->set_order_of_tmates_near_to_ball();
  EXPECT_EQ(tmates_order(), (std::vector<int>{1, 0}));
}

TEST_F(CacheFixture, NoOrderWithoutABallPosition) {
  place(&wm->tmates[0], 1.0);
  wm->ball_pos.time = -32768;
  wm->ball_visibility = {100, 0};
  rig.cache->set_order_of_opps_near_to_ball();
  rig.cache->set_order_of_tmates_near_to_ball();
  EXPECT_EQ(rig.cache->get_order_of_tmates_near_to_ball()->count, 0);
  EXPECT_EQ(rig.cache->get_order_of_tmates_near_to_ball()->computed_at, -32768);
}
