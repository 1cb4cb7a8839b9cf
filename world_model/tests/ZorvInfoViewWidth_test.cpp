#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

TEST(ViewWidth, WithSynchronousSeesTheWidthSuitsTheSeeItBrings) {
  // The see-timing width encodes the cycles since the last see: narrow right
  // after a see, normal a cycle later, wide after two (the widest whose see
  // still comes next cycle).
  CZorvInfo::_NextViewWidthFacts base = {};
  base.visible_distance = 3.0;
  base.recent = true;
  base.first_opp_cycles = 5;
  base.first_tmate_cycles = 5;
  base.synch_see = true;
  struct Case {
    const char* name;
    double distance;
    int in_force;
    int since_see;  // cycles since the last see: 0, 1, 2 or more
    bool our_kick;
    int first_cycles;  // both sides' first cycles to the ball
    int expected;
    int held = 5;  // decisions since the width in force last changed
  };
  const Case cases[] = {
      {"ball at hand, ours, right after a see: narrow", 0.8, 0, 0, true, 0, 0},
      {"ball at hand, ours, from a wide view two cycles after a see: wide still brings it", 0.8, 2, 2, true,
       0, 2},
      {"ball at hand, ours, from a wide view a cycle after a see: normal brings it", 0.8, 2, 1, true, 0, 1},
      {"ball at hand, contested, normal in force, right after a see: narrow", 2.0, 1, 0, false, 1, 0},
      {"ball 4 m away: the see timing", 4.0, 1, 0, false, 5, 0},
      {"narrow in force, two cycles since a see (one lost): kept, it brings the next as soon", 0.8, 0, 2,
       true, 0, 0},
      {"ball 6 m, uncontested, narrow in force: kept narrow (6 < 5 + 2)", 6.0, 0, 0, false, 5, 0},
      {"ball 6 m, uncontested, normal in force: normal", 6.0, 1, 0, false, 5, 1},
      {"ball 8 m, uncontested, narrow in force: widened to normal", 8.0, 0, 0, false, 5, 1},
      {"ball 8 m, uncontested, narrow in force for two decisions only: kept narrow", 8.0, 0, 0, false, 5, 0,
       2},
      {"ball 10 m, either side two cycles away, narrow in force: kept narrow", 10.0, 0, 0, false, 2, 0},
      {"ball 10 m, either side two cycles away, normal in force: normal", 10.0, 1, 0, false, 2, 1},
      {"ball 10 m, a side next cycle at it, normal in force: narrow", 10.0, 1, 0, false, 1, 0},
      {"ball 21 m, contested, narrow in force: kept narrow (21 < 20 + 2)", 21.0, 0, 0, false, 1, 0},
      {"ball 21 m, contested, normal in force: normal", 21.0, 1, 0, false, 1, 1},
      {"ball 30 m, normal in force, a cycle after its see: normal", 30.0, 1, 1, false, 5, 1},
      {"ball 43 m, normal in force: kept normal (43 < 40 + 10 %)", 43.0, 1, 0, false, 5, 1},
      {"ball 41 m, wide in force: wide", 41.0, 2, 0, false, 5, 2},
      {"ball 39 m, wide in force, right after a see: normal", 39.0, 2, 0, false, 5, 1},
      {"ball 39 m, wide in force one decision: normal all the same", 39.0, 2, 0, false, 5, 1, 1},
      {"ball 45 m, normal in force: wide", 45.0, 1, 0, false, 5, 2},
      {"ball 45 m, normal in force for two decisions only: kept normal", 45.0, 1, 0, false, 5, 1, 2},
      {"ball 50 m, wide in force: wide", 50.0, 2, 0, false, 5, 2},
  };
  for (const Case& c : cases) {
    CZorvInfo::_NextViewWidthFacts f = base;
    f.ball_distance = c.distance;
    f.width_in_force = c.in_force;
    f.see_timing_width = c.since_see >= 2 ? 2 : c.since_see;
    f.now_or_later_our_kick = c.our_kick;
    f.first_opp_cycles = c.first_cycles;
    f.first_tmate_cycles = c.first_cycles;
    f.cycles_in_force = c.held;
    EXPECT_EQ(CZorvInfo::next_cycle_view_width(f), c.expected) << c.name;
  }
  // Without synchronous sees our ball at hand still asks for the wide view, and
  // no hysteresis applies.
  CZorvInfo::_NextViewWidthFacts f = base;
  f.synch_see = false;
  f.ball_distance = 0.8;
  f.now_or_later_our_kick = true;
  EXPECT_EQ(CZorvInfo::next_cycle_view_width(f), 2);
  f.now_or_later_our_kick = false;
  f.ball_distance = 41.0;
  f.width_in_force = 1;
  EXPECT_EQ(CZorvInfo::next_cycle_view_width(f), 2);
}

TEST(ViewWidth, WithSynchronousSeesTheWidthDoesNotFlap) {
  // The choice and the server together, cycle after cycle: a see comes once
  // 1, 2 or 3 cycles have passed since the last one at the width in force, and
  // the width chosen in a cycle is in force from the next. The ball's distance
  // follows a path that hovers about each threshold; contested near the ball.
  struct Case {
    const char* name;
    std::vector<double> distances;  // one per cycle, repeated to 60 cycles
    int most_changes;               // over the 60 cycles
    int steady_width;               // over the last 20 cycles, -1 any
    int most_cycles_between_sees;   // over the last 20 cycles
  };
  const Case cases[] = {
      {"far away", {55.0}, 1, 2, 3},
      {"about 40 m", {39.5, 40.5, 41.5, 40.5}, 2, 1, 2},
      {"about 40 m, seen with steps of 10 %", {38.0, 42.0, 40.0, 43.5, 39.0, 41.0}, 2, -1, 3},
      {"about 20 m", {19.5, 20.5, 21.5, 20.5}, 2, 1, 2},
      {"about 5 m, uncontested", {4.5, 5.5, 6.5, 5.5}, 2, 0, 1},
      {"at hand", {0.6, 0.9, 1.2}, 2, 0, 1},
      {"closing in from 45 m to 0", {}, 4, 0, 1},
  };
  for (const Case& c : cases) {
    std::vector<double> path = c.distances;
    if (path.empty()) {
      for (int t = 0; t < 60; ++t) {
        path.push_back(t < 40 ? 45.0 - t * 1.2 : 0.5);
      }
    }
    int in_force = VIEW_WIDTH_WIDE;
    int held = 10;
    int last_see = -3;
    int changes = 0;
    int since_last_see_max = 0;
    bool steady = true;
    std::string timeline;
    for (int t = 0; t < 60; ++t) {
      const double distance = path[t % path.size()];
      const bool see = t - last_see >= in_force + 1;
      if (t >= 40) {
        since_last_see_max = std::max(since_last_see_max, t - last_see);
        steady = steady && (c.steady_width < 0 || in_force == c.steady_width);
      }
      if (see) {
        last_see = t;
      }
      const int since = t - last_see;
      CZorvInfo::_NextViewWidthFacts f = {};
      f.visible_distance = 3.0;
      f.recent = true;
      f.synch_see = true;
      f.ball_distance = distance;
      f.width_in_force = in_force;
      f.cycles_in_force = held;
      f.see_timing_width = since >= 2 ? 2 : since;
      f.first_opp_cycles = distance < 3.0 ? 1 : 5;
      f.first_tmate_cycles = distance < 3.0 ? 0 : 5;
      const int chosen = CZorvInfo::next_cycle_view_width(f);
      timeline += std::to_string(in_force) + (see ? "*" : " ") + (chosen != in_force ? "^ " : "  ");
      ++held;
      if (chosen != in_force) {
        ++changes;
        in_force = chosen;
        held = 1;
      }
    }
    SCOPED_TRACE(std::string(c.name) + ": " + timeline);
    EXPECT_LE(changes, c.most_changes);
    EXPECT_TRUE(steady);
    EXPECT_LE(since_last_see_max, c.most_cycles_between_sees);
  }
}
