// Test helper: the interception estimates' objects with the recorded server's parameters.
#pragma once

// The objects the interception estimates reach through the registry, wired as
// the player's start-up wires them, with the parameters of the recorded server
// (all 18 heterogeneous types), for the estimate tests and benchmarks.

#include <memory>

#include "decision/conditions/ZorvConditions.h"
#include "decision/positions/ZorvCalculatePositions.h"
#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvTime.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "tests/ZorvPlayerObjects_support.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvKeepBall.h"
#include "world_model/ZorvWorldModel.h"

struct InterceptionRig {
  CZorvPlayerObjects objects;
  CZorvClassPointers& registry = objects.registry();
  CZorvParameters* params = registry.GetParametersPointer();
  CZorvUtility* utility = registry.GetUtilityPointer();
  CZorvInfo* info = registry.GetInfoPointer();
  CZorvTime* time = registry.GetTimePointer();
  CZorvCyclesInfo* cycles = registry.GetCyclesInfoPointer();
  CZorvStrategy* strategy = registry.GetStrategyPointer();
  CZorvWorldModel* world = registry.GetWorldModelPointer();
  CZorvCache* cache = registry.GetCachePointer();
  CZorvConditions* conditions = registry.GetConditionsPointer();
  CZorvCalculatePositions* calculate = registry.GetCalculatePositionsPointer();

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
