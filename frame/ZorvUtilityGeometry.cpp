// Geometry: distances, directions, rotations, bisectors and intersections of points, lines and circles.
#include "frame/ZorvUtility.h"

#include <algorithm>
#include <cmath>

#include "frame/ZorvStatics.h"

namespace {

// acos and asin of a value pushed just outside [-1, 1] by rounding; a NaN
// argument gives 0.
double safe_acos_deg(double x) {
  // clamp passes a NaN through unchanged, so it has to be caught before it.
  if (std::isnan(x)) {
    return 0.0;
  }
  return std::acos(std::clamp(x, -1.0, 1.0)) * RAD_TO_DEG;
}

double safe_asin_deg(double x) {
  if (std::isnan(x)) {
    return 0.0;
  }
  return std::asin(std::clamp(x, -1.0, 1.0)) * RAD_TO_DEG;
}

}  // namespace

double CZorvUtility::pp_dist(_Pos a, _Pos b) {
  return std::sqrt(pp_square_dist(a, b));
}

// Leaves out the square root, which is enough where distances are only compared with each other or
// with a squared limit.
double CZorvUtility::pp_square_dist(_Pos a, _Pos b) {
  double dx = b.x - a.x;
  double dy = b.y - a.y;
  return dx * dx + dy * dy;
}

double CZorvUtility::speed_value(_Pos v) {
  return std::sqrt(speed_square_value(v));
}

double CZorvUtility::speed_square_value(_Pos v) {
  return v.x * v.x + v.y * v.y;
}

// The tolerance applies to each axis separately. Points that fail this test differ by at least
// EPSILON on one axis, which keeps the divisor in get_height above zero.
bool CZorvUtility::is_same_pos(_Pos a, _Pos b) {
  return std::fabs(a.x - b.x) < EPSILON && std::fabs(a.y - b.y) < EPSILON;
}

// The borders belong to the region; a negative margin shrinks it.
bool CZorvUtility::is_pos_in_region(_Pos p, _Region region, double margin) {
  return region.x_min - margin <= p.x && p.x <= region.x_max + margin && region.y_min - margin <= p.y &&
         p.y <= region.y_max + margin;
}

double CZorvUtility::speed_dir(_Pos v) const {
  if (v.x != 0) {
    double d = std::atan(v.y / v.x) * RAD_TO_DEG;
    // atan only covers -90..90, so vectors pointing to negative x are turned by half a circle:
    // (-1, 1) gives -45, then 135.
    return v.x < 0 ? add_dir(d, 180) : d;
  }
  if (v.y > 0) {
    return 90;
  }
  if (v.y < 0) {
    return -90;
  }
  return 0;
}

_Pos CZorvUtility::polar(double length, double dir) {
  return {length * std::cos(dir * DEG_TO_RAD), length * std::sin(dir * DEG_TO_RAD)};
}

_Pos CZorvUtility::get_pos_relative_to_pos(_Pos p, double dist, double dir) {
  return {p.x + dist * std::cos(dir * DEG_TO_RAD), p.y + dist * std::sin(dir * DEG_TO_RAD)};
}

// A positive angle turns from the x axis toward the y axis: (1, 0) about the origin by 90 gives
// (0, 1). A point within the tolerance of c comes back as c itself.
_Pos CZorvUtility::rotate(_Pos c, _Pos p, double angle) {
  if (is_same_pos(p, c)) {
    return c;
  }
  double s = std::sin(angle * DEG_TO_RAD);
  double k = std::cos(angle * DEG_TO_RAD);
  double dx = p.x - c.x;
  double dy = p.y - c.y;
  return {c.x + k * dx - s * dy, c.y + s * dx + k * dy};
}

_Pos CZorvUtility::get_height(_Pos p, _Pos a, _Pos b) {
  if (is_same_pos(a, b)) {
    return a;
  }
  double dx = b.x - a.x;
  double dy = b.y - a.y;
  // t is 0 at a and 1 at b and is not limited to that range, so the foot may lie beyond either
  // end. For p (3, 4), a (0, 0) and b (10, 0), t is 30 / 100 and the foot is (3, 0).
  double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
  return {a.x + t * dx, a.y + t * dy};
}

// Measures to the endless line through a and b, not to the segment; a caller that needs the
// segment must check the ends itself.
double CZorvUtility::pl_dist(_Pos p, _Pos a, _Pos b) {
  if (is_same_pos(a, b)) {
    return pp_dist(p, a);
  }
  return pp_dist(p, get_height(p, a, b));
}

// Finds where the line through p in direction dir meets the line ab. From (0, 0) to the line x = 3
// at 60 degrees, d is 3 and the distance 3 / 0.5 = 6. The distance is negative when the crossing
// lies behind p. dist_out is written only on the last path, so a caller must preset it to
// recognise p on the line or a parallel direction.
_Pos CZorvUtility::get_intersection_pos(_Pos p, _Pos a, _Pos b, double dir, double* dist_out) const {
  _Pos h = get_height(p, a, b);
  double d = pp_dist(p, h);
  if (d < EPSILON) {
    return p;
  }
  double delta = sub_dir(pp_dir(p, h), dir);
  double cos_delta = std::cos(delta * DEG_TO_RAD);
  // The cosine of 90 degrees computed in doubles is tiny but not exactly 0, so the right angles
  // are tested by themselves.
  if (delta == 90 || delta == -90 || cos_delta == 0) {
    return CZorvStatics::UNKNOWN_POSITION;
  }
  double dist = d / cos_delta;
  if (dist_out != nullptr) {
    *dist_out = dist;
  }
  return get_pos_relative_to_pos(p, dist, dir);
}

// The law of cosines gives the angle between sides a and b, opposite c: 3, 4 and 5 give 90. A side
// a or b of zero length gives 0.
double CZorvUtility::get_angle_from_triangle(double a, double b, double c) {
  double denominator = 2 * a * b;
  if (denominator == 0) {
    return 0;
  }
  return safe_acos_deg((a * a + b * b - c * c) / denominator);
}

// The same law with the corner at a, taking its sides from the three points.
double CZorvUtility::get_angle_from_triangle(_Pos a, _Pos b, _Pos c) {
  double ab_square = pp_square_dist(a, b);
  double ac_square = pp_square_dist(a, c);
  double denominator = 2 * std::sqrt(ab_square) * std::sqrt(ac_square);
  if (denominator == 0) {
    return 0;
  }
  return safe_acos_deg((ab_square + ac_square - pp_square_dist(b, c)) / denominator);
}

// The height of the triangle over ab is 2S/d, so the angle at a between ab and
// a crossing point is asin(2S / (d · r1)). Touching circles and degenerate
// triangles give a radicand of 0 or just below it by rounding: taken as 0.
double CZorvUtility::get_intersection_angle(_Pos a, _Pos b, double r1, double r2) {
  double d = pp_dist(a, b);
  // Heron's formula: r1 = 3, r2 = 4 and d = 5 give s = 6, radicand 6 · 1 · 3 · 2 = 36 and area 6,
  // so the angle is asin(12 / 15), about 53.13 degrees.
  double s = (r1 + r2 + d) / 2;
  double radicand = s * (s - d) * (s - r1) * (s - r2);
  double area = radicand > 0 ? std::sqrt(radicand) : 0;
  double denominator = d * r1;
  if (denominator == 0) {
    return 0;
  }
  return safe_asin_deg(2 * area / denominator);
}

// Goes from a by half the signed difference: 30 and -10 give 30 - 20 = 10.
double CZorvUtility::get_bisector_dir(double a, double b) const {
  return sub_dir(a, sub_dir(a, b) / 2);
}

double CZorvUtility::get_bisector_dir(_Pos p, _Pos a, _Pos b) const {
  if (is_same_pos(a, b)) {
    return pp_dir(p, a);
  }
  double dA = pp_dir(p, a);
  return sub_dir(dA, sub_dir(dA, pp_dir(p, b)) / 2);
}

// Moves a bisector 10 to 80 degrees off the perpendicular closer to it. The shift grows from 0 at
// 10 degrees to 17.5 at 45 and falls back to 0 at 80, so there is no jump: 30 degrees off becomes
// 20, and 60 becomes 50.
double CZorvUtility::bent_toward(double bisector, double perpendicular) const {
  double off = sub_dir(bisector, perpendicular);
  double abs = std::fabs(off);
  if (abs > 10 && abs < 80) {
    double k = abs < 45 ? (abs - 10) / 2 : (80 - abs) / 2;
    bisector -= off > 0 ? k : -k;
  }
  return bisector;
}

// Follows the bisector of the angle at p to the line ab and returns the point met there. Both
// outputs are optional, and they keep their old values when a and b coincide.
_Pos CZorvUtility::bisector_info(_Pos p, _Pos a, _Pos b, bool bent, double* dir_out, double* dist_out) const {
  if (is_same_pos(a, b)) {
    return a;
  }
  double dA = pp_dir(p, a);
  double dB = pp_dir(p, b);
  double delta = sub_dir(dA, dB);
  if (std::fabs(delta) < EPSILON) {
    // Both ends in one direction: the nearer one, b on a tie.
    _Pos near = pp_square_dist(p, a) < pp_square_dist(p, b) ? a : b;
    if (dir_out != nullptr) {
      *dir_out = pp_dir(p, near);
    }
    if (dist_out != nullptr) {
      *dist_out = pp_dist(p, near);
    }
    return near;
  }
  if (std::fabs(std::fabs(delta) - 180) < EPSILON) {
    // p lies between a and b.
    if (dir_out != nullptr) {
      *dir_out = sub_dir(dA, delta / 2);
    }
    if (dist_out != nullptr) {
      *dist_out = 0;
    }
    return p;
  }
  // With p on the line ab the foot would be p itself and dH would have no meaning, which is why
  // the two cases above return first.
  _Pos h = get_height(p, a, b);
  double dH = pp_dir(p, h);
  double bisector = sub_dir(dA, delta / 2);
  if (bent) {
    bisector = bent_toward(bisector, dH);
  }
  double cos_offset = std::cos(sub_dir(dH, bisector) * DEG_TO_RAD);
  // The height is the side next to the angle between it and the bisector: a foot 4 away and a
  // bisector 60 degrees off give 4 / 0.5 = 8.
  double dist = cos_offset != 0 ? pp_dist(p, h) / cos_offset : 0;
  if (dir_out != nullptr) {
    *dir_out = bisector;
  }
  if (dist_out != nullptr) {
    *dist_out = dist;
  }
  return get_pos_relative_to_pos(p, dist, bisector);
}

_Pos CZorvUtility::get_bisector_pos(_Pos p, _Pos a, _Pos b) const {
  return bisector_info(p, a, b, false, nullptr, nullptr);
}

_Pos CZorvUtility::get_bisector_info(_Pos p, _Pos a, _Pos b, double* dir_out, double* dist_out) const {
  return bisector_info(p, a, b, false, dir_out, dist_out);
}

// Gives the bent direction alone, without working out the point on ab.
double CZorvUtility::get_special_bisector_dir(_Pos p, _Pos a, _Pos b) const {
  if (is_same_pos(a, b)) {
    return pp_dir(p, a);
  }
  double dA = pp_dir(p, a);
  double bisector = sub_dir(dA, sub_dir(dA, pp_dir(p, b)) / 2);
  return bent_toward(bisector, pp_dir(p, get_height(p, a, b)));
}

_Pos CZorvUtility::get_special_bisector_info(_Pos p, _Pos a, _Pos b, double* dir_out,
                                             double* dist_out) const {
  return bisector_info(p, a, b, true, dir_out, dist_out);
}
