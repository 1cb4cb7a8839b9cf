// The action with the ball, with the kick decision's answer given: the goalie's clearance, its set-piece
// passes and the fallback chain.
#include "decision/skills/ZorvSkills.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "decision/positions/ZorvCalculatePositions.h"
#include "decision/positions/tests/ZorvKickSituation_support.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvMain.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "tests/ZorvPlayerRun_support.h"
#include "tools/standin/StandinField.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"

namespace {

class ActionWithBall : public ::testing::Test {
 protected:
  void SetUp() override {
    prepare_player_without_server();
    hold_player_clock_still();
    p_ = CZorvMain::m_pClassPointers;
  }
  void TearDown() override { CZorvMain::ExitZorvPlayer(); }

  // The kick decision's answer, fixed; counts the calls and keeps the options.
  CZorvSkills::_KickDecision answer(int result, _KeepBall record) {
    return [this, result, record](_KeepBall* out, _KickStrategy* strategy) {
      calls_++;
      strategy_ = *strategy;
      if (result != KICK_NONE) {
        *out = record;
      }
      return result;
    };
  }
  int act(int result, _KeepBall record = {}) {
    return p_->GetSkillsPointer()->DoActionWithBall(&commands_, answer(result, record));
  }
  // A pass record to a teammate meeting the ball at target after cycles.
  static _KeepBall pass_to(_Pos target, int cycles) {
    _KeepBall record = {};
    record.index = 9;
    record.ball_pos = target;
    record.kick_cycles = 1;
    record.dash_cycles = cycles - 1;
    return record;
  }

  CZorvClassPointers* p_ = nullptr;
  _CommandsArray commands_ = {};
  int calls_ = 0;
  _KickStrategy strategy_ = {};
};

TEST_F(ActionWithBall, GoalieOnTheWingClearsBeforeAnySearch) {
  KickSituation s(p_);
  s.self_at({-45.0, 25.0}, 0.0, PLAYER_TYPE_GOALIE);
  s.ball_at({-44.4, 25.0});
  s.derive();
  EXPECT_EQ(act(KICK_PASS, pass_to({-30.0, 25.0}, 8)), KICK_CLEAR);
  EXPECT_EQ(calls_, 0);
  ASSERT_EQ(commands_.count, 1);
  EXPECT_EQ(commands_.commands[0].name, COMMAND_KICK);
  EXPECT_EQ(commands_.commands[0].importance, 2);
  EXPECT_EQ(commands_.commands[0].power, 100.0);

  // Inside the width of the penalty area the search decides.
  commands_ = {};
  s.self_at({-45.0, 15.0}, 0.0, PLAYER_TYPE_GOALIE);
  s.ball_at({-44.4, 15.0});
  s.derive();
  EXPECT_EQ(act(KICK_PASS, pass_to({-30.0, 15.0}, 8)), KICK_PASS);
  EXPECT_EQ(calls_, 1);
  // A field player on the wing is no goalie.
  commands_ = {};
  s.self_at({-45.0, 25.0}, 0.0, 0);
  s.ball_at({-44.4, 25.0});
  s.derive();
  EXPECT_EQ(act(KICK_PASS, pass_to({-30.0, 25.0}, 8)), KICK_PASS);
  EXPECT_EQ(calls_, 2);
}

TEST_F(ActionWithBall, GoaliePassesAtOurSetPieceOnlyWellAhead) {
  struct Case {
    const char* name;
    bool our_kick;
    _PlayerType type;
    double ahead;
    int expected;
  };
  const Case cases[] = {
      {"goalie, our free kick, 3 m ahead", true, PLAYER_TYPE_GOALIE, 3.0, KICK_NONE},
      {"goalie, our free kick, 4.9 m ahead", true, PLAYER_TYPE_GOALIE, 4.9, KICK_NONE},
      {"goalie, our free kick, 5 m ahead", true, PLAYER_TYPE_GOALIE, 5.0, KICK_PASS},
      {"goalie, open play, 3 m ahead", false, PLAYER_TYPE_GOALIE, 3.0, KICK_PASS},
      {"field player, our free kick, 3 m ahead", true, 0, 3.0, KICK_PASS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KickSituation s(p_);
    s.self_at({-20.0, 10.0}, 0.0, c.type);
    s.ball_at({-19.4, 10.0});
    s.derive();
    p_->GetCachePointer()->set_now_or_later_our_kick(c.our_kick);
    commands_ = {};
    EXPECT_EQ(act(KICK_PASS, pass_to({-19.4 + c.ahead, 14.0}, 4)), c.expected);
    EXPECT_EQ(commands_.count, c.expected == KICK_PASS ? 1 : 0);
  }
}

TEST_F(ActionWithBall, FailedChoiceFallsBackToAClearanceOnlyUnderPressureInOurArea) {
  struct Case {
    const char* name;
    _Pos ball;
    double opp_dist;
    int answer;
    int expected;
  };
  // A pass that the skill refuses: far beyond the power in one cycle.
  const Case cases[] = {
      {"our area, opponent 1.5 m away", {-45.0, 0.0}, 1.5, KICK_PASS, KICK_CLEAR},
      {"our area, opponent 2.5 m away", {-45.0, 0.0}, 2.5, KICK_PASS, KICK_NONE},
      {"our area, no choice, opponent 1.5 m away", {-45.0, 0.0}, 1.5, KICK_NONE, KICK_CLEAR},
      {"midfield, opponent 1.5 m away", {0.0, 0.0}, 1.5, KICK_PASS, KICK_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KickSituation s(p_);
    s.self_at({c.ball.x - 0.6, c.ball.y}, 0.0);
    s.ball_at(c.ball);
    s.opp_at(2, {c.ball.x, c.ball.y - c.opp_dist}, 90.0);
    s.derive();
    commands_ = {};
    _KeepBall far = pass_to({c.ball.x + 40.0, c.ball.y}, 1);
    EXPECT_EQ(act(c.answer, far), c.expected);
    EXPECT_EQ(commands_.count, c.expected == KICK_CLEAR ? 1 : 0);
  }
}

TEST_F(ActionWithBall, EachAnswerGoesToItsSkill) {
  KickSituation s(p_);
  s.self_at({0.0, 0.0}, 0.0);
  s.ball_at({0.6, 0.0});
  s.derive();
  // A pass that needs no kick counts as done when the ball misses the passer.
  s.ball_at({0.6, 0.0}, {1.3003, 0.0});
  s.derive();
  _KeepBall rolling = pass_to({0.6 + 10.0, 0.0}, 10);
  EXPECT_EQ(act(KICK_PASS, rolling), KICK_PASS);
  EXPECT_EQ(commands_.count, 0);
  EXPECT_EQ(strategy_.flags, KICK_STRATEGY_TMATE_INFO_AGE | KICK_STRATEGY_SECOND_LIMIT);
  EXPECT_EQ(strategy_.max_tmate_info_age, 10);
  EXPECT_EQ(strategy_.second_limit, 10);

  s.ball_at({0.6, 0.0});
  s.derive();
  // A dribble without a kick turns or dashes; with one, kicks.
  _KeepBall plan = {};
  plan.index = 6;
  plan.ball_pos = {5.0, 0.0};
  plan.kick_cycles = 0;
  plan.turn_cycles = 1;
  plan.turn_angle = 40.0;
  commands_ = {};
  EXPECT_EQ(act(KICK_DRIBBLE, plan), KICK_DRIBBLE);
  ASSERT_EQ(commands_.count, 1);
  EXPECT_EQ(commands_.commands[0].name, COMMAND_TURN);
  plan.kick_cycles = 1;
  plan.turn_cycles = 0;
  plan.dash_cycles = 4;
  // Kept in reach by a dash, without running into it, the plan's kick is not needed...
  p_->GetCachePointer()->set_ball_in_self_kickable_area_next_cycle(true);
  p_->GetCachePointer()->set_ball_in_self_collision_area_next_cycle(false);
  commands_ = {};
  EXPECT_EQ(act(KICK_DRIBBLE, plan), KICK_DRIBBLE);
  ASSERT_EQ(commands_.count, 1);
  EXPECT_EQ(commands_.commands[0].name, COMMAND_DASH);
  // ...but out of reach next cycle it is.
  p_->GetCachePointer()->set_ball_in_self_kickable_area_next_cycle(false);
  commands_ = {};
  EXPECT_EQ(act(KICK_DRIBBLE, plan), KICK_DRIBBLE);
  ASSERT_EQ(commands_.count, 1);
  EXPECT_EQ(commands_.commands[0].name, COMMAND_KICK);
  EXPECT_EQ(commands_.commands[0].importance, 1);

  _KeepBall shot = {};
  shot.ball_pos = {52.5, 2.0};
  commands_ = {};
  EXPECT_EQ(act(KICK_SHOOT, shot), KICK_SHOOT);
  ASSERT_EQ(commands_.count, 1);
  EXPECT_EQ(commands_.commands[0].importance, 2);

  commands_ = {};
  EXPECT_EQ(act(KICK_NONE), KICK_NONE);
  EXPECT_EQ(commands_.count, 0);

  // Deep in our half only teammates seen in the last cycle are passed to.
  s.self_at({-30.0, 0.0}, 0.0);
  s.ball_at({-29.4, 0.0});
  s.derive();
  act(KICK_NONE);
  EXPECT_EQ(strategy_.max_tmate_info_age, 1);

  // In a penalty shoot-out the search is told that nobody but the taker may
  // receive the ball.
  p_->GetInfoPointer()->set_penalty_play_mode(true);
  act(KICK_NONE);
  EXPECT_NE(strategy_.flags & KICK_STRATEGY_NO_PASS, 0);
  p_->GetInfoPointer()->set_penalty_play_mode(false);
  act(KICK_NONE);
  EXPECT_EQ(strategy_.flags & KICK_STRATEGY_NO_PASS, 0);
}

// The whole chain on the stand-in's field: the decision chooses a pass with the
// opponents standing still, the pass skill kicks, the receiver runs to the
// meeting point, and the ball reaches his kickable area before any opponent's.
TEST_F(ActionWithBall, PassChosenAmongStillOpponentsIsReceivedOnTheField) {
  struct Placed {
    int side;
    int index;  // 0..10
    _Pos pos;
    double body;
  };
  const Placed players[] = {
      {0, 6, {-10.0, 0.0}, 0.0},  {0, 9, {8.0, 6.0}, 200.0}, {1, 1, {0.0, -12.0}, 90.0},
      {1, 2, {6.0, 16.0}, -90.0}, {1, 3, {-20.0, 5.0}, 0.0},
  };
  KickSituation s(p_);
  standin::CStandinField field;
  int slot = 0;
  int passer = -1;
  int receiver = -1;
  for (const Placed& pl : players) {
    if (pl.side == 0 && pl.index == 6) {
      s.self_at(pl.pos, pl.body);
      passer = slot;
    } else if (pl.side == 0) {
      s.tmate_at(pl.index, pl.pos, pl.body);
      receiver = slot;
    } else {
      s.opp_at(pl.index, pl.pos, pl.body);
    }
    field.Enter(slot, pl.side, pl.index + 1, false);
    field.player(slot).pos = {pl.pos.x, pl.pos.y};
    field.player(slot).body = pl.body;
    slot++;
  }
  const _Pos ball = {-9.4, 0.0};
  s.ball_at(ball);
  field.ball().pos = {ball.x, ball.y};
  s.derive();

  _CommandsArray commands = {};
  _KeepBall chosen = {};
  int choice =
      p_->GetSkillsPointer()->DoActionWithBall(&commands, [&](_KeepBall* out, _KickStrategy* strategy) {
        int result = p_->GetCalculatePositionsPointer()->calc_kickable_pos(out, strategy);
        chosen = *out;
        return result;
      });
  ASSERT_EQ(choice, KICK_PASS);
  ASSERT_EQ(chosen.index, 9);
  ASSERT_EQ(commands.count, 1);
  char text[64];
  std::snprintf(text, sizeof text, "%.1f %.1f", commands.commands[0].power, commands.commands[0].dir);
  char* end = nullptr;
  double power = std::strtod(text, &end);
  double dir = std::strtod(end, nullptr);
  ASSERT_TRUE(field.Kick(passer, power, dir));

  CZorvUtility* utility = p_->GetUtilityPointer();
  const int limit = chosen.kick_cycles + chosen.turn_cycles + chosen.dash_cycles + chosen.path_start + 5;
  int received = -1;
  for (int cycle = 1; cycle <= limit && received < 0; cycle++) {
    // The receiver heads for the meeting point: turn while off by more than 10
    // degrees, else dash at full power.
    standin::SFieldPlayer& r = field.player(receiver);
    _Pos at = {r.pos.x, r.pos.y};
    if (CZorvUtility::pp_dist(at, chosen.ball_pos) > 0.3) {
      double moment = utility->sub_dir(utility->pp_dir(at, chosen.ball_pos), r.body);
      if (std::fabs(moment) > 10.0) {
        field.Turn(receiver, moment);
      } else {
        field.Dash(receiver, 100.0, 0.0);
      }
    }
    field.Step(true, false);
    _Pos b = {field.ball().pos.x, field.ball().pos.y};
    for (int i = 0; i < slot; i++) {
      if (i == passer) {
        continue;
      }
      _Pos q = {field.player(i).pos.x, field.player(i).pos.y};
      if (CZorvUtility::pp_dist(q, b) <= field.KickableDistance(i)) {
        received = i;
        break;
      }
    }
  }
  EXPECT_EQ(received, receiver);
}

}  // namespace

// The shoot-out's taken time: the flight of a shot, when it is due, and where it aims.
TEST(PenaltyShotBeforeTakenTimeIsUp, FlightDueAndAim) {
  struct Flight {
    const char* name;
    double distance, speed, decay;
    int expected;
  };
  const Flight flights[] = {
      {"no distance", 0.0, 3.0, 0.94, 0},
      {"one cycle", 3.0, 3.0, 0.94, 1},
      {"two cycles: 3 + 2.82", 5.82, 3.0, 0.94, 2},
      {"just beyond two", 5.83, 3.0, 0.94, 3},
      {"the whole roll of 50 m is never covered", 50.0, 3.0, 0.94, NO_LIMIT_VALUE},
      {"42.5 m from the mark at full speed", 42.5, 3.0, 0.94, 31},
      {"a ball without speed", 1.0, 0.0, 0.94, NO_LIMIT_VALUE},
      {"no decay: straight on", 10.0, 2.5, 1.0, 4},
      {"not a number", std::nan(""), 3.0, 0.94, NO_LIMIT_VALUE},
  };
  for (const Flight& f : flights) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(CZorvSkills::cycles_to_cover(f.distance, f.speed, f.decay), f.expected);
  }
  // Due once the time left is no more than the flight and a few cycles.
  EXPECT_FALSE(CZorvSkills::is_penalty_shot_due(150, 20));
  EXPECT_FALSE(CZorvSkills::is_penalty_shot_due(26, 20));
  EXPECT_TRUE(CZorvSkills::is_penalty_shot_due(25, 20));
  EXPECT_TRUE(CZorvSkills::is_penalty_shot_due(0, 20));
  EXPECT_FALSE(CZorvSkills::is_penalty_shot_due(0, NO_LIMIT_VALUE));

  // The side the goalie leaves open; the centre without a goalie.
  const _Pos top = CZorvStatics::SECURE_OPP_GOAL_TOP_POS;
  const _Pos bottom = CZorvStatics::SECURE_OPP_GOAL_BOTTOM_POS;
  const _Pos ball = {30.0, 0.0};
  _Pos aim = CZorvSkills::penalty_shot_aim(ball, true, {48.0, -2.0});
  EXPECT_EQ(aim.y, bottom.y);
  aim = CZorvSkills::penalty_shot_aim(ball, true, {48.0, 2.0});
  EXPECT_EQ(aim.y, top.y);
  // From the wing, by the angles seen from the ball: a goalie in the middle of
  // his line covers the far post, one at the near post leaves the far one open.
  aim = CZorvSkills::penalty_shot_aim({40.0, 15.0}, true, {51.0, 0.0});
  EXPECT_EQ(aim.y, bottom.y);
  aim = CZorvSkills::penalty_shot_aim({40.0, 15.0}, true, {51.0, 5.0});
  EXPECT_EQ(aim.y, top.y);
  aim = CZorvSkills::penalty_shot_aim(ball, false, {});
  EXPECT_EQ(aim.x, CZorvStatics::OPP_GOAL_CENTER_POS.x);
  EXPECT_EQ(aim.y, CZorvStatics::OPP_GOAL_CENTER_POS.y);
}

// Our taker, with the ball 22 m from the goal line in our penalty_taken: he
// dribbles while there is time and shoots at full power, without asking the
// kick decision, once the taken time left is about the ball's flight.
TEST_F(ActionWithBall, PenaltyTakerShootsBeforeTheTakenTimeIsUp) {
  const int wait = p_->GetParametersPointer()->get_pen_taken_wait();
  ASSERT_GT(wait, 30);
  struct Case {
    const char* name;
    const char* mode;
    bool penalty;
    int cycles_left;
    _Pos ball;
    int expected;
  };
  const Case cases[] = {
      {"time enough: the decision's dribble", "penalty_taken_l", true, 60, {30.6, 0.0}, KICK_DRIBBLE},
      {"ten cycles left: the shot", "penalty_taken_l", true, 10, {30.6, 0.0}, KICK_SHOOT},
      {"one cycle left: the shot still", "penalty_taken_l", true, 1, {30.6, 0.0}, KICK_SHOOT},
      {"their kick: no shot of ours", "penalty_taken_r", true, 10, {30.6, 0.0}, KICK_DRIBBLE},
      {"out of any shot's reach: dribble on", "penalty_taken_l", true, 10, {-20.0, 0.0}, KICK_DRIBBLE},
      {"outside a shoot-out", "penalty_taken_l", false, 10, {30.6, 0.0}, KICK_DRIBBLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KickSituation s(p_);
    s.self_at({c.ball.x - 0.6, c.ball.y}, 0.0);
    s.ball_at(c.ball);
    s.opp_at(0, {50.0, -1.0}, 180.0, PLAYER_TYPE_GOALIE);
    s.play_mode(c.mode);
    s.derive();
    p_->GetInfoPointer()->set_penalty_play_mode(c.penalty);
    _WorldModel* wm = p_->GetWorldModelPointer()->get_world_model();
    wm->play_mode_info.time = wm->time - (wait - c.cycles_left);
    commands_ = {};
    calls_ = 0;
    _KeepBall plan = {};
    plan.index = s.unum - 1;
    plan.ball_pos = {c.ball.x + 5.0, c.ball.y};
    plan.kick_cycles = 1;
    plan.dash_cycles = 4;
    EXPECT_EQ(act(KICK_DRIBBLE, plan), c.expected);
    ASSERT_EQ(commands_.count, 1);
    EXPECT_EQ(commands_.commands[0].name, COMMAND_KICK);
    if (c.expected == KICK_SHOOT) {
      EXPECT_EQ(calls_, 0);
      EXPECT_EQ(commands_.commands[0].power, 100.0);
      // At the bottom post, away from the goalie at y = -1 (the body faces +x).
      EXPECT_GT(commands_.commands[0].dir, 0.0);
    } else {
      EXPECT_EQ(calls_, 1);
    }
  }
  p_->GetInfoPointer()->set_penalty_play_mode(false);
}

// The shoot-out's defending goalie with the ball, far out of his area where he
// may not catch it: he clears it out of the pitch at once (the kick ends as a
// miss) instead of dribbling it up the field. As our taker he plays it.
TEST_F(ActionWithBall, DefendingGoalieInAShootOutClearsTheBallOutOfThePitch) {
  KickSituation s(p_);
  s.self_at({-25.0, 0.0}, 0.0, PLAYER_TYPE_GOALIE);
  s.ball_at({-24.4, 0.0});
  s.play_mode("penalty_taken_r");
  s.derive();
  p_->GetInfoPointer()->set_penalty_play_mode(true);
  _KeepBall plan = {};
  plan.index = s.unum - 1;
  plan.ball_pos = {-19.4, 0.0};
  plan.kick_cycles = 1;
  plan.dash_cycles = 4;
  EXPECT_EQ(act(KICK_DRIBBLE, plan), KICK_CLEAR);
  EXPECT_EQ(calls_, 0);
  ASSERT_EQ(commands_.count, 1);
  EXPECT_EQ(commands_.commands[0].name, COMMAND_KICK);
  EXPECT_EQ(commands_.commands[0].power, 100.0);
  // Toward our goal line beside the goal, (-52.5, -20.16): behind the body, which faces +x.
  EXPECT_GT(std::fabs(commands_.commands[0].dir), 90.0);

  p_->GetCachePointer()->set_goalie_penalty_taker(true);
  commands_ = {};
  EXPECT_EQ(act(KICK_DRIBBLE, plan), KICK_DRIBBLE);
  EXPECT_EQ(calls_, 1);
  p_->GetCachePointer()->set_goalie_penalty_taker(false);
  p_->GetInfoPointer()->set_penalty_play_mode(false);
}
