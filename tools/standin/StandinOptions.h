// The stand-in's command line.
#pragma once

#include <string>

#include "tools/standin/StandinGame.h"

namespace standin {

struct SOptions {
  int player_port = 6000;
  int coach_port = 6002;
  bool free_ports = false;  // bind free ports and print them
  std::string record_path;
  std::string script_path;
  std::string replay_path;
  std::string stats_path;
  std::string summary_path;  // the match summary at the end ("-": standard output)
  bool help = false;
  std::string attacks_path;        // the recorded attacks to play
  std::string attacks_truth_path;  // their truth, instead of the one the attacks file names
  SGameOptions game;
};

// Reads the command line (argv[1..argc-1]); false with *error set on a bad option.
bool ParseOptions(int argc, const char* const* argv, SOptions* out, std::string* error);

// The usage text printed by --help.
const char* UsageText();

}  // namespace standin
