// A whole match for the ThreadSanitizer pass, short and with half the programs: the
// project's eleven players and coach against the stand-in's idle team play two halves
// of 15 cycles on the stand-in: every program ends with 0, and the summary shows every
// client connected, no refused command and no empty datagram. (Two dozen programs under
// the thread checks overload a two-core machine: steps late by most of a second, and
// programs still in the sanitizer's exit after a minute.)
#include <gtest/gtest.h>

#include "tools/standin/tests/StandinTeams_support.h"

namespace standin::test {
namespace {

TEST(StandinTeams, OurTeamPlaysAShortMatchCleanlyUnderTheThreadChecks) {
  SMatchSetup setup;
  setup.half_cycles = 15;
  setup.idle_opponent = true;
  setup.timeout_s = 120;
  STeamsMatch r = RunMatch(setup);
  ExpectCleanMatch(r, setup, 2L * setup.half_cycles);
}

}  // namespace
}  // namespace standin::test
