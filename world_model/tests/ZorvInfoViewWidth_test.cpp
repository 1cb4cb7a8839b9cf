#include <gtest/gtest.h>

#include "frame/ZorvClassPointers.h"
#include "server/ZorvParameters.h"
#include "tests/ZorvPlayerObjects_support.h"
#include "world_model/ZorvInfo.h"

TEST(ViewWidth, SeeTimingChoices) {
  // simulator_step 100, recv_step 10, margin 30: the deadline is 60 ms.
  struct Receive {
    int see_time;
    int expected;
  };
  const Receive receive_cases[] = {
      {-250, 2},  // wide: 60 > 300 - 250
      {-240, 1},  // not wide (60 is not above 60), normal: 60 > -40
      {-150, 1},  // normal: 60 > 50
      {-100, 0},  // narrow only: 60 > 0
      {-41, 0},   // narrow: 60 > 59
      {-40, 3},   // none: 60 is not above 60
      {0, 3},
  };
  for (const Receive& c : receive_cases) {
    EXPECT_EQ(CZorvInfo::view_width_to_receive_see_info(100, 10, 30, c.see_time), c.expected)
        << "see_time " << c.see_time;
  }
  // A margin of 10 moves the deadline to 80.
  EXPECT_EQ(CZorvInfo::view_width_to_receive_see_info(100, 10, 10, -230), 2);
  EXPECT_EQ(CZorvInfo::view_width_to_receive_see_info(100, 10, 10, -220), 1);

  struct Optimize {
    int see_time;
    int sense_body_width;
    int expected;
  };
  const Optimize optimize_cases[] = {
      {-200, 0, 3}, {-200, 1, 3}, {-200, 2, 3},  // 110 >= 100 for any width
      {0, 0, 1},                                 // narrow: 110 >= 100, becomes normal
      {0, 1, 1},    {0, 2, 2},                   // the sense_body's own width
      {-99, 1, 2},                               // 110 >= 101: wide keeps the see within the cycle
      {-99, 2, 2},                               // 110 < 201 and already wide
  };
  for (const Optimize& c : optimize_cases) {
    EXPECT_EQ(CZorvInfo::view_width_to_optimize_see_info(100, c.see_time, c.sense_body_width), c.expected)
        << "see_time " << c.see_time << " width " << c.sense_body_width;
  }
}

TEST(ViewWidth, NextCycleWidthFromTheBallDistance) {
  CZorvInfo::_NextViewWidthFacts base = {};
  base.visible_distance = 3.0;
  base.recent = true;
  base.first_opp_cycles = 1;
  base.first_tmate_cycles = 1;
  base.see_timing_width = 0;
  struct Case {
    const char* name;
    CZorvInfo::_NextViewWidthFacts facts;
    int expected;
  };
  auto with = [&](auto change) {
    CZorvInfo::_NextViewWidthFacts f = base;
    change(f);
    return f;
  };
  const Case cases[] = {
      {"ball 25 m away, see timing narrow: normal", with([](auto& f) { f.ball_distance = 25.0; }), 1},
      {"ball 25 m away, see timing wide: wide", with([](auto& f) {
         f.ball_distance = 25.0;
         f.see_timing_width = 2;
       }),
       2},
      {"ball 40 m away: wide", with([](auto& f) { f.ball_distance = 40.0; }), 2},
      {"ball 3 m away: the see-timing width", with([](auto& f) { f.ball_distance = 3.0; }), 0},
      {"no width qualifies: narrow", with([](auto& f) {
         f.ball_distance = 3.0;
         f.see_timing_width = 3;
       }),
       0},
      {"ball 10 m, both sides need more than a cycle: normal", with([](auto& f) {
         f.ball_distance = 10.0;
         f.first_opp_cycles = 2;
         f.first_tmate_cycles = 2;
       }),
       1},
      {"ball 10 m, a teammate reaches it next cycle: see timing", with([](auto& f) {
         f.ball_distance = 10.0;
         f.first_opp_cycles = 2;
       }),
       0},
      {"our kick with the ball within visible_distance: wide", with([](auto& f) {
         f.now_or_later_our_kick = true;
         f.ball_distance = 3.0;
       }),
       2},
      {"a goalie without a set piece of ours keeps the see timing", with([](auto& f) {
         f.goalie = true;
         f.ball_distance = 50.0;
       }),
       0},
      {"a goalie at our set piece looks by the distance", with([](auto& f) {
         f.goalie = true;
         f.now_or_later_our_kick = true;
         f.ball_distance = 50.0;
       }),
       2},
      {"old information keeps the see timing", with([](auto& f) {
         f.recent = false;
         f.ball_distance = 50.0;
       }),
       0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CZorvInfo::next_cycle_view_width(c.facts), c.expected) << c.name;
  }
}

TEST(ViewWidth, AnglesAndFactorsFromTheServerParameters) {
  CZorvPlayerObjects objects;
  CZorvInfo& info = *objects.registry().GetInfoPointer();
  // visible_angle 90, simulator_step 100, send_step 150.
  EXPECT_DOUBLE_EQ(info.get_view_angle(0), 60.0);
  EXPECT_DOUBLE_EQ(info.get_view_angle(1), 120.0);
  EXPECT_DOUBLE_EQ(info.get_view_angle(2), 180.0);
  EXPECT_DOUBLE_EQ(info.get_view_angle(3), -32768.0);
  EXPECT_DOUBLE_EQ(info.get_view_angle(-1), -32768.0);
  // The see period in send steps: 150 x 4/3 = 200 ms at normal width.
  EXPECT_DOUBLE_EQ(info.get_view_width_factor(1) * 150, 200.0);
  EXPECT_DOUBLE_EQ(info.get_view_width_factor(2) * 150, 300.0);
  EXPECT_DOUBLE_EQ(info.get_view_width_factor(7), 0.0);
  EXPECT_DOUBLE_EQ(info.get_view_quality_factor(0), 0.5);
  EXPECT_DOUBLE_EQ(info.get_view_quality_factor(1), 1.0);
  EXPECT_DOUBLE_EQ(info.get_view_quality_factor(2), 0.0);
}

TEST(ViewWidth, SynchronousSeeDueThisCycle) {
  // simulator_step 100, recv_step 10: the deadline is 60 ms with a margin of 30,
  // 80 with 10. A synchronous see comes 1 to a few ms after its sense_body.
  struct Case {
    const char* name;
    int see_time;
    int see_period;
    int secure_time;
    bool due;
  };
  const Case cases[] = {
      {"wide, the last see three cycles ago", -299, 300, 30, true},
      {"wide, two cycles ago: the next sense_body brings it", -199, 300, 30, false},
      {"wide, two cycles ago, margin 10: still not before 80 ms", -199, 300, 10, false},
      {"normal, two cycles ago", -199, 200, 30, true},
      {"normal, one cycle ago", -99, 200, 30, false},
      {"narrow, every cycle", -99, 100, 30, true},
      {"a lost see: overdue, still awaited", -399, 300, 30, true},
      {"no see period (an unknown width)", -299, 0, 30, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CZorvInfo::synch_see_due(100, 10, c.secure_time, c.see_time, c.see_period), c.due) << c.name;
  }
}
