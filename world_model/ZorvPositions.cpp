// Self-localisation from the landmarks of a see.
#include "world_model/ZorvPositions.h"

#include <cmath>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "server/ZorvSensorRecords.h"

namespace {

// Both coordinates are good enough once their errors are below this.
constexpr double ENOUGH_PRECISION = 0.05;
constexpr double LANDMARK_RANGE = 0.7;

// A landmark the see gives with a distance and a direction.
bool has_distance(const _SeeObject& object) {
  return is_known_value(object.dist) && object.dist >= 0.0 && is_known_value(object.dir);
}

// Number of objects of the see that may be read: the parser never stores more
// than the record holds, but the count is not trusted.
int object_count(const _SeeInfo* see) {
  return clamped_count(see->count, SEE_OBJECTS);
}

}  // namespace

CZorvPositions::CZorvPositions(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvPositions::~CZorvPositions() = default;

double CZorvPositions::get_max_error(double dist, double qstep, double range) const {
  if (!std::isfinite(dist) || !std::isfinite(qstep) || !std::isfinite(range)) {
    return NO_LIMIT_VALUE;
  }
  // The distance the server reports for a true distance x.
  auto consistent = [&](double x) {
    const double seen =
        CZorvUtility::quantize(std::exp(CZorvUtility::quantize(std::log(x + 1e-10), qstep)), 0.1);
    return std::fabs(seen - dist) < 0.05;
  };
  // At most range / 0.1 steps each way; the bound also keeps a step that no
  // longer changes a huge value from looping.
  const int max_steps = range > 0.0 ? clamped_int(range / 0.1, 0, NO_LIMIT_VALUE) + 1 : 0;
  double hi = dist;
  for (int k = 0; k < max_steps; k++) {
    const double x = hi + 0.1;
    if (x > dist + range || !consistent(x)) {
      break;
    }
    hi = x;
  }
  double lo = dist;
  for (int k = 0; k < max_steps; k++) {
    const double x = lo - 0.1;
    if (x < dist - range || !consistent(x)) {
      break;
    }
    lo = x;
  }
  return std::fmax(hi - dist, dist - lo);
}

void CZorvPositions::mirror_state(_PlayerState* state) const {
  if (is_known_value(state->x)) {
    state->x = -state->x;
  }
  if (is_known_value(state->y)) {
    state->y = -state->y;
  }
  if (is_known_value(state->head_dir)) {
    state->head_dir = state->head_dir > 0.0 ? state->head_dir - 180.0 : state->head_dir + 180.0;
  }
}

_PlayerState CZorvPositions::in_server_frame(const _PlayerState& state, _Side side) const {
  _PlayerState s = state;
  if (side == SIDE_RIGHT) {
    mirror_state(&s);
  }
  return s;
}

bool CZorvPositions::store_position(const _PlayerState& found, _Side side, _PlayerState* state,
                                    _Pos* errors) const {
  if (!is_known_value(found.x) || !is_known_value(found.y) || !is_known_value(found.head_dir)) {
    return false;
  }
  _PlayerState s = found;
  if (side == SIDE_RIGHT) {
    mirror_state(&s);
  }
  state->x = s.x;
  state->y = s.y;
  state->head_dir = s.head_dir;
  *errors = {m_dXError, m_dYError};
  return true;
}

bool CZorvPositions::resolve_landmark(const _SeeObject& object, double x, double y, double head,
                                      _Pos* landmark) const {
  if (!has_distance(object)) {
    return false;
  }
  if (object.kind != SEE_FLAG && object.kind != SEE_GOAL) {
    return false;
  }
  if (object.close == 0) {
    if (object.kind == SEE_FLAG) {
      if (object.id < 0 || object.id >= CZorvStatics::FLAG_COUNT) {
        return false;  // a flag the parser could not name
      }
      *landmark = {CZorvStatics::flagTable[object.id].x, CZorvStatics::flagTable[object.id].y};
      return true;
    }
    if (object.id == 0) {
      *landmark = CZorvStatics::SELF_GOAL_CENTER_POS;
      return true;
    }
    if (object.id == 1) {
      *landmark = CZorvStatics::OPP_GOAL_CENTER_POS;
      return true;
    }
    return false;  // a goal without its side
  }

  // A close landmark has no name: it is the one near the spot where the
  // current estimate puts it.
  if (!is_known_value(head) || !is_known_value(x) || !is_known_value(y)) {
    return false;
  }
  CZorvUtility* util = m_pClassPointers->GetUtilityPointer();
  const double visible = m_pClassPointers->GetParametersPointer()->get_visible_distance();
  const double h = util->add_dir(head, object.dir) * DEG_TO_RAD;
  const _Pos spot = {x + object.dist * std::cos(h), y + object.dist * std::sin(h)};
  if (object.kind == SEE_FLAG) {
    double best = 0.0;
    int best_row = -1;
    for (int i = 0; i < CZorvStatics::FLAG_COUNT; i++) {
      const _Pos flag = {CZorvStatics::flagTable[i].x, CZorvStatics::flagTable[i].y};
      const double d = CZorvUtility::pp_dist(flag, spot);
      if (d <= visible && (best_row < 0 || d < best)) {
        best = d;
        best_row = i;
      }
    }
    if (best_row < 0) {
      return false;
    }
    *landmark = {CZorvStatics::flagTable[best_row].x, CZorvStatics::flagTable[best_row].y};
    return true;
  }
  if (CZorvUtility::pp_dist(CZorvStatics::OPP_GOAL_CENTER_POS, spot) > visible) {
    if (CZorvUtility::pp_dist(CZorvStatics::SELF_GOAL_CENTER_POS, spot) <= visible) {
      *landmark = CZorvStatics::SELF_GOAL_CENTER_POS;
      return true;
    }
    return false;
  }
  *landmark = CZorvStatics::OPP_GOAL_CENTER_POS;
  return true;
}

bool CZorvPositions::estimate_current_pos(_SeeInfo* see, _Side side, _PlayerState* state, _Pos* errors) {
  if (see == nullptr || state == nullptr || errors == nullptr) {
    return false;
  }
  CZorvUtility* util = m_pClassPointers->GetUtilityPointer();
  const double qstep = m_pClassPointers->GetParametersPointer()->get_land_qstep();
  const int count = object_count(see);

  int nearest = -1;
  int lines = 0;
  double nearest_dist = NO_LIMIT_VALUE;
  for (int i = 0; i < count; i++) {
    const _SeeObject& object = see->objects[i];
    if (object.kind != SEE_LINE || !has_distance(object)) {
      continue;
    }
    lines++;
    if (object.dist < nearest_dist) {
      nearest_dist = object.dist;
      nearest = i;
    }
  }
  if (nearest < 0 || see->objects[nearest].id < 0 || see->objects[nearest].id > 3) {
    return estimate_current_pos_with_flags(see, side, state, errors);
  }
  // A line at direction 0 lies along the view, and the rounding to the degree
  // hides which way along it: its head direction is one of two half a turn
  // apart (a goalie just behind his goal line, looking along it, was put facing
  // the other way). The flags decide where they can.
  if (std::fabs(see->objects[nearest].dir) < 0.5 &&
      estimate_current_pos_with_flags(see, side, state, errors)) {
    return true;
  }

  // Lines, flags and goals are in the server's frame; so is the estimate from
  // here on (it places the close landmarks).
  _PlayerState s = in_server_frame(*state, side);
  m_dXError = NO_LIMIT_VALUE;
  m_dYError = NO_LIMIT_VALUE;
  const _SeeObject& line = see->objects[nearest];
  const double d = line.dist;
  const double a = line.dir;
  const double sa = d * std::sin(a * DEG_TO_RAD);
  const bool two = lines == 2;
  const double line_error = get_max_error(d, qstep, LANDMARK_RANGE);
  double k = 0.0;
  // The distance along the view ray to the line and the angle between the
  // ray and the line give the distance to the line and the head direction.
  switch (line.id) {
    case 0:  // left, x = -52.5
      if (!two) {
        k = a < 0.0 ? -90.0 : 90.0;
        s.x = sa > 0.0 ? sa - CZorvStatics::PITCH_HALF_LENGTH : -CZorvStatics::PITCH_HALF_LENGTH - sa;
      } else {
        k = a > 0.0 ? -90.0 : 90.0;
        s.x = sa > 0.0 ? -CZorvStatics::PITCH_HALF_LENGTH - sa : sa - CZorvStatics::PITCH_HALF_LENGTH;
      }
      m_dXError = line_error;
      break;
    case 1:  // top, y = -34
      if (!two) {
        k = a < 0.0 ? 180.0 : 0.0;
        s.y = sa > 0.0 ? sa - CZorvStatics::PITCH_HALF_WIDTH : -CZorvStatics::PITCH_HALF_WIDTH - sa;
      } else {
        k = a > 0.0 ? -180.0 : 0.0;
        s.y = sa > 0.0 ? -CZorvStatics::PITCH_HALF_WIDTH - sa : sa - CZorvStatics::PITCH_HALF_WIDTH;
      }
      m_dYError = line_error;
      break;
    case 2:  // bottom, y = 34
      if (!two) {
        k = a > 0.0 ? -180.0 : 0.0;
        s.y = sa > 0.0 ? CZorvStatics::PITCH_HALF_WIDTH - sa : sa + CZorvStatics::PITCH_HALF_WIDTH;
      } else {
        k = a < 0.0 ? 180.0 : 0.0;
        s.y = sa > 0.0 ? sa + CZorvStatics::PITCH_HALF_WIDTH : CZorvStatics::PITCH_HALF_WIDTH - sa;
      }
      m_dYError = line_error;
      break;
    default:  // right, x = 52.5
      if (!two) {
        k = a > 0.0 ? -90.0 : 90.0;
        s.x = sa > 0.0 ? CZorvStatics::PITCH_HALF_LENGTH - sa : sa + CZorvStatics::PITCH_HALF_LENGTH;
      } else {
        k = a < 0.0 ? -90.0 : 90.0;
        s.x = sa > 0.0 ? sa + CZorvStatics::PITCH_HALF_LENGTH : CZorvStatics::PITCH_HALF_LENGTH - sa;
      }
      m_dXError = line_error;
      break;
  }
  s.head_dir = util->sub_dir(-a, k);

  for (int i = 0; i < count; i++) {
    const _SeeObject& object = see->objects[i];
    _Pos landmark;
    if (!resolve_landmark(object, s.x, s.y, s.head_dir, &landmark)) {
      continue;
    }
    const double h = util->add_dir(s.head_dir, object.dir) * DEG_TO_RAD;
    const double err = get_max_error(object.dist, qstep, LANDMARK_RANGE);
    if (err < m_dXError) {
      s.x = landmark.x - object.dist * std::cos(h);
      m_dXError = err;
    }
    if (err < m_dYError) {
      s.y = landmark.y - object.dist * std::sin(h);
      m_dYError = err;
    }
    if (m_dXError < ENOUGH_PRECISION && m_dYError < ENOUGH_PRECISION) {
      break;
    }
  }
  if (m_dXError == NO_LIMIT_VALUE || m_dYError == NO_LIMIT_VALUE) {
    return false;
  }
  return store_position(s, side, state, errors);
}

bool CZorvPositions::estimate_current_pos_with_flags(_SeeInfo* see, _Side side, _PlayerState* state,
                                                     _Pos* errors) {
  if (see == nullptr || state == nullptr || errors == nullptr) {
    return false;
  }
  _PlayerState s = in_server_frame(*state, side);
  return estimate_with_flags_in_server_frame(see, &s) && store_position(s, side, state, errors);
}

bool CZorvPositions::estimate_with_flags_in_server_frame(_SeeInfo* see, _PlayerState* state) {
  CZorvUtility* util = m_pClassPointers->GetUtilityPointer();
  const double qstep = m_pClassPointers->GetParametersPointer()->get_land_qstep();
  const int count = object_count(see);
  m_dXError = NO_LIMIT_VALUE;
  m_dYError = NO_LIMIT_VALUE;

  struct _Slot {
    double err;
    _Pos landmark;
    double dist;
    double dir;
  };
  _Slot first = {NO_LIMIT_VALUE, {UNKNOWN_VALUE, UNKNOWN_VALUE}, UNKNOWN_VALUE, UNKNOWN_VALUE};
  _Slot second = first;
  auto same_point = [](_Pos a, _Pos b) {
    return std::fabs(a.x - b.x) < CZorvUtility::EPSILON && std::fabs(a.y - b.y) < CZorvUtility::EPSILON;
  };

  for (int i = 0; i < count; i++) {
    const _SeeObject& object = see->objects[i];
    _Pos landmark;
    // A landmark at distance 0 gives no direction to triangulate from.
    if (!resolve_landmark(object, state->x, state->y, state->head_dir, &landmark) || object.dist <= 0.0) {
      continue;
    }
    const double err = get_max_error(object.dist, qstep, LANDMARK_RANGE);
    const _Slot slot = {err, landmark, object.dist, object.dir};
    // Two sightings of one point make no triangle: the better one is kept.
    if (err < first.err) {
      if (!same_point(first.landmark, landmark)) {
        second = first;
      }
      first = slot;
    } else if (err < second.err && !same_point(first.landmark, landmark)) {
      second = slot;
    }
    if (first.err < ENOUGH_PRECISION && second.err < ENOUGH_PRECISION) {
      break;
    }
  }
  if (first.err == NO_LIMIT_VALUE || second.err == NO_LIMIT_VALUE) {
    return false;
  }

  double d1 = first.dist;
  double d2 = second.dist;
  double base = CZorvUtility::pp_dist(first.landmark, second.landmark);
  if (first.err < second.err) {
    CZorvUtility::normalized_triangle_sides(&d1, &base, &d2);
  } else {
    CZorvUtility::normalized_triangle_sides(&d2, &base, &d1);
  }
  if (!(d1 > 0.0) || !(d2 > 0.0) || !(base > 0.0)) {
    return false;  // no triangle
  }

  double head;
  double x;
  double y;
  // Which way round the triangle lies: the second landmark is seen
  // counter-clockwise of the first when the wrapped difference of their
  // directions is positive (a close landmark behind the player may make the
  // plain difference exceed a half turn).
  if (util->sub_dir(second.dir, first.dir) > 0.0) {
    const double b = util->pp_dir(first.landmark, second.landmark);
    const double g = CZorvUtility::get_angle_from_triangle(d1, base, d2);
    const double t = util->add_dir(util->add_dir(b, g), 180.0);
    head = util->sub_dir(t, first.dir);
    x = first.landmark.x - d1 * std::cos(t * DEG_TO_RAD);
    y = first.landmark.y - d1 * std::sin(t * DEG_TO_RAD);
  } else {
    const double b = util->pp_dir(second.landmark, first.landmark);
    const double g = CZorvUtility::get_angle_from_triangle(d2, base, d1);
    const double t = util->add_dir(util->add_dir(b, g), 180.0);
    head = util->sub_dir(t, second.dir);
    x = second.landmark.x - d2 * std::cos(t * DEG_TO_RAD);
    y = second.landmark.y - d2 * std::sin(t * DEG_TO_RAD);
  }
  // The triangle gives the head direction as seen along the line to the
  // landmark it is solved from; with that landmark close (a goal post flag a
  // few decimetres away, for a goalie on his goal line) a rounding of the
  // other distance turns that line by tens of degrees while the position moves
  // by centimetres. The direction to the farther landmark from the position
  // found is the one the position's error turns least.
  const _Slot& far = second.dist > first.dist ? second : first;
  if (std::isfinite(x) && std::isfinite(y)) {
    head = util->sub_dir(util->pp_dir({x, y}, far.landmark), far.dir);
  }
  if (!std::isfinite(head) || !std::isfinite(x) || !std::isfinite(y)) {
    return false;
  }
  m_dXError = first.err + second.err;
  m_dYError = m_dXError;
  state->x = x;
  state->y = y;
  state->head_dir = head;
  return true;
}

bool CZorvPositions::estimate_current_speed(_SeeInfo* see, _Side side, _PlayerState* state, _Pos* errors) {
  if (see == nullptr || state == nullptr || errors == nullptr) {
    return false;
  }
  CZorvUtility* util = m_pClassPointers->GetUtilityPointer();
  const double qstep = m_pClassPointers->GetParametersPointer()->get_land_qstep();
  const int count = object_count(see);
  const _PlayerState s = in_server_frame(*state, side);
  m_dVxError = NO_LIMIT_VALUE;
  m_dVyError = NO_LIMIT_VALUE;
  if (!is_known_value(s.x) || !is_known_value(s.y) || !is_known_value(s.head_dir)) {
    return false;
  }
  double vx = 0.0;
  double vy = 0.0;
  for (int i = 0; i < count; i++) {
    const _SeeObject& object = see->objects[i];
    _Pos landmark;
    if (object.close != 0 || !resolve_landmark(object, s.x, s.y, s.head_dir, &landmark) ||
        object.dist <= 0.0 || !is_known_value(object.dist_change) || !is_known_value(object.dir_change)) {
      continue;
    }
    // The landmark stands still: its apparent motion is our own, reversed.
    const double h = util->add_dir(s.head_dir, object.dir) * DEG_TO_RAD;
    const double rx = object.dist * std::cos(h);
    const double ry = object.dist * std::sin(h);
    const double err = get_max_error(object.dist, qstep, LANDMARK_RANGE);
    if (err < m_dVxError || err < m_dVyError) {
      const double dc = object.dist_change;
      const double ac = object.dir_change * DEG_TO_RAD;
      vx = -(rx * dc / object.dist - ry * ac);
      vy = -(ry * dc / object.dist + rx * ac);
      m_dVxError = err;
      m_dVyError = err;
    }
    if (m_dVxError < ENOUGH_PRECISION && m_dVyError < ENOUGH_PRECISION) {
      break;
    }
  }
  if (m_dVxError == NO_LIMIT_VALUE || m_dVyError == NO_LIMIT_VALUE || !std::isfinite(vx) ||
      !std::isfinite(vy)) {
    return false;
  }
  if (side == SIDE_RIGHT) {
    vx = -vx;
    vy = -vy;
  }
  state->vx = vx;
  state->vy = vy;
  *errors = {m_dVxError, m_dVyError};
  return true;
}
