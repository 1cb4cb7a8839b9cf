#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "frame/ZorvStatics.h"
#include "world_model/tests/ZorvWorldModelRig_support.h"

namespace {

constexpr int SELF = 8;  // uniform number 9

// Record r becomes the one of time t, its sense_body just arrived, with the
// player (uniform number 9, type 0) at the origin, body and neck 0, standing still.
void place_self_still(WorldModelRig& rig, _WorldModel* r, int t) {
  rig.info->set_unum(9);
  rig.info->set_player_type(0);
  r->time = t;
  r->cycle = rig.sense_body_at(t);
  _PlayerModel& me = r->tmates[SELF];
  me.type = {t, 0};
  me.pos = {t, {0.0, 0.0}};
  me.vel = {t, {0.0, 0.0}};
  me.body_angle = {t, 0.0};
  me.head_angle = {t, 0.0};
}

// A cycle step from the record of time 20 to the record of time 21, with the
// player at the origin, body and neck 0, standing still. Commands are queued
// and sent in the cycle of time 20 unless a case says otherwise.
struct CycleStep {
  WorldModelRig rig;
  _WorldModel* prev = nullptr;
  _WorldModel* cur = nullptr;
  _SenseBodyInfo sb = empty_sense_body(21);

  CycleStep() {
    prev = rig.world->get_world_model(0);
    cur = rig.world->get_world_model(1);
    place_self_still(rig, prev, 20);
  }

  _PlayerModel& me() { return cur->tmates[SELF]; }

  // Queue with the given operation and send in the current cycle.
  void send(const std::function<int(CZorvCommandsList*)>& queue) {
    ASSERT_EQ(queue(rig.commands), 1);
    rig.commands->Send_Commands(rig.cycles->get_current_time(), rig.cycles->get_current_cycle());
  }

  // The sense_body of time 21 arrives (the cycle being built), then the step.
  void arrive() {
    cur->time = 21;
    cur->cycle = rig.sense_body_at(21);
  }
  void step() { rig.world->make_world_model_with_cycle_step(prev, cur, &sb); }
  void arrive_and_step() {
    arrive();
    step();
  }

  void place_ball(_Pos pos, _Pos vel) {
    prev->ball_pos = {20, pos};
    prev->ball_vel = {20, vel};
  }
};

struct CycleStepFixture : ::testing::Test, CycleStep {};

// A command counts only when it was sent in the previous cycle and the
// server's count rose above the one merged before.
TEST_F(CycleStepFixture, OnlyConfirmedCommandsAreApplied) {
  const struct {
    const char* what;
    int merged_count;  // the agent store's count from the last sense_body
    int server_count;  // the new sense_body's count
    bool sent_in_previous_cycle;
    bool applied;
  } cases[] = {
      {"count one higher", 4, 5, true, true},
      {"count equal", 4, 4, true, false},
      {"count lower", 4, 3, true, false},
      {"sent in another cycle", 4, 5, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WorldModelRig fresh;
    fresh.info->set_unum(9);
    fresh.info->set_player_type(0);
    _WorldModel* p = fresh.world->get_world_model(0);
    _WorldModel* n = fresh.world->get_world_model(1);
    if (!c.sent_in_previous_cycle) {
      fresh.sense_body_at(19);
      fresh.commands->Kick(100.0, 0.0);
      fresh.commands->Send_Commands(19, 0);
    }
    p->time = 20;
    p->cycle = fresh.sense_body_at(20);
    if (c.sent_in_previous_cycle) {
      fresh.commands->Kick(100.0, 0.0);
      fresh.commands->Send_Commands(20, p->cycle);
    }
    p->tmates[SELF].type = {20, 0};
    p->tmates[SELF].pos = {20, {0.0, 0.0}};
    p->tmates[SELF].body_angle = {20, 0.0};
    p->ball_pos = {20, {0.5, 0.0}};
    p->ball_vel = {20, {0.0, 0.0}};
    fresh.info->set_kick_counter(c.merged_count);
    _SenseBodyInfo s = empty_sense_body(21);
    s.counts.kick = c.server_count;
    n->time = 21;
    n->cycle = fresh.sense_body_at(21);
    fresh.world->make_world_model_with_cycle_step(p, n, &s);

    const _LastKicker* kicker = fresh.strategy->GetLastKicker();
    if (c.applied) {
      EXPECT_GT(n->ball_vel.value.x, 2.0);
      EXPECT_EQ(kicker->time, 20);
      EXPECT_EQ(kicker->team, 0);
      EXPECT_EQ(kicker->index, SELF);
    } else {
      // Inertia alone, and the last kicker is not touched.
      EXPECT_EQ(n->ball_vel.value.x, 0.0);
      EXPECT_EQ(n->ball_pos.value.x, 0.5);
      EXPECT_EQ(kicker->time, -32768);
    }
  }
}

// While the clock stands still the sub-cycle tells the cycles apart.
TEST_F(CycleStepFixture, ACommandOfAnotherSubCycleIsNotApplied) {
  send([](CZorvCommandsList* q) { return q->Dash(100.0); });
  prev->cycle = prev->cycle + 1;  // the record describes a later sub-cycle of time 20
  sb.counts.dash = 1;
  arrive_and_step();
  EXPECT_EQ(me().vel.value.x, 0.0);
  EXPECT_EQ(rig.info->get_stamina(), 4000.0);
}

// The receive loop sends its change_view when the new cycle's sense_body
// arrives: it is looked up in the cycle being built, not in the previous one.
TEST_F(CycleStepFixture, ChangeViewIsTheCommandOfTheNewCycle) {
  prev->tmates[SELF].view_width = {20, 1};
  prev->tmates[SELF].view_quality = {20, 1};
  sb.counts.change_view = 1;

  send([](CZorvCommandsList* q) { return q->Change_View(2, 0); });  // previous cycle: not applied
  arrive();
  step();
  EXPECT_EQ(me().view_width.value, 1);

  send([](CZorvCommandsList* q) { return q->Change_View(0, 0); });  // this cycle: applied
  step();
  EXPECT_EQ(me().view_width.value, 0);
  EXPECT_EQ(me().view_quality.value, 0);
  EXPECT_EQ(rig.info->get_view_width(), 0);
}

// Only the first confirmed body command of catch, dash, kick, move, tackle,
// turn is applied; the others (neck, arm, attention, view) each on their own.
TEST_F(CycleStepFixture, OneBodyCommandAndTheOthersIndependently) {
  prev->tmates[SELF].vel = {20, {0.2, 0.0}};
  send([](CZorvCommandsList* q) { return q->Dash(50.0) + q->Turn(60.0) + q->Turn_Neck(30.0) - 2; });
  sb.counts.dash = 1;
  sb.counts.turn = 1;
  sb.counts.turn_neck = 1;
  arrive_and_step();
  // The dash: 0.2 + 50 * 0.006 = 0.5, then one cycle of inertia.
  EXPECT_NEAR(me().pos.value.x, 0.5, 1e-12);
  EXPECT_NEAR(me().vel.value.x, 0.2, 1e-12);
  EXPECT_EQ(me().body_angle.value, 0.0);  // the turn is not applied
  EXPECT_NEAR(me().head_angle.value, 30.0, 1e-12);
  EXPECT_NEAR(rig.info->get_head_angle(), 30.0, 1e-12);
}

TEST_F(CycleStepFixture, DashAndStaminaByHand) {
  const struct {
    double power;
    double start_vel;
    double pos, vel;  // after the step
    double stamina;   // after the dash cost and one cycle of recovery (45)
  } cases[] = {
      {50.0, 0.1, 0.4, 0.16, 4000.0 - 50.0 + 45.0},
      // Sent as (dash 50 180): 0.7 * 50 * 0.006 = 0.21 backward, for its power.
      {-50.0, 0.0, -0.21, -0.084, 4000.0 - 50.0 + 45.0},
      {0.0, 0.0, 0.0, 0.0, 4000.0},
      {100.0, 1.0, 1.2, 0.48, 4000.0 - 100.0 + 45.0},  // capped at player_speed_max 1.2
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.power);
    WorldModelRig fresh;
    fresh.info->set_unum(9);
    fresh.info->set_player_type(0);
    _WorldModel* p = fresh.world->get_world_model(5);
    _WorldModel* n = fresh.world->get_world_model(6);
    p->time = 20;
    p->cycle = fresh.sense_body_at(20);
    p->tmates[SELF].type = {20, 0};
    p->tmates[SELF].pos = {20, {0.0, 0.0}};
    p->tmates[SELF].vel = {20, {c.start_vel, 0.0}};
    p->tmates[SELF].body_angle = {20, 0.0};
    fresh.commands->Dash(c.power);
    fresh.commands->Send_Commands(20, p->cycle);
    _SenseBodyInfo s = empty_sense_body(21);
    s.counts.dash = 1;
    n->time = 21;
    n->cycle = fresh.sense_body_at(21);
    fresh.world->make_world_model_with_cycle_step(p, n, &s);
    EXPECT_NEAR(n->tmates[SELF].pos.value.x, c.pos, 1e-12);
    EXPECT_NEAR(n->tmates[SELF].vel.value.x, c.vel, 1e-12);
    EXPECT_NEAR(fresh.info->get_stamina(), c.stamina, 1e-9);
    EXPECT_NEAR(n->tmates[SELF].stamina.value, c.stamina, 1e-9);
    EXPECT_EQ(fresh.info->get_pos().x, n->tmates[SELF].pos.value.x);
  }
}

TEST_F(CycleStepFixture, DashNeverTakesStaminaBelowZero) {
  rig.info->set_stamina(30.0);
  send([](CZorvCommandsList* q) { return q->Dash(-100.0); });
  sb.counts.dash = 1;
  arrive_and_step();
  // 30 - 200 is clamped to 0, then the recovery of one cycle (recovery is
  // lowered first: stamina is below recover_dec_thr * stamina_max).
  EXPECT_NEAR(rig.info->get_stamina(), 0.998 * 45.0, 1e-9);
}

TEST_F(CycleStepFixture, TurnSlowedByInertia) {
  prev->tmates[SELF].vel = {20, {0.2, 0.0}};
  send([](CZorvCommandsList* q) { return q->Turn(60.0); });
  sb.counts.turn = 1;
  arrive_and_step();
  // The queue stores the moment for the agent store's speed (0 here): 60;
  // at speed 0.2 with inertia 5 the body turns 60 / (1 + 1) = 30.
  EXPECT_NEAR(me().body_angle.value, 30.0, 1e-12);
  EXPECT_NEAR(rig.info->get_body_angle(), 30.0, 1e-12);
}

TEST_F(CycleStepFixture, KickByHand) {
  place_ball({0.5, 0.0}, {0.0, 0.0});
  send([](CZorvCommandsList* q) { return q->Kick(100.0, 0.0); });
  sb.counts.kick = 1;
  arrive_and_step();
  // 100 * 0.027 * (1 - 0 - 0.25 * (0.5 - 0.385) / 0.7), then one cycle.
  const double v = 2.7 * (1.0 - 0.25 * 0.115 / 0.7);
  EXPECT_NEAR(cur->ball_pos.value.x, 0.5 + v, 1e-12);
  EXPECT_NEAR(cur->ball_vel.value.x, v * 0.94, 1e-12);
  EXPECT_NEAR(cur->ball_vel.value.y, 0.0, 1e-12);
  EXPECT_NEAR(rig.info->get_ball_speed_value(), v * 0.94, 1e-12);
  EXPECT_NEAR(rig.info->get_ball_pos().x, 0.5 + v, 1e-12);
  EXPECT_EQ(rig.strategy->GetLastKicker()->index, SELF);
  // The times are those of the last observation.
  EXPECT_EQ(cur->ball_pos.time, 20);
  EXPECT_EQ(cur->ball_vel.time, 20);
}

TEST_F(CycleStepFixture, KickAtAnAngleIsWeakerAndFollowsBodyPlusDirection) {
  prev->tmates[SELF].body_angle = {20, 90.0};
  place_ball({0.5, 0.0}, {0.0, 0.0});  // 90 degrees off the body direction
  send([](CZorvCommandsList* q) { return q->Kick(100.0, -90.0); });
  sb.counts.kick = 1;
  arrive_and_step();
  const double v = 2.7 * (1.0 - 0.25 * 90.0 / 180.0 - 0.25 * 0.115 / 0.7);
  EXPECT_NEAR(cur->ball_vel.value.x, v * 0.94, 1e-12);
  EXPECT_NEAR(cur->ball_vel.value.y, 0.0, 1e-12);
}

// A kick the server confirmed moves the ball only when the model has the ball
// in reach, by the prediction's own rule: a ball far behind the player keeps
// its course instead of getting a push backwards. The last kicker is set either
// way: the server counted the kick.
TEST(CycleStep, AConfirmedKickPushesTheBallOnlyWithinTheKickableArea) {
  struct Case {
    const char* label;
    _Pos ball;
    bool pushed;
  } cases[] = {
      {"ahead, near", {0.5, 0.0}, true},
      {"behind, within reach", {-0.9, 0.0}, true},
      {"at the edge of the kickable area", {1.085, 0.0}, true},
      {"just beyond it", {1.1, 0.0}, false},
      {"far behind", {-3.0, 0.0}, false},
      {"far to the side", {0.0, 6.0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CycleStep s;
    s.place_ball(c.ball, {0.2, 0.1});
    s.send([](CZorvCommandsList* q) { return q->Kick(100.0, 0.0); });
    s.sb.counts.kick = 1;
    s.arrive_and_step();
    // The prediction's strongest kick from the same spot, along the body (+x).
    const double push = s.rig.info->get_ball_speed_max_from_kick(c.ball, {0.0, 0.0}, 0.0);
    EXPECT_EQ(push > 0.0, c.pushed);
    EXPECT_NEAR(s.cur->ball_vel.value.x, (0.2 + push) * 0.94, 1e-12);
    EXPECT_NEAR(s.cur->ball_vel.value.y, 0.1 * 0.94, 1e-12);
    EXPECT_NEAR(s.cur->ball_pos.value.x, c.ball.x + 0.2 + push, 1e-12);
    EXPECT_EQ(s.rig.strategy->GetLastKicker()->index, SELF);
  }
}

TEST_F(CycleStepFixture, TackleByHand) {
  place_ball({0.5, 0.5}, {0.0, 0.0});
  prev->tmates[SELF].tackle_info = {15, 0};
  send([](CZorvCommandsList* q) { return q->Tackle(0.0); });
  sb.counts.tackle = 1;
  arrive_and_step();
  // 0.027 * (50 + 50 * 1) = 2.7, less half of 45/180 for the ball's direction.
  const double v = 2.7 * (1.0 - 0.5 * 45.0 / 180.0);
  EXPECT_NEAR(cur->ball_vel.value.x, v * 0.94, 1e-12);
  EXPECT_NEAR(cur->ball_pos.value.x, 0.5 + v, 1e-12);
  // tackle_cycles, then one cycle counted down.
  EXPECT_EQ(me().tackle_info.value, 9);
  EXPECT_EQ(rig.info->get_tackle_info(), 9);
  EXPECT_EQ(rig.strategy->GetLastKicker()->index, SELF);
}

TEST_F(CycleStepFixture, CatchHoldsTheBallInFront) {
  prev->tmates[SELF].body_angle = {20, 90.0};
  prev->tmates[SELF].vel = {20, {0.3, 0.0}};
  place_ball({0.0, 1.0}, {1.0, 1.0});
  send([](CZorvCommandsList* q) { return q->Catch(0.0); });
  sb.counts.catch_ = 1;
  arrive_and_step();
  EXPECT_NEAR(cur->ball_pos.value.x, 0.0, 1e-12);
  EXPECT_NEAR(cur->ball_pos.value.y, 0.385, 1e-12);
  EXPECT_EQ(cur->ball_vel.value.x, 0.0);
  EXPECT_EQ(me().vel.value.x, 0.0);
  EXPECT_EQ(me().pos.value.x, 0.0);
  // catch_ban_cycle, stamped with the previous cycle, then counted down once.
  EXPECT_EQ(me().catch_info.time, 20);
  EXPECT_EQ(me().catch_info.value, 4);
  EXPECT_EQ(rig.info->get_catch_info(), 4);
}

// The server turns the goalie toward the ball he catches (a recorded catch
// with the ball 122 degrees to his right turned him from -158 to 80 degrees);
// the ball lies in front of him along his new body direction.
TEST_F(CycleStepFixture, CatchTurnsTheGoalieTowardTheBall) {
  prev->tmates[SELF].body_angle = {20, -158.0};
  place_ball({0.14, 0.78}, {-0.2, 2.6});
  send([](CZorvCommandsList* q) { return q->Catch(-100.4); });
  sb.counts.catch_ = 1;
  arrive_and_step();
  const double toward = std::atan2(0.78, 0.14) / DEG_TO_RAD;
  EXPECT_NEAR(me().body_angle.value, toward, 1e-9);
  EXPECT_NEAR(rig.info->get_body_angle(), toward, 1e-9);
  EXPECT_NEAR(cur->ball_pos.value.x, 0.385 * std::cos(toward * DEG_TO_RAD), 1e-12);
  EXPECT_NEAR(cur->ball_pos.value.y, 0.385 * std::sin(toward * DEG_TO_RAD), 1e-12);
}

// A catch with the ball beyond the catch area is not counted, yet the server
// bans the next catches: the ban is known when the server took the catch up.
TEST_F(CycleStepFixture, AnUncountedCatchStillStartsTheBan) {
  const struct {
    const char* what;
    const char* mode;
    bool shoot_out;
    int ban_before;  // catch cycles left in the previous cycle, -1 none known
    int ban_after;   // after this cycle's count-down, -1 none known
  } cases[] = {
      {"play_on, no ban", "play_on", false, -1, 4},
      {"play_on, the last ban over", "play_on", false, 0, 4},
      {"the shoot-out", "penalty_taken_l", true, -1, 4},
      {"another mode: ignored", "free_kick_l", false, -1, -1},
      {"a ban running: ignored", "play_on", false, 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CycleStep f;
    f.prev->play_mode_info.time = 20;
    f.prev->play_mode_info.play_mode = CZorvStatics::play_mode_value(c.mode);
    f.rig.info->set_penalty_play_mode(c.shoot_out);
    if (c.ban_before >= 0) {
      f.prev->tmates[SELF].catch_info = {18, c.ban_before};
    }
    f.place_ball({2.0, 0.0}, {0.0, 0.0});
    f.send([](CZorvCommandsList* q) { return q->Catch(0.0); });
    f.arrive_and_step();
    if (c.ban_after < 0) {
      EXPECT_FALSE(is_known_time(f.me().catch_info.time));
    } else {
      EXPECT_EQ(f.me().catch_info.value, c.ban_after);
      EXPECT_EQ(f.rig.info->get_catch_info(), c.ban_after);
    }
  }
}

TEST_F(CycleStepFixture, MovePlacesSelfAndTheTrackersThatFollowMovement) {
  *rig.world->get_body_tracker_mode(1, 2) = BODY_FROM_MOVEMENT;
  rig.world->get_body_tracker(1, 2)->observer = {1.0, 1.0};
  *rig.world->get_body_tracker_mode(0, 4) = BODY_SEEN;
  rig.world->get_body_tracker(0, 4)->observer = {1.0, 1.0};
  prev->tmates[SELF].vel = {20, {0.5, 0.0}};
  send([](CZorvCommandsList* q) { return q->Move(-10.0, 5.0); });
  sb.counts.move = 1;
  arrive_and_step();
  EXPECT_EQ(me().pos.value.x, -10.0);
  EXPECT_EQ(me().pos.value.y, 5.0);
  EXPECT_EQ(me().vel.value.x, 0.0);
  EXPECT_EQ(rig.world->get_body_tracker(1, 2)->observer.x, -10.0);
  EXPECT_EQ(rig.world->get_body_tracker(1, 2)->observer.y, 5.0);
  EXPECT_EQ(rig.world->get_body_tracker(0, 4)->observer.x, 1.0);
}

TEST_F(CycleStepFixture, PointingAndAttention) {
  send([](CZorvCommandsList* q) { return q->Point_To(10.0, 20.0) + q->Attention_To("opp", 7) - 1; });
  sb.counts.point_to = 1;
  sb.counts.attention_to = 1;
  prev->tmates[SELF].arm_info = {20, {0, 0, {0.0, 0.0}}};
  arrive_and_step();
  const _ArmInfo& arm = me().arm_info.value;
  // point_to_duration 20 and point_to_ban 5, counted down once; standing
  // still, the spot keeps its distance and direction.
  EXPECT_EQ(arm.expires, 19);
  EXPECT_EQ(arm.movable, 4);
  EXPECT_NEAR(arm.target[0], 10.0, 1e-9);
  EXPECT_NEAR(arm.target[1], 20.0, 1e-9);
  EXPECT_EQ(rig.info->get_arm_info().expires, 19);
  EXPECT_STREQ(me().focus_info.value.side, "opp");
  EXPECT_EQ(me().focus_info.value.unum, 7);
}

TEST_F(CycleStepFixture, PointToOffClearsTheArm) {
  prev->tmates[SELF].arm_info = {20, {3, 12, {8.0, 30.0}}};
  send([](CZorvCommandsList* q) { return q->Point_To_Off(); });
  sb.counts.point_to = 1;
  arrive_and_step();
  const _ArmInfo& arm = me().arm_info.value;
  EXPECT_EQ(arm.expires, 0);
  EXPECT_EQ(arm.movable, 0);
  EXPECT_EQ(arm.target[0], 0.0);
  EXPECT_EQ(arm.target[1], 0.0);
}

TEST_F(CycleStepFixture, PointedSpotFollowsOwnMovement) {
  // Pointing at the spot 10 m straight ahead; moving 1 m toward it and
  // turning the neck by 90 degrees leaves it 9 m away at -90 from the head.
  prev->tmates[SELF].arm_info = {20, {0, 3, {10.0, 0.0}}};
  prev->tmates[SELF].vel = {20, {1.0, 0.0}};
  send([](CZorvCommandsList* q) { return q->Turn_Neck(90.0); });
  sb.counts.turn_neck = 1;
  arrive_and_step();
  const _ArmInfo& arm = me().arm_info.value;
  EXPECT_EQ(arm.expires, 2);
  EXPECT_EQ(arm.movable, 0);
  EXPECT_NEAR(arm.target[0], 9.0, 1e-9);
  EXPECT_NEAR(arm.target[1], -90.0, 1e-9);
}

// The stamina model runs every stepped cycle on the agent store's values.
TEST_F(CycleStepFixture, StaminaModelByHand) {
  const struct {
    double stamina, effort, recovery;
    double stamina_after, effort_after, recovery_after;
  } cases[] = {
      // Below both decrement thresholds (1200): recovery and effort fall.
      {1000.0, 0.8, 0.9, 1000.0 + 0.898 * 45.0, 0.795, 0.898},
      // At the thresholds, both clamped to their minimum.
      {1200.0, 0.602, 0.501, 1200.0 + 0.5 * 45.0, 0.6, 0.5},
      // Above the increment threshold (2400): effort rises to its maximum.
      {3000.0, 0.995, 1.0, 3045.0, 1.0, 1.0},
      // Between the thresholds nothing but the recovery of stamina.
      {2000.0, 0.7, 0.8, 2036.0, 0.7, 0.8},
      // Full stamina stays; near full it is capped.
      {4000.0, 0.7, 1.0, 4000.0, 0.71, 1.0},
      {3990.0, 1.0, 1.0, 4000.0, 1.0, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stamina);
    rig.info->set_stamina(c.stamina);
    rig.info->set_effort(c.effort);
    rig.info->set_recovery(c.recovery);
    arrive_and_step();
    EXPECT_NEAR(rig.info->get_stamina(), c.stamina_after, 1e-9);
    EXPECT_NEAR(rig.info->get_effort(), c.effort_after, 1e-12);
    EXPECT_NEAR(rig.info->get_recovery(), c.recovery_after, 1e-12);
    EXPECT_NEAR(me().stamina.value, c.stamina_after, 1e-9);
    EXPECT_NEAR(me().effort.value, c.effort_after, 1e-12);
    EXPECT_NEAR(me().recovery.value, c.recovery_after, 1e-12);
  }
}

// A value whose time is unknown is never read, copied or advanced.
TEST_F(CycleStepFixture, UnknownValuesAreNeverAdvanced) {
  // Opponent 3: velocity known, position never known.
  prev->opps[3].vel = {18, {1.0, 0.0}};
  prev->opps[3].pos = {-32768, {99.0, 99.0}};
  cur->opps[3].pos.value = {1.0, 1.0};
  // Teammate 2 likewise.
  prev->tmates[2].vel = {18, {0.0, 1.0}};
  cur->tmates[2].pos.value = {1.0, 1.0};
  // Opponent 4: position known, velocity never known.
  prev->opps[4].pos = {19, {5.0, 5.0}};
  // Ball: position known, velocity unknown.
  prev->ball_pos = {19, {3.0, 4.0}};
  prev->ball_vel = {-32768, {2.0, 2.0}};
  arrive_and_step();
  EXPECT_EQ(cur->opps[3].pos.time, -32768);
  EXPECT_EQ(cur->opps[3].pos.value.x, 1.0);  // not copied from prev, not advanced
  EXPECT_NEAR(cur->opps[3].vel.value.x, 0.4, 1e-12);
  EXPECT_EQ(cur->opps[3].vel.time, 18);
  EXPECT_EQ(cur->tmates[2].pos.time, -32768);
  EXPECT_EQ(cur->tmates[2].pos.value.y, 1.0);
  EXPECT_NEAR(cur->tmates[2].vel.value.y, 0.4, 1e-12);
  EXPECT_EQ(cur->opps[4].pos.value.x, 5.0);
  EXPECT_EQ(cur->opps[4].pos.time, 19);
  EXPECT_EQ(cur->ball_pos.value.x, 3.0);
  EXPECT_EQ(cur->ball_vel.time, -32768);
}

TEST_F(CycleStepFixture, CarryForwardKeepsTimesAndDropsTheOldCollision) {
  prev->tmates[2].last_update_time = 17;
  prev->tmates[2].pos = {17, {1.0, 2.0}};
  prev->tmates[2].vel = {17, {0.0, 0.0}};
  prev->opps[6].body_angle = {16, 45.0};
  prev->ball_visibility = {19, 0};
  // The slot being built still holds the collision of ten cycles ago.
  cur->tmates[SELF].collision = {11, 1};
  arrive_and_step();
  EXPECT_EQ(cur->tmates[2].last_update_time, 17);
  EXPECT_EQ(cur->tmates[2].pos.time, 17);
  EXPECT_EQ(cur->opps[6].body_angle.time, 16);
  EXPECT_EQ(cur->opps[6].body_angle.value, 45.0);
  EXPECT_EQ(cur->ball_visibility.time, 19);
  EXPECT_EQ(cur->ball_visibility.value, 0);
  EXPECT_EQ(cur->tmates[SELF].collision.time, -32768);
}

TEST_F(CycleStepFixture, TrackersCoastWithTheirPlayerAndTheObserver) {
  *rig.world->get_body_tracker_mode(1, 0) = BODY_FROM_MOVEMENT;
  *rig.world->get_body_tracker(1, 0) = {{0.0, 0.0}, {10.0, 0.0}, {1.0, 0.0}};
  prev->opps[0].type = {20, 0};
  prev->tmates[SELF].vel = {20, {0.5, 0.0}};
  arrive_and_step();
  const _BodyTracker* tr = rig.world->get_body_tracker(1, 0);
  EXPECT_NEAR(tr->pos.x, 11.0, 1e-12);
  EXPECT_NEAR(tr->vel.x, 0.4, 1e-12);
  EXPECT_NEAR(tr->observer.x, 0.5, 1e-12);
}

// Numbers that reach the step from messages are checked before they index a
// table: no own entry before the init reply, the unknown type for a type
// outside 0..19.
TEST_F(CycleStepFixture, OutOfRangeNumbersIndexNothing) {
  for (int unum : {-32768, 0, 12}) {
    SCOPED_TRACE(unum);
    rig.info->set_unum(unum);
    send([](CZorvCommandsList* q) { return q->Kick(100.0, 0.0); });
    sb.counts.kick = 1;
    prev->opps[1].type = {20, 25};
    prev->opps[1].pos = {20, {0.0, 0.0}};
    prev->opps[1].vel = {20, {1.0, 0.0}};
    place_ball({0.0, 0.0}, {1.0, 0.0});
    arrive_and_step();
    EXPECT_NEAR(cur->opps[1].vel.value.x, 0.4, 1e-12);  // the default decay
    EXPECT_NEAR(cur->ball_pos.value.x, 1.0, 1e-12);
    EXPECT_EQ(rig.strategy->GetLastKicker()->time, -32768);
  }
}

}  // namespace

// A player whose velocity a see of the last three cycles gave as moving runs
// on: an opponent at the velocity over the decay (at most his top speed), a
// teammate at the velocity itself, each keeping the velocity seen. Anything
// else coasts as a free body (pos += v, v *= decay).
TEST_F(CycleStepFixture, APlayerSeenMovingRunsOnForAFewCycles) {
  const double decay = rig.params->get_h_player_decay(0);
  const double top = rig.params->get_h_player_speed_max(0);
  const struct {
    const char* what;
    bool opponent;
    int vel_time;
    double speed;     // along x
    double ball_x;    // the ball's place before its step (it stands still)
    double expect_x;  // the player's place after the step, from 0
    bool kept;        // the velocity stays as seen
  } cases[] = {
      {"opponent seen a cycle ago", true, 20, 0.3, 30.0, 0.3 / decay, true},
      {"opponent seen three cycles ago", true, 18, 0.3, 30.0, 0.3 / decay, true},
      {"opponent faster than his top speed allows", true, 20, 0.6, 30.0, top, true},
      {"teammate seen a cycle ago", false, 20, 0.3, 30.0, 0.3, true},
      {"seen four cycles ago", true, 17, 0.3, 30.0, 0.3, false},
      {"moving too slowly", true, 20, 0.05, 30.0, 0.05, false},
      {"velocity of this very time", true, 21, 0.3, 30.0, 0.3, false},
      {"the run would reach the ball", true, 20, 0.3, 0.3 / decay + 0.5, 0.3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CycleStep s;
    _PlayerModel& was = c.opponent ? s.prev->opps[4] : s.prev->tmates[4];
    was.type = {20, 0};
    was.pos = {20, {0.0, 0.0}};
    was.vel = {c.vel_time, {c.speed, 0.0}};
    s.place_ball({c.ball_x, 0.0}, {0.0, 0.0});
    s.arrive_and_step();
    const _PlayerModel& now = c.opponent ? s.cur->opps[4] : s.cur->tmates[4];
    EXPECT_NEAR(now.pos.value.x, c.expect_x, 1e-9);
    EXPECT_NEAR(now.vel.value.x, c.kept ? c.speed : c.speed * decay, 1e-9);
    EXPECT_EQ(now.vel.time, c.vel_time);
    EXPECT_EQ(now.pos.time, 20);
  }
}

// Our own player is moved by his sense_body and commands, never by the run.
TEST_F(CycleStepFixture, SelfCoastsThoughMoving) {
  const double decay = rig.params->get_h_player_decay(0);
  prev->tmates[SELF].vel = {20, {0.5, 0.0}};
  arrive_and_step();
  EXPECT_NEAR(me().pos.value.x, 0.5, 1e-9);
  EXPECT_NEAR(me().vel.value.x, 0.5 * decay, 1e-9);
}

// The server takes the first body command it receives in a cycle. A datagram of
// time 19 of which it counted nothing reached it in the cycle of time 20, before
// that cycle's own: its body command is the one the sense_body of 21 counts. A
// body command refused alone (the others of its datagram counted) is no late one.
TEST(CycleStep, ADatagramThatCameLateTakesTheNextCyclesBodyCommand) {
  const struct {
    const char* name;
    int attention_at_20;  // the server's counts in the sense_body of 20
    int turn_at_21;
    int dash_at_21;
    double body;  // the model's body at 21, and its speed
    double speed;
  } cases[] = {
      {"late: its turn took the place of the dash", 0, 1, 0, 60.0, 0.0},
      {"refused alone: the dash of 20 counts", 1, 0, 1, 0.0, 0.3},
      {"nothing of it counted later either: the dash of 20", 0, 0, 1, 0.0, 0.3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorldModelRig rig;
    _WorldModel* r19 = rig.world->get_world_model(0);
    _WorldModel* r20 = rig.world->get_world_model(1);
    _WorldModel* r21 = rig.world->get_world_model(2);
    place_self_still(rig, r19, 19);
    ASSERT_EQ(rig.commands->Attention_To("our", 4) + rig.commands->Turn(60.0), 2);
    rig.commands->Send_Commands(19, r19->cycle);

    r20->time = 20;
    r20->cycle = rig.sense_body_at(20);
    _SenseBodyInfo sb20 = empty_sense_body(20);
    sb20.counts.attention_to = c.attention_at_20;
    rig.world->make_world_model_with_cycle_step(r19, r20, &sb20);
    EXPECT_EQ(r20->tmates[SELF].body_angle.value, 0.0);
    rig.info->set_attention_to_counter(c.attention_at_20);
    ASSERT_EQ(rig.commands->Attention_To("our", 4) + rig.commands->Dash(50.0), 2);
    rig.commands->Send_Commands(20, r20->cycle);

    r21->time = 21;
    r21->cycle = rig.sense_body_at(21);
    _SenseBodyInfo sb21 = empty_sense_body(21);
    sb21.counts.attention_to = c.attention_at_20 + 2;
    sb21.counts.turn = c.turn_at_21;
    sb21.counts.dash = c.dash_at_21;
    rig.world->make_world_model_with_cycle_step(r20, r21, &sb21);
    EXPECT_NEAR(r21->tmates[SELF].body_angle.value, c.body, 1e-9);
    // A dash of 50 pushes 50 x 0.006; the cycle's decay leaves 0.4 of it.
    EXPECT_NEAR(r21->tmates[SELF].vel.value.x, c.speed * 0.4, 1e-9);
  }
}
