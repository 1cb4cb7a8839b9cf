/*
 * Pins the plane geometry of CZorvUtility to values that can be worked out by hand: distances,
 * directions in degrees, rotation, feet of perpendiculars, line crossings, triangle angles and
 * bisectors. The rig supplies a utility wired to a registry for the member functions, while the
 * static ones are called without it. Much of the weight lies on degenerate input such as
 * coincident points, parallel lines and flat triangles. Sentinel values put into the output
 * arguments beforehand show whether a call wrote to them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "tests/ZorvPlayerObjects_support.h"

namespace {

// Members are initialised in declaration order: objects must stay first because registry is taken
// from it, and the two references below are taken from registry.
struct GeometryRig {
  CZorvPlayerObjects objects;
  CZorvClassPointers& registry = objects.registry();
  CZorvParameters& parameters = *registry.GetParametersPointer();
  CZorvUtility& u = *registry.GetUtilityPointer();
};

// Compares both coordinates within 1e-9. The label is needed because a failure is reported at the
// lines in here, not at the call that went wrong.
void expect_pos(_Pos actual, _Pos expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
}

}  // namespace

TEST(UtilityGeometry, DistancesDirectionsAndRotation) {
  GeometryRig rig;
  const CZorvUtility& u = rig.u;
  EXPECT_DOUBLE_EQ(CZorvUtility::pp_dist({1, 1}, {4, 5}), 5);
  EXPECT_DOUBLE_EQ(CZorvUtility::pp_square_dist({1, 1}, {4, 5}), 25);
  EXPECT_DOUBLE_EQ(CZorvUtility::speed_value({3, -4}), 5);
  // The zero vector has direction 0, and (-1, 0) must give +180 rather than -180.
  const struct {
    _Pos v;
    double dir;
  } dirs[] = {{{0, 0}, 0},  {{0, 1}, 90},     {{0, -2}, -90}, {{-1, 0}, 180},
              {{1, 1}, 45}, {{-1, -1}, -135}, {{-1, 1}, 135}};
  for (const auto& d : dirs) {
    EXPECT_NEAR(u.speed_dir(d.v), d.dir, 1e-12) << d.v.x << " " << d.v.y;
  }
  EXPECT_EQ(u.pp_dir({2, 3}, {2, 3}), 0);
  expect_pos(CZorvUtility::rotate({0, 0}, {1, 0}, 90), {0, 1}, "rotate a quarter");
  // (2, 1) lies (1, 0) from the centre (1, 1); half a turn makes that (-1, 0), hence (0, 1).
  expect_pos(CZorvUtility::rotate({1, 1}, {2, 1}, 180), {0, 1}, "rotate about a centre");
  expect_pos(CZorvUtility::rotate({1, 1}, {1, 1}, 33), {1, 1}, "the centre itself");
  expect_pos(CZorvUtility::get_pos_relative_to_pos({1, 2}, 2, -90), {1, 0}, "relative");
  expect_pos(CZorvUtility::get_height({3, 4}, {0, 0}, {10, 0}), {3, 0}, "foot");
  // Two equal points span no line, so the foot is that point, and pl_dist below becomes the plain
  // distance to it: (4, 5) to (1, 1) is 5.
  expect_pos(CZorvUtility::get_height({3, 4}, {1, 1}, {1, 1}), {1, 1}, "a point for a line");
  EXPECT_DOUBLE_EQ(CZorvUtility::pl_dist({3, 4}, {0, 0}, {10, 0}), 4);
  EXPECT_DOUBLE_EQ(CZorvUtility::pl_dist({4, 5}, {1, 1}, {1, 1}), 5);
}

TEST(UtilityGeometry, LineIntersection) {
  GeometryRig rig;
  // A value no crossing here produces, so an untouched output can be told from a written one.
  double dist = -1;
  expect_pos(rig.u.get_intersection_pos({0, 0}, {5, -1}, {5, 1}, 0, &dist), {5, 0}, "ahead");
  EXPECT_DOUBLE_EQ(dist, 5);
  dist = -1;
  // Direction 0 runs parallel to the line y = 3: the result is UNKNOWN_POSITION and dist keeps its
  // -1.
  _Pos parallel = rig.u.get_intersection_pos({0, 0}, {-1, 3}, {1, 3}, 0, &dist);
  EXPECT_EQ(parallel.x, CZorvStatics::UNKNOWN_POSITION.x);
  EXPECT_EQ(dist, -1) << "not written";
  // The direction counts as a whole line, not a ray: looking away from x = 5 still finds (5, 0),
  // with a negative distance.
  expect_pos(rig.u.get_intersection_pos({0, 0}, {5, -1}, {5, 1}, 180, &dist), {5, 0}, "behind");
  EXPECT_DOUBLE_EQ(dist, -5);
  dist = 7;
  // A start already on the line comes back as it is, whatever the direction, and dist keeps its 7.
  expect_pos(rig.u.get_intersection_pos({5, 0.5}, {5, -1}, {5, 1}, 30, &dist), {5, 0.5}, "on the line");
  EXPECT_EQ(dist, 7);
  // The two points define an endless line: (5, 5) lies well beyond the end at (5, 1).
  expect_pos(rig.u.get_intersection_pos({0, 0}, {5, -1}, {5, 1}, 45, &dist), {5, 5}, "slanted");
}

TEST(UtilityGeometry, TriangleAnglesNeverNaN) {
  // The angle returned is the one opposite the third side; in the overload taking points it is the
  // one at the first point.
  EXPECT_NEAR(CZorvUtility::get_angle_from_triangle(3, 4, 5), 90, 1e-9);
  EXPECT_NEAR(CZorvUtility::get_angle_from_triangle(1, 1, 1), 60, 1e-9);
  EXPECT_NEAR(CZorvUtility::get_angle_from_triangle(_Pos{0, 0}, _Pos{1, 0}, _Pos{0, 1}), 90, 1e-9);
  // Degenerate and rounding-broken triangles, touching circles, zero sides.
  const double sides[][3] = {{1, 1, 2}, {1, 2, 3.0000000001}, {0, 1, 1}, {1, 1, 0}, {1e-300, 1e-300, 1}};
  // Only NaN is ruled out here, no particular angle is demanded. Squares of 1e-300 underflow to 0,
  // so that row also covers vanishing products.
  for (const auto& s : sides) {
    double a = CZorvUtility::get_angle_from_triangle(s[0], s[1], s[2]);
    EXPECT_FALSE(std::isnan(a)) << s[0] << " " << s[1] << " " << s[2];
  }
  // The tolerance is wider because near a cosine of -1 a tiny rounding error turns into a much
  // larger change of angle.
  EXPECT_NEAR(CZorvUtility::get_angle_from_triangle(1, 1, 2), 180, 1e-6);
  EXPECT_FALSE(std::isnan(CZorvUtility::get_angle_from_triangle(_Pos{0, 0}, _Pos{0, 0}, _Pos{1, 1})));
  // Circles of radii 4 about a and 3 about b, 5 apart, cross at (3.2, ±2.4):
  // seen from a, 36.87 degrees off the line ab; from b, 53.13.
  EXPECT_NEAR(CZorvUtility::get_intersection_angle({0, 0}, {5, 0}, 4, 3), std::atan2(2.4, 3.2) * RAD_TO_DEG,
              1e-9);
  EXPECT_NEAR(CZorvUtility::get_intersection_angle({5, 0}, {0, 0}, 3, 4), std::atan2(2.4, 1.8) * RAD_TO_DEG,
              1e-9);
  // Equal circles of radius 1, 1 apart: an equilateral triangle, 60 degrees.
  EXPECT_NEAR(CZorvUtility::get_intersection_angle({0, 0}, {0, 1}, 1, 1), 60, 1e-9);
  // Each row is the distance of the centres and the two radii: touching, too far apart,
  // concentric, one radius zero, and overlapping by a hair.
  const double circles[][3] = {{5, 2, 3}, {5, 1, 1}, {0, 1, 1}, {5, 0, 5}, {4, 2, 2.0000000000001}};
  for (const auto& c : circles) {
    double a = CZorvUtility::get_intersection_angle({0, 0}, {c[0], 0}, c[1], c[2]);
    EXPECT_FALSE(std::isnan(a)) << c[0] << " " << c[1] << " " << c[2];
  }
}

TEST(UtilityGeometry, BisectorsPlainAndBent) {
  GeometryRig rig;
  const CZorvUtility& u = rig.u;
  // The bisector goes the short way across the ±180 seam; a plain average would give 0, the
  // opposite direction.
  EXPECT_DOUBLE_EQ(u.get_bisector_dir(170, -170), 180);
  EXPECT_DOUBLE_EQ(u.get_bisector_dir(10, 50), 30);
  // From (0,0) toward the segment (5,-5)..(5,5): the bisector is 0 degrees.
  double dir = 0, dist = 0;
  expect_pos(u.get_bisector_info({0, 0}, {5, -5}, {5, 5}, &dir, &dist), {5, 0}, "symmetric");
  EXPECT_NEAR(dir, 0, 1e-12);
  EXPECT_NEAR(dist, 5, 1e-12);
  EXPECT_NEAR(u.get_bisector_dir({0, 0}, {5, -5}, {5, 5}), 0, 1e-12);
  // Both ends in one direction: the nearer one.
  expect_pos(u.get_bisector_pos({0, 0}, {2, 0}, {4, 0}), {2, 0}, "in line");
  // p between a and b: p itself.
  expect_pos(u.get_bisector_info({0, 0}, {-2, 0}, {3, 0}, &dir, &dist), {0, 0}, "between");
  EXPECT_EQ(dist, 0);
  // a ≈ b: a, and the info form writes nothing.
  dir = 99, dist = 99;
  expect_pos(u.get_bisector_info({0, 0}, {3, 3}, {3, 3}, &dir, &dist), {3, 3}, "a point");
  EXPECT_EQ(dir, 99);
  EXPECT_EQ(dist, 99);

  // A segment of the line x = 5 seen from the origin between the directions
  // off - 4 and off + 4: the perpendicular is 0 degrees, the plain bisector
  // `off` degrees away from it.
  const double cases[][2] = {{30, 20}, {45, 27.5}, {40, 25},   {5, 5},
                             {85, 85}, {10, 10},   {-30, -20}, {60, 50}};
  // From 10 to 45 the expected values fit off / 2 + 5: 30 gives 20 and 45 gives 27.5. At 5 and 85
  // nothing is bent, 60 gives 50, and -30 mirrors 30.
  for (const auto& c : cases) {
    double off = c[0];
    // A point of x = 5 seen at angle d has y = 5 * tan(d), so a and b lie exactly 4 degrees either
    // side of off.
    _Pos a = {5, 5 * std::tan((off - 4) * DEG_TO_RAD)};
    _Pos b = {5, 5 * std::tan((off + 4) * DEG_TO_RAD)};
    double plain = u.get_bisector_dir({0, 0}, a, b);
    double bent = u.get_special_bisector_dir({0, 0}, a, b);
    EXPECT_NEAR(plain, off, 1e-9) << off;
    EXPECT_NEAR(bent, c[1], 1e-9) << off;
  }
  // The ends are seen at 0 and 60 degrees: the plain bisector of 30 is bent to 20, and the point
  // is where that direction meets x = 5.
  _Pos bentPos = u.get_special_bisector_info({0, 0}, {5, 0}, {5, 5 * std::tan(60 * DEG_TO_RAD)}, &dir, &dist);
  EXPECT_NEAR(dir, 20, 1e-9);
  expect_pos(bentPos, {5, 5 * std::tan(20 * DEG_TO_RAD)}, "bent point on the line");
}
