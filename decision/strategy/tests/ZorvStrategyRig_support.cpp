/*
 * Gives the strategy tests a player identity and an initialised world model, recorded parameters
 * on request, and team files on disk.
 */
#include "decision/strategy/tests/ZorvStrategyRig_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/ZorvRecorded_support.h"

StrategyRig::StrategyRig(int unum) {
  info->set_unum(unum);
  info->set_our_team_name("Zorv");
  info->set_our_team_name_with_quotes("Zorv");
  world->init_world_model();
}

bool StrategyRig::load_recorded_parameters() {
  std::vector<std::string> messages = recorded_messages("params_v12.txt");
  if (messages.size() != 21u) {
    return false;
  }
  bool whole = params->GetServerParameters(messages[1].data()) == 173;
  // The call stands left of && so that this message is still parsed after an earlier one fell
  // short.
  whole = params->GetPlayerParameters(messages[2].data()) == 24 && whole;
  for (int k = 0; k < 18; k++) {
    // Types 0 to 17 come from messages 3 to 20.
    whole = params->GetPlayerTypeParameters(messages[3 + k].data(), k) == 12 && whole;
  }
  return whole;
}

std::string write_temporary_file(const std::string& name, const std::string& text) {
  const char* base = std::getenv("TMPDIR");
  // The process id keeps parallel runs apart; reusing a name within one process overwrites its
  // file.
  std::string path = std::string(base != nullptr ? base : "/tmp") + "/zorv_strategy_" +
                     std::to_string(getpid()) + "_" + name;
  FILE* file = std::fopen(path.c_str(), "w");
  if (file != nullptr) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  return path;
}
