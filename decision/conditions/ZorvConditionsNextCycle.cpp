// Predicates of the next cycle, of what the player sees and of the see to come.
#include "decision/conditions/ZorvConditions.h"

#include <algorithm>
#include <cmath>

#include "decision/positions/ZorvCalculatePositions.h"
#include "decision/strategy/ZorvStrategy.h"

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvSignal.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "server/ZorvSensorInfo.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvKeepBall.h"
#include "world_model/ZorvWorldModel.h"

// The margin shrinks the visible circle here, while the distance margin of pos_visible_in widens
// it. Passing the same sign to both gives opposite effects.
bool CZorvConditions::is_pos_in_visible_distance(_Pos p, double margin) const {
  const _PlayerModel* self = self_model();
  if (self == nullptr) {
    return false;
  }
  double limit = m_pClassPointers->GetParametersPointer()->get_visible_distance() - margin;
  return CZorvUtility::pp_dist(self->pos.value, p) <= limit;
}

// The angle between the neck direction and p must lie within half the view angle, less the margin.
// A view angle of 90 with margin 5 accepts up to 40 degrees on either side.
bool CZorvConditions::is_pos_in_view_cone(_Pos p, double margin) const {
  const _PlayerModel* self = self_model();
  if (self == nullptr) {
    return false;
  }
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  // The head angle is relative to the body, so the two are added to get the direction on the
  // pitch.
  double neck = utility->add_dir(self->body_angle.value, self->head_angle.value);
  double rel = utility->sub_dir(utility->pp_dir(self->pos.value, p), neck);
  double angle = info->get_view_angle(info->get_view_width_with_see_info());
  // A negative angle means there is no usable cone; without this exit a negative margin could
  // still let a point through.
  if (angle < 0.0) {
    return false;
  }
  return std::fabs(rel) <= angle / 2.0 - margin;
}

// Either test is enough: near the player a point counts in any direction, farther away it must lie
// in the cone.
bool CZorvConditions::is_pos_visible(_Pos p, double distance_margin, double angle_margin) const {
  return is_pos_in_view_cone(p, angle_margin) || is_pos_in_visible_distance(p, distance_margin);
}

namespace {

// An unknown velocity counts as standing still, so the prediction falls back to the present
// position.
_Pos velocity_or_zero(const _Pair<_Pos>& vel) {
  return vel.time != UNKNOWN_TIME ? vel.value : _Pos{0.0, 0.0};
}

_Pos plus(_Pos a, _Pos b) {
  return {a.x + b.x, a.y + b.y};
}

// d <= limit, compared squared; a negative limit holds nothing.
bool within(_Pos a, _Pos b, double limit) {
  return limit >= 0.0 && CZorvUtility::pp_square_dist(a, b) <= limit * limit;
}

bool lost_and_stale(const _Pair<_Visibility>& visibility, int now) {
  return visibility.value == VISIBILITY_LOST && visibility.time < now - 10;
}

}  // namespace

namespace {

// The own and the ball's next positions; with_dash adds the strongest safe
// forward dash. False without an own record or a ball position.
bool next_positions(CZorvClassPointers* registry, const _PlayerModel* self, bool with_dash, _Pos* own,
                    _Pos* ball) {
  const _WorldModel* wm = registry->GetWorldModelPointer()->get_world_model();
  // The outputs are left unset on this path, so callers must check the result before using them.
  if (self == nullptr || self->pos.time == UNKNOWN_TIME || wm->ball_pos.time == UNKNOWN_TIME) {
    return false;
  }
  _Pos v = velocity_or_zero(self->vel);
  if (with_dash) {
    CZorvInfo* info = registry->GetInfoPointer();
    double g = info->get_speed_dash_max(info->get_player_type(), info->get_stamina(), 1.0);
    // With an unknown body direction the dash is dropped, but the speed limit below still applies
    // to the drift.
    if (self->body_angle.time != UNKNOWN_TIME) {
      double b = self->body_angle.value * DEG_TO_RAD;
      v = plus(v, {g * std::cos(b), g * std::sin(b)});
    }
    // The dash is added first and the sum limited afterwards; limiting earlier could leave a speed
    // the player cannot reach. Without a dash the velocity of the model is used as it is.
    v = registry->GetUtilityPointer()->normalized_player_speed(v, 1.0);
  }
  *own = plus(self->pos.value, v);
  *ball = plus(wm->ball_pos.value, velocity_or_zero(wm->ball_vel));
  return true;
}

}  // namespace

bool CZorvConditions::is_ball_in_self_kickable_area_without_dash_next_cycle(double margin) const {
  const _PlayerModel* self = self_model();
  _Pos own, ball;
  // The order of the && matters: next_positions fails for a null self, so self->type is not read
  // then. The margin shrinks the kickable area, and once it exceeds the radius nothing is within.
  return next_positions(m_pClassPointers, self, false, &own, &ball) &&
         within(own, ball,
                m_pClassPointers->GetParametersPointer()->get_h_kickable_area(self->type.value) - margin);
}

bool CZorvConditions::is_ball_in_self_collision_area_without_dash_next_cycle(double margin) const {
  _Pos own, ball;
  double limit = m_pClassPointers->GetParametersPointer()->get_collision_area() + margin;
  // The margin widens this area, and the edge itself does not count. The limit > 0 check is needed
  // because the square of a negative limit would be positive and could pass.
  return next_positions(m_pClassPointers, self_model(), false, &own, &ball) && limit > 0.0 &&
         CZorvUtility::pp_square_dist(own, ball) < limit * limit;
}

bool CZorvConditions::is_ball_in_self_kickable_area_next_cycle(double margin) const {
  const _PlayerModel* self = self_model();
  _Pos own, ball;
  return next_positions(m_pClassPointers, self, true, &own, &ball) &&
         within(own, ball,
                m_pClassPointers->GetParametersPointer()->get_h_kickable_area(self->type.value) - margin);
}

bool CZorvConditions::is_ball_in_self_collision_area_next_cycle(double margin) const {
  _Pos own, ball;
  double limit = m_pClassPointers->GetParametersPointer()->get_collision_area() + margin;
  return next_positions(m_pClassPointers, self_model(), true, &own, &ball) && limit > 0.0 &&
         CZorvUtility::pp_square_dist(own, ball) < limit * limit;
}

// Lets each known opponent drift by his velocity and then make one dash along his body, and asks
// whether the ball is then within reach. A goalie reaches with the catchable area, others with the
// kickable area of their type.
bool CZorvConditions::ball_in_opp_reach_next_cycle(_Pos ball, double margin) const {
  const _WorldModel* wm = world_model();
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  const _OrderOfOppsArray* order = m_pClassPointers->GetCachePointer()->get_order_of_opps_near_to_ball();
  for (int n = 0; n < std::clamp(order->count, 0, 11); n++) {
    int i = order->index[n];
    if (i < 0 || i > 10 || wm->opps[i].pos.time == UNKNOWN_TIME) {
      continue;
    }
    const _PlayerModel& o = wm->opps[i];
    double s = params->get_h_speed_dash_max(o.type.value);
    double r = (o.type.value == PLAYER_TYPE_GOALIE ? params->get_catchable_area()
                                                   : params->get_h_kickable_area(o.type.value)) +
               margin;
    _Pos q = plus(o.pos.value, velocity_or_zero(o.vel));
    // A quick rejection: even a full dash straight at the ball covers no more than s, so beyond r
    // + s the exact step need not be worked out.
    if (!within(q, ball, r + s)) {
      continue;
    }
    // An unknown body direction is taken as 0, so the dash is then tried along the x axis.
    double h = o.body_angle.time != UNKNOWN_TIME ? o.body_angle.value : 0.0;
    // Turning the ball around q by -h lays the body direction on the x axis, so the difference in
    // x is how far the ball lies ahead. With h 90, q at (0,0) and the ball at (0,3), ahead is 3.
    double ahead = CZorvUtility::rotate(q, ball, -h).x - q.x;
    // The dash stops level with the ball and is never backward: ahead 3 with s 1 gives step 1,
    // ahead 0.4 gives 0.4, a ball behind gives 0.
    double step = ahead > 0.0 ? std::min(s, ahead) : 0.0;
    double rad = h * DEG_TO_RAD;
    if (within({q.x + step * std::cos(rad), q.y + step * std::sin(rad)}, ball, r)) {
      return true;
    }
  }
  return false;
}

// Uses the cached ball position for the case of no kick, and gives false when the ball is stale.
// The overload taking a position leaves judging its age to the caller.
bool CZorvConditions::is_ball_in_opp_kickable_area_next_cycle(double margin) const {
  const _WorldModel* wm = world_model();
  if (lost_and_stale(wm->ball_visibility, wm->time)) {
    return false;
  }
  return ball_in_opp_reach_next_cycle(m_pClassPointers->GetCachePointer()->get_next_ball_pos_without_kick(),
                                      margin);
}

bool CZorvConditions::is_ball_in_opp_kickable_area_next_cycle(_Pos ball, double margin) const {
  return ball_in_opp_reach_next_cycle(ball, margin);
}

bool CZorvConditions::is_ball_visible() const {
  const CZorvSensorInfo* sensor = m_pClassPointers->GetSensorInfoPointer();
  // When a see has arrived this cycle it alone decides: if it does not name the ball the answer is
  // false, however recent the model's record is.
  if (sensor->is_received_see_info_this_cycle()) {
    _SeeInfo see;
    sensor->copy_see_info(&see);
    for (int i = 0; i < std::clamp(see.count, 0, SEE_OBJECTS); i++) {
      if (see.objects[i].kind == SEE_BALL) {
        return true;
      }
    }
    return false;
  }
  // A see that came before this cycle's sense_body was merged into the model
  // of its own cycle: the ball's visibility time tells whether it named the ball.
  const _WorldModel* wm = world_model();
  // One cycle back is still accepted: at model time 100 a ball seen at 99 counts as visible, one
  // seen at 98 does not.
  return wm->ball_visibility.time != UNKNOWN_TIME && wm->ball_visibility.time >= wm->time - 1;
}

// Judges one world model record by the position and angles stored in it. The enabled tests are
// alternatives, so with both flags off the result is false. Both margins widen what counts as
// visible.
bool CZorvConditions::pos_visible_in(const _WorldModel* wm, _Pos p, bool by_distance, bool by_angle,
                                     double distance_margin, double angle_margin) const {
  int unum = m_pClassPointers->GetInfoPointer()->get_unum();
  if (unum < 1 || unum > 11) {
    return false;
  }
  const _PlayerModel& self = wm->tmates[unum - 1];
  if (self.visibility.time != wm->time || self.pos.time == UNKNOWN_TIME) {
    return false;  // the player saw nothing in that cycle
  }
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  _Pos q = self.pos.value;
  if (by_angle) {
    double neck = utility->add_dir(self.body_angle.value, self.head_angle.value);
    double angle = m_pClassPointers->GetInfoPointer()->get_view_angle(self.view_width_with_see.value);
    // An unusable view angle skips only the cone test; the distance test may still pass.
    if (angle >= 0.0 &&
        std::fabs(utility->sub_dir(neck, utility->pp_dir(q, p))) <= angle / 2.0 + angle_margin) {
      return true;
    }
  }
  return by_distance &&
         within(q, p, m_pClassPointers->GetParametersPointer()->get_visible_distance() + distance_margin);
}

namespace {

// Record k cycles back from the current one of the ring.
const _WorldModel* ring_back(CZorvWorldModel* world, int k) {
  int n = CZorvWorldModel::RING_SIZE;
  // The remainder of a negative number is negative in C++, hence the added n and second remainder.
  // In a ring of 8, index 1 and k 3 give -2, then 6.
  return world->get_world_model(((world->get_world_model_index() - k) % n + n) % n);
}

}  // namespace

// n is the number of cycles to look back besides the current one, so n = 0 examines one record and
// n = 2 examines three. The cap keeps the walk from going round the ring onto the same record
// twice.
bool CZorvConditions::was_pos_visible(_Pos p, int n, bool by_distance, bool by_angle, double distance_margin,
                                      double angle_margin) const {
  CZorvWorldModel* world = m_pClassPointers->GetWorldModelPointer();
  int last = std::clamp(n, 0, CZorvWorldModel::RING_SIZE - 1);
  for (int k = 0; k <= last; k++) {
    if (pos_visible_in(ring_back(world, k), p, by_distance, by_angle, distance_margin, angle_margin)) {
      return true;
    }
  }
  return false;
}

// Returns how many cycles ago p was last visible. Here n is the number of records examined, the
// current one included: seen two cycles back with n 5 gives 2, not seen at all gives 5. With n = 0
// the result is 0, the same as for visible now.
int CZorvConditions::get_pos_confidence_time(_Pos p, int n, bool by_distance, bool by_angle,
                                             double distance_margin, double angle_margin) const {
  CZorvWorldModel* world = m_pClassPointers->GetWorldModelPointer();
  int examined = std::clamp(n, 0, CZorvWorldModel::RING_SIZE);
  for (int k = 0; k < examined; k++) {
    if (pos_visible_in(ring_back(world, k), p, by_distance, by_angle, distance_margin, angle_margin)) {
      return k;
    }
  }
  return examined;
}

// The left side is the next see's arrival measured from the start of the next cycle, the right
// side the latest moment that still leaves time to use it. With see_time 40, period 75, step 100,
// receive 10 and secure 5, 15 < 85 holds; from see_time 110 on it fails.
bool CZorvConditions::receiving_see_info_next_cycle(int see_time, double width_factor, int send_step,
                                                    int simulation_step, int receive_step, int secure_time) {
  // The see period in milliseconds, cut to whole ones the way the server counts.
  double period = std::trunc(width_factor * send_step + 1e-10);
  return see_time + period - simulation_step < simulation_step - receive_step - secure_time;
}

bool CZorvConditions::is_receiving_see_info_next_cycle() const {
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  return receiving_see_info_next_cycle(m_pClassPointers->GetSignalPointer()->GetSeeTime(),
                                       info->get_view_width_factor(info->get_view_width()),
                                       params->get_send_step(), params->get_simulation_step(),
                                       params->get_receive_step(), CZorvStatics::SECURE_TIME.load());
}

int CZorvConditions::opp_uncertainty_cycles(int age, double beyond_visible, double speed_max) {
  int capped = std::clamp(age, 0, 10);
  int c = (capped + 2) / 3;  // the integer ceiling of age / 3
  // The negated comparisons also catch NaN, and a speed that is not positive never reaches the
  // division.
  if (c <= 0 || !(beyond_visible > 0.0) || !(speed_max > 0.0)) {
    return 0;
  }
  double steps = std::trunc(beyond_visible / speed_max);
  return clamped_int(steps, 0, c);
}

// True when the keep-ball calculation finds no position for any known opponent within the cycles
// allowed. One success is enough for false, and with no known opponents the result is true.
bool CZorvConditions::is_pos_safe_after_cycles(int n) const {
  const _WorldModel* wm = world_model();
  const _PlayerModel* self = self_model();
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  CZorvCache* cache = m_pClassPointers->GetCachePointer();
  // The margin added to each opponent's radius depends on how well the opposing types are known;
  // otherwise the strategy's largest difference of kickable areas stands in for it.
  double margin = cache->opp_player_types_mostly_known()
                      ? CZorvStatics::OPP_SECURE_MARGIN_DIST
                      : m_pClassPointers->GetStrategyPointer()->GetMaxOfKickableAreaDifference(true);
  _OrderOfOppsArray known = {};
  info->get_order_of_known_opps_near_to_ball(&known);
  for (int k = 0; k < std::clamp(known.count, 0, 11); k++) {
    int index = known.index[k];
    if (index < 0 || index > 10) {
      continue;
    }
    const _PlayerModel& o = wm->opps[index];
    int u = 0;
    // An opponent never seen, or a missing own record, leaves u at 0, so no extra cycles are
    // granted.
    if (o.visibility.time != UNKNOWN_TIME && self != nullptr) {
      double beyond = CZorvUtility::pp_dist(o.pos.value, self->pos.value) - params->get_visible_distance();
      u = opp_uncertainty_cycles(wm->time - o.visibility.time, beyond,
                                 params->get_h_player_speed_max(o.type.value));
    }
    _KeepBall kb = {};
    // An opponent whose parameters cannot be set is passed over and so does not make the answer
    // false.
    if (!info->set_keep_ball_parameters(&kb, 1, index, 10, 10, true, true, 0, 0, 0)) {
      continue;
    }
    // These settings must follow set_keep_ball_parameters, which fills the same structure.
    kb.area = CZorvStatics::PITCH_AREA;
    kb.turn_tolerance = 0.0;
    // The sum is formed in long long and capped before the cast, so a huge n cannot overflow. With
    // u 2 and n 3 the opponent gets 6 cycles.
    kb.max_cycles = static_cast<int>(std::min<long long>(static_cast<long long>(u) + n + 1, NO_LIMIT_VALUE));
    kb.radius += margin;
    // Copied after the margin is added, so that reach and radius stay equal.
    kb.reach = kb.radius;
    if (m_pClassPointers->GetCalculatePositionsPointer()->calc_position_to_keep_ball(&kb, nullptr, false)) {
      return false;
    }
  }
  return true;
}
