// Test helper: the recorded match's cycles with the ball in the recording player's reach.
#pragma once

// The recorded match replayed through the world model, and the cycles in which
// the recording player (uniform number 9, left side) had the ball within its
// kickable area by the server's own record: the kick decision's real situations.

#include <memory>
#include <vector>

#include "decision/positions/ZorvCalculatePositions.h"
#include "decision/positions/tests/ZorvKickSituation_support.h"
#include "decision/skills/ZorvSkills.h"
#include "frame/ZorvSignal.h"
#include "world_model/tests/ZorvWorldModelReplay_support.h"

struct KickReplay : ReplayRig {
  std::unique_ptr<CZorvSignal> signal;
  std::unique_ptr<CZorvCalculatePositions> calculations;
  std::unique_ptr<CZorvSkills> skills;
  std::unique_ptr<KickSituation> situation;
  // The models of the kickable cycles, in match order.
  std::vector<_WorldModel> kickable;
  int models = 0;  // models built in all

  // Replays match_player.tsv and keeps the kickable cycles' models.
  KickReplay();
  // Makes model i the current one and derives the cycle's cache facts from it.
  void restore(size_t i);
};
