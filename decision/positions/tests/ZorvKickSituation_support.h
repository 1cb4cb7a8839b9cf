// Test helper: a situation around the ball holder for the kick decision and the kick skills.
#pragma once

// A situation around the ball holder written straight into the player's world
// model, agent store and cache, as the decision finds them when the ball is in
// the kickable area: for the kick decision's and the kick skills' tests.

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvTypes.h"

struct KickSituation {
  static constexpr int NOW = 100;

  explicit KickSituation(CZorvClassPointers* registry, int unum = 7);

  // Our player (at index unum - 1), seen now.
  void self_at(_Pos pos, double body, _PlayerType type = 0, _Pos vel = {0.0, 0.0});
  void ball_at(_Pos pos, _Pos vel = {0.0, 0.0});
  // A teammate or an opponent at index 0..10 standing still, last seen at seen.
  void tmate_at(int index, _Pos pos, double body, _PlayerType type = 0, int seen = NOW);
  void opp_at(int index, _Pos pos, double body, _PlayerType type = 0, int seen = NOW);
  void play_mode(const char* name);
  // The cache's facts of this cycle from the model: both orders by distance to
  // the ball, the kick's largest acceleration, the next positions without
  // commands, the ball in our penalty area, the count of unknown opponent types.
  void derive();
  // The same facts for a model the world model built (the agent store's own
  // and ball state copied from it first).
  void derive_from_world_model();

  CZorvClassPointers* p;
  int unum;
};
