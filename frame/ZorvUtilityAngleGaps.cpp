// Angle gaps: an angle seen from an origin, the opponents inside it and the free gaps between them.
#include "frame/ZorvUtility.h"

#include <algorithm>
#include <cmath>

#include "frame/ZorvClassPointers.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvKeepBall.h"
#include "world_model/ZorvWorldModel.h"

namespace {

// The rank of an opponent whose interval has no edges: after every real angle,
// whichever way an ordering runs.
constexpr double MISSING_EDGE_LARGEST_FIRST = -361.0;
constexpr double MISSING_EDGE_SMALLEST_FIRST = 361.0;

// Writes to order the positions 0..count-1 by value, by repeatedly taking the
// entry not yet taken with the largest value (the smallest when largest_first is
// false), the first of equal ones first.
int order_by_value(const double values[], int count, bool largest_first, int order[]) {
  bool taken[ANGLE_GAPS_SIZE] = {};
  // The clamp keeps j and k inside taken; values and order must each hold at least n entries. With
  // values 3, 7, 7 and the largest first, order becomes 1, 2, 0.
  const int n = clamped_count(count, ANGLE_GAPS_SIZE);
  for (int k = 0; k < n; k++) {
    int best = -1;
    for (int j = 0; j < n; j++) {
      if (taken[j]) {
        continue;
      }
      if (best < 0 || (largest_first ? values[j] > values[best] : values[j] < values[best])) {
        best = j;
      }
    }
    // best is a real position here: only k of the n entries were taken before this round, so at
    // least one was left to choose.
    taken[best] = true;
    order[k] = best;
  }
  return n;
}

bool has_edges(const _OppInAngle& o) {
  return o.min_dir != UNKNOWN_VALUE && o.max_dir != UNKNOWN_VALUE;
}

double edge_of(const _OppInAngle& o, _PlayerBodySide side) {
  if (side == PLAYER_BODY_SIDE_MIN) {
    return o.min_dir;
  }
  if (side == PLAYER_BODY_SIDE_MAX) {
    return o.max_dir;
  }
  // The centre direction is set for each opponent in the list, even one without edges.
  return o.dir;
}

}  // namespace

// Sets up the model that the other methods here work on, so it must run before them. The sign of
// delta decides which end comes first, so a and b may be given in either order: with directions 30
// and -10, delta is -40, min_dir is -10, max_dir 30, wide 40 and the bisector 10. Opponents and
// gaps from an earlier use are dropped.
void CZorvUtility::get_angle(_Pos origin, _Pos a, _Pos b, _ViewAngleModel* model) const {
  const double dA = pp_dir(origin, a);
  const double dB = pp_dir(origin, b);
  const double delta = sub_dir(dB, dA);
  model->origin = origin;
  model->min_dir = delta >= 0 ? dA : dB;
  model->max_dir = delta >= 0 ? dB : dA;
  model->wide = std::fabs(delta);
  model->bisector = add_dir(model->min_dir, model->wide / 2);
  model->opps_count = 0;
  model->gaps_count = 0;
}

// Measured from the bisector, so that a direction just across the 180-degree
// wrap from the first edge still counts from it: -wide/2..wide/2 around it.
double CZorvUtility::angle_from_first_edge(const _ViewAngleModel& model, double dir) const {
  return model.wide / 2 + sub_dir(dir, model.bisector);
}

// Treats the opponent as a circle of radius reach and stores the two tangent directions from the
// origin as its edges. Returns false, leaving the list as it was, when the list is full, the
// position is unknown or the circle lies outside the angle.
bool CZorvUtility::add_opp_in_angle(_ViewAngleModel* model, double extra, int index, _Pos pos,
                                    double reach) const {
  if (model->opps_count >= OPPS_IN_ANGLE_SIZE || !is_known_value(pos.x) || !is_known_value(pos.y)) {
    return false;
  }
  const double dist = pp_dist(model->origin, pos);
  const double dir = pp_dir(model->origin, pos);
  _OppInAngle o = {index, dist, dir, static_cast<double>(UNKNOWN_VALUE), static_cast<double>(UNKNOWN_VALUE)};
  // From inside or on the circle there is no pair of tangents, and inside it asin would get a
  // value above 1. Such an opponent is kept with unknown edges, whatever its direction.
  if (dist > reach) {
    const double half = std::asin(reach / dist) * RAD_TO_DEG;
    // Rejects only when the whole interval lies more than extra outside the angle. At distance 2
    // with reach 1, half is 30 degrees, so for wide 40 and extra 0 the opponent stays up to 50
    // degrees from the bisector.
    if (std::fabs(sub_dir(dir, model->bisector)) > model->wide / 2 + extra + half) {
      return false;
    }
    o.min_dir = sub_dir(dir, half);
    o.max_dir = add_dir(dir, half);
  }
  model->opps[model->opps_count++] = o;
  return true;
}

// Rebuilds the list in the cache's order, so if it fills up, the later opponents in that order are
// the ones left out.
int CZorvUtility::get_opps_in_angle(_ViewAngleModel* model, double extra) const {
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  const _OrderOfOppsArray* order = m_pClassPointers->GetCachePointer()->get_order_of_opps_near_to_ball();
  const _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  model->opps_count = 0;
  const int n = clamped_count(order->count, 11);
  for (int k = 0; k < n; k++) {
    const int i = order->index[k];
    if (i < 0 || i > 10 || wm->opps[i].pos.time == UNKNOWN_TIME) {
      continue;
    }
    const _PlayerType type =
        wm->opps[i].type.time == UNKNOWN_TIME ? PLAYER_TYPE_UNKNOWN : wm->opps[i].type.value;
    // A goalie blocks with the catchable area; an opponent of unknown type gets the kickable area
    // looked up for PLAYER_TYPE_UNKNOWN.
    const double reach =
        type == PLAYER_TYPE_GOALIE ? params->get_catchable_area() : params->get_h_kickable_area(type);
    add_opp_in_angle(model, extra, i, wm->opps[i].pos.value, reach);
  }
  return model->opps_count;
}

// Takes positions and radii from the given records instead of the world model. Null records leave
// the list empty, and records with an index outside 0..10 are skipped.
int CZorvUtility::get_opps_in_angle(_ViewAngleModel* model, double extra, const _KeepBall* records,
                                    int count) const {
  model->opps_count = 0;
  for (int k = 0; records != nullptr && k < count; k++) {
    const _KeepBall& r = records[k];
    if (r.index < 0 || r.index > 10) {
      continue;
    }
    add_opp_in_angle(model, extra, r.index, r.player_pos, r.radius);
  }
  return model->opps_count;
}

// From the first edge, the largest first; or by the absolute angle from the
// bisector, the smallest first. A missing edge ranks after every real angle.
int CZorvUtility::order_of_opps(const _ViewAngleModel& model, _PlayerBodySide side, bool near_bisector,
                                int order[]) const {
  double values[OPPS_IN_ANGLE_SIZE] = {};
  const int n = clamped_count(model.opps_count, OPPS_IN_ANGLE_SIZE);
  for (int k = 0; k < n; k++) {
    const _OppInAngle& o = model.opps[k];
    // Ranking by centre needs no edges, so the missing-edge value applies only to the two edge
    // sides.
    if (side != PLAYER_BODY_SIDE_CENTRE && !has_edges(o)) {
      values[k] = near_bisector ? MISSING_EDGE_SMALLEST_FIRST : MISSING_EDGE_LARGEST_FIRST;
    } else {
      values[k] = near_bisector ? std::fabs(sub_dir(edge_of(o, side), model.bisector))
                                : angle_from_first_edge(model, edge_of(o, side));
    }
  }
  return order_by_value(values, n, !near_bisector, order);
}

int CZorvUtility::get_order_of_opps_in_angle(const _ViewAngleModel& model, _PlayerBodySide side,
                                             int order[]) const {
  return order_of_opps(model, side, false, order);
}

int CZorvUtility::get_order_of_opps_in_angle_near_bisector(const _ViewAngleModel& model, _PlayerBodySide side,
                                                           int order[]) const {
  return order_of_opps(model, side, true, order);
}

// Sweeps the opponents' intervals, each widened by margin on both sides, from the first edge to
// the second and records what none of them covers. Returns false with no gaps when an opponent has
// no edges; true can also come with no gaps, when the angle is fully covered. With wide 40, margin
// 0 and intervals 5..12 and 10..20, the gaps are 0..5 and 20..40.
bool CZorvUtility::get_range_of_angles(_ViewAngleModel* model, double margin) const {
  model->gaps_count = 0;
  const int n = clamped_count(model->opps_count, OPPS_IN_ANGLE_SIZE);
  double lo[OPPS_IN_ANGLE_SIZE] = {};
  double hi[OPPS_IN_ANGLE_SIZE] = {};
  double negated_lo[OPPS_IN_ANGLE_SIZE] = {};
  for (int k = 0; k < n; k++) {
    const _OppInAngle& o = model->opps[k];
    if (!has_edges(o)) {
      return false;
    }
    lo[k] = angle_from_first_edge(*model, o.min_dir) - margin;
    hi[k] = angle_from_first_edge(*model, o.max_dir) + margin;
    // The largest negated start is the smallest start, so the sweep meets the intervals from the
    // first edge on.
    negated_lo[k] = -lo[k];
  }
  int by_start[OPPS_IN_ANGLE_SIZE];
  order_by_value(negated_lo, n, true, by_start);

  // Everything before cursor is already covered or recorded as a gap; cursor_opp names what bounds
  // the next gap on its near side.
  double cursor = 0.0;
  int cursor_opp = ANGLE_GAP_FIRST_EDGE;
  auto add_gap = [&](double to, int to_opp) {
    // One gap at most is added per opponent and one more at the end, so gaps needs room for n + 1.
    _AngleWide& g = model->gaps[model->gaps_count++];
    g = {add_dir(model->min_dir, cursor), add_dir(model->min_dir, to), to - cursor, cursor_opp, to_opp};
  };
  for (int k = 0; k < n; k++) {
    const int j = by_start[k];
    // The starts are sorted, so the remaining intervals begin at or past the second edge too.
    if (lo[j] >= model->wide) {
      break;
    }
    if (lo[j] > cursor) {
      add_gap(lo[j], model->opps[j].index);
    }
    // An interval nested in an earlier one must not pull cursor back, or covered ground would be
    // reported as free.
    if (hi[j] > cursor) {
      cursor = hi[j];
      cursor_opp = model->opps[j].index;
    }
  }
  if (cursor < model->wide) {
    add_gap(model->wide, ANGLE_GAP_SECOND_EDGE);
  }
  return true;
}

int CZorvUtility::get_order_of_angles_range(const _ViewAngleModel& model, int order[]) {
  return get_order_of_angles_wide(model.gaps, model.gaps_count, order);
}

// Ranks the gaps widest first and returns how many positions were written to order.
int CZorvUtility::get_order_of_angles_wide(const _AngleWide gaps[], int count, int order[]) {
  double values[ANGLE_GAPS_SIZE] = {};
  const int n = clamped_count(count, ANGLE_GAPS_SIZE);
  for (int k = 0; k < n; k++) {
    values[k] = gaps[k].wide;
  }
  return order_by_value(values, n, true, order);
}
