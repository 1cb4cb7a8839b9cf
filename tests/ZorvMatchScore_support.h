#pragma once

// The player's world models of the recorded match, scored against the server's
// own record of it: how far the ball is from where it was, and whether the
// players placed from a see were given the right side and number.

#include <map>
#include <utility>
#include <vector>

#include "tests/ZorvRecorded_support.h"
#include "world_model/ZorvWorldModelRecords.h"

struct MatchScore {
  // Ball position errors (metres) by the age of the last see of the ball.
  struct BallFigure {
    const char* name;
    int age;  // cycles since the ball was last seen; the last figure counts 10 and more
    std::vector<double> errors;
  };

  // The match of match_player.tsv, seen by uniform number 9.
  MatchScore() = default;
  // Another recorded match, its truth and the recording player's uniform number
  // (of the left side).
  MatchScore(std::map<int, std::vector<TruthStep>> match_truth, int unum)
      : truth(std::move(match_truth)), self_index(unum - 1) {}

  std::map<int, std::vector<TruthStep>> truth = load_match_truth();
  int self_index = 8;
  BallFigure figures[4] = {
      {"seen now", 0, {}},
      {"seen 1 cycle ago", 1, {}},
      {"seen 3 cycles ago", 3, {}},
      {"seen 10 or more cycles ago", 10, {}},
  };
  int models = 0;  // models given to add
  int scored = 0;  // of those, models with a step of the truth
  // Players placed from the see of their cycle whose number or side was
  // inferred, and those seen with both; "right" when the true player nearest
  // to the placed position has the side and number given.
  int identified = 0;
  int identified_right = 0;
  int numbered = 0;
  int numbered_right = 0;

  // Scores one cycle's model of the recording player (of the left side); sub is the index of its sense_body
  // among those of its time.
  void add(const _WorldModel& wm, int sub);
  // The share of identified players that are right; 0 when none were.
  double identified_share() const;
  double numbered_share() const;
  // One line per ball figure and one for the players, on standard output.
  void print() const;
};
