#pragma once

#include <cstdint>

#include "frame/ZorvTypes.h"
#include "world_model/ZorvKeepBall.h"

class CZorvClassPointers;
struct _ObjectsImportance;

// ---- Off-ball positions: search options ----
// The cost of a demarcation candidate Q (lower is better); the lowest set bit
// wins: 0x01 distance to the ball, 0x02 distance to the opponent goal centre,
// 0x04 the diagonal of the pitch less the free room at Q, 0x08 180 less the sum
// of the two free angles of the pass lane; no bit: 0.
struct _DenarcateStrategy {
  uint8_t flags;
};

// The approach direction used by pressing: 2 from the opponent toward the ball,
// 4 the bisector at the opponent of the directions to our goal and to the ball,
// 1 and every other value toward our goal's bisector point.
using _PressingStyle = int;
constexpr _PressingStyle PRESSING_STYLE_TO_GOAL = 1;
constexpr _PressingStyle PRESSING_STYLE_TO_BALL = 2;
constexpr _PressingStyle PRESSING_STYLE_BISECTOR = 4;
// ---- end of off-ball search options ----

class CZorvCalculatePositions {
 public:
  explicit CZorvCalculatePositions(CZorvClassPointers* pClassPointers);
  virtual ~CZorvCalculatePositions();

  // ---- Off-ball positions (decision/ZorvCalculatePositionsOffBall.cpp) ----
  // Where to clear the ball: straight out over the nearer touch line, or over
  // our goal line beside the penalty area. Always true.
  bool calc_clearable_pos(_Pos* out);
  // The free position near base (the formation position) that offers a pass:
  // radii and directions are candidate lists ending with 32767.
  _Pos calc_demarcate_pos(_Pos base, const double* radii, const double* directions,
                          const _DenarcateStrategy* strategy);
  // The spot on the circle about our next position that is hidden from the
  // opponents; out stays (-32768, -32768) with true when nobody is near.
  bool calc_optimal_free_pos(_Pos* out, double opp_margin, double own_margin);
  // A goalie position on the bisector of our goal, 5 m out, never behind x -51.5.
  _Pos calc_goalie_position(_Pos ball);
  // The opponent to press (kept across cycles in the pressing record).
  bool calc_position_to_pressing(_Pos* out, _PressingStyle style);
  // The opponent to wait for on the line x = line_x: out_y where his way to our
  // goal crosses it, out_index his index.
  bool calc_position_to_pressing(double line_x, double* out_y, int* out_index);
  // The passing lane to block (kept across cycles in the pass-blocking record).
  bool calc_position_to_block_passes(_Pos* out, int unused);

  // The longest run of free one-degree cells (cell k is the direction k - 180)
  // about a circle, scanned from just after the first blocked cell; ties keep
  // the first run. False when every cell is blocked or none is. start and length
  // are cell numbers.
  static bool longest_free_run(const bool blocked[360], int* start, int* length);
  // ---- end of off-ball positions ----

  // ---- Angle to watch (decision/ZorvCalculatePositionsWatch.cpp) ----
  // The absolute direction (degrees) on which to centre the view so that it
  // covers the largest weight of objects after this cycle's commands; -32768
  // when none can be chosen.
  double calc_angle_to_watch(const _CommandsArray* commands, double view_angle,
                             const _ObjectsImportance* weights);
  // One object for the watch window: its direction and weight.
  struct _WatchCell {
    double angle;  // cell number 0..359 (the direction angle - 180)
    double weight;
  };
  // The best window of view_angle degrees over cells (increasing angle, count
  // entries): its centre as an absolute direction, not yet clamped; -32768 when
  // count is 0.
  double best_watch_window(const _WatchCell* cells, int count, double view_angle) const;
  // ---- end of angle to watch ----

  // ---- Interception estimates (decision/ZorvCalculatePositionsInterception.cpp) ----
  // Runs the record's motion model from its set-up state: dash counts are tested
  // upward from the record's dash cycles while the cycle total stays below max
  // cycles (never beyond the player type's dash table) and the ball stays inside
  // the record's area. True when the player gets within reach of the ball inside
  // the area; the record then holds the meeting point (ball pos), the cycles, the
  // final run (run start, player pos, body dir) and the player's state. On failure
  // the record describes the last tested cycle; with move_on_failure the player
  // is also moved toward the ball then. A null strategy clears every option; a
  // model outside 1..6 returns false and changes nothing.
  bool calc_position_to_keep_ball(_KeepBall* kb, _KeepBallStrategy* strategy, bool move_on_failure);
  bool calc_position_to_keep_ball_with_DSIT(_KeepBall* kb, _KeepBallStrategy* strategy, bool move_on_failure);
  bool calc_position_to_keep_ball_with_DIT(_KeepBall* kb, _KeepBallStrategy* strategy, bool move_on_failure);
  bool calc_position_to_keep_ball_with_DT(_KeepBall* kb, _KeepBallStrategy* strategy, bool move_on_failure);
  bool calc_position_to_keep_ball_with_DI(_KeepBall* kb, _KeepBallStrategy* strategy, bool move_on_failure);
  bool calc_position_to_keep_ball_with_D(_KeepBall* kb, _KeepBallStrategy* strategy, bool move_on_failure);
  bool calc_position_to_keep_ball_with_DSI(_KeepBall* kb, _KeepBallStrategy* strategy, bool move_on_failure);
  // Appends to strategy->path the positions, one per cycle, of the record's player
  // dribbling from its finished interception toward target. False when the run
  // cannot be simulated (the path is then unchanged).
  bool calc_player_positions(_KeepBall* kb, _KeepBallStrategy* strategy, _Pos target);
  // n, unless a and b are 3 m apart or more and c lies behind a as seen toward b (0).
  int calc_max_opp_cycles(_Pos a, _Pos b, _Pos c, int n);
  // ---- end of interception estimates ----

  // ---- Optimised keeping and blocking (decision/ZorvCalculatePositionsKeeping.cpp) ----
  // Replaces the player's own finished interception kb by a later meeting with a
  // ball rolling toward the opponent goal, still safe from the opponents. True only
  // when kb was replaced; kb is untouched otherwise.
  bool calc_optimized_keeping(_KeepBall* kb);
  // Moves the point at which the player blocks a dribbling opponent (kb's ball) up
  // to 3 cycles along its way where the approach is safest. True only when kb was
  // replaced; kb is untouched otherwise.
  bool calc_optimized_blocking(_KeepBall* kb);
  // ---- end of optimised keeping and blocking ----

  // ---- Offside lines (decision/ZorvCalculatePositionsOffside.cpp) ----
  // In our side's coordinates, from the newest world model; a player or the
  // ball counts unless it is lost and was last seen more than 10 cycles ago.
  // side names the half that the side whose line is computed defends: Play
  // passes 1 for the opponents' line and 0 for ours.
  // The second-last opponent (or the ball beyond it), never behind the halfway
  // line; 52.5 during our kick-in, goal kick or corner kick.
  double calc_opp_offside_line(_Side side);
  // The mirror over our players; -52.5 during their kick-in, goal kick or
  // corner kick.
  double calc_our_offside_line(_Side side);
  // The nearest x of a teammate (or the ball) strictly above line, or line
  // itself when two teammates stand on it; never beyond the halfway line.
  double calc_our_next_offside_line(double line);
  // ---- end of offside lines ----

 private:
  [[maybe_unused]] CZorvClassPointers* m_pClassPointers;
};
