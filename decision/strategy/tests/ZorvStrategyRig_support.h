// Test helper: the strategy's objects and the team files written for a test.
#pragma once

// The objects the strategy reaches through the registry, wired as the player's
// start-up wires them, for the strategy's tests and benchmarks.

#include <memory>
#include <string>

#include "decision/conditions/ZorvConditions.h"
#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvTime.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "server/ZorvScanInfo.h"
#include "tests/ZorvPlayerObjects_support.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvMessage.h"
#include "world_model/ZorvWorldModel.h"

struct StrategyRig {
  CZorvPlayerObjects objects;
  CZorvClassPointers& registry = objects.registry();
  CZorvParameters* params = registry.GetParametersPointer();
  CZorvUtility* utility = registry.GetUtilityPointer();
  CZorvInfo* info = registry.GetInfoPointer();
  CZorvTime* time = registry.GetTimePointer();
  CZorvCyclesInfo* cycles = registry.GetCyclesInfoPointer();
  CZorvCache* cache = registry.GetCachePointer();
  CZorvMessage* message = registry.GetMessagePointer();
  CZorvWorldModel* world = registry.GetWorldModelPointer();
  CZorvStrategy* strategy = registry.GetStrategyPointer();
  CZorvConditions* conditions = registry.GetConditionsPointer();
  CZorvScanInfo* scan = registry.GetScanInfoPointer();

  // unum is the player's own uniform number.
  explicit StrategyRig(int unum = 7);

  // The server, player and 18 type messages of params_v12.txt, parsed into the
  // parameter store; false when one of them was not read whole.
  bool load_recorded_parameters();
};

// Writes text into a new file under the test's temporary folder and returns its path.
std::string write_temporary_file(const std::string& name, const std::string& text);
