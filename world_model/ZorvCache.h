// The per-cycle cache: players ordered by distance to the ball, the first to it, next positions.
#pragma once

#include <atomic>
#include <vector>

#include "frame/ZorvTypes.h"
#include "world_model/ZorvKeepBall.h"
#include "world_model/ZorvWorldModelRecords.h"

class CZorvClassPointers;

// Players ordered by distance to the ball, nearest first. computed_at is the
// total cycle count when the order was last computed (UNKNOWN_VALUE never); the first
// count entries of index are valid player indices 0..10.
struct _OrderOfTmatesArray {
  int computed_at;
  int count;
  int index[11];
};

struct _OrderOfOppsArray {
  int computed_at;
  int count;
  int index[11];
};

// Facts that the decision works out once per cycle and that predicates, skills
// and estimates read afterwards. Apart from the two orders it is a plain store.
// Written on the decision thread; the receive thread reads "action do keep ball"
// and the count of unknown opponent types, which are therefore atomic.
class CZorvCache {
 public:
  explicit CZorvCache(CZorvClassPointers* pClassPointers);
  virtual ~CZorvCache();

  // Every member to its initial value. Values the decision writes before it
  // reads them (situation flags, offside lines) start false and 0.0.
  void init_cache();

  // Orders the players by squared distance to the ball of the current
  // world-model record, at most once per counted cycle; keeps the previous
  // order while the ball has been lost for more than 10 cycles.
  void set_order_of_tmates_near_to_ball();
  void set_order_of_opps_near_to_ball();
  _OrderOfTmatesArray* get_order_of_tmates_near_to_ball() { return &m_OrderOfTmatesNearToBall; }
  _OrderOfOppsArray* get_order_of_opps_near_to_ball() { return &m_OrderOfOppsNearToBall; }

  _KeepBall* get_first_tmate_to_keep_ball() { return &m_FirstTmateToKeepBall; }
  _KeepBall* get_first_opp_to_keep_ball() { return &m_FirstOppToKeepBall; }
  // NO_LIMIT_VALUE when no player was found, else dash cycles + turn cycles.
  int get_first_tmate_to_keep_ball_cycles() const;
  int get_first_opp_to_keep_ball_cycles() const;
  std::vector<_KeepBall>* get_tmates_to_keep_ball() { return &m_TmatesToKeepBall; }
  std::vector<_KeepBall>* get_tmates_to_block_opp() { return &m_TmatesToBlockOpp; }

  void set_ball_in_our_penalty_area(bool b) { m_bBallInOurPenaltyArea = b; }
  bool get_ball_in_our_penalty_area() const { return m_bBallInOurPenaltyArea; }
  void set_ball_and_our_goalie_in_our_penalty_area(bool b) { m_bBallAndOurGoalieInOurPenaltyArea = b; }
  bool get_ball_and_our_goalie_in_our_penalty_area() const { return m_bBallAndOurGoalieInOurPenaltyArea; }
  void set_ball_in_opp_kickable_area_next_cycle(bool b) { m_bBallInOppKickableAreaNextCycle = b; }
  bool get_ball_in_opp_kickable_area_next_cycle() const { return m_bBallInOppKickableAreaNextCycle; }
  void set_ball_in_self_collision_area_next_cycle(bool b) { m_bBallInSelfCollisionAreaNextCycle = b; }
  bool get_ball_in_self_collision_area_next_cycle() const { return m_bBallInSelfCollisionAreaNextCycle; }
  void set_ball_in_self_collision_area_without_dash_next_cycle(bool b) {
    m_bBallInSelfCollisionAreaWithoutDashNextCycle = b;
  }
  bool get_ball_in_self_collision_area_without_dash_next_cycle() const {
    return m_bBallInSelfCollisionAreaWithoutDashNextCycle;
  }
  void set_ball_in_self_kickable_area_next_cycle(bool b) { m_bBallInSelfKickableAreaNextCycle = b; }
  bool get_ball_in_self_kickable_area_next_cycle() const { return m_bBallInSelfKickableAreaNextCycle; }
  void set_ball_in_self_kickable_area_without_dash_next_cycle(bool b) {
    m_bBallInSelfKickableAreaWithoutDashNextCycle = b;
  }
  bool get_ball_in_self_kickable_area_without_dash_next_cycle() const {
    return m_bBallInSelfKickableAreaWithoutDashNextCycle;
  }
  void set_ball_in_pressing_region(bool b) { m_bBallInPressingRegion = b; }
  bool get_ball_in_pressing_region() const { return m_bBallInPressingRegion; }
  void set_now_or_later_opp_kick(bool b) { m_bNowOrLaterOppKick = b; }
  bool get_now_or_later_opp_kick() const { return m_bNowOrLaterOppKick; }
  void set_now_or_later_our_kick(bool b) { m_bNowOrLaterOurKick = b; }
  bool get_now_or_later_our_kick() const { return m_bNowOrLaterOurKick; }
  void set_offside_trap(bool b) { m_bOffsideTrap = b; }
  void set_opp_corner_kick(bool b) { m_bOppCornerKick = b; }
  bool get_opp_corner_kick() const { return m_bOppCornerKick; }
  void set_our_corner_kick(bool b) { m_bOurCornerKick = b; }
  bool get_our_corner_kick() const { return m_bOurCornerKick; }
  void set_opp_fault(bool b) { m_bOppFault = b; }
  bool get_opp_fault() const { return m_bOppFault; }
  void set_our_fault(bool b) { m_bOurFault = b; }
  bool get_our_fault() const { return m_bOurFault; }
  void set_opp_kick(bool b) { m_bOppKick = b; }
  void set_our_kick(bool b) { m_bOurKick = b; }
  void set_opp_indirect_free_kick(bool b) { m_bOppIndirectFreeKick = b; }
  void set_our_indirect_free_kick(bool b) { m_bOurIndirectFreeKick = b; }
  bool get_our_indirect_free_kick() const { return m_bOurIndirectFreeKick; }
  void set_opp_kick_in(bool b) { m_bOppKickIn = b; }
  bool get_opp_kick_in() const { return m_bOppKickIn; }
  void set_our_kick_in(bool b) { m_bOurKickIn = b; }
  bool get_our_kick_in() const { return m_bOurKickIn; }
  void set_opp_goal_kick(bool b) { m_bOppGoalKick = b; }
  bool get_opp_goal_kick() const { return m_bOppGoalKick; }
  void set_our_goal_kick(bool b) { m_bOurGoalKick = b; }
  bool get_our_goal_kick() const { return m_bOurGoalKick; }
  void set_action_do_keep_ball(bool b) { m_bActionDoKeepBall = b; }
  bool get_action_do_keep_ball() const { return m_bActionDoKeepBall; }
  void set_goalie_penalty_taker(bool b) { m_bGoaliePenaltyTaker = b; }
  bool get_goalie_penalty_taker() const { return m_bGoaliePenaltyTaker; }

  void set_ball_speed_max_from_kick(double d) { m_dBallSpeedMaxFromKick = d; }
  double get_ball_speed_max_from_kick() const { return m_dBallSpeedMaxFromKick; }
  void set_dash_power_max(double d) { m_dDashPowerMax = d; }
  double get_dash_power_max() const { return m_dDashPowerMax; }
  void set_opp_offside_line(double d) { m_dOppOffsideLine = d; }
  double get_opp_offside_line() const { return m_dOppOffsideLine; }
  void set_our_offside_line(double d) { m_dOurOffsideLine = d; }
  double get_our_offside_line() const { return m_dOurOffsideLine; }
  void set_our_next_offside_line(double d) { m_dOurNextOffsideLine = d; }
  double get_our_next_offside_line() const { return m_dOurNextOffsideLine; }
  void set_count_of_unknown_opp_player_types(int n) { m_iCountOfUnknownOppPlayerTypes = n; }
  int get_count_of_unknown_opp_player_types() const { return m_iCountOfUnknownOppPlayerTypes; }
  // At most one opponent's type still unknown: the opponents' own types are used.
  bool opp_player_types_mostly_known() const { return get_count_of_unknown_opp_player_types() < 2; }

  void set_next_ball_pos_without_kick(_Pos p) { m_NextBallPosWithoutKick = p; }
  _Pos get_next_ball_pos_without_kick() const { return m_NextBallPosWithoutKick; }
  void set_next_ball_speed_without_kick(_Pos v) { m_NextBallSpeedWithoutKick = v; }
  _Pos get_next_ball_speed_without_kick() const { return m_NextBallSpeedWithoutKick; }
  void set_next_self_pos_without_dash(_Pos p) { m_NextSelfPosWithoutDash = p; }
  _Pos get_next_self_pos_without_dash() const { return m_NextSelfPosWithoutDash; }
  void set_next_self_speed_without_dash(_Pos v) { m_NextSelfSpeedWithoutDash = v; }

  void set_action_state(_ActionState s) { m_ActionState = s; }
  _ActionState get_action_state() const { return m_ActionState; }
  void set_stable_action_state(_ActionState s) { m_StableActionState = s; }
  _ActionState get_stable_action_state() const { return m_StableActionState; }

 private:
  // The ordering shared by both teams; teammates also count when their tackle
  // cycles left are 0.
  void set_order_near_to_ball(const _PlayerModel* players, bool tmates, int* computed_at, int* count,
                              int* index);

  CZorvClassPointers* m_pClassPointers;
  bool m_bBallInOurPenaltyArea = false;
  bool m_bBallAndOurGoalieInOurPenaltyArea = false;
  bool m_bBallInOppKickableAreaNextCycle = false;
  bool m_bBallInSelfCollisionAreaNextCycle = false;
  bool m_bBallInSelfCollisionAreaWithoutDashNextCycle = false;
  bool m_bBallInSelfKickableAreaNextCycle = false;
  bool m_bBallInSelfKickableAreaWithoutDashNextCycle = false;
  bool m_bBallInPressingRegion = false;
  bool m_bNowOrLaterOppKick = false;
  bool m_bNowOrLaterOurKick = false;
  bool m_bOffsideTrap = false;
  bool m_bOppCornerKick = false;
  bool m_bOurCornerKick = false;
  bool m_bOppFault = false;
  bool m_bOurFault = false;
  bool m_bOppKick = false;
  bool m_bOurKick = false;
  bool m_bOppIndirectFreeKick = false;
  bool m_bOurIndirectFreeKick = false;
  bool m_bOppKickIn = false;
  bool m_bOurKickIn = false;
  bool m_bOppGoalKick = false;
  bool m_bOurGoalKick = false;
  // Also read by the receive thread (the hear merge).
  std::atomic<bool> m_bActionDoKeepBall{false};
  bool m_bGoaliePenaltyTaker = false;
  double m_dBallSpeedMaxFromKick = 0.0;
  double m_dDashPowerMax = 100.0;
  double m_dOppOffsideLine = 0.0;
  double m_dOurOffsideLine = 0.0;
  double m_dOurNextOffsideLine = 0.0;
  // Also read by the receive thread (the update driver).
  std::atomic<int> m_iCountOfUnknownOppPlayerTypes{11};
  _Pos m_NextBallPosWithoutKick = {0.0, 0.0};
  _Pos m_NextBallSpeedWithoutKick = {0.0, 0.0};
  _Pos m_NextSelfPosWithoutDash = {UNKNOWN_VALUE, UNKNOWN_VALUE};
  _Pos m_NextSelfSpeedWithoutDash = {0.0, 0.0};
  _ActionState m_ActionState = static_cast<_ActionState>(2);
  _ActionState m_StableActionState = static_cast<_ActionState>(2);
  _KeepBall m_FirstOppToKeepBall = {};
  _KeepBall m_FirstTmateToKeepBall = {};
  std::vector<_KeepBall> m_TmatesToKeepBall;
  std::vector<_KeepBall> m_TmatesToBlockOpp;
  _OrderOfTmatesArray m_OrderOfTmatesNearToBall = {};
  _OrderOfOppsArray m_OrderOfOppsNearToBall = {};
};
