// A match on the real server judged from its text log and game record: what each
// client sent per cycle, the play modes, the kick-offs and the goals.
#pragma once

#include <string>
#include <vector>

#include "tools/realserver/RealServerLog.h"

namespace realserver {

// What one client sent, cycle by cycle (a cycle is a moment of the text log).
struct SClientTally {
  std::string client;  // as the text log names it: "Zorv_3", "Zorv_Coach"
  std::string team;
  int unum = 0;     // 0 for the coach
  char side = '?';  // 'l', 'r', or '?' for a team the game record does not name
  long datagrams = 0;
  long empty = 0;                  // datagrams without a text (the server cannot parse them)
  long unreadable = 0;             // datagrams that are not a row of commands
  long cycles = 0;                 // cycles in which it sent at least one datagram
  SMoment first, last;             // its first and last datagram
  long body_commands = 0;          // dash, turn, kick, tackle, catch, move
  long body_twice = 0;             // cycles with two body commands or more
  long kind_twice = 0;             // cycles with a command of another kind twice (change_view apart)
  long views_twice = 0;            // cycles with two change_view or more
  long play_on_cycles = 0;         // play_on cycles from its first to its last datagram
  long play_on_with_body = 0;      // ... in which it sent a body command
  long play_on_with_datagram = 0;  // ... in which it sent anything
  long play_on_frozen = 0;         // ... frozen by its own tackle: the server takes no command
};

// The cycles after a tackle in which the server takes no command of the player (its
// tackle_cycles, 10): the body share leaves them out.
constexpr int kTackleFreezeCycles = 10;

// A kick-off announced by the referee.
struct SKickOff {
  SMoment at;
  char side = 'l';
  bool half_start = false;  // the first kick-off of a half (after before_kick_off)
  bool taken = false;       // play_on came next
  bool cut_by_end = false;  // the half ended first (half_time or time_up came next)
  std::string taker;        // the last player of its side who sent a kick before play_on
  // The players known to stand outside their own half just before it, and the players
  // whose place is not known (neither a step of the game record nor a move before it).
  std::vector<std::string> outside;
  std::vector<std::string> unknown;
};

// The scorer's last touch before a goal, from the game record's steps (the ball's
// place and velocity at the end of that step, after its move).
struct SShot {
  bool known = false;  // false: the record holds no touch of the scoring side before the goal
  int time = 0;
  double x = 0, y = 0;       // the ball
  double speed = 0;          // metres a cycle
  double to_goal = 0;        // from the ball to the centre of the goal it went into
  double goalie_off = -1;    // the defending goalie's distance from the ball's line one step later; -1: none
  int near3 = 0, near6 = 0;  // the defending side's field players within 3 m and 6 m of the scorer
};

// A goal: "goal_l_N" or "goal_r_N".
struct SGoal {
  SMoment at;
  char side = 'l';
  int number = 0;
  std::string scorer;  // the last player of the scoring side who touched the ball, or ""
  SShot shot;
};

// Distances around a shot that the goal rows give.
constexpr double kNearShooter = 3.0;
constexpr double kAroundShooter = 6.0;

struct SMatchReport {
  std::string teams[2];                                // left, right
  bool fullstate[2] = {false, false};                  // the side was sent the server's full state
  int score[2] = {0, 0};                               // by the referee's goal lines of the text log
  int recorded_score[2] = {0, 0};                      // by the game record's last team line
  std::vector<std::pair<SMoment, std::string>> modes;  // every referee line in order
  std::vector<SGoal> goals;
  std::vector<SKickOff> kick_offs;
  std::vector<SClientTally> clients;  // left team, then right, each by uniform number (coach last)
};

// The scorer and the shot of a goal of `side` from the game record's steps before
// `shows_before` (the goal's play-mode change); false when no player of that side
// touched the ball in them.
bool FindShot(const SGameRecord& record, std::size_t shows_before, char side, std::string* scorer,
              SShot* shot);

// Judges a match from the server's own files.
SMatchReport JudgeMatch(const std::vector<STextLine>& log, const SGameRecord& record);

// A player as the reports name him: "l3" (side and uniform number) or the client name
// when the side is not known.
std::string PlayerLabel(const SClientTally& c);

// The share of its play_on cycles in which a client sent a body command, in percent
// (100 without play_on cycles): of the cycles not frozen by its tackle.
double BodyShare(const SClientTally& c);
double DatagramShare(const SClientTally& c);

// The score the server prints when the game ends ("\tScore: 0 - 3"), read from its
// standard output; false when there is none.
bool ReadPrintedScore(const std::string& server_output, int* left, int* right);

// The report as the lines tools/play.sh prints (the table's columns and the summary).
std::string FormatReport(const SMatchReport& report);

}  // namespace realserver
