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
  ExpectCleanMatch(r, 15);
}

}  // namespace
}  // namespace standin::test
