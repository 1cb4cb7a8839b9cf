// The 22 recorded goals of the match lost 1-22 replayed on the stand-in against our
// eleven and coach as processes: every attack played, each from its recorded first row
// (our players, the other team and the ball), each ball released at the recorded shot
// with its recorded velocity or at once on our touch before it (or, in the second
// test, only on our goalie's). Prints the goals conceded and the goalie's distance
// from each shot's line, and holds the goals conceded to a bound: every one of these
// shots scored in the recorded match, so a defence or a goalie that stops nothing
// concedes all 22.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/standin/StandinAttacks.h"
#include "tools/standin/tests/StandinTeams_support.h"

namespace standin::test {
namespace {

constexpr double kPrinted = 2e-3;  // the summary's three decimals

int SlotOfClient(const std::string& c) {
  if (c.size() < 2 || (c[0] != 'l' && c[0] != 'r')) {
    return -1;
  }
  const int unum = std::atoi(c.c_str() + 1);
  if (unum < 1 || unum > kPlayersPerSide) {
    return -1;
  }
  return (c[0] == 'l' ? 0 : kPlayersPerSide) + unum - 1;
}

bool Near(SVector a, SVector b, double d) {
  return std::hypot(a.x - b.x, a.y - b.y) <= d;
}

// Plays the attacks and checks the rig's soundness; goalie_only: only our goalie's touch
// releases the ball before a shot. At most max_conceded goals.
void PlayAttacks(bool goalie_only, int max_conceded) {
  const std::string truth = std::string(ZORV_RECORDED_DIR) + "/strong_opponent/truth.tsv";
  const std::string file = std::string(ZORV_SOURCE_DIR) + "/tools/standin/attacks/strong_opponent.attacks";
  if (!std::filesystem::exists(truth)) {
    GTEST_SKIP() << "no recording at " << truth;
  }
  SAttacks attacks;
  std::string error;
  ASSERT_TRUE(LoadAttacks(file, truth, &attacks, &error)) << error;
  ASSERT_EQ(attacks.plans.size(), 22u);

  SMatchSetup setup;
  setup.idle_opponent = true;
  setup.standin_args = "--attacks " + file + " --attacks-truth " + truth;
  if (goalie_only) {
    setup.standin_args += " --attacks-goalie-only";
  }
  setup.timeout_s = 600;
  setup.slow_down = 1;  // the rig judges places and releases, not timing
  const STeamsMatch r = RunMatch(setup);
  ASSERT_TRUE(r.started);
  for (std::size_t i = 0; i < r.statuses.size(); ++i) {
    EXPECT_EQ(r.statuses[i], 0) << r.names[i];
  }
  EXPECT_EQ(r.standin_status, 0);
  ASSERT_TRUE(r.summary_read);
  ASSERT_FALSE(r.summary.modes.empty());
  EXPECT_EQ(r.summary.modes.back().name, "time_over");
  ASSERT_EQ(r.summary.attacks.size(), attacks.plans.size());

  int goals = 0;
  std::vector<double> lines;
  for (std::size_t i = 0; i < attacks.plans.size(); ++i) {
    const SAttackPlan& plan = attacks.plans[i];
    const SAttackResult& a = r.summary.attacks[i];
    SCOPED_TRACE("the shot at " + std::to_string(plan.shot));
    EXPECT_EQ(a.index, static_cast<int>(i));
    EXPECT_EQ(a.shot, plan.shot);
    EXPECT_EQ(a.start, plan.start);
    EXPECT_GE(plan.start, plan.shot - kAttackLeadCycles);

    // Every player of both sides and the ball stood at the first row.
    const STruthRow& first = *attacks.Row(plan.start);
    int placed[2] = {0, 0};
    bool ball = false;
    for (const SMatchEvent& e : r.summary.events) {
      if (e.kind != "place" || e.step != a.step) {
        continue;
      }
      if (e.client == "ball") {
        ball = true;
        EXPECT_TRUE(Near({e.x, e.y}, first.ball, kPrinted)) << "the ball at " << e.x << " " << e.y;
        continue;
      }
      const int slot = SlotOfClient(e.client);
      ASSERT_GE(slot, 0) << e.client;
      ASSERT_TRUE(first.players[slot].present) << e.client;
      ++placed[slot / kPlayersPerSide];
      EXPECT_TRUE(Near({e.x, e.y}, first.players[slot].pos, kPrinted))
          << e.client << " at " << e.x << " " << e.y;
    }
    EXPECT_TRUE(ball);
    EXPECT_EQ(placed[0], kPlayersPerSide);
    EXPECT_EQ(placed[1], kPlayersPerSide);

    // Released at the shot with its recorded ball, or before it by one of ours.
    if (a.released_by == "shot") {
      const STruthRow& shot = *attacks.Row(plan.shot);
      EXPECT_EQ(a.released, plan.shot);
      EXPECT_TRUE(Near(a.ball, shot.ball, kPrinted));
      EXPECT_TRUE(Near(a.ball_vel, shot.ball_vel, kPrinted));
    } else {
      const int slot = SlotOfClient(a.released_by);
      EXPECT_TRUE(slot >= 0 && slot < kPlayersPerSide) << a.released_by;
      if (goalie_only) {
        EXPECT_EQ(a.released_by, "l1");  // our goalie, the first to connect
      }
      EXPECT_GT(a.released, plan.start);
      EXPECT_LE(a.released, plan.shot);
    }
    EXPECT_GE(a.end, a.released);
    EXPECT_LE(a.end, a.released + kAttackAfterCycles);
    if (a.how == "time") {
      EXPECT_EQ(a.end, a.released + kAttackAfterCycles);
    }
    goals += a.how == "goal";
    if (a.line >= 0) {
      lines.push_back(a.line);
    }
    std::printf(
        "shot %4ld: %-6s at %4ld, released at %4ld by %-4s, goalie (%.1f, %.1f) %.1f m from the line, "
        "closest %.1f m\n",
        a.shot, a.how.c_str(), a.end, a.released, a.released_by.c_str(), a.goalie.x, a.goalie.y, a.line,
        a.closest);
  }
  EXPECT_EQ(r.summary.score[1], goals);
  std::sort(lines.begin(), lines.end());
  const double median = lines.empty()      ? -1
                        : lines.size() % 2 ? lines[lines.size() / 2]
                                           : (lines[lines.size() / 2 - 1] + lines[lines.size() / 2]) / 2;
  std::printf("goals conceded: %d of %zu; the goalie from the shot's line: median %.1f m\n", goals,
              attacks.plans.size(), median);
  EXPECT_LE(goals, max_conceded);
}

// Our eleven stop at least half of them (5 to 7 of 22 went in in the runs that set the
// bound): a team that lets 12 in has lost ground.
TEST(StandinAttacksMatch, TheRecordedGoalsPlayedFromTheirRecordedPlaces) {
  PlayAttacks(false, 11);
}

// Every attack comes to its recorded shot unless our goalie takes the ball first: he
// alone stops at least 4 of the 22 (15 went in in the runs that set the bound).
TEST(StandinAttacksMatch, TheRecordedGoalsWithOnlyOurGoaliesTouchReleasingTheBall) {
  PlayAttacks(true, 18);
}

}  // namespace
}  // namespace standin::test
