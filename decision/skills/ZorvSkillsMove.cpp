// Movement skills: going to a position or to the ball, the formation movement in defence and attack,
// pressing.
#include "decision/skills/ZorvSkills.h"

#include <algorithm>
#include <cmath>

#include "decision/conditions/ZorvConditions.h"
#include "decision/positions/ZorvCalculatePositions.h"
#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvCommandsList.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvMessage.h"
#include "world_model/ZorvWorldModel.h"

namespace {

constexpr int NO_CYCLES = NO_LIMIT_VALUE;
constexpr double DEMARCATE_RADII[] = {0.0, 2.0, 5.0, NO_LIMIT_VALUE};
constexpr double DEMARCATE_DIRECTIONS[] = {0, 45, -45, 90, -90, 135, -135, 180, NO_LIMIT_VALUE};

double sign_of(double v) {
  return v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0);
}

// Whether a turn of `moment` carries on the way the last cycle's turn went: that
// turn, cut short by the speed the player had (his speed now over one cycle's
// decay, a turn adds none), turned him less than a half turn, and the new one goes
// the same way. A half turn made in full turns back whichever its sign.
bool is_turn_carrying_on_last_turn(CZorvClassPointers* p, double moment) {
  const CZorvInfo* info = p->GetInfoPointer();
  const CZorvParameters* params = p->GetParametersPointer();
  const CZorvCyclesInfo* cycles = p->GetCyclesInfoPointer();
  _Command last = {};
  if (!p->GetCommandsListPointer()->was_command(cycles->get_last_time(), cycles->get_last_cycle(),
                                                COMMAND_TURN, &last)) {
    return false;
  }
  const _PlayerType t = info->get_player_type();
  const double decay = params->get_h_player_decay(t);
  const double speed_then = decay > 0.0 ? info->get_speed_value() / decay : info->get_speed_value();
  const double turned = last.dir / (1.0 + params->get_h_inertia_moment(t) * speed_then);
  return std::isfinite(turned) && std::fabs(turned) < CZorvStatics::HALF_TURN && sign_of(turned) != 0.0 &&
         sign_of(turned) == sign_of(moment);
}

}  // namespace

bool CZorvSkills::append_turn(_CommandsArray* commands, double moment, _CommandImportance importance) {
  _Command* c = append_command(commands);
  if (c == nullptr) {
    return false;
  }
  c->name = COMMAND_TURN;
  c->importance = importance;
  c->dir = moment;
  return true;
}

bool CZorvSkills::append_dash(_CommandsArray* commands, double power, _CommandImportance importance) {
  _Command* c = append_command(commands);
  if (c == nullptr) {
    return false;
  }
  c->name = COMMAND_DASH;
  c->importance = importance;
  c->power = power;
  return true;
}

double CZorvSkills::dash_power_for_speed(double s, _PlayerType type) const {
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  const double rate =
      CZorvStatics::dash_power_push(s) * params->get_h_dash_power_rate(type) * params->get_h_effort_max(type);
  return rate != 0.0 ? s / rate : 0.0;
}

double CZorvSkills::keep_stamina_safe(double s) const {
  const CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const _PlayerType t = info->get_player_type();
  const double stamina = info->get_stamina();
  // Below the safe level the strongest safe dash comes out with the wrong sign;
  // no dash of the skill then spends stamina.
  const double forward =
      std::max(0.0, m_pClassPointers->GetInfoPointer()->get_speed_dash_max(t, stamina, 1.0));
  const double backward =
      std::min(0.0, m_pClassPointers->GetInfoPointer()->get_speed_dash_max(t, stamina, -1.0));
  return std::max(std::min(s, forward), backward);
}

bool CZorvSkills::step_backward(_CommandsArray* commands, double max_gain, _CommandImportance importance) {
  const CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const _PlayerType t = info->get_player_type();
  const double s =
      std::max(-max_gain, info->get_speed_dash_to_obtain_speed_value(
                              info->get_speed(), info->get_body_angle(),
                              -m_pClassPointers->GetParametersPointer()->get_h_player_speed_max(t)));
  const double power = dash_power_for_speed(keep_stamina_safe(s), t);
  if (!m_pClassPointers->GetConditionsPointer()->is_dash_have_effect(
          power, CZorvStatics::SECURE_DASH_POWER_THRESHOLD)) {
    return false;
  }
  return append_dash(commands, power, importance);
}

double CZorvSkills::get_speed_dash_max_of_self() const {
  return m_pClassPointers->GetParametersPointer()->get_h_speed_dash_max(
      m_pClassPointers->GetInfoPointer()->get_player_type());
}

double CZorvSkills::get_sustainable_speed(bool goalie_rule) const {
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  const CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const _PlayerType t = info->get_player_type();
  double speed =
      params->get_h_stamina_inc_max(t) * params->get_h_dash_power_rate(t) * params->get_h_effort_max(t);
  const double full = goalie_rule ? params->get_stamina_max() : params->get_stamina_max() - 1e-10;
  if (info->get_stamina() < full) {
    speed *= 0.8;
  }
  return speed;
}

void CZorvSkills::apply_far_ball_rule(const _CommandsArray* commands, _ObjectsImportance* weights) const {
  if (weights == nullptr) {
    return;
  }
  const _Pos ball = m_pClassPointers->GetInfoPointer()->get_next_ball_position(commands);
  const _Pos self = m_pClassPointers->GetInfoPointer()->get_next_self_position(commands);
  const double visible = m_pClassPointers->GetParametersPointer()->get_visible_distance();
  if (CZorvUtility::pp_square_dist(ball, self) > visible * visible) {
    weights->ball *= FAR_BALL_IMPORTANCE_FACTOR;
  }
}

void CZorvSkills::apply_arm_rule(_CommandsArray* commands, int target) const {
  const CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const CZorvUtility* u = m_pClassPointers->GetUtilityPointer();
  const _ArmInfo arm = info->get_arm_info();
  // One arm command a cycle: pressing that finds no target and the formation
  // move after it both come here in one cycle.
  const CZorvConditions* conditions = m_pClassPointers->GetConditionsPointer();
  if (conditions->is_this_command_this_cycle(commands, COMMAND_POINT_TO) ||
      conditions->is_this_command_this_cycle(commands, COMMAND_POINT_TO_OFF)) {
    return;
  }
  if (target >= 0 && target <= 10) {
    const _Pos at = m_pClassPointers->GetInfoPointer()->get_next_opp_position(target);
    // The arm points only at a known position, never at the missing marker.
    if (arm.movable != 0 || at.x == CZorvStatics::UNKNOWN_POSITION.x) {
      return;
    }
    const _Pos self = info->get_pos();
    _Command* c = append_command(commands);
    if (c == nullptr) {
      return;
    }
    c->name = COMMAND_POINT_TO;
    c->importance = 1;
    c->dist = CZorvUtility::pp_dist(self, at);
    c->dir = u->sub_dir(u->pp_dir(self, at), u->add_dir(info->get_body_angle(), info->get_head_angle()));
    return;
  }
  if (arm.movable == 0 && arm.expires > 0) {
    _Command* c = append_command(commands);
    if (c == nullptr) {
      return;
    }
    c->name = COMMAND_POINT_TO_OFF;
    c->importance = 1;
  }
}

bool CZorvSkills::is_turn_undoing_last_turn(double moment) const {
  // Both as sent: the queue scales a turn by the own speed (see Turn).
  const CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const double inertia =
      m_pClassPointers->GetParametersPointer()->get_h_inertia_moment(info->get_player_type());
  const double sent = m_pClassPointers->GetUtilityPointer()->normalized_dir(
      moment * (1.0 + info->get_speed_value() * inertia));
  if (!(std::fabs(sent) >= CZorvStatics::UNDOING_TURN_MIN)) {
    return false;
  }
  const CZorvCyclesInfo* cycles = m_pClassPointers->GetCyclesInfoPointer();
  _Command last = {};
  if (!m_pClassPointers->GetCommandsListPointer()->was_command(
          cycles->get_last_time(), cycles->get_last_cycle(), COMMAND_TURN, &last) ||
      !(std::fabs(last.dir) >= CZorvStatics::UNDOING_TURN_MIN)) {
    return false;
  }
  // A half turn turns back whichever its sign.
  return last.dir * sent < 0.0 || std::fabs(last.dir) >= CZorvStatics::HALF_TURN ||
         std::fabs(sent) >= CZorvStatics::HALF_TURN;
}

void CZorvSkills::DoFaceBall(_CommandsArray* commands) {
  const CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const CZorvUtility* u = m_pClassPointers->GetUtilityPointer();
  const _Pos ball = info->get_ball_pos();
  const _Pos self = info->get_pos();
  double moment = 0.0;
  if (ball.x != CZorvStatics::UNKNOWN_POSITION.x && self.x != CZorvStatics::UNKNOWN_POSITION.x) {
    moment = u->sub_dir(u->pp_dir(self, ball), info->get_body_angle());
  }
  // A ball farther round than a right angle is watched with the neck: a player
  // who turned his back to his spot for it turned back again as soon as the spot
  // moved a metre. Nor does the body turn back to the ball straight after a large
  // turn away from it (to look round, or toward a spot a metre off that he has now
  // reached): it holds for a cycle.
  if (!std::isfinite(moment) ||
      !m_pClassPointers->GetConditionsPointer()->is_turn_have_effect(
          moment, CZorvStatics::SECURE_TURN_DIR_THRESHOLD) ||
      std::fabs(moment) >= CZorvStatics::UNDOING_TURN_MIN || is_turn_undoing_last_turn(moment)) {
    moment = 0.0;
  }
  append_turn(commands, moment, 0);
}

bool CZorvSkills::DoGoToPosition(_CommandsArray* commands, _Pos target, double speed, double turn_tolerance,
                                 int max_backward_cycles, int min_cycles_for_backward, int max_forward_cycles,
                                 bool halve_backward_speed, _CommandImportance importance) {
  CZorvClassPointers* p = m_pClassPointers;
  const CZorvParameters* params = p->GetParametersPointer();
  const CZorvUtility* u = p->GetUtilityPointer();
  CZorvInfo* info = p->GetInfoPointer();
  const _PlayerType t = info->get_player_type();

  _KeepBall work = {};
  work.area = CZorvStatics::PITCH_AREA_WITH_MARK;
  work.ball_pos = target;
  work.ball_vel = CZorvStatics::ZERO_SPEED;
  work.turn_tolerance = turn_tolerance;
  _KeepBall best = work;
  int cycles = NO_CYCLES;

  // One attempt from the current state; backward runs face away from the target.
  auto attempt = [&](int max_cycles, bool backward) {
    _KeepBall kb = work;
    if (!info->set_keep_ball_parameters(&kb, 0, info->get_unum() - 1, 0, 0, false, true, 0, 0, 0)) {
      return false;
    }
    const CZorvStrategy* strategy = p->GetStrategyPointer();
    const int table = static_cast<int>(backward ? strategy->GetBackwardDashesDistanceArray(t).size()
                                                : strategy->GetForwardDashesDistanceArray(t).size());
    kb.max_cycles = std::min(max_cycles, table);
    kb.radius -= CZorvStatics::SECURE_MARGIN_DIST;
    kb.reach = kb.radius;
    if (backward) {
      kb.body_dir = u->add_dir(kb.body_dir, 180.0);
    }
    _KeepBallStrategy strategy_backward;
    strategy_backward.flags = KEEP_BALL_BACKWARD;
    if (!p->GetCalculatePositionsPointer()->calc_position_to_keep_ball(
            &kb, backward ? &strategy_backward : nullptr, false)) {
      return false;
    }
    cycles = kb.turn_cycles + kb.dash_cycles;
    if (backward) {
      kb.body_dir = u->add_dir(kb.body_dir, 180.0);
    }
    best = kb;
    return true;
  };

  if (max_forward_cycles != 0 && attempt(max_forward_cycles, false)) {
    const int forward = cycles;
    bool retry = best.turn_cycles >= 1 && max_backward_cycles != 0 && min_cycles_for_backward <= forward;
    if (retry && t == PLAYER_TYPE_GOALIE) {
      const _Pos ball = info->get_ball_pos();
      const double reach =
          info->get_distance_made_by_ball_with_speed_in_cycles(params->get_ball_speed_max(), forward);
      retry = CZorvUtility::pp_square_dist(ball, target) <= reach * reach;
    }
    if (retry) {
      attempt(std::min(max_backward_cycles, forward), true);
    }
  }
  if (max_backward_cycles != 0 && cycles == NO_CYCLES) {
    attempt(max_backward_cycles, true);
  }
  if (cycles == NO_CYCLES) {
    return false;
  }

  // A player who has just turned away from a target now behind him runs
  // backward to it instead of turning back.
  // The formation targets of defence and attack lie on opposite sides of a
  // midfielder and swap as the race for the ball swings from cycle to cycle; a
  // goalie running back to his spot sent a half turn, which his speed cut short,
  // and another large turn in the next cycle.
  if (best.turn_cycles >= 1 && is_turn_undoing_last_turn(best.turn_angle)) {
    const _KeepBall forward_best = best;
    const int forward_cycles = cycles;
    cycles = NO_CYCLES;
    if (!attempt(NO_CYCLES, true) || (best.turn_cycles >= 1 && is_turn_undoing_last_turn(best.turn_angle))) {
      best = forward_best;
      cycles = forward_cycles;
      // Too far for a backward run: a step backward toward it this cycle, and
      // the turn, no longer straight after the other one, in the next.
      if (step_backward(commands, speed, importance)) {
        return true;
      }
    }
  }
  if (best.turn_cycles >= 1 && p->GetConditionsPointer()->is_turn_have_effect(
                                   best.turn_angle, CZorvStatics::SECURE_TURN_DIR_THRESHOLD)) {
    append_turn(commands, best.turn_angle, importance);
    return true;
  }

  const _Pos vel = info->get_speed();
  const double body = info->get_body_angle();
  const double top = params->get_h_player_speed_max(t);
  double s = p->GetInfoPointer()->get_speed_dash_to_keep_ball_safe(&best, false, 0.0, 0.0, true, 0.0);
  if (s > 0.0) {
    s = std::min(s, speed);
    s = std::min(s, p->GetInfoPointer()->get_speed_dash_to_obtain_speed_value(vel, body, top));
  } else if (s < 0.0) {
    // Backward the same power gives DASH_BACK_RATE of the speed: a sustainable
    // speed is sustainable backward only scaled so.
    if (halve_backward_speed) {
      speed *= CZorvStatics::DASH_BACK_RATE;
    }
    s = std::max(s, -speed);
    s = std::max(s, p->GetInfoPointer()->get_speed_dash_to_obtain_speed_value(vel, body, -top));
  }
  const double power = dash_power_for_speed(keep_stamina_safe(s), t);
  if (p->GetConditionsPointer()->is_dash_have_effect(power, CZorvStatics::SECURE_DASH_POWER_THRESHOLD)) {
    return append_dash(commands, power, importance);
  }
  return false;
}

bool CZorvSkills::DoGoToBall(_CommandsArray* commands, _KeepBall* record, _CommandImportance importance) {
  CZorvClassPointers* p = m_pClassPointers;
  const CZorvParameters* params = p->GetParametersPointer();
  const CZorvInfo* info = p->GetInfoPointer();
  const _PlayerType t = info->get_player_type();
  if (record == nullptr) {
    return false;
  }
  const _Pos vel = info->get_speed();
  const double body = info->get_body_angle();
  if (record->turn_cycles >= 1 && p->GetConditionsPointer()->is_turn_have_effect(
                                      record->turn_angle, CZorvStatics::SECURE_TURN_DIR_THRESHOLD)) {
    // Straight after a large turn the other way (or a half turn, which his speed
    // cut short) a player who still runs stops first: at his speed the turn
    // would fall short again, and once stopped the next cycle's turn goes round
    // in full. One too slow for a stopping dash steps backward toward the ball's
    // point (behind him: the turn is large) and turns in the next cycle: a
    // formation move had just turned him away from the ball, and the race for it
    // turned him straight back. The goalie too: running out, he turned toward
    // his spot and back to the ball every other cycle.
    //
    // A turn that carries on the way a half turn cut short went is no turn back:
    // he stops first only where the turn would fall short again at his speed, and
    // never steps backward for it (the ball's point lies round the turn, not
    // behind him). A stopped player whose half turn went 80 degrees of 180 was
    // asked for 100 more the same way, stepped backward at full power, 80 degrees
    // off the ball's line, and his new speed cut the next turn short again.
    if (is_turn_undoing_last_turn(record->turn_angle)) {
      const bool onward = is_turn_carrying_on_last_turn(p, record->turn_angle);
      const bool falls_short =
          std::fabs(record->turn_angle) > info->get_max_turn_dir(info->get_speed_value(), t);
      const CZorvConditions* conditions = p->GetConditionsPointer();
      const double power = dash_power_for_speed(
          keep_stamina_safe(info->get_speed_dash_to_obtain_speed_value(vel, body, 0.0)), t);
      if ((!onward || falls_short) &&
          conditions->is_dash_have_effect(power, CZorvStatics::SECURE_DASH_POWER_THRESHOLD)) {
        return append_dash(commands, power, importance);
      }
      if (!onward && step_backward(commands, params->get_h_speed_dash_max(record->player_type), importance)) {
        return true;
      }
    }
    return append_turn(commands, record->turn_angle, importance);
  }
  const double top = params->get_h_player_speed_max(t);
  const double m = params->get_h_speed_dash_max(record->player_type);
  double s = p->GetInfoPointer()->get_speed_dash_to_keep_ball_safe(record, false, 0.0, 0.22, false,
                                                                   2.0 * CZorvStatics::SECURE_MARGIN_DIST);
  if (s > 0.0) {
    s = std::min(s, m);
    s = std::min(s, p->GetInfoPointer()->get_speed_dash_to_obtain_speed_value(vel, body, top));
  } else if (s < 0.0) {
    s = std::max(s, -m);
    s = std::max(s, p->GetInfoPointer()->get_speed_dash_to_obtain_speed_value(vel, body, -top));
  }
  const double power = dash_power_for_speed(keep_stamina_safe(s), t);
  if (p->GetConditionsPointer()->is_dash_have_effect(power, CZorvStatics::SECURE_DASH_POWER_THRESHOLD)) {
    return append_dash(commands, power, importance);
  }
  return false;
}

bool CZorvSkills::DoMoveWhenDefends(_CommandsArray* commands, _ObjectsImportance* weights) {
  CZorvClassPointers* p = m_pClassPointers;
  CZorvCache* cache = p->GetCachePointer();
  CZorvInfo* info = p->GetInfoPointer();
  CZorvCalculatePositions* calc = p->GetCalculatePositionsPointer();
  const double line = cache->get_opp_offside_line() - 1.0;
  const double max_speed = get_speed_dash_max_of_self();
  const double sustainable = get_sustainable_speed(false);
  const _Pos ball = info->get_ball_pos();
  const _Pos self = info->get_pos();
  const int me = info->get_unum() - 1;
  const _PlayerRole role = info->get_player_role_when_defends();
  const bool defender = CZorvConditions::is_defender(role);
  double speed = max_speed;
  _Pos target = p->GetStrategyPointer()->GetTmatePositionWhenDefends(ball, me);

  if (defender) {
    bool blocked = false;
    if (cache->get_opp_kick_in()) {
      speed = sustainable;
      blocked = calc->calc_position_to_block_passes(&target, 1);
      if (blocked) {
        apply_arm_rule(commands, p->GetStrategyPointer()->GetBlockingPassesStrategy()->target);
      }
    }
    if (!blocked) {
      const double y = target.y;
      int opp = UNKNOWN_VALUE;
      double new_y = target.y;
      if (calc->calc_position_to_pressing(target.x, &new_y, &opp) && opp >= 0 && opp <= 10) {
        const _WorldModel* wm = p->GetWorldModelPointer()->get_world_model();
        const double b = CZorvUtility::normalized_pos_y_inside_pitch(ball.y);
        const double o = CZorvUtility::normalized_pos_y_inside_pitch(wm->opps[opp].pos.value.y);
        const double f = 1.0 - std::fabs(b - o) / 68.0;
        target.y = (new_y - y) * f + y;
        apply_arm_rule(commands, opp);
      } else {
        apply_arm_rule(commands, UNKNOWN_VALUE);
      }
      if (self.x < target.x) {
        speed = p->GetConditionsPointer()->is_offside_trap() ? max_speed : sustainable;
      } else if (ball.x - self.x > CZorvStatics::SET_PIECE_DISTANCE) {
        speed = 0.7 * max_speed;
      }
      if (cache->get_now_or_later_opp_kick()) {
        speed = sustainable;
      }
    }
  } else if (CZorvConditions::is_midfielder(role) || CZorvConditions::is_offender(role)) {
    const bool offender = !CZorvConditions::is_midfielder(role);
    const double reach = offender ? CZorvStatics::SET_PIECE_DISTANCE : 2.0 * CZorvStatics::SET_PIECE_DISTANCE;
    speed = sustainable;
    if (cache->get_now_or_later_opp_kick() || ball.x > self.x - reach) {
      speed = cache->get_now_or_later_opp_kick() ? sustainable : 0.7 * max_speed;
      if (calc->calc_position_to_block_passes(&target, 1)) {
        apply_arm_rule(commands, p->GetStrategyPointer()->GetBlockingPassesStrategy()->target);
      } else {
        apply_arm_rule(commands, UNKNOWN_VALUE);
      }
    }
    target.x = std::min(target.x, offender ? line : line - CZorvStatics::SET_PIECE_DISTANCE);
  }

  if (p->GetConditionsPointer()->is_or_will_be_opp_kick()) {
    target = p->GetUtilityPointer()->get_pos_most_close_to_target_pos_in_given_dir_out_of_restricted_area(
        self, ball, target, p->GetConditionsPointer()->is_opp_goal_kick(), 1.0);
    if (p->GetConditionsPointer()->is_opp_near_to_pos(ball, 5.0, false) &&
        !CZorvConditions::is_equal_to(self, target, 1.0)) {
      speed = defender ? max_speed : 0.7 * max_speed;
    }
  }
  if (!CZorvConditions::is_equal_to(self, target, 1.0)) {
    DoGoToPosition(commands, target, speed, 15.0, 0, 0, NO_CYCLES, false, 1);
    if (defender) {
      apply_far_ball_rule(commands, weights);
    }
  }
  return true;
}

bool CZorvSkills::DoMoveWhenAttacks(_CommandsArray* commands, _ObjectsImportance*) {
  CZorvClassPointers* p = m_pClassPointers;
  CZorvCache* cache = p->GetCachePointer();
  CZorvInfo* info = p->GetInfoPointer();
  CZorvCalculatePositions* calc = p->GetCalculatePositionsPointer();
  const CZorvParameters* params = p->GetParametersPointer();
  const _Pos ball = info->get_ball_pos();
  const _Pos self = info->get_pos();
  const int me = info->get_unum() - 1;
  const _PlayerRole role = info->get_player_role_when_attacks();
  const bool midfielder = CZorvConditions::is_midfielder(role);
  const bool offender = CZorvConditions::is_offender(role);
  const double max_speed = get_speed_dash_max_of_self();
  const double sustainable = get_sustainable_speed(false);

  bool near = false;
  if (offender && ball.x <= 36.0) {
    near = p->GetConditionsPointer()->is_tmate_near_to_pos(ball, 3.0, false);
  }
  const double line = cache->get_opp_offside_line() - 1.0;
  double speed = max_speed;
  _Pos target = p->GetStrategyPointer()->GetTmatePositionWhenAttacks(ball, me);
  if (CZorvConditions::is_defender(role)) {
    speed = sustainable;
  } else if (midfielder) {
    target.x = std::min(target.x, line - CZorvStatics::SET_PIECE_DISTANCE);
    speed = 0.7 * max_speed;
    if (target.x < self.x) {
      speed = sustainable;
    }
  } else if (offender) {
    target.x = std::min(target.x, line);
    if (line < self.x) {
      speed = 0.7 * max_speed;
    } else if (target.x < self.x) {
      speed = sustainable;
    }
  }

  const _DenarcateStrategy demarcate = {0x08};
  if (cache->get_now_or_later_our_kick()) {
    target = calc->calc_demarcate_pos(target, DEMARCATE_RADII, DEMARCATE_DIRECTIONS, &demarcate);
  } else if (midfielder || offender) {
    if (ball.x > 36.0) {
      target = calc->calc_demarcate_pos(target, DEMARCATE_RADII, DEMARCATE_DIRECTIONS, &demarcate);
      speed = 0.7 * max_speed;
    } else if (near) {
      const double s = std::fabs(ball.y) <= 20.16 ? 1.0 : -1.0;
      const double r = 1.5 * params->get_h_kickable_area(info->get_player_type());
      const double shifts[] = {-2.0, 4.0, -2.0};
      for (double shift : shifts) {
        if (!p->GetConditionsPointer()->is_opp_near_to_pos(target, r, false)) {
          break;
        }
        target.y += shift * sign_of(ball.y - target.y) * s;
      }
    }
  }
  if (p->GetConditionsPointer()->is_our_kick_off()) {
    target.x = std::min(target.x, -1.0);
  }
  if (cache->get_now_or_later_our_kick()) {
    speed = sustainable;
  }

  if (self.x <= cache->get_opp_offside_line() - 0.5) {
    if (CZorvConditions::is_equal_to(self, target, 1.0)) {
      // Not straight back after a large turn the other way: the look's turn of
      // the cycle before is left to stand.
      const double moment = -info->get_body_angle();
      if (near &&
          p->GetConditionsPointer()->is_turn_have_effect(moment, CZorvStatics::SECURE_TURN_DIR_THRESHOLD) &&
          !is_turn_undoing_last_turn(moment)) {
        append_turn(commands, moment, 1);
      }
    } else {
      DoGoToPosition(commands, target, speed, 15.0, 0, 0, NO_CYCLES, false, 1);
    }
  } else {
    DoGoToPosition(commands, target, speed, 15.0, 3, 0, NO_CYCLES, false, 1);
  }
  return true;
}

bool CZorvSkills::DoPressing(_CommandsArray* commands, _ObjectsImportance* weights) {
  CZorvClassPointers* p = m_pClassPointers;
  CZorvInfo* info = p->GetInfoPointer();
  double speed = get_speed_dash_max_of_self();
  _Pos target = {};
  if (!p->GetCalculatePositionsPointer()->calc_position_to_pressing(&target, PRESSING_STYLE_TO_BALL)) {
    apply_arm_rule(commands, UNKNOWN_VALUE);
    return false;
  }
  apply_arm_rule(commands, p->GetStrategyPointer()->GetPressingStrategy()->target);
  const _Pos self = info->get_pos();
  if (CZorvConditions::is_equal_to(self, target, 1.0)) {
    return true;
  }
  if (p->GetConditionsPointer()->is_or_will_be_opp_kick()) {
    if (p->GetConditionsPointer()->is_opp_near_to_pos(info->get_ball_pos(), 5.0, false) &&
        !CZorvConditions::is_equal_to(self, target, 1.0)) {
      speed = CZorvConditions::is_defender(info->get_player_role_when_defends()) ? speed : 0.7 * speed;
    } else {
      speed = get_sustainable_speed(false);
    }
  }
  DoGoToPosition(commands, target, speed, 15.0, 0, 0, NO_CYCLES, false, 1);
  apply_far_ball_rule(commands, weights);
  return true;
}

bool CZorvSkills::DoDemarcate(_CommandsArray*, _ObjectsImportance*) {
  return false;
}

_Command CZorvSkills::DoSpeedDash(double speed, _CommandImportance importance) {
  CZorvClassPointers* p = m_pClassPointers;
  const _WorldModel* wm = p->GetWorldModelPointer()->get_world_model();
  const int self = p->GetInfoPointer()->get_unum() - 1;
  _Command c = {};
  c.name = COMMAND_UNKNOWN;
  if (self < 0 || self > 10 || wm->tmates[self].body_angle.time == UNKNOWN_TIME) {
    return c;
  }
  const _PlayerModel& me = wm->tmates[self];
  const _Pos v = me.vel.time == UNKNOWN_TIME ? CZorvStatics::ZERO_SPEED : me.vel.value;
  const double b = me.body_angle.value * DEG_TO_RAD;
  const double along = v.x * std::cos(b) + v.y * std::sin(b);
  const double across = v.y * std::cos(b) - v.x * std::sin(b);
  double g = -along;
  if (std::fabs(across) < std::fabs(speed)) {
    const double root = std::sqrt(speed * speed - across * across);
    g = speed > 0.0 ? root - along : -root - along;
  }
  c.name = COMMAND_DASH;
  c.importance = importance;
  c.power = dash_power_for_speed(g, p->GetInfoPointer()->get_player_type());
  return c;
}
