#pragma once

#include "frame/ZorvTypes.h"
#include "world_model/ZorvKeepBall.h"

class CZorvClassPointers;

class CZorvCalculatePositions {
 public:
  explicit CZorvCalculatePositions(CZorvClassPointers* pClassPointers);
  virtual ~CZorvCalculatePositions();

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
