// Stand-ins for operations of other classes that the skills and the off-ball
// calculations call before those classes have them: each is small, defined and
// marked with the operation it stands in for, and goes once the real one exists.
#pragma once

#include <cmath>
#include <vector>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvTypes.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvKeepBall.h"
#include "world_model/ZorvWorldModel.h"

namespace zorv_pending {

// ---- Command predicates (stand in for CZorvConditions') ----

// Stands in for CZorvConditions::is_one_main_command_this_cycle: a catch, dash,
// kick, move, tackle or turn among the array's commands; index the first one.
inline bool is_one_main_command_this_cycle(const _CommandsArray* commands, int* index = nullptr) {
  for (int i = 0; commands != nullptr && i < commands->count && i < COMMANDS_ARRAY_SIZE; i++) {
    const int name = commands->commands[i].name;
    if (name >= COMMAND_CATCH && name <= COMMAND_TURN) {
      if (index != nullptr) {
        *index = i;
      }
      return true;
    }
  }
  return false;
}

// Stand in for CZorvConditions::is_turn_have_effect and is_dash_have_effect.
inline bool is_turn_have_effect(double moment, double threshold) {
  return std::fabs(moment) >= threshold;
}
inline bool is_dash_have_effect(double power, double threshold) {
  return std::fabs(power) >= threshold;
}

// Stands in for CZorvConditions::is_turn_neck_have_effect.
inline bool is_turn_neck_have_effect(CZorvClassPointers* p, double moment, double threshold) {
  const double head = p->GetInfoPointer()->get_head_angle();
  if ((head == 90.0 && moment > 0.0) || (head == -90.0 && moment < 0.0)) {
    return false;
  }
  return std::fabs(moment) >= threshold;
}

// Stands in for CZorvConditions::is_possible_turn_neck_with_dir.
inline bool is_possible_turn_neck_with_dir(CZorvClassPointers* p, double moment, double margin) {
  const double head = p->GetInfoPointer()->get_head_angle();
  const CZorvParameters* params = p->GetParametersPointer();
  return head + moment <= params->get_max_neck_ang() + margin &&
         head + moment >= params->get_min_neck_ang() - margin;
}

// ---- Roles and geometry predicates (stand in for CZorvConditions') ----

inline bool is_defender(_PlayerRole role) {
  return role >= 2 && role <= 64;
}
inline bool is_midfielder(_PlayerRole role) {
  return role >= 128 && role <= 2048;
}
inline bool is_offender(_PlayerRole role) {
  return role >= 4096 && role <= 16384;
}
// Stands in for CZorvConditions::is_equal_to: a within d of b.
inline bool is_equal_to(_Pos a, _Pos b, double d) {
  return CZorvUtility::pp_square_dist(a, b) <= d * d;
}
// Stands in for CZorvConditions::is_pos_in_region.
inline bool is_pos_in_region(_Pos p, _Region r, double m) {
  return r.x_min - m <= p.x && p.x <= r.x_max + m && r.y_min - m <= p.y && p.y <= r.y_max + m;
}
// Stands in for CZorvConditions::is_pos_in_our_penalty_area.
inline bool is_pos_in_our_penalty_area(_Pos p, double m) {
  return is_pos_in_region(p, CZorvStatics::PENALTY_AREA, m);
}

// Stand in for CZorvConditions::is_tmate_near_to_pos and is_opp_near_to_pos: a
// known player of the current record within r of pos (the player itself skipped).
inline bool is_player_near_to_pos(CZorvClassPointers* p, bool tmates, _Pos pos, double r, bool goalie) {
  const _WorldModel* wm = p->GetWorldModelPointer()->get_world_model();
  const int self = p->GetInfoPointer()->get_unum() - 1;
  const _PlayerModel* players = tmates ? wm->tmates : wm->opps;
  for (int i = 0; i < 11; i++) {
    const _PlayerModel& m = players[i];
    if ((tmates && i == self) || m.pos.time == UNKNOWN_TIME || m.visibility.value == VISIBILITY_LOST) {
      continue;
    }
    if (!goalie && m.type.time != UNKNOWN_TIME && m.type.value == 18) {
      continue;
    }
    if (CZorvUtility::pp_square_dist(m.pos.value, pos) <= r * r) {
      return true;
    }
  }
  return false;
}
inline bool is_tmate_near_to_pos(CZorvClassPointers* p, _Pos pos, double r, bool goalie) {
  return is_player_near_to_pos(p, true, pos, r, goalie);
}
inline bool is_opp_near_to_pos(CZorvClassPointers* p, _Pos pos, double r, bool goalie) {
  return is_player_near_to_pos(p, false, pos, r, goalie);
}

// ---- Play-mode predicates (stand in for CZorvConditions'): the cache's flags ----

inline bool is_or_will_be_opp_kick(CZorvClassPointers* p) {
  return p->GetCachePointer()->get_now_or_later_opp_kick();
}
inline bool is_or_will_be_our_kick(CZorvClassPointers* p) {
  return p->GetCachePointer()->get_now_or_later_our_kick();
}
inline bool is_opp_goal_kick(CZorvClassPointers* p) {
  return p->GetCachePointer()->get_opp_goal_kick();
}
inline bool is_our_goal_kick(CZorvClassPointers* p) {
  return p->GetCachePointer()->get_our_goal_kick();
}
// Stands in for CZorvConditions::is_our_kick_off: never.
inline bool is_our_kick_off(CZorvClassPointers*) {
  return false;
}
// Stands in for CZorvConditions::is_our_goalie_catch_ball: never.
inline bool is_our_goalie_catch_ball(CZorvClassPointers*) {
  return false;
}
// Stands in for CZorvConditions::is_offside_trap: never.
inline bool is_offside_trap(CZorvClassPointers*) {
  return false;
}
// Stands in for CZorvConditions::is_receiving_see_info_next_cycle: always.
inline bool is_receiving_see_info_next_cycle(CZorvClassPointers*) {
  return true;
}

// ---- Motion prediction (stand in for CZorvInfo's) ----

// Stands in for CZorvInfo::get_next_self_position: the own position plus the own
// velocity, a dash along the body added; UNKNOWN_POSITION when never seen.
inline _Pos get_next_self_position(CZorvClassPointers* p, const _CommandsArray* commands) {
  const _WorldModel* wm = p->GetWorldModelPointer()->get_world_model();
  const int self = p->GetInfoPointer()->get_unum() - 1;
  if (self < 0 || self > 10) {
    return CZorvStatics::UNKNOWN_POSITION;
  }
  const _PlayerModel& me = wm->tmates[self];
  if (me.pos.time == UNKNOWN_TIME || me.body_angle.time == UNKNOWN_TIME) {
    return CZorvStatics::UNKNOWN_POSITION;
  }
  _Pos v = me.vel.time == UNKNOWN_TIME ? CZorvStatics::ZERO_SPEED : me.vel.value;
  const CZorvParameters* params = p->GetParametersPointer();
  const _PlayerType t = p->GetInfoPointer()->get_player_type();
  for (int i = 0; commands != nullptr && i < commands->count && i < COMMANDS_ARRAY_SIZE; i++) {
    if (commands->commands[i].name == COMMAND_DASH) {
      const double a =
          commands->commands[i].power * params->get_h_dash_power_rate(t) * params->get_h_effort_max(t);
      const double b = me.body_angle.value * M_PI / 180.0;
      v = {v.x + a * std::cos(b), v.y + a * std::sin(b)};
    }
  }
  return {me.pos.value.x + v.x, me.pos.value.y + v.y};
}

// Stands in for CZorvInfo::get_next_ball_position: the ball plus its velocity.
inline _Pos get_next_ball_position(CZorvClassPointers* p, const _CommandsArray*) {
  const _WorldModel* wm = p->GetWorldModelPointer()->get_world_model();
  if (wm->ball_pos.time == UNKNOWN_TIME) {
    return CZorvStatics::UNKNOWN_POSITION;
  }
  const _Pos v = wm->ball_vel.time == UNKNOWN_TIME ? CZorvStatics::ZERO_SPEED : wm->ball_vel.value;
  return {wm->ball_pos.value.x + v.x, wm->ball_pos.value.y + v.y};
}

// Stand in for CZorvInfo::get_next_tmate_position and get_next_opp_position.
inline _Pos next_player_position(const _PlayerModel& m) {
  if (m.pos.time == UNKNOWN_TIME) {
    return CZorvStatics::UNKNOWN_POSITION;
  }
  if (m.vel.time == UNKNOWN_TIME) {
    return m.pos.value;
  }
  return {m.pos.value.x + m.vel.value.x, m.pos.value.y + m.vel.value.y};
}
inline _Pos get_next_tmate_position(CZorvClassPointers* p, int i) {
  return next_player_position(p->GetWorldModelPointer()->get_world_model()->tmates[i]);
}
inline _Pos get_next_opp_position(CZorvClassPointers* p, int i) {
  return next_player_position(p->GetWorldModelPointer()->get_world_model()->opps[i]);
}

// Stand in for CZorvInfo::get_max_turn_dir and get_min_turn_dir.
inline double get_max_turn_dir(CZorvClassPointers* p, double speed, _PlayerType t) {
  const CZorvParameters* params = p->GetParametersPointer();
  return params->get_max_moment() / (1.0 + params->get_h_inertia_moment(t) * speed);
}
inline double get_min_turn_dir(CZorvClassPointers* p, double speed, _PlayerType t) {
  const CZorvParameters* params = p->GetParametersPointer();
  return params->get_min_moment() / (1.0 + params->get_h_inertia_moment(t) * speed);
}

// Stands in for CZorvInfo::get_speed_dash_max: the strongest dash that keeps the
// stamina above the recovery threshold (a backward dash costs twice).
inline double get_speed_dash_max(CZorvClassPointers* p, _PlayerType t, double stamina, double sign) {
  const CZorvParameters* params = p->GetParametersPointer();
  const double safe = stamina - params->get_recover_dec_thr() * params->get_stamina_max() - 1.0;
  const double k = sign == -1.0 ? 2.0 : 1.0;
  const double power = std::min(params->get_max_power(), safe / k);
  return sign * params->get_h_effort_max(t) * params->get_h_dash_power_rate(t) * power;
}

// Stands in for CZorvInfo::get_speed_dash_to_obtain_speed_value.
inline double get_speed_dash_to_obtain_speed_value(_Pos vel, double body, double speed) {
  const double b = body * M_PI / 180.0;
  const double a = vel.x * std::cos(b) + vel.y * std::sin(b);
  const double l = vel.y * std::cos(b) - vel.x * std::sin(b);
  if (std::fabs(speed) > std::fabs(l)) {
    const double sign = speed > 0.0 ? 1.0 : (speed < 0.0 ? -1.0 : 0.0);
    return sign * std::sqrt(speed * speed - l * l) - a;
  }
  return -a;
}

// Stands in for CZorvInfo::get_speed_dash_to_keep_ball_safe: the speed gain along
// the body that brings the record's player to the object next cycle, within the
// stamina-safe dash both ways; 0 once the object is within the radius less keep.
inline double get_speed_dash_to_keep_ball_safe(CZorvClassPointers* p, const _KeepBall* kb, bool, double keep,
                                               double, bool, double) {
  const CZorvParameters* params = p->GetParametersPointer();
  const CZorvInfo* info = p->GetInfoPointer();
  const double s_max = params->get_h_speed_dash_max(kb->player_type);
  const double hi = std::min(s_max, get_speed_dash_max(p, info->get_player_type(), info->get_stamina(), 1.0));
  const double lo =
      std::max(get_speed_dash_max(p, info->get_player_type(), info->get_stamina(), -1.0), -s_max);
  const _Pos r = CZorvUtility::rotate(kb->player_pos, kb->ball_pos, -kb->body_dir);
  const double dx = r.x - kb->player_pos.x;
  const double k = kb->radius - keep;
  if (CZorvUtility::pp_square_dist(kb->player_pos, kb->ball_pos) <= k * k) {
    return 0.0;
  }
  const double b = kb->body_dir * M_PI / 180.0;
  const double along = kb->player_vel.x * std::cos(b) + kb->player_vel.y * std::sin(b);
  return std::max(std::min(dx - along, hi), lo);
}

// ---- Interception (stand in for CZorvInfo's set-up and CZorvCalculatePositions') ----

// Stands in for CZorvInfo::set_keep_ball_parameters for the own player (team 0,
// index unum - 1, ball left as the caller wrote it): type, position, velocity,
// body, stamina and radius from the current record; dash and turn cycles 0.
inline bool set_keep_ball_parameters(CZorvClassPointers* p, _KeepBall* kb) {
  const _WorldModel* wm = p->GetWorldModelPointer()->get_world_model();
  const CZorvParameters* params = p->GetParametersPointer();
  const int self = p->GetInfoPointer()->get_unum() - 1;
  kb->team = 0;
  kb->index = self;
  if (self < 0 || self > 10) {
    return false;
  }
  const _PlayerModel& me = wm->tmates[self];
  kb->model = 1;
  kb->player_type = me.type.time == UNKNOWN_TIME ? p->GetInfoPointer()->get_player_type() : me.type.value;
  kb->player_pos = me.pos.time == UNKNOWN_TIME ? CZorvStatics::ZERO_POS : me.pos.value;
  kb->player_vel = me.vel.time == UNKNOWN_TIME ? CZorvStatics::ZERO_SPEED : me.vel.value;
  kb->body_dir = me.body_angle.time == UNKNOWN_TIME ? CZorvStatics::ZERO_DIR : me.body_angle.value;
  kb->stamina = me.stamina.time == UNKNOWN_TIME ? params->get_stamina_max() : me.stamina.value;
  kb->radius =
      kb->player_type == 18 ? params->get_catchable_area() : params->get_h_kickable_area(kb->player_type);
  kb->run_start = kb->player_pos;
  kb->dash_cycles = 0;
  kb->turn_cycles = 0;
  kb->turn_angle = 0.0;
  return true;
}

// Stands in for CZorvCalculatePositions::calc_position_to_keep_ball on an object
// that lies still: turn (one cycle per max turn) toward it unless it lies within
// the turn tolerance, then full dashes along the body until it is within reach.
inline bool calc_position_to_keep_ball(CZorvClassPointers* p, _KeepBall* kb) {
  const CZorvParameters* params = p->GetParametersPointer();
  const CZorvUtility* u = p->GetUtilityPointer();
  const _PlayerType t = kb->player_type;
  _Pos pos = kb->player_pos;
  _Pos vel = kb->player_vel;
  const double d = CZorvUtility::pp_dist(pos, kb->ball_pos);
  kb->turn_cycles = 0;
  kb->dash_cycles = 0;
  kb->turn_angle = 0.0;
  kb->run_start = pos;
  if (d <= kb->reach) {
    return true;
  }
  const double rel = u->sub_dir(u->pp_dir(pos, kb->ball_pos), kb->body_dir);
  const double allowed = std::asin(std::min(1.0, kb->reach / d)) * 180.0 / M_PI + kb->turn_tolerance;
  if (std::fabs(rel) > allowed) {
    double left = rel;
    const double decay = params->get_h_player_decay(t);
    while (std::fabs(left) > 1e-10 && kb->turn_cycles < kb->max_cycles) {
      const double reach = get_max_turn_dir(p, CZorvUtility::speed_value(vel), t);
      const double step = std::clamp(left, -reach, reach);
      if (kb->turn_cycles == 0) {
        kb->turn_angle = params->get_max_moment() * step / reach;
      }
      left -= step;
      pos = {pos.x + vel.x, pos.y + vel.y};
      vel = {vel.x * decay, vel.y * decay};
      kb->turn_cycles++;
    }
    kb->body_dir = u->pp_dir(pos, kb->ball_pos);
  }
  kb->run_start = pos;
  const double b = kb->body_dir * M_PI / 180.0;
  const double gain = params->get_h_speed_dash_max(t);
  const double decay = params->get_h_player_decay(t);
  double speed = vel.x * std::cos(b) + vel.y * std::sin(b);
  double covered = 0.0;
  const double need = CZorvUtility::pp_dist(pos, kb->ball_pos) - kb->reach;
  while (covered < need) {
    if (kb->turn_cycles + kb->dash_cycles >= kb->max_cycles) {
      return false;
    }
    speed = std::min(speed + gain, params->get_h_player_speed_max(t));
    covered += speed;
    speed *= decay;
    kb->dash_cycles++;
  }
  kb->player_pos = pos;
  return true;
}

// Stands in for CZorvInfo::get_distance_made_by_ball_with_speed_in_cycles: the
// decay series, n cycles of v when the ball does not decay.
inline double get_distance_made_by_ball_with_speed_in_cycles(CZorvClassPointers* p, double v, int n) {
  const double decay = p->GetParametersPointer()->get_ball_decay();
  if (std::fabs(1.0 - decay) < 1e-10) {
    return v * n;
  }
  return v * (1.0 - std::pow(decay, n)) / (1.0 - decay);
}

// Stands in for CZorvUtility::get_pos_most_close_to_target_pos_in_given_dir_out_of_restricted_area:
// the target itself.
inline _Pos get_pos_most_close_to_target_pos_in_given_dir_out_of_restricted_area(CZorvClassPointers*, _Pos,
                                                                                 _Pos, _Pos target, bool,
                                                                                 double) {
  return target;
}

// ---- Marking and attraction predicates (stand in for CZorvConditions') ----

// Stands in for CZorvConditions::is_pos_marked_by_tmate: nobody marks.
inline bool is_pos_marked_by_tmate(CZorvClassPointers*, _Pos, double, int* index) {
  if (index != nullptr) {
    *index = -32768;
  }
  return false;
}
// Stands in for CZorvConditions::is_tmate_marking_pos: we do not mark it yet.
inline bool is_tmate_marking_pos(CZorvClassPointers*, _Pos, double, int) {
  return false;
}
// Stands in for CZorvConditions::is_tmate_trying_to_mark_pos: nobody else tries.
inline int is_tmate_trying_to_mark_pos(CZorvClassPointers*, _Pos, int) {
  return -1;
}
// Stands in for CZorvConditions::is_tmate_attracted_by_pos_when_defends: always.
inline bool is_tmate_attracted_by_pos_when_defends(CZorvClassPointers*, int, _Pos, _Pos) {
  return true;
}
// Stands in for CZorvInfo::get_max_free_dist: no free room known.
inline double get_max_free_dist(CZorvClassPointers*, _Pos) {
  return 0.0;
}

}  // namespace zorv_pending
