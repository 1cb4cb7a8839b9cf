// The situation predicates (CZorvConditions): play modes, commands, geometry, ranking, next cycle, safety.
#pragma once

#include <functional>
#include <vector>

#include "frame/ZorvTypes.h"
#include "frame/ZorvUtility.h"

class CZorvClassPointers;
class CZorvUtility;
struct _KeepBall;
struct _PlayerModel;
struct _WorldModel;

// Situation predicates. They hold no state and are called from both threads:
// each is a pure function of the current world model, the agent store, the
// cache, the strategy, the parameters and the play mode, and of its arguments.
// Play-mode predicates tell our modes from the opponents' by the init side,
// never by the current side (which the goalie flips for a penalty kick).
class CZorvConditions {
 public:
  explicit CZorvConditions(CZorvClassPointers* pClassPointers);
  virtual ~CZorvConditions();

  // ---- Play modes (decision/conditions/ZorvConditionsPlayModes.cpp) ----
  // Our side kicks off when play starts from before_kick_off: left while the
  // match state is not 1, right while it is.
  bool is_offence_start() const;
  bool is_our_kick_off() const;
  bool is_opp_kick_off() const;
  // A mode after which the other side restarts: back_pass, catch_fault,
  // free_kick_fault, goal, offside, penalty_miss, penalty_score of that side.
  bool is_our_fault() const;
  bool is_opp_fault() const;
  // corner_kick, free_kick, goal_kick, indirect_free_kick, kick_in, kick_off,
  // penalty_setup of that side.
  bool is_our_kick() const;
  bool is_opp_kick() const;
  bool is_our_indirect_free_kick() const;
  bool is_opp_indirect_free_kick() const;
  bool is_our_goal_kick() const;
  bool is_opp_goal_kick() const;
  bool is_our_kick_in() const;
  bool is_opp_kick_in() const;
  bool is_our_corner_kick() const;
  bool is_opp_corner_kick() const;
  // The side's kick, its goalie's catch, the other side's fault, or
  // before_kick_off with the side kicking off.
  bool is_or_will_be_our_kick() const;
  bool is_or_will_be_opp_kick() const;
  // The goal kick with the ball farther than 1.0 m from both goal-kick spots.
  bool is_our_goal_kick_executed() const;
  bool is_opp_goal_kick_executed() const;
  // From the announcement of the goalie's catch until play_on or a fault of
  // that side after it.
  bool is_our_goalie_catch_ball() const;
  bool is_opp_goalie_catch_ball() const;
  // The same on a given init side, mode, match state and announcements (oldest
  // first), for the tables above.
  static bool offence_start(_Side side, int match_state);
  static bool our_fault(_Side side, _PlayMode m);
  static bool our_kick(_Side side, _PlayMode m);
  static bool or_will_be_our_kick(_Side side, _PlayMode m, int match_state);
  static bool goalie_catch_ball(_Side side, const _PlayModeInfo* announcements, int count);
  // ---- end of play modes ----

  // ---- Commands (decision/conditions/ZorvConditionsCommands.cpp) ----
  // They read the names of the array's first count records, at most ten.
  // True when some command of the array is a catch, a kick or a tackle.
  bool is_one_main_command_which_change_ball_state_this_cycle(const _CommandsArray* commands) const;
  // The same; index becomes the position of the first such command (unchanged
  // when there is none).
  bool is_one_main_command_which_change_ball_state_this_cycle(const _CommandsArray* commands,
                                                              int* index) const;
  // A body command: catch, dash, kick, move, tackle or turn.
  bool is_one_main_command_this_cycle(const _CommandsArray* commands) const;
  bool is_one_main_command_this_cycle(const _CommandsArray* commands, int* index) const;
  bool is_this_command_this_cycle(const _CommandsArray* commands, _CommandName name) const;
  bool is_this_command_this_cycle(const _CommandsArray* commands, _CommandName name, int* index) const;
  // |value| >= threshold (degrees or power units).
  bool is_turn_have_effect(double moment, double threshold) const;
  bool is_dash_have_effect(double power, double threshold) const;
  bool is_kick_have_effect(double power, double threshold) const;
  // No effect against a neck already at its limit in that direction.
  bool is_turn_neck_have_effect(double moment, double threshold) const;
  bool is_possible_turn_neck_with_dir(double moment, double margin) const;
  // ---- end of commands ----

  // ---- Areas, roles and proximity (decision/conditions/ZorvConditionsGeometry.cpp) ----
  // A ball touching the penalty area counts as in it.
  bool is_ball_in_our_penalty_area() const;
  bool is_ball_in_opp_penalty_area() const;
  bool is_pos_in_opp_penalty_area(_Pos p, double margin) const;
  bool is_pos_in_our_penalty_area(_Pos p, double margin) const;
  bool is_ball_and_our_goalie_in_our_penalty_area() const;
  static bool is_pos_in_region(_Pos p, _Region region, double margin) {
    return CZorvUtility::is_pos_in_region(p, region, margin);
  }
  static bool is_equal_to(_Pos a, _Pos b, double distance);
  // A ball of velocity v moves away from our goal centre.
  bool is_secure_ball_speed_dir(_Pos v) const;
  bool is_first_dir_near_to_second_dir(double d1, double d2, double distance, double radius,
                                       double tolerance) const;
  // The role lines of frame/ZorvTypes.h (is_defender_role, ...).
  static bool is_defender(_PlayerRole role);
  static bool is_midfielder(_PlayerRole role);
  static bool is_offender(_PlayerRole role);
  bool was_last_cycle_sended_shift_request() const;
  bool was_last_cycle_sended_shift_acceptance() const;
  // Each player's own kickable area (the edge counts as inside), walking the
  // cache's order by distance to the ball; index UNKNOWN_VALUE when none.
  bool is_pos_in_opp_kickable_area(_Pos p, int* index, bool goalie_allowed) const;
  bool is_pos_in_opp_kickable_area(_Pos p, bool goalie_allowed) const;
  bool is_pos_in_tmate_kickable_area(_Pos p, int* index, bool goalie_allowed) const;
  bool is_pos_in_tmate_kickable_area(_Pos p, bool goalie_allowed) const;
  bool is_pos_in_player_kickable_area(_Pos p, bool tmate_goalie_allowed, bool opp_goalie_allowed) const;
  // Nearness over the cache's orders (the player himself never counts as a
  // teammate); a distance equal to r counts as within.
  bool is_opp_near_to_pos(_Pos p, double r, bool goalie_allowed) const;
  bool is_tmate_near_to_pos(_Pos p, double r, bool goalie_allowed) const;
  bool is_opps_near_to_pos(_Pos p, int n, double r, bool goalie_allowed) const;
  bool is_tmates_near_to_pos(_Pos p, int n, double r, bool goalie_allowed) const;
  bool is_opp_near_to_pos(_Pos p, int* index, double r, bool goalie_allowed) const;
  bool is_tmate_near_to_pos(_Pos p, int* index, double r, bool goalie_allowed) const;
  bool is_player_near_to_pos(_Pos p, double r, bool tmate_goalie_allowed, bool opp_goalie_allowed) const;
  bool is_opp_most_near_to_pos(_Pos p, _Pos q) const;
  bool is_tmate_most_near_to_pos(_Pos p, _Pos q) const;
  // Ties count as the player's.
  bool is_self_most_near_to_pos(_Pos p, bool check_tmates, bool check_opps, bool tmate_goalie_allowed,
                                bool opp_goalie_allowed) const;
  bool is_offside_trap() const;
  // The trap's rule on figures: on, the ball ahead of the player by less than
  // 26.25 m, an opponent (not the goalie) within 9.15 m of it, and the
  // opponents at most one cycle later at the ball than we are.
  static bool offside_trap(bool trap_on, double ball_x, double own_x, bool opp_near_ball, int opp_cycles,
                           int tmate_cycles);
  bool is_tmate_blocking_pos(_Pos p, double dir, double distance, double angle) const;
  bool is_tmate_marking_pos(_Pos p, double dir, int index, double distance, double angle) const;
  bool is_pos_marked_by_tmate(_Pos p, double dir, int* index, double distance, double angle,
                              bool goalie_allowed) const;
  bool is_pos_marked_by_tmate(_Pos p, double dir, double distance, double angle, bool goalie_allowed) const;
  // The index of the first teammate that marks or is about to mark p (he
  // points at it), -1 when none.
  int is_tmate_trying_to_mark_pos(_Pos p, int key, double radius, double tolerance,
                                  bool goalie_allowed) const;
  // ---- end of areas, roles and proximity ----

  // ---- Ranking (decision/conditions/ZorvConditionsRanking.cpp) ----
  // 0 when the player is not among the first n candidates, else his rank (1
  // first); equal cycles and equal distances favour the player.
  bool is_reach_self_to_keep_ball(const std::vector<_KeepBall>* list, int* position) const;
  bool is_reach_self_to_block_opp(const std::vector<_KeepBall>* list, int* position) const;
  int is_reach_self_to_keep_ball(const std::vector<_KeepBall>* list, int* position, int n,
                                 bool goalie_allowed, int extra) const;
  int is_reach_self_to_block_opp(const std::vector<_KeepBall>* list, int* position, int n,
                                 bool goalie_allowed, int extra) const;
  int is_self_attracted_to_keep_ball(const std::vector<_KeepBall>* list, int* position, int n,
                                     _PlayerRole role_mask, int extra) const;
  int is_self_attracted_to_keep_ball(const _KeepBall* record, int n, _PlayerRole role_mask,
                                     double margin) const;
  int is_tmate_attracted_by_pos_when_defends(int i, _Pos q, _Pos t, const std::vector<_KeepBall>* list, int n,
                                             _PlayerRole mask, double margin) const;
  int is_tmate_attracted_by_pos_when_defends(int i, _Pos q, _Pos t, const std::vector<_KeepBall>* list, int n,
                                             double margin) const;
  int is_tmate_attracted_by_pos_when_defends(int i, _Pos q, _Pos t, int n, _PlayerRole mask,
                                             double margin) const;
  int is_tmate_attracted_by_pos_when_defends(int i, _Pos q, _Pos t, int n, double margin,
                                             bool equilibrated) const;
  int is_tmate_attracted_by_pos_when_attacks(int i, _Pos q, _Pos t, const std::vector<_KeepBall>* list, int n,
                                             _PlayerRole mask, double margin) const;
  int is_tmate_attracted_by_pos_when_attacks(int i, _Pos q, _Pos t, const std::vector<_KeepBall>* list, int n,
                                             double margin) const;
  int is_tmate_attracted_by_pos_when_attacks(int i, _Pos q, _Pos t, int n, _PlayerRole mask,
                                             double margin) const;
  int is_tmate_attracted_by_pos_when_attacks(int i, _Pos q, _Pos t, int n, double margin) const;
  // The formation rule on figures: the rank of player i for target t among
  // the candidates, from each player's formation spot.
  static int formation_rank(int i, _Pos t, const _Pos spots[11], const bool candidate[11], int n,
                            double margin);
  // ---- end of ranking ----

  // ---- Next cycle and visibility (decision/conditions/ZorvConditionsNextCycle.cpp) ----
  bool is_ball_in_self_kickable_area_without_dash_next_cycle(double margin) const;
  bool is_ball_in_self_collision_area_without_dash_next_cycle(double margin) const;
  // With the strongest forward dash that keeps stamina safe.
  bool is_ball_in_self_kickable_area_next_cycle(double margin) const;
  bool is_ball_in_self_collision_area_next_cycle(double margin) const;
  bool is_ball_in_opp_kickable_area_next_cycle(double margin) const;
  bool is_ball_in_opp_kickable_area_next_cycle(_Pos ball, double margin) const;
  bool is_ball_visible() const;
  // Distance from the own position of the current world model to p at most
  // visible_distance - margin.
  bool is_pos_in_visible_distance(_Pos p, double margin) const;
  // The direction of p relative to the own neck direction lies within half the
  // view angle of the width seen last, less margin degrees (limits inside).
  bool is_pos_in_view_cone(_Pos p, double margin) const;
  bool is_pos_visible(_Pos p, double distance_margin, double angle_margin) const;
  // Over the current and at most nine earlier world models of the ring.
  bool was_pos_visible(_Pos p, int n, bool by_distance, bool by_angle, double distance_margin,
                       double angle_margin) const;
  // How many cycles ago p was last in view (the number examined when never).
  int get_pos_confidence_time(_Pos p, int n, bool by_distance, bool by_angle, double distance_margin,
                              double angle_margin) const;
  bool is_receiving_see_info_next_cycle() const;
  // The see-arrival rule on figures (milliseconds).
  static bool receiving_see_info_next_cycle(int see_time, double width_factor, int send_step,
                                            int simulation_step, int receive_step, int secure_time);
  bool is_pos_safe_after_cycles(int n) const;
  // Extra cycles of an opponent not seen for age cycles and beyond_visible
  // metres past the visible distance: min(ceil(min(age, 10) / 3),
  // trunc(beyond_visible / speed_max)), 0 when either is not positive.
  static int opp_uncertainty_cycles(int age, double beyond_visible, double speed_max);
  // ---- end of next cycle and visibility ----

  // ---- Tackle and dribble safety (decision/conditions/ZorvConditionsSafety.cpp) ----
  // Whether to tackle this cycle; dir receives the tackle direction relative
  // to the body, or UNKNOWN_VALUE when there is none.
  bool is_tackle_safe(double* dir) const;
  bool is_dribble_without_kick(const _KeepBall* plan) const;
  // The failure probability a player accepts: by goalie, ball zone and facing.
  static double accepted_tackle_fail_probability(bool goalie, double ball_x, double facing_to_own_goal);
  // What the direction scan of a tackle reads.
  struct _TackleScanFacts {
    _Pos own;  // own position and body direction (degrees)
    double body;
    _Pos ball;  // the ball and its velocity of this cycle ((0, 0) when not seen now)
    _Pos ball_vel;
    double ball_dir_from_body;  // the ball's direction relative to the body
    double max_tackle_power;
    double max_back_tackle_power;
    double tackle_power_rate;
    _PlayerRole role_when_defends;
    int first_tmate_cycles;  // the cache's T and O
    int first_opp_cycles;
    _Pos first_opp_meeting;  // the cache's first opponent's meeting point
  };
  // Who reaches a ball kicked from the tackled spot with velocity w: cycles of
  // the first teammate and the first opponent (NO_LIMIT_VALUE for nobody) and their
  // meeting points.
  using _TackleReach =
      std::function<void(_Pos w, int* tmate_cycles, _Pos* tmate_meeting, int* opp_cycles, _Pos* opp_meeting)>;
  // The scan of 30 directions 12 degrees apart from the body direction; dir
  // receives the best one relative to the body, or UNKNOWN_VALUE.
  static bool tackle_scan(const _TackleScanFacts& facts, const _TackleReach& reach,
                          const CZorvUtility* utility, double* dir);
  // ---- end of tackle and dribble safety ----

 private:
  const _WorldModel* world_model() const;
  // The own record of the current world model; null without a uniform number.
  const _PlayerModel* self_model() const;
  bool pos_in_kickable_area(_Pos p, bool opps, int* index, bool goalie_allowed) const;
  int near_count(_Pos p, bool opps, int n, double r, bool goalie_allowed, int* index) const;
  bool pos_visible_in(const _WorldModel* wm, _Pos p, bool by_distance, bool by_angle, double distance_margin,
                      double angle_margin) const;
  bool ball_in_opp_reach_next_cycle(_Pos ball, double margin) const;
  int reach_rank(const std::vector<_KeepBall>* list, int* position, int n, bool goalie_allowed, int extra,
                 bool x_limit, bool role_filter, _PlayerRole mask) const;
  int attraction_rank(int i, _Pos q, _Pos t, const std::vector<_KeepBall>* list, int n, bool role_filter,
                      _PlayerRole mask, double margin, bool attacks, bool equilibrated) const;

  CZorvClassPointers* m_pClassPointers;
};
