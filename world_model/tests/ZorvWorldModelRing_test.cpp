/*
 * Checks the ring of ten world-model records and the body trackers kept with it: their starting
 * markers, how an index maps to a record, how far an initialisation reaches and which tracker
 * indices are refused. A new fixture is built for each test, so a test that does not call
 * init_world_model() sees what construction alone left. The accessors return pointers into the
 * live ring, so the tests plant values through them and read them back after the call under test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "frame/ZorvClassPointers.h"
#include "tests/ZorvPlayerObjects_support.h"
#include "world_model/ZorvWorldModel.h"

namespace {

// Every pair of a player, by name, for checks over the whole record.
template <class F>
void for_each_pair_time(const _PlayerModel& p, F f) {
  f("view_cone", p.view_cone.time);
  f("visibility", p.visibility.time);
  f("type", p.type.time);
  f("pos", p.pos.time);
  f("vel", p.vel.time);
  f("body_angle", p.body_angle.time);
  f("head_angle", p.head_angle.time);
  f("catch_info", p.catch_info.time);
  f("tackle_info", p.tackle_info.time);
  f("arm_info", p.arm_info.time);
  f("focus_info", p.focus_info.time);
  f("view_width_with_see", p.view_width_with_see.time);
  f("view_width", p.view_width.time);
  f("view_quality", p.view_quality.time);
  f("stamina", p.stamina.time);
  f("effort", p.effort.time);
  f("recovery", p.recovery.time);
  f("collision", p.collision.time);
}

// A reset record is recognised by its times: those compared here must hold -32768, far below any
// cycle number these tests write.
void expect_initial_record(const _WorldModel* wm) {
  EXPECT_EQ(wm->time, -32768);
  EXPECT_EQ(wm->cycle, -32768);
  EXPECT_EQ(wm->play_mode_info.time, -32768);
  EXPECT_EQ(wm->score_info.our_time, -32768);
  EXPECT_EQ(wm->score_info.opp_time, -32768);
  EXPECT_EQ(wm->ball_view_cone.time, -32768);
  EXPECT_EQ(wm->ball_view_cone.value, 2);
  EXPECT_EQ(wm->ball_visibility.time, -32768);
  EXPECT_EQ(wm->ball_visibility.value, 5);
  EXPECT_EQ(wm->ball_pos.time, -32768);
  EXPECT_EQ(wm->ball_vel.time, -32768);
  for (int team = 0; team < 2; team++) {
    for (int i = 0; i < 11; i++) {
      const _PlayerModel& p = team == 0 ? wm->tmates[i] : wm->opps[i];
      // The checks sit in shared helpers, so the trace is what tells which team and index failed.
      SCOPED_TRACE(testing::Message() << (team == 0 ? "teammate " : "opponent ") << i);
      for_each_pair_time(p, [](const char* name, int32_t time) { EXPECT_EQ(time, -32768) << name; });
      EXPECT_EQ(p.view_cone.value, 2);
      EXPECT_EQ(p.visibility.value, 5);
      EXPECT_EQ(p.type.value, 19);
      // The last_update_time check covers teammates only; nothing is asserted about an opponent's.
      if (team == 0) {
        EXPECT_EQ(p.last_update_time, -32768);
      }
    }
  }
}

// Members initialise in declaration order: registry needs objects, and world needs registry, so
// the order must stay.
struct RingFixture : ::testing::Test {
  CZorvPlayerObjects objects;
  CZorvClassPointers& registry = objects.registry();
  CZorvWorldModel* world = registry.GetWorldModelPointer();
};

}  // namespace

TEST_F(RingFixture, InitialisedRingStartsAtRecordZeroWithEveryMarker) {
  world->init_world_model();
  EXPECT_EQ(world->get_world_model_index(), 0);
  EXPECT_EQ(world->get_processed_cycles(), 0);
  // Without an argument the current record is returned, which at index 0 must be the same address
  // as record 0.
  EXPECT_EQ(world->get_world_model(), world->get_world_model(0));
  for (int n = 0; n < 10; n++) {
    SCOPED_TRACE(n);
    expect_initial_record(world->get_world_model(n));
  }
  for (int i = 0; i < 11; i++) {
    EXPECT_EQ(*world->get_body_tracker_mode(0, i), BODY_NOT_TRACKED);
    EXPECT_EQ(*world->get_body_tracker_mode(1, i), BODY_NOT_TRACKED);
  }
}

// The receive thread may read the ring before the start-up initialises it.
TEST_F(RingFixture, ConstructedRingAlreadyHoldsTheMarkers) {
  for (int n = 0; n < 10; n++) {
    SCOPED_TRACE(n);
    expect_initial_record(world->get_world_model(n));
  }
  EXPECT_EQ(*world->get_body_tracker_mode(1, 10), BODY_NOT_TRACKED);
}

TEST_F(RingFixture, IndexArithmeticWrapsIntoTenRecords) {
  world->init_world_model();
  const struct {
    int n;
    int record;
  } cases[] = {{0, 0}, {9, 9}, {10, 0}, {23, 3}, {99, 9}, {100, 0}, {-1, 9}, {-10, 0}, {-11, 9}};
  // In C++ -11 % 10 is -1, so a plain remainder would point before the ring; the expected record 9
  // needs ten added.
  for (const auto& c : cases) {
    EXPECT_EQ(world->get_world_model(c.n), world->get_world_model(c.record)) << c.n;
  }
  // Ten distinct records: a write to one is seen through every index that
  // addresses it and through no other.
  for (int n = 0; n < 10; n++) {
    world->get_world_model(n)->time = 100 + n;
  }
  // Three rounds over the ring: n = 3, 13 and 23 must all read the 103 written through index 3.
  for (int n = 0; n < 30; n++) {
    EXPECT_EQ(world->get_world_model(n)->time, 100 + n % 10) << n;
  }
}

TEST_F(RingFixture, InitialisingOneRecordLeavesTheOthers) {
  world->init_world_model();
  for (int n = 0; n < 10; n++) {
    world->get_world_model(n)->time = n;
    world->get_world_model(n)->tmates[4].pos = {n, {1.0, 2.0}};
  }
  // Each record carries its own number as its time, so a reset that spilled into the neighbours 3
  // and 5 or the ends 0 and 9 would show.
  world->init_world_model(4);
  expect_initial_record(world->get_world_model(4));
  for (int n : {0, 3, 5, 9}) {
    EXPECT_EQ(world->get_world_model(n)->time, n);
    EXPECT_EQ(world->get_world_model(n)->tmates[4].pos.time, n);
  }
  // Outside 0..9 nothing is touched and nothing is written out of bounds.
  world->init_world_model(10);
  world->init_world_model(-1);
  // Initialising does not wrap its index as reading does: wrapped, 10 would have reset record 0
  // and -1 record 9.
  EXPECT_EQ(world->get_world_model(9)->time, 9);
  EXPECT_EQ(world->get_world_model(0)->time, 0);
}

TEST_F(RingFixture, FullInitialisationResetsTrackers) {
  *world->get_body_tracker_mode(0, 3) = BODY_SEEN;
  *world->get_body_tracker_mode(1, 10) = BODY_FROM_MOVEMENT;
  // A non-zero observer shows that the tracker's contents are cleared, not just its mode.
  world->get_body_tracker(1, 10)->observer = {5.0, 5.0};
  world->init_world_model();
  EXPECT_EQ(*world->get_body_tracker_mode(0, 3), BODY_NOT_TRACKED);
  EXPECT_EQ(*world->get_body_tracker_mode(1, 10), BODY_NOT_TRACKED);
  EXPECT_EQ(world->get_body_tracker(1, 10)->observer.x, 0.0);
}

TEST_F(RingFixture, TrackerAccessOutsideTheElevenIsRefused) {
  // -1 and 11 lie just outside the eleven players; -32769 is one below the 16-bit range, so it
  // would turn positive if narrowed.
  for (int index : {-1, 11, -32769}) {
    EXPECT_EQ(world->get_body_tracker(0, index), nullptr) << index;
    EXPECT_EQ(world->get_body_tracker_mode(1, index), nullptr) << index;
  }
  EXPECT_EQ(world->get_body_tracker(2, 0), nullptr);
  // Index 10 is the last valid one, so the refusals above do not come from a limit set too low.
  EXPECT_NE(world->get_body_tracker(0, 10), nullptr);
}
