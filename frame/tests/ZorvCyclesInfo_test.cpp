/*
 * Drives the cycle counter through a series of server times and checks its numbering within a
 * stopped time, the totals and the recorded stretches. Each step sets the shared clock before
 * calling cycle(), because the counter takes its time from there. The tests then read current,
 * previous and summed values from the same counter.
 */
#include "frame/ZorvCyclesInfo.h"

#include <gtest/gtest.h>

#include <vector>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvTime.h"
#include "tests/ZorvPlayerObjects_support.h"

namespace {

// objects must stay the first member: the references below are bound through its registry, and
// members are initialised in order of declaration.
struct Cycles {
  CZorvPlayerObjects objects;
  CZorvClassPointers& registry = objects.registry();
  CZorvTime& time = *registry.GetTimePointer();
  CZorvCyclesInfo& cycles = *registry.GetCyclesInfoPointer();
  // One sense_body at server time t.
  void sense_body(int t) {
    time.set_time(t);
    cycles.cycle();
  }
};

}  // namespace

TEST(CyclesInfo, SubCyclesCountRepeatedSenseBodiesAtAStoppedTime) {
  struct Case {
    const char* label;
    std::vector<int> times;
    std::vector<int> cycles;
    std::vector<_CycleInfo> stretches;
  };
  // When time 5 recurs, its first sense_body reads 0, but the next one reads 2: the old stretch
  // goes on counting, and no second entry for 5 appears.
  const Case cases[] = {
      {"running clock", {1, 2, 3}, {0, 0, 0}, {}},
      {"stopped then running", {5, 5, 5, 6}, {0, 1, 2, 0}, {{5, 2}}},
      {"stopped time recurs", {5, 5, 6, 5, 5}, {0, 1, 0, 0, 2}, {{5, 2}}},
      {"two stretches", {0, 0, 7, 7, 7, 8}, {0, 1, 0, 1, 2, 0}, {{0, 1}, {7, 2}}},
      {"time going back", {10, 9, 9}, {0, 0, 1}, {{9, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Cycles s;
    // Before the first sense_body both time and cycle read -32768.
    EXPECT_EQ(s.cycles.get_current_time(), -32768);
    EXPECT_EQ(s.cycles.get_current_cycle(), -32768);
    std::vector<int> seen;
    for (int t : c.times) {
      s.sense_body(t);
      seen.push_back(s.cycles.get_current_cycle());
      EXPECT_EQ(s.cycles.get_current_time(), t);
    }
    EXPECT_EQ(seen, c.cycles);
    EXPECT_EQ(s.cycles.get_total_cycles(), static_cast<int>(c.times.size()));
    const std::vector<_CycleInfo> stretches = s.cycles.get_cycles_info_array();
    ASSERT_EQ(stretches.size(), c.stretches.size());
    for (size_t i = 0; i < stretches.size(); ++i) {
      EXPECT_EQ(stretches[i].time, c.stretches[i].time);
      EXPECT_EQ(stretches[i].count, c.stretches[i].count);
    }
  }
}

TEST(CyclesInfo, LastTimeAndCycleTrailByOneSenseBody) {
  Cycles s;
  s.sense_body(5);
  EXPECT_EQ(s.cycles.get_last_time(), -32768);
  EXPECT_EQ(s.cycles.get_last_cycle(), -32768);
  s.sense_body(5);
  EXPECT_EQ(s.cycles.get_last_time(), 5);
  EXPECT_EQ(s.cycles.get_last_cycle(), 0);
  EXPECT_EQ(s.cycles.get_current_cycle(), 1);
  int time = 0;
  int cycle = 0;
  s.cycles.get_current_time_and_cycle(time, cycle);
  EXPECT_EQ(time, 5);
  EXPECT_EQ(cycle, 1);
  // A new bookkeeping start keeps the stretches.
  s.cycles.init_cycles_info();
  EXPECT_EQ(s.cycles.get_current_time(), -32768);
  EXPECT_EQ(s.cycles.get_total_cycles(), 0);
  EXPECT_EQ(s.cycles.get_cycles_info_array().size(), 1u);
}

TEST(CyclesInfo, CyclesBetweenTwoTimesAddTheStoppedSubCycles) {
  Cycles s;
  for (int t : {3, 4, 5, 5, 5, 6, 7, 9, 9, 10}) {
    s.sense_body(t);
  }
  // Stretches {5, 2} and {9, 1}.
  struct Case {
    int a, b, cycles;
  };
  // The result is the time difference plus the extra cycles of stretches from a up to but not
  // including b, except that equal times give their own extra count. So 4 to 7 is 3 + 2 = 5, and 4
  // to 9 is 5 + 2 = 7 plus 1 for the stretch at 9, which does count. A range running backwards, or
  // with an unset end, gives 1.
  const Case cases[] = {
      {4, 7, 5},     {5, 5, 2}, {6, 8, 2},      {4, 9, 8},      {9, 10, 2},
      {0, 100, 103}, {7, 4, 1}, {-32768, 4, 1}, {4, -32768, 1}, {6, 6, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(s.cycles.get_cycles_between(c.a, c.b), c.cycles) << c.a << ".." << c.b;
  }
}
