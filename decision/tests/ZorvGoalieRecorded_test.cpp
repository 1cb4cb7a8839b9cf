/*
 * Shares one replay of the goalie between two tests. The first requires more than 5000 cycles and
 * can print those around each goal; the second tallies the play_on cycles that hold no body
 * command and prints the sums without asserting anything.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "decision/tests/ZorvGoalieReplay_support.h"
#include "frame/ZorvStatics.h"

namespace {

// Built on the first call and kept until the program ends, so both tests read one replay and its
// cost is paid once.
const GoalieReplay& replayed() {
  static const GoalieReplay replay;
  return replay;
}

}  // namespace

// With ZORV_GOALIE_TRACE set, the cycles around each goal are printed.
TEST(GoalieRecorded, TracesTheGoals) {
  const GoalieReplay& r = replayed();
  ASSERT_GT(r.cycles.size(), 5000u);
  if (std::getenv("ZORV_GOALIE_TRACE") != nullptr) {
    for (const RecordedGoal& g : recorded_goals()) {
      std::printf("%s\n", r.trace(g, 12).c_str());
    }
  }
}

TEST(GoalieRecorded, CountsCyclesWithoutABodyCommand) {
  const GoalieReplay& r = replayed();
  int play_on = 0;
  int none = 0;
  int by_rule[5] = {};
  int far = 0;
  int at_spot = 0;
  for (const GoalieCycle& c : r.cycles) {
    if (c.mode != CZorvStatics::play_mode_value("play_on")) {
      continue;
    }
    play_on++;
    if (body_command(c.commands) == nullptr) {
      none++;
      if (c.positioning) {
        // The rule indexes five counters, so it must lie in 0 to 4. Cycles without positioning are
        // left out, so the five counts can sum to less than none.
        by_rule[c.choice.rule]++;
        far += c.choice.sustainable ? 1 : 0;
        const double d = std::hypot(c.self.x - c.choice.target.x, c.self.y - c.choice.target.y);
        at_spot += d <= 0.6 ? 1 : 0;
      }
      if (std::getenv("ZORV_GOALIE_TRACE") != nullptr && none % 10 == 0) {
        std::printf("none at %d: %s P(%.1f %.1f) G(%.1f %.1f %.0f v%.2f %.2f) %s\n", c.time,
                    body_and_neck_text(c.commands).c_str(), c.choice.target.x, c.choice.target.y, c.self.x, c.self.y,
                    c.body, c.self_vel.x, c.self_vel.y, c.choice.sustainable ? "far" : "");
      }
    }
  }
  std::printf("play_on %d, without a body command %d; by rule %d %d %d %d %d; far %d, at the spot %d\n", play_on, none,
              by_rule[0], by_rule[1], by_rule[2], by_rule[3], by_rule[4], far, at_spot);
}
