// Records, enumerations and marker values shared by every subsystem.
#pragma once

#include <cmath>
#include <cstdint>

// Records and enumerations shared by every subsystem.
//
// Every coded value has one name here (or, for the name tables, in
// frame/ZorvStatics.h): new code uses these names, never the raw numbers.

// Marker values: UNKNOWN_VALUE (-32768) marks a missing value (a missing
// position is CZorvStatics::UNKNOWN_POSITION, (-32768, -32768)); NO_LIMIT_VALUE
// (32767) means unreachable, no limit, or the end of a list of candidate values.
constexpr int UNKNOWN_VALUE = -32768;
constexpr int NO_LIMIT_VALUE = 32767;
// The opponent's team name from start-up until a see names the opponents: the see
// parsers store the first name they read only while this one is held.
constexpr const char* OPP_TEAM_NAME_UNKNOWN = "Zorv_Opponent";
// A number given by a message or a model: finite and not the missing marker.
inline bool is_known_value(double v) {
  return v != UNKNOWN_VALUE && std::isfinite(v);
}

// Angles are degrees everywhere but inside the trigonometric functions:
// radians = degrees * DEG_TO_RAD, degrees = radians * RAD_TO_DEG.
constexpr double PI = 3.14159265358979323846;
constexpr double DEG_TO_RAD = PI / 180.0;
constexpr double RAD_TO_DEG = 180.0 / PI;

// A position or a velocity in metres (per cycle for velocities). Our goal is at
// x = -52.5, the opponents' at x = 52.5; "top" is negative y.
struct _Pos {
  double x;
  double y;
};

// An axis-aligned rectangle of the field, in metres.
struct _Region {
  double x_min;
  double x_max;
  double y_min;
  double y_max;
};

// The angle-gap records: an angle seen from an origin, the opponents inside it
// and the free gaps between them (CZorvUtility's angle-gap operations).
//
// Which edge of an opponent's interval of directions an ordering reads.
enum _PlayerBodySide { PLAYER_BODY_SIDE_MIN = -1, PLAYER_BODY_SIDE_CENTRE = 0, PLAYER_BODY_SIDE_MAX = 1 };
// The bounds of a gap that are not an opponent's interval: the angle's first and
// second edge.
constexpr int ANGLE_GAP_FIRST_EDGE = -2;
constexpr int ANGLE_GAP_SECOND_EDGE = -1;
// The gaps an angle or an ordering holds.
constexpr int ANGLE_GAPS_SIZE = 110;
// The opponents an angle holds.
constexpr int OPPS_IN_ANGLE_SIZE = 11;

// One free gap, directions in degrees: from `from` to `to`, counterclockwise;
// `wide` = to - from. from_opp and to_opp are the indices (0..10) of the
// opponents bounding it, or ANGLE_GAP_FIRST_EDGE / ANGLE_GAP_SECOND_EDGE.
struct _AngleWide {
  double from;
  double to;
  double wide;
  int from_opp;
  int to_opp;
};

// An opponent inside an angle: the direction to him from the origin and the
// interval of directions he covers. Both edges are UNKNOWN_VALUE when he stands
// within his reach of the origin (he covers every direction).
struct _OppInAngle {
  int index;  // 0..10
  double dist;
  double dir;
  double min_dir;
  double max_dir;
};

// An angle seen from origin, from min_dir counterclockwise to max_dir (degrees,
// wrapped; `wide` at most 180, the bisector halfway), with the opponents inside
// it and, once computed, its free gaps in order from the first edge.
struct _ViewAngleModel {
  _Pos origin;
  double min_dir;
  double max_dir;
  double wide;
  double bisector;
  int opps_count;
  _OppInAngle opps[OPPS_IN_ANGLE_SIZE];
  int gaps_count;
  _AngleWide gaps[ANGLE_GAPS_SIZE];
};

// 0..17 the server's heterogeneous types (0 the default), 18 a goalie, 19 a type
// not yet known.
using _PlayerType = int;
constexpr _PlayerType PLAYER_TYPE_DEFAULT = 0;
constexpr _PlayerType PLAYER_TYPE_GOALIE = 18;
constexpr _PlayerType PLAYER_TYPE_UNKNOWN = 19;
constexpr int SERVER_PLAYER_TYPES = 18;  // the server's types, 0..17

// 0 left, 1 right (2 marks a failed handshake in _InitInfo).
using _Side = int;
constexpr _Side SIDE_LEFT = 0;
constexpr _Side SIDE_RIGHT = 1;
constexpr _Side SIDE_FAILED = 2;

// The kind of a seen object, in the player's see and the coach's see_global alike:
// 0 ball, 1 player, 2 goal, 3 flag, 4 line.
using _SeeObjectKind = int;
constexpr _SeeObjectKind SEE_BALL = 0;
constexpr _SeeObjectKind SEE_PLAYER = 1;
constexpr _SeeObjectKind SEE_GOAL = 2;
constexpr _SeeObjectKind SEE_FLAG = 3;
constexpr _SeeObjectKind SEE_LINE = 4;

// 0 narrow, 1 normal, 2 wide (3 "no choice" in the view-width choice).
using _ViewWidth = int;
constexpr _ViewWidth VIEW_WIDTH_NARROW = 0;
constexpr _ViewWidth VIEW_WIDTH_NORMAL = 1;
constexpr _ViewWidth VIEW_WIDTH_WIDE = 2;
constexpr _ViewWidth VIEW_WIDTH_NO_CHOICE = 3;

// 0 low, 1 high.
using _ViewQuality = int;
constexpr _ViewQuality VIEW_QUALITY_LOW = 0;
constexpr _ViewQuality VIEW_QUALITY_HIGH = 1;

// The row of CZorvStatics::playModeTable: 0 "back_pass_l" .. 58
// "time_up_without_a_team", 59 "Unknown".
using _PlayMode = int;

// 0 our team, 1 opponents, 2 undecided.
using _WhichTeam = int;
constexpr _WhichTeam TEAM_OUR = 0;
constexpr _WhichTeam TEAM_OPP = 1;
constexpr _WhichTeam TEAM_UNDECIDED = 2;

// 0 attack, 1 defence, 2 not yet computed.
using _ActionState = int;
constexpr _ActionState ACTION_STATE_ATTACK = 0;
constexpr _ActionState ACTION_STATE_DEFENCE = 1;
constexpr _ActionState ACTION_STATE_NOT_COMPUTED = 2;

// One bit per role, from goalie 1 to right forward 16384; 65536 "Unknown".
// CZorvStatics checks them against its role table.
using _PlayerRole = int;
constexpr _PlayerRole ROLE_GK = 1;
constexpr _PlayerRole ROLE_LSB = 2;  // defenders: outer left, left, centre, sweeper, right, outer right
constexpr _PlayerRole ROLE_LB = 4;
constexpr _PlayerRole ROLE_CB = 8;
constexpr _PlayerRole ROLE_SW = 16;
constexpr _PlayerRole ROLE_RB = 32;
constexpr _PlayerRole ROLE_RSB = 64;
constexpr _PlayerRole ROLE_LSM = 128;  // midfielders, the same places
constexpr _PlayerRole ROLE_LM = 256;
constexpr _PlayerRole ROLE_CM = 512;
constexpr _PlayerRole ROLE_RM = 1024;
constexpr _PlayerRole ROLE_RSM = 2048;
constexpr _PlayerRole ROLE_LF = 4096;  // forwards: left, centre, right
constexpr _PlayerRole ROLE_CF = 8192;
constexpr _PlayerRole ROLE_RF = 16384;
constexpr _PlayerRole ROLE_UNKNOWN = 65536;  // no role
// The role of a player until the team strategy file gives it one.
constexpr _PlayerRole ROLE_DEFAULT = ROLE_CM;
// Every role bit below "Unknown" but the goalie's: any field player.
constexpr _PlayerRole FIELD_ROLES_MASK = 0xFFFF & ~ROLE_GK;
static_assert(FIELD_ROLES_MASK == 65534);
// The lines by their ranges of role bits: defenders LSB..RSB, midfielders
// LSM..RSM, forwards LF..RF.
constexpr bool is_defender_role(_PlayerRole role) {
  return role >= ROLE_LSB && role <= ROLE_RSB;
}
constexpr bool is_midfielder_role(_PlayerRole role) {
  return role >= ROLE_LSM && role <= ROLE_RSM;
}
constexpr bool is_offender_role(_PlayerRole role) {
  return role >= ROLE_LF && role <= ROLE_RF;
}

// 0 named in lower case in the see (inside the view cone), 1 upper case
// (outside the cone, within visible_distance), 2 not set.
using _ViewCone = int;

// 0 ball seen, heard or given by fullstate; 1 player seen with team and number,
// heard, or given by fullstate; 2 number inferred; 3 team and number inferred;
// 5 lost (4 is not used).
using _Visibility = int;

// 0 a body command that the looking logic may replace by a turn, 1 normal,
// 2 full-power kicks, catch and synch_see.
using _CommandImportance = int;

// State of a slot of the command ring: 0 queued, 1 sent, 2 empty.
using _CommandState = int;

// 0 idle, 1 the decision thread is inside Play.
using _SemaphoreState = int;

// Catch-ban cycles left.
using _CatchInfo = int32_t;

// Tackle cycles left (UNKNOWN_VALUE: seen tackling, cycles left not given).
using _TackleInfo = int32_t;

// The marks a player's entry of the global view may carry after its values, one
// bit each: "t" tackling, "k" kicked, "f" charged by a foul, "y" and "r" the
// yellow and the red card.
constexpr unsigned PLAYER_MARK_TACKLE = 0x01;
constexpr unsigned PLAYER_MARK_KICK = 0x02;
constexpr unsigned PLAYER_MARK_FOUL_CHARGED = 0x04;
constexpr unsigned PLAYER_MARK_YELLOW_CARD = 0x08;
constexpr unsigned PLAYER_MARK_RED_CARD = 0x10;

// Pointing state, as in the sense_body arm report.
struct _ArmInfo {
  int32_t movable;   // cycles until the arm may move again
  int32_t expires;   // cycles until the pointing ends
  double target[2];  // distance and direction (degrees, relative to the head) of the pointed spot
};

// Attention target.
struct _FocusInfo {
  char side[20];  // team text of the target, empty when there is none
  int32_t unum;
};

// The time a play mode was announced and the mode.
struct _PlayModeInfo {
  int time;
  _PlayMode play_mode;
};

// One stretch of stopped server time: a time at which more than one sense_body
// arrived, and how many arrived beyond the first.
struct _CycleInfo {
  int time;
  int count;
};

// Both scores and the server time at which each last changed.
struct _ScoreInfo {
  int our_time;
  int our_score;
  int opp_time;
  int opp_score;
};

// The kind of a command, numbered as the rows of CZorvStatics::commandNameTable.
enum _CommandName : int {
  COMMAND_CATCH = 0,
  COMMAND_DASH = 1,
  COMMAND_KICK = 2,
  COMMAND_MOVE = 3,
  COMMAND_TACKLE = 4,
  COMMAND_TURN = 5,
  COMMAND_ATTENTION_TO = 6,
  COMMAND_ATTENTION_TO_OFF = 7,
  COMMAND_CHANGE_VIEW = 8,
  COMMAND_EAR = 9,
  COMMAND_POINT_TO = 10,
  COMMAND_POINT_TO_OFF = 11,
  COMMAND_SAY = 12,
  COMMAND_SCORE = 13,
  COMMAND_SENSE_BODY = 14,
  COMMAND_TURN_NECK = 15,
  COMMAND_DONE = 16,
  COMMAND_SYNCH_SEE = 17,
  COMMAND_BYE = 18,
  COMMAND_COMPRESSION = 19,
  COMMAND_INIT = 20,
  COMMAND_RECONNECT = 21,
  COMMAND_EYE = 22,
  COMMAND_LOOK = 23,
  COMMAND_CLANG = 24,
  COMMAND_UNKNOWN = 25,
};

// A set of command kinds: bit n stands for the _CommandName n.
constexpr unsigned command_bit(_CommandName name) {
  return 1u << static_cast<unsigned>(name);
}
constexpr bool is_command_in(unsigned mask, int name) {
  return name >= 0 && name < COMMAND_UNKNOWN && ((mask >> name) & 1u) != 0;
}
// The main commands that change the ball's state: catch, kick and tackle.
constexpr unsigned BALL_COMMANDS_MASK =
    command_bit(COMMAND_CATCH) | command_bit(COMMAND_KICK) | command_bit(COMMAND_TACKLE);
static_assert(BALL_COMMANDS_MASK == 0x15);

// The bits of the role-shift handshake's flags (_ShiftRolesStrategy).
constexpr unsigned SHIFT_ROLES_SAY_REQUEST = 0x01;         // a shift request is to be said
constexpr unsigned SHIFT_ROLES_SAY_ACCEPTANCE = 0x02;      // an acceptance is to be said
constexpr unsigned SHIFT_ROLES_SHIFTED_ACCEPTING = 0x04;   // shifted as the accepting side
constexpr unsigned SHIFT_ROLES_SHIFTED_REQUESTING = 0x08;  // shifted as the requesting side
constexpr unsigned SHIFT_ROLES_ATTEND_PARTNER = 0x10;      // attend to the partner's messages
constexpr unsigned SHIFT_ROLES_SHIFTED = 0x20;             // roles are shifted

// One command of a cycle. The same record is used in the decision's array and in
// the command ring; the queue ignores the importance, the decision the state.
struct _Command {
  int time;  // server time and sub-cycle when queued; UNKNOWN_VALUE in an empty slot
  int cycle;
  _CommandName name;
  int state;  // _CommandState, in the ring only
  int importance;
  char say_text[11];  // say: up to 10 characters
  char mode[9];       // ear and eye: "on" or "off"
  char team[17];      // ear and attentionto: a side word or a team name
  char detail[9];     // ear: "p", "partial", "c" or "complete"
  double dir;         // degrees: catch, kick, tackle, pointto; turn moment; turn_neck angle
  double dist;        // pointto
  double power;       // dash, kick
  double x;           // move
  double y;
  int level;  // compression
  int unum;   // attentionto
  _ViewQuality quality;
  _ViewWidth width;
};

// The count of a record's list (commands, seen objects, fullstate objects) as a
// loop may use it: within 0..size, whatever the record holds.
constexpr int clamped_count(int count, int size) {
  return count < 0 ? 0 : (count > size ? size : count);
}

// A real number as an integer of low..high: brought into the range first, then
// truncated toward zero as a cast would; NaN gives low. Every conversion of a
// parameter or a model value to an integer type goes through it: a cast of a
// double outside the target's range is undefined. low and high must be exact
// as doubles (every int is; a long long only up to 2^53).
template <typename Integer>
constexpr Integer clamped_integer(double value, Integer low, Integer high) {
  if (!(value >= static_cast<double>(low))) {
    return low;
  }
  if (value >= static_cast<double>(high)) {
    return high;
  }
  return static_cast<Integer>(value);
}

constexpr int clamped_int(double value, int low, int high) {
  return clamped_integer<int>(value, low, high);
}

// The commands chosen for one cycle: the decision resets count to 0 each cycle and
// appends; at most COMMANDS_ARRAY_SIZE records.
constexpr int COMMANDS_ARRAY_SIZE = 10;
struct _CommandsArray {
  int count;
  _Command commands[COMMANDS_ARRAY_SIZE];
};

// The one way the decision and every skill add a command to a cycle's array: the
// slot at count, with count raised, or nullptr when the array is full (or its count
// is broken), so that an eleventh command is refused and never written. The slot
// keeps what it held before; the caller sets the fields its command uses.
inline _Command* append_command(_CommandsArray* commands) {
  if (commands == nullptr || commands->count < 0 || commands->count >= COMMANDS_ARRAY_SIZE) {
    return nullptr;
  }
  return &commands->commands[commands->count++];
}

// One counter per command kind. The queue counts what it queued; the agent store
// keeps the counts that the server reported in the last sense_body.
struct _CommandsCounter {
  int attention_to;
  int bye;
  int catch_;  // "catch" is a keyword
  int change_view;
  int clang;
  int compression;
  int dash;
  int done;
  int ear;
  int eye;
  int init;
  int kick;
  int look;
  int move;
  int point_to;
  int reconnect;
  int say;
  int score;
  int sense_body;
  int synch_see;
  int tackle;
  int turn;
  int turn_neck;
};
static_assert(sizeof(_CommandsCounter) == 23 * sizeof(int));

// The result of a handshake. A failed one is exactly {2, UNKNOWN_VALUE, "Unknown", 59}.
constexpr int PLAY_MODE_NAME_SIZE = 36;
struct _InitInfo {
  _Side side;  // 0 left, 1 right, 2 failed
  int unum;    // UNKNOWN_VALUE when failed
  char play_mode_name[PLAY_MODE_NAME_SIZE];
  _PlayMode play_mode;  // 59 when failed
};
