/*
 * Checks the scalar helpers of CZorvUtility: clamping to server limits, wrapping directions and
 * uniform numbers, rounding, repairing triangle sides, and capping neck turns, body turns and
 * dashes. The tests feed infinities, NaN and extreme integers as well as ordinary values, since a
 * helper that loops or overflows on them would hang or mislead its caller. Where no exact answer
 * is demanded, only the range or finiteness of the result is checked. The expected caps follow
 * from the server parameters and player types that the rig sets up.
 */
#include "frame/ZorvUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "frame/ZorvClassPointers.h"
#include "server/ZorvParameters.h"
#include "tests/ZorvPlayerObjects_support.h"
#include "world_model/ZorvInfo.h"

namespace {

// The declaration order matters: registry refers into objects, and the last two references are
// read through registry, so each must be initialised after what it depends on.
struct UtilityRig {
  CZorvPlayerObjects objects;
  CZorvClassPointers& registry = objects.registry();
  CZorvParameters& parameters = *registry.GetParametersPointer();
  CZorvUtility& utility = *registry.GetUtilityPointer();
};

constexpr double INFINITE = std::numeric_limits<double>::infinity();
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(Utility, ClampsToTheServerLimits) {
  UtilityRig rig;
  const CZorvUtility& u = rig.utility;
  struct Case {
    // The pointer type also picks the overload: normalized_ball_speed and normalized_player_speed
    // have a form for vectors as well, and only the one taking a single double matches.
    double (CZorvUtility::*op)(double) const;
    double in;
    double out;
  };
  const Case cases[] = {
      {&CZorvUtility::normalized_power, 120, 100},     {&CZorvUtility::normalized_power, -100.5, -100},
      {&CZorvUtility::normalized_power, 37.5, 37.5},   {&CZorvUtility::normalized_dir, 190, 180},
      {&CZorvUtility::normalized_dir, -181, -180},     {&CZorvUtility::normalized_ball_speed, 3.5, 3},
      {&CZorvUtility::normalized_ball_speed, -4, -3},  {&CZorvUtility::normalized_player_speed, 1.3, 1.2},
      {&CZorvUtility::normalized_stamina, 4500, 4000}, {&CZorvUtility::normalized_stamina, -1, 0},
      {&CZorvUtility::normalized_stamina, 3999, 3999},
  };
  for (const Case& c : cases) {
    EXPECT_EQ((u.*c.op)(c.in), c.out) << c.in;
  }
  EXPECT_EQ(CZorvUtility::normalized_pos_x_inside_pitch(60), 52.5);
  EXPECT_EQ(CZorvUtility::normalized_pos_y_inside_pitch(-40), -34);
  // The forms with the mark allow 5 m beyond the pitch: 52.5 + 5 in x and 34 + 5 in y.
  EXPECT_EQ(CZorvUtility::normalized_pos_x_with_mark(-60), -57.5);
  EXPECT_EQ(CZorvUtility::normalized_pos_y_with_mark(40), 39);
  _Pos p = CZorvUtility::normalized_pos_inside_pitch({-53, 10});
  EXPECT_EQ(p.x, -52.5);
  EXPECT_EQ(p.y, 10);
  _Pos v = u.normalized_player_speed(_Pos{3, 4}, 1.0);  // |v| = 5 > 1.2
  EXPECT_NEAR(std::hypot(v.x, v.y), 1.2, 1e-12);
  // The cut keeps the direction: (3, 4) shrinks to (0.72, 0.96), still in the ratio 3 to 4.
  EXPECT_NEAR(v.x / v.y, 0.75, 1e-12);
  // The length 1.41 is below the ball's limit of 3, so the vector passes unchanged.
  v = u.normalized_ball_speed(_Pos{1, 1}, 1.0);
  EXPECT_EQ(v.x, 1);
}

TEST(Utility, WrapsDirectionsAndAlwaysTerminates) {
  UtilityRig rig;
  const CZorvUtility& u = rig.utility;
  // Both ends of the range are kept as they are, and odd half turns keep their sign: 540 becomes
  // 180, -540 becomes -180.
  const double cases[][2] = {
      {190, -170},  {-180, -180}, {180, 180},  {540, 180},    {-190, 170},    {-540, -180},
      {720.5, 0.5}, {1e300, 0},   {-1e300, 0}, {INFINITE, 0}, {-INFINITE, 0}, {NOT_A_NUMBER, 0},
  };
  for (const auto& c : cases) {
    double d = u.normalize_dir(c[0]);
    // NaN fails this comparison and so takes the range branch with the huge values, where a NaN
    // result would fail too. The second column is not compared there.
    if (std::fabs(c[0]) < 1e6) {
      EXPECT_DOUBLE_EQ(d, c[1]) << c[0];
    } else {
      EXPECT_TRUE(d >= -180 && d <= 180) << c[0];
    }
  }
  EXPECT_DOUBLE_EQ(u.add_dir(170, 20), -170);
  EXPECT_DOUBLE_EQ(u.sub_dir(-170, 20), 170);
  // Numbers wrap in steps of 11 into 1..11, so 0 becomes 11, 12 becomes 1 and -1 becomes 10.
  const int numbers[][2] = {{12, 1}, {0, 11}, {-11, 11}, {1, 1}, {11, 11}, {23, 1}, {-1, 10}};
  for (const auto& n : numbers) {
    EXPECT_EQ(CZorvUtility::normalize_player_number(n[0]), n[1]) << n[0];
  }
  // The smallest int has no positive counterpart, so negating it would overflow; the result need
  // only be a valid number.
  int extreme = CZorvUtility::normalize_player_number(std::numeric_limits<int>::min());
  EXPECT_TRUE(extreme >= 1 && extreme <= 11);
}

TEST(Utility, RoundsHalvesToEvenOverTheWholeRange) {
  // Ties go to the even neighbour: 2.5 to 2, 3.5 to 4. The last rows lie outside 32-bit and, with
  // 1e20, 64-bit integers, so a cast to such a type would break them.
  const double cases[][2] = {
      {0.5, 0},    {1.5, 2},   {2.5, 2}, {3.5, 4}, {-0.5, 0},        {-2.5, -2},           {-3.5, -4},
      {2.4999, 2}, {-2.6, -3}, {0, 0},   {7, 7},   {3e9 + 0.5, 3e9}, {-5e12 - 0.5, -5e12}, {1e20, 1e20},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CZorvUtility::rint(c[0]), c[1]) << c[0];
  }
  EXPECT_TRUE(std::isnan(CZorvUtility::rint(NOT_A_NUMBER)));
  // 1.26 / 0.1 is 12.6, rounded to 13 steps, hence 1.3. A step of 0 returns the value itself
  // instead of dividing by it.
  EXPECT_NEAR(CZorvUtility::quantize(1.26, 0.1), 1.3, 1e-12);
  EXPECT_EQ(CZorvUtility::quantize(1.26, 0), 1.26);
}

TEST(Utility, TriangleSidesBecomeATriangleAndTheLoopEnds) {
  double a = 1, b = 1, c = 3;
  CZorvUtility::normalized_triangle_sides(&a, &b, &c);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  // The side that is too long is cut to just under the sum of the others, 1 + 1 - 1e-10; the case
  // below shows the same for the first side.
  EXPECT_DOUBLE_EQ(c, 2 - 1e-10);
  a = 5, b = 1, c = 1;
  CZorvUtility::normalized_triangle_sides(&a, &b, &c);
  EXPECT_DOUBLE_EQ(a, 2 - 1e-10);
  // Sides that cannot form a triangle: a player on a flag (0), negative, huge
  // and not finite values all come back.
  const double degenerate[][3] = {
      {0, 5, 5}, {0, 0, 0}, {-1, 1, 1}, {1e30, 1, 1}, {INFINITE, 1, 1}, {NOT_A_NUMBER, 1, 1}, {3, 4, 1e17}};
  for (const auto& s : degenerate) {
    double x = s[0], y = s[1], z = s[2];
    CZorvUtility::normalized_triangle_sides(&x, &y, &z);
    // For the other rows, coming back at all is the test; the inequalities are demanded only of
    // finite, positive sides.
    if (std::isfinite(s[0]) && s[0] > 0 && s[1] > 0 && s[2] > 0) {
      EXPECT_LT(z, x + y) << s[0] << " " << s[1] << " " << s[2];
      EXPECT_LT(x, y + z);
    }
  }
}

TEST(Utility, NeckTurnAndDashCaps) {
  UtilityRig rig;
  const CZorvUtility& u = rig.utility;
  // The second argument is the turn, the first the present neck angle; their sum stays within ±90,
  // so 80 leaves room for 10.
  EXPECT_DOUBLE_EQ(u.normalized_turn_neck_dir(80, 20), 10);
  EXPECT_DOUBLE_EQ(u.normalized_turn_neck_dir(-85, -10), -5);
  EXPECT_DOUBLE_EQ(u.normalized_turn_neck_dir(10, 20), 20);
  CZorvInfo& info = *rig.registry.GetInfoPointer();
  // The form with one argument takes the present neck angle from CZorvInfo instead.
  info.set_head_angle(80);
  EXPECT_DOUBLE_EQ(u.normalized_turn_neck_dir(20), 10);
  // Type 0 at speed 0.5 with inertia 5 turns at most 180 / 3.5 degrees.
  EXPECT_DOUBLE_EQ(u.normalized_turn_body_dir(100, 0.5, 0), 180 / 3.5);
  EXPECT_DOUBLE_EQ(u.normalized_turn_body_dir(-100, 0.5, 0), -180 / 3.5);
  EXPECT_DOUBLE_EQ(u.normalized_turn_body_dir(30, 0.5, 0), 30);
  EXPECT_DOUBLE_EQ(u.normalized_turn_body_dir(-100, 0, 0), -100);

  // Type 0 defaults: speed max 1.2, effort max 1, dash power rate 0.006.
  double speed = 1.5, power = 100;
  u.normalized_dash_speed_and_dash_power(0, &speed, &power);
  EXPECT_DOUBLE_EQ(speed, 1.2);
  // The 0.3 cut off the speed costs 0.3 / 0.006 = 50 of power, leaving 50.
  EXPECT_DOUBLE_EQ(power, 100 - 0.3 / 0.006);

  // The second cap leaves type 0 (and 18, 19) alone, limits the others.
  speed = 1.0, power = 100;
  u.normalized_dash_speed_and_dash_power(0, _Pos{1.0, 0}, 0, &speed, &power);
  EXPECT_EQ(speed, 1.0);
  // speed and power carry over from the call before, so this and the type 3 call rely on the
  // earlier ones having left them alone.
  u.normalized_dash_speed_and_dash_power(18, _Pos{1.0, 0}, 0, &speed, &power);
  EXPECT_EQ(speed, 1.0);
  u.normalized_dash_speed_and_dash_power(3, _Pos{1.0, 0}, 0, &speed, &power);
  // Already moving at 1.0 along the dash, the player may add only 0.2 before reaching 1.2. Taking
  // 0.8 off the speed lowers the power by 133.3, so it ends below zero.
  EXPECT_NEAR(speed, 0.2, 1e-12);
  EXPECT_NEAR(power, 100 - 0.8 / 0.006, 1e-9);
  // A velocity across the dash beyond the limit leaves no real solution; the
  // result stays finite.
  speed = 1.0, power = 100;
  u.normalized_dash_speed_and_dash_power(3, _Pos{0, 1.5}, 0, &speed, &power);
  EXPECT_TRUE(std::isfinite(speed) && std::isfinite(power));
  EXPECT_NEAR(speed, 0, 1e-12);
}
