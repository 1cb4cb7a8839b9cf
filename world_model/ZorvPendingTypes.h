#pragma once

// Temporary: shared records whose owners have not landed yet. Removed when the
// shared type header and the time/score classes provide them.

#include <cstdint>

using _PlayerType = int;
using _ViewWidth = int;
using _ViewQuality = int;
using _Side = int;
using _WhichTeam = int;
using _ActionState = int;

struct _PlayModeInfo {
  int time;
  int play_mode;
};

struct _ScoreInfo {
  int our_time;
  int our_score;
  int opp_time;
  int opp_score;
};
