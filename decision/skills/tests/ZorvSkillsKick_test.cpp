// The kick skills against the stand-in's noise-free physics: the commands they append move the ball where
// they mean to.
#include "decision/skills/ZorvSkills.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "decision/positions/ZorvCalculatePositions.h"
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

constexpr int NOW = 100;
constexpr int SELF = 7;

_Pos along(double length, double dir) {
  return {length * std::cos(dir * DEG_TO_RAD), length * std::sin(dir * DEG_TO_RAD)};
}

_Pos plus(_Pos a, _Pos b) {
  return {a.x + b.x, a.y + b.y};
}

// The server reads the numbers of "(kick %.1f %.1f)".
double as_sent(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", value);
  return std::strtod(text, nullptr);
}

// The player's objects without a server, and the stand-in's field beside them:
// every case places the player and the ball on both.
class KickSkills : public ::testing::Test {
 protected:
  void SetUp() override {
    prepare_player_without_server();
    hold_player_clock_still();
    p_ = CZorvMain::m_pClassPointers;
    info()->set_unum(SELF);
    info()->set_init_side(0);
    info()->set_player_type(0);
    wm()->time = NOW;
    field_.Enter(0, 0, SELF, false);
  }
  void TearDown() override { CZorvMain::ExitZorvPlayer(); }

  CZorvInfo* info() { return p_->GetInfoPointer(); }
  CZorvCache* cache() { return p_->GetCachePointer(); }
  CZorvSkills* skills() { return p_->GetSkillsPointer(); }
  const CZorvParameters* params() { return p_->GetParametersPointer(); }
  _WorldModel* wm() { return p_->GetWorldModelPointer()->get_world_model(); }

  // The largest ball acceleration a kick gives now, from the server's kick model.
  double kick_accel(_Pos self, double body, _Pos ball) {
    double d = CZorvUtility::pp_dist(self, ball);
    if (d > params()->get_h_kickable_area(0)) {
      return 0.0;
    }
    double rel =
        std::fabs(p_->GetUtilityPointer()->sub_dir(p_->GetUtilityPointer()->pp_dir(self, ball), body));
    return params()->get_max_power() * params()->get_kick_power_rate() *
           (1.0 - 0.25 * rel / 180.0 -
            0.25 * (d - params()->get_h_player_size(0) - params()->get_ball_size()) /
                params()->get_h_kickable_margin(0));
  }

  void place(_Pos self, double body, _Pos ball, _Pos ball_vel, _Pos self_vel = {0.0, 0.0}) {
    standin::SFieldPlayer& player = field_.player(0);
    player.pos = {self.x, self.y};
    player.vel = {self_vel.x, self_vel.y};
    player.body = body;
    field_.ball().pos = {ball.x, ball.y};
    field_.ball().vel = {ball_vel.x, ball_vel.y};
    field_.ball().accel = {};

    info()->set_pos(self);
    info()->set_speed(self_vel);
    info()->set_body_angle(body);
    info()->set_ball_pos(ball);
    info()->set_ball_speed(ball_vel);
    info()->set_ball_speed_value(CZorvUtility::speed_value(ball_vel));
    info()->set_ball_speed_dir(p_->GetUtilityPointer()->speed_dir(ball_vel));
    _PlayerModel& me = wm()->tmates[SELF - 1];
    me.pos = {NOW, self};
    me.vel = {NOW, self_vel};
    me.body_angle = {NOW, body};
    me.type = {NOW, 0};
    me.visibility = {NOW, VISIBILITY_PLAYER_SEEN};
    wm()->ball_pos = {NOW, ball};
    wm()->ball_vel = {NOW, ball_vel};
    cache()->set_ball_speed_max_from_kick(kick_accel(self, body, ball));
    cache()->set_next_self_pos_without_dash(plus(self, self_vel));
    cache()->set_next_ball_pos_without_kick(plus(ball, ball_vel));
    cache()->get_order_of_opps_near_to_ball()->count = 0;
  }

  // An opponent of type 0 standing still at pos, facing body.
  void opponent_at(int index, _Pos pos, double body) {
    _PlayerModel& opp = wm()->opps[index];
    opp.pos = {NOW, pos};
    opp.vel = {NOW, {0.0, 0.0}};
    opp.body_angle = {NOW, body};
    opp.type = {NOW, 0};
    opp.visibility = {NOW, VISIBILITY_PLAYER_SEEN};
    _OrderOfOppsArray* order = cache()->get_order_of_opps_near_to_ball();
    order->index[order->count++] = index;
  }

  // The cycle's kicks as the server receives them, then one step.
  void execute(const _CommandsArray& commands) {
    for (int i = 0; i < commands.count; i++) {
      if (commands.commands[i].name == COMMAND_KICK) {
        field_.Kick(0, as_sent(commands.commands[i].power), as_sent(commands.commands[i].dir));
      }
    }
    step();
  }
  void step() { field_.Step(true, false); }
  _Pos ball_now() { return {field_.ball().pos.x, field_.ball().pos.y}; }

  // How far a kick's numbers as sent may move the ball off its aim in one cycle:
  // half a step of power at the kick's rate and half a step of direction on the
  // change of velocity.
  double sent_tolerance(double change) {
    return 0.05 * cache()->get_ball_speed_max_from_kick() / params()->get_max_power() +
           change * 0.05 * DEG_TO_RAD + 1e-9;
  }

  CZorvClassPointers* p_ = nullptr;
  standin::CStandinField field_;
};

struct KickCase {
  double ball_dist;  // from the player, metres
  double ball_rel;   // degrees from the body
  _Pos ball_vel;
  double target_dist;  // from the ball
  double target_dir;   // degrees, field frame
  int cycles;          // the ball's travel time
};

// Ball positions over the kickable area, moving and still balls, targets all
// round: the pass lands on its target in its cycles.
TEST_F(KickSkills, PassMovesTheBallToItsTargetInItsCycles) {
  const KickCase cases[] = {
      {0.5, 0.0, {0.0, 0.0}, 8.0, 0.0, 8},       {0.5, 0.0, {0.0, 0.0}, 2.0, 90.0, 2},
      {0.7, 45.0, {0.3, 0.1}, 10.0, -30.0, 10},  {0.9, -90.0, {0.0, 0.0}, 6.0, -135.0, 6},
      {0.6, 170.0, {-0.2, 0.3}, 5.0, -170.0, 5}, {1.0, 10.0, {0.5, -0.5}, 12.0, 60.0, 15},
      {0.45, -40.0, {0.0, 0.0}, 2.0, -100.0, 1}, {0.8, 120.0, {0.1, 0.0}, 7.0, 20.0, 9},
  };
  const _Pos self = {-10.0, 5.0};
  const double body = 30.0;
  for (const KickCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "ball " << c.ball_dist << "@" << c.ball_rel << " target "
                                    << c.target_dist << "@" << c.target_dir << " in " << c.cycles);
    _Pos ball = plus(self, along(c.ball_dist, body + c.ball_rel));
    place(self, body, ball, c.ball_vel);
    _KeepBall record = {};
    record.ball_pos = plus(ball, along(c.target_dist, c.target_dir));
    record.kick_cycles = 1;
    record.dash_cycles = c.cycles - 1;
    _CommandsArray commands = {};
    ASSERT_TRUE(skills()->DoPass(&commands, &record));
    ASSERT_EQ(commands.count, 1);
    const _Command& kick = commands.commands[0];
    EXPECT_EQ(kick.name, COMMAND_KICK);
    EXPECT_EQ(kick.importance, 1);
    ASSERT_LE(kick.power, params()->get_max_power());
    double decay = params()->get_ball_decay();
    double s0 = c.target_dist * (1 - decay) / (1 - std::pow(decay, c.cycles));
    double change = CZorvUtility::speed_value({s0 * std::cos(c.target_dir * DEG_TO_RAD) - c.ball_vel.x,
                                               s0 * std::sin(c.target_dir * DEG_TO_RAD) - c.ball_vel.y});
    double tolerance = sent_tolerance(change);
    execute(commands);
    _Pos first = plus(ball, along(s0, c.target_dir));
    EXPECT_NEAR(ball_now().x, first.x, tolerance);
    EXPECT_NEAR(ball_now().y, first.y, tolerance);
    // The error of the first cycle's velocity carries over the travel, shrinking.
    for (int i = 1; i < c.cycles; i++) {
      step();
    }
    double travel_tolerance = tolerance * (1 - std::pow(decay, c.cycles)) / (1 - decay);
    EXPECT_NEAR(ball_now().x, record.ball_pos.x, travel_tolerance);
    EXPECT_NEAR(ball_now().y, record.ball_pos.y, travel_tolerance);
  }
}

// The power rules: no kick needed, a kick beyond the server's power but within
// its rounding margin, and kicks the server cannot give, which are never sent.
TEST_F(KickSkills, PowerRulesDecideWhatIsSent) {
  const _Pos self = {0.0, 0.0};
  // A ball rolling at just the pass's speed needs no kick.
  double decay = params()->get_ball_decay();
  _Pos ball = {0.6, 0.0};
  double s0 = 5.0 * (1 - decay) / (1 - std::pow(decay, 5));
  place(self, 0.0, ball, {s0, 0.0});
  _KeepBall record = {};
  record.ball_pos = {ball.x + 5.0, 0.0};
  record.kick_cycles = 1;
  record.dash_cycles = 4;
  _CommandsArray commands = {};
  EXPECT_TRUE(skills()->DoPass(&commands, &record));
  EXPECT_EQ(commands.count, 0);
  // The same, but the rolling ball ends up on the passer next cycle.
  cache()->set_next_ball_pos_without_kick({0.2, 0.0});
  EXPECT_FALSE(skills()->DoPass(&commands, &record));
  EXPECT_EQ(commands.count, 0);

  struct Refused {
    const char* why;
    double target_dist;
    int cycles;
    double accel;  // ball_speed_max_from_kick; negative: the model's
  };
  const Refused refused[] = {
      {"far beyond the power in one cycle", 20.0, 1, -1.0},
      {"no cycles to travel in", 5.0, 0, -1.0},
      {"negative cycles", 5.0, -3, -1.0},
      {"ball out of reach: no acceleration", 5.0, 5, 0.0},
      {"a broken acceleration", 5.0, 5, NAN},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.why);
    place(self, 0.0, ball, {0.0, 0.0});
    if (r.accel >= 0.0 || std::isnan(r.accel)) {
      cache()->set_ball_speed_max_from_kick(r.accel);
    }
    record.ball_pos = {ball.x + r.target_dist, 0.0};
    record.dash_cycles = r.cycles - 1;
    record.kick_cycles = r.cycles > 0 ? 1 : 0;
    if (r.cycles <= 0) {
      record.dash_cycles = 0;
      record.kick_cycles = r.cycles;
    }
    commands = {};
    EXPECT_FALSE(skills()->DoPass(&commands, &record));
    EXPECT_FALSE(skills()->DoDribbleWithKick(&commands, &record));
    EXPECT_EQ(commands.count, 0);
    _Command kick = skills()->DoKickBall(r.target_dist, 0.0, r.cycles, 1);
    EXPECT_FALSE(std::isnan(kick.power));
    EXPECT_TRUE(std::isfinite(kick.dir));
  }

  // A power a little above the maximum is sent as computed: pick the target
  // distance that needs 102 of power.
  place(self, 0.0, ball, {0.0, 0.0});
  double rate = cache()->get_ball_speed_max_from_kick() / params()->get_max_power();
  record.ball_pos = {ball.x + 102.0 * rate, 0.0};
  record.kick_cycles = 1;
  record.dash_cycles = 0;
  commands = {};
  ASSERT_TRUE(skills()->DoPass(&commands, &record));
  ASSERT_EQ(commands.count, 1);
  EXPECT_NEAR(commands.commands[0].power, 102.0, 1e-9);
  // A full array takes no more.
  commands.count = COMMANDS_ARRAY_SIZE;
  EXPECT_FALSE(skills()->DoPass(&commands, &record));
  EXPECT_EQ(commands.count, COMMANDS_ARRAY_SIZE);
}

TEST_F(KickSkills, KickBallInOneCycleAsksForTheDistance) {
  place({0.0, 0.0}, 0.0, {0.5, 0.0}, {0.0, 0.0});
  double rate = cache()->get_ball_speed_max_from_kick() / params()->get_max_power();
  _Command kick = skills()->DoKickBall(1.5, 0.0, 1, 2);
  EXPECT_NEAR(kick.power, 1.5 / rate, 1e-9);
  EXPECT_NEAR(kick.dir, 0.0, 1e-9);
  EXPECT_EQ(kick.importance, 2);
  EXPECT_EQ(kick.name, COMMAND_KICK);
}

// The pass and the dribble are refused when an opponent can touch the ball next
// cycle; the shot too, but not the clearance.
TEST_F(KickSkills, OpponentsNextCycleStopPassShotButNotClearance) {
  const _Pos self = {0.0, 0.0};
  const _Pos ball = {0.6, 0.0};
  place(self, 0.0, ball, {0.0, 0.0});
  _KeepBall record = {};
  record.ball_pos = {10.6, 0.0};
  record.kick_cycles = 1;
  record.dash_cycles = 9;
  // Facing the ball's next position from 1.5 m aside: one dash brings him there.
  _Pos next = plus(ball, along(10.0 * (1 - 0.94) / (1 - std::pow(0.94, 10)), 0.0));
  opponent_at(3, {next.x, next.y + 1.5}, -90.0);
  _CommandsArray commands = {};
  EXPECT_FALSE(skills()->DoPass(&commands, &record));
  EXPECT_FALSE(skills()->DoDribbleWithKick(&commands, &record));
  // The same opponent facing away cannot dash to it.
  wm()->opps[3].body_angle.value = 90.0;
  EXPECT_TRUE(skills()->DoPass(&commands, &record));
  EXPECT_EQ(commands.count, 1);

  // A full-power shot toward the goal, with an opponent beside its next position.
  place({40.0, 0.0}, 0.0, {40.6, 0.0}, {0.0, 0.0});
  record.ball_pos = CZorvStatics::OPP_GOAL_CENTER_POS;
  commands = {};
  ASSERT_TRUE(skills()->DoShoot(&commands, &record));
  ASSERT_EQ(commands.count, 1);
  EXPECT_EQ(commands.commands[0].importance, 2);
  EXPECT_EQ(commands.commands[0].power, params()->get_max_power());
  double accel = cache()->get_ball_speed_max_from_kick();
  execute(commands);
  EXPECT_NEAR(ball_now().x, 40.6 + accel, sent_tolerance(accel));
  EXPECT_NEAR(ball_now().y, 0.0, sent_tolerance(accel));

  place({40.0, 0.0}, 0.0, {40.6, 0.0}, {0.0, 0.0});
  opponent_at(4, {40.6 + accel, 1.0}, -90.0);
  commands = {};
  EXPECT_FALSE(skills()->DoShoot(&commands, &record));
  EXPECT_TRUE(skills()->DoClearBall(&commands));
  ASSERT_EQ(commands.count, 1);
  EXPECT_EQ(commands.commands[0].importance, 2);
}

// A shot aims along the line to the target whatever the ball's motion: the
// sideways part of a moving ball is cancelled.
TEST_F(KickSkills, ShotOfAMovingBallLeavesAlongItsLine) {
  const struct {
    _Pos ball_vel;
    double rel;
  } cases[] = {{{0.0, 0.0}, 0.0}, {{0.3, 0.4}, 30.0}, {{-0.5, 0.2}, -60.0}, {{0.1, -0.6}, 100.0}};
  for (const auto& c : cases) {
    _Pos self = {35.0, 10.0};
    _Pos ball = plus(self, along(0.55, c.rel));
    place(self, 0.0, ball, c.ball_vel);
    _KeepBall record = {};
    record.ball_pos = {52.5, 3.0};
    _CommandsArray commands = {};
    ASSERT_TRUE(skills()->DoShoot(&commands, &record));
    execute(commands);
    _Pos vel = {field_.ball().vel.x, field_.ball().vel.y};
    double aim = p_->GetUtilityPointer()->pp_dir(ball, record.ball_pos);
    double flew = p_->GetUtilityPointer()->speed_dir(vel);
    EXPECT_NEAR(p_->GetUtilityPointer()->sub_dir(flew, aim), 0.0, 0.1) << c.rel;
  }
}

// The dribble kick lands where the dribbler meets it again; when the kicked ball
// would hit him it goes just past him in one cycle. Then the stop keeps it.
TEST_F(KickSkills, DribbleKicksAndStopLandWhereMeant) {
  // First kick: 6 m ahead in 6 cycles (kick, 4 dashes, 1 further kick cycle).
  const _Pos self = {0.0, 0.0};
  const _Pos ball = {0.5, 0.3};
  place(self, 0.0, ball, {0.0, 0.0});
  _KeepBall record = {};
  record.ball_pos = {6.5, 0.3};
  record.kick_cycles = 1;
  record.dash_cycles = 4;
  record.kick_decision_count = 1;
  _CommandsArray commands = {};
  ASSERT_TRUE(skills()->DoDribbleWithKick(&commands, &record));
  ASSERT_EQ(commands.count, 1);
  double change = 6.0 * 0.06 / (1 - std::pow(0.94, 6));
  execute(commands);
  for (int i = 1; i < 6; i++) {
    step();
  }
  double tolerance = sent_tolerance(change) * (1 - std::pow(0.94, 6)) / 0.06;
  EXPECT_NEAR(ball_now().x, 6.5, tolerance);
  EXPECT_NEAR(ball_now().y, 0.3, tolerance);

  // Second kick: the dribbler runs at 1.0 m per cycle right behind the ball, so
  // a short kick would hit him; the ball is sent just beyond his collision
  // distance instead, along the same line.
  _Pos runner = {6.0, 0.3};
  _Pos at = {ball_now().x, ball_now().y};
  place(runner, 0.0, at, {field_.ball().vel.x, field_.ball().vel.y}, {1.0, 0.0});
  record.ball_pos = {at.x + 0.8, at.y};
  record.dash_cycles = 1;
  record.kick_decision_count = 0;
  commands = {};
  ASSERT_TRUE(skills()->DoDribbleWithKick(&commands, &record));
  ASSERT_EQ(commands.count, 1);
  double t = (runner.x + 1.0 - at.x) + CZorvStatics::SECURE_COLLISION_DIST;
  _Pos aim = {at.x + t, at.y};
  _Pos before = {field_.ball().vel.x, field_.ball().vel.y};
  execute(commands);
  double ahead = sent_tolerance(CZorvUtility::speed_value({t - before.x, -before.y}));
  EXPECT_NEAR(ball_now().x, aim.x, ahead);
  EXPECT_NEAR(ball_now().y, aim.y, ahead);
  _Pos next_self = {field_.player(0).pos.x, field_.player(0).pos.y};
  EXPECT_NEAR(CZorvUtility::pp_dist(ball_now(), next_self), CZorvStatics::SECURE_COLLISION_DIST,
              ahead + 1e-6);

  // The stop: a rolling ball in reach is brought to rest where it lies next cycle.
  place({10.0, 0.0}, 0.0, {10.7, 0.2}, {0.6, -0.3});
  commands = {};
  ASSERT_TRUE(skills()->DoStopBall(&commands, false));
  ASSERT_EQ(commands.count, 1);
  execute(commands);
  EXPECT_NEAR(ball_now().x, 10.7, sent_tolerance(0.7));
  EXPECT_NEAR(ball_now().y, 0.2, sent_tolerance(0.7));
  EXPECT_NEAR(field_.ball().vel.x, 0.0, sent_tolerance(0.7));
}

// Where the ball-control kicks put the ball next cycle, for the ball's places
// in the kickable area; a ball on the player's centre goes along the body.
TEST_F(KickSkills, BallControlKicksPutTheBallInReach) {
  const double body = 60.0;
  const _Pos self = {-20.0, -10.0};
  struct Case {
    const char* name;
    _Pos offset;  // of the ball from the player
    bool put;     // DoPutBall instead of DoStopBall
    _Pos expected;
  };
  const double inner = 1.085 - 0.1;
  const Case cases[] = {
      {"stop: close to the body, pushed out along the line to it", {0.2, 0.0}, false, {0.485, 0.0}},
      {"stop: at the edge, pulled in", {0.0, -1.05}, false, {0.0, -inner}},
      {"stop: inside, stays", {0.7, 0.2}, false, {0.7, 0.2}},
      {"stop: on the centre, along the body", {0.0, 0.0}, false, along(0.485, body)},
      {"put: in front of the body", {-0.5, 0.5}, true, along(0.485, body)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    place(self, body, plus(self, c.offset), {0.0, 0.0});
    _CommandsArray commands = {};
    bool acted = c.put ? skills()->DoPutBall(&commands, false) : skills()->DoStopBall(&commands, false);
    ASSERT_TRUE(acted);
    _Pos expected = plus(self, c.expected);
    double change = CZorvUtility::pp_dist(plus(self, c.offset), expected);
    if (commands.count == 0) {
      // No kick needed: the ball lies close enough to the spot.
      EXPECT_LE(change / (cache()->get_ball_speed_max_from_kick() / params()->get_max_power()),
                CZorvStatics::SECURE_KICK_POWER_THRESHOLD);
      continue;
    }
    ASSERT_EQ(commands.count, 1);
    EXPECT_TRUE(std::isfinite(commands.commands[0].dir));
    execute(commands);
    EXPECT_NEAR(ball_now().x, expected.x, sent_tolerance(change));
    EXPECT_NEAR(ball_now().y, expected.y, sent_tolerance(change));
  }
  // Out of the pitch is refused, and an opponent next to the spot stops it
  // unless told to ignore opponents.
  place({52.3, 0.0}, 0.0, {52.0, 0.0}, {0.0, 0.0});
  _CommandsArray commands = {};
  EXPECT_FALSE(skills()->DoPutBall(&commands, true));
  place(self, 0.0, plus(self, {0.7, 0.0}), {0.0, 0.0});
  opponent_at(2, plus(self, {1.5, 0.0}), 180.0);
  EXPECT_FALSE(skills()->DoStopBall(&commands, false));
  EXPECT_TRUE(skills()->DoStopBall(&commands, true));
  // Hiding acts only when forced or with the ball in danger.
  commands = {};
  cache()->set_ball_in_opp_kickable_area_next_cycle(false);
  EXPECT_FALSE(skills()->DoHideBall(&commands, false));
  EXPECT_EQ(commands.count, 0);
}

TEST_F(KickSkills, DribbleWithoutKickTurnsOrDashes) {
  place({0.0, 0.0}, 0.0, {0.6, 0.0}, {0.0, 0.0});
  _KeepBall record = {};
  record.turn_cycles = 1;
  record.turn_angle = 30.0;
  record.dash_cycles = 3;
  cache()->set_dash_power_max(80.0);
  _CommandsArray commands = {};
  ASSERT_TRUE(skills()->DoDribbleWithoutKick(&commands, &record));
  EXPECT_EQ(commands.commands[0].name, COMMAND_TURN);
  EXPECT_EQ(commands.commands[0].dir, 30.0);
  record.turn_angle = 4.0;  // below the threshold: dash instead
  ASSERT_TRUE(skills()->DoDribbleWithoutKick(&commands, &record));
  EXPECT_EQ(commands.commands[1].name, COMMAND_DASH);
  EXPECT_EQ(commands.commands[1].power, 80.0);
  cache()->set_dash_power_max(10.0);
  EXPECT_FALSE(skills()->DoDribbleWithoutKick(&commands, &record));
  cache()->set_dash_power_max(NAN);
  EXPECT_FALSE(skills()->DoDribbleWithoutKick(&commands, &record));
  EXPECT_EQ(commands.count, 2);
}

}  // namespace
