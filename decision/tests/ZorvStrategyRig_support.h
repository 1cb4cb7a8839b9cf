#pragma once

// The objects the strategy reaches through the registry, wired as the player's
// start-up wires them, for the strategy's tests and benchmarks.

#include <memory>
#include <string>

#include "decision/ZorvConditions.h"
#include "decision/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvTime.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "server/ZorvScanInfo.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvMessage.h"
#include "world_model/ZorvWorldModel.h"

struct StrategyRig {
  CZorvClassPointers registry;
  std::unique_ptr<CZorvParameters> params;
  std::unique_ptr<CZorvUtility> utility;
  std::unique_ptr<CZorvInfo> info;
  std::unique_ptr<CZorvTime> time;
  std::unique_ptr<CZorvCyclesInfo> cycles;
  std::unique_ptr<CZorvCache> cache;
  std::unique_ptr<CZorvMessage> message;
  std::unique_ptr<CZorvWorldModel> world;
  std::unique_ptr<CZorvStrategy> strategy;
  std::unique_ptr<CZorvConditions> conditions;
  std::unique_ptr<CZorvScanInfo> scan;

  // unum is the player's own uniform number.
  explicit StrategyRig(int unum = 7);

  // The server, player and 18 type messages of params_v12.txt, parsed into the
  // parameter store; false when one of them was not read whole.
  bool load_recorded_parameters();
};

// Writes text into a new file under the test's temporary folder and returns its path.
std::string write_temporary_file(const std::string& name, const std::string& text);
