// The correction that stops a ball in an opponent's kickable area, against what
// the cycle's own see or fullstate says of the ball's motion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/ZorvStatics.h"
#include "world_model/tests/ZorvWorldModelBallTruth_support.h"

namespace {

// Cycles 21 to 23 of a match against the bundled team, as our 7 saw them: the
// ball rolls past their 11, within his kickable area in the model, and each
// see gives its velocity ("((b) 10 -24 -0.2 -4.9)" beside "((p "base" 11) 10
// -23 ...)" at 21). The model keeps what the see said; the velocities are the
// server's record of those cycles.
TEST(WorldModelBallHeld, BallSeenMovingPastAnOpponentKeepsItsVelocity) {
  // The see's bound at about 9 m: distChg and dirChg quantised, ball_rand.
  const std::vector<BallTruth> truth = {
      {21, {0.60, -0.67}, 0.2}, {22, {-0.67, -0.25}, 0.2}, {23, {-0.64, -0.23}, 0.2}};
  ReplayRig rig(7);
  rig.order_every_opponent();
  const int checked = check_ball_velocities(rig, "base_l7_to24.tsv", truth, [&](const _WorldModel* wm) {
    ASSERT_EQ(wm->ball_view_cone.time, wm->time) << "the ball is seen in this cycle";
    EXPECT_TRUE(rig.conditions->is_pos_in_opp_kickable_area(wm->ball_pos.value, true))
        << "the case of the stop: the model's ball at an opponent";
    EXPECT_EQ(rig.info->get_ball_speed().x, wm->ball_vel.value.x);
    EXPECT_EQ(rig.info->get_ball_speed().y, wm->ball_vel.value.y);
  });
  EXPECT_EQ(checked, 3);
}

// Cycles 17 to 31 of a match against the bundled team, as our 2 saw them, the
// ball 31 to 40 m away and not seen in the cycles checked. Each time the
// model's ball comes into an opponent's kickable area from a record that had
// it out of every opponent's reach, and the ball rolls on: no opponent could
// kick it in the cycle before, so the server moved it on its own velocity.
// The model keeps that velocity; the truth is the server's record, the bounds
// those of a see's velocity at that distance (0.011 d + 0.02 plus ball_rand of
// the speed).
TEST(WorldModelBallHeld, BallJustComeIntoAnOpponentsReachKeepsItsVelocity) {
  const std::vector<BallTruth> truth = {
      {18, {1.09, 0.11}, 0.52}, {20, {0.11, -2.10}, 0.54}, {31, {-1.19, 0.92}, 0.44}};
  ReplayRig rig(2);
  rig.order_every_opponent();
  const int checked = check_ball_velocities(rig, "base_l2_to31.tsv", truth, [&](const _WorldModel* wm) {
    EXPECT_TRUE(rig.conditions->is_pos_in_opp_kickable_area(wm->ball_pos.value, true))
        << "the case of the stop: the model's ball at an opponent";
    EXPECT_NE(rig.world->get_ball_vel_origin().source, BALL_VEL_STOPPED_AT_OPPONENT);
  });
  EXPECT_EQ(checked, 3);
}

// A record whose ball lies at their 4: the fullstate of that record gives the
// velocity and it stays; a velocity the record did not observe (carried from
// the record before, or observed in an earlier one) is stopped.
TEST(WorldModelBallHeld, OnlyThisRecordsObservationKeepsTheVelocity) {
  constexpr int NOW = 100;
  struct Case {
    const char* name;
    bool fullstate;     // the record's fullstate gives ball and opponent
    int correction_at;  // the time of the record the correction runs on
    bool stopped;
  };
  const Case cases[] = {
      {"velocity from this record's fullstate", true, NOW, false},
      {"velocity carried, nothing observed", false, NOW, true},
      {"fullstate of the record before", true, NOW + 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReplayRig rig(7);
    rig.order_every_opponent();
    rig.info->set_unum(7);
    rig.info->set_init_side(0);
    _WorldModel* wm = rig.world->get_world_model();
    wm->time = NOW;
    wm->cycle = 0;
    wm->play_mode_info = {NOW - 20, CZorvStatics::play_mode_value("play_on")};
    rig.play_mode->set_play_mode_info(wm->play_mode_info);
    wm->tmates[6].pos = {NOW, {-20.0, 0.0}};
    const _Pos ball = {5.0, 5.0};
    const _Pos vel = {1.2, -0.4};
    if (c.fullstate) {
      _FullStateInfo fs = {};
      fs.time = NOW;
      fs.count = 2;
      fs.objects[0] = {};
      fs.objects[0].kind = FULLSTATE_OBJECT_BALL;
      fs.objects[0].x = ball.x;
      fs.objects[0].y = ball.y;
      fs.objects[0].vx = vel.x;
      fs.objects[0].vy = vel.y;
      fs.objects[1] = {};
      fs.objects[1].kind = FULLSTATE_OBJECT_PLAYER;
      fs.objects[1].side = TEAM_OPP;
      fs.objects[1].unum = 4;
      fs.objects[1].x = ball.x + 0.5;
      fs.objects[1].y = ball.y;
      fs.objects[1].stamina = 8000.0;
      rig.world->make_world_model_with_fullstate_info(wm, &fs);
    } else {
      wm->ball_pos = {NOW, ball};
      wm->ball_vel = {NOW - 1, vel};
      wm->ball_visibility = {NOW, VISIBILITY_BALL_SEEN};
      wm->opps[3].pos = {NOW, {ball.x + 0.5, ball.y}};
      wm->opps[3].type = {NOW, 0};
    }
    wm->time = c.correction_at;
    rig.world->make_correction_of_movable_objects_world_model(wm);
    EXPECT_EQ(wm->ball_vel.value.x == 0.0 && wm->ball_vel.value.y == 0.0, c.stopped)
        << wm->ball_vel.value.x << " " << wm->ball_vel.value.y;
    if (!c.stopped) {
      EXPECT_EQ(wm->ball_vel.value.x, vel.x);
      EXPECT_EQ(wm->ball_vel.value.y, vel.y);
    }
  }
}

// The stop holds a ball an opponent could already kick: the record judged
// before this one had it in his reach. A ball the record just before placed out
// of every opponent's reach keeps its velocity; so does a record judged twice.
// Where no record just before was judged (the first, or one missed), the ball
// is stopped as it always was.
TEST(WorldModelBallHeld, OnlyABallInReachInTheRecordBeforeIsStopped) {
  constexpr int NOW = 100;
  struct Case {
    const char* name;
    int before_at;         // the time of the record judged before; 0 none
    bool before_in_reach;  // its ball at their 4
    int runs;              // corrections of this record
    bool stopped;
  };
  const Case cases[] = {
      {"out of reach in the record before", NOW - 1, false, 1, false},
      {"in reach in the record before", NOW - 1, true, 1, true},
      {"no record judged before", 0, false, 1, true},
      {"the record judged before two cycles back", NOW - 2, false, 1, true},
      {"this record judged twice", NOW - 1, false, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReplayRig rig(7);
    rig.order_every_opponent();
    _WorldModel* wm = rig.world->get_world_model();
    wm->cycle = 0;
    wm->play_mode_info = {NOW - 20, CZorvStatics::play_mode_value("play_on")};
    rig.play_mode->set_play_mode_info(wm->play_mode_info);
    wm->tmates[6].pos = {NOW, {-20.0, 0.0}};
    wm->opps[3].pos = {NOW, {5.5, 5.0}};
    wm->opps[3].type = {NOW, 0};
    const _Pos vel = {1.2, -0.4};
    wm->ball_visibility = {NOW - 1, VISIBILITY_BALL_SEEN};
    if (c.before_at != 0) {
      wm->time = c.before_at;
      wm->ball_pos = {c.before_at, c.before_in_reach ? _Pos{5.0, 5.0} : _Pos{3.8, 5.4}};
      wm->ball_vel = {c.before_at, vel};
      rig.world->make_correction_of_movable_objects_world_model(wm);
    }
    wm->time = NOW;
    wm->ball_pos = {NOW, {5.0, 5.0}};
    wm->ball_vel = {NOW - 1, vel};
    ASSERT_TRUE(rig.conditions->is_pos_in_opp_kickable_area(wm->ball_pos.value, true));
    for (int run = 0; run < c.runs; run++) {
      rig.world->make_correction_of_movable_objects_world_model(wm);
    }
    EXPECT_EQ(wm->ball_vel.value.x == 0.0 && wm->ball_vel.value.y == 0.0, c.stopped)
        << wm->ball_vel.value.x << " " << wm->ball_vel.value.y;
    if (!c.stopped) {
      EXPECT_EQ(wm->ball_vel.value.x, vel.x);
      EXPECT_EQ(wm->ball_vel.value.y, vel.y);
    }
  }
}

}  // namespace
