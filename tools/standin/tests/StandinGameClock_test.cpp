// The clock waiting for commands (for tests on a loaded machine): a step waits for every
// player that commanded in the last cycles, up to its bound, and stands the clock
// still meanwhile; by default the clock keeps real time whatever the players send.
#include <gtest/gtest.h>

#include "tools/standin/tests/StandinTest_support.h"

namespace standin::test {
namespace {

constexpr double kWaitMs = 1000;

SGameOptions WaitingOptions() {
  SGameOptions o = CSession::Options();
  o.command_wait_ms = kWaitMs;
  return o;
}

// Runs the session 1 ms at a time until the game has run `steps` steps or `ms` passed;
// the milliseconds it took.
double RunUntilStep(CSession& s, long steps, double ms) {
  const double start = s.now();
  while (s.game().steps() < steps && s.now() - start < ms) {
    s.Run(1);
  }
  return s.now() - start;
}

bool SentOne(CSession& s, int id, const std::string& prefix) {
  for (const std::string& t : s.Take(id)) {
    if (StartsWith(t, prefix)) {
      return true;
    }
  }
  return false;
}

TEST(StandinGameClock, AStepWaitsForThePlayersThatCommandedAndTheClockStandsStill) {
  CSession s(WaitingOptions());
  SCoachedTeams t = InitCoachedTeams(s);
  s.Run(100);
  ASSERT_EQ(s.game().steps(), 1);
  // Both players and the opponent command in cycle 1: step 2 comes on time.
  for (int id : {t.a, t.b, t.o}) {
    s.Send(id, "(dash 10)");
  }
  EXPECT_NEAR(RunUntilStep(s, 2, 500), 100, 1);
  // In cycle 2 b is late (a change_view alone is not the cycle's commands). The clock
  // stands still from the step's time on: no step, no see, no sense_body.
  s.Send(t.a, "(dash 10)(turn_neck 5)");
  s.Send(t.o, "(turn 10)");
  s.Send(t.b, "(change_view narrow high)");
  s.Run(99);
  s.Take(t.a);
  s.Take(t.b);
  s.Run(401);
  EXPECT_EQ(s.game().steps(), 2);
  EXPECT_TRUE(s.Take(t.a).empty());
  EXPECT_TRUE(s.Take(t.b).empty());
  s.Send(t.b, "(dash 10)");
  s.Run(1);
  EXPECT_EQ(s.game().steps(), 3);
  EXPECT_TRUE(SentOne(s, t.a, "(sense_body "));
  // The cycle after the wait has its whole length: b's sees (narrow: every 75 ms) come
  // inside it, and no step before 100 ms.
  for (int id : {t.a, t.b, t.o}) {
    s.Send(id, "(dash 10)");
  }
  s.Run(90);
  EXPECT_EQ(s.game().steps(), 3);
  EXPECT_TRUE(SentOne(s, t.b, "(see "));
  s.Run(11);
  EXPECT_EQ(s.game().steps(), 4);
  const SClockWaits w = s.game().Summary().waits;
  EXPECT_EQ(w.steps, 1);
  EXPECT_NEAR(static_cast<double>(w.ms), 400, 2);
  EXPECT_EQ(w.timeouts, 0);
}

TEST(StandinGameClock, APlayerThatStopsCommandingIsWaitedForAtMostItsBoundInTheLastCycles) {
  CSession s(WaitingOptions());
  SCoachedTeams t = InitCoachedTeams(s);
  s.Run(100);
  s.Send(t.a, "(dash 10)");
  s.Send(t.b, "(dash 10)");
  RunUntilStep(s, 2, 500);
  // From cycle 2 on only a commands: each of the next three steps waits its bound for b
  // after its 100 ms, then b is waited for no longer and the steps come every 100 ms.
  double waited[5] = {};
  for (long step = 3; step <= 7; ++step) {
    s.Send(t.a, "(dash 10)");
    waited[step - 3] = RunUntilStep(s, step, 5000);
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(waited[i], 100 + kWaitMs, 2) << "step " << i + 3;
  }
  // b's last commands were more than three cycles ago.
  EXPECT_NEAR(waited[3], 100, 2);
  EXPECT_NEAR(waited[4], 100, 2);
  const SClockWaits w = s.game().Summary().waits;
  EXPECT_EQ(w.steps, 3);
  EXPECT_EQ(w.timeouts, 3);
  const std::string text = SummaryText(s.game().Summary());
  SMatchSummary back;
  ASSERT_TRUE(ParseSummary(text, &back));
  EXPECT_EQ(back.waits.steps, 3);
  EXPECT_EQ(back.waits.timeouts, 3);
  EXPECT_EQ(back.waits.ms, w.ms);
}

TEST(StandinGameClock, ByDefaultTheClockKeepsRealTimeWhateverThePlayersSend) {
  CSession s;
  SCoachedTeams t = InitCoachedTeams(s);
  s.Run(100);
  s.Send(t.a, "(dash 10)");
  s.Send(t.b, "(dash 10)");
  s.Run(100);
  // Nobody commands now: the steps come every 100 ms all the same.
  for (long step = 3; step <= 6; ++step) {
    EXPECT_NEAR(RunUntilStep(s, step, 5000), 100, 1);
  }
  EXPECT_EQ(s.game().Summary().waits.steps, 0);
}

// The server's slow-down: every step and every see takes twice as long, and the
// server_param message tells the players so (they multiply its steps by the factor).
TEST(StandinGameClock, ASlowDownStretchesStepsAndSeesAndTheParametersSayIt) {
  SGameOptions o = CSession::Options();
  o.slow_down = 2;
  CSession s(o);
  std::vector<std::string> replies;
  const int a = s.InitPlayer("(init Zorv (version 12.10))", &replies);
  ASSERT_GE(replies.size(), 2u);
  EXPECT_NE(replies[1].find("(simulator_step 100)"), std::string::npos);
  EXPECT_NE(replies[1].find("(slow_down_factor 2)"), std::string::npos);
  std::vector<double> sense_bodies, sees;
  for (int ms = 0; ms < 1200; ++ms) {
    s.Run(1);
    for (const std::string& t : s.Take(a)) {
      if (StartsWith(t, "(sense_body ")) {
        sense_bodies.push_back(s.now());
      }
      if (StartsWith(t, "(see ")) {
        sees.push_back(s.now());
      }
    }
  }
  ASSERT_GE(sense_bodies.size(), 5u);
  for (std::size_t i = 1; i < sense_bodies.size(); ++i) {
    EXPECT_NEAR(sense_bodies[i] - sense_bodies[i - 1], 200, 1);
  }
  ASSERT_GE(sees.size(), 3u);  // normal width: every 150 ms, slowed down to 300
  for (std::size_t i = 1; i < sees.size(); ++i) {
    EXPECT_NEAR(sees[i] - sees[i - 1], 300, 1);
  }
}

}  // namespace
}  // namespace standin::test
