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
  if (v > hi)
    return hi;
  if (v < lo)
    return lo;
  return v;
}

}  // namespace

CZorvUtility::CZorvUtility(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvUtility::~CZorvUtility() = default;

double CZorvUtility::normalized_power(double dPower) const {
  const CZorvParameters* p = m_pClassPointers->GetParametersPointer();
  return clamp_to(dPower, p->get_min_power(), p->get_max_power());
}

double CZorvUtility::normalized_dir(double dDir) const {
  const CZorvParameters* p = m_pClassPointers->GetParametersPointer();
  return clamp_to(dDir, p->get_min_moment(), p->get_max_moment());
}

double CZorvUtility::normalized_ball_speed(double dSpeed) const {
  double dMax = m_pClassPointers->GetParametersPointer()->get_ball_speed_max();
  return clamp_to(dSpeed, -dMax, dMax);
}

double CZorvUtility::normalized_player_speed(double dSpeed) const {
  double dMax = m_pClassPointers->GetParametersPointer()->get_player_speed_max();
  return clamp_to(dSpeed, -dMax, dMax);
}

double CZorvUtility::normalized_stamina(double dStamina) const {
  return clamp_to(dStamina, 0.0, m_pClassPointers->GetParametersPointer()->get_stamina_max());
}

namespace {

_Pos scaled_to_limit(_Pos v, double dLimit) {
  double dLength = std::sqrt(v.x * v.x + v.y * v.y);
  // The parameters refuse a negative limit, and a caller's factor is not
  // negative: a still velocity is never scaled (0 / 0), a limit below 0 stops it.
  if (dLimit <= 0.0) {
    return {0.0, 0.0};
  }
  if (dLength > dLimit) {
    double k = dLimit / dLength;
    return {v.x * k, v.y * k};
  }
  return v;
}

}  // namespace

_Pos CZorvUtility::normalized_player_speed(_Pos velocity, double dFactor) const {
  return scaled_to_limit(velocity,
                         dFactor * m_pClassPointers->GetParametersPointer()->get_player_speed_max());
}

_Pos CZorvUtility::normalized_ball_speed(_Pos velocity, double dFactor) const {
  return scaled_to_limit(velocity, dFactor * m_pClassPointers->GetParametersPointer()->get_ball_speed_max());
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
double CZorvUtility::normalize_dir(double dDir) const {
  if (!std::isfinite(dDir))
    return 0.0;
  const CZorvParameters* p = m_pClassPointers->GetParametersPointer();
  double dMax = p->get_max_moment();
  double dMin = p->get_min_moment();
  if (!(dMax > 0.0) || !(dMin < 0.0))
    return clamp_to(dDir, dMin, dMax);
  if (dDir > dMax) {
    double dPeriod = 2 * dMax;
    if (dDir > 4 * dPeriod)
      dDir = std::fmod(dDir, dPeriod);
    while (dDir > dMax)
      dDir -= dPeriod;
  }
  if (dDir < dMin) {
    double dPeriod = 2 * dMin;
    if (dDir < 4 * dPeriod)
      dDir = std::fmod(dDir, dPeriod);
    while (dDir < dMin)
      dDir -= dPeriod;
  }
  return dDir;
}

int CZorvUtility::normalize_player_number(int iNumber) {
  long long n = (static_cast<long long>(iNumber) - 1) % 11;
  if (n < 0)
    n += 11;
  return static_cast<int>(n) + 1;
}

// Halfway values go to the even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2.
// Beyond 2^52 every double is already a whole number.
double CZorvUtility::rint(double x) {
  if (!std::isfinite(x) || std::fabs(x) >= 4503599627370496.0)
    return x;
  double dTrunc = std::trunc(x);
  double f = x - dTrunc;
  double s = x == 0 ? 0.0 : (x < 0 ? -0.5 : 0.5);
  double n = std::trunc(x + s);
  if ((x > 0 && f == 0.5) || (x < 0 && f == -0.5))
    return std::trunc(n / 2) * 2;
  return n;
}

double CZorvUtility::quantize(double dValue, double dStep) {
  if (dStep == 0.0)
    return dValue;
  return dStep * rint(dValue / dStep);
}

namespace {

// The longest side becomes the sum of the other two less the tolerance; where
// that difference is lost to rounding, the next smaller double.
double shortened_side(double dOther1, double dOther2) {
  double dSum = dOther1 + dOther2;
  double dSide = dSum - CZorvUtility::EPSILON;
  if (dSide >= dSum)
    dSide = std::nextafter(dSum, -std::numeric_limits<double>::infinity());
  return dSide;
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

double CZorvUtility::normalized_turn_neck_dir(double dHead, double dTurn) const {
  const CZorvParameters* p = m_pClassPointers->GetParametersPointer();
  if (dHead + dTurn > p->get_max_neck_ang())
    return sub_dir(p->get_max_neck_ang(), dHead);
  if (dHead + dTurn < p->get_min_neck_ang())
    return sub_dir(p->get_min_neck_ang(), dHead);
  return dTurn;
}

double CZorvUtility::normalized_turn_neck_dir(double dTurn) const {
  return normalized_turn_neck_dir(m_pClassPointers->GetInfoPointer()->get_head_angle(), dTurn);
}

double CZorvUtility::turn_limit(double moment, double inertia_moment, double speed) {
  const double divisor = 1.0 + inertia_moment * speed;
  return divisor > EPSILON ? moment / divisor : moment;
}

double CZorvUtility::normalized_turn_body_dir(double dDir, double dSpeed, _PlayerType type) const {
  const CZorvParameters* p = m_pClassPointers->GetParametersPointer();
  const double inertia = p->get_h_inertia_moment(type);
  if (dDir > 0)
    return std::min(dDir, turn_limit(p->get_max_moment(), inertia, dSpeed));
  return std::max(dDir, turn_limit(p->get_min_moment(), inertia, dSpeed));
}

void CZorvUtility::normalized_dash_speed_and_dash_power(_PlayerType type, double* pSpeed,
                                                        double* pPower) const {
  const CZorvParameters* p = m_pClassPointers->GetParametersPointer();
  double dMax = p->get_h_player_speed_max(type);
  if (*pSpeed > dMax) {
    double dRate = p->get_h_effort_max(type) * p->get_h_dash_power_rate(type);
    if (dRate != 0.0)
      *pPower -= (*pSpeed - dMax) / dRate;
    *pSpeed = dMax;
  }
}

void CZorvUtility::normalized_dash_speed_and_dash_power(_PlayerType type, _Pos velocity, double dDir,
                                                        double* pSpeed, double* pPower) const {
  const CZorvParameters* p = m_pClassPointers->GetParametersPointer();
  int iTypes = std::min(p->get_player_types(), SERVER_PLAYER_TYPES);
  if (type < 1 || type >= iTypes)
    return;
  double c = std::cos(dDir * DEG_TO_RAD);
  double s = std::sin(dDir * DEG_TO_RAD);
  double x = velocity.x + *pSpeed * c;
  double y = velocity.y + *pSpeed * s;
  if (x * x + y * y <= CZorvStatics::SQUARE_PLAYER_SPEED_MAX)
    return;
  double dParallel = velocity.x * c + velocity.y * s;
  double dPerpendicular = velocity.y * c - velocity.x * s;
  // A perpendicular part beyond the limit leaves no real solution; the dash then
  // only cancels the parallel part.
  double dRadicand = std::max(0.0, CZorvStatics::SQUARE_PLAYER_SPEED_MAX - dPerpendicular * dPerpendicular);
  double dNewSpeed = std::sqrt(dRadicand) - dParallel;
  double dRate = p->get_h_effort_max(type) * p->get_h_dash_power_rate(type);
  if (dRate != 0.0)
    *pPower -= (*pSpeed - dNewSpeed) / dRate;
  *pSpeed = dNewSpeed;
}
