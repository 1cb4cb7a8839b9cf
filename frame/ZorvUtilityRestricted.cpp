// Runs bent around a rectangle, and targets kept clear of the ball and the penalty area at opponents' set
// plays.
#include "frame/ZorvUtility.h"

#include <cmath>

#include "frame/ZorvStatics.h"

namespace {

// Serves both as the preset that shows get_intersection_pos wrote no distance and as the distance
// of an edge that was not met.
constexpr double NO_CROSSING = CZorvStatics::SQUARE_PITCH_DIST_MAX_WITH_MARK;

struct _Crossing {
  bool crossed = false;
  _Pos at = CZorvStatics::UNKNOWN_POSITION;
  double dist = NO_CROSSING;
};

double sq(_Pos a, _Pos b) {
  return CZorvUtility::pp_square_dist(a, b);
}

}  // namespace

// Checks the straight run from s to t against the four edges of r and returns t when it meets
// none. Otherwise it returns one corner, moved outward by m, as the next point to run to, not the
// whole way round.
_Pos CZorvUtility::get_pos_most_close_to_target_pos_in_given_dir_out_of_restricted_area(_Pos s, _Pos t,
                                                                                        _Region r,
                                                                                        double m) const {
  double dir = pp_dir(s, t);
  double D = pp_dist(s, t);
  _Pos a1 = {r.x_min, r.y_min}, a2 = {r.x_min, r.y_max}, a3 = {r.x_max, r.y_min}, a4 = {r.x_max, r.y_max};
  _Pos g1 = {r.x_min - m, r.y_min - m}, g2 = {r.x_min - m, r.y_max + m};
  _Pos g3 = {r.x_max + m, r.y_min - m}, g4 = {r.x_max + m, r.y_max + m};
  auto cross = [&](_Pos e1, _Pos e2) {
    _Crossing c;
    // Turning the edge about s by -dir lays the run level, so the edge straddles its line exactly
    // when s.y lies between the two turned ends. An end that just touches counts.
    _Pos r1 = rotate(s, e1, -dir);
    _Pos r2 = rotate(s, e2, -dir);
    double lo = std::fmin(r1.y, r2.y);
    double hi = std::fmax(r1.y, r2.y);
    if (!(lo <= s.y && s.y <= hi)) {
      return c;
    }
    double d = NO_CROSSING;
    _Pos i = get_intersection_pos(s, e1, e2, dir, &d);
    c.at = i;
    c.dist = d;
    // The crossing must lie ahead of s and no farther than t. For a run from (0, 0) to (10, 0), an
    // edge at x = 12 is too far and one at x = -3 lies in the opposite direction.
    c.crossed = !is_same_pos(i, CZorvStatics::UNKNOWN_POSITION) && d != NO_CROSSING &&
                std::fabs(sub_dir(dir, pp_dir(s, i))) <= EPSILON && D >= d;
    return c;
  };
  _Crossing xm = cross(a1, a2), xp = cross(a3, a4), ym = cross(a1, a3), yp = cross(a2, a4);
  // One bit per edge, so each combination has its own case: x_min with y_min is 1 + 4 = 5.
  int set = (xm.crossed ? 1 : 0) | (xp.crossed ? 2 : 0) | (ym.crossed ? 4 : 0) | (yp.crossed ? 8 : 0);
  _Pos result = t;
  switch (set) {
    case 1:  // x_min only
      // Takes the end of the edge nearer to the crossing. On an edge from y = 0 to 10 crossed at
      // 3, the squares are 49 and 9, so the run goes by g1.
      result = sq(a2, xm.at) >= sq(a1, xm.at) ? g1 : g2;
      break;
    case 2:  // x_max only
      result = sq(a4, xp.at) >= sq(a3, xp.at) ? g3 : g4;
      break;
    case 4:  // y_min only
      result = sq(a3, ym.at) >= sq(a1, ym.at) ? g1 : g3;
      break;
    case 8:  // y_max only
      result = sq(a4, yp.at) >= sq(a2, yp.at) ? g2 : g4;
      break;
    case 1 | 4:
      // The run cuts off the corner that the two edges share, so that corner is the shortest way
      // round.
      result = g1;
      break;
    case 1 | 8:
      result = g2;
      break;
    case 2 | 4:
      result = g3;
      break;
    case 2 | 8:
      result = g4;
      break;
    case 1 | 2: {  // through both x edges: by the y_max or the y_min side
      // The side with the smaller sum of squares is the shorter way; the crossing distances then
      // tell which edge is met first, and so which corner of that side. With y from 0 to 10 and
      // crossings at 8 and 6, by_max is 20 and by_min 100, giving g2 when x_min comes first.
      double by_max = sq(a2, xm.at) + sq(a4, xp.at);
      double by_min = sq(a1, xm.at) + sq(a3, xp.at);
      if (xp.dist >= xm.dist) {
        result = by_min >= by_max ? g2 : g1;
      } else {
        result = by_min >= by_max ? g4 : g3;
      }
      break;
    }
    case 4 | 8: {  // through both y edges: by the x_min or the x_max side
      double by_min = sq(a2, yp.at) + sq(a1, ym.at);
      double by_max = sq(a4, yp.at) + sq(a3, ym.at);
      if (yp.dist >= ym.dist) {
        result = by_max >= by_min ? g1 : g3;
      } else {
        result = by_max >= by_min ? g2 : g4;
      }
      break;
    }
    case 1 | 2 | 4:
      // Three edges are met when the run passes through a corner, which counts for both its edges.
      // Through a1 and x_max, ym.at is a1 itself, so the other end of the y_min edge, g3, is
      // taken.
      result = sq(a3, ym.at) >= sq(a1, ym.at) ? g3 : g1;
      break;
    case 1 | 2 | 8:
      result = sq(a4, yp.at) >= sq(a2, yp.at) ? g4 : g2;
      break;
    case 1 | 4 | 8:
      result = sq(a2, xm.at) >= sq(a1, xm.at) ? g2 : g1;
      break;
    case 2 | 4 | 8:
      result = sq(a4, xp.at) >= sq(a3, xp.at) ? g4 : g3;
      break;
    case 1 | 2 | 4 | 8:
      // A run along a diagonal meets all four edges. The result is a corner off that diagonal,
      // such as g2 for a run from a1 to a4.
      if (yp.dist >= ym.dist) {
        result = xp.dist >= xm.dist ? g2 : g4;
      } else {
        result = xp.dist >= xm.dist ? g1 : g3;
      }
      break;
    default:
      break;
  }
  // A corner counts as reached within about 1.0; otherwise the same corner would be returned again
  // and the run would stall there.
  if (set != 0 && pp_dist(s, result) - 1.0 < EPSILON) {
    // Already at the corner: on to the neighbouring one nearer to the target.
    auto nearer = [&](_Pos a, _Pos b) { return sq(a, t) < sq(b, t) ? a : b; };  // b on a tie
    if (is_same_pos(result, g1)) {
      result = nearer(g2, g3);
    } else if (is_same_pos(result, g2)) {
      result = nearer(g4, g1);
    } else if (is_same_pos(result, g4)) {
      result = nearer(g3, g2);
    } else if (is_same_pos(result, g3)) {
      result = nearer(g1, g4);
    }
  }
  return result;
}

// For a goal kick the target and the run are kept out of the opponents' penalty area, and ball
// plays no part. In the other case both are kept at least R from the ball, except near our own
// goal line.
_Pos CZorvUtility::get_pos_most_close_to_target_pos_in_given_dir_out_of_restricted_area(_Pos s, _Pos ball,
                                                                                        _Pos t,
                                                                                        bool goal_kick,
                                                                                        double m) const {
  double dg = 0.0;
  double dd = 0.0;
  _Pos g =
      get_bisector_info(t, CZorvStatics::SELF_GOAL_BOTTOM_POS, CZorvStatics::SELF_GOAL_TOP_POS, &dg, &dd);
  if (goal_kick) {
    if (is_pos_in_region(t, CZorvStatics::OPP_PENALTY_AREA, 0.0)) {
      const _Region& e = CZorvStatics::EXTENDED_OPP_PENALTY_AREA;
      double d = 0.0;
      // A target inside the area slides along the direction to our goal until it meets the x_min
      // line of the extended area.
      _Pos out = get_intersection_pos(t, {e.x_min, e.y_min}, {e.x_min, e.y_max}, dg, &d);
      if (!is_same_pos(out, CZorvStatics::UNKNOWN_POSITION)) {
        t = out;
      }
    }
    if (is_pos_in_region(s, CZorvStatics::SECURE_OPP_PENALTY_AREA, 0.0)) {
      return t;
    }
    return get_pos_most_close_to_target_pos_in_given_dir_out_of_restricted_area(
        s, t, CZorvStatics::OPP_PENALTY_AREA, m);
  }
  double R = CZorvStatics::SET_PIECE_DISTANCE + m;
  bool at_our_goal = s.x <= m - CZorvStatics::PITCH_HALF_LENGTH &&
                     std::fabs(s.y) <= CZorvStatics::SELF_GOAL_BOTTOM_POS.y + m;
  if (sq(t, ball) < R * R) {
    if (dd > 0.0) {
      // Along the bisector toward our goal to the far side of the circle.
      _Pos b = rotate(t, ball, -dg);
      // With the bisector turned level about t, the far crossing is the ball's x plus half the
      // chord. For R = 10 and the ball at (3, 6) from t, half the chord is 8 and the step 11.
      double step = b.x + std::sqrt(std::fabs(R * R - (b.y - t.y) * (b.y - t.y))) - t.x;
      t = get_pos_relative_to_pos(t, step, dg);
      if (t.x <= -CZorvStatics::PITCH_HALF_LENGTH && at_our_goal) {
        t = g;
      }
    } else {
      t = g;
    }
    // A player at our goal line keeps this target even if it is closer to the ball than R, and
    // takes no detour.
    if (t.x <= -CZorvStatics::PITCH_HALF_LENGTH && at_our_goal) {
      return t;
    }
  }
  // From inside the circle no tangent exists, so the run is planned from the nearest point on it.
  if (sq(s, ball) < R * R) {
    s = get_pos_relative_to_pos(ball, R, pp_dir(ball, s));
  }
  if (pl_dist(ball, s, t) < R) {
    double way = pp_dir(s, t);
    _Pos b = rotate(s, ball, -way);
    _Pos e = rotate(s, t, -way);
    // pl_dist looks at the endless line, so this checks that the ball really lies between s and t,
    // more than m from both ends.
    if (b.x > s.x + m && b.x < e.x - m) {
      // By the tangent to the circle on the side away from the ball.
      double L = pp_dist(s, ball);
      double O = std::sqrt(std::fabs(L * L - R * R));
      // P is the angle at s between the ball and the tangent: L = 10 and R = 6 give O = 8 and P
      // about 36.87 degrees. With s on the circle the tangent is square to the ball's direction.
      double P = O == 0.0 ? 90.0 : get_angle_from_triangle(L, O, R);
      double to_ball = pp_dir(s, ball);
      double dir = b.y > s.y ? sub_dir(to_ball, P) : add_dir(to_ball, P);
      // The minimum length keeps the target away from s when s is on the circle and O is 0.
      t = get_pos_relative_to_pos(s, std::fmax(O, 1.2), dir);
    }
  }
  return t;
}
