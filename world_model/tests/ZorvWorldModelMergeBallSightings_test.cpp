// A far ball's velocity from its successive sightings, where the see gives no
// distance and direction changes and the model's own velocity cannot explain
// where the ball was seen.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "world_model/tests/ZorvWorldModelBallTruth_support.h"

namespace {

// Cycles 45 to 49 of a match against the bundled team, as our goalie saw them:
// the ball passed toward our goal at about 2 m a cycle, seen every second cycle
// 55 to 67 m away ("((b) 66.7 1)", "((b) 60.3 0)", "((b) 54.6 1)"), nearly
// along the line of sight, where the seen distance is rounded by about 3 m. The
// model had held it still near their 3; the sightings of 45 and 49 are 12 m
// apart, which no rounding explains. The velocities are the server's record,
// the bounds those of a see's velocity at that distance (0.011 d + 0.02 plus
// ball_rand of the speed).
TEST(WorldModelMergeBallSightings, AFarBallSeenMovingTakesTheVelocityOfItsSightings) {
  const std::vector<BallTruth> truth = {{47, {-2.06, 0.49}, 0.79}, {49, {-1.80, 0.46}, 0.73}};
  ReplayRig rig(1);
  const int checked = check_ball_velocities(rig, "base_l1g_to49.tsv", truth, [&](const _WorldModel* wm) {
    ASSERT_EQ(wm->ball_view_cone.time, wm->time) << "the ball is seen in this cycle";
    EXPECT_EQ(rig.info->get_ball_speed().x, wm->ball_vel.value.x);
    EXPECT_EQ(rig.info->get_ball_speed().y, wm->ball_vel.value.y);
    EXPECT_EQ(rig.world->get_ball_vel_origin().source, BALL_VEL_SEEN_SIGHTINGS);
  });
  EXPECT_EQ(checked, 2);
}

// Two far sightings of the ball two cycles apart, from one spot (the landmarks
// of a recorded see), against the velocity the model holds at the second: the
// velocity the move implies is taken where the model's cannot explain it, and
// a velocity the sightings agree with and that a still ball could not explain
// counts as observed. Either way the stop at an opponent leaves it; a ball the
// sightings cannot tell from still is stopped there.
TEST(WorldModelMergeBallSightings, ModelVelocityAgainstTheMoveBetweenTwoSightings) {
  struct Case {
    const char* name;
    double dist1, dir1, dist2, dir2;  // the two sightings, 30 m off
    bool velocity_explains;           // the model holds the move's velocity, else none
    bool mode_changed;                // the first sighting in another play mode
    bool taken;                       // the move's velocity, observed in this see
    bool stopped;                     // with an opponent at the ball
  };
  const Case cases[] = {
      {"4 m across in 2 cycles, the model still", 30.0, 0.0, 30.0, 8.0, false, false, true, false},
      {"4 m across, the model's velocity explains it", 30.0, 0.0, 30.0, 8.0, true, false, true, false},
      {"within the distance's rounding, the model still", 30.0, 0.0, 31.5, 0.0, false, false, false, true},
      {"4 m across, the first sighting in a kick-in", 30.0, 0.0, 30.0, 8.0, false, true, false, true},
      // A hostile see: a ball at no finite distance judges nothing (no stop asked).
      {"the second sighting at an infinite distance", 30.0, 0.0, INFINITY, 8.0, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReplayRig rig;
    rig.order_every_opponent();
    _SeeInfo see;
    ASSERT_TRUE(rig.first_recorded_see(&see));
    const int t = see.time;
    int n = 0;
    for (int i = 0; i < see.count; i++) {
      if (see.objects[i].kind != SEE_BALL && see.objects[i].kind != SEE_PLAYER) {
        see.objects[n++] = see.objects[i];
      }
    }
    _SeeObject ball = {};
    ball.kind = SEE_BALL;
    ball.unum = -32768;
    ball.type = 19;
    ball.dist_change = ball.dir_change = ball.body_dir = ball.head_dir = ball.point_dir = -32768.0;
    see.count = n + 1;

    const _PlayMode play_on = CZorvStatics::play_mode_value("play_on");
    rig.play_mode->set_play_mode_info({t - 20, play_on});
    _WorldModel* prev = rig.world->get_world_model(9);
    _WorldModel* cur = rig.world->get_world_model();
    _SenseBodyInfo sb = empty_sense_body(t - 2);
    prev->time = t - 3;
    cur->time = t - 2;
    cur->play_mode_info = {t - 20, c.mode_changed ? CZorvStatics::play_mode_value("kick_in_l") : play_on};
    cur->ball_vel = {t - 3, {0.0, 0.0}};
    ball.dist = c.dist1;
    ball.dir = c.dir1;
    see.objects[n] = ball;
    see.time = t - 2;
    rig.world->make_world_model_with_see_info(prev, cur, &sb, &see);
    const _Pos first = cur->ball_pos.value;

    // Two cycles on: only the time and the model's velocity change.
    cur->time = t;
    cur->play_mode_info = {t - 20, play_on};
    ball.dist = c.dist2;
    ball.dir = c.dir2;
    see.objects[n] = ball;
    see.time = t;
    sb = empty_sense_body(t);
    _WorldModel probe = *cur;
    rig.world->make_world_model_with_see_info(prev, &probe, &sb, &see);
    const _Pos second = probe.ball_pos.value;
    const double d = rig.params->get_ball_decay();
    const double factor = (1.0 - d) * d * d / (1.0 - d * d);
    const _Pos implied = {(second.x - first.x) * factor, (second.y - first.y) * factor};
    const _Pos held = c.velocity_explains ? implied : _Pos{0.0, 0.0};
    cur->ball_vel = {t - 2, held};
    rig.world->make_world_model_with_see_info(prev, cur, &sb, &see);
    EXPECT_EQ(cur->ball_vel.time == t, c.taken);
    EXPECT_EQ(rig.world->get_ball_vel_origin().source == BALL_VEL_SEEN_SIGHTINGS, c.taken);
    const _Pos expected = c.taken ? implied : held;
    EXPECT_NEAR(cur->ball_vel.value.x, expected.x, 1e-9);
    EXPECT_NEAR(cur->ball_vel.value.y, expected.y, 1e-9);
    ASSERT_TRUE(std::isfinite(cur->ball_vel.value.x) && std::isfinite(cur->ball_vel.value.y));
    if (std::isinf(c.dist2)) {
      continue;
    }

    // Their 4 at the ball.
    cur->opps[3].pos = {t, {second.x + 0.5, second.y}};
    cur->opps[3].type = {t, 0};
    cur->opps[3].visibility = {t, VISIBILITY_PLAYER_SEEN};
    cur->ball_visibility = {t, VISIBILITY_BALL_SEEN};
    ASSERT_TRUE(rig.conditions->is_pos_in_opp_kickable_area(cur->ball_pos.value, true));
    rig.world->make_correction_of_movable_objects_world_model(cur);
    EXPECT_EQ(cur->ball_vel.value.x == 0.0 && cur->ball_vel.value.y == 0.0, c.stopped)
        << cur->ball_vel.value.x << " " << cur->ball_vel.value.y;
  }
}

}  // namespace
