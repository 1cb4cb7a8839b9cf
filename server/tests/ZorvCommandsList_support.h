// Test helper: the command queue with the objects it reaches, not connected.
#pragma once

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvTime.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvBasicCommands.h"
#include "server/ZorvCommandsList.h"
#include "server/ZorvParameters.h"
#include "tests/ZorvPlayerObjects_support.h"
#include "world_model/ZorvInfo.h"

// The command queue with the objects it reaches to clamp, stamp and format its
// commands, among every object of the player. The socket is not connected: the
// queue formats but sends nowhere until a test connects it.
struct CommandsListRig {
  // A sense_body at server time t.
  void sense_body(int t) {
    time.set_time(t);
    cycles.cycle();
  }

  CZorvPlayerObjects objects;
  CZorvClassPointers& registry = objects.registry();
  CZorvParameters& parameters = *registry.GetParametersPointer();
  CZorvUtility& utility = *registry.GetUtilityPointer();
  CZorvInfo& info = *registry.GetInfoPointer();
  CZorvTime& time = *registry.GetTimePointer();
  CZorvCyclesInfo& cycles = *registry.GetCyclesInfoPointer();
  CZorvBasicCommands& basic = *registry.GetBasicCommandsPointer();
  CZorvCommandsList& list = *registry.GetCommandsListPointer();
};
