#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "decision/conditions/ZorvConditions.h"
#include "decision/skills/ZorvSkills.h"
#include "decision/skills/tests/ZorvSkillsRig_support.h"
#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvMessage.h"

namespace {

enum Action { NOTHING, TO_BALL, TO_SUPPORT, OTHER };

bool same_commands(const _CommandsArray& a, const _CommandsArray& b) {
  if (a.count != b.count) {
    return false;
  }
  for (int i = 0; i < a.count; i++) {
    if (a.commands[i].name != b.commands[i].name || a.commands[i].dir != b.commands[i].dir ||
        a.commands[i].power != b.commands[i].power) {
      return false;
    }
  }
  return true;
}

// Our eleven at their formation positions for the ball, no opponent; the
// keepers as the decision lists them.
void place_team(SkillsRig& rig, _Pos ball) {
  CZorvClassPointers* p = rig.registry();
  rig.set_ball(ball);
  for (int i = 0; i < 11; i++) {
    const _Pos home = p->GetStrategyPointer()->GetTmatePositionWhenAttacks(ball, i);
    if (i == rig.self()) {
      rig.set_self(home, {0.0, 0.0}, 0.0, 0.0, 8000.0, i == 0 ? 18 : 0);
    } else {
      rig.set_tmate(i, home, i == 0 ? 18 : 0);
    }
  }
  rig.order_players();
  CZorvCache* cache = p->GetCachePointer();
  rig.search_keep_ball();
  cache->set_opp_offside_line(40.0);
}

// What number `unum` does in DoKeepBall at our set piece.
Action set_piece_action(int unum, const char* mode, _Pos ball) {
  SkillsRig rig(unum);
  CZorvClassPointers* p = rig.registry();
  rig.set_play_mode(mode);
  place_team(rig, ball);
  p->GetCachePointer()->set_now_or_later_our_kick(true);
  CZorvSkills* skills = p->GetSkillsPointer();
  _CommandsArray done = empty_commands();
  done.count = 0;
  _ObjectsImportance weights = {};
  if (!skills->DoKeepBall(&done, &weights, false)) {
    EXPECT_EQ(done.count, 0);
    return NOTHING;
  }
  // The taker runs to the ball, and so does the support to his point: walking,
  // he came too late to give the taker a pass.
  const double speed = skills->get_speed_dash_max_of_self();
  _CommandsArray to_ball = empty_commands();
  to_ball.count = 0;
  skills->DoGoToPosition(&to_ball, ball, skills->get_speed_dash_max_of_self(), 0.0, 0, 0, 32767, false, 1);
  if (same_commands(done, to_ball)) {
    return TO_BALL;
  }
  _Pos support = CZorvUtility::get_pos_relative_to_pos(
      ball, 7.0, p->GetUtilityPointer()->pp_dir(ball, CZorvStatics::OPP_GOAL_CENTER_POS));
  support.x = std::min(support.x, 39.0);
  _CommandsArray to_support = empty_commands();
  to_support.count = 0;
  skills->DoGoToPosition(&to_support, support, speed, 0.0, 0, 0, 32767, false, 1);
  return same_commands(done, to_support) ? TO_SUPPORT : OTHER;
}

// At our set piece every player decides for himself from the same picture:
// exactly one takes it (goes to the ball), exactly one goes to the support
// point 7 m beyond it, nobody else moves; at our kick-off only the kicker.
TEST(ZorvSkillsKeep, SetPieceHasExactlyOneTaker) {
  struct Case {
    const char* mode;
    _Pos ball;
    int takers;
    int supporters;
  };
  const Case cases[] = {
      {"free_kick_l", {10.0, 5.0}, 1, 1},
      {"kick_in_l", {-20.0, 34.0}, 1, 1},
      {"corner_kick_l", {52.5, -34.0}, 1, 1},
      {"kick_off_l", {0.0, 0.0}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    int takers = 0;
    int supporters = 0;
    for (int unum = 2; unum <= 11; unum++) {
      const Action a = set_piece_action(unum, c.mode, c.ball);
      EXPECT_NE(a, OTHER) << unum;
      takers += a == TO_BALL ? 1 : 0;
      supporters += a == TO_SUPPORT ? 1 : 0;
    }
    EXPECT_EQ(takers, c.takers);
    EXPECT_EQ(supporters, c.supporters);
  }
}

// The second to the ball in open play: he goes only while the first is more
// than 5 m from the ball and both the opponents and he are within 3 cycles of
// the first; with no first teammate at all he goes.
TEST(ZorvSkillsKeep, SecondPlayerRule) {
  struct Case {
    const char* what;
    bool first_exists;
    double first_dist;  // of the first teammate from the ball
    int first_cycles;
    int own_cycles;
    int opp_cycles;
    bool acts;
  };
  const Case cases[] = {
      {"first far, all close in time", true, 8.0, 6, 8, 7, true},
      {"first already at the ball", true, 4.0, 6, 8, 7, false},
      {"we are 4 cycles later", true, 8.0, 6, 10, 7, false},
      {"opponents 4 cycles later", true, 8.0, 6, 8, 10, false},
      {"no first teammate", false, 0.0, 0, 8, 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SkillsRig rig(7);
    CZorvClassPointers* p = rig.registry();
    CZorvCache* cache = p->GetCachePointer();
    const _Pos ball = {10.0, 0.0};
    rig.set_ball(ball);
    rig.set_self({0.0, 0.0}, {0.0, 0.0}, 0.0);
    rig.set_tmate(4, {ball.x - c.first_dist, 0.0});
    rig.order_players();
    std::vector<_KeepBall>* keepers = cache->get_tmates_to_keep_ball();
    keepers->clear();
    _KeepBall first;
    first.team = 0;
    first.index = c.first_exists ? 4 : KEEP_BALL_NO_PLAYER;
    first.dash_cycles = c.first_cycles;
    first.ball_pos = ball;
    *cache->get_first_tmate_to_keep_ball() = first;
    if (c.first_exists) {
      keepers->push_back(first);
    } else {
      // A faster record of nobody in particular keeps us second.
      _KeepBall other = first;
      other.index = 9;
      other.dash_cycles = 2;
      keepers->push_back(other);
    }
    _KeepBall own;
    own.team = 0;
    own.index = rig.self();
    own.player_type = 0;
    own.dash_cycles = c.own_cycles - 1;
    own.turn_cycles = 1;
    own.turn_angle = 30.0;
    own.ball_pos = ball;
    keepers->push_back(own);
    _KeepBall opp;
    opp.team = 1;
    opp.index = 3;
    opp.dash_cycles = c.opp_cycles;
    *cache->get_first_opp_to_keep_ball() = opp;
    if (!c.first_exists) {
      // No first teammate: his cycles are 32767, so the time tests hold.
      cache->get_first_tmate_to_keep_ball()->index = KEEP_BALL_NO_PLAYER;
    }
    _CommandsArray commands = empty_commands();
    commands.count = 0;
    _ObjectsImportance weights = {};
    EXPECT_EQ(p->GetSkillsPointer()->DoKeepBall(&commands, &weights, false), c.acts);
    EXPECT_EQ(commands.count, c.acts ? 1 : 0);
  }
}

TEST(ZorvSkillsKeep, KeepBallEdges) {
  SkillsRig rig(7);
  CZorvClassPointers* p = rig.registry();
  CZorvCache* cache = p->GetCachePointer();
  CZorvSkills* skills = p->GetSkillsPointer();
  // In our penalty area (no optimised keeping), too tired for any dash.
  const _Pos ball = {-44.5, 0.0};
  rig.set_ball(ball);
  rig.set_self({-45.0, 0.0}, {0.0, 0.0}, 90.0, 0.0, 2000.0);
  rig.order_players();
  _CommandsArray commands = empty_commands();
  commands.count = 0;
  _ObjectsImportance weights = {};
  // Not among the keepers: false, nothing appended.
  cache->get_tmates_to_keep_ball()->clear();
  EXPECT_FALSE(skills->DoKeepBall(&commands, &weights, false));
  EXPECT_EQ(commands.count, 0);
}

// The first to the ball whose estimate needs neither turn nor dash (in our
// penalty area, no optimised keeping, too tired for any dash) faces the middle
// of the opponent goal, 90 degrees right of his body, with a replaceable turn;
// straight after a large turn the other way (a look round, or his
// interception's turn) the turn is 0: he holds his body a cycle.
TEST(ZorvSkillsKeep, WaitingForTheBallFacesTheirGoalButNotStraightBack) {
  struct Case {
    double last_turn;
    double moment;
  };
  for (const Case& c : std::vector<Case>{{0.0, -90.0}, {120.0, 0.0}, {-120.0, -90.0}, {180.0, 0.0}}) {
    SCOPED_TRACE(c.last_turn);
    SkillsRig rig(7);
    CZorvClassPointers* p = rig.registry();
    CZorvCache* cache = p->GetCachePointer();
    rig.turn_then_next_cycle(c.last_turn);
    const _Pos ball = {-44.5, 0.0};
    rig.set_ball(ball);
    rig.set_self({-45.0, 0.0}, {0.0, 0.0}, 90.0, 0.0, 2000.0);
    rig.order_players();
    _KeepBall own;
    own.team = 0;
    own.index = rig.self();
    own.player_type = 0;
    own.player_pos = {-45.0, 0.0};
    own.run_start = {-45.0, 0.0};
    own.ball_pos = ball;
    own.body_dir = 90.0;
    own.radius = 1.0;
    cache->get_tmates_to_keep_ball()->clear();
    cache->get_tmates_to_keep_ball()->push_back(own);
    *cache->get_first_tmate_to_keep_ball() = own;
    _CommandsArray commands = empty_commands();
    commands.count = 0;
    _ObjectsImportance weights = {};
    EXPECT_TRUE(p->GetSkillsPointer()->DoKeepBall(&commands, &weights, false));
    ASSERT_EQ(commands.count, 1);
    EXPECT_EQ(commands.commands[0].name, COMMAND_TURN);
    EXPECT_EQ(commands.commands[0].importance, 0);
    EXPECT_NEAR(commands.commands[0].dir, c.moment, 1e-6);
    EXPECT_TRUE(cache->get_action_do_keep_ball());
  }
}

TEST(ZorvSkillsKeep, BlockOppRefusals) {
  SkillsRig rig(3);
  CZorvClassPointers* p = rig.registry();
  CZorvSkills* skills = p->GetSkillsPointer();
  rig.set_ball({-30.0, 0.0});
  rig.set_self({-40.0, 0.0}, {0.0, 0.0}, 0.0);
  rig.set_opp(0, {-29.5, 0.0});
  rig.order_players();
  _CommandsArray commands = empty_commands();
  commands.count = 0;
  _ObjectsImportance weights = {};
  // Their set piece or ours: no blocking.
  rig.set_play_mode("free_kick_r");
  EXPECT_FALSE(skills->DoBlockOpp(&commands, &weights, false));
  rig.set_play_mode("free_kick_l");
  EXPECT_FALSE(skills->DoBlockOpp(&commands, &weights, false));
  rig.set_play_mode("play_on");
  // Pressing already: no blocking.
  *p->GetStrategyPointer()->GetPressingStrategy() = {true, 0};
  EXPECT_FALSE(skills->DoBlockOpp(&commands, &weights, false));
  *p->GetStrategyPointer()->GetPressingStrategy() = {false, -32768};
  // A teammate already on the way from the ball to our goal.
  rig.set_tmate(4, {-33.0, 0.0});
  rig.order_players();
  EXPECT_FALSE(skills->DoBlockOpp(&commands, &weights, false));
  EXPECT_EQ(commands.count, 0);
}

// Among the blockers, right on the opponent's next position (distance 0): no
// asin of a ratio above 1 or of a zero distance decides the way.
TEST(ZorvSkillsKeep, BlockerOnTheOpponentsSpot) {
  SkillsRig rig(3);
  CZorvClassPointers* p = rig.registry();
  CZorvCache* cache = p->GetCachePointer();
  const _Pos ball = {-30.0, 0.0};
  rig.set_ball(ball);
  rig.set_self(ball, {0.0, 0.0}, 0.0);
  rig.order_players();
  _KeepBall own;
  own.team = 0;
  own.index = rig.self();
  own.player_type = 0;
  own.ball_pos = ball;
  cache->get_tmates_to_block_opp()->assign(1, own);
  cache->get_tmates_to_keep_ball()->clear();
  _CommandsArray commands = empty_commands();
  commands.count = 0;
  _ObjectsImportance weights = {};
  p->GetSkillsPointer()->DoBlockOpp(&commands, &weights, false);
  for (int i = 0; i < commands.count; i++) {
    EXPECT_TRUE(std::isfinite(commands.commands[i].dir));
    EXPECT_TRUE(std::isfinite(commands.commands[i].power));
  }
}

}  // namespace

// The taker of our set piece runs to the ball: walking at the sustainable
// pace, a taker 20 to 40 m from the ball arrives after 60 to 110 cycles, and a
// set piece not taken within drop_ball_time (100) turns into a drop ball. The
// kick-off kicker far from the ball runs the same way.
TEST(ZorvSkillsKeep, TheSetPieceTakerRunsToTheBall) {
  const _Pos ball = {0.0, 0.0};
  SkillsRig rig(10);  // our kick-off kicker in the team file
  CZorvClassPointers* p = rig.registry();
  rig.set_play_mode("kick_off_l");
  place_team(rig, ball);
  // Facing the ball from 20 m, so that the first command is the dash.
  const _Pos own = {-1.0, -20.0};
  const double body = p->GetUtilityPointer()->pp_dir(own, ball);
  rig.set_self(own, {0.0, 0.0}, body, 0.0, 8000.0, PLAYER_TYPE_DEFAULT);
  rig.order_players();
  CZorvCache* cache = p->GetCachePointer();
  rig.search_keep_ball();
  cache->set_now_or_later_our_kick(true);
  CZorvSkills* skills = p->GetSkillsPointer();
  _CommandsArray done = empty_commands();
  done.count = 0;
  _ObjectsImportance weights = {};
  ASSERT_TRUE(skills->DoKeepBall(&done, &weights, false));
  ASSERT_GE(done.count, 1);
  ASSERT_EQ(done.commands[0].name, COMMAND_DASH);
  _CommandsArray walk = empty_commands();
  walk.count = 0;
  skills->DoGoToPosition(&walk, ball, skills->get_sustainable_speed(false), 0.0, 0, 0, 32767, false, 1);
  ASSERT_GE(walk.count, 1);
  ASSERT_EQ(walk.commands[0].name, COMMAND_DASH);
  // The run is a far stronger dash than the walk, and as strong as a run at
  // the player's top speed.
  EXPECT_GT(done.commands[0].power, 1.5 * walk.commands[0].power);
  _CommandsArray run = empty_commands();
  run.count = 0;
  skills->DoGoToPosition(&run, ball, skills->get_speed_dash_max_of_self(), 0.0, 0, 0, 32767, false, 1);
  EXPECT_TRUE(same_commands(done, run));
}
