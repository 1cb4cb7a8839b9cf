// The inputs of a replay against the truth: one program's recorded datagrams, the
// server's record of every step (the game record, or the older truth tables) and
// every command the server received (its text log, or the older command tables).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace truth {

// One datagram of a program's recording.
struct SRecordedDatagram {
  double ms = 0.0;       // since the program's first datagram
  bool received = true;  // from the server; false: sent by the program
  int cycle = -1;        // the time of the last sense_body before it; -1 before one or unknown
  std::string text;      // unescaped, without the NUL
};

// The escaped text of a recording line back into its bytes: "\\\\", "\\t", "\\n",
// "\\r" and "\\xHH". False for a text with a broken escape.
bool Unescape(std::string_view escaped, std::string* out);

// One line of a recording: "MS<TAB>DIR<TAB>CYCLE<TAB>TEXT", or the older
// "MS<TAB>TEXT" (a received datagram, cycle unknown). False for any other line.
bool ParseRecordingLine(std::string_view line, SRecordedDatagram* out);

// A whole recording from its text; false with *error naming the first line it cannot
// read (an empty line is skipped).
bool ParseRecording(std::string_view text, std::vector<SRecordedDatagram>* out, std::string* error);
bool ReadRecording(const std::string& path, std::vector<SRecordedDatagram>* out, std::string* error);

// Who the recording is: the side and uniform number of the init reply
// "(init l 7 before_kick_off)", and whether its program sent "(goalie)" in its init
// (known only when sent datagrams are recorded; otherwise the number 1 is taken as
// the goalie). False when no init reply is in it.
struct SRecordedProgram {
  char side = 'l';
  int unum = 0;
  bool goalie = false;
  std::string team;  // from the init the program sent; empty when not recorded
};
bool IdentifyProgram(const std::vector<SRecordedDatagram>& datagrams, SRecordedProgram* out);

// A player in one step of the server's record, in the server's frame (the left side
// attacks towards +x); body in degrees, neck relative to the body.
struct STruthPlayer {
  char side = 'l';
  int unum = 0;
  int type = 0;
  bool goalie = false;
  double x = 0, y = 0, vx = 0, vy = 0, body = 0, neck = 0;
  bool has_stamina = false;
  double stamina = 0, effort = 0, recovery = 0;
  bool kicked = false;   // a kick that touched the ball in this step
  bool tackled = false;  // a tackle that touched it
  bool caught = false;   // a catch of the goalie
};

// One step: the state at its end (after the step's movement).
struct STruthStep {
  int time = 0;
  int step = 0;      // within the time, while the clock stands
  std::string mode;  // the play mode in force
  bool has_ball = false;
  double ball_x = 0, ball_y = 0, ball_vx = 0, ball_vy = 0;
  std::vector<STruthPlayer> players;
  const STruthPlayer* find(char side, int unum) const;
};

// The server's parameters that the bounds come from (the game record has them; the
// truth tables do not, and the program's own recording does).
struct STruthParams {
  double ball_rand = 0.05, player_rand = 0.1, kick_rand = 0.1;
  double quantize_step = 0.1, quantize_step_l = 0.01;
  double ball_decay = 0.94, ball_speed_max = 3.0, kickable_margin = 0.7, player_size = 0.3, ball_size = 0.085;
  double kick_power_rate = 0.027, max_power = 100.0, min_power = -100.0, ball_accel_max = 2.7;
  double stamina_max = 8000.0;
  // Per player type: kickable margin, kick_rand, player_size, player_decay, inertia_moment.
  std::map<int, double> type_kickable_margin, type_kick_rand, type_player_size, type_decay, type_inertia;
  double kickable_area(int type) const;
  double kickable_margin_of(int type) const;
  double type_kick_rand_of(int type) const;
};
// Reads the parameter lines "(server_param ...)", "(player_type (id N) ...)" into *params.
void ReadParamLine(std::string_view line, STruthParams* params);

// The whole truth of a match: its steps in order, and each time's first step.
struct STruth {
  std::vector<STruthStep> steps;
  std::map<int, std::vector<std::size_t>> by_time;  // time -> indexes into steps, in step order
  STruthParams params;
  bool has_params = false;
  // The step of (time, sub); nullptr when it was not recorded.
  const STruthStep* at(int time, int sub) const;
  // The step after (time, sub): the next sub of that time, or the first of the next
  // recorded time; nullptr at the end.
  const STruthStep* after(int time, int sub) const;
  void index();
};

// The game record (.rcg, version 6) or a truth table (.tsv of "TIME BALL... then nine
// cells a player"). False with *error.
bool ReadTruth(const std::string& path, STruth* out, std::string* error);
bool ParseTruthTable(std::string_view text, STruth* out, std::string* error);

// Every datagram one client sent as the server logged it: per (time, step).
struct SServerCommand {
  int time = 0;
  int step = 0;
  std::string text;
};
// The commands of team's number unum from the text log (.rcl) or a command table
// (.tsv of "TIME STEP TEAM UNUM TEXT"). False with *error.
bool ReadServerCommands(const std::string& path, const std::string& team, int unum,
                        std::vector<SServerCommand>* out, std::string* error);

}  // namespace truth
