#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "tests/ZorvPlayerObjects_support.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvKeepBall.h"
#include "world_model/ZorvWorldModel.h"

namespace {

constexpr double KICKABLE = 1.085;  // the default type's kickable area

_Pos seen_at(double dir, double dist) {
  return {dist * std::cos(dir * DEG_TO_RAD), dist * std::sin(dir * DEG_TO_RAD)};
}

double half_of(double reach, double dist) {
  return std::asin(reach / dist) * RAD_TO_DEG;
}

struct Opp {
  int index;
  double dir;  // from the origin (0, 0)
  double dist;
  _PlayerType type;
};

struct AngleRig {
  CZorvPlayerObjects objects;
  CZorvClassPointers& registry = objects.registry();
  CZorvUtility& u = *registry.GetUtilityPointer();
  _WorldModel* wm = registry.GetWorldModelPointer()->get_world_model();

  AngleRig() {
    wm->time = 100;
    for (_PlayerModel& o : wm->opps) {
      o.pos.time = UNKNOWN_TIME;
    }
  }

  // The opponents, in the cache's order near the ball as listed.
  void place(const std::vector<Opp>& opps) {
    _OrderOfOppsArray* order = registry.GetCachePointer()->get_order_of_opps_near_to_ball();
    order->count = 0;
    for (const Opp& o : opps) {
      wm->opps[o.index].pos = {wm->time, seen_at(o.dir, o.dist)};
      wm->opps[o.index].type = {wm->time, o.type};
      order->index[order->count++] = o.index;
    }
  }

  // The angle from the origin between the directions lo and hi.
  _ViewAngleModel angle(double lo, double hi) {
    _ViewAngleModel m = {};
    u.get_angle({0, 0}, seen_at(lo, 10), seen_at(hi, 10), &m);
    return m;
  }
};

std::vector<int> indices(const _ViewAngleModel& m, const int* order, int n) {
  std::vector<int> out;
  for (int k = 0; k < n; k++) {
    out.push_back(m.opps[order[k]].index);
  }
  return out;
}

}  // namespace

TEST(UtilityAngleGaps, AngleRunsTheShortWayFromItsFirstEdge) {
  AngleRig rig;
  const struct {
    const char* what;
    _Pos origin, a, b;
    double min_dir, max_dir, wide, bisector;
  } cases[] = {
      {"a quarter", {0, 0}, {1, 0}, {0, 1}, 0, 90, 90, 45},
      {"the ends swapped", {0, 0}, {0, 1}, {1, 0}, 0, 90, 90, 45},
      {"from another origin", {2, 2}, {3, 2}, {2, 3}, 0, 90, 90, 45},
      {"across the wrap at 180", {0, 0}, seen_at(170, 5), seen_at(-170, 5), 170, -170, 20, 180},
      {"across the wrap, swapped", {0, 0}, seen_at(-170, 5), seen_at(170, 5), 170, -170, 20, 180},
      {"both ends in one direction", {0, 0}, {1, 1}, {3, 3}, 45, 45, 0, 45},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    _ViewAngleModel m = {};
    m.opps_count = 5;
    m.gaps_count = 5;
    rig.u.get_angle(c.origin, c.a, c.b, &m);
    EXPECT_NEAR(m.min_dir, c.min_dir, 1e-9);
    EXPECT_NEAR(m.max_dir, c.max_dir, 1e-9);
    EXPECT_NEAR(m.wide, c.wide, 1e-9);
    EXPECT_NEAR(std::fabs(rig.u.sub_dir(m.bisector, c.bisector)), 0, 1e-9);
    EXPECT_EQ(m.opps_count, 0);
    EXPECT_EQ(m.gaps_count, 0);
  }
  // The origin between the two ends: a straight angle.
  _ViewAngleModel m = {};
  rig.u.get_angle({0, 0}, {-1, 0}, {1, 0}, &m);
  EXPECT_NEAR(m.wide, 180, 1e-9);
}

TEST(UtilityAngleGaps, OpponentsInsideTheAngleByTheirReach) {
  AngleRig rig;
  const double catchable = rig.registry.GetParametersPointer()->get_catchable_area();
  const double goalie_half = half_of(catchable, 10);
  const double half = half_of(KICKABLE, 10);
  ASSERT_GT(goalie_half, half + 1);  // a goalie reaches farther
  // The angle -20..20; an opponent counts up to 20 + his half-width off the bisector.
  const double edge_in = 20 + half - 0.1;
  const double edge_out = 20 + half + 0.1;
  const struct {
    const char* what;
    std::vector<Opp> opps;
    double extra;
    std::vector<int> taken;  // indices, in the order taken
  } cases[] = {
      {"nobody", {}, 0, {}},
      {"on the bisector", {{3, 0, 10, 0}}, 0, {3}},
      {"his reach inside the edge, he outside it", {{3, edge_in, 10, 0}}, 0, {3}},
      {"his reach outside the edge", {{3, edge_out, 10, 0}}, 0, {}},
      {"the same, below the other edge", {{3, -edge_out, 10, 0}}, 0, {}},
      {"a margin takes him in", {{3, edge_out, 10, 0}}, 0.2, {3}},
      {"a goalie reaches farther", {{0, edge_out, 10, PLAYER_TYPE_GOALIE}}, 0, {0}},
      {"behind the origin", {{4, 180, 10, 0}}, 0, {}},
      {"within his reach of the origin: any direction", {{4, 180, 1.0, 0}}, 0, {4}},
      {"the cache's order kept", {{9, 10, 20, 0}, {2, -10, 5, 0}, {6, 0, 8, 0}}, 0, {9, 2, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rig.place(c.opps);
    _ViewAngleModel m = rig.angle(-20, 20);
    const int n = rig.u.get_opps_in_angle(&m, c.extra);
    ASSERT_EQ(n, static_cast<int>(c.taken.size()));
    ASSERT_EQ(m.opps_count, n);
    for (int k = 0; k < n; k++) {
      EXPECT_EQ(m.opps[k].index, c.taken[k]);
    }
  }

  // The interval of one at 10 m, 5 degrees: 5 ± his half-width; none for one
  // within his reach.
  rig.place({{1, 5, 10, 0}, {2, -5, KICKABLE, 0}});
  _ViewAngleModel m = rig.angle(-20, 20);
  ASSERT_EQ(rig.u.get_opps_in_angle(&m, 0), 2);
  EXPECT_NEAR(m.opps[0].dir, 5, 1e-9);
  EXPECT_NEAR(m.opps[0].dist, 10, 1e-9);
  EXPECT_NEAR(m.opps[0].min_dir, 5 - half, 1e-9);
  EXPECT_NEAR(m.opps[0].max_dir, 5 + half, 1e-9);
  EXPECT_EQ(m.opps[1].min_dir, UNKNOWN_VALUE);
  EXPECT_EQ(m.opps[1].max_dir, UNKNOWN_VALUE);

  // Across the wrap: the angle 170..-170 holds an opponent at -175 and one at
  // 175, not one at 0.
  rig.place({{1, -175, 10, 0}, {2, 0, 10, 0}, {3, 175, 10, 0}});
  m = rig.angle(170, -170);
  ASSERT_EQ(rig.u.get_opps_in_angle(&m, 0), 2);
  EXPECT_EQ(m.opps[0].index, 1);
  EXPECT_EQ(m.opps[1].index, 3);
}

TEST(UtilityAngleGaps, OpponentsFromInterceptionRecords) {
  AngleRig rig;
  _KeepBall records[4] = {};
  records[0].index = 5;
  records[0].player_pos = seen_at(10, 10);
  records[0].radius = 2.0;
  records[1].index = KEEP_BALL_NO_PLAYER;  // no player: skipped
  records[1].player_pos = seen_at(0, 10);
  records[2].index = 7;
  records[2].player_pos = seen_at(-60, 10);  // outside
  records[2].radius = 1.0;
  records[3].index = 8;
  records[3].player_pos = seen_at(20 + half_of(2.0, 10) - 0.1, 10);  // in by his radius
  records[3].radius = 2.0;
  _ViewAngleModel m = rig.angle(-20, 20);
  ASSERT_EQ(rig.u.get_opps_in_angle(&m, 0, records, 4), 2);
  EXPECT_EQ(m.opps[0].index, 5);
  EXPECT_NEAR(m.opps[0].max_dir, 10 + half_of(2.0, 10), 1e-9);
  EXPECT_EQ(m.opps[1].index, 8);
  EXPECT_EQ(rig.u.get_opps_in_angle(&m, 0, nullptr, 4), 0);
}

TEST(UtilityAngleGaps, OrdersOfTheOpponentsByAnEdge) {
  AngleRig rig;
  const double half = half_of(KICKABLE, 10);
  // The angle 170..-170 across the wrap, 20 wide: opponent 1 at 172 (2 from
  // the first edge), 2 at -175 (15), 3 at 180 (10, on the bisector), 4 within
  // his reach (no edges), 5 at 8 m on the bisector too (a wider interval).
  rig.place({{1, 172, 10, 0}, {2, -175, 10, 0}, {3, 180, 10, 0}, {4, 175, 0.5, 0}, {5, 180, 8, 0}});
  _ViewAngleModel m = rig.angle(170, -170);
  ASSERT_EQ(rig.u.get_opps_in_angle(&m, 0), 5);
  ASSERT_GT(half_of(KICKABLE, 8), half);
  const struct {
    _PlayerBodySide side;
    std::vector<int> from_first_edge;  // largest first
    std::vector<int> near_bisector;    // smallest first
  } cases[] = {
      // Centres: 4 stands at 175 (5 from the edge, 5 off the bisector, as 2).
      {PLAYER_BODY_SIDE_CENTRE, {2, 3, 5, 4, 1}, {3, 5, 2, 4, 1}},
      // Maximum edges: 5's reaches farther than 3's, 1's nearest the bisector;
      // 4 has none and comes last.
      {PLAYER_BODY_SIDE_MAX, {2, 5, 3, 1, 4}, {1, 3, 5, 2, 4}},
      // Minimum edges: 5's lies below 3's, 1's below the first edge, 2's just
      // below the bisector.
      {PLAYER_BODY_SIDE_MIN, {2, 3, 5, 1, 4}, {2, 3, 5, 1, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.side);
    int order[OPPS_IN_ANGLE_SIZE] = {};
    int n = rig.u.get_order_of_opps_in_angle(m, c.side, order);
    EXPECT_EQ(indices(m, order, n), c.from_first_edge);
    n = rig.u.get_order_of_opps_in_angle_near_bisector(m, c.side, order);
    EXPECT_EQ(indices(m, order, n), c.near_bisector);
  }
  // Ties keep the order of collection.
  rig.place({{6, 5, 10, 0}, {1, 5, 10, 0}, {7, -5, 10, 0}});
  m = rig.angle(-20, 20);
  ASSERT_EQ(rig.u.get_opps_in_angle(&m, 0), 3);
  int order[OPPS_IN_ANGLE_SIZE] = {};
  int n = rig.u.get_order_of_opps_in_angle(m, PLAYER_BODY_SIDE_CENTRE, order);
  EXPECT_EQ(indices(m, order, n), (std::vector<int>{6, 1, 7}));
  n = rig.u.get_order_of_opps_in_angle_near_bisector(m, PLAYER_BODY_SIDE_MIN, order);
  EXPECT_EQ(indices(m, order, n), (std::vector<int>{6, 1, 7}));
  m.opps_count = 0;
  EXPECT_EQ(rig.u.get_order_of_opps_in_angle(m, PLAYER_BODY_SIDE_MAX, order), 0);
}

TEST(UtilityAngleGaps, FreeGapsBetweenTheIntervals) {
  AngleRig rig;
  const double h = half_of(KICKABLE, 10);
  struct Gap {
    double from, to;  // degrees from the first edge
    int from_opp, to_opp;
  };
  const int F = ANGLE_GAP_FIRST_EDGE;
  const int S = ANGLE_GAP_SECOND_EDGE;
  // The angle -30..30 (60 wide); opponents at 10 m cover their direction ± h.
  const struct {
    const char* what;
    std::vector<Opp> opps;
    double margin;
    std::vector<Gap> gaps;
  } cases[] = {
      {"nobody: the whole angle", {}, 0, {{0, 60, F, S}}},
      {"one in the middle", {{4, 0, 10, 0}}, 0, {{0, 30 - h, F, 4}, {30 + h, 60, 4, S}}},
      {"a margin narrows both gaps", {{4, 0, 10, 0}}, 2, {{0, 28 - h, F, 4}, {32 + h, 60, 4, S}}},
      {"two, listed from the second edge down",
       {{1, 20, 10, 0}, {2, -20, 10, 0}},
       0,
       {{0, 10 - h, F, 2}, {10 + h, 50 - h, 2, 1}, {50 + h, 60, 1, S}}},
      {"overlapping intervals merge",
       {{1, 0, 10, 0}, {2, 2, 10, 0}},
       0,
       {{0, 30 - h, F, 1}, {32 + h, 60, 2, S}}},
      {"one across the first edge", {{3, -30 - h / 2, 10, 0}}, 0, {{h / 2, 60, 3, S}}},
      {"one across the second edge", {{3, 30 + h / 2, 10, 0}}, 0, {{0, 60 - h / 2, F, 3}}},
      {"one covering the whole angle", {{3, 0, 1.2, 0}}, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rig.place(c.opps);
    _ViewAngleModel m = rig.angle(-30, 30);
    rig.u.get_opps_in_angle(&m, 0);
    ASSERT_EQ(m.opps_count, static_cast<int>(c.opps.size()));
    ASSERT_TRUE(rig.u.get_range_of_angles(&m, c.margin));
    ASSERT_EQ(m.gaps_count, static_cast<int>(c.gaps.size()));
    for (int k = 0; k < m.gaps_count; k++) {
      SCOPED_TRACE(k);
      const _AngleWide& g = m.gaps[k];
      EXPECT_NEAR(rig.u.sub_dir(g.from, -30), c.gaps[k].from, 1e-9);
      EXPECT_NEAR(rig.u.sub_dir(g.to, -30), c.gaps[k].to, 1e-9);
      EXPECT_NEAR(g.wide, c.gaps[k].to - c.gaps[k].from, 1e-9);
      EXPECT_EQ(g.from_opp, c.gaps[k].from_opp);
      EXPECT_EQ(g.to_opp, c.gaps[k].to_opp);
    }
  }

  // Across the wrap: 170..-170 with one opponent at 180.
  rig.place({{5, 180, 10, 0}});
  _ViewAngleModel m = rig.angle(170, -170);
  rig.u.get_opps_in_angle(&m, 0);
  ASSERT_TRUE(rig.u.get_range_of_angles(&m, 0));
  ASSERT_EQ(m.gaps_count, 2);
  EXPECT_NEAR(m.gaps[0].from, 170, 1e-9);
  EXPECT_NEAR(m.gaps[0].to, 180 - h, 1e-9);
  EXPECT_NEAR(m.gaps[1].from, -180 + h, 1e-9);
  EXPECT_NEAR(m.gaps[1].to, -170, 1e-9);
  EXPECT_NEAR(m.gaps[1].wide, 10 - h, 1e-9);

  // An opponent within his reach of the origin: no gaps at all.
  rig.place({{4, 0, 10, 0}, {5, 90, 0.5, 0}});
  m = rig.angle(-30, 30);
  ASSERT_EQ(rig.u.get_opps_in_angle(&m, 0), 2);
  EXPECT_FALSE(rig.u.get_range_of_angles(&m, 0));
  EXPECT_EQ(m.gaps_count, 0);
}

TEST(UtilityAngleGaps, GapsOrderedByWidth) {
  const struct {
    const char* what;
    std::vector<double> widths;
    std::vector<int> order;
  } cases[] = {
      {"none", {}, {}},
      {"one", {3}, {0}},
      {"the widest first", {1, 5, 3}, {1, 2, 0}},
      {"equal ones: the first first", {2, 4, 2, 4}, {1, 3, 0, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    _ViewAngleModel m = {};
    for (double w : c.widths) {
      m.gaps[m.gaps_count++] = {0, w, w, ANGLE_GAP_FIRST_EDGE, ANGLE_GAP_SECOND_EDGE};
    }
    int order[ANGLE_GAPS_SIZE] = {};
    const int n = CZorvUtility::get_order_of_angles_range(m, order);
    EXPECT_EQ(std::vector<int>(order, order + n), c.order);
    EXPECT_EQ(CZorvUtility::get_order_of_angles_wide(m.gaps, m.gaps_count, order), n);
  }
  // A full array, every width equal: each entry once, in order; a broken count
  // is held to the array.
  _AngleWide gaps[ANGLE_GAPS_SIZE] = {};
  int order[ANGLE_GAPS_SIZE] = {};
  ASSERT_EQ(CZorvUtility::get_order_of_angles_wide(gaps, ANGLE_GAPS_SIZE + 5, order), ANGLE_GAPS_SIZE);
  for (int k = 0; k < ANGLE_GAPS_SIZE; k++) {
    EXPECT_EQ(order[k], k);
  }
  EXPECT_EQ(CZorvUtility::get_order_of_angles_wide(gaps, -1, order), 0);
}
