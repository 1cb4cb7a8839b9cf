#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "decision/play/ZorvPlay.h"
#include "decision/skills/tests/ZorvGoalieReplay_support.h"
#include "frame/ZorvStatics.h"

// The goalie's decisions on his own recorded match against a stronger team:
// the recorded messages build the models, the decision runs every cycle. The
// models follow what the recorded goalie did, so each cycle's decision is
// judged on its own situation.

namespace {

const GoalieReplay& replayed() {
  static const GoalieReplay replay;
  return replay;
}

bool play_on(const GoalieCycle& c) {
  return c.mode == CZorvStatics::play_mode_value("play_on");
}

}  // namespace

// With ZORV_GOALIE_TRACE set, the cycles around each goal are printed: the
// truth, the model, the positioning's rule and target, the commands.
TEST(GoalieRecorded, ReplaysTheWholeMatch) {
  const GoalieReplay& r = replayed();
  ASSERT_GT(r.cycles.size(), 6000u);
  int with_truth = 0;
  for (const GoalieCycle& c : r.cycles) {
    with_truth += r.truth_of(c) != nullptr ? 1 : 0;
  }
  EXPECT_GT(with_truth, 5900);
  if (std::getenv("ZORV_GOALIE_TRACE") != nullptr) {
    for (const RecordedGoal& g : recorded_goals()) {
      std::printf("%s\n", r.trace(g, 12).c_str());
    }
  }
  // ZORV_GOALIE_WINDOW=FROM,TO prints those cycles.
  int from = 0;
  int to = 0;
  const char* window = std::getenv("ZORV_GOALIE_WINDOW");
  if (window != nullptr && std::sscanf(window, "%d,%d", &from, &to) == 2) {
    std::printf("%s\n", r.trace({to, from}, 0).c_str());
  }
}

// Half of the play_on cycles went without a body command: on his spot and
// facing the play, or within a metre of it, the positioning had nothing to do.
TEST(GoalieRecorded, SendsABodyCommandInAlmostEveryPlayOnCycle) {
  const GoalieReplay& r = replayed();
  int cycles = 0;
  int without = 0;
  for (const GoalieCycle& c : r.cycles) {
    if (!play_on(c)) {
      continue;
    }
    cycles++;
    without += body_command(c.commands) == nullptr ? 1 : 0;
  }
  ASSERT_GT(cycles, 5000);
  EXPECT_LE(without, cycles / 100) << without << " of " << cycles;
}

// Their dribblers came at our goal with the ball a metre or two ahead of them,
// so that the estimates counted the goalie no slower than they: he ran out to
// them from his line, and the shot passed beside him. In these cycles an
// opponent had the ball at his feet or a stride behind it, in front of our
// goal, and the goalie still stood near his line (later cycles of those runs
// find him, as recorded, metres out and nearer the ball than the dribbler).
TEST(GoalieRecorded, HoldsHisLineAgainstADribbler) {
  const GoalieReplay& r = replayed();
  struct Window {
    int from;
    int to;
  };
  const std::vector<Window> windows = {{231, 236}, {615, 621}, {1206, 1211}};
  for (const Window& w : windows) {
    for (int t = w.from; t <= w.to; t++) {
      for (const GoalieCycle* c : r.cycles_at(t)) {
        ASSERT_TRUE(c->positioning) << t;
        EXPECT_NE(c->choice.rule, CZorvSkills::_GoalieChoice::GOALIE_RULE_TO_BALL) << "at " << t;
      }
    }
  }
}

// Their shot at 758 (the goal of 766), seen by the goalie that cycle. Our 5
// kicked in the same cycle at the ball where his model still held it, and his
// say, with the velocity of a kick that reached nothing, flipped the y of the
// goalie's ball in the cycles after: the ball went up the pitch in his model
// while it went into the far side of our goal. His own sighting stands now,
// and the ball of his model heads into our goal until it is in.
TEST(GoalieRecorded, SeesTheShotOf758HeadIntoOurGoal) {
  const GoalieReplay& r = replayed();
  const double decay = r.params->get_ball_decay();
  for (int t = 758; t <= 764; t++) {
    for (const GoalieCycle* c : r.cycles_at(t)) {
      EXPECT_TRUE(CZorvPlay::ball_heading_into_goal(c->ball, c->ball_vel, decay,
                                                    CZorvStatics::SELF_GOAL_BOTTOM_POS.y))
          << t << ": ball (" << c->ball.x << " " << c->ball.y << ") v(" << c->ball_vel.x << " "
          << c->ball_vel.y << ")";
      EXPECT_NE(c->last_touch_team, TEAM_OUR) << t;
    }
  }
}

// The shot of 5449 came off their tackle beside our 4, who kicked in the same
// cycle at the ball where his model still held it and said so. The goalie had
// seen the ball himself that cycle, 3.6 m from where 4 told it: the kick
// reached nothing, and the last touch on record stays theirs. Until that was
// weighed, the touch was ours and the goalie, the ball 0.54 m from him in his
// area, turned instead of catching it, a back pass as he believed.
TEST(GoalieRecorded, CatchesTheShotOfTheirTackle) {
  const GoalieReplay& r = replayed();
  for (int t = 5450; t <= 5454; t++) {
    for (const GoalieCycle* c : r.cycles_at(t)) {
      EXPECT_NE(c->last_touch_team, TEAM_OUR) << t;
    }
  }
  const std::vector<const GoalieCycle*> at = r.cycles_at(5454);
  ASSERT_EQ(at.size(), 1u);
  const GoalieCycle& c = *at[0];
  ASSERT_TRUE(c.ball_in_area);
  ASSERT_LT(std::hypot(c.ball.x - c.self.x, c.ball.y - c.self.y), 0.6);
  const _Command* body = body_command(c.commands);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->name, COMMAND_CATCH) << body_and_neck_text(c.commands);
}

// Turns of 90 degrees or more, opposite, in consecutive cycles: an about-turn
// asked once one way round and once the other as the ball moved (each turning
// him by a fraction at speed), and, with a far ball behind his spot, a turn
// toward the spot and one back to the ball, over and over. 21 of them in the
// match.
TEST(GoalieRecorded, SeldomTurnsBackTheNextCycle) {
  const GoalieReplay& r = replayed();
  const _Command* last = nullptr;
  int last_time = -100;
  int pairs = 0;
  std::string where;
  for (const GoalieCycle& c : r.cycles) {
    const _Command* b = body_command(c.commands);
    if (!play_on(c)) {
      last = nullptr;
      continue;
    }
    if (b != nullptr && b->name == COMMAND_TURN && last != nullptr && last_time == c.time - 1 &&
        std::fabs(b->dir) >= 90.0 && std::fabs(last->dir) >= 90.0 && b->dir * last->dir < 0.0) {
      pairs++;
      where += " " + std::to_string(c.time);
    }
    last = b != nullptr && b->name == COMMAND_TURN ? b : nullptr;
    last_time = c.time;
  }
  EXPECT_LE(pairs, 5) << "at" << where;
}
