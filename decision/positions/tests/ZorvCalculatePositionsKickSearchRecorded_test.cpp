// The kick decision on the recorded match: every cycle with the ball in the recording player's kickable area,
// its choice checked by the interception estimates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "decision/positions/ZorvCalculatePositions.h"
#include "decision/positions/tests/ZorvKickRecorded_support.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"

namespace {

constexpr int SELF_INDEX = 8;  // uniform number 9

// The ball of a pass as the pass skill kicks it: the first speed that brings it
// to the meeting point in the record's cycles.
_Pos pass_velocity(const KickReplay& r, const _KeepBall& record) {
  _Pos ball = r.info->get_ball_pos();
  int n = record.kick_cycles + record.turn_cycles + record.dash_cycles + record.path_start;
  double decay = r.params->get_ball_decay();
  double s0 =
      CZorvUtility::pp_dist(ball, record.ball_pos) * (1 - decay) / (1 - std::pow(decay, n < 1 ? 1 : n));
  double a = r.utility->pp_dir(ball, record.ball_pos);
  return {s0 * std::cos(a * DEG_TO_RAD), s0 * std::sin(a * DEG_TO_RAD)};
}

// A clock that stands still: every search runs to its end, whatever the machine.
int64_t still_clock() {
  return 1'000'000'000;
}

TEST(KickSearchRecorded, ChoicesOnEveryKickableCycleOfTheRecordedMatch) {
  KickReplay r;
  r.signal->SetClock(still_clock);
  ASSERT_GT(r.models, 1000);
  ASSERT_GT(r.kickable.size(), 20u);
  int counts[5] = {};
  int passes_first = 0;
  int shots_safe = 0;
  for (size_t i = 0; i < r.kickable.size(); i++) {
    r.restore(i);
    const _WorldModel* wm = r.world->get_world_model();
    SCOPED_TRACE(testing::Message() << "time " << wm->time << " cycle " << wm->cycle);
    _KeepBall out = {};
    int result = r.calculations->calc_kickable_pos(&out, nullptr);
    ASSERT_GE(result, KICK_SHOOT);
    ASSERT_LE(result, KICK_NONE);
    counts[result]++;
    _Pos ball = r.info->get_ball_pos();
    if (result == KICK_PASS) {
      ASSERT_EQ(out.team, TEAM_OUR);
      ASSERT_NE(out.index, SELF_INDEX);
      // The estimates of who reaches the kicked ball first: our receiver, before
      // every opponent.
      _Pos vel = pass_velocity(r, out);
      _KeepBall tmate = {};
      _KeepBall opp = {};
      bool ours = r.info->get_first_tmate_to_keep_ball(&tmate, ball, vel, NO_LIMIT_VALUE, 0.0, false, true);
      bool theirs = r.info->get_first_opp_to_keep_ball(&opp, ball, vel, NO_LIMIT_VALUE, 0.0);
      EXPECT_TRUE(ours);
      EXPECT_EQ(tmate.index, out.index);
      int ours_cycles = tmate.dash_cycles + tmate.turn_cycles;
      int theirs_cycles = theirs ? opp.dash_cycles + opp.turn_cycles : NO_LIMIT_VALUE;
      EXPECT_LT(ours_cycles, theirs_cycles);
      passes_first += ours && tmate.index == out.index && ours_cycles < theirs_cycles ? 1 : 0;
    }
    if (result == KICK_SHOOT) {
      // The full-power shot along the line to the record's point; the cycles
      // until it crosses the goal line, and nobody of theirs reaching it before.
      double a = r.utility->pp_dir(ball, out.ball_pos);
      _Pos kick = {};
      _Pos vel = {};
      ASSERT_TRUE(r.info->get_ball_speed_to_kick_in_dir(
          a, r.info->get_ball_speed(), r.cache->get_ball_speed_max_from_kick(), &kick, &vel));
      vel = r.utility->normalized_ball_speed(vel, 1.0);
      _Pos p = ball;
      _Pos v = vel;
      int crossing = 0;
      double y_at_line = p.y;
      while (p.x <= 52.5 && crossing < 100) {
        if (p.x + v.x > 52.5 && v.x > 0.0) {
          y_at_line = p.y + (52.5 - p.x) / v.x * v.y;
        }
        p = {p.x + v.x, p.y + v.y};
        v = {v.x * r.params->get_ball_decay(), v.y * r.params->get_ball_decay()};
        crossing++;
      }
      ASSERT_LT(crossing, 100);
      EXPECT_LT(std::fabs(y_at_line), 7.01);
      _KeepBall opp = {};
      bool theirs = r.info->get_first_opp_to_keep_ball(&opp, ball, vel, crossing, 0.0);
      EXPECT_FALSE(theirs) << "opponent " << opp.index << " in " << opp.dash_cycles + opp.turn_cycles
                           << " of " << crossing;
      shots_safe += theirs ? 0 : 1;
    }
  }
  const double n = static_cast<double>(r.kickable.size());
  std::printf(
      "kick decision on %zu kickable cycles of %d: shots %.1f%%, passes %.1f%%, dribbles %.1f%%, none "
      "%.1f%%\n",
      r.kickable.size(), r.models, 100.0 * counts[KICK_SHOOT] / n, 100.0 * counts[KICK_PASS] / n,
      100.0 * counts[KICK_DRIBBLE] / n, 100.0 * counts[KICK_NONE] / n);
  std::printf("passes whose receiver the estimates put first: %d of %d; shots nobody reaches: %d of %d\n",
              passes_first, counts[KICK_PASS], shots_safe, counts[KICK_SHOOT]);
}

}  // namespace
