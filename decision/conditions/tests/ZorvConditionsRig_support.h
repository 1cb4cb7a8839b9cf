// Test helper: the situation predicates' objects, with an empty world model and placing helpers.
#pragma once

// The objects the situation predicates reach through the registry, wired as the
// player's start-up wires them (default parameters and the per-type tables
// computed from them), with a world model at time
// 100 in which nobody is placed, and helpers that place players and the ball.

#include <memory>
#include <string>

#include "decision/conditions/ZorvConditions.h"
#include "decision/positions/ZorvCalculatePositions.h"
#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvSignal.h"
#include "frame/ZorvTime.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "server/ZorvPlayMode.h"
#include "server/ZorvSensorInfo.h"
#include "tests/ZorvPlayerObjects_support.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvMessage.h"
#include "world_model/ZorvWorldModel.h"

struct ConditionsRig {
  CZorvPlayerObjects objects;
  CZorvClassPointers& registry = objects.registry();
  CZorvParameters* params = registry.GetParametersPointer();
  CZorvUtility* utility = registry.GetUtilityPointer();
  CZorvInfo* info = registry.GetInfoPointer();
  CZorvTime* time = registry.GetTimePointer();
  CZorvCyclesInfo* cycles = registry.GetCyclesInfoPointer();
  CZorvPlayMode* play_mode = registry.GetPlayModePointer();
  CZorvSensorInfo* sensor = registry.GetSensorInfoPointer();
  CZorvSignal* signal = registry.GetSignalPointer();
  CZorvCache* cache = registry.GetCachePointer();
  CZorvMessage* message = registry.GetMessagePointer();
  CZorvWorldModel* world = registry.GetWorldModelPointer();
  CZorvStrategy* strategy = registry.GetStrategyPointer();
  CZorvConditions* conditions = registry.GetConditionsPointer();
  CZorvCalculatePositions* calculate = registry.GetCalculatePositionsPointer();

  // unum is the player's own uniform number (index unum - 1 among the teammates).
  explicit ConditionsRig(int unum = 7);

  _WorldModel* wm() { return world->get_world_model(); }
  // A teammate or opponent seen now at pos, of type 0 unless given, appended to
  // the cache's order by distance to the ball in the order of the calls.
  void tmate(int index, _Pos pos, _PlayerType type = 0);
  void opp(int index, _Pos pos, _PlayerType type = 0);
  // The player itself: position, velocity, body, type 0; in the model and the store.
  void self(_Pos pos, _Pos vel, double body);
  void ball(_Pos pos, _Pos vel);
  // Lost, last seen `age` cycles ago.
  static void lose(_PlayerModel& m, int now, int age);
  void set_mode(const char* name);
  // Loads a strategy file of the given text.
  void load_strategy(const std::string& text);
};
