// Scripted events of a test session, read from a text file, one event a line:
//   step N TARGET [TEXT]     at the N-th step of the stand-in (the first sense_body is step 1)
//   cycle N TARGET [TEXT]    at the first step whose game time is N or more
//   play_on N TARGET [TEXT]  at the first step whose game time is N or more, once play_on
//                            has lasted 10 cycles and 10 steps after the last such event
// TARGET: l1 .. l11, r1 .. r11, coach_l, coach_r (the text is sent to that client);
// team_l, team_r (to every player of that side), players, all (players and coaches);
// referee (TEXT is a referee message: "(hear T referee TEXT)" to all, and a play mode
// change when TEXT names a mode); silent (nothing more is sent); end (time_up and
// time_over); exit (the stand-in stops); ball (TEXT "X Y [VX VY [CLIENT]]": the ball is
// put at X Y, global coordinates, with that velocity; CLIENT, a player, is put just
// behind it and counts as its last toucher, as a shot of that player). Blank lines and
// lines starting with # are skipped; set_piece (TEXT "MODE X Y": the ball put at X Y,
// still, and the referee's MODE, a set play such as kick_in_l, announced).
// Example: "step 5 referee kick_off_l", "step 20 l1 (hear 0 referee goal_l_1)".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace standin {

enum class EScriptAction { Send, Referee, Silent, End, Exit, Ball, SetPiece };

struct SScriptEvent {
  bool by_cycle = false;  // false: at step `at`; true: at the first step with time >= at
  long at = 0;
  bool in_play_on = false;  // by cycle, and only once play_on has lasted a while
  EScriptAction action = EScriptAction::Send;
  std::string target;  // for Send: a client name, team_l, team_r, players or all
  std::string text;
  bool done = false;
  // ball: where, its velocity, and the shooter's client name (empty: none)
  double ball_x = 0, ball_y = 0, ball_vx = 0, ball_vy = 0;
  std::string shooter;
  std::string set_piece;  // set_piece: the mode's name
};

// Reads one script line into *out. Blank and comment lines give true with *skip set.
bool ParseScriptLine(std::string_view line, SScriptEvent* out, bool* skip);

// Reads a script file; on a bad line, false and *error holds "LINE: text".
bool LoadScript(const std::string& path, std::vector<SScriptEvent>* out, std::string* error);

}  // namespace standin
