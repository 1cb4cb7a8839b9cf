// The parser of what clients send: a datagram is split into its commands and each
// command is read into a plain record. Text fields are views into the datagram, which
// the caller keeps alive while it handles the records.
#pragma once

#include <string_view>

namespace standin {

enum class ECommand {
  // player
  Dash,
  Turn,
  TurnNeck,
  Kick,
  Catch,
  Move,
  Tackle,
  Say,
  ChangeView,
  PointTo,
  PointToOff,
  AttentionTo,
  AttentionToOff,
  Ear,
  Clang,
  SenseBody,
  Score,
  Bye,
  Done,
  SynchSee,
  GaussianSee,
  Compression,
  Init,
  Reconnect,
  // online coach
  Eye,
  ChangePlayerType,
  CoachSay,
  TeamGraphic,
  Look,
  TeamNames,
  CheckBall,
};

// One parsed command. Which fields are set depends on the kind:
//  dash: a power, b direction (0 when absent), has_b;  turn/turn_neck/catch: a;
//  kick/move/pointto: a, b;  tackle: a, and word "on"/"off"/"true"/"false" or empty;
//  say: text (quotes stripped), quoted;  change_view: width 0 narrow, 1 normal, 2 wide;
//  quality 0 low, 1 high, -1 when absent;  attentionto: word (our, opp, l, r or a team), unum;
//  ear: on, word (team or empty), word2 (detail or empty);  clang: i1, i2 (the version range);
//  compression: i1;  eye: on;  change_player_type: i1 unum, i2 type (-1 for goalie);
//  coach say: word (the clang kind, e.g. "freeform"), text (the freeform text, or the
//  whole clang text for other kinds);  team_graphic: i1 X, i2 Y, text (the quoted strings
//  after X Y, as sent);  init/reconnect on a dedicated port: nothing.
struct SCommand {
  ECommand kind = ECommand::Done;
  double a = 0;
  double b = 0;
  bool has_b = false;
  int i1 = 0;
  int i2 = 0;
  int width = 0;
  int quality = -1;
  bool on = false;
  bool quoted = false;
  std::string_view word;
  std::string_view word2;
  std::string_view text;
};

enum class EParse {
  Ok,       // *out holds the next command
  End,      // nothing but blanks and NULs left
  Illegal,  // syntax error: the real server answers (error illegal_command_form)
  Unknown,  // a well-formed command of an unknown name
};

// Reads the next command of a datagram from a player (coach false) or an online coach
// (coach true) and advances rest past it. On Illegal or Unknown, rest is left where
// the bad command began. The parser never reads outside rest.
// Example: rest "(turn 10)(turn_neck -30)" gives Turn a=10, then TurnNeck a=-30, then End.
EParse ParseCommand(std::string_view& rest, bool coach, SCommand* out);

// The characters a player's say may carry: [0-9A-Za-z().+-*/?<>_ ].
bool IsSayCharacter(char c);

// A team name of an init: 1 to 15 characters from letters, digits and '+' .. '_'.
enum class ETeamName { Ok, Missing, Illegal };
ETeamName CheckTeamName(std::string_view name);

// The init commands received on a well-known port.
//  player: "(init TEAM [(version V)] [(goalie)])" or "(reconnect TEAM UNUM)";
//  coach: "(init TEAM [COACHNAME] [(version V)])".
struct SInitCommand {
  bool reconnect = false;
  std::string_view team;
  std::string_view coach_name;
  double version = 3;
  bool goalie = false;
  int unum = 0;
};

enum class EInitParse {
  Ok,
  UnknownCommand,    // (error unknown_command)
  IllegalTeamName,   // (error illegal_teamname)
  TeamNameTooLong,   // (error illegal_teamname_or_too_long_teamname)
  IllegalForm,       // (error illegal_command_form)
  IllegalCoachName,  // (error illegal_coachname_or_too_long_coachname)
  IllegalVersion,    // a version that is not a number
};

EInitParse ParseInitCommand(std::string_view text, bool coach, SInitCommand* out);

}  // namespace standin
