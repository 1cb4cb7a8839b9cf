// The key vocabularies of the parameter messages with their defaults, and their compile-time keys.
#pragma once

#include <cstddef>
#include <string_view>

#include "frame/ZorvTypes.h"

// The key vocabularies of the server's "server_param", "player_param" and
// "player_type" messages, each key with its built-in default. The order of the
// rows is the order in which a received key is looked up.

struct _BoolKey {
  // Lookups compare the characters of this text, never the pointer, so it must match the server's
  // spelling exactly, underscores included ("maxmoment", but "player_speed_max").
  const char* name;
  bool value;
};

struct _IntKey {
  const char* name;
  int value;
};

struct _DoubleKey {
  const char* name;
  double value;
};

struct _StringKey {
  const char* name;
  // Each row carries its own limit: the directory rows allow 256 characters, the other rows 32. A
  // new default has to fit the limit of its row.
  int capacity;  // characters, without the NUL
  const char* value;
};

// The 256 comes from the directory rows of SERVER_STRING_KEYS. A row with a larger capacity needs
// this constant raised with it, as it is a plain number and not computed from the table.
inline constexpr int PARAMETER_STRING_SIZE = 257;  // the largest string capacity plus the NUL

// The first six rows stand ahead of an otherwise alphabetical list. The search is linear, so no
// sorting is required, but a row's position is its index and changes when rows are moved.
inline constexpr _BoolKey SERVER_BOOL_KEYS[] = {
    {"coach", false},
    {"coach_w_referee", false},
    {"old_coach_hear", false},
    {"wind_none", false},
    {"wind_random", false},
    {"auto_mode", false},
    {"back_passes", true},
    {"forbid_kick_off_offside", true},
    {"free_kick_faults", true},
    {"fullstate_l", false},
    {"fullstate_r", false},
    {"game_log_dated", true},
    {"game_log_fixed", false},
    {"game_logging", true},
    {"keepaway", false},
    {"keepaway_log_dated", true},
    {"keepaway_log_fixed", false},
    {"keepaway_logging", true},
    {"log_times", false},
    {"pen_allow_mult_kicks", true},
    {"pen_coach_moves_players", true},
    {"pen_random_winner", false},
    {"penalty_shoot_outs", true},
    {"profile", false},
    {"proper_goal_kicks", false},
    {"record_messages", false},
    {"send_comms", false},
    {"synch_mode", false},
    {"team_actuator_noise", false},
    {"text_log_dated", true},
    {"text_log_fixed", false},
    {"text_logging", false},
    {"use_offside", true},
    {"verbose", false},
};
// Adding or removing a row stops the build here until the count is changed. The same number is a
// term of SERVER_KEYS and has to be changed there too.
static_assert(std::size(SERVER_BOOL_KEYS) == 34);

// The "%" sequences and the "~" are stored as plain characters; this table expands neither.
inline constexpr _StringKey SERVER_STRING_KEYS[] = {
    {"game_log_dir", 256, "./"},
    {"game_log_fixed_name", 32, "rcssserver"},
    {"keepaway_log_dir", 256, "./"},
    {"keepaway_log_fixed_name", 32, "rcssserver"},
    {"landmark_file", 32, "~/.rcssserver-landmark.xml"},
    {"log_date_format", 32, "%Y-%m-%d_%H:%M-"},
    {"module_dir", 256, "/usr/local/share/rcssserver/modules"},
    {"team_l_start", 32, ""},
    {"team_r_start", 32, ""},
    {"text_log_dir", 256, "./"},
    {"text_log_fixed_name", 32, "rcssserver"},
};
static_assert(std::size(SERVER_STRING_KEYS) == 11);

// A key may be the beginning of another, as "effort_dec" is of "effort_dec_thr". Both can stand in
// one table, in either order, because lookups compare whole names.
inline constexpr _DoubleKey SERVER_DOUBLE_KEYS[] = {
    {"audio_cut_dist", 50},
    {"ball_accel_max", 2.7},
    {"ball_decay", 0.94},
    {"ball_rand", 0.05},
    {"ball_size", 0.085},
    {"ball_speed_max", 3},
    {"ball_stuck_area", 3},
    {"ball_weight", 0.2},
    {"catch_probability", 1},
    {"catchable_area_l", 1.2},
    {"catchable_area_w", 1},
    {"ckick_margin", 1},
    {"control_radius", 2},
    {"dash_power_rate", 0.006},
    {"effort_dec", 0.005},
    {"effort_dec_thr", 0.3},
    {"effort_inc", 0.01},
    {"effort_inc_thr", 0.6},
    {"effort_init", 1},
    {"effort_min", 0.6},
    {"extra_stamina", 0},
    {"goal_width", 14.02},
    {"inertia_moment", 5},
    {"keepaway_length", 20},
    {"keepaway_width", 20},
    {"kick_power_rate", 0.027},
    {"kick_rand", 0.1},
    {"kick_rand_factor_l", 1},
    {"kick_rand_factor_r", 1},
    {"kickable_margin", 0.7},
    {"max_back_tackle_power", 50},
    {"max_tackle_power", 100},
    {"maxmoment", 180},
    {"maxneckang", 90},
    {"maxneckmoment", 180},
    {"maxpower", 100},
    {"minmoment", -180},
    {"minneckang", -90},
    {"minneckmoment", -180},
    {"minpower", -100},
    {"offside_active_area_size", 2.5},
    {"offside_kick_margin", 9.15},
    {"pen_dist_x", 42.5},
    {"pen_max_goalie_dist_x", 14},
    {"player_accel_max", 1},
    {"player_decay", 0.4},
    {"player_rand", 0.1},
    {"player_size", 0.3},
    {"player_speed_max", 1.2},
    {"player_speed_max_min", 0.8},
    {"player_weight", 60},
    {"prand_factor_l", 1},
    {"prand_factor_r", 1},
    {"quantize_step", 0.1},
    {"quantize_step_l", 0.01},
    {"recover_dec", 0.002},
    {"recover_dec_thr", 0.3},
    {"recover_init", 1},
    {"recover_min", 0.5},
    {"slowness_on_top_for_left_team", 1},
    {"slowness_on_top_for_right_team", 1},
    {"stamina_inc_max", 45},
    {"stamina_max", 4000},
    {"stopped_ball_vel", 0.01},
    {"tackle_back_dist", 0},
    {"tackle_dist", 2},
    {"tackle_exponent", 6},
    {"tackle_power_rate", 0.027},
    {"tackle_width", 1.25},
    {"visible_angle", 90},
    {"visible_distance", 3},
    {"wind_ang", 0},
    {"wind_dir", 0},
    {"wind_force", 0},
    {"wind_rand", 0},
};
static_assert(std::size(SERVER_DOUBLE_KEYS) == 75);

// These defaults must stay integers: a fractional value in a braced int row is a narrowing
// conversion and does not compile.
inline constexpr _IntKey SERVER_INT_KEYS[] = {
    {"catch_ban_cycle", 5},
    {"clang_advice_win", 1},
    {"clang_define_win", 1},
    {"clang_del_win", 1},
    {"clang_info_win", 1},
    {"clang_mess_delay", 50},
    {"clang_mess_per_cycle", 1},
    {"clang_meta_win", 1},
    {"clang_rule_win", 1},
    {"clang_win_size", 300},
    {"coach_port", 6001},
    {"connect_wait", 300},
    {"drop_ball_time", 200},
    {"freeform_send_period", 20},
    {"freeform_wait_period", 600},
    {"game_log_compression", 0},
    {"game_log_version", 4},
    {"game_over_wait", 100},
    {"goalie_max_moves", 2},
    {"half_time", 300},
    {"hear_decay", 1},
    {"hear_inc", 1},
    {"hear_max", 1},
    {"keepaway_start", -1},
    {"kick_off_wait", 100},
    {"max_goal_kicks", 3},
    {"nr_extra_halfs", 2},
    {"nr_normal_halfs", 2},
    {"olcoach_port", 6002},
    {"pen_before_setup_wait", 30},
    {"pen_max_extra_kicks", 10},
    {"pen_nr_kicks", 5},
    {"pen_ready_wait", 50},
    {"pen_setup_wait", 100},
    {"pen_taken_wait", 200},
    {"point_to_ban", 5},
    {"point_to_duration", 20},
    {"port", 6000},
    {"recv_step", 10},
    {"say_coach_cnt_max", 128},
    {"say_coach_msg_size", 128},
    {"say_msg_size", 10},
    {"send_step", 150},
    {"send_vi_step", 100},
    {"sense_body_step", 100},
    {"simulator_step", 100},
    {"slow_down_factor", 1},
    {"start_goal_l", 0},
    {"start_goal_r", 0},
    {"synch_micro_sleep", 1},
    {"synch_offset", 60},
    {"synch_see_offset", 30},
    {"tackle_cycles", 10},
    {"text_log_compression", 0},
};
static_assert(std::size(SERVER_INT_KEYS) == 54);

inline constexpr _BoolKey PLAYER_BOOL_KEYS[] = {
    {"allow_mult_default_type", false},
};
static_assert(std::size(PLAYER_BOOL_KEYS) == 1);

// The "new_" rows are keys of their own, not replacements: "new_stamina_inc_max_delta_factor"
// starts at -6000 while "stamina_inc_max_delta_factor" starts at 0.
inline constexpr _DoubleKey PLAYER_DOUBLE_KEYS[] = {
    {"dash_power_rate_delta_max", 0},
    {"dash_power_rate_delta_min", 0},
    {"effort_max_delta_factor", -0.002},
    {"effort_min_delta_factor", -0.002},
    {"extra_stamina_delta_max", 100},
    {"extra_stamina_delta_min", 0},
    {"inertia_moment_delta_factor", 25},
    {"kick_rand_delta_factor", 1},
    {"kickable_margin_delta_max", 0.1},
    {"kickable_margin_delta_min", -0.1},
    {"new_dash_power_rate_delta_max", 0.0015},
    {"new_dash_power_rate_delta_min", -0.0005},
    {"new_stamina_inc_max_delta_factor", -6000},
    {"player_decay_delta_max", 0.1},
    {"player_decay_delta_min", -0.05},
    {"player_size_delta_factor", -100},
    {"player_speed_max_delta_max", 0},
    {"player_speed_max_delta_min", 0},
    {"stamina_inc_max_delta_factor", 0},
};
static_assert(std::size(PLAYER_DOUBLE_KEYS) == 19);

// The default of 18 for "player_types" agrees with the type numbers 0 to 17 that
// PLAYER_TYPE_ENTRIES reserves for the server's types.
inline constexpr _IntKey PLAYER_INT_KEYS[] = {
    {"player_types", 18},
    {"pt_max", 1},
    {"random_seed", -1},
    {"subs_max", 3},
};
static_assert(std::size(PLAYER_INT_KEYS) == 4);

// The eleven per-type doubles; the twelfth key, "id", is an integer.
inline constexpr _DoubleKey PLAYER_TYPE_DOUBLE_KEYS[] = {
    {"dash_power_rate", 0.006}, {"effort_max", 1.0},       {"effort_min", 0.6},       {"extra_stamina", 0.0},
    {"inertia_moment", 5.0},    {"kick_rand", 0.1},        {"kickable_margin", 0.7},  {"player_decay", 0.4},
    {"player_size", 0.3},       {"player_speed_max", 1.2}, {"stamina_inc_max", 45.0},
};
// These defaults repeat those of the same names in SERVER_DOUBLE_KEYS, and "effort_max" has the 1
// of "effort_init". Nothing ties the two tables together, so a change to one default has to be
// repeated in the other to keep them equal.
static_assert(std::size(PLAYER_TYPE_DOUBLE_KEYS) == 11);

// The terms are the row counts of the bool, string, double and int tables, in that order: 34 + 11
// + 75 + 54 = 174.
inline constexpr int SERVER_KEYS = 34 + 11 + 75 + 54;
// This is 174 - 1, written as a number of its own, so it does not follow when a key is added to
// SERVER_KEYS.
inline constexpr int SERVER_KEYS_REQUIRED = 173;  // a current server leaves one key out
// Bool, double and int rows make 24; the player tables include no strings.
inline constexpr int PLAYER_KEYS = 1 + 19 + 4;
// The 1 is "id", which has no row in PLAYER_TYPE_DOUBLE_KEYS.
inline constexpr int PLAYER_TYPE_KEYS = 11 + 1;
// Two more than the server's 18 types. The message parsers check received type numbers against the
// server's own range, so a number in a message cannot select entry 18 or 19.
inline constexpr int PLAYER_TYPE_ENTRIES = 20;  // 0..17 the server's types, 18 goalie, 19 not yet known
static_assert(SERVER_KEYS == 174);

// Reached only when a getter names a key that its table does not hold: the
// call then is not a constant expression and the build fails.
void parameter_key_not_in_table();

// Works for all four row structs because it reads only their name member. N is deduced from the
// array itself, so the loop bound always fits the table.
template <typename Row, std::size_t N>
consteval int parameter_key_index(const Row (&table)[N], std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    // The comparison covers length and content. The first match wins, so a duplicate name further
    // down would never be found.
    if (name == table[i].name) {
      return static_cast<int>(i);
    }
  }
  // The function is declared but not constexpr, so reaching this call ends the compile-time
  // evaluation with an error at the getter that misspelled its key.
  parameter_key_not_in_table();
  // Completes the function's return paths; no caller ever receives -1.
  return -1;
}

// Gives the row's position, not its default: "coach_port" yields 10, not 6001. Because it is
// computed at build time, inserting a row shifts the indices without any getter needing an edit.
consteval int server_int(std::string_view key) {
  return parameter_key_index(SERVER_INT_KEYS, key);
}
// A key of another value type fails to build here, for example "coach_port", which is in the int
// table only.
consteval int server_double(std::string_view key) {
  return parameter_key_index(SERVER_DOUBLE_KEYS, key);
}
// Searches the player_param integers only, so "pt_max" yields 1, its position there.
consteval int player_int(std::string_view key) {
  return parameter_key_index(PLAYER_INT_KEYS, key);
}
// An index belongs to its own table: "effort_min" is 2 here but 19 from server_double. "id" cannot
// be asked for, as it is not among these rows.
consteval int type_double(std::string_view key) {
  return parameter_key_index(PLAYER_TYPE_DOUBLE_KEYS, key);
}
