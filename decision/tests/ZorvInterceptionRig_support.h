#pragma once

// The objects the interception estimates reach through the registry, wired as
// the player's start-up wires them, with the parameters of the recorded server
// (all 18 heterogeneous types), for the estimate tests and benchmarks.

#include <memory>

#include "decision/ZorvCalculatePositions.h"
#include "decision/ZorvConditions.h"
#include "decision/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvTime.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvKeepBall.h"
#include "world_model/ZorvWorldModel.h"

struct InterceptionRig {
  CZorvClassPointers registry;
  std::unique_ptr<CZorvParameters> params;
  std::unique_ptr<CZorvUtility> utility;
  std::unique_ptr<CZorvInfo> info;
  std::unique_ptr<CZorvTime> time;
  std::unique_ptr<CZorvCyclesInfo> cycles;
  std::unique_ptr<CZorvStrategy> strategy;
  std::unique_ptr<CZorvWorldModel> world;
  std::unique_ptr<CZorvCache> cache;
  std::unique_ptr<CZorvConditions> conditions;
  std::unique_ptr<CZorvCalculatePositions> calculate;

  // Parameters from params_v12.txt; the strategy's per-type tables computed as
  // the start-up computes them; the world model at time 100 with nobody placed.
  InterceptionRig();

  // A record for the models, as the set-up leaves it: our team, player 0 of the
  // given type and model, the pitch with its margin as the area, reach and radius
  // the type's kickable area, max cycles 100.
  _KeepBall record(int model, _PlayerType type, _Pos player, double body, _Pos ball, _Pos ball_vel) const;

  // The number of entries of a type's forward dash table.
  int table_size(_PlayerType type) const;
};
