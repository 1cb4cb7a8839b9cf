// A recorded collision with the ball replayed through the player's own code: the
// ball speed the decision reads against the world model's ball.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/ZorvClassPointers.h"
#include "tools/truth/TruthRecording.h"
#include "tools/truth/TruthReplay.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"

// Our 11 in a real match against the bundled opponent, cycles 1590 to 1620 of
// the relay's recording (after the start-up's parameters, the coach's type
// changes and the last referee call): at 1617 he kicks the ball on, at 1618 his
// sense_body reports a collision with it and no see comes. The model's ball then
// rebounds (-0.1 of its velocity), and the kick skill used to read the velocity
// of the kick still: it sent (kick 1.5 -138.4) to keep a ball that had stopped.
// The ball speed the decision reads is the model's ball after the rebound.
TEST(TruthReplayCollision, TheBallSpeedTheDecisionReadsTakesTheRebound) {
  std::vector<truth::SRecordedDatagram> d;
  std::string error;
  ASSERT_TRUE(
      truth::ReadRecording(std::string(TRUTH_FIXTURES) + "/real_l11_collision_1590_1620.tsv", &d, &error))
      << error;
  truth::SRecordedProgram p;
  ASSERT_TRUE(truth::IdentifyProgram(d, &p));
  ASSERT_EQ(p.unum, 11);
  truth::CReplay replay(p, "Zorv", std::string(ZORV_SOURCE_DIR) + "/team/zorvstrategy.conf",
                        std::string(ZORV_SOURCE_DIR) + "/team/zorvscoremessage.conf");
  replay.FollowRecordedCommands();
  bool seen_1618 = false;
  _Pos model = {0.0, 0.0};
  _Pos read = {0.0, 0.0};
  ASSERT_TRUE(replay.Run(
      d,
      [&](const truth::SReplayCycle& c, CZorvClassPointers* registry) {
        if (!c.decided || c.sub != 0 || c.time != 1618) {
          return;
        }
        seen_1618 = true;
        model = registry->GetWorldModelPointer()->get_world_model()->ball_vel.value;
        read = registry->GetInfoPointer()->get_ball_speed();
      },
      &error))
      << error;
  ASSERT_TRUE(seen_1618);
  // The rebound leaves a slow ball (the record: (-0.05, -0.02)).
  EXPECT_LT(std::hypot(model.x, model.y), 0.2);
  EXPECT_NEAR(read.x, model.x, 1e-9);
  EXPECT_NEAR(read.y, model.y, 1e-9);
}
