// Test helper: the match lost to a stronger team replayed through our goalie's decision.
#pragma once

// The match lost to a stronger team, as our goalie received it, replayed
// through the world model and the player's whole per-cycle decision: each
// cycle's model, the positioning's choice and the commands, beside the
// server's truth, and the goals with their shots.

#include <map>
#include <string>
#include <vector>

#include "decision/play/tests/ZorvPlayCommands_support.h"
#include "decision/skills/ZorvSkills.h"
#include "tests/ZorvRecorded_support.h"
#include "world_model/tests/ZorvWorldModelReplay_support.h"

// A goal of the recorded match and the shot that scored it (server times).
struct RecordedGoal {
  int goal;
  int shot;
};

// The 22 goals the other team scored.
const std::vector<RecordedGoal>& recorded_goals();

// One decision of the replayed goalie.
struct GoalieCycle {
  int time = 0;
  int sub = 0;
  _PlayMode mode = 0;
  _Pos self = {0.0, 0.0};  // the model's
  double body = 0.0;
  _Pos self_vel = {0.0, 0.0};
  _Pos ball = {0.0, 0.0};
  _Pos ball_vel = {0.0, 0.0};
  int ball_seen = 0;          // the time the ball was last seen
  bool positioning = false;   // the decision reached the positioning
  int catch_ban = 0;          // cycles left
  int last_touch_team = 0;    // _WhichTeam of the last touch on record
  bool ball_in_area = false;  // our penalty area
  CZorvSkills::_GoalieChoice choice;
  _CommandsArray commands = {};
};

struct GoalieReplay : ReplayRig {
  std::map<int, std::vector<TruthStep>> truth;
  std::map<int, std::string> play_modes;  // time -> mode name, where it begins
  std::vector<GoalieCycle> cycles;

  // Replays goalie.tsv and decides every cycle.
  GoalieReplay();

  // The truth of a decision's cycle; nullptr when it was not recorded.
  const TruthStep* truth_of(const GoalieCycle& cycle) const;
  // Our goalie in a truth step; nullptr when he is not in it.
  static const TruthPlayer* goalie_of(const TruthStep& step);
  // The cycles of one time, in sub-cycle order.
  std::vector<const GoalieCycle*> cycles_at(int time) const;
  // The cycles around a goal, one line each: truth, model, choice, commands.
  std::string trace(const RecordedGoal& goal, int before) const;

 private:
  void decide(int sub);
  bool m_bReady = false;
};

// The commands of an array as the server reads them, body and neck only.
std::string body_and_neck_text(const _CommandsArray& commands);
// The distance from a point to the line through the ball along its velocity.
double distance_from_ball_line(_Pos point, _Pos ball, _Pos vel);
