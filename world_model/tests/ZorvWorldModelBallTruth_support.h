// Test helper: a recorded match replayed against the server's record of the ball's velocity.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "world_model/tests/ZorvWorldModelReplay_support.h"

// The ball's velocity in the server's record at a time, and how far from it the
// model's may lie.
struct BallTruth {
  int time;
  _Pos vel;
  double bound;
};

// Replays the fixture; at the first sub-cycle of each truth's time calls also()
// with the model for the case's own checks, then checks the model's ball velocity
// against the truth. Returns how many times were checked.
inline int check_ball_velocities(ReplayRig& rig, const std::string& fixture,
                                 const std::vector<BallTruth>& truth,
                                 const std::function<void(const _WorldModel* wm)>& also) {
  int checked = 0;
  rig.replay(received_fixture_lines(fixture), [&](int sub) {
    const _WorldModel* wm = rig.world->get_world_model();
    for (const BallTruth& t : truth) {
      if (sub != 0 || wm->time != t.time) {
        continue;
      }
      SCOPED_TRACE(t.time);
      checked++;
      also(wm);
      EXPECT_LT(std::hypot(wm->ball_vel.value.x - t.vel.x, wm->ball_vel.value.y - t.vel.y), t.bound)
          << wm->ball_vel.value.x << " " << wm->ball_vel.value.y;
    }
  });
  return checked;
}
