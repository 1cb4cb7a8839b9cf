#pragma once

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvTime.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvBasicCommands.h"
#include "server/ZorvCommandsList.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvInfo.h"

// The command queue with the objects it reaches to clamp, stamp and format its
// commands, registered in a registry of their own. No socket: the queue formats
// but sends nowhere until one is registered.
struct CommandsListRig {
  CommandsListRig() {
    registry.SetParametersPointer(&parameters);
    registry.SetUtilityPointer(&utility);
    registry.SetInfoPointer(&info);
    registry.SetTimePointer(&time);
    registry.SetCyclesInfoPointer(&cycles);
    registry.SetBasicCommandsPointer(&basic);
    registry.SetCommandsListPointer(&list);
  }

  // A sense_body at server time t.
  void sense_body(int t) {
    time.set_time(t);
    cycles.cycle();
  }

  CZorvClassPointers registry;
  CZorvParameters parameters{&registry};
  CZorvUtility utility{&registry};
  CZorvInfo info{&registry};
  CZorvTime time{&registry};
  CZorvCyclesInfo cycles{&registry};
  CZorvBasicCommands basic{&registry};
  CZorvCommandsList list{&registry};
};
