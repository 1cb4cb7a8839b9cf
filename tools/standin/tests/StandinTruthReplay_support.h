// A recorded match replayed on the stand-in: its state taken from a step of the
// server's own record (the truth), both teams' recorded commands fed to it step by step,
// and the referee's messages compared with those the recorded player heard.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/standin/StandinGame.h"

namespace standin::test {

struct STruthPlayer {
  int type = 0;
  double x = 0, y = 0, vx = 0, vy = 0, body = 0, neck = 0;
};

// One line of a truth file: the state after one simulation step.
struct STruthStep {
  long time = 0;
  int sub = 0;  // the index of this step among the steps of its time (stopped time)
  double bx = 0, by = 0, bvx = 0, bvy = 0;
  bool present[kPlayerSlots] = {};
  STruthPlayer players[kPlayerSlots];
  std::string mode;  // the play mode in force, from the file's "# playmode" lines
  int goals[2] = {0, 0};
};

struct SRefereeMessage {
  long time = 0;  // the time the message carries
  std::string text;
};

// A recorded match: its truth, both teams' commands by (time, sub-step), and what the
// recorded player heard from the referee after each of its sense_bodies.
struct SRecordedMatch {
  std::vector<STruthStep> truth;
  std::map<std::pair<long, int>, std::vector<std::pair<int, std::string>>> commands;  // slot, text
  std::map<std::pair<long, int>, std::vector<SRefereeMessage>> referee;               // after that sense_body
  bool goalie[kPlayerSlots] = {};
  long last_heard_time = -1;  // the time of the recorded player's last sense_body
};

// Reads truth/<name>_truth.tsv, commands/<name>_commands.tsv and the player's <player>.tsv.
SRecordedMatch LoadRecordedMatch(const std::string& name, const std::string& player);

// The referee messages the recorded player heard after the sense_bodies of the truth
// steps [first, last).
std::vector<SRefereeMessage> RecordedReferee(const SRecordedMatch& m, std::size_t first, std::size_t last);

// The players who last kicked or tackled the ball before truth step `before`, newest
// first (a recorded kick or tackle command with the ball in the player's reach).
std::vector<int> RecordedTouches(const SRecordedMatch& m, std::size_t before);

// Starts the stand-in (options as given, eleven players a side connected) from truth
// step `first`, feeds the recorded commands and runs until step `last`; returns the
// referee messages it sent.
std::vector<SRefereeMessage> ReplayOnStandin(const SRecordedMatch& m, SGameOptions options, std::size_t first,
                                             std::size_t last);

// Whether `got` has the texts of `want` in the same order, each time within `slack`;
// *why tells the first difference.
bool SameMessages(const std::vector<SRefereeMessage>& want, const std::vector<SRefereeMessage>& got,
                  long slack, std::string* why);

}  // namespace standin::test
