// Constants (field points and regions, margins and thresholds) and the name tables.
#pragma once

#include <atomic>
#include <cmath>

#include "frame/ZorvTypes.h"

// Rows of the name tables. Every table ends with a row whose name pointer is null
// (for the say alphabet: whose character is NUL) and whose other fields are zero;
// every table but the say alphabet has an "Unknown" row just before that end row.
// A row's number equals its index, except in commandNameTable.
struct _CommandNameRow {
  const char* name;
  _CommandName value;
};

struct _FlagRow {
  const char* name;  // the server's flag name, the words after "f"
  int id;
  double x;  // metres, fixed position on the field
  double y;
};

struct _PlayerRoleRow {
  const char* name;
  _PlayerRole role;
};

struct _PlayerRolePositionRow {
  const char* name;
  _PlayerRole role;
  double x;  // spot before kick-off, metres
  double y;
};

struct _PlayModeRow {
  const char* name;
  _PlayMode value;
};

struct _SayCharacterRow {
  char character;
  int value;
};

struct _KickBallDecisionFlagRow {
  const char* text;
  int value;
};

// Field points and regions, safety margins and thresholds, and the name tables
// that map the server's words to the system's numbers. Lengths are metres,
// directions degrees. Never instantiated.
class CZorvStatics {
 public:
  CZorvStatics() = default;
  virtual ~CZorvStatics() = default;

  static constexpr double SECURE_DASH_POWER_THRESHOLD = 12.5;
  static constexpr double SECURE_KICK_POWER_THRESHOLD = 3.7;
  static constexpr double SECURE_MARGIN_DIST = 0.1;
  static constexpr double OPP_SECURE_MARGIN_DIST = 0.1;
  static constexpr double SECURE_STAMINA_THRESHOLD = 1201.0;
  // Squared diagonal of the pitch with its 5 m margin: 115² + 78².
  static constexpr double SQUARE_PITCH_DIST_MAX_WITH_MARK = 19309.0;
  // The diagonal itself: sqrt(19309).
  static constexpr double PITCH_DIST_MAX_WITH_MARK = 138.95682782792647;
  static constexpr double SQUARE_PLAYER_SPEED_MAX = 1.44;  // 1.2²
  static constexpr double SECURE_TURN_DIR_THRESHOLD = 5.0;
  static constexpr double SECURE_TURN_NECK_DIR_THRESHOLD = 5.0;
  static constexpr int MAX_BACKWARD_CYCLES = 5;
  // Degrees: a turn at least this large the other way right after one as large
  // undoes it.
  static constexpr double UNDOING_TURN_MIN = 90.0;
  // Degrees: a turn at least this large is a half turn (the largest moment, 180,
  // less a rounding), which turns back whichever its sign.
  static constexpr double HALF_TURN = 179.999;

  // ---- A teammate's ball against one's own sighting ----
  // A heard position is the centre of a cell of the message's 1 m grid: it lies
  // within half the cell's diagonal of where the teller placed it.
  static constexpr double HEARD_POS_ERROR = 0.7071067811865476;
  // The error of one's own sighting of the ball: a part for the own position,
  // and a part per metre of distance (the server rounds a distance to a tenth
  // of its logarithm, some 5 %, and a direction to a degree).
  static constexpr double SEEN_BALL_POS_ERROR = 0.3;
  static constexpr double SEEN_BALL_ERROR_RATE = 0.06;

  // ---- Dash direction and backward runs ----
  // The server's push factor of a dash by its direction relative to the body
  // (degrees): 1 straight ahead, DASH_SIDE_RATE at +-90, DASH_BACK_RATE straight
  // back. Its power is clamped to 0..max_power: only the direction runs backward.
  static constexpr double DASH_SIDE_RATE = 0.4;
  static constexpr double DASH_BACK_RATE = 0.7;
  // A negative power in a cycle's command array is a backward dash: it is sent as
  // its magnitude at this direction, pushes DASH_BACK_RATE of it backward and
  // costs the magnitude in stamina.
  static constexpr double BACKWARD_DASH_DIR = 180.0;
  // The factor for a direction clamped to +-180 and rounded to whole degrees, as
  // the server takes it; 1 for a direction that is not finite.
  static double dash_dir_rate(double dir) {
    if (!std::isfinite(dir)) {
      return 1.0;
    }
    const double a = std::fabs(std::round(dir < -180.0 ? -180.0 : (dir > 180.0 ? 180.0 : dir)));
    return a <= 90.0 ? DASH_SIDE_RATE + (1.0 - DASH_SIDE_RATE) * (1.0 - a / 90.0)
                     : DASH_BACK_RATE - (DASH_BACK_RATE - DASH_SIDE_RATE) * (1.0 - (a - 90.0) / 90.0);
  }
  // The push per unit of |power| of a dash of the command array: a negative
  // power pushes backward, at DASH_BACK_RATE.
  static constexpr double dash_power_push(double power) { return power < 0.0 ? DASH_BACK_RATE : 1.0; }
  // ---- end of dash direction ----

  // Milliseconds kept free at the end of a cycle's wait for the see. The only
  // constant that changes at run time: the receive thread sets it to 30 at the end
  // of each cycle's wait, the decision sets 10 or 30 for the next cycle.
  static inline std::atomic<int> SECURE_TIME{30};

  static constexpr double SECURE_COLLISION_DIST = SECURE_MARGIN_DIST + 0.385;
  static constexpr double SECURE_SQUARE_COLLISION_DIST = SECURE_COLLISION_DIST * SECURE_COLLISION_DIST;
  static constexpr double ZERO_DIR = 0.0;
  static constexpr _Pos ZERO_POS = {0.0, 0.0};
  static constexpr _Pos ZERO_SPEED = {0.0, 0.0};

  // The pitch: our goal line at x = -PITCH_HALF_LENGTH, the top touch line at
  // y = -PITCH_HALF_WIDTH.
  static constexpr double PITCH_LENGTH = 105.0;
  static constexpr double PITCH_WIDTH = 68.0;
  static constexpr double PITCH_HALF_LENGTH = PITCH_LENGTH / 2.0;
  static constexpr double PITCH_HALF_WIDTH = PITCH_WIDTH / 2.0;
  // The distance the other side keeps from the ball at a set piece.
  static constexpr double SET_PIECE_DISTANCE = 9.15;
  // Metres of a position fraction of the team strategy file: x 0 our goal line
  // and 1 theirs, y 0 the top touch line and 1 the bottom one.
  static constexpr double x_of_fraction(double fraction) {
    return fraction * PITCH_LENGTH - PITCH_HALF_LENGTH;
  }
  static constexpr double y_of_fraction(double fraction) { return fraction * PITCH_WIDTH - PITCH_HALF_WIDTH; }

  static constexpr _Pos OPP_GOAL_TOP_POS = {52.5, -7.01};
  static constexpr _Pos OPP_GOAL_CENTER_POS = {52.5, 0.0};
  static constexpr _Pos OPP_GOAL_BOTTOM_POS = {52.5, 7.01};
  static constexpr _Pos SECURE_OPP_GOAL_TOP_POS = {52.5, -6.01};
  static constexpr _Pos SECURE_OPP_GOAL_BOTTOM_POS = {52.5, 6.01};
  static constexpr _Pos SELF_GOAL_TOP_POS = {-52.5, -7.01};
  static constexpr _Pos SELF_GOAL_CENTER_POS = {-52.5, 0.0};
  static constexpr _Pos SELF_GOAL_BOTTOM_POS = {-52.5, 7.01};
  static constexpr _Pos UNKNOWN_POSITION = {UNKNOWN_VALUE, UNKNOWN_VALUE};

  // Each SECURE_ region is its base shrunk by 1.185 m on every side, each
  // EXTENDED_ region its base grown by 1.185 m (the pitch with mark by 5 m).
  static constexpr _Region PENALTY_AREA = {-52.5, -36.0, -20.16, 20.16};
  static constexpr _Region SECURE_PENALTY_AREA = {-51.315, -37.185, -18.975, 18.975};
  static constexpr _Region EXTENDED_PENALTY_AREA = {-53.685, -34.815, -21.345, 21.345};
  static constexpr _Region OPP_PENALTY_AREA = {36.0, 52.5, -20.16, 20.16};
  static constexpr _Region SECURE_OPP_PENALTY_AREA = {37.185, 51.315, -18.975, 18.975};
  static constexpr _Region EXTENDED_OPP_PENALTY_AREA = {34.815, 53.685, -21.345, 21.345};
  static constexpr _Region PITCH_AREA = {-52.5, 52.5, -34.0, 34.0};
  static constexpr _Region SECURE_PITCH_AREA = {-51.315, 51.315, -32.815, 32.815};
  static constexpr _Region EXTENDED_PITCH_AREA = {-53.685, 53.685, -35.185, 35.185};
  static constexpr _Region PITCH_AREA_WITH_MARK = {-57.5, 57.5, -39.0, 39.0};
  static constexpr _Region EXTENDED_PITCH_AREA_WITH_MARK = {-62.5, 62.5, -44.0, 44.0};
  static constexpr _Region UNKNOWN_REGION = {UNKNOWN_VALUE, UNKNOWN_VALUE, UNKNOWN_VALUE, UNKNOWN_VALUE};

  // Values 7 and 11 are the "off" forms of attentionto and pointto; "synch_see"
  // (17) stands before "turn_neck" (15) and "done" (16).
  static constexpr int COMMAND_NAME_TABLE_ROWS = 27;
  static constexpr _CommandNameRow commandNameTable[COMMAND_NAME_TABLE_ROWS] = {
      {"catch", COMMAND_CATCH},
      {"dash", COMMAND_DASH},
      {"kick", COMMAND_KICK},
      {"move", COMMAND_MOVE},
      {"tackle", COMMAND_TACKLE},
      {"turn", COMMAND_TURN},
      {"attentionto", COMMAND_ATTENTION_TO},
      {"attentionto", COMMAND_ATTENTION_TO_OFF},
      {"change_view", COMMAND_CHANGE_VIEW},
      {"ear", COMMAND_EAR},
      {"pointto", COMMAND_POINT_TO},
      {"pointto", COMMAND_POINT_TO_OFF},
      {"say", COMMAND_SAY},
      {"score", COMMAND_SCORE},
      {"sense_body", COMMAND_SENSE_BODY},
      {"synch_see", COMMAND_SYNCH_SEE},
      {"turn_neck", COMMAND_TURN_NECK},
      {"done", COMMAND_DONE},
      {"bye", COMMAND_BYE},
      {"compression", COMMAND_COMPRESSION},
      {"init", COMMAND_INIT},
      {"reconnect", COMMAND_RECONNECT},
      {"eye", COMMAND_EYE},
      {"look", COMMAND_LOOK},
      {"clang", COMMAND_CLANG},
      {"Unknown", COMMAND_UNKNOWN},
      {nullptr, COMMAND_CATCH},
  };

  // The server's flags: rows 0..52, then "Unknown" (53).
  static constexpr int FLAG_COUNT = 53;
  static constexpr int FLAG_TABLE_ROWS = FLAG_COUNT + 2;
  static constexpr _FlagRow flagTable[FLAG_TABLE_ROWS] = {
      {"c", 0, 0.0, 0.0},           {"c t", 1, 0.0, -34.0},
      {"c b", 2, 0.0, 34.0},        {"l t", 3, -52.5, -34.0},
      {"l b", 4, -52.5, 34.0},      {"r t", 5, 52.5, -34.0},
      {"r b", 6, 52.5, 34.0},       {"p l t", 7, -36.0, -20.16},
      {"p l c", 8, -36.0, 0.0},     {"p l b", 9, -36.0, 20.16},
      {"p r t", 10, 36.0, -20.16},  {"p r c", 11, 36.0, 0.0},
      {"p r b", 12, 36.0, 20.16},   {"g l t", 13, -52.5, -7.01},
      {"g l b", 14, -52.5, 7.01},   {"g r t", 15, 52.5, -7.01},
      {"g r b", 16, 52.5, 7.01},    {"t l 50", 17, -50.0, -39.0},
      {"t l 40", 18, -40.0, -39.0}, {"t l 30", 19, -30.0, -39.0},
      {"t l 20", 20, -20.0, -39.0}, {"t l 10", 21, -10.0, -39.0},
      {"t 0", 22, 0.0, -39.0},      {"t r 10", 23, 10.0, -39.0},
      {"t r 20", 24, 20.0, -39.0},  {"t r 30", 25, 30.0, -39.0},
      {"t r 40", 26, 40.0, -39.0},  {"t r 50", 27, 50.0, -39.0},
      {"b l 50", 28, -50.0, 39.0},  {"b l 40", 29, -40.0, 39.0},
      {"b l 30", 30, -30.0, 39.0},  {"b l 20", 31, -20.0, 39.0},
      {"b l 10", 32, -10.0, 39.0},  {"b 0", 33, 0.0, 39.0},
      {"b r 10", 34, 10.0, 39.0},   {"b r 20", 35, 20.0, 39.0},
      {"b r 30", 36, 30.0, 39.0},   {"b r 40", 37, 40.0, 39.0},
      {"b r 50", 38, 50.0, 39.0},   {"l t 30", 39, -57.5, -30.0},
      {"l t 20", 40, -57.5, -20.0}, {"l t 10", 41, -57.5, -10.0},
      {"l 0", 42, -57.5, 0.0},      {"l b 10", 43, -57.5, 10.0},
      {"l b 20", 44, -57.5, 20.0},  {"l b 30", 45, -57.5, 30.0},
      {"r t 30", 46, 57.5, -30.0},  {"r t 20", 47, 57.5, -20.0},
      {"r t 10", 48, 57.5, -10.0},  {"r 0", 49, 57.5, 0.0},
      {"r b 10", 50, 57.5, 10.0},   {"r b 20", 51, 57.5, 20.0},
      {"r b 30", 52, 57.5, 30.0},   {"Unknown", 53, UNKNOWN_VALUE, UNKNOWN_VALUE},
      {nullptr, 0, 0.0, 0.0},
  };

  static constexpr int PLAYER_ROLE_TABLE_ROWS = 17;
  static constexpr _PlayerRoleRow playerRoleTable[PLAYER_ROLE_TABLE_ROWS] = {
      {"GK", 1},    {"LSB", 2},   {"LB", 4},     {"CB", 8},          {"SW", 16},   {"RB", 32},
      {"RSB", 64},  {"LSM", 128}, {"LM", 256},   {"CM", 512},        {"RM", 1024}, {"RSM", 2048},
      {"LF", 4096}, {"CF", 8192}, {"RF", 16384}, {"Unknown", 65536}, {nullptr, 0},
  };

  static constexpr _PlayerRolePositionRow playerRolePositionTable[PLAYER_ROLE_TABLE_ROWS] = {
      {"GK", 1, -46.5, 0.0},     {"LSB", 2, -21.5, -20.0},
      {"LB", 4, -26.5, -10.0},   {"CB", 8, -26.5, 0.0},
      {"SW", 16, -31.5, 0.0},    {"RB", 32, -26.5, 10.0},
      {"RSB", 64, -21.5, 20.0},  {"LSM", 128, -10.5, -20.0},
      {"LM", 256, -13.5, -10.0}, {"CM", 512, -13.5, 0.0},
      {"RM", 1024, -13.5, 10.0}, {"RSM", 2048, -10.5, 20.0},
      {"LF", 4096, -1.0, -20.0}, {"CF", 8192, -1.0, 0.0},
      {"RF", 16384, -1.0, 20.0}, {"Unknown", 65536, UNKNOWN_VALUE, UNKNOWN_VALUE},
      {nullptr, 0, 0.0, 0.0},
  };

  // Rows 0..58 the referee's words, 59 "Unknown".
  static constexpr int PLAY_MODE_UNKNOWN = 59;
  static constexpr int PLAY_MODE_TABLE_ROWS = PLAY_MODE_UNKNOWN + 2;
  static constexpr _PlayModeRow playModeTable[PLAY_MODE_TABLE_ROWS] = {
      {"back_pass_l", 0},
      {"back_pass_r", 1},
      {"before_kick_off", 2},
      {"catch_fault_l", 3},
      {"catch_fault_r", 4},
      {"corner_kick_l", 5},
      {"corner_kick_r", 6},
      {"drop_ball", 7},
      {"first_half_over", 8},
      {"foul_charge_l", 9},
      {"foul_charge_r", 10},
      {"foul_push_l", 11},
      {"foul_push_r", 12},
      {"foul_multiple_attack_l", 13},
      {"foul_multiple_attack_r", 14},
      {"foul_ballout_l", 15},
      {"foul_ballout_r", 16},
      {"free_kick_fault_l", 17},
      {"free_kick_fault_r", 18},
      {"free_kick_l", 19},
      {"free_kick_r", 20},
      {"goal_kick_l", 21},
      {"goal_kick_r", 22},
      {"goal_l", 23},
      {"goal_r", 24},
      {"goalie_catch_ball_l", 25},
      {"goalie_catch_ball_r", 26},
      {"half_time", 27},
      {"human_judge", 28},
      {"indirect_free_kick_l", 29},
      {"indirect_free_kick_r", 30},
      {"kick_in_l", 31},
      {"kick_in_r", 32},
      {"kick_off_l", 33},
      {"kick_off_r", 34},
      {"offside_l", 35},
      {"offside_r", 36},
      {"pause", 37},
      {"penalty_onfield_l", 38},
      {"penalty_onfield_r", 39},
      {"penalty_kick_l", 40},
      {"penalty_kick_r", 41},
      {"penalty_miss_l", 42},
      {"penalty_miss_r", 43},
      {"penalty_ready_l", 44},
      {"penalty_ready_r", 45},
      {"penalty_score_l", 46},
      {"penalty_score_r", 47},
      {"penalty_setup_l", 48},
      {"penalty_setup_r", 49},
      {"penalty_taken_l", 50},
      {"penalty_taken_r", 51},
      {"penalty_winner_l", 52},
      {"penalty_winner_r", 53},
      {"play_on", 54},
      {"time_extended", 55},
      {"time_over", 56},
      {"time_up", 57},
      {"time_up_without_a_team", 58},
      {"Unknown", 59},
      {nullptr, 0},
  };

  // The alphabet of the say messages: 75 characters.
  static constexpr int SAY_CHARACTER_COUNT = 75;
  static constexpr _SayCharacterRow sayCharacterTable[SAY_CHARACTER_COUNT + 1] = {
      {'0', 0},  {'1', 1},  {'2', 2},   {'3', 3},  {'4', 4},  {'5', 5},  {'6', 6},  {'7', 7},  {'8', 8},
      {'9', 9},  {'A', 10}, {'B', 11},  {'C', 12}, {'D', 13}, {'E', 14}, {'F', 15}, {'G', 16}, {'H', 17},
      {'I', 18}, {'J', 19}, {'K', 20},  {'L', 21}, {'M', 22}, {'N', 23}, {'O', 24}, {'P', 25}, {'Q', 26},
      {'R', 27}, {'S', 28}, {'T', 29},  {'U', 30}, {'V', 31}, {'W', 32}, {'X', 33}, {'Y', 34}, {'Z', 35},
      {'a', 36}, {'b', 37}, {'c', 38},  {'d', 39}, {'e', 40}, {'f', 41}, {'g', 42}, {'h', 43}, {'i', 44},
      {'j', 45}, {'k', 46}, {'l', 47},  {'m', 48}, {'n', 49}, {'o', 50}, {'p', 51}, {'q', 52}, {'r', 53},
      {'s', 54}, {'t', 55}, {'u', 56},  {'v', 57}, {'w', 58}, {'x', 59}, {'y', 60}, {'z', 61}, {'(', 62},
      {')', 63}, {'<', 64}, {'>', 65},  {'+', 66}, {'-', 67}, {'*', 68}, {'/', 69}, {'.', 70}, {'?', 71},
      {'_', 72}, {' ', 73}, {'\t', 74}, {'\0', 0},
  };

  // Outcomes of the kick-decision search.
  static constexpr int KICK_BALL_DECISION_FLAG_TABLE_ROWS = 27;
  static constexpr _KickBallDecisionFlagRow kickBallDecisionFlagTable[KICK_BALL_DECISION_FLAG_TABLE_ROWS] = {
      {"Time is up", 0},
      {"Out of dir", 1},
      {"Out of power", 2},
      {"Kick without effect", 3},
      {"Collision with kick", 4},
      {"Unsecure ball speed dir", 5},
      {"Unsecure keeped ball", 6},
      {"Out of pitch", 7},
      {"Indirect free kick", 8},
      {"AT_Shoot already selected", 9},
      {"Must only pass", 10},
      {"Pass over the ball with dash", 11},
      {"Collision without kick and without dash", 12},
      {"Collision without kick and with dash", 13},
      {"Command without effect", 14},
      {"Unsecure pass", 15},
      {"Offside", 16},
      {"Backpass", 17},
      {"Ball intercepted by opponent", 18},
      {"Shoot less secure", 19},
      {"Shoot less centered", 20},
      {"Out of cycles limit to goal", 21},
      {"Ball received to close to opp goalie", 22},
      {"Ball position less close to opp goal", 23},
      {"Successful", 24},
      {"Unknown", 25},
      {nullptr, 0},
  };

  // The play mode of a referee word, 59 when the word is not in the table (exact,
  // case-sensitive comparison). Usable at compile time:
  //   constexpr _PlayMode kick_off_l = CZorvStatics::play_mode_value("kick_off_l");
  static constexpr _PlayMode play_mode_value(const char* name) {
    if (name == nullptr) {
      return PLAY_MODE_UNKNOWN;
    }
    for (int i = 0; playModeTable[i].name != nullptr; ++i) {
      if (same_text(playModeTable[i].name, name)) {
        return playModeTable[i].value;
      }
    }
    return PLAY_MODE_UNKNOWN;
  }

  // The id of a flag name (the words after "f"), FLAG_COUNT ("Unknown") when none.
  static constexpr int flag_id(const char* name) {
    if (name == nullptr) {
      return FLAG_COUNT;
    }
    for (int i = 0; i < FLAG_COUNT; ++i) {
      if (same_text(flagTable[i].name, name)) {
        return i;
      }
    }
    return FLAG_COUNT;
  }

  // The role bit of a name of the role table, ROLE_UNKNOWN when none (exact,
  // case-sensitive comparison). Usable at compile time.
  static constexpr _PlayerRole player_role_value(const char* name) {
    if (name == nullptr) {
      return ROLE_UNKNOWN;
    }
    for (int i = 0; playerRoleTable[i].name != nullptr; ++i) {
      if (same_text(playerRoleTable[i].name, name)) {
        return playerRoleTable[i].role;
      }
    }
    return ROLE_UNKNOWN;
  }

  // The server's word of a command kind ("dash"), "Unknown" for a kind the table
  // does not name.
  static constexpr const char* command_word(_CommandName name) {
    for (const _CommandNameRow& row : commandNameTable) {
      if (row.name != nullptr && row.value == name) {
        return row.name;
      }
    }
    return "Unknown";
  }

  // The value of a character of the say alphabet, -1 for any other character.
  static constexpr int say_character_value(char c) {
    for (int i = 0; i < SAY_CHARACTER_COUNT; ++i) {
      if (sayCharacterTable[i].character == c) {
        return i;
      }
    }
    return -1;
  }

  static constexpr bool same_text(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
      ++a;
      ++b;
    }
    return *a == *b;
  }
};

// The play modes the code tests by name.
inline constexpr _PlayMode PLAY_MODE_BEFORE_KICK_OFF = CZorvStatics::play_mode_value("before_kick_off");
inline constexpr _PlayMode PLAY_MODE_PLAY_ON = CZorvStatics::play_mode_value("play_on");
inline constexpr _PlayMode PLAY_MODE_TIME_OVER = CZorvStatics::play_mode_value("time_over");
static_assert(PLAY_MODE_BEFORE_KICK_OFF == 2 && PLAY_MODE_PLAY_ON == 54 && PLAY_MODE_TIME_OVER == 56);

// A play mode of both sides: of[0] the left's, of[1] the right's.
struct _SidedMode {
  _PlayMode of[2];
  // Whether m is the mode of the side; a side other than 0 or 1 has none.
  constexpr bool is(_PlayMode m, _Side side) const { return side >= 0 && side <= 1 && m == of[side]; }
};

constexpr _SidedMode sided_mode(const char* left, const char* right) {
  return {{CZorvStatics::play_mode_value(left), CZorvStatics::play_mode_value(right)}};
}

inline constexpr _SidedMode BACK_PASS_MODE = sided_mode("back_pass_l", "back_pass_r");
inline constexpr _SidedMode CATCH_FAULT_MODE = sided_mode("catch_fault_l", "catch_fault_r");
inline constexpr _SidedMode CORNER_KICK_MODE = sided_mode("corner_kick_l", "corner_kick_r");
inline constexpr _SidedMode FREE_KICK_MODE = sided_mode("free_kick_l", "free_kick_r");
inline constexpr _SidedMode FREE_KICK_FAULT_MODE = sided_mode("free_kick_fault_l", "free_kick_fault_r");
inline constexpr _SidedMode GOAL_KICK_MODE = sided_mode("goal_kick_l", "goal_kick_r");
inline constexpr _SidedMode GOAL_MODE = sided_mode("goal_l", "goal_r");
inline constexpr _SidedMode GOALIE_CATCH_BALL_MODE = sided_mode("goalie_catch_ball_l", "goalie_catch_ball_r");
inline constexpr _SidedMode INDIRECT_FREE_KICK_MODE =
    sided_mode("indirect_free_kick_l", "indirect_free_kick_r");
inline constexpr _SidedMode KICK_IN_MODE = sided_mode("kick_in_l", "kick_in_r");
inline constexpr _SidedMode KICK_OFF_MODE = sided_mode("kick_off_l", "kick_off_r");
inline constexpr _SidedMode OFFSIDE_MODE = sided_mode("offside_l", "offside_r");
inline constexpr _SidedMode PENALTY_MISS_MODE = sided_mode("penalty_miss_l", "penalty_miss_r");
inline constexpr _SidedMode PENALTY_SCORE_MODE = sided_mode("penalty_score_l", "penalty_score_r");
inline constexpr _SidedMode PENALTY_SETUP_MODE = sided_mode("penalty_setup_l", "penalty_setup_r");

// The tables are complete and their numbers are their rows.
static_assert(CZorvStatics::commandNameTable[CZorvStatics::COMMAND_NAME_TABLE_ROWS - 1].name == nullptr);
static_assert(CZorvStatics::commandNameTable[25].value == COMMAND_UNKNOWN);
static_assert(CZorvStatics::flagTable[CZorvStatics::FLAG_TABLE_ROWS - 1].name == nullptr);
static_assert(CZorvStatics::flag_id("r b 30") == 52);
static_assert(CZorvStatics::playModeTable[CZorvStatics::PLAY_MODE_TABLE_ROWS - 1].name == nullptr);
static_assert(CZorvStatics::play_mode_value("time_up_without_a_team") == 58);
static_assert(CZorvStatics::play_mode_value("Unknown") == 59);
static_assert(CZorvStatics::playerRoleTable[CZorvStatics::PLAYER_ROLE_TABLE_ROWS - 1].name == nullptr);
// The role names of frame/ZorvTypes.h are the table's.
static_assert(CZorvStatics::player_role_value("GK") == ROLE_GK);
static_assert(CZorvStatics::player_role_value("LSB") == ROLE_LSB);
static_assert(CZorvStatics::player_role_value("LB") == ROLE_LB);
static_assert(CZorvStatics::player_role_value("CB") == ROLE_CB);
static_assert(CZorvStatics::player_role_value("SW") == ROLE_SW);
static_assert(CZorvStatics::player_role_value("RB") == ROLE_RB);
static_assert(CZorvStatics::player_role_value("RSB") == ROLE_RSB);
static_assert(CZorvStatics::player_role_value("LSM") == ROLE_LSM);
static_assert(CZorvStatics::player_role_value("LM") == ROLE_LM);
static_assert(CZorvStatics::player_role_value("CM") == ROLE_CM);
static_assert(CZorvStatics::player_role_value("RM") == ROLE_RM);
static_assert(CZorvStatics::player_role_value("RSM") == ROLE_RSM);
static_assert(CZorvStatics::player_role_value("LF") == ROLE_LF);
static_assert(CZorvStatics::player_role_value("CF") == ROLE_CF);
static_assert(CZorvStatics::player_role_value("RF") == ROLE_RF);
static_assert(CZorvStatics::player_role_value("Unknown") == ROLE_UNKNOWN);
static_assert(CZorvStatics::playerRolePositionTable[13].role == ROLE_CF);
static_assert(CZorvStatics::sayCharacterTable[CZorvStatics::SAY_CHARACTER_COUNT].character == '\0');
static_assert(CZorvStatics::say_character_value('\t') == 74);
static_assert(CZorvStatics::kickBallDecisionFlagTable[25].value == 25);
// The pitch's figures agree with its region, and a fraction 0..1 spans it.
static_assert(CZorvStatics::PITCH_AREA.x_max == CZorvStatics::PITCH_HALF_LENGTH &&
              CZorvStatics::PITCH_AREA.y_max == CZorvStatics::PITCH_HALF_WIDTH);
static_assert(CZorvStatics::x_of_fraction(0.0) == -52.5 && CZorvStatics::x_of_fraction(1.0) == 52.5);
static_assert(CZorvStatics::y_of_fraction(0.0) == -34.0 && CZorvStatics::y_of_fraction(1.0) == 34.0);
