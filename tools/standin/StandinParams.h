// The version-12 parameter messages and the values the stand-in simulates with.
#pragma once

#include <array>

namespace standin {

// Supplies the numbers the simulated match runs on in two forms: finished message texts for the
// clients, and typed constants for the code. The compiler does not compare the two, so a value
// changed in one needs the same change in the other, or clients plan with different physics from
// those simulated. A player type's index links its text, its table row and its id. Everything is
// constant, so no setup call is needed.
inline constexpr int kPlayerTypeCount = 18;

// The texts sent after an init reply, byte for byte (without the terminating NUL).
extern const char* const kServerParamText;
extern const char* const kPlayerParamText;
extern const char* const kPlayerTypeTexts[kPlayerTypeCount];

// One heterogeneous player type, with the values of its player_type message.
struct SPlayerType {
  // The rows of kPlayerTypes are filled by position, so the field order is part of the table: two
  // swapped doubles would still compile and give wrong players. The id equals the row's index.
  int id;
  double player_speed_max;
  double stamina_inc_max;
  double player_decay;
  double inertia_moment;
  double dash_power_rate;
  double player_size;
  double kickable_margin;
  double kick_rand;
  double extra_stamina;
  double effort_max;
  double effort_min;
};

// Some columns move together, so edit them together. In every row effort_max less effort_min is
// 0.4, and kickable_margin less kick_rand is 0.6 up to rounding. Type 1 has 26.6683 more
// extra_stamina than type 0 and pays 0.004 times that in effort_max: 1 - 0.106673 = 0.893327.
inline constexpr std::array<SPlayerType, kPlayerTypeCount> kPlayerTypes = {{
    {0, 1.05, 45, 0.4, 5, 0.006, 0.3, 0.7, 0.1, 50, 1, 0.6},
    {1, 1.05, 40.4017, 0.339273, 3.48182, 0.00676638, 0.3, 0.711438, 0.111438, 76.6683, 0.893327, 0.493327},
    {2, 1.05, 46.363, 0.453243, 6.33106, 0.00577284, 0.3, 0.609345, 0.00934483, 87.5933, 0.849627, 0.449627},
    {3, 1.05, 44.756, 0.304902, 2.62255, 0.00604066, 0.3, 0.668319, 0.0683192, 77.6975, 0.88921, 0.48921},
    {4, 1.05, 51.8111, 0.45839, 6.45976, 0.00486482, 0.3, 0.623287, 0.0232868, 74.178, 0.903288, 0.503288},
    {5, 1.05, 46.143, 0.475167, 6.87917, 0.0058095, 0.3, 0.607039, 0.00703867, 97.62, 0.80952, 0.40952},
    {6, 1.05, 44.0635, 0.331638, 3.29095, 0.00615609, 0.3, 0.710542, 0.110542, 69.3313, 0.922675, 0.522675},
    {7, 1.05, 46.6437, 0.372816, 4.32041, 0.00572604, 0.3, 0.705606, 0.105606, 63.2202, 0.947119, 0.547119},
    {8, 1.05, 50.2658, 0.397187, 4.92968, 0.00512237, 0.3, 0.705946, 0.105946, 56.7948, 0.972821, 0.572821},
    {9, 1.05, 42.6008, 0.396429, 4.91072, 0.00639986, 0.3, 0.71672, 0.11672, 60.9096, 0.956361, 0.556361},
    {10, 1.05, 42.9065, 0.324755, 3.11886, 0.00634891, 0.3, 0.640066, 0.0400663, 58.8622, 0.964551, 0.564551},
    {11, 1.05, 42.8878, 0.460331, 6.50828, 0.00635204, 0.3, 0.615278, 0.0152781, 77.4892, 0.890043, 0.490043},
    {12, 1.05, 47.5065, 0.479546, 6.98864, 0.00558225, 0.3, 0.703995, 0.103995, 87.7562, 0.848975, 0.448975},
    {13, 1.05, 40.9263, 0.319609, 2.99023, 0.00667895, 0.3, 0.653674, 0.0536736, 84.5353, 0.861859, 0.461859},
    {14, 1.05, 48.2201, 0.342924, 3.57311, 0.00546331, 0.3, 0.740796, 0.140796, 55.0155, 0.979938, 0.579938},
    {15, 1.05, 43.2185, 0.391031, 4.77576, 0.00629691, 0.3, 0.644325, 0.0443252, 53.9838, 0.984065, 0.584065},
    {16, 1.05, 44.4235, 0.377967, 4.44917, 0.00609608, 0.3, 0.610079, 0.0100787, 96.3025, 0.81479, 0.41479},
    {17, 1.05, 44.1741, 0.330437, 3.26093, 0.00613765, 0.3, 0.770874, 0.170874, 53.1446, 0.987422, 0.587422},
}};
static_assert(kPlayerTypes.size() == kPlayerTypeCount);

// Server parameters the simulation uses; they equal the values of kServerParamText.
namespace param {
inline constexpr int simulator_step = 100;  // ms
// Against the 100 ms simulator_step this gives two sees in three steps: sees fall due at 150 and
// 300 ms, steps at 100, 200 and 300.
inline constexpr int send_step = 150;       // ms, the visual step of a normal-width, high-quality see
inline constexpr double ball_accel_max = 2.7;
// The speed is multiplied by this each step, so a free ball starting at ball_speed_max rolls at
// most 3.0 / (1 - 0.94) = 50 m.
inline constexpr double ball_decay = 0.94;
inline constexpr double ball_size = 0.085;
inline constexpr double ball_speed_max = 3.0;
inline constexpr double player_accel_max = 1.0;
// A kick of power 100 gives at best 100 * 0.027 = 2.7, which is just ball_accel_max.
inline constexpr double kick_power_rate = 0.027;
inline constexpr double stamina_max = 8000;
// A fraction of stamina_max, as the effort thresholds are: 0.3 * 8000 = 2400.
inline constexpr double recover_dec_thr = 0.3;
inline constexpr double recover_dec = 0.002;
inline constexpr double recover_min = 0.5;
inline constexpr double effort_dec_thr = 0.3;
inline constexpr double effort_dec = 0.005;
// Stamina between 2400 and 4800 leaves effort as it is. Losing the 0.4 between effort_max and
// effort_min takes 0.4 / 0.005 = 80 steps, regaining it 0.4 / 0.01 = 40.
inline constexpr double effort_inc_thr = 0.6;
inline constexpr double effort_inc = 0.01;
inline constexpr double stamina_capacity = 130600;
inline constexpr double visible_distance = 3.0;
inline constexpr double quantize_step = 0.1;
inline constexpr double quantize_step_l = 0.01;
inline constexpr double audio_cut_dist = 50;
inline constexpr int say_msg_size = 10;
inline constexpr int say_coach_msg_size = 128;
inline constexpr int say_coach_cnt_max = 128;
inline constexpr int clang_mess_delay = 50;
inline constexpr int tackle_cycles = 10;
inline constexpr double tackle_dist = 2.0;
inline constexpr double tackle_width = 1.25;
inline constexpr double catchable_area_l = 1.2;
inline constexpr double catchable_area_w = 1.0;
inline constexpr int catch_ban_cycle = 5;
inline constexpr int goalie_max_moves = 2;
inline constexpr int drop_ball_time = 100;
inline constexpr int subs_max = 3;
inline constexpr int pt_max = 1;
inline constexpr double goal_width = 14.02;
inline constexpr double point_to_ban = 5;
inline constexpr double point_to_duration = 20;
inline constexpr double catch_probability = 1;
inline constexpr double player_rand = 0.1;  // prand_factor_l and _r are 1
inline constexpr double ball_rand = 0.05;
// The tackle's noise against the kick's (a version-12 client is not told it).
inline constexpr double tackle_rand_factor = 2;
inline constexpr double offside_active_area_size = 2.5;
inline constexpr double offside_kick_margin = 9.15;
inline constexpr double ball_stuck_area = 3;
// With the goal line at x = 52.5, the area's front edge lies at 52.5 - 16.5 = 36 and its sides at
// y = 20.16 either way.
inline constexpr double penalty_area_length = 16.5;
inline constexpr double penalty_area_width = 40.32;
inline constexpr double goal_area_length = 5.5;
inline constexpr double goal_area_width = 18.32;
inline constexpr int pen_setup_wait = 70;
inline constexpr int pen_ready_wait = 10;
inline constexpr int pen_taken_wait = 150;
inline constexpr int pen_before_setup_wait = 10;
inline constexpr double pen_dist_x = 42.5;
inline constexpr double pen_max_goalie_dist_x = 14;
inline constexpr int pen_nr_kicks = 5;
inline constexpr int pen_max_extra_kicks = 5;
inline constexpr bool pen_allow_mult_kicks = true;
inline constexpr double center_circle_r = 9.15;
}  // namespace param

}  // namespace standin
