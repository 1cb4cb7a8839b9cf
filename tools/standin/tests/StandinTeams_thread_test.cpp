// The whole match of StandinTeams_test, shorter, for the ThreadSanitizer pass: the two teams
// of the project's players and coaches play two halves of 15 cycles
// on the stand-in: every program ends with 0, and the summary shows every client
// connected, no refused command and no empty datagram.
#include <gtest/gtest.h>

#include "tools/standin/tests/StandinTeams_support.h"

namespace standin::test {
namespace {

TEST(StandinTeams, TwoTeamsPlayAShortMatchCleanlyUnderTheThreadChecks) {
  STeamsMatch r = RunTeamsMatch(15, 60);
  ASSERT_TRUE(r.started);
  for (std::size_t i = 0; i < r.statuses.size(); ++i)
    EXPECT_EQ(r.statuses[i], 0) << r.names[i];
  EXPECT_EQ(r.standin_status, 0);
  ASSERT_TRUE(r.summary_read);
  EXPECT_EQ(r.summary.teams[0], "Zorv");
  EXPECT_EQ(r.summary.teams[1], "Zorv2");
  ASSERT_FALSE(r.summary.modes.empty());
  EXPECT_EQ(r.summary.modes.front().name, "kick_off_l");
  EXPECT_EQ(r.summary.modes.back().name, "time_over");
  EXPECT_EQ(r.summary.modes.back().time, 30);
  EXPECT_EQ(r.summary.clients.size(), 24u);
  for (const SMatchSummary::SRow& c : r.summary.clients) {
    SCOPED_TRACE(c.client);
    EXPECT_GT(c.tally.datagrams, 0);
    EXPECT_EQ(c.tally.refused, 0);
    EXPECT_EQ(c.tally.empty, 0);
    // A body command the server did not take in its cycle came a step late. The
    // decision leaves its margin for the datagram, but a loaded test machine (two
    // cores running other tests beside 24 programs) can still delay one now and
    // then; more than a few late commands is a fault of the timing.
    const long late = c.tally.body_sent - c.tally.body_executed;
    EXPECT_GE(late, 0);
    EXPECT_LE(late, 2 + c.tally.body_sent / 50) << c.tally.body_sent << " sent";
  }
}

}  // namespace
}  // namespace standin::test
