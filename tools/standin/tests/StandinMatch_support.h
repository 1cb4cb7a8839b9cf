// A whole short match on the stand-in over loopback: 22 players and 2 online coaches,
// each answering every sense_body with a command, as the team under test would.
#pragma once

#include "tools/standin/StandinServer.h"

namespace standin::test {

struct SMatchResult {
  bool started = false;
  bool all_time_over = false;  // every client heard time_over
  long steps = 0;              // steps the stand-in ran
  int min_sense_bodies = 0;    // fewest sense_bodies a player got
  int min_see_globals = 0;     // fewest see_globals a coach got
  long datagrams = 0;          // all datagrams the clients got
  SClockStats stats;
};

// Runs the match in-process (the server on a thread of its own) and returns what the
// clients saw and the stand-in's clock statistics. Bounded: gives up after the
// match's length plus 20 s.
SMatchResult RunMatch(int half_cycles, int halves);

}  // namespace standin::test
