// Situation queries: the action state and its stable form, the count of
// opponents of unknown type, the orders by distance to the ball, the teammate
// a position belongs to and the free distance.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <string>

#include "world_model/tests/ZorvWorldModelRig_support.h"

namespace {

constexpr int NOW = 200;
using Facts = CZorvInfo::_ActionStateFacts;

// Tmate and opponent cycles to the ball; the cache's stored states.
Facts facts(int t, int o, _ActionState stored = 2, bool fresh = true, bool our_kick = false,
            bool opp_kick = false) {
  return {our_kick, opp_kick, t, o, fresh, stored, stored};
}

TEST(ActionState, FromSetPlaysAndWhoReachesTheBallFirst) {
  struct Case {
    const char* name;
    Facts f;
    int margin;
    _ActionState expected;
  };
  const Case cases[] = {
      {"our set play", facts(30, 2, 1, true, true, false), 0, 0},
      {"their set play", facts(2, 30, 0, true, false, true), 0, 1},
      {"both flags: ours first", facts(2, 30, 1, true, true, true), 0, 0},
      {"we are sooner", facts(3, 5), 0, 0},
      {"they are sooner", facts(5, 3), 0, 1},
      {"a tie keeps the stored state", facts(4, 4, 1), 0, 1},
      {"nobody reaches it: 32767 each, the stored state", facts(32767, 32767, 0), 0, 0},
      {"within the margin: they must be 2 sooner", facts(5, 4, 0), 2, 0},
      {"at the margin: stored", facts(6, 4, 1), 2, 1},
      {"beyond the margin", facts(7, 4, 0), 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CZorvInfo::action_state(c.f, c.margin), c.expected);
  }
}

// The stable state as a sequence: each step's facts and what it returns. The
// cache's stored stable state is what the decision stored after the step
// before (the value returned).
TEST(ActionState, StableStateChangesOnlyOnceAFreshComputationAgrees) {
  struct Step {
    const char* name;
    int t, o;
    bool fresh;
    bool our_kick, opp_kick;
    _ActionState expected;
    int defence, attack;  // the counters afterwards
  };
  const Step steps[] = {
      {"start: nothing stored, a tie", 4, 4, true, false, false, 2, 0, 0},
      {"we are sooner, fresh: attack", 3, 5, true, false, false, 0, 0, 1},
      {"they are sooner on stale ball information: still attack", 6, 3, false, false, false, 0, 0, 1},
      {"again stale", 6, 3, false, false, false, 0, 0, 1},
      {"fresh and they are sooner: defence", 6, 3, true, false, false, 1, 1, 0},
      {"a tie keeps defence", 4, 4, true, false, false, 1, 1, 0},
      {"we are sooner, stale: the stored defence", 3, 6, false, false, false, 1, 1, 0},
      {"our kick-in: attack at once", 30, 1, false, true, false, 0, 0, 1},
      {"their free kick: defence at once", 1, 30, false, false, true, 1, 1, 0},
      {"they stay sooner, fresh: the count of verdicts grows", 6, 3, true, false, false, 1, 2, 0},
  };
  int defence = 0;
  int attack = 0;
  _ActionState stored = 2;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    Facts f = facts(s.t, s.o, stored, s.fresh, s.our_kick, s.opp_kick);
    _ActionState state = CZorvInfo::stable_action_state(f, 0, &defence, &attack);
    EXPECT_EQ(state, s.expected);
    EXPECT_EQ(defence, s.defence);
    EXPECT_EQ(attack, s.attack);
    stored = state;
  }
}

// The same through the cache and the record: freshness from the ball's times.
TEST(ActionState, GatheredFromTheCacheAndTheRecord) {
  WorldModelRig rig;
  rig.info->set_unum(7);
  _WorldModel* wm = rig.world->get_world_model();
  wm->time = NOW;
  wm->ball_pos = {NOW, {0.0, 0.0}};
  wm->ball_vel = {NOW - 1, {0.0, 0.0}};
  _KeepBall* tmate = rig.cache->get_first_tmate_to_keep_ball();
  _KeepBall* opp = rig.cache->get_first_opp_to_keep_ball();
  tmate->index = 3;
  tmate->team = 0;
  tmate->dash_cycles = 5;
  tmate->turn_cycles = 1;
  opp->index = 2;
  opp->team = 1;
  opp->dash_cycles = 2;
  opp->turn_cycles = 0;
  wm->tmates[3].pos = {NOW - 10, {1.0, 1.0}};
  wm->opps[2].pos = {NOW, {2.0, 2.0}};
  CZorvInfo::_ActionStateFacts f = rig.info->get_action_state_facts();
  EXPECT_EQ(f.first_tmate_cycles, 6);
  EXPECT_EQ(f.first_opp_cycles, 2);
  EXPECT_TRUE(f.fresh);
  EXPECT_EQ(rig.info->get_action_state(0), 1);
  rig.cache->set_stable_action_state(0);
  EXPECT_EQ(rig.info->get_stable_action_state(0), 1);
  // A first teammate placed 11 cycles ago makes the computation stale.
  wm->tmates[3].pos.time = NOW - 11;
  EXPECT_FALSE(rig.info->get_action_state_facts().fresh);
  wm->tmates[3].pos.time = NOW;
  wm->ball_vel.time = NOW - 2;
  EXPECT_FALSE(rig.info->get_action_state_facts().fresh);
  // Nobody found: 32767, and fresh as far as the players go.
  tmate->index = KEEP_BALL_NO_PLAYER;
  opp->index = KEEP_BALL_NO_PLAYER;
  wm->ball_vel.time = NOW;
  f = rig.info->get_action_state_facts();
  EXPECT_EQ(f.first_tmate_cycles, 32767);
  EXPECT_EQ(f.first_opp_cycles, 32767);
  EXPECT_TRUE(f.fresh);
}

void place(_PlayerModel& p, _Pos pos, int seen, _Visibility visibility = VISIBILITY_PLAYER_SEEN) {
  p.pos = {seen, pos};
  p.visibility = {seen, visibility};
}

TEST(SituationQueries, UnknownOpponentTypesAndOrdersByDistanceToTheBall) {
  WorldModelRig rig;
  rig.info->set_unum(7);
  _WorldModel* wm = rig.world->get_world_model();
  wm->time = NOW;
  wm->ball_pos = {NOW, {0.0, 0.0}};
  // Opponents: 0 seen now at 5 m, 1 lost since 50 cycles at 3 m, 2 lost since
  // 101 cycles at 1 m, 3 tackling at 2 m, 4 seen now at 8 m (its type told).
  place(wm->opps[0], {5.0, 0.0}, NOW);
  place(wm->opps[1], {3.0, 0.0}, NOW - 50, VISIBILITY_LOST);
  place(wm->opps[2], {1.0, 0.0}, NOW - 101, VISIBILITY_LOST);
  place(wm->opps[3], {0.0, 2.0}, NOW);
  wm->opps[3].tackle_info = {NOW - 2, 8};
  place(wm->opps[4], {0.0, -8.0}, NOW);
  rig.strategy->GetOppPlayerTypeFromCoach(4)->type = 7;
  // Recent: 0, 3 and 4 (seen now); of those, 4's type is told.
  EXPECT_EQ(rig.info->get_count_of_unknown_opp_player_types(), 2);

  _OrderOfOppsArray opps = {1234, 5, {}};
  rig.info->get_order_of_known_opps_near_to_ball(&opps);
  EXPECT_EQ(opps.computed_at, 1234);
  ASSERT_EQ(opps.count, 3);
  EXPECT_EQ(opps.index[0], 1) << "lost 50 cycles ago: still known";
  EXPECT_EQ(opps.index[1], 0);
  EXPECT_EQ(opps.index[2], 4);

  // Teammates: self and 2 seen, 5 never seen, 8 tackling with cycles left.
  place(wm->tmates[6], {-4.0, 0.0}, NOW);
  place(wm->tmates[2], {-2.0, 0.0}, NOW - 30, VISIBILITY_LOST);
  wm->tmates[5].pos = {UNKNOWN_TIME, {0.1, 0.0}};
  place(wm->tmates[8], {0.5, 0.0}, NOW);
  wm->tmates[8].tackle_info = {NOW - 1, 5};
  _OrderOfTmatesArray tmates = {0, 0, {}};
  rig.info->get_order_of_known_tmates_near_to_ball(&tmates);
  ASSERT_EQ(tmates.count, 2);
  EXPECT_EQ(tmates.index[0], 2);
  EXPECT_EQ(tmates.index[1], 6);
}

TEST(SituationQueries, TeammateAttractedByAPositionAndFreeDistance) {
  WorldModelRig rig;
  rig.info->set_unum(7);
  _WorldModel* wm = rig.world->get_world_model();
  wm->time = NOW;
  // Slot n's spot when attacking: x fraction n / 12 along the centre line;
  // when defending the spots are mirrored (12 - n) / 12.
  std::string text;
  for (int n = 1; n <= 11; n++) {
    std::string a = std::to_string(n / 12.0);
    std::string d = std::to_string((12 - n) / 12.0);
    text += "player_number : " + std::to_string(n) + "\n";
    for (const char* k : {"x_min_limit", "x_left_third", "x_right_third", "x_max_limit"}) {
      text += std::string(k) + "_when_attacks : " + a + "\n";
      text += std::string(k) + "_when_defends : " + d + "\n";
    }
    for (const char* k : {"y_min_limit", "y_top_third", "y_bottom_third", "y_max_limit"}) {
      text += std::string(k) + "_when_attacks : 0.5\n";
      text += std::string(k) + "_when_defends : 0.5\n";
    }
  }
  std::string path = "/tmp/zorv_situation_" + std::to_string(getpid());
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs(text.c_str(), f);
  std::fclose(f);
  rig.strategy->LoadTeamStrategyFile(path.c_str());
  std::remove(path.c_str());
  for (int i = 0; i < 11; i++) {
    wm->tmates[i].type = {NOW, i == 0 ? 18 : 0};
  }
  auto x_of = [](int n) { return n / 12.0 * 105 - 52.5; };
  // Attack: player index 3 (slot 4) stands nearest to x of slot 4.
  EXPECT_EQ(rig.info->get_tmate_number_most_attracted_by_pos({x_of(4) + 1.0, 3.0}, {0, 0}, 0, false), 3);
  // Defence: mirrored, index 7 (12 - 4 = 8).
  EXPECT_EQ(rig.info->get_tmate_number_most_attracted_by_pos({x_of(4) + 1.0, 3.0}, {0, 0}, 1, false), 7);
  // The goalie's spot only with the goalie: at slot 1's x, index 0 or else 1.
  EXPECT_EQ(rig.info->get_tmate_number_most_attracted_by_pos({x_of(1), 0.0}, {0, 0}, 0, true), 0);
  EXPECT_EQ(rig.info->get_tmate_number_most_attracted_by_pos({x_of(1), 0.0}, {0, 0}, 0, false), 1);
  // Farther than sqrt(32767) from every spot: nobody.
  EXPECT_EQ(rig.info->get_tmate_number_most_attracted_by_pos({500.0, 500.0}, {0, 0}, 0, true), -32768);

  // Free distance: the pitch diagonal with its margin without opponents.
  EXPECT_DOUBLE_EQ(rig.info->get_max_free_dist({0.0, 0.0}), std::sqrt(19309.0));
  place(wm->opps[5], {3.0, 4.0}, NOW);
  place(wm->opps[6], {-6.0, 8.0}, NOW);
  _OrderOfOppsArray* order = rig.cache->get_order_of_opps_near_to_ball();
  order->count = 2;
  order->index[0] = 6;
  order->index[1] = 5;
  EXPECT_DOUBLE_EQ(rig.info->get_max_free_dist({0.0, 0.0}), 5.0);
  EXPECT_DOUBLE_EQ(rig.info->get_max_free_dist({500.0, 0.0}), std::sqrt(19309.0));
}

}  // namespace
