// A far ball's velocity from its successive sightings, where the see gives no
// distance and direction changes and the model's own velocity cannot explain
// where the ball was seen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "frame/ZorvStatics.h"
#include "world_model/tests/ZorvWorldModelReplay_support.h"

namespace {

// The datagrams our player received in an excerpt of the relay's recording
// (MS, DIR, CYCLE, TEXT a line), kept beside this test.
std::vector<RecordedLine> received_lines(const std::string& name) {
  std::string path = __FILE__;
  path = path.substr(0, path.rfind('/') + 1) + "fixtures/" + name;
  std::ifstream in(path);
  std::vector<RecordedLine> lines;
  std::string line;
  while (std::getline(in, line)) {
    const size_t a = line.find('\t');
    const size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
    const size_t c = b == std::string::npos ? b : line.find('\t', b + 1);
    if (c != std::string::npos && line.compare(a + 1, b - a - 1, "r") == 0) {
      lines.push_back({std::atoi(line.substr(0, a).c_str()), line.substr(c + 1)});
    }
  }
  return lines;
}

// Cycles 45 to 49 of a match against the bundled team, as our goalie saw them:
// the ball passed toward our goal at about 2 m a cycle, seen every second cycle
// 55 to 67 m away ("((b) 66.7 1)", "((b) 60.3 0)", "((b) 54.6 1)"), nearly
// along the line of sight, where the seen distance is rounded by about 3 m. The
// model had held it still near their 3; the sightings of 45 and 49 are 12 m
// apart, which no rounding explains. The velocities are the server's record,
// the bounds those of a see's velocity at that distance (0.011 d + 0.02 plus
// ball_rand of the speed).
TEST(WorldModelMergeBallSightings, AFarBallSeenMovingTakesTheVelocityOfItsSightings) {
  struct Truth {
    int time;
    _Pos vel;
    double bound;
  };
  const Truth truth[] = {{47, {-2.06, 0.49}, 0.79}, {49, {-1.80, 0.46}, 0.73}};
  ReplayRig rig(1);
  int checked = 0;
  rig.replay(received_lines("base_l1g_to49.tsv"), [&](int sub) {
    const _WorldModel* wm = rig.world->get_world_model();
    for (const Truth& t : truth) {
      if (sub != 0 || wm->time != t.time) {
        continue;
      }
      SCOPED_TRACE(t.time);
      checked++;
      ASSERT_EQ(wm->ball_view_cone.time, t.time) << "the ball is seen in this cycle";
      EXPECT_LT(std::hypot(wm->ball_vel.value.x - t.vel.x, wm->ball_vel.value.y - t.vel.y), t.bound)
          << wm->ball_vel.value.x << " " << wm->ball_vel.value.y;
      EXPECT_EQ(rig.info->get_ball_speed().x, wm->ball_vel.value.x);
      EXPECT_EQ(rig.info->get_ball_speed().y, wm->ball_vel.value.y);
      EXPECT_EQ(rig.world->get_ball_vel_origin().source, BALL_VEL_SEEN_SIGHTINGS);
    }
  });
  EXPECT_EQ(checked, 2);
}

}  // namespace
