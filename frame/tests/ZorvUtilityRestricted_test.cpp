// Runs bent around a rectangle by the edges they would cross, the step to the
// next corner, and the targets kept clear at the opponents' set plays.
#include <gtest/gtest.h>

#include <cmath>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"

namespace {

struct RestrictedRig {
  RestrictedRig() { registry.SetParametersPointer(&parameters); }
  CZorvClassPointers registry;
  CZorvParameters parameters{&registry};
  CZorvUtility u{&registry};
};

}  // namespace

TEST(UtilityRestricted, EveryClassOfCrossedEdges) {
  RestrictedRig rig;
  // x 0..10, y 0..4, grown by 1: G1 (-1, -1), G2 (-1, 5), G3 (11, -1), G4 (11, 5).
  const _Region r = {0, 10, 0, 4};
  const _Pos g1 = {-1, -1}, g2 = {-1, 5}, g3 = {11, -1}, g4 = {11, 5};
  struct Row {
    const char* what;
    _Pos s, t, result;
  } rows[] = {
      {"through x_min and x_max, nearer y_min", {-5, 1}, {15, 1}, g1},
      {"through x_min and x_max, nearer y_max", {-5, 3.5}, {15, 3.5}, g2},
      {"through x_max and x_min the other way, nearer y_max", {15, 3}, {-5, 3}, g4},
      {"ending inside after x_min, nearer y_min", {-5, 1}, {5, 1}, g1},
      {"ending inside after x_min, nearer y_max", {-5, 3}, {5, 3}, g2},
      {"x_max only, nearer y_min", {15, 1.5}, {8, 1.5}, g3},
      {"x_max only, nearer y_max", {15, 3}, {8, 3}, g4},
      {"y_min only, nearer x_max", {8, -5}, {8, 2}, g3},
      {"y_max only, nearer x_min", {2, 9}, {2, 2}, g2},
      {"x_min then y_min", {-2, 3}, {4, -3}, g1},
      {"x_max then y_max", {12, 1}, {6, 7}, g4},
      {"through y_min and y_max nearer x_min", {3, -3}, {3, 8}, g1},
      {"through y_max and y_min nearer x_max", {8, 8}, {8, -3}, g4},
      {"the target before the rectangle", {-5, 1}, {-2, 1}, {-2, 1}},
      {"a way beside it", {-5, 6}, {15, 6}, {15, 6}},
  };
  for (const Row& row : rows) {
    _Pos p = rig.u.get_pos_most_close_to_target_pos_in_given_dir_out_of_restricted_area(row.s, row.t, r, 1.0);
    EXPECT_NEAR(p.x, row.result.x, 1e-9) << row.what;
    EXPECT_NEAR(p.y, row.result.y, 1e-9) << row.what;
  }
}

TEST(UtilityRestricted, AtTheChosenCornerTheRunMovesOnToTheNextOne) {
  RestrictedRig rig;
  const _Region r = {0, 10, 0, 4};
  // From 0.5 m of G1 the run to (5, 1) crosses only y_min (at x = 1): G1, then
  // the neighbour nearer the target, G3 (40) rather than G2 (52).
  _Pos p =
      rig.u.get_pos_most_close_to_target_pos_in_given_dir_out_of_restricted_area({-1, -0.5}, {5, 1}, r, 1.0);
  EXPECT_NEAR(p.x, 11, 1e-9);
  EXPECT_NEAR(p.y, -1, 1e-9);
  // Farther than 1 m from G1: G1 itself.
  p = rig.u.get_pos_most_close_to_target_pos_in_given_dir_out_of_restricted_area({-3, -1.5}, {5, 1}, r, 1.0);
  EXPECT_NEAR(p.x, -1, 1e-9);
  EXPECT_NEAR(p.y, -1, 1e-9);
}

TEST(UtilityRestricted, TargetsAtTheOpponentsSetPlays) {
  RestrictedRig rig;
  const CZorvUtility& u = rig.u;
  // A free kick: a target 5 m from the ball moves along its bisector toward our
  // goal (straight back here) to 10.15 m from the ball.
  _Pos t = u.get_pos_most_close_to_target_pos_in_given_dir_out_of_restricted_area({-30, -25}, {0, 0}, {-5, 0},
                                                                                  false, 1.0);
  EXPECT_NEAR(t.x, -10.15, 1e-9);
  EXPECT_NEAR(t.y, 0, 1e-9);
  // The ball on the way: by the tangent of the 10.15 m circle, on the side away from the ball.
  t = u.get_pos_most_close_to_target_pos_in_given_dir_out_of_restricted_area({-20, -0.5}, {0, 0}, {20, -0.5},
                                                                             false, 1.0);
  EXPECT_NEAR(CZorvUtility::pp_dist(t, {0, 0}), 10.15, 1e-6) << "the tangent point";
  EXPECT_LT(t.y, -0.5) << "passing on the player's side of the ball";
  // A player inside the circle is taken to its edge first: the run still goes by a tangent.
  t = u.get_pos_most_close_to_target_pos_in_given_dir_out_of_restricted_area({-5, 0.5}, {0, 0}, {20, 0.5},
                                                                             false, 1.0);
  EXPECT_GE(CZorvUtility::pp_dist(t, {0, 0}), 10.15 - 1e-6);
  // A goal kick: a target in their penalty area goes out along its bisector to
  // x = 34.815; a player in the secure area is sent there directly.
  t = u.get_pos_most_close_to_target_pos_in_given_dir_out_of_restricted_area({40, 5}, {47, 9}, {45, 0}, true,
                                                                             1.0);
  EXPECT_NEAR(t.x, 34.815, 1e-9);
  EXPECT_NEAR(t.y, 0, 1e-9);
  // From outside, the way to it around the area: here a straight one.
  t = u.get_pos_most_close_to_target_pos_in_given_dir_out_of_restricted_area({20, 30}, {47, 9}, {45, 0}, true,
                                                                             1.0);
  EXPECT_NEAR(t.x, 34.815, 1e-9);
  // Through the area from behind: around its corner.
  t = u.get_pos_most_close_to_target_pos_in_given_dir_out_of_restricted_area({54, 10}, {47, 9}, {30, 10},
                                                                             true, 1.0);
  EXPECT_NEAR(t.x, 53.5, 1e-9);
  EXPECT_NEAR(t.y, 21.16, 1e-9);
  // A target outside the circle, the ball off the way: unchanged.
  t = u.get_pos_most_close_to_target_pos_in_given_dir_out_of_restricted_area({-30, 20}, {0, 0}, {-20, 10},
                                                                             false, 1.0);
  EXPECT_NEAR(t.x, -20, 1e-9);
  EXPECT_NEAR(t.y, 10, 1e-9);
}
