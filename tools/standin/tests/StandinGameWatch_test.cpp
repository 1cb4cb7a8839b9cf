// The figures of play the summary gives per player: play_on cycles without a body
// command, turns of 90 degrees or more that undo the cycle before's, and the stand in
// kickable reach of a still ball (a "stall" event after 20 cycles).
#include <gtest/gtest.h>

#include <vector>

#include "tools/standin/tests/StandinTest_support.h"

namespace standin::test {
namespace {

// A session in play_on with Zorv's players a and b; the ball far from both.
struct SPlayOn {
  CSession s;
  SCoachedTeams t;
  SPlayOn() {
    t = InitCoachedTeams(s);
    s.game().KickOff();
    s.game().ChangePlayMode(EPlayMode::PlayOn);
    s.game().field().Move(t.a, -20, 10);
    s.game().field().Move(t.b, -20, -10);
    s.game().field().PlaceBall(30, 0);
    s.Run(100);  // the first whole cycle of play_on begins
  }
  // One cycle: each player's datagram ("" for none), then the step.
  void Cycle(const char* a, const char* b) {
    if (*a) {
      s.Send(t.a, a);
    }
    if (*b) {
      s.Send(t.b, b);
    }
    s.Run(100);
  }
  const SClientTally& tally(int id) { return s.game().tally(id); }
};

TEST(StandinGameWatch, CountsPlayOnCyclesWithoutABodyCommandAndTurnsThatUndoTheLast) {
  struct Case {
    const char* label;
    std::vector<const char*> turns;  // a's datagram each cycle
    long no_body;
    long back_turns;
    double speed = 0;  // a's speed as each cycle's commands come (m a cycle)
  };
  const Case cases[] = {
      {"a turn and a turn the other way", {"(turn 120)", "(turn -100)"}, 0, 1},
      {"two half turns of one sign", {"(turn -180)", "(turn -180)"}, 0, 1},
      {"a half turn and a large turn", {"(turn 180)", "(turn 135)"}, 0, 1},
      {"large turns the same way", {"(turn 100)", "(turn 100)"}, 0, 0},
      {"small turns the other way", {"(turn 60)", "(turn -60)"}, 0, 0},
      {"a cycle between them", {"(turn 120)", "(dash 50)", "(turn -120)"}, 0, 0},
      {"a cycle without a body command between them", {"(turn 120)", "(turn_neck 30)", "(turn -120)"}, 1, 0},
      {"a second body command is not the cycle's", {"(turn 120)", "(dash 50)(turn -120)"}, 0, 0},
      {"nothing sent", {"", ""}, 2, 0},
      // Moving at 0.2 m a cycle a moment of 180 turns the body 90 degrees.
      {"a moving player's moment of 180 and a large turn on", {"(turn 180)", "(turn 135)"}, 0, 0, 0.2},
      {"a moving player's two moments of 180", {"(turn -180)", "(turn -180)"}, 0, 0, 0.2},
      {"a moving player's large turns either way", {"(turn 180)", "(turn -135)"}, 0, 1, 0.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SPlayOn p;
    for (const char* d : c.turns) {
      p.s.game().field().player(p.t.a).vel = {c.speed, 0};
      p.Cycle(d, "(dash 10)");
    }
    EXPECT_EQ(p.tally(p.t.a).play_on_cycles, static_cast<long>(c.turns.size()));
    EXPECT_EQ(p.tally(p.t.a).no_body_cycles, c.no_body);
    EXPECT_EQ(p.tally(p.t.a).back_turns, c.back_turns);
    EXPECT_EQ(p.tally(p.t.b).no_body_cycles, 0);
  }
}

TEST(StandinGameWatch, OnlyCyclesOfPlayOnCount) {
  SPlayOn p;
  p.Cycle("(turn 120)", "");
  p.s.game().ChangePlayMode(EPlayMode::KickInL);  // ends the cycle's play_on
  p.Cycle("(turn -120)", "");
  p.Cycle("", "");
  p.s.game().ChangePlayMode(EPlayMode::PlayOn);
  p.Cycle("", "");  // began in kick_in_l
  p.Cycle("(turn -120)", "");
  EXPECT_EQ(p.tally(p.t.a).play_on_cycles, 2);
  EXPECT_EQ(p.tally(p.t.a).no_body_cycles, 0);
  EXPECT_EQ(p.tally(p.t.a).back_turns, 0);
  EXPECT_EQ(p.tally(p.t.b).no_body_cycles, 2);
}

TEST(StandinGameWatch, AStandInReachOfAStillBallIsAStallAfterTwentyCycles) {
  SPlayOn p;
  CStandinField& f = p.s.game().field();
  // A beside a still ball, turning on the spot; b at a rolling ball beside him.
  f.PlaceBall(-19.5, 10);
  for (int i = 0; i < 25; ++i) {
    p.Cycle("(turn 10)", "");
  }
  EXPECT_EQ(p.tally(p.t.a).still_ball_max, 25);
  EXPECT_EQ(p.tally(p.t.b).still_ball_max, 0);
  std::vector<SMatchEvent> stalls;
  for (const SMatchEvent& e : p.s.game().Summary().events) {
    if (e.kind == "stall") {
      stalls.push_back(e);
    }
  }
  ASSERT_EQ(stalls.size(), 1u);
  EXPECT_EQ(stalls[0].client, "l1");
  EXPECT_NEAR(stalls[0].x, -20, 0.01);
  // A kick ends the run; a ball that rolls in reach is no stall.
  p.Cycle("(kick 20 0)", "");
  EXPECT_EQ(p.tally(p.t.a).still_ball_max, 25);
  f.PlaceBall(-20.5, -10);
  for (int i = 0; i < 25; ++i) {
    f.ball().vel = {0.2, 0};
    f.ball().pos = {-20.5, -10};
    p.Cycle("", "(turn 10)");
  }
  EXPECT_EQ(p.tally(p.t.b).still_ball_max, 0);
}

}  // namespace
}  // namespace standin::test
