// The sense_body and see merges: collisions, and the velocities derived from
// a close ball's displacement.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "world_model/tests/ZorvWorldModelReplay_support.h"

namespace {

TEST(SenseBodyMerge, BallCollisionWithoutASeeReversesTheBallWhereverItWasSeen) {
  for (bool with_see : {false, true}) {
    SCOPED_TRACE(with_see ? "see in this cycle" : "no see");
    ReplayRig rig;
    _WorldModel* cur = rig.world->get_world_model();
    cur->ball_pos = {3, {40.0, 0.0}};
    cur->ball_vel = {3, {1.0, -0.5}};
    rig.sensors->set_received_see_info_this_cycle(with_see);
    _SenseBodyInfo sb = empty_sense_body(5);
    sb.collision = COLLISION_BALL;
    rig.world->make_world_model_with_sensebody_info(cur, &sb);
    EXPECT_DOUBLE_EQ(cur->ball_vel.value.x, with_see ? 1.0 : -0.1);
    EXPECT_DOUBLE_EQ(cur->ball_vel.value.y, with_see ? -0.5 : 0.05);
    EXPECT_EQ(cur->tmates[8].collision.value, COLLISION_BALL);
  }
}

// A ball felt close behind the player (upper case, no distance change): its
// velocity comes from the displacement since the previous cycle, corrected by
// the player's own displacement, only when both positions are known.
TEST(SeeMerge, CloseBallVelocityFromDisplacement) {
  struct Case {
    const char* name;
    bool self_known;      // own position known before the see
    bool prev_ball_seen;  // the ball was seen in the previous cycle
    double dist;          // of the felt ball
    bool velocity_time;   // the velocity's time becomes the see's
    bool computed;        // the value comes from the displacement
  };
  const Case cases[] = {
      {"first see after start", false, true, 0.6, false, false},
      {"ball seen in the previous cycle", true, true, 0.6, true, true},
      {"ball not seen in the previous cycle", true, false, 0.6, true, false},
      {"felt at the own position: zero distance", true, true, 0.0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReplayRig rig;
    _SeeInfo see;
    ASSERT_TRUE(rig.first_recorded_see(&see));
    const int t = see.time;
    // Keep the landmarks only, then add the felt ball.
    int n = 0;
    for (int i = 0; i < see.count; i++) {
      if (see.objects[i].kind != SEE_BALL && see.objects[i].kind != SEE_PLAYER) {
        see.objects[n++] = see.objects[i];
      }
    }
    _SeeObject ball = {};
    ball.kind = SEE_BALL;
    ball.close = 1;
    ball.unum = -32768;
    ball.type = 19;
    ball.dist = c.dist;
    ball.dir = 180.0;
    ball.dist_change = ball.dir_change = ball.body_dir = ball.head_dir = ball.point_dir = -32768.0;
    see.objects[n++] = ball;
    see.count = n;

    _WorldModel* prev = rig.world->get_world_model(9);
    _WorldModel* cur = rig.world->get_world_model();
    prev->time = t - 1;
    cur->time = t;
    // First the localisation alone, to know where the see puts the player.
    _SenseBodyInfo sb = empty_sense_body(t);
    _WorldModel probe = *cur;
    rig.world->make_world_model_with_see_info(prev, &probe, &sb, &see);
    ASSERT_EQ(probe.tmates[8].pos.time, t);
    const _Pos p = probe.tmates[8].pos.value;
    // The player's prediction lies 0.5 m behind the see's position; the ball
    // was 1 m behind and 0.5 m aside in the previous cycle.
    if (c.self_known) {
      cur->tmates[8].pos = {t - 1, {p.x - 0.5, p.y}};
    }
    cur->ball_pos = {t - 1, {p.x + 3.0, p.y}};
    cur->ball_vel = {t - 1, {0.25, 0.0}};
    prev->ball_pos = {t - 1, {p.x - 1.0, p.y + 0.5}};
    prev->ball_view_cone = {c.prev_ball_seen ? t - 1 : t - 5, 0};
    rig.world->make_world_model_with_see_info(prev, cur, &sb, &see);
    EXPECT_EQ(cur->ball_pos.time, t);
    EXPECT_EQ(cur->ball_vel.time == t, c.velocity_time);
    if (c.computed) {
      // Z = ball - own displacement; (Z - previous ball) x ball_decay.
      const _Pos b = cur->ball_pos.value;
      const _Pos self = cur->tmates[8].pos.value;
      const _Pos moved = {self.x - (p.x - 0.5), self.y - p.y};
      const double d = rig.params->get_ball_decay();
      EXPECT_NEAR(cur->ball_vel.value.x, (b.x - moved.x - prev->ball_pos.value.x) * d, 1e-9);
      EXPECT_NEAR(cur->ball_vel.value.y, (b.y - moved.y - prev->ball_pos.value.y) * d, 1e-9);
    } else {
      EXPECT_DOUBLE_EQ(cur->ball_vel.value.x, 0.25);
    }
  }
}

}  // namespace
