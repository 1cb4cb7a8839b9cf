// Clamping: powers, directions, speeds, stamina and positions kept within their limits.
#include "frame/ZorvUtility.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvInfo.h"

namespace {

double clamp_to(double v, double lo, double hi) {
  if (v > hi) {
    return hi;
  }
  if (v < lo) {
    return lo;
  }
  return v;
}

}  // namespace

CZorvUtility::CZorvUtility(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvUtility::~CZorvUtility() = default;

double CZorvUtility::normalized_power(double power) const {
  const CZorvParameters* p = m_pClassPointers->GetParametersPointer();
  return clamp_to(power, p->get_min_power(), p->get_max_power());
}

double CZorvUtility::normalized_dir(double dir) const {
  const CZorvParameters* p = m_pClassPointers->GetParametersPointer();
  return clamp_to(dir, p->get_min_moment(), p->get_max_moment());
}

double CZorvUtility::normalized_ball_speed(double speed) const {
  double max_speed = m_pClassPointers->GetParametersPointer()->get_ball_speed_max();
  return clamp_to(speed, -max_speed, max_speed);
}

double CZorvUtility::normalized_player_speed(double speed) const {
  double max_speed = m_pClassPointers->GetParametersPointer()->get_player_speed_max();
  return clamp_to(speed, -max_speed, max_speed);
}

double CZorvUtility::normalized_stamina(double stamina) const {
  return clamp_to(stamina, 0.0, m_pClassPointers->GetParametersPointer()->get_stamina_max());
}

namespace {

_Pos scaled_to_limit(_Pos v, double limit) {
  double length = std::sqrt(v.x * v.x + v.y * v.y);
  // The parameters refuse a negative limit, and a caller's factor is not
  // negative: a still velocity is never scaled (0 / 0), a limit below 0 stops it.
  if (limit <= 0.0) {
    return {0.0, 0.0};
  }
  if (length > limit) {
    double k = limit / length;
    return {v.x * k, v.y * k};
  }
  return v;
}

}  // namespace

_Pos CZorvUtility::normalized_player_speed(_Pos velocity, double factor) const {
  return scaled_to_limit(velocity, factor * m_pClassPointers->GetParametersPointer()->get_player_speed_max());
}

_Pos CZorvUtility::normalized_ball_speed(_Pos velocity, double factor) const {
  return scaled_to_limit(velocity, factor * m_pClassPointers->GetParametersPointer()->get_ball_speed_max());
}

double CZorvUtility::normalized_pos_x_inside_pitch(double x) {
  return clamp_to(x, -CZorvStatics::PITCH_HALF_LENGTH, CZorvStatics::PITCH_HALF_LENGTH);
}

double CZorvUtility::normalized_pos_y_inside_pitch(double y) {
  return clamp_to(y, -CZorvStatics::PITCH_HALF_WIDTH, CZorvStatics::PITCH_HALF_WIDTH);
}

_Pos CZorvUtility::normalized_pos_inside_pitch(_Pos pos) {
  return {normalized_pos_x_inside_pitch(pos.x), normalized_pos_y_inside_pitch(pos.y)};
}

double CZorvUtility::normalized_pos_x_with_mark(double x) {
  return clamp_to(x, -57.5, 57.5);
}

double CZorvUtility::normalized_pos_y_with_mark(double y) {
  return clamp_to(y, -39.0, 39.0);
}

_Pos CZorvUtility::normalized_pos_with_mark(_Pos pos) {
  return {normalized_pos_x_with_mark(pos.x), normalized_pos_y_with_mark(pos.y)};
}

// Subtracts 2·maxmoment while above maxmoment, then subtracts 2·minmoment while
// below minmoment. Far-off values are first reduced by one exact remainder, so
// the loops take at most two steps and end for every finite input.
double CZorvUtility::normalize_dir(double dir) const {
  if (!std::isfinite(dir)) {
    return 0.0;
  }
  const CZorvParameters* p = m_pClassPointers->GetParametersPointer();
  double max_moment = p->get_max_moment();
  double min_moment = p->get_min_moment();
  if (!(max_moment > 0.0) || !(min_moment < 0.0)) {
    return clamp_to(dir, min_moment, max_moment);
  }
  if (dir > max_moment) {
    double period = 2 * max_moment;
    if (dir > 4 * period) {
      dir = std::fmod(dir, period);
    }
    while (dir > max_moment) {
      dir -= period;
    }
  }
  if (dir < min_moment) {
    double period = 2 * min_moment;
    if (dir < 4 * period) {
      dir = std::fmod(dir, period);
    }
    while (dir < min_moment) {
      dir -= period;
    }
  }
  return dir;
}

int CZorvUtility::normalize_player_number(int number) {
  long long n = (static_cast<long long>(number) - 1) % 11;
  if (n < 0) {
    n += 11;
  }
  return static_cast<int>(n) + 1;
}

// Halfway values go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2.
// Beyond 2^52 every double is already a whole number.
double CZorvUtility::rint(double x) {
  if (!std::isfinite(x) || std::fabs(x) >= 4503599627370496.0) {
    return x;
  }
  double integral_part = std::trunc(x);
  double f = x - integral_part;
  double s = x == 0 ? 0.0 : (x < 0 ? -0.5 : 0.5);
  double n = std::trunc(x + s);
  if ((x > 0 && f == 0.5) || (x < 0 && f == -0.5)) {
    return std::trunc(n / 2) * 2;
  }
  return n;
}

double CZorvUtility::quantize(double value, double step) {
  if (step == 0.0) {
    return value;
  }
  return step * rint(value / step);
}

namespace {

// The longest side becomes the sum of the other two less the tolerance; where
// that difference is lost to rounding, the next smaller double.
double shortened_side(double other1, double other2) {
  double sum = other1 + other2;
  double side = sum - CZorvUtility::EPSILON;
  if (side >= sum) {
    side = std::nextafter(sum, -std::numeric_limits<double>::infinity());
  }
  return side;
}

}  // namespace

void CZorvUtility::normalized_triangle_sides(double* a, double* b, double* c) {
  // A proper triangle needs at most one change; sides that cannot form one (a
  // side of 0 when a player stands on a flag, negative or infinite sides) would
  // have the rules chase each other for ever, so the number of changes is bounded.
  for (int i = 0; i < 6; ++i) {
    if (*c >= *a + *b) {
      *c = shortened_side(*a, *b);
    } else if (*a >= *b + *c) {
      *a = shortened_side(*b, *c);
    } else if (*b >= *a + *c) {
      *b = shortened_side(*a, *c);
    } else {
      return;
    }
  }
}

double CZorvUtility::normalized_turn_neck_dir(double head, double turn) const {
  const CZorvParameters* p = m_pClassPointers->GetParametersPointer();
  if (head + turn > p->get_max_neck_ang()) {
    return sub_dir(p->get_max_neck_ang(), head);
  }
  if (head + turn < p->get_min_neck_ang()) {
    return sub_dir(p->get_min_neck_ang(), head);
  }
  return turn;
}

double CZorvUtility::normalized_turn_neck_dir(double turn) const {
  return normalized_turn_neck_dir(m_pClassPointers->GetInfoPointer()->get_head_angle(), turn);
}

double CZorvUtility::turn_limit(double moment, double inertia_moment, double speed) {
  const double divisor = 1.0 + inertia_moment * speed;
  return divisor > EPSILON ? moment / divisor : moment;
}

double CZorvUtility::normalized_turn_body_dir(double dir, double speed, _PlayerType type) const {
  const CZorvParameters* p = m_pClassPointers->GetParametersPointer();
  const double inertia = p->get_h_inertia_moment(type);
  if (dir > 0) {
    return std::min(dir, turn_limit(p->get_max_moment(), inertia, speed));
  }
  return std::max(dir, turn_limit(p->get_min_moment(), inertia, speed));
}

void CZorvUtility::normalized_dash_speed_and_dash_power(_PlayerType type, double* speed,
                                                        double* power) const {
  const CZorvParameters* p = m_pClassPointers->GetParametersPointer();
  double max_speed = p->get_h_player_speed_max(type);
  if (*speed > max_speed) {
    double rate = p->get_h_effort_max(type) * p->get_h_dash_power_rate(type);
    if (rate != 0.0) {
      *power -= (*speed - max_speed) / rate;
    }
    *speed = max_speed;
  }
}

void CZorvUtility::normalized_dash_speed_and_dash_power(_PlayerType type, _Pos velocity, double dir,
                                                        double* speed, double* power) const {
  const CZorvParameters* p = m_pClassPointers->GetParametersPointer();
  int types = std::min(p->get_player_types(), SERVER_PLAYER_TYPES);
  if (type < 1 || type >= types) {
    return;
  }
  double c = std::cos(dir * DEG_TO_RAD);
  double s = std::sin(dir * DEG_TO_RAD);
  double x = velocity.x + *speed * c;
  double y = velocity.y + *speed * s;
  if (x * x + y * y <= CZorvStatics::SQUARE_PLAYER_SPEED_MAX) {
    return;
  }
  double parallel = velocity.x * c + velocity.y * s;
  double perpendicular = velocity.y * c - velocity.x * s;
  // A perpendicular part beyond the limit leaves no real solution; the dash then
  // only cancels the parallel part.
  double radicand = std::max(0.0, CZorvStatics::SQUARE_PLAYER_SPEED_MAX - perpendicular * perpendicular);
  double new_speed = std::sqrt(radicand) - parallel;
  double rate = p->get_h_effort_max(type) * p->get_h_dash_power_rate(type);
  if (rate != 0.0) {
    *power -= (*speed - new_speed) / rate;
  }
  *speed = new_speed;
}
