// Optimised keeping and blocking: a later, safer meeting point than the first interception.

#include "decision/ZorvCalculatePositions.h"

#include <algorithm>
#include <cmath>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"

namespace {

constexpr double RAD_TO_DEG = 180.0 / 3.141592653589793;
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
  // Stands in for CZorvConditions::is_pos_in_region (margin 0) until the predicates exist.
  return r.x_min <= p.x && p.x <= r.x_max && r.y_min <= p.y && p.y <= r.y_max;
}

// Stands in for CZorvInfo::get_secure_dir until the motion prediction exists.
double secure_dir(const CZorvUtility* utility, _Pos from, _Pos to, double dir, double radius, double extra) {
  // The result is the slack in degrees between the half-angle of the circle about the target and
  // the turn needed from dir: with radius 1, distance 2, extra 0 and dir 10 degrees off, it is 30
  // - 10 = 20. Below zero, dir lies outside the allowed cone.
  double d = CZorvUtility::pp_dist(from, to);
  if (d <= radius) {
    return 180.0;
  }
  double s = std::asin(std::clamp(radius / d, -1.0, 1.0)) * RAD_TO_DEG + extra;
  // Far targets keep at least 5 degrees: radius 1 at distance 60 gives only about 0.95 when extra
  // is 0.
  if (s <= 5.0) {
    s = 5.0;
  }
  return s - std::fabs(utility->sub_dir(utility->pp_dir(from, to), dir));
}

// Stands in for CZorvInfo::get_next_target_pos until the motion prediction
// exists: the ball one cycle on, kept on the pitch.
_Pos next_target_pos(const _WorldModel* wm) {
  // An unknown ball counts as lying on ZERO_POS, and a velocity more than 10 cycles old as
  // ZERO_SPEED, so at time 111 one from time 100 is dropped.
  _Pos ball = wm->ball_pos.time != UNKNOWN_TIME ? wm->ball_pos.value : CZorvStatics::ZERO_POS;
  _Pos vel = wm->ball_vel.time != UNKNOWN_TIME && wm->ball_vel.time >= wm->time - 10
                 ? wm->ball_vel.value
                 : CZorvStatics::ZERO_SPEED;
  return CZorvUtility::normalized_pos_inside_pitch(plus(ball, vel));
}

// Stands in for CZorvConditions::is_pos_safe_after_cycles until the predicates
// exist: every position counts as safe.
bool is_pos_safe_after_cycles(int) {
  return true;
}

// Stands in for CZorvStrategy::GetDistanceAverageInOneCycle until the per-type
// tables exist: three full dashes and a rest from rest, averaged over four cycles.
double distance_average_in_one_cycle(const CZorvParameters* params, const CZorvUtility* utility,
                                     _PlayerType type) {
  int t = type >= 0 && type < 18 ? type : 0;
  double thr = params->get_recover_dec_thr() * params->get_stamina_max() + 1.0;
  double stamina = params->get_stamina_max();
  double speed = 0.0;
  double sum = 0.0;
  for (int cycle = 1; cycle <= 4; cycle++) {
    double power = cycle % 4 == 0 ? 0.0 : std::min(params->get_max_power(), stamina - thr);
    speed += params->get_h_effort_max(t) * params->get_h_dash_power_rate(t) * power;
    utility->normalized_dash_speed_and_dash_power(t, &speed, &power);
    // The speed is summed before it decays because it is the distance covered in this cycle; the
    // resting fourth cycle still adds what is left of it.
    sum += speed;
    speed *= params->get_h_player_decay(t);
    stamina = utility->normalized_stamina(stamina - power + params->get_h_stamina_inc_max(t));
  }
  return sum / 4.0;
}

// Stands in for CZorvStrategy::GetMaxOfAdditionalCycles(n, true) until the
// per-type tables exist: no type is taken as slower than the default one.
int max_of_additional_cycles(int) {
  return 0;
}

// Stands in for the size of CZorvStrategy::GetForwardDashesDistanceArray until
// the dash tables exist.
int forward_table_size(const CZorvParameters* params, const CZorvUtility* utility, _PlayerType type) {
  int t = type >= 0 && type < 18 ? type : 0;
  double thr = params->get_recover_dec_thr() * params->get_stamina_max() + 1.0;
  double stamina = params->get_stamina_max();
  double speed = 0.0;
  double distance = 0.0;
  int size = 1;
  while (distance < 138.95682782792647 && size < 1000) {
    double power = params->get_max_power() > stamina - thr ? stamina - thr : params->get_max_power();
    speed += params->get_h_dash_power_rate(t) * power * params->get_h_effort_max(t);
    utility->normalized_dash_speed_and_dash_power(t, &speed, &power);
    distance += speed;
    size += 1;
    speed *= params->get_h_player_decay(t);
    stamina = utility->normalized_stamina(stamina - power + params->get_h_stamina_inc_max(t));
  }
  return size;
}

}  // namespace

// Follows the ball cycle by cycle from the meeting point in kb, with the player coasting, to find
// how late it can still be met before the first opponent, then has calc_position_to_keep_ball
// rebuild the interception up to that limit.
bool CZorvCalculatePositions::calc_optimized_keeping(_KeepBall* kb) {
  if (kb == nullptr) {
    return false;
  }
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  CZorvCache* cache = m_pClassPointers->GetCachePointer();
  const int self = info->get_unum() - 1;
  if (self < 0 || self > 10) {
    return false;
  }

  // The first cycle after the present meeting: 2 turns and 5 dashes make it 8.
  const int start = kb->turn_cycles + kb->dash_cycles + 1;
  const int opp_cycles = cache->get_first_opp_to_keep_ball_cycles();
  const _KeepBall* first_opp = cache->get_first_opp_to_keep_ball();
  int extra = 0;
  if (cache->get_count_of_unknown_opp_player_types() >= 2 && first_opp->index != KEEP_BALL_NO_PLAYER) {
    extra = max_of_additional_cycles(first_opp->dash_cycles);
  }
  // No meeting can be estimated beyond the dash table, whatever the opponents do.
  const int end = std::min(opp_cycles - 1 - extra, forward_table_size(params, utility, kb->player_type));
  const double v_min = distance_average_in_one_cycle(params, utility, info->get_player_type());
  const double body = info->get_body_angle();

  _Pos ball = kb->ball_pos;
  _Pos ball_vel = kb->ball_vel;
  _Pos player = kb->run_start;
  _Pos player_vel = kb->player_vel;
  const double player_decay = params->get_h_player_decay(kb->player_type);
  double previous = CZorvUtility::pp_square_dist(ball, CZorvStatics::OPP_GOAL_CENTER_POS);
  int last = -1;
  int best = -1;
  double best_value = 0.0;
  // The bound is exclusive and already one below the opponents' cycles: with 20 of them, extra 0
  // and a longer table, t stops at 18.
  for (int t = start; t < end; t++) {
    ball = plus(ball, ball_vel);
    ball_vel = scaled(ball_vel, params->get_ball_decay());
    player = plus(player, player_vel);
    player_vel = scaled(player_vel, player_decay);
    double to_goal = CZorvUtility::pp_square_dist(ball, CZorvStatics::OPP_GOAL_CENTER_POS);
    // The search ends at the first cycle in which the ball is off the pitch, no nearer to the goal
    // or slower than v_min; last is set after this test, so that cycle is not counted.
    if (!in_region(ball, CZorvStatics::PITCH_AREA) || to_goal >= previous ||
        CZorvUtility::speed_value(ball_vel) < v_min || !is_pos_safe_after_cycles(t)) {
      break;
    }
    previous = to_goal;
    // The limit is stored as t + 1 since max_cycles is exclusive: testing cycle 8 needs a limit of
    // 9.
    last = t + 1;
    double value = secure_dir(utility, player, ball, body, kb->radius, kb->turn_tolerance);
    // As best_value starts at 0, a cycle with negative slack is never best, and equal values
    // favour the later cycle.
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
    // With start 8, last must reach 14 before the player gives up a meeting he can run to without
    // turning.
    if (last - start <= KEEPING_MIN_GAIN) {
      return false;
    }
    target = last;
  } else {
    // When the present meeting needs a turn, the cycle with the most slack wins if it lies within
    // 5 of last: with last 18, best 14 gives 14 but best 10 gives 18.
    target = best >= 0 && last - best <= KEEPING_MIN_GAIN ? best : last;
  }

  auto set_up = [&](_KeepBall* n) {
    *n = _KeepBall();
    if (!info->set_keep_ball_parameters(n, 0, self, 10, 10, true, true, 0, 0, 0)) {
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
  // A failed run leaves n describing its last tested cycle, so the second attempt needs a fresh
  // set_up.
  if (target <= CZorvStatics::MAX_BACKWARD_CYCLES && set_up(&n)) {
    n.body_dir = utility->add_dir(n.body_dir, 180.0);
    strategy.flags |= KEEP_BALL_BACKWARD;
    if (calc_position_to_keep_ball(&n, &strategy, false)) {
      // The search ran with the body direction reversed; this turns it back, so that the stored
      // record gives the way the body faces.
      n.body_dir = utility->add_dir(n.body_dir, 180.0);
      *kb = n;
      return true;
    }
  }
  return false;
}

// Looks along the dribbled ball's way for the cycle with the most angular slack, then rebuilds the
// interception with calc_position_to_keep_ball. Both steps take the ball's velocity as constant.
bool CZorvCalculatePositions::calc_optimized_blocking(_KeepBall* kb) {
  if (kb == nullptr) {
    return false;
  }
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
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
  // Lower than secure_dir can return, so the first step never counts as a fall.
  double previous = -361.0;
  double best_value = 0.0;
  int best = -1;
  for (int step = 0; step < BLOCKING_STEPS && in_region(target, CZorvStatics::PITCH_AREA); step++) {
    target = plus(target, kb->ball_vel);
    player = plus(player, player_vel);
    player_vel = scaled(player_vel, player_decay);
    t += 1;
    double value = secure_dir(utility, player, target, body, kb->radius, kb->turn_tolerance);
    // With 5 cycles in kb and values 12, 20 and 15, the second step sets best to 8 and the third
    // ends the loop; values all below 0 leave best at -1, and the method fails.
    if (value >= best_value) {
      best_value = value;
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
  // The rebuilt run starts from the ball of the next cycle, not from kb's meeting point, and n
  // holds both ball values before the set-up call.
  n.ball_pos = next_target_pos(m_pClassPointers->GetWorldModelPointer()->get_world_model());
  n.ball_vel = kb->ball_vel;
  if (!info->set_keep_ball_parameters(&n, 0, self, 10, 10, false, true, 0, 0, 0)) {
    return false;
  }
  n.area = kb->area;
  n.reach = kb->reach;
  n.radius = kb->radius;
  n.turn_tolerance = kb->turn_tolerance;
  n.max_cycles = best;
  _KeepBallStrategy strategy;
  strategy.flags = KEEP_BALL_OWN_BALL_DECAY | KEEP_BALL_TO_LAST_CYCLE;
  // A decay of 1.0 keeps the ball at constant speed, matching the loop above, where kb->ball_vel
  // is added undiminished.
  strategy.ball_decay = 1.0;
  if (!calc_position_to_keep_ball(&n, &strategy, false)) {
    return false;
  }
  *kb = n;
  return true;
}
