// Reading a whole match back from the stand-in's summary: the play modes as spans of
// steps, the field's events by kind and side, the goals per half.
#pragma once

#include <string>
#include <vector>

#include "tools/standin/StandinGame.h"

namespace standin {

// A play mode from its beginning to the next one's.
struct SModeSpan {
  std::string name;
  long time = 0, step = 0;          // when it began
  long end_time = 0, end_step = 0;  // when the next one began (the last: its own)
  std::string next;                 // the next mode ("" for the last)
};
std::vector<SModeSpan> ModeSpans(const SMatchSummary& s);

// 0 for l1 .. l11, 1 for r1 .. r11, -1 for anything else.
int SideOfClient(const std::string& client);
// The uniform number of l1 .. r11, else 0.
int UnumOfClient(const std::string& client);

// The events of a kind (every kind when kind is empty) from step `from` to step `to`,
// both included.
std::vector<SMatchEvent> EventsBetween(const SMatchSummary& s, const std::string& kind, long from, long to);

// The "place" events of the mode change at step `step`: the first group noted then
// (one per player on the field and the ball).
std::vector<SMatchEvent> PlacesAt(const SMatchSummary& s, long step);

// Goals of a side (0 left) per half: entry h for the half h + 1.
std::vector<int> GoalsPerHalf(const SMatchSummary& s, int side, int half_cycles, int halves);

}  // namespace standin
