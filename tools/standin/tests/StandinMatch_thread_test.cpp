// 22 players and 2 online coaches play a short match on the stand-in over loopback.
// The clock figures are recorded for the report; the bounds asserted are generous, as
// the test also runs under ThreadSanitizer on a machine shared with other builds.
#include <gtest/gtest.h>

#include <cstdio>

#include "tools/standin/tests/StandinMatch_support.h"

namespace standin::test {
namespace {

TEST(StandinMatch, ServesTwentyTwoPlayersAndTwoCoachesWithoutFallingBehind) {
  SMatchResult r = RunMatch(20, 2);
  ASSERT_TRUE(r.started);
  EXPECT_TRUE(r.all_time_over);
  // kick-off wait, two halves of 20 cycles, the second kick-off wait, a few steps after the end
  EXPECT_GE(r.steps, 50);
  // Every player got (nearly) every sense_body: none lost, the clock kept up.
  EXPECT_GE(r.min_sense_bodies, r.steps - 2);
  EXPECT_GE(r.min_see_globals, r.steps - 3);
  std::printf(
      "standin match: %ld steps, %ld datagrams to clients; step late mean %.3f p99 %.3f max %.3f ms; "
      "interval error p99 %.3f max %.3f ms\n",
      r.steps, r.datagrams, r.stats.mean_late_ms, r.stats.p99_late_ms, r.stats.max_late_ms,
      r.stats.p99_interval_error_ms, r.stats.max_interval_error_ms);
  RecordProperty("p99_late_us", static_cast<int>(r.stats.p99_late_ms * 1000));
  RecordProperty("max_late_us", static_cast<int>(r.stats.max_late_ms * 1000));
  // With about fifty steps the 99th percentile is the worst step, and a shared machine
  // running sanitizers can preempt the process for tens of milliseconds once. Falling
  // behind shows in the mean and in a step delayed past two and a half cycles.
  EXPECT_LT(r.stats.mean_late_ms, 20.0);
  EXPECT_LT(r.stats.max_late_ms, 250.0);
}

}  // namespace
}  // namespace standin::test
