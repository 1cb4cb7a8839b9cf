// Test helper: every object of the player, registered as the start-up registers them.
#pragma once

// Every object of the player, registered as the start-up registers them, with
// the ones the world-model tests and benchmarks use at hand.

#include <memory>
#include <string>
#include <vector>

#include "decision/conditions/ZorvConditions.h"
#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvTime.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvBasicCommands.h"
#include "server/ZorvCommandsList.h"
#include "server/ZorvParameters.h"
#include "server/ZorvPlayMode.h"
#include "server/ZorvScanInfo.h"
#include "server/ZorvScoreInfo.h"
#include "server/ZorvSensorInfo.h"
#include "server/ZorvSensorRecords.h"
#include "tests/ZorvPlayerObjects_support.h"
#include "tests/ZorvRecorded_support.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvMessage.h"
#include "world_model/ZorvPositions.h"
#include "world_model/ZorvWorldModel.h"

struct WorldModelRig {
  CZorvPlayerObjects objects;
  CZorvClassPointers& registry = objects.registry();
  CZorvParameters* params = registry.GetParametersPointer();
  CZorvUtility* utility = registry.GetUtilityPointer();
  CZorvInfo* info = registry.GetInfoPointer();
  CZorvTime* time = registry.GetTimePointer();
  CZorvCyclesInfo* cycles = registry.GetCyclesInfoPointer();
  CZorvBasicCommands* basic_commands = registry.GetBasicCommandsPointer();
  CZorvCommandsList* commands = registry.GetCommandsListPointer();
  CZorvScoreInfo* score = registry.GetScoreInfoPointer();
  CZorvScanInfo* scan = registry.GetScanInfoPointer();
  CZorvStrategy* strategy = registry.GetStrategyPointer();
  CZorvPositions* positions = registry.GetPositionsPointer();
  CZorvWorldModel* world = registry.GetWorldModelPointer();
  CZorvCache* cache = registry.GetCachePointer();
  CZorvPlayMode* play_mode = registry.GetPlayModePointer();
  CZorvSensorInfo* sensors = registry.GetSensorInfoPointer();
  CZorvConditions* conditions = registry.GetConditionsPointer();
  CZorvMessage* message = registry.GetMessagePointer();

  WorldModelRig();

  // A new sense_body at server time t: the cycle bookkeeping steps once. Returns
  // the sub-cycle of that time.
  int sense_body_at(int t);
};

// An empty sense_body record of time t: every count 0.
_SenseBodyInfo empty_sense_body(int t);
