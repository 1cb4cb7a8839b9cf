// Test helper: the objects the message parsers reach.
#pragma once

#include <string>
#include <vector>

#include "frame/ZorvClassPointers.h"
#include "server/ZorvParameters.h"
#include "server/ZorvScanInfo.h"
#include "server/ZorvScoreInfo.h"
#include "tests/ZorvPlayerObjects_support.h"
#include "tests/ZorvRecorded_support.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"

// The objects the message parsers reach, among every object of the player.
// Defined here in full: the fuzz targets, which link no test helpers, use it too.
struct ParserRig {
  explicit ParserRig(int init_side = 0, int unum = 9, const char* team = "Zorv") {
    world_model.init_world_model();
    info.set_init_side(init_side);
    info.set_unum(unum);
    info.set_our_team_name(team);
    info.set_our_team_name_with_quotes(team);
    info.set_opp_team_name("Zorv_Opponent");
  }

  CZorvPlayerObjects objects;
  CZorvClassPointers& registry = objects.registry();
  CZorvParameters& parameters = *registry.GetParametersPointer();
  CZorvInfo& info = *registry.GetInfoPointer();
  CZorvScoreInfo& score = *registry.GetScoreInfoPointer();
  CZorvWorldModel& world_model = *registry.GetWorldModelPointer();
  CZorvScanInfo& scan = *registry.GetScanInfoPointer();
};

// The first word of a message: "see" for "(see 12 ...)".
std::string message_kind(const std::string& message);
