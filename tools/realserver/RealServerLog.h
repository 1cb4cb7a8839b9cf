// The real server's text log (.rcl) and game record (.rcg), read into plain records.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace realserver {

// A moment of the server: the time and, while the clock stands (before a kick-off,
// after a goal, at a foul), the step within that time. Every step is a cycle of the
// clients: each gets its sense_body and sends its commands.
struct SMoment {
  int time = 0;
  int step = 0;
  friend bool operator==(const SMoment&, const SMoment&) = default;
  friend auto operator<=>(const SMoment&, const SMoment&) = default;
};

// One line of the text log: "TIME,STEP\tRecv CLIENT: TEXT" for a datagram a client
// sent (CLIENT is TEAM_UNUM or TEAM_Coach) or "TIME,STEP\t(referee MODE)".
struct STextLine {
  enum EKind { kDatagram, kReferee };
  SMoment at;
  EKind kind = kDatagram;
  std::string client;  // kDatagram: "Zorv_3", "Zorv2_Coach"
  std::string text;    // the datagram's text (NUL cut) or the referee's word
};

// A client's name in the text log split into its team and its uniform number (0 for
// the coach). False for a name of no such shape.
bool SplitClientName(std::string_view client, std::string* team, int* unum);

// One line of the text log into *out; false (and *out untouched) for any other line.
bool ParseTextLine(std::string_view line, STextLine* out);

// The commands of a datagram's text by name, in order: "(dash 50)(say "a(b")" gives
// "dash" and "say". Parentheses inside a quoted text do not count. False for a text
// that is not a row of parenthesised commands (the server refuses it whole).
bool CommandNames(std::string_view text, std::vector<std::string>* names);

// A player in one step of the game record.
struct SShowPlayer {
  char side = 'l';  // 'l' or 'r'
  int unum = 0;
  unsigned state = 0;  // the server's flags of the step (see the k... bits below)
  double x = 0;
  double y = 0;
  // The rest of the record's player, when it holds them: the player type, the velocity
  // (metres a cycle), the body's direction (degrees, global) and, when has_counts, the
  // server's running counts of the commands it executed for him (kick, turn, tackle).
  int type = 0;
  double vx = 0;
  double vy = 0;
  double body = 0;
  bool has_counts = false;
  long kick_count = 0;
  long turn_count = 0;
  long tackle_count = 0;
  // The neck relative to the body (degrees) and the "(s STAMINA EFFORT RECOVERY ...)"
  // block, when has_stamina.
  double neck = 0;
  bool has_stamina = false;
  double stamina = 0, effort = 0, recovery = 0;
};

// A heterogeneous player type of the game record, "(player_type (id 3)(player_speed_max
// 1.05)...(player_size 0.3)(kickable_margin 0.66)...)": what the reports use of it.
struct SPlayerTypeRecord {
  int id = 0;
  double player_speed_max = 1.05;
  double player_size = 0.3;
  double kickable_margin = 0.7;
};

// The state flags of a player in the game record that the reports use: a kick or a
// tackle done in the step, and its failure (then the ball was not touched).
constexpr unsigned kStateKick = 0x2;
constexpr unsigned kStateGoalie = 0x8;
constexpr unsigned kStateKickFault = 0x4;
constexpr unsigned kStateTackle = 0x1000;
constexpr unsigned kStateTackleFault = 0x2000;

// True when the player touched the ball with a kick or a tackle in that step.
bool TouchedBall(unsigned state);

// One step of the game record: "(show TIME ((b) X Y VX VY) ((SIDE UNUM) TYPE STATE X Y ...) ...)".
// The ball's place and velocity are those at the end of the step (after its move).
struct SShow {
  int time = 0;
  bool has_ball = false;
  double ball_x = 0, ball_y = 0, ball_vx = 0, ball_vy = 0;
  std::vector<SShowPlayer> players;
};

// A play-mode change of the game record, "(playmode TIME MODE)", with the number of
// steps recorded before it.
struct SModeChange {
  int time = 0;
  std::string mode;
  std::size_t shows_before = 0;
};

// The game record: the team names and the score ("(team TIME LEFT RIGHT SL SR)", the
// last one), the play-mode changes and every recorded step. The server records no
// step before the first kick-off nor in the break between the halves.
struct SGameRecord {
  std::string teams[2];
  int score[2] = {0, 0};
  std::vector<SModeChange> modes;
  std::vector<SShow> shows;
  // From "(server_param ...)" (the server's defaults when it lacks them) and the
  // "(player_type ...)" lines, in the record's order.
  double ball_size = 0.085;
  double ball_decay = 0.94;
  bool fullstate[2] = {false, false};  // the server sent its full state to the left, the right side
  std::vector<SPlayerTypeRecord> player_types;
};

// Reads a whole text log; false with *error naming the file or the first line that is
// neither a datagram nor a referee line.
bool ReadTextLog(const std::string& path, std::vector<STextLine>* out, std::string* error);

// Reads a text log from its text (the same rules).
bool ParseTextLog(std::string_view text, std::vector<STextLine>* out, std::string* error);

// Reads a whole game record of version 6 ("ULG6"); false with *error naming the file or
// the first line it cannot read.
bool ReadGameRecord(const std::string& path, SGameRecord* out, std::string* error);

// Reads a game record from its text (the same rules).
bool ParseGameRecord(std::string_view text, SGameRecord* out, std::string* error);

}  // namespace realserver
