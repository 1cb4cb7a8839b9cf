#pragma once

// The objects the world model reaches through the registry, wired as the
// player's start-up wires them, for the world-model tests and benchmarks.

#include <memory>
#include <string>
#include <vector>

#include "decision/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvTime.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvBasicCommands.h"
#include "server/ZorvCommandsList.h"
#include "server/ZorvParameters.h"
#include "server/ZorvScanInfo.h"
#include "server/ZorvScoreInfo.h"
#include "server/ZorvSensorRecords.h"
#include "tests/ZorvRecorded_support.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvPositions.h"
#include "world_model/ZorvWorldModel.h"

struct WorldModelRig {
  CZorvClassPointers registry;
  std::unique_ptr<CZorvParameters> params;
  std::unique_ptr<CZorvUtility> utility;
  std::unique_ptr<CZorvInfo> info;
  std::unique_ptr<CZorvTime> time;
  std::unique_ptr<CZorvCyclesInfo> cycles;
  std::unique_ptr<CZorvBasicCommands> basic_commands;
  std::unique_ptr<CZorvCommandsList> commands;
  std::unique_ptr<CZorvScoreInfo> score;
  std::unique_ptr<CZorvScanInfo> scan;
  std::unique_ptr<CZorvStrategy> strategy;
  std::unique_ptr<CZorvPositions> positions;
  std::unique_ptr<CZorvWorldModel> world;
  std::unique_ptr<CZorvCache> cache;

  WorldModelRig();

  // A new sense_body at server time t: the cycle bookkeeping steps once. Returns
  // the sub-cycle of that time.
  int sense_body_at(int t);
};

// An empty sense_body record of time t: every count 0.
_SenseBodyInfo empty_sense_body(int t);
