#pragma once

#include <string>
#include <vector>

#include "frame/ZorvClassPointers.h"
#include "server/ZorvParameters.h"
#include "server/ZorvScanInfo.h"
#include "server/ZorvScoreInfo.h"
#include "tests/ZorvRecorded_support.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"

// The objects the message parsers reach, registered in a registry of their own.
struct ParserRig {
  explicit ParserRig(int iInitSide = 0, int iUnum = 9, const char* pTeam = "Zorv");

  CZorvClassPointers registry;
  CZorvParameters parameters{&registry};
  CZorvInfo info{&registry};
  CZorvScoreInfo score{&registry};
  CZorvWorldModel world_model{&registry};
  CZorvScanInfo scan{&registry};
};

// The first word of a message: "see" for "(see 12 ...)".
std::string message_kind(const std::string& message);
