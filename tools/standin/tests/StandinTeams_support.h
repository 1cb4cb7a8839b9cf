// Two teams of the project's own programs (eleven players and the online coach each)
// play a whole match on the stand-in, all as processes: the test of the team as a whole.
#pragma once

#include <string>
#include <vector>

#include "tools/standin/StandinGame.h"

namespace standin::test {

struct STeamsMatch {
  bool started = false;            // the stand-in told its ports
  int standin_status = -1;         // its exit status (-1: killed after the time-out)
  std::vector<int> statuses;       // each program's exit status, in start order (-1: killed)
  std::vector<std::string> names;  // e.g. "Zorv player1"
  bool summary_read = false;
  SMatchSummary summary;
};

// Plays two halves of half_cycles cycles between teams "Zorv" and "Zorv2"; gives up
// (killing everything) after timeout_s seconds.
STeamsMatch RunTeamsMatch(int half_cycles, int timeout_s);

// What every whole match of the two teams must show (gtest expectations): every
// program ended with 0, every client connected and commanded, the modes ran from the
// kick-off to time_over at 2 x half_cycles, no refused command, no empty datagram and
// at most a few body commands late.
void ExpectCleanMatch(const STeamsMatch& r, int half_cycles);

}  // namespace standin::test
