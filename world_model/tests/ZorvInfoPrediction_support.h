// Test helper: a world-model rig placed from a recording's truth, for the prediction tests.
#pragma once

// A world-model rig for the prediction tests: parameters as a recording's
// server sent them, and the own player and the ball placed from a truth step.

#include <string>

#include "tests/ZorvRecorded_support.h"
#include "world_model/tests/ZorvWorldModelRig_support.h"

struct PredictionRig : WorldModelRig {
  PredictionRig();
  // The server_param, player_param and 18 player_type messages at the start of
  // a player's recording.
  void load_recorded_parameters(const std::string& file);
  // The own player (uniform number 1 of the record) at a player's true state:
  // position, velocity, body and neck, type, in the world model and the store.
  void set_self(const TruthPlayer& p, const TruthStep& step);
  void set_self(_Pos pos, _Pos vel, double body, _PlayerType type);
  // The ball of a truth step, in the world model and the store.
  void set_ball(const TruthStep& step);
  void set_ball(_Pos pos, _Pos vel);
  // The kickable margins as the recording's server sent them (the store keeps
  // them rounded).
  double raw_kickable_margin[18] = {};
};
