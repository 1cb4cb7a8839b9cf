// The kick skills of CZorvSkills: a kick of a given length, the pass, shot, clearance and dribbles of the
// kick decision, and the ball-control kicks.
#include "decision/skills/ZorvSkills.h"

#include <cmath>

#include "decision/conditions/ZorvConditions.h"
#include "decision/positions/ZorvCalculatePositions.h"
#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"

namespace {

_Pos along(double length, double dir) {
  return {length * std::cos(dir * DEG_TO_RAD), length * std::sin(dir * DEG_TO_RAD)};
}

_Pos plus(_Pos a, _Pos b) {
  return {a.x + b.x, a.y + b.y};
}

// The first speed that makes a ball travel distance in cycles cycles; infinite
// when no speed does (cycles below 1, a decay of 1).
double first_speed(double distance, int cycles, double decay) {
  // Zero or negative cycles leave no time to travel. The infinite speed passes through DoKickBall
  // as an infinite power, which the power tests of the kick skills then refuse.
  if (cycles < 1) {
    return HUGE_VAL;
  }
  double denominator = 1.0 - std::pow(decay, cycles);
  if (denominator == 0.0 || !std::isfinite(denominator)) {
    return HUGE_VAL;
  }
  // The ball covers s, s*decay, s*decay^2 and so on, a geometric series solved here for s. With
  // decay 0.5, distance 3 and 2 cycles: 3 * 0.5 / 0.75 = 2, and the ball rolls 2 + 1 = 3. For one
  // cycle the speed equals the distance.
  return distance * (1.0 - decay) / denominator;
}

// How a kick's power compares with what the server can give.
enum _KickPower { KICK_POWER_NOT_NEEDED, KICK_POWER_POSSIBLE, KICK_POWER_IMPOSSIBLE };

_KickPower classify_power(const _Command& kick, double max_power) {
  // This test has to come first: a NaN power fails both comparisons below and would end up as
  // possible.
  if (!std::isfinite(kick.power) || !std::isfinite(kick.dir)) {
    return KICK_POWER_IMPOSSIBLE;
  }
  if (kick.power <= CZorvStatics::SECURE_KICK_POWER_THRESHOLD) {
    return KICK_POWER_NOT_NEEDED;
  }
  // A power above the maximum by no more than the threshold still counts as possible, and
  // append_kick passes it on unclipped.
  if (kick.power > max_power + CZorvStatics::SECURE_KICK_POWER_THRESHOLD) {
    return KICK_POWER_IMPOSSIBLE;
  }
  return KICK_POWER_POSSIBLE;
}

// The kick that carries out a kick decision's record: the ball sent from where it
// lies to the record's ball position in the record's kick, turn and dash cycles
// plus the extra cycles (the pass's path start, the dribble's decision count).
struct _RecordKick {
  _Pos ball;      // where the ball lies now
  double dir;     // from the ball to the target, degrees in the field frame
  _Command kick;  // DoKickBall's kick, importance 1
  _Pos next;      // the kicked ball next cycle
};

// Turns a record into a kick for DoPass and DoDribbleWithKick. With a cycle sum below 1 or another
// impossible speed, kick.power is infinite and next is not a usable position, so callers must test
// the power before they read next.
_RecordKick aim_at_record(CZorvSkills* skills, CZorvClassPointers* pointers, const _KeepBall& record,
                          int extra_cycles) {
  int n = record.kick_cycles + record.turn_cycles + record.dash_cycles + extra_cycles;
  _RecordKick k;
  k.ball = pointers->GetInfoPointer()->get_ball_pos();
  double d = CZorvUtility::pp_dist(k.ball, record.ball_pos);
  k.dir = pointers->GetUtilityPointer()->pp_dir(k.ball, record.ball_pos);
  k.kick = skills->DoKickBall(d, k.dir, n, 1);
  // In its first cycle the ball moves by its full starting speed, so the next position lies
  // first_speed away along dir.
  k.next = plus(k.ball, along(first_speed(d, n, pointers->GetParametersPointer()->get_ball_decay()), k.dir));
  return k;
}

}  // namespace

// The extra distance given to the opponent tests. While the opponents' player types are not mostly
// known, it comes from the strategy's maximum kickable area difference instead of the fixed
// margin.
double CZorvSkills::get_opp_margin() const {
  if (m_pClassPointers->GetCachePointer()->opp_player_types_mostly_known()) {
    return CZorvStatics::OPP_SECURE_MARGIN_DIST;
  }
  return m_pClassPointers->GetStrategyPointer()->GetMaxOfKickableAreaDifference(true);
}

// Computes a kick but does not append it. The direction argument is in the field frame, while the
// returned dir is relative to the body. An infinite power marks a kick that cannot be made, so the
// caller has to check power before using the result.
_Command CZorvSkills::DoKickBall(double distance, double direction, int cycles,
                                 _CommandImportance importance) {
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  _Command kick = {};
  kick.name = COMMAND_KICK;
  kick.importance = importance;
  double s0 = first_speed(distance, cycles, params->get_ball_decay());
  // Ball speed gained per unit of power. If full power 100 gives 2.0, the rate is 0.02 and a speed
  // change of 1.0 needs power 50.
  double rate = m_pClassPointers->GetCachePointer()->get_ball_speed_max_from_kick() / params->get_max_power();
  // Written as !(rate > 0.0) so that a NaN rate is refused along with zero and negative ones,
  // before the division below.
  if (!std::isfinite(s0) || !(rate > 0.0) || !std::isfinite(rate)) {
    kick.power = HUGE_VAL;
    kick.dir = 0.0;
    return kick;
  }
  _Pos ball_vel = info->get_ball_speed();
  _Pos wanted = along(s0, direction);
  // The kick adds to the motion the ball already has, so it must supply the difference. A ball
  // moving at (1, 0) that should move at (0, 1) needs (-1, 1), a change of about 1.41, which at a
  // rate of 0.02 takes power 70.7.
  _Pos change = {wanted.x - ball_vel.x, wanted.y - ball_vel.y};
  kick.power = CZorvUtility::speed_value(change) / rate;
  kick.dir = utility->sub_dir(utility->speed_dir(change), info->get_body_angle());
  if (!std::isfinite(kick.power)) {
    kick.power = HUGE_VAL;
  }
  return kick;
}

// Checks the numbers before asking for a slot, so a refused kick leaves the commands untouched. It
// sets the command name itself, which lets append_full_power_kick leave the name out.
bool CZorvSkills::append_kick(_CommandsArray* commands, const _Command& kick) {
  if (!std::isfinite(kick.power) || !std::isfinite(kick.dir)) {
    return false;
  }
  _Command* slot = append_command(commands);
  if (slot == nullptr) {
    return false;
  }
  slot->name = COMMAND_KICK;
  slot->power = kick.power;
  slot->dir = kick.dir;
  slot->importance = kick.importance;
  return true;
}

// A true result does not imply that a command was appended. When the needed power is negligible,
// the ball's own motion does the job, and the answer is whether the unkicked ball stays clear of
// the player next cycle. Opponents are not tested here.
bool CZorvSkills::append_kick_by_power_rules(_CommandsArray* commands, const _Command& kick) {
  CZorvCache* cache = m_pClassPointers->GetCachePointer();
  switch (classify_power(kick, m_pClassPointers->GetParametersPointer()->get_max_power())) {
    case KICK_POWER_NOT_NEEDED:
      return CZorvUtility::pp_square_dist(cache->get_next_self_pos_without_dash(),
                                          cache->get_next_ball_pos_without_kick()) >=
             CZorvStatics::SECURE_SQUARE_COLLISION_DIST;
    case KICK_POWER_POSSIBLE:
      return append_kick(commands, kick);
    default:
      return false;
  }
}

bool CZorvSkills::DoPass(_CommandsArray* commands, _KeepBall* record) {
  if (record == nullptr) {
    return false;
  }
  const _RecordKick k = aim_at_record(this, m_pClassPointers, *record, record->path_start);
  // Leaves before k.next is read, since it is meaningless for an impossible kick. A negligible
  // kick is decided by the shared power rules.
  if (classify_power(k.kick, m_pClassPointers->GetParametersPointer()->get_max_power()) !=
      KICK_POWER_POSSIBLE) {
    return append_kick_by_power_rules(commands, k.kick);
  }
  // The kick is given up if after one cycle the ball would be within the collision distance of the
  // passer, or within an opponent's reach widened by the margin.
  if (CZorvUtility::pp_square_dist(k.next,
                                   m_pClassPointers->GetCachePointer()->get_next_self_pos_without_dash()) <
          CZorvStatics::SECURE_SQUARE_COLLISION_DIST ||
      m_pClassPointers->GetConditionsPointer()->is_ball_in_opp_kickable_area_next_cycle(k.next,
                                                                                        get_opp_margin())) {
    return false;
  }
  return append_kick(commands, k.kick);
}

// Unlike DoPass, this has no branch for a negligible power: a very weak kick is still appended if
// the position tests pass.
bool CZorvSkills::DoDribbleWithKick(_CommandsArray* commands, _KeepBall* record) {
  if (record == nullptr) {
    return false;
  }
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  const _RecordKick k = aim_at_record(this, m_pClassPointers, *record, record->kick_decision_count);
  const _Pos ball = k.ball;
  const _Pos next = k.next;
  const double a = k.dir;
  double limit = params->get_max_power() + CZorvStatics::SECURE_KICK_POWER_THRESHOLD;
  if (!std::isfinite(k.kick.power) || k.kick.power > limit) {
    return false;
  }
  _Pos self = m_pClassPointers->GetCachePointer()->get_next_self_pos_without_dash();
  if (CZorvUtility::pp_square_dist(next, self) >= CZorvStatics::SECURE_SQUARE_COLLISION_DIST) {
    if (m_pClassPointers->GetConditionsPointer()->is_ball_in_opp_kickable_area_next_cycle(next,
                                                                                          get_opp_margin())) {
      return false;
    }
    return append_kick(commands, k.kick);
  }
  // The kicked ball would hit the dribbler: kick it just past him instead, along
  // the same direction (the kick direction becomes the x axis).
  _Pos rotated_next = CZorvUtility::rotate(ball, next, -a);
  // After the rotation, y is how far the dribbler stands to the side of the ball's line, and x how
  // far along it he is from the ball.
  _Pos rotated_self = CZorvUtility::rotate(ball, self, -a);
  double y = rotated_next.y - rotated_self.y;
  double x = rotated_self.x - ball.x;
  // The ball's next position is on the line and inside the collision circle, so y is smaller than
  // the radius and the radicand is positive. The clamp below covers rounding.
  double radicand = CZorvStatics::SECURE_SQUARE_COLLISION_DIST - y * y;
  // The far crossing of the line with the circle around the dribbler. With a squared collision
  // distance of 1, y = 0.6 and x = 0.5, t = 0.5 + 0.8 = 1.3. It lies no nearer than the original
  // next position, so this kick is at least as fast.
  double t = x + std::sqrt(radicand > 0.0 ? radicand : 0.0);
  // Over one cycle the distance t is also the speed, hence the comparison with the ball's top
  // speed. The negated form refuses NaN too.
  if (!(t <= params->get_ball_speed_max())) {
    return false;
  }
  _Command past = DoKickBall(t, a, 1, 1);
  if (!std::isfinite(past.power) || past.power > limit) {
    return false;
  }
  // The landing point has changed, so the opponents are tested again, and the power was checked
  // again above.
  if (m_pClassPointers->GetConditionsPointer()->is_ball_in_opp_kickable_area_next_cycle(
          plus(ball, along(t, a)), get_opp_margin())) {
    return false;
  }
  return append_kick(commands, past);
}

// Appends at most one command per call. A turn that has an effect goes before the dash; a turn too
// small to matter is skipped and the dash is tried.
bool CZorvSkills::DoDribbleWithoutKick(_CommandsArray* commands, _KeepBall* record) {
  if (record == nullptr) {
    return false;
  }
  const CZorvConditions* conditions = m_pClassPointers->GetConditionsPointer();
  if (record->turn_cycles >= 1 &&
      conditions->is_turn_have_effect(record->turn_angle, CZorvStatics::SECURE_TURN_DIR_THRESHOLD)) {
    if (!std::isfinite(record->turn_angle)) {
      return false;
    }
    _Command* slot = append_command(commands);
    if (slot == nullptr) {
      return false;
    }
    slot->name = COMMAND_TURN;
    slot->dir = record->turn_angle;
    slot->importance = 1;
    return true;
  }
  double p = m_pClassPointers->GetCachePointer()->get_dash_power_max();
  if (record->dash_cycles >= 1 && std::isfinite(p) &&
      conditions->is_dash_have_effect(p, CZorvStatics::SECURE_DASH_POWER_THRESHOLD)) {
    _Command* slot = append_command(commands);
    if (slot == nullptr) {
      return false;
    }
    slot->name = COMMAND_DASH;
    slot->power = p;
    slot->importance = 1;
    return true;
  }
  return false;
}

// The power is fixed at the maximum, so only the direction is worked out. Returns false without
// appending when the ball cannot be sent along dir, which lets DoForceSetPieceKick try its next
// angle.
bool CZorvSkills::append_full_power_kick(_CommandsArray* commands, double dir, bool test_opponents) {
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  CZorvCache* cache = m_pClassPointers->GetCachePointer();
  _Pos kick = {};
  _Pos result = {};
  if (!info->get_ball_speed_to_kick_in_dir(dir, info->get_ball_speed(), cache->get_ball_speed_max_from_kick(),
                                           &kick, &result)) {
    return false;
  }
  double v = utility->normalized_ball_speed(CZorvUtility::speed_value(result));
  _Pos next = plus(info->get_ball_pos(), along(v, dir));
  if (CZorvUtility::pp_square_dist(next, cache->get_next_self_pos_without_dash()) <
      CZorvStatics::SECURE_SQUARE_COLLISION_DIST) {
    return false;
  }
  if (test_opponents && m_pClassPointers->GetConditionsPointer()->is_ball_in_opp_kickable_area_next_cycle(
                            next, get_opp_margin())) {
    return false;
  }
  _Command full = {};
  full.power = m_pClassPointers->GetParametersPointer()->get_max_power();
  // The angle comes from the kick vector, not from dir: the kick must also make up for the ball's
  // present motion, so the two can differ.
  full.dir = utility->sub_dir(utility->speed_dir(kick), info->get_body_angle());
  full.importance = 2;
  return append_kick(commands, full);
}

// Takes just the direction from the record; its cycle counts do not matter because the kick is at
// full power.
bool CZorvSkills::DoShoot(_CommandsArray* commands, _KeepBall* record) {
  if (record == nullptr) {
    return false;
  }
  _Pos ball = m_pClassPointers->GetInfoPointer()->get_ball_pos();
  return append_full_power_kick(commands,
                                m_pClassPointers->GetUtilityPointer()->pp_dir(ball, record->ball_pos), true);
}

bool CZorvSkills::DoClearBall(_CommandsArray* commands) {
  _Pos ball = m_pClassPointers->GetInfoPointer()->get_ball_pos();
  _Pos target = ball;
  m_pClassPointers->GetCalculatePositionsPointer()->calc_clearable_pos(&target);
  // The opponent test is switched off, so a clearance is kicked even where an opponent could reach
  // the ball next cycle.
  return append_full_power_kick(commands, m_pClassPointers->GetUtilityPointer()->pp_dir(ball, target), false);
}

bool CZorvSkills::put_ball_next_cycle_at(_CommandsArray* commands, _Pos q, bool test_opponents) {
  if (!std::isfinite(q.x) || !std::isfinite(q.y) ||
      !CZorvConditions::is_pos_in_region(q, CZorvStatics::PITCH_AREA, -CZorvStatics::SECURE_MARGIN_DIST)) {
    return false;
  }
  if (test_opponents && m_pClassPointers->GetConditionsPointer()->is_ball_in_opp_kickable_area_next_cycle(
                            q, get_opp_margin())) {
    return false;
  }
  _Pos ball = m_pClassPointers->GetInfoPointer()->get_ball_pos();
  // With one cycle the starting speed equals the distance to q, so the ball is there next cycle.
  // If it is already rolling there, the power is negligible and no kick is appended.
  _Command kick = DoKickBall(CZorvUtility::pp_dist(ball, q),
                             m_pClassPointers->GetUtilityPointer()->pp_dir(ball, q), 1, 1);
  return append_kick_by_power_rules(commands, kick);
}

bool CZorvSkills::DoStopBall(_CommandsArray* commands, bool ignore_opponents) {
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  int unum = info->get_unum();
  if (unum < 1 || unum > 11) {
    return false;
  }
  const _PlayerModel& self = wm->tmates[unum - 1];
  _Pos own = self.pos.value;
  _Pos ball = info->get_ball_pos();
  double d2 = CZorvUtility::pp_square_dist(own, ball);
  // The unit vector toward the ball; along the body when the ball lies on the
  // player's centre and has no direction.
  double d = std::sqrt(d2);
  _Pos u = d > CZorvUtility::EPSILON ? _Pos{(ball.x - own.x) / d, (ball.y - own.y) / d}
                                     : along(1.0, info->get_body_angle());
  double kickable = m_pClassPointers->GetParametersPointer()->get_h_kickable_area(self.type.value);
  double inner = kickable - CZorvStatics::SECURE_MARGIN_DIST;
  _Pos q = ball;
  // Keeps the ball's direction from the player but limits its distance to between the collision
  // distance and inner. With inner 0.9, a ball at 1.2 is drawn in to 0.9, while one at 0.7, beyond
  // the collision distance, stays.
  if (d2 < CZorvStatics::SECURE_SQUARE_COLLISION_DIST) {
    q = plus(own, {CZorvStatics::SECURE_COLLISION_DIST * u.x, CZorvStatics::SECURE_COLLISION_DIST * u.y});
  } else if (d2 > inner * inner) {
    q = plus(own, {inner * u.x, inner * u.y});
  }
  // The player moves on during the cycle, so the target is shifted by his velocity to keep the
  // ball at the same place relative to him. With an unknown velocity he is taken as standing
  // still.
  if (self.vel.time != UNKNOWN_TIME) {
    q = plus(q, self.vel.value);
  }
  return put_ball_next_cycle_at(commands, q, !ignore_opponents);
}

bool CZorvSkills::DoPutBall(_CommandsArray* commands, bool ignore_opponents) {
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  int unum = info->get_unum();
  if (unum < 1 || unum > 11) {
    return false;
  }
  const _PlayerModel& self = wm->tmates[unum - 1];
  // The target is straight ahead of the body at the collision distance, wherever the ball lies
  // now; DoStopBall instead keeps the ball on its present side.
  _Pos q = plus(self.pos.value, along(CZorvStatics::SECURE_COLLISION_DIST, info->get_body_angle()));
  if (self.vel.time != UNKNOWN_TIME) {
    q = plus(q, self.vel.value);
  }
  return put_ball_next_cycle_at(commands, q, !ignore_opponents);
}

bool CZorvSkills::DoHideBall(_CommandsArray* commands, bool force) {
  if (!force && !m_pClassPointers->GetCachePointer()->get_ball_in_opp_kickable_area_next_cycle()) {
    return false;
  }
  _Pos q = CZorvStatics::UNKNOWN_POSITION;
  // The result counts only if the search succeeds and q no longer holds the unknown value it
  // started with.
  if (!m_pClassPointers->GetCalculatePositionsPointer()->calc_optimal_free_pos(&q, get_opp_margin(), 0.0) ||
      q.x == UNKNOWN_VALUE) {
    return false;
  }
  // The opponent margin already went into the search for q, so the opponent test is not repeated.
  return put_ball_next_cycle_at(commands, q, false);
}
