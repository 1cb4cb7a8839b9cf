// Recorded attacks: a match's truth (every object's state each cycle), the attacks
// file that names the shots to replay, and the figures of each attack played.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/standin/StandinField.h"

namespace standin {

// Cycles of the truth replayed before a shot, at most (never before the play_on the
// shot belongs to), and cycles an attack lasts at most after the ball's release.
inline constexpr long kAttackLeadCycles = 30;
inline constexpr long kAttackAfterCycles = 30;
// Steps before each attack in which everything is held at the attack's first row, so
// that our players see where they stand before they play.
inline constexpr long kAttackSetupSteps = 5;
// Bounds of what a truth or attacks file may make the stand-in keep.
inline constexpr std::size_t kMaxTruthRows = 20000;
inline constexpr std::size_t kMaxAttacks = 200;

struct STruthPlayer {
  bool present = false;
  int type = 0;
  SVector pos;
  SVector vel;
  double body = 0;  // degrees, global
  double neck = 0;  // degrees, relative to the body
};

// One cycle of the truth: the first line of its time (a stopped time has several), in
// the left team's frame; players by slot (side * 11 + unum - 1).
struct STruthRow {
  long time = 0;
  bool play_on = false;  // the recorded play mode at this line was play_on
  SVector ball;
  SVector ball_vel;
  STruthPlayer players[kPlayerSlots];
};

// Reads a truth text ("TIME BX BY BVX BVY" then per player "SIDE UNUM TYPE X Y VX VY
// BODY NECK", tab-separated; "# playmode TIME MODE" lines; other "#" lines are
// comments). False with *error naming the line for a malformed one, a time out of
// order, or more than kMaxTruthRows times.
bool ParseTruth(std::string_view text, std::vector<STruthRow>* rows, std::string* error);

// One attack to play: the truth's cycles from start to shot, the shot's row being the
// first after the shooter's kick (the ball already on its way).
struct SAttackPlan {
  long start = 0;
  long shot = 0;
};

struct SAttacks {
  std::vector<STruthRow> rows;  // by time, ascending
  std::vector<SAttackPlan> plans;
  // The row of a time, or nullptr.
  const STruthRow* Row(long time) const;
};

// Reads an attacks text: "truth PATH" (relative to base_dir unless absolute) and one
// "attack SHOT" line per attack, in order of the shots; "#" starts a comment line.
// truth_path, when not empty, is used instead of the file's truth line. Each attack
// starts kAttackLeadCycles before its shot or at the start of the recorded play_on
// that holds the shot, whichever is later; the truth must hold every row from there to
// the shot. False with *error for a malformed text or a shot the truth cannot replay.
bool ParseAttacks(std::string_view text, const std::string& base_dir, const std::string& truth_path,
                  SAttacks* out, std::string* error);
bool LoadAttacks(const std::string& path, const std::string& truth_path, SAttacks* out, std::string* error);

// The distance of point p from the ball's line: the ray from ball along vel (from the
// ball itself when p lies behind it, or when vel is zero).
double DistanceFromBallLine(SVector ball, SVector vel, SVector p);

// What one attack came to, as the summary's "attack" line tells it. Cycles are the
// truth's.
struct SAttackResult {
  int index = 0;
  long start = 0;
  long shot = 0;
  long step = 0;            // the stand-in's step at which the attack's first row was placed
  long released = 0;        // the cycle the ball was released
  std::string released_by;  // "shot", or the client of ours who touched it first (l1 .. l11)
  long end = 0;             // the cycle it ended
  std::string how;          // "goal", "caught", "out", "time", or the play mode that ended it
  SVector goalie;           // our goalie at the shot's cycle
  double line = 0;          // his distance from the recorded shot's line then
  double closest = 0;       // the closest he came to the ball from the release to the end
  SVector ball;             // the ball at the release, and its velocity
  SVector ball_vel;
};

// "attack INDEX start C shot C step S released C BY end C HOW goalie X Y line D closest D
// ball X Y VX VY".
std::string AttackLine(const SAttackResult& a);
// Reads the words after "attack"; false for another form.
bool ParseAttackLine(std::string_view words, SAttackResult* out);

}  // namespace standin
