// Two teams of the project's players and coaches play a whole match of two short halves
// on the stand-in: every program ends with 0, and the summary shows every client
// connected, no refused command and no empty datagram.
#include <gtest/gtest.h>

#include "tools/standin/tests/StandinTeams_support.h"

namespace standin::test {
namespace {

TEST(StandinTeams, TwoTeamsOfTheProjectPlayAWholeMatchCleanly) {
  STeamsMatch r = RunTeamsMatch(60, 60);
  ExpectCleanMatch(r, 60);
}

}  // namespace
}  // namespace standin::test
