#include "world_model/ZorvPositions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "server/ZorvSensorRecords.h"
#include "tests/ZorvPlayerObjects_support.h"

namespace {

struct PositionsFixture : ::testing::Test {
  CZorvPlayerObjects objects;
  CZorvClassPointers& registry = objects.registry();
  CZorvParameters& params = *registry.GetParametersPointer();
  CZorvUtility& utility = *registry.GetUtilityPointer();
  CZorvPositions& positions = *registry.GetPositionsPointer();
  std::unique_ptr<_SeeInfo> see = std::make_unique<_SeeInfo>();

  PositionsFixture() {
    *see = {};
    see->time = 10;
  }

  _SeeObject& add(_SeeObjectKind kind, int id, double dist, double dir, int close = 0) {
    _SeeObject& o = see->objects[see->count++];
    o = {};
    o.kind = kind;
    o.id = id;
    o.close = close;
    o.unum = -32768;
    o.type = 19;
    o.dist = dist;
    o.dir = dir;
    o.dist_change = o.dir_change = o.body_dir = o.head_dir = o.point_dir = UNKNOWN_VALUE;
    return o;
  }

  // A flag or goal at position landmark as a player at p with global head
  // direction head sees it, unquantised.
  _SeeObject& add_seen(_SeeObjectKind kind, int id, _Pos p, double head, _Pos landmark, int close = 0) {
    const double dist = std::hypot(landmark.x - p.x, landmark.y - p.y);
    const double dir = utility.sub_dir(std::atan2(landmark.y - p.y, landmark.x - p.x) * RAD_TO_DEG, head);
    return add(kind, id, dist, dir, close);
  }

  _SeeObject& add_flag_seen(int id, _Pos p, double head, int close = 0) {
    const _Pos flag = {CZorvStatics::flagTable[id].x, CZorvStatics::flagTable[id].y};
    return add_seen(SEE_FLAG, id, p, head, flag, close);
  }

  static _PlayerState unknown_state() { return {UNKNOWN_VALUE, UNKNOWN_VALUE, 0.0, 0.0, UNKNOWN_VALUE}; }
};

int flag_id(const char* name) {
  for (int i = 0; i < CZorvStatics::FLAG_COUNT; i++) {
    if (std::string(CZorvStatics::flagTable[i].name) == name) {
      return i;
    }
  }
  return -1;
}

}  // namespace

TEST_F(PositionsFixture, MaxErrorReplaysTheLandmarkQuantisation) {
  const struct {
    double dist;
    double error;
  } cases[] = {
      {10.0, 0.0},   // 10.1 and 9.9 are reported otherwise
      {40.0, 0.2},   // 40.1, 40.2 and 39.9 are still 40.0; 40.3 and 39.8 are not
      {100.5, 0.5},  // true distances 100.0 .. 100.9 are all reported as 100.5
      {0.0, 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(positions.get_max_error(c.dist, 0.01, 0.7), c.error, 1e-9) << c.dist;
  }
  // The range caps the walk: at 100.5 only 0.3 either way is explored.
  EXPECT_NEAR(positions.get_max_error(100.5, 0.01, 0.3), 0.3, 1e-9);
  // Values that give no estimate, and a value so large that a step of 0.1 no
  // longer changes it, end at once.
  EXPECT_EQ(positions.get_max_error(std::numeric_limits<double>::quiet_NaN(), 0.01, 0.7), 32767.0);
  EXPECT_GE(positions.get_max_error(1e300, 0.01, 0.7), 0.0);
}

// A line fixes the head direction and one coordinate; a flag gives the other
// coordinate, and also the first one when its distance is strictly less
// uncertain than the line's.
TEST_F(PositionsFixture, LineThenFlagsByErrorOrder) {
  const int tl50 = flag_id("t l 50");  // (-50, -39)
  const struct {
    double line_dist;  // line "l" at direction 30: x = d sin 30 - 52.5, head -120
    double flag_dist;  // the flag straight to the -x side (relative -60)
    double x, y;
    double x_error;
  } cases[] = {
      {10.0, 10.0, -47.5, -39.0, 0.0},  // equal errors (0): the line keeps x
      {40.0, 10.0, -40.0, -39.0, 0.0},  // line 0.2 > flag 0: x from the flag
      {40.0, 40.0, -32.5, -39.0, 0.2},  // equal errors (0.2): the line keeps x
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.line_dist << " " << c.flag_dist);
    see->count = 0;
    add(SEE_LINE, 0, c.line_dist, 30.0);
    add(SEE_FLAG, tl50, c.flag_dist, -60.0);
    _PlayerState state = unknown_state();
    _Pos errors;
    ASSERT_TRUE(positions.estimate_current_pos(see.get(), 0, &state, &errors));
    EXPECT_NEAR(state.head_dir, -120.0, 1e-9);
    EXPECT_NEAR(state.x, c.x, 1e-9);
    EXPECT_NEAR(state.y, c.y, 1e-9);
    EXPECT_NEAR(errors.x, c.x_error, 1e-9);
  }
}

// Two lines are seen only from outside the pitch: the nearer one is read the
// other way round.
TEST_F(PositionsFixture, TwoLinesReadTheNearerFromOutside) {
  add(SEE_LINE, 0, 10.0, 30.0);  // left, nearer
  add(SEE_LINE, 1, 20.0, -40.0);
  // From (-57.5, y) with head 60 the flag "l t 30" (-57.5, -30) lies at -90
  // global: relative -150. Its distance 40.0 has error 0.2 > the line's 0.
  add(SEE_FLAG, flag_id("l t 30"), 40.0, -150.0);
  _PlayerState state = unknown_state();
  _Pos errors;
  ASSERT_TRUE(positions.estimate_current_pos(see.get(), 0, &state, &errors));
  EXPECT_NEAR(state.head_dir, 60.0, 1e-9);
  EXPECT_NEAR(state.x, -57.5, 1e-9);
  EXPECT_NEAR(state.y, 10.0, 1e-9);
}

TEST_F(PositionsFixture, TriangulatesFromTwoFlagsAndMirrorsForTheRightSide) {
  const _Pos p = {10.0, -5.0};
  const struct {
    const char* what;
    double head;
    const char* first;
    const char* second;
  } sights[] = {
      {"both in the view cone", 30.0, "p r t", "p r c"},
      {"both in the cone, the other order", 30.0, "p r c", "p r t"},
      // Directions -60 and 123: the plain difference exceeds a half turn, the
      // second is seen clockwise of the first.
      {"one behind", 30.0, "c", "p r t"},
      {"one behind, the other order", 30.0, "p r t", "c"},
  };
  for (const auto& sight : sights) {
    SCOPED_TRACE(sight.what);
    see->count = 0;
    add_flag_seen(flag_id(sight.first), p, sight.head);
    add_flag_seen(flag_id(sight.second), p, sight.head);
    const struct {
      _Side side;
      double x, y, head;
    } cases[] = {{0, 10.0, -5.0, 30.0}, {1, -10.0, 5.0, -150.0}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.side);
      _PlayerState state = unknown_state();
      _Pos errors;
      ASSERT_TRUE(positions.estimate_current_pos(see.get(), c.side, &state, &errors));
      EXPECT_NEAR(state.x, c.x, 1e-6);
      EXPECT_NEAR(state.y, c.y, 1e-6);
      EXPECT_NEAR(state.head_dir, c.head, 1e-6);
      // Without a line both coordinates carry the sum of the two errors.
      EXPECT_EQ(errors.x, errors.y);
    }
  }
}

// The estimate passed in is in our frame; close landmarks are placed in the
// server's frame, so for the right side the estimate is turned first.
TEST_F(PositionsFixture, CloseFlagOnTheRightSideIsPlacedInTheServersFrame) {
  const _Pos p = {-51.0, -32.0};  // server frame, 2.5 m from "l t" (-52.5, -34)
  // Looking along +x: the right line straight ahead, 103.5 m along the ray.
  add(SEE_LINE, 3, 103.5, 90.0);
  add_flag_seen(flag_id("l t"), p, 0.0, 1).id = SEE_NO_FLAG;
  // Our frame: the half turn of the server's.
  _PlayerState state = {51.0, 32.0, 0.0, 0.0, 180.0};
  _Pos errors;
  ASSERT_TRUE(positions.estimate_current_pos(see.get(), 1, &state, &errors));
  EXPECT_NEAR(state.x, 51.0, 1e-6);
  EXPECT_NEAR(state.y, 32.0, 1e-6);
  EXPECT_NEAR(std::fabs(state.head_dir), 180.0, 1e-6);
  // The close flag (error 0) gave both coordinates.
  EXPECT_NEAR(errors.x, 0.0, 1e-9);
  EXPECT_NEAR(errors.y, 0.0, 1e-9);
}

TEST_F(PositionsFixture, CloseGoalResolvesOnlyNearAGoal) {
  const _Pos near_left = {-51.0, 1.0};
  // Head 0, the left line is behind: no line. Two landmarks: a named flag
  // and the close goal behind.
  add_flag_seen(flag_id("c"), near_left, 0.0);
  add_seen(SEE_GOAL, 2, near_left, 0.0, {-52.5, 0.0}, 1);
  _PlayerState state = {-51.0, 1.0, 0.0, 0.0, 0.0};
  _Pos errors;
  ASSERT_TRUE(positions.estimate_current_pos(see.get(), 0, &state, &errors));
  EXPECT_NEAR(state.x, -51.0, 1e-6);
  EXPECT_NEAR(state.y, 1.0, 1e-6);
  // With no estimate to place it, the close goal is no landmark.
  _PlayerState unknown = unknown_state();
  EXPECT_FALSE(positions.estimate_current_pos(see.get(), 0, &unknown, &errors));
}

// Objects that are no usable landmark are skipped; what is left either
// localises correctly or fails, and a failure leaves the state as it was.
TEST_F(PositionsFixture, UnusableLandmarksAreSkippedNeverUsed) {
  const _Pos p = {10.0, -5.0};
  const double head = 30.0;
  const int c = flag_id("c");
  const int prt = flag_id("p r t");
  const int pr = flag_id("p r c");
  const struct {
    const char* what;
    void (*add_bad)(PositionsFixture*, _Pos, double, int);
  } cases[] = {
      {"flag without distance", [](PositionsFixture* f, _Pos q, double h,
                                   int id) { f->add_flag_seen(id, q, h).dist = UNKNOWN_VALUE; }},
      {"flag the parser could not name",
       [](PositionsFixture* f, _Pos q, double h, int id) { f->add_flag_seen(id, q, h).id = SEE_NO_FLAG; }},
      {"flag id out of range",
       [](PositionsFixture* f, _Pos q, double h, int id) { f->add_flag_seen(id, q, h).id = 4000; }},
      {"negative flag id",
       [](PositionsFixture* f, _Pos q, double h, int id) { f->add_flag_seen(id, q, h).id = -7; }},
      {"goal without its side",
       [](PositionsFixture* f, _Pos q, double h, int) {
         f->add_seen(SEE_GOAL, 2, q, h, {52.5, 0.0});
       }},
      {"the same flag again",
       [](PositionsFixture* f, _Pos q, double h, int) { f->add_flag_seen(f->see->objects[0].id, q, h); }},
      {"flag at distance 0",
       [](PositionsFixture* f, _Pos q, double h, int id) { f->add_flag_seen(id, q, h).dist = 0.0; }},
      {"distance not a number",
       [](PositionsFixture* f, _Pos q, double h, int id) {
         f->add_flag_seen(id, q, h).dist = std::numeric_limits<double>::quiet_NaN();
       }},
      {"direction not a number",
       [](PositionsFixture* f, _Pos q, double h, int id) {
         f->add_flag_seen(id, q, h).dir = std::numeric_limits<double>::infinity();
       }},
      {"line without distance",
       [](PositionsFixture* f, _Pos, double, int) { f->add(SEE_LINE, 0, UNKNOWN_VALUE, 30.0); }},
  };
  for (const auto& bad : cases) {
    SCOPED_TRACE(bad.what);
    // One good landmark and the bad one: no estimate.
    see->count = 0;
    add_flag_seen(c, p, head);
    bad.add_bad(this, p, head, prt);
    _PlayerState state = {1.0, 2.0, 0.0, 0.0, 3.0};
    _Pos errors = {-1.0, -1.0};
    EXPECT_FALSE(positions.estimate_current_pos(see.get(), 0, &state, &errors));
    EXPECT_EQ(state.x, 1.0);
    EXPECT_EQ(state.y, 2.0);
    EXPECT_EQ(state.head_dir, 3.0);
    EXPECT_EQ(errors.x, -1.0);

    // With a second good landmark after it the estimate is right.
    add_flag_seen(pr, p, head);
    ASSERT_TRUE(positions.estimate_current_pos(see.get(), 0, &state, &errors));
    EXPECT_NEAR(state.x, p.x, 1e-6);
    EXPECT_NEAR(state.y, p.y, 1e-6);
    EXPECT_NEAR(state.head_dir, head, 1e-6);
  }
}

TEST_F(PositionsFixture, NoLandmarksOrUntrustedCountGivesNoEstimate) {
  _PlayerState state = unknown_state();
  _Pos errors;
  EXPECT_FALSE(positions.estimate_current_pos(see.get(), 0, &state, &errors));
  // A line alone fixes only one coordinate.
  add(SEE_LINE, 1, 10.0, 20.0);
  EXPECT_FALSE(positions.estimate_current_pos(see.get(), 0, &state, &errors));
  // The ball and players are no landmarks.
  add(SEE_BALL, 0, 5.0, 10.0);
  add(SEE_PLAYER, 1, 7.0, -10.0);
  EXPECT_FALSE(positions.estimate_current_pos(see.get(), 0, &state, &errors));
  // A count beyond the record is read only up to the record's end.
  see->count = 100000;
  EXPECT_FALSE(positions.estimate_current_pos(see.get(), 0, &state, &errors));
  see->count = -3;
  EXPECT_FALSE(positions.estimate_current_pos(see.get(), 0, &state, &errors));
  EXPECT_FALSE(positions.estimate_current_pos(nullptr, 0, &state, &errors));
}

TEST_F(PositionsFixture, SpeedFromTheChangesOfNamedLandmarks) {
  // Standing at the origin with head 0 and moving at (0.5, 0): the flag
  // straight ahead comes nearer by 0.5 m a cycle.
  const _Pos p = {0.0, 0.0};
  _SeeObject& ahead = add_seen(SEE_FLAG, flag_id("p r c"), p, 0.0, {36.0, 0.0});
  ahead.dist_change = -0.5;
  ahead.dir_change = 0.0;
  _PlayerState state = {0.0, 0.0, 0.0, 0.0, 0.0};
  _Pos errors;
  ASSERT_TRUE(positions.estimate_current_speed(see.get(), 0, &state, &errors));
  EXPECT_NEAR(state.vx, 0.5, 1e-9);
  EXPECT_NEAR(state.vy, 0.0, 1e-9);
  // The right side's velocity is the half turn of the server's (the estimate
  // passed in is in our frame: head 180 is the server's 0).
  state.head_dir = 180.0;
  ASSERT_TRUE(positions.estimate_current_speed(see.get(), 1, &state, &errors));
  EXPECT_NEAR(state.vx, -0.5, 1e-9);
  // Without the changes there is nothing to measure.
  ahead.dist_change = UNKNOWN_VALUE;
  EXPECT_FALSE(positions.estimate_current_speed(see.get(), 0, &state, &errors));
}

// Two sightings of one flag make no triangle, whichever of them is the less
// uncertain: the better one is kept and paired with another landmark.
TEST_F(PositionsFixture, ALandmarkNeverPairsWithItself) {
  const _Pos p = {12.0, -32.0};  // 40 m from "p r c" (36, 0)
  const double head = 60.0;
  const int c = flag_id("c");
  add_flag_seen(c, p, head).dist = 40.0;     // a stray sighting of "c", error 0.2
  add_flag_seen(c, p, head);                 // "c" where it is, a smaller error
  add_flag_seen(flag_id("p r c"), p, head);  // error 0.2, as the stray one
  ASSERT_NEAR(positions.get_max_error(see->objects[2].dist, 0.01, 0.7), 0.2, 1e-9);
  _PlayerState state = unknown_state();
  _Pos errors;
  ASSERT_TRUE(positions.estimate_current_pos(see.get(), 0, &state, &errors));
  EXPECT_NEAR(state.x, p.x, 1e-6);
  EXPECT_NEAR(state.y, p.y, 1e-6);
  EXPECT_NEAR(state.head_dir, head, 1e-6);
}

// A goalie on or just behind his goal line sees the post's flag a few
// decimetres away and no line. The triangle solved at so close a landmark
// turns with every 0.1 m rounding of the other distance, so the head direction
// is read along the line to the farther landmark: within the rounding of the
// directions and the position's small error seen from far.
TEST_F(PositionsFixture, HeadBesideACloseFlagIsReadFromTheFartherLandmark) {
  // The server's report of a landmark: the distance quantised in its logarithm
  // and to 0.1 m, the direction to a whole degree.
  auto add_reported = [&](const char* name, _Pos p, double head) {
    const int id = flag_id(name);
    const _Pos flag = {CZorvStatics::flagTable[id].x, CZorvStatics::flagTable[id].y};
    const double d = std::hypot(flag.x - p.x, flag.y - p.y);
    const double q = params.get_land_qstep();
    const double dist = CZorvUtility::quantize(std::exp(CZorvUtility::quantize(std::log(d + 1e-10), q)), 0.1);
    const double dir = std::rint(utility.sub_dir(std::atan2(flag.y - p.y, flag.x - p.x) * RAD_TO_DEG, head));
    add(SEE_FLAG, id, dist, dir);
  };
  int compared = 0;
  double worst = 0.0;
  // Beside the post, never on it (a flag at distance 0 gives no direction),
  // with one other flag near or as far as the other goal, facing every way.
  for (const char* other : {"l b 20", "l b 10", "g l t", "p l b", "c", "g r t", "r b"}) {
    for (double behind : {0.04, 0.14, 0.3}) {
      for (double y : {6.4, 6.55, 6.7, 6.85, 7.15, 7.3, 7.45, 7.6}) {
        for (double head = -180.0; head < 180.0; head += 30.0) {
          const _Pos p = {-CZorvStatics::PITCH_HALF_LENGTH - behind, y};
          SCOPED_TRACE(testing::Message() << other << " at (" << p.x << ", " << p.y << ") head " << head);
          see->count = 0;
          add_reported("g l b", p, head);
          add_reported(other, p, head);
          _PlayerState state = unknown_state();
          _Pos errors;
          ASSERT_TRUE(positions.estimate_current_pos(see.get(), 0, &state, &errors));
          // The position stays the triangle's: the far distance's rounding (0.5 m
          // at the other goal) seen across the triangle, within a metre here.
          EXPECT_LT(std::hypot(state.x - p.x, state.y - p.y), 1.0);
          const double error = std::fabs(utility.sub_dir(state.head_dir, head));
          EXPECT_LT(error, 1.5);
          worst = std::max(worst, error);
          compared++;
        }
      }
    }
  }
  EXPECT_EQ(compared, 7 * 3 * 8 * 12);
  // The triangle's own angle at the post is up to 143 degrees off in these.
  std::printf("head error beside the post: at most %.2f degrees\n", worst);

  // A recorded see of a goalie 4 cm behind his line, head 95.2 (the game
  // record's body and neck), post flag 0.3 m away; the triangle's angle at the
  // post gives 124.
  see->count = 0;
  add(SEE_FLAG, flag_id("l b"), 27.4, -5.0);
  add(SEE_FLAG, flag_id("g l b"), 0.3, -13.0);
  add(SEE_FLAG, flag_id("b l 40"), 34.8, -26.0);
  add(SEE_FLAG, flag_id("b l 50"), 32.5, -10.0);
  add(SEE_FLAG, flag_id("l b 20"), 14.3, 15.0);
  add(SEE_FLAG, flag_id("l b 30"), 23.8, 7.0);
  _PlayerState state = {-52.4, 6.7, 0.0, 0.0, 120.0};
  _Pos errors;
  ASSERT_TRUE(positions.estimate_current_pos(see.get(), 0, &state, &errors));
  EXPECT_NEAR(state.x, -52.5445, 0.3);
  EXPECT_NEAR(state.y, 6.6623, 0.3);
  EXPECT_NEAR(state.head_dir, 95.2, 1.5);
}

// A line seen at direction 0 lies along the view, and which way along it the
// rounding hides; the flags tell. A recorded see of our goalie 0.11 m behind
// his goal line, head 89.8 (the game record's body and neck): the goal line
// at direction 0 read alone faced him -90, half a turn off.
TEST_F(PositionsFixture, ALineAlongTheViewLeavesTheHeadToTheFlags) {
  add(SEE_FLAG, flag_id("l b"), 28.2, 0.0);
  add(SEE_FLAG, flag_id("g l b"), 1.3, -5.0);
  add(SEE_FLAG, flag_id("b l 40"), 35.5, -21.0);
  add(SEE_FLAG, flag_id("b l 50"), 33.4, -4.0);
  add(SEE_FLAG, flag_id("l b 20"), 15.0, 19.0);
  add(SEE_FLAG, flag_id("l b 30"), 24.8, 12.0);
  add(SEE_LINE, 0, 27.4, 0.0);
  add(SEE_LINE, 2, 28.2, -90.0);
  _PlayerState state = {-52.39, 8.31, 0.0, 0.0, -89.0};
  _Pos errors;
  ASSERT_TRUE(positions.estimate_current_pos(see.get(), 0, &state, &errors));
  EXPECT_NEAR(state.x, -52.61, 0.3);
  EXPECT_NEAR(state.y, 5.75, 0.3);
  EXPECT_NEAR(state.head_dir, 89.8, 1.5);
  // A line at direction 1 still gives the head alone: 1 degree off the line's
  // normal flipped from outside, as before.
  see->count = 0;
  add(SEE_LINE, 0, 27.4, 1.0);
  add(SEE_LINE, 2, 28.2, -89.0);
  add(SEE_FLAG, flag_id("l b"), 28.2, -1.0);
  ASSERT_TRUE(positions.estimate_current_pos(see.get(), 0, &state, &errors));
  EXPECT_NEAR(state.head_dir, 89.0, 1e-9);
}
