#include "decision/positions/ZorvCalculatePositions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "decision/positions/tests/ZorvInterceptionRig_support.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "tools/standin/StandinField.h"

// Type 0 of the recorded parameters: dash acceleration 100 * 0.006 * 1.0 = 0.6,
// player decay 0.4, inertia moment 5, kickable area 0.3 + 0.085 + 0.7 = 1.085
// rounded down to 1.0 (plus 1e-10) as the parameters store it.
// Its full-power dashes from rest cover, after n dashes,
//   T = 0, 0.6, 1.44, 2.376, 3.3504, 4.34016, 5.336064, 6.3344256, 7.33377, 8.333508 ...
// (speed s_n = 0.4 s_{n-1} + 0.6, T_n = T_{n-1} + s_n).

namespace {

constexpr _Pos AT_REST = {0.0, 0.0};

class InterceptionModels : public ::testing::Test {
 protected:
  InterceptionRig rig;

  _KeepBall record(int model, _Pos player, double body, _Pos ball, _Pos ball_vel = AT_REST) {
    return rig.record(model, 0, player, body, ball, ball_vel);
  }
  bool run(_KeepBall* kb, _KeepBallStrategy* strategy = nullptr, bool move_on_failure = false) {
    return rig.calculate->calc_position_to_keep_ball(kb, strategy, move_on_failure);
  }
};

const char* model_name(int model) {
  static const char* names[] = {"none", "DSIT", "DIT", "DT", "DI", "D", "DSI"};
  return model >= 0 && model <= 6 ? names[model] : "?";
}

}  // namespace

TEST_F(InterceptionModels, EveryModelOnTheBasicCases) {
  // One table for the six models on a player at rest at the origin facing the
  // ball (+x), the ball standing still.
  struct Case {
    const char* what;
    double ball_x;
    int first_dash;
    int max_cycles;
    bool reached;
    int dash_cycles;
    double player_x;  // after the search: run start + run
  };
  const Case cases[] = {
      // 1.0 <= T0 + 1.0: already in reach, no run.
      {"already in reach", 1.0, 0, 100, true, 0, 0.0},
      // 3.0 > T2 + 1.0 = 2.44, 3.0 <= T3 + 1.0 = 3.376.
      {"reached at the third dash", 3.0, 0, 100, true, 3, 2.376},
      // The first index tested is 2: T2 + 1.0 >= 1.0 at once (the stamina
      // models count from the index but run from rest: no run).
      {"first dash index", 1.0, 2, 100, true, 2, 1.44},
      // Three dashes would be the fourth test: 3 >= max cycles 3 fails, the
      // record keeps the last tested count 2.
      {"max cycles boundary, one short", 3.0, 0, 3, false, 2, 0.0},
      {"max cycles boundary, just enough", 3.0, 0, 4, true, 3, 2.376},
      // max cycles = first index + 1: one test only, the index restored.
      {"one test only", 3.0, 1, 2, false, 1, 0.0},
      // A first index at max cycles is outside the window: not even the ball in
      // reach counts.
      {"first index at the limit", 1.0, 2, 2, false, 2, 0.0},
      {"no window", 1.0, 0, 0, false, 0, 0.0},
  };
  for (int model = KEEP_BALL_MODEL_DSIT; model <= KEEP_BALL_MODEL_DSI; model++) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(model_name(model)) + ": " + c.what);
      _KeepBall kb = record(model, {0.0, 0.0}, 0.0, {c.ball_x, 0.0});
      kb.dash_cycles = c.first_dash;
      kb.max_cycles = c.max_cycles;
      EXPECT_EQ(run(&kb), c.reached);
      EXPECT_EQ(kb.dash_cycles, c.dash_cycles);
      EXPECT_EQ(kb.turn_cycles, 0);
      if (c.reached) {
        bool stamina_model = model == KEEP_BALL_MODEL_DSIT || model == KEEP_BALL_MODEL_DSI;
        EXPECT_NEAR(kb.player_pos.x, stamina_model && c.first_dash > 0 ? 0.0 : c.player_x, 1e-9);
        EXPECT_NEAR(kb.player_pos.y, 0.0, 1e-9);
        EXPECT_NEAR(kb.run_start.x, 0.0, 1e-12);
        EXPECT_NEAR(kb.body_dir, 0.0, 1e-9);
      } else {
        EXPECT_NEAR(kb.player_pos.x, 0.0, 1e-12) << "without move on failure the player stays";
      }
    }
  }
}

TEST_F(InterceptionModels, AFailureLeavesTheLastTestedCycle) {
  // The ball rolls away at 0.5: tested at 10, 10.5, 10.97 (cycles 0, 1, 2); the
  // third dash would be cycle 3 = max cycles.
  for (int model = KEEP_BALL_MODEL_DSIT; model <= KEEP_BALL_MODEL_DSI; model++) {
    SCOPED_TRACE(model_name(model));
    _KeepBall kb = record(model, {0.0, 0.0}, 0.0, {10.0, 0.0}, {0.5, 0.0});
    kb.max_cycles = 3;
    EXPECT_FALSE(run(&kb));
    EXPECT_EQ(kb.dash_cycles, 2);
    EXPECT_EQ(kb.turn_cycles, 0);
    EXPECT_NEAR(kb.ball_pos.x, 10.0 + 0.5 + 0.47, 1e-9);
    EXPECT_NEAR(kb.ball_vel.x, 0.5 * 0.94 * 0.94, 1e-9);

    // With move on failure the player runs toward that ball: T2 = 1.44.
    _KeepBall moved = record(model, {0.0, 0.0}, 0.0, {10.0, 0.0}, {0.5, 0.0});
    moved.max_cycles = 3;
    EXPECT_FALSE(run(&moved, nullptr, true));
    EXPECT_NEAR(moved.player_pos.x, 1.44, 1e-9);
    EXPECT_NEAR(moved.body_dir, 0.0, 1e-9);
  }
}

TEST_F(InterceptionModels, TheBallLeavingTheAreaFails) {
  // The area ends at x = 11: the ball is tested at 10 and 10.5, leaves at 10.97
  // + 0.4418 = 11.41 after the third move; a ball moving on at 0.5 could still
  // have been reached later.
  for (int model = KEEP_BALL_MODEL_DSIT; model <= KEEP_BALL_MODEL_DSI; model++) {
    SCOPED_TRACE(model_name(model));
    _KeepBall kb = record(model, {0.0, 0.0}, 0.0, {10.0, 0.0}, {0.5, 0.0});
    kb.area = {-20.0, 11.0, -20.0, 20.0};
    EXPECT_FALSE(run(&kb));
    EXPECT_EQ(kb.dash_cycles, 3);
    EXPECT_GT(kb.ball_pos.x, 11.0);
    // Reached inside the area but finishing outside it is no success either:
    // the meeting point must lie in the area.
    _KeepBall outside = record(model, {0.0, 0.0}, 0.0, {12.0, 0.0});
    outside.area = {-20.0, 11.0, -20.0, 20.0};
    outside.dash_cycles = 11;
    EXPECT_FALSE(run(&outside));
  }
}

TEST_F(InterceptionModels, OnlyTheTurningModelsTurn) {
  // The player faces +y, the ball 3 m along +x: 90 degrees off, beyond
  // asin(1.0 / 3) = 19.5.
  struct Case {
    int model;
    int turn_cycles;
    int dash_cycles;
    double body_after;
  };
  const Case cases[] = {
      // One turn first, then three dashes: reached at n = 3 needs n = 2 after
      // the turn (T2 + 1.0 < 3), so the total grows to 4.
      {KEEP_BALL_MODEL_DT, 1, 3, 0.0},
      // At rest one turn earns 180 / (1 + 5 * 0) = 180 degrees.
      {KEEP_BALL_MODEL_DIT, 1, 3, 0.0},
      {KEEP_BALL_MODEL_DSIT, 1, 3, 0.0},
      // The others never turn: they run straight at the ball.
      {KEEP_BALL_MODEL_DI, 0, 3, 0.0},
      {KEEP_BALL_MODEL_D, 0, 3, 0.0},
      {KEEP_BALL_MODEL_DSI, 0, 3, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(model_name(c.model));
    _KeepBall kb = record(c.model, {0.0, 0.0}, 90.0, {3.0, 0.0});
    ASSERT_TRUE(run(&kb));
    EXPECT_EQ(kb.turn_cycles, c.turn_cycles);
    EXPECT_EQ(kb.dash_cycles, c.dash_cycles);
    EXPECT_NEAR(kb.body_dir, c.body_after, 1e-9);
    EXPECT_NEAR(kb.player_pos.x, 2.376, 1e-9);
  }
}

TEST_F(InterceptionModels, TurnTestsOfTheTurningModels) {
  struct Case {
    const char* what;
    int model;
    double body;
    _Pos ball;
    double tolerance;
    int turn_cycles;
    double body_after;
  };
  const Case cases[] = {
      // 10 degrees off, within asin(1.0 / 3) = 19.47: no turn, and DT keeps
      // its heading (it runs along its body).
      {"DT within the seen angle", KEEP_BALL_MODEL_DT, 10.0, {3.0, 0.0}, 0.0, 0, 10.0},
      {"DIT within the seen angle", KEEP_BALL_MODEL_DIT, 10.0, {3.0, 0.0}, 0.0, 0, 10.0},
      // 25 off: beyond 19.47, within 19.47 + 10 of tolerance, not 19.47 + 5.
      {"DT turn tolerance", KEEP_BALL_MODEL_DT, 25.0, {3.0, 0.0}, 10.0, 0, 25.0},
      {"DT beyond it", KEEP_BALL_MODEL_DT, 25.0, {3.0, 0.0}, 5.0, 1, 0.0},
      // Within the radius nobody turns, whatever the heading.
      {"DT within the radius", KEEP_BALL_MODEL_DT, 180.0, {1.0, 0.0}, 0.0, 0, 180.0},
      {"DIT within the radius", KEEP_BALL_MODEL_DIT, 180.0, {1.0, 0.0}, 0.0, 0, 180.0},
      // 20 m away asin(1.0 / 20) = 2.9 is raised to 5 by DSIT only: 4.5 off
      // passes, 5.5 off turns; DIT turns at 4.5 already.
      {"DSIT minimum turn, within", KEEP_BALL_MODEL_DSIT, 4.5, {20.0, 0.0}, 0.0, 0, 4.5},
      {"DSIT minimum turn, beyond", KEEP_BALL_MODEL_DSIT, 5.5, {20.0, 0.0}, 0.0, 1, 0.0},
      {"DIT has no minimum", KEEP_BALL_MODEL_DIT, 4.5, {20.0, 0.0}, 0.0, 1, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    _KeepBall kb = record(c.model, {0.0, 0.0}, c.body, c.ball);
    kb.turn_tolerance = c.tolerance;
    ASSERT_TRUE(run(&kb));
    EXPECT_EQ(kb.turn_cycles, c.turn_cycles);
    EXPECT_NEAR(kb.body_dir, c.body_after, 1e-9);
  }
}

TEST_F(InterceptionModels, ManyTurnsAreEarnedCycleByCycle) {
  // Moving away at 0.6 with the ball 8 m behind (180 degrees to turn): the turns
  // earn 180 / (1 + 5 * 0.6) = 45, then 180 / 2.2 = 81.8 (speed 0.24), then
  // 180 / 1.48 = 121.6 (speed 0.096): only the third reaches 180 - asin(1.0 / 9).
  // The player drifts 0.6 + 0.24 + ... toward x = -1; T9 + 1.0 = 9.33 covers
  // the 9 m, T8 + 1.0 = 8.33 does not, so each counted turn adds a cycle.
  for (int model : {KEEP_BALL_MODEL_DIT, KEEP_BALL_MODEL_DSIT}) {
    SCOPED_TRACE(model_name(model));
    _KeepBall kb = record(model, {0.0, 0.0}, 180.0, {8.0, 0.0});
    kb.player_vel = {-0.6, 0.0};
    ASSERT_TRUE(run(&kb));
    EXPECT_EQ(kb.turn_cycles, 3);
    EXPECT_EQ(kb.dash_cycles, 9);
    EXPECT_NEAR(kb.body_dir, 0.0, 1e-9);
    EXPECT_NEAR(kb.run_start.x, -(1.0 - std::pow(0.4, 12)), 1e-9);
    EXPECT_NEAR(kb.player_pos.x, kb.run_start.x + 8.333508, 1e-6);
  }
  // DT counts one turn at most, and then runs straight at the ball.
  _KeepBall dt = record(KEEP_BALL_MODEL_DT, {0.0, 0.0}, 180.0, {8.0, 0.0});
  ASSERT_TRUE(run(&dt));
  EXPECT_EQ(dt.turn_cycles, 1);
  EXPECT_EQ(dt.dash_cycles, 8);  // 8 > T7 + 1.0 = 7.33, 8 <= T8 + 1.0 = 8.33
  EXPECT_NEAR(dt.body_dir, 0.0, 1e-9);
}

TEST_F(InterceptionModels, StaminaTurnRestartsTheRunFromTheTurnCycle) {
  // DSIT: reached at n = 5 (5 > T4 + 1.0 = 4.35) facing +y; the turn is
  // counted, the state goes back to the entry snapshot, one turn cycle passes
  // (the ball rolls on), and the run starts again from there: the dash count
  // is that of the new run, not of the first one.
  _KeepBall kb = record(KEEP_BALL_MODEL_DSIT, {0.0, 0.0}, 90.0, {5.0, 0.0}, {0.2, 0.0});
  kb.stamina = 8000.0;
  ASSERT_TRUE(run(&kb));
  EXPECT_EQ(kb.turn_cycles, 1);
  // After the turn cycle the ball is at 5.2 with speed 0.188; it then rolls
  // 0.188 (1 - 0.94^n) / 0.06 further: n = 6 gives 6.12, T6 + 1.0 = 6.34,
  // n = 5 gives 5.97 > T5 + 1.0 = 5.34.
  EXPECT_EQ(kb.dash_cycles, 6);
  EXPECT_NEAR(kb.turn_angle, -90.0, 1e-9);
  EXPECT_NEAR(kb.body_dir, 0.0, 1e-9);
  EXPECT_NEAR(kb.run_distance, 5.336064, 1e-6);
  EXPECT_NEAR(kb.run_speed, 0.995904 * 0.4, 1e-6);
  // One turn cycle and six dashes: stamina 8000, then six times -100 + 45.
  EXPECT_NEAR(kb.stamina, 8000.0 - 6 * 55.0, 1e-9);
}

TEST_F(InterceptionModels, StaminaModelsSpendOnlyWhatIsSafe) {
  // 1211 stamina leaves 10 of power (acceleration 0.06), then each cycle
  // recovers 45 and spends 45 (0.27): the run covers 0.06, 0.354, 0.742, 1.167,
  // 1.612, 2.053; the 3 m need D + 1.0 >= 3, at the sixth dash.
  _KeepBall kb = record(KEEP_BALL_MODEL_DSI, {0.0, 0.0}, 0.0, {3.0, 0.0});
  kb.stamina = 1211.0;
  ASSERT_TRUE(run(&kb));
  EXPECT_EQ(kb.dash_cycles, 6);
  EXPECT_NEAR(kb.stamina, 1246.0, 1e-9);
  _KeepBall fresh = record(KEEP_BALL_MODEL_DSI, {0.0, 0.0}, 0.0, {3.0, 0.0});
  EXPECT_TRUE(run(&fresh));
  EXPECT_EQ(fresh.dash_cycles, 3);
  // Backward: the same power and stamina, 0.7 of the push: 0.42, 1.008,
  // 1.6632, 2.3453; D + 1.0 >= 3 at the fourth dash.
  _KeepBallStrategy backward;
  backward.flags = KEEP_BALL_BACKWARD;
  _KeepBall back = record(KEEP_BALL_MODEL_DSI, {0.0, 0.0}, 0.0, {3.0, 0.0});
  EXPECT_TRUE(run(&back, &backward));
  EXPECT_EQ(back.dash_cycles, 4);
  EXPECT_NEAR(back.player_pos.x, 2.345280, 1e-6);
  EXPECT_NEAR(back.stamina, 8000.0 - 4 * (100.0 - 45.0), 1e-9);
  // Tired backward: 1211 leaves 10 of power, 0.042 of push, each for its power.
  _KeepBall tired_back = record(KEEP_BALL_MODEL_DSI, {0.0, 0.0}, 0.0, {1.04, 0.0});
  tired_back.stamina = 1211.0;
  EXPECT_TRUE(run(&tired_back, &backward));
  EXPECT_EQ(tired_back.dash_cycles, 1);
  EXPECT_NEAR(tired_back.player_pos.x, 0.7 * 0.06, 1e-12);
  EXPECT_NEAR(tired_back.stamina, 1211.0 - 10.0 + 45.0, 1e-9);
}

TEST_F(InterceptionModels, AtLeastOneCycleAndToTheLastCycle) {
  // Already within reach: DSIT simulates a cycle first with either flag.
  _KeepBallStrategy once;
  once.flags = KEEP_BALL_AT_LEAST_ONE_CYCLE;
  _KeepBall kb = record(KEEP_BALL_MODEL_DSIT, {0.0, 0.0}, 0.0, {0.5, 0.0}, {0.3, 0.0});
  ASSERT_TRUE(run(&kb, &once));
  EXPECT_EQ(kb.dash_cycles, 1);
  EXPECT_EQ(kb.turn_cycles, 0);
  // Within the radius with the flag the body must face the ball's motion
  // (tolerance 30): here it moves along +y, the body faces +x.
  _KeepBall across = record(KEEP_BALL_MODEL_DSIT, {0.0, 0.0}, 0.0, {0.5, 0.0}, {0.0, 0.3});
  ASSERT_TRUE(run(&across, &once));
  EXPECT_EQ(across.turn_cycles, 1);
  EXPECT_NEAR(across.body_dir, 90.0, 1e-9);
  // To the last cycle: with max cycles 6 the forcing goes on while 6 - t - n
  // is at least 2, so the result describes cycle 5, the last that the window
  // (cycle totals below max cycles) allows.
  _KeepBallStrategy last;
  last.flags = KEEP_BALL_TO_LAST_CYCLE;
  _KeepBall window = record(KEEP_BALL_MODEL_DSIT, {0.0, 0.0}, 0.0, {0.5, 0.0});
  window.max_cycles = 6;
  ASSERT_TRUE(run(&window, &last));
  EXPECT_EQ(window.dash_cycles, 5);
  // Without a flag, DSIT succeeds at once like the others.
  _KeepBall plain = record(KEEP_BALL_MODEL_DSIT, {0.0, 0.0}, 0.0, {0.5, 0.0});
  ASSERT_TRUE(run(&plain));
  EXPECT_EQ(plain.dash_cycles, 0);
}

TEST_F(InterceptionModels, DribbleKicksEveryFourthCycle) {
  // cycles_between_kicks 3: dash cycles 4, 8, 12 add no power; one distance per
  // simulated dash cycle of the final run.
  _KeepBallStrategy dribble;
  dribble.flags = KEEP_BALL_DRIBBLE;
  dribble.cycles_between_kicks = 3;
  _KeepBall kb = record(KEEP_BALL_MODEL_DSIT, {0.0, 0.0}, 0.0, {12.0, 0.0});
  ASSERT_TRUE(run(&kb, &dribble));
  ASSERT_EQ(static_cast<int>(dribble.distances.size()), kb.dash_cycles);
  ASSERT_GE(kb.dash_cycles, 13);
  std::vector<double> step;
  for (size_t i = 0; i < dribble.distances.size(); i++) {
    step.push_back(dribble.distances[i] - (i == 0 ? 0.0 : dribble.distances[i - 1]));
  }
  // Cycles 1..3 dash (0.6, 0.84, 0.936); cycle 4 only carries 0.4 * 0.936.
  EXPECT_NEAR(step[0], 0.6, 1e-9);
  EXPECT_NEAR(step[2], 0.936, 1e-9);
  EXPECT_NEAR(step[3], 0.4 * 0.936, 1e-9);
  EXPECT_NEAR(step[7], 0.4 * step[6], 1e-9);
  EXPECT_NEAR(step[11], 0.4 * step[10], 1e-9);
  EXPECT_GT(step[4], step[3]);
  // A period of 0 (cycles_between_kicks -1) is not a division by zero: no kick
  // cycles at all.
  _KeepBallStrategy odd;
  odd.flags = KEEP_BALL_DRIBBLE;
  odd.cycles_between_kicks = -1;
  _KeepBall plain = record(KEEP_BALL_MODEL_DSIT, {0.0, 0.0}, 0.0, {3.0, 0.0});
  ASSERT_TRUE(run(&plain, &odd));
  EXPECT_EQ(plain.dash_cycles, 3);
}

TEST_F(InterceptionModels, OwnBallDecayAndPath) {
  // The strategy's ball decay 1.0: a ball rolling away at 0.5 keeps its speed.
  _KeepBallStrategy no_decay;
  no_decay.flags = KEEP_BALL_OWN_BALL_DECAY;
  no_decay.ball_decay = 1.0;
  _KeepBall kb = record(KEEP_BALL_MODEL_D, {0.0, 0.0}, 0.0, {4.0, 0.0}, {0.5, 0.0});
  kb.max_cycles = 3;
  EXPECT_FALSE(run(&kb, &no_decay));
  EXPECT_NEAR(kb.ball_pos.x, 5.0, 1e-12);
  EXPECT_NEAR(kb.ball_vel.x, 0.5, 1e-12);
  // DSI reads only the backward option: the server's decay.
  _KeepBall dsi = record(KEEP_BALL_MODEL_DSI, {0.0, 0.0}, 0.0, {4.0, 0.0}, {0.5, 0.0});
  dsi.max_cycles = 3;
  EXPECT_FALSE(run(&dsi, &no_decay));
  EXPECT_NEAR(dsi.ball_vel.x, 0.5 * 0.94 * 0.94, 1e-12);

  // A path: the ball takes its entries from path start on.
  _KeepBallStrategy path;
  path.flags = KEEP_BALL_FOLLOW_PATH;
  path.path = {{9.0, 0.0}, {5.0, 0.0}, {4.0, 0.0}, {3.0, 0.0}, {2.0, 0.0}};
  _KeepBall follow = record(KEEP_BALL_MODEL_D, {0.0, 0.0}, 0.0, {50.0, 0.0});
  follow.path_start = 1;
  ASSERT_TRUE(run(&follow, &path));
  // Tested: 5 (n 0), 4 (n 1, 1.685), 3 (n 2, 2.525), 2 (n 3, 3.461): reached.
  EXPECT_EQ(follow.dash_cycles, 3);
  EXPECT_NEAR(follow.ball_pos.x, 2.0, 1e-12);
  // Past the path's end: a failure, never a read beyond it.
  _KeepBall beyond = record(KEEP_BALL_MODEL_D, {0.0, 0.0}, 0.0, {50.0, 0.0});
  beyond.path_start = 3;
  EXPECT_FALSE(run(&beyond, &path));
  EXPECT_EQ(beyond.dash_cycles, 1);
  _KeepBall outside = record(KEEP_BALL_MODEL_DSIT, {0.0, 0.0}, 0.0, {50.0, 0.0});
  outside.path_start = 7;
  EXPECT_FALSE(run(&outside, &path));
  EXPECT_NEAR(outside.ball_pos.x, 50.0, 1e-12) << "nothing changed";
}

TEST_F(InterceptionModels, IndicesStayInsideTheTables) {
  // Callers may pass max cycles beyond the table: the models stop at its end.
  const _Region everywhere = {-1e6, 1e6, -1e6, 1e6};
  for (int model = KEEP_BALL_MODEL_DSIT; model <= KEEP_BALL_MODEL_DSI; model++) {
    SCOPED_TRACE(model_name(model));
    _KeepBall kb = record(model, {0.0, 0.0}, 0.0, {1000.0, 0.0});
    kb.area = everywhere;
    kb.max_cycles = NO_LIMIT_VALUE;
    EXPECT_FALSE(run(&kb, nullptr, true));
    EXPECT_EQ(kb.dash_cycles + kb.turn_cycles, rig.table_size(0) - 1);
    // A first index outside the table, or negative, is no estimate.
    _KeepBall past = record(model, {0.0, 0.0}, 0.0, {1.0, 0.0});
    past.dash_cycles = -1;
    EXPECT_FALSE(run(&past));
    EXPECT_EQ(past.dash_cycles, -1);
  }
  // Turning needs a dash to give up: with the reach beyond the radius and the
  // ball in reach at once, DT and DIT do not turn from zero dashes.
  for (int model : {KEEP_BALL_MODEL_DT, KEEP_BALL_MODEL_DIT}) {
    SCOPED_TRACE(model_name(model));
    _KeepBall kb = record(model, {0.0, 0.0}, 90.0, {2.0, 0.0});
    kb.reach = 3.0;
    kb.radius = 1.0;
    ASSERT_TRUE(run(&kb));
    EXPECT_EQ(kb.dash_cycles, 0);
    EXPECT_EQ(kb.turn_cycles, 0);
  }
  // DSIT with the same: a turn that leaves no cycle of the window fails.
  _KeepBall tight = record(KEEP_BALL_MODEL_DSIT, {0.0, 0.0}, 90.0, {2.0, 0.0});
  tight.reach = 3.0;
  tight.radius = 1.0;
  tight.max_cycles = 1;
  EXPECT_FALSE(run(&tight));
  tight = record(KEEP_BALL_MODEL_DSIT, {0.0, 0.0}, 90.0, {2.0, 0.0});
  tight.reach = 3.0;
  tight.radius = 1.0;
  tight.max_cycles = 2;
  EXPECT_TRUE(run(&tight));
  EXPECT_EQ(tight.turn_cycles, 1);
  EXPECT_EQ(tight.dash_cycles, 0);
}

TEST_F(InterceptionModels, UnknownModelsChangeNothing) {
  for (int model : {0, 7, -1}) {
    _KeepBall kb = record(model, {0.0, 0.0}, 0.0, {1.0, 0.0});
    _KeepBall before = kb;
    EXPECT_FALSE(run(&kb));
    EXPECT_EQ(kb.dash_cycles, before.dash_cycles);
    EXPECT_EQ(kb.player_pos.x, before.player_pos.x);
  }
  EXPECT_FALSE(rig.calculate->calc_position_to_keep_ball(nullptr, nullptr, false));
}

// The dribble path played on the stand-in's noise-free field: the player at
// the interception point with the velocity his last dashes left him, one cycle
// kicking (pure drift), then one cycle per turn toward the target (pure drift
// too), then three full-power dashes along his body and a kick cycle without a
// dash, over and over. Every entry of the path is where the stand-in puts him.
TEST_F(InterceptionModels, DribblePathFollowsTheStandinsPhysics) {
  const struct {
    const char* what;
    int model;
    int dash_cycles;  // of the interception, from rest along +x
    _Pos target;
    int turns;  // needed by the stand-in's turn model
  } cases[] = {
      {"straight ahead from rest", KEEP_BALL_MODEL_DIT, 0, {12.0, 0.0}, 0},
      {"straight ahead after three dashes", KEEP_BALL_MODEL_DIT, 3, {12.0, 0.0}, 0},
      // At rest a turn of 180 degrees is whole.
      {"a quarter turn at rest", KEEP_BALL_MODEL_DIT, 0, {0.0, 12.0}, 1},
      // At 0.15 m a cycle a turn gives 180 / (1 + 5 * 0.15) = 103 degrees: two.
      {"turning back after three dashes", KEEP_BALL_MODEL_DIT, 3, {-12.0, 0.0}, 2},
      // The stamina model follows its own dash distances after the drift.
      {"stamina model: a quarter turn at rest", KEEP_BALL_MODEL_DSIT, 0, {0.0, 12.0}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    standin::CStandinField field;
    field.PlaceBall(50.0, 30.0);
    field.Enter(0, 0, 1, false);
    field.Move(0, 0.0, 0.0);
    standin::SFieldPlayer& p = field.player(0);
    p.body = 0.0;
    for (int k = 0; k < c.dash_cycles; k++) {
      field.Dash(0, 100.0, 0.0);
      field.Step(true, false);
    }
    const _Pos start = {p.pos.x, p.pos.y};

    _KeepBall kb = record(c.model, start, 0.0, c.target);
    kb.dash_cycles = c.dash_cycles;
    kb.player_vel = AT_REST;
    kb.run_speed = std::hypot(p.vel.x, p.vel.y) / rig.params->get_h_player_decay(0);
    kb.turn_tolerance = 0.0;
    _KeepBallStrategy out;
    ASSERT_TRUE(rig.calculate->calc_player_positions(&kb, &out, c.target));
    const size_t drift = 1 + static_cast<size_t>(c.turns);
    ASSERT_GT(out.path.size(), drift + 8);
    EXPECT_NEAR(out.path[0].x, start.x, 1e-12);

    const double to_target = std::atan2(c.target.y - start.y, c.target.x - start.x) * RAD_TO_DEG;
    size_t checked = c.model == KEEP_BALL_MODEL_DSIT ? drift + 1 : out.path.size();
    for (size_t j = 1; j < checked; j++) {
      SCOPED_TRACE(j);
      if (j >= 2 && j <= drift) {
        // The moment that turns the body by what is left, as far as one turn
        // can at this speed.
        const double left = std::remainder(to_target - p.body, 360.0);
        EXPECT_GT(std::fabs(left), 1e-6) << "a turn cycle more than the stand-in needs";
        const double inertia = 1 + standin::kPlayerTypes[0].inertia_moment * std::hypot(p.vel.x, p.vel.y);
        field.Turn(0, std::clamp(left * inertia, -180.0, 180.0));
      } else if (j > drift && (j - drift) % 4 != 0) {
        EXPECT_LT(std::fabs(std::remainder(to_target - p.body, 360.0)), 1e-6)
            << "dashing before facing the target";
        field.Dash(0, 100.0, 0.0);
      }
      field.Step(true, false);
      EXPECT_NEAR(out.path[j].x, p.pos.x, 1e-9);
      EXPECT_NEAR(out.path[j].y, p.pos.y, 1e-9);
    }
    // The path ends within reach of the target.
    if (c.model != KEEP_BALL_MODEL_DSIT) {
      EXPECT_LE(CZorvUtility::pp_dist(out.path.back(), c.target), kb.reach + 1e-9);
    }
  }
}

TEST_F(InterceptionModels, OpponentCyclesBound) {
  EXPECT_EQ(rig.calculate->calc_max_opp_cycles({0.0, 0.0}, {2.0, 0.0}, {-5.0, 0.0}, 7), 7);   // 2 m apart
  EXPECT_EQ(rig.calculate->calc_max_opp_cycles({0.0, 0.0}, {10.0, 0.0}, {-5.0, 1.0}, 7), 0);  // behind a
  EXPECT_EQ(rig.calculate->calc_max_opp_cycles({0.0, 0.0}, {10.0, 0.0}, {5.0, 1.0}, 7), 7);
  EXPECT_EQ(rig.calculate->calc_max_opp_cycles({0.0, 0.0}, {0.0, 10.0}, {1.0, -5.0}, 7),
            0);  // behind, toward +y
}
