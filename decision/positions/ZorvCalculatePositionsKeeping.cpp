// Optimised keeping and blocking: a later, safer meeting point than the first interception.

#include "decision/positions/ZorvCalculatePositions.h"

#include <algorithm>
#include <cmath>

#include "decision/conditions/ZorvConditions.h"
#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"

namespace {

// How far blocking looks along the opponent's way.
constexpr int BLOCKING_STEPS = 3;
// A later meeting point must gain more cycles than this to be worth it.
constexpr int KEEPING_MIN_GAIN = 5;

_Pos plus(_Pos a, _Pos b) {
  return {a.x + b.x, a.y + b.y};
}

_Pos scaled(_Pos a, double k) {
  return {a.x * k, a.y * k};
}

bool in_region(_Pos p, const _Region& r) {
  return CZorvConditions::is_pos_in_region(p, r, 0.0);
}

}  // namespace

// Takes the interception already stored in kb and follows the ball past it, cycle by cycle, to
// pick a later target cycle. calc_position_to_keep_ball then plans for that target, first facing
// forward, then backward. kb is overwritten only on success, so after false the caller still holds
// the first interception.
bool CZorvCalculatePositions::calc_optimized_keeping(_KeepBall* kb) {
  if (kb == nullptr) {
    return false;
  }
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  CZorvCache* cache = m_pClassPointers->GetCachePointer();
  const CZorvStrategy* tables = m_pClassPointers->GetStrategyPointer();
  const int self = info->get_unum() - 1;
  // Uniform numbers run from 1 to 11, so self is a 0-based index and anything outside 0 to 10 is
  // refused.
  if (self < 0 || self > 10) {
    return false;
  }

  const int start = kb->turn_cycles + kb->dash_cycles + 1;
  const int opp_cycles = cache->get_first_opp_to_keep_ball_cycles();
  const _KeepBall* first_opp = cache->get_first_opp_to_keep_ball();
  int extra = 0;
  // While opponent types are still largely open, the first opponent may be faster than assumed, so
  // his arrival is brought forward. With opp_cycles 12 and extra 2, end is 9.
  if (!cache->opp_player_types_mostly_known() && first_opp->index != KEEP_BALL_NO_PLAYER) {
    extra = tables->GetMaxOfAdditionalCycles(first_opp->dash_cycles, true);
  }
  // No meeting can be estimated beyond the dash table, whatever the opponents do.
  const int end = std::min(opp_cycles - 1 - extra,
                           static_cast<int>(tables->GetForwardDashesDistanceArray(kb->player_type).size()));
  const double v_min = tables->GetDistanceAverageInOneCycle(info->get_player_type());
  const double body = info->get_body_angle();

  _Pos ball = kb->ball_pos;
  _Pos ball_vel = kb->ball_vel;
  _Pos player = kb->run_start;
  _Pos player_vel = kb->player_vel;
  const double player_decay = params->get_h_player_decay(kb->player_type);
  // Seeded with the first interception, so even the first later point must be nearer to the
  // opponent goal. Squared distances are enough because they are only compared.
  double previous = CZorvUtility::pp_square_dist(ball, CZorvStatics::OPP_GOAL_CENTER_POS);
  int last = -1;
  int best = -1;
  double best_value = 0.0;
  for (int t = start; t < end; t++) {
    ball = plus(ball, ball_vel);
    ball_vel = scaled(ball_vel, params->get_ball_decay());
    // No dash is modelled here: the player only drifts on his decaying velocity.
    player = plus(player, player_vel);
    player_vel = scaled(player_vel, player_decay);
    double to_goal = CZorvUtility::pp_square_dist(ball, CZorvStatics::OPP_GOAL_CENTER_POS);
    // The first failing cycle ends the scan instead of being skipped, so every cycle up to last
    // has passed all the tests.
    if (!in_region(ball, CZorvStatics::PITCH_AREA) || to_goal >= previous ||
        CZorvUtility::speed_value(ball_vel) < v_min ||
        !m_pClassPointers->GetConditionsPointer()->is_pos_safe_after_cycles(t)) {
      break;
    }
    previous = to_goal;
    // Since t stays below end, last never exceeds end, which keeps the target inside both the
    // opponent limit and the dash table.
    last = t + 1;
    double value = info->get_secure_dir(player, ball, body, kb->radius, kb->turn_tolerance);
    // Ties go to the later cycle. Negative values never qualify, so best can stay -1 while last is
    // set.
    if (value >= best_value) {
      best_value = value;
      best = t + 1;
    }
  }
  if (last < 0) {
    return false;
  }
  int target;
  if (kb->turn_cycles == 0) {
    // Each accepted step raises last by one from start, so without a turn at least six steps must
    // pass. With start 6, last must reach 12.
    if (last - start <= KEEPING_MIN_GAIN) {
      return false;
    }
    target = last;
  } else {
    // With last 14, a best of 10 is taken because it gives up only 4 cycles, while a best of 8
    // loses to 14.
    target = best >= 0 && last - best <= KEEPING_MIN_GAIN ? best : last;
  }

  // Rebuilds the record from scratch for each attempt, so nothing from a failed forward search
  // leaks into the backward one.
  auto set_up = [&](_KeepBall* n) {
    *n = _KeepBall();
    if (!info->set_keep_ball_parameters(n, TEAM_OUR, self, 10, 10, true, true, 0, 0, 0)) {
      return false;
    }
    n->area = kb->area;
    n->reach = kb->reach;
    n->radius = kb->radius;
    n->turn_tolerance = kb->turn_tolerance;
    n->max_cycles = target;
    return true;
  };
  _KeepBallStrategy strategy;
  strategy.flags = KEEP_BALL_TO_LAST_CYCLE;
  _KeepBall n;
  if (set_up(&n) && calc_position_to_keep_ball(&n, &strategy, false)) {
    *kb = n;
    return true;
  }
  if (target <= CZorvStatics::MAX_BACKWARD_CYCLES && set_up(&n)) {
    // The backward run is searched as a forward run with the body reversed.
    n.body_dir = utility->add_dir(n.body_dir, 180.0);
    strategy.flags |= KEEP_BALL_BACKWARD;
    if (calc_position_to_keep_ball(&n, &strategy, false)) {
      // The same half turn again restores the body direction before the record goes to the caller.
      n.body_dir = utility->add_dir(n.body_dir, 180.0);
      *kb = n;
      return true;
    }
  }
  return false;
}

// Tries up to BLOCKING_STEPS points ahead along kb->ball_vel and plans a run to meet the target at
// the best cycle found. As in keeping, kb changes only on success.
bool CZorvCalculatePositions::calc_optimized_blocking(_KeepBall* kb) {
  if (kb == nullptr) {
    return false;
  }
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  const int self = info->get_unum() - 1;
  if (self < 0 || self > 10) {
    return false;
  }
  const double body = info->get_body_angle();
  const double player_decay = params->get_h_player_decay(kb->player_type);
  int t = kb->turn_cycles + kb->dash_cycles;
  _Pos target = kb->ball_pos;
  _Pos player = kb->run_start;
  _Pos player_vel = kb->player_vel;
  // Lies below any angle in degrees, so the first step cannot trigger the break.
  double previous = -361.0;
  double best_value = 0.0;
  int best = -1;
  // The region test sees the point before it is advanced, so the last point examined may lie just
  // outside the pitch.
  for (int step = 0; step < BLOCKING_STEPS && in_region(target, CZorvStatics::PITCH_AREA); step++) {
    target = plus(target, kb->ball_vel);
    player = plus(player, player_vel);
    player_vel = scaled(player_vel, player_decay);
    t += 1;
    double value = info->get_secure_dir(player, target, body, kb->radius, kb->turn_tolerance);
    if (value >= best_value) {
      best_value = value;
      // With 1 turn and 4 dashes, t starts at 5. Values 20, 35 and 30 give best 7, then 8, and the
      // drop to 30 ends the loop.
      best = t + 1;
    }
    if (value < previous) {
      break;
    }
    previous = value;
  }
  if (best < 0) {
    return false;
  }
  _KeepBall n;
  n.ball_pos = info->get_next_target_pos();
  n.ball_vel = kb->ball_vel;
  if (!info->set_keep_ball_parameters(&n, TEAM_OUR, self, 10, 10, false, true, 0, 0, 0)) {
    return false;
  }
  n.area = kb->area;
  n.reach = kb->reach;
  n.radius = kb->radius;
  n.turn_tolerance = kb->turn_tolerance;
  n.max_cycles = best;
  _KeepBallStrategy strategy;
  strategy.flags = KEEP_BALL_OWN_BALL_DECAY | KEEP_BALL_TO_LAST_CYCLE;
  // A decay of 1.0 keeps the target's speed constant, matching the loop above, which never slows
  // it.
  strategy.ball_decay = 1.0;
  if (!calc_position_to_keep_ball(&n, &strategy, false)) {
    return false;
  }
  *kb = n;
  return true;
}
