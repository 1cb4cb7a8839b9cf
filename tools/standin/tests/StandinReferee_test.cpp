// The referee's rules at their edges: offside at the line and behind the ball, the back
// pass and the catch fault, a catch at the penalty area's edge, the goalie's moves after
// its catch, the free kick fault, the stuck ball, extra time and the shoot-out's end.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tools/standin/tests/StandinTest_support.h"

namespace standin::test {
namespace {

// A game with the shoot-out on.
SGameOptions ShootOutOptions() {
  SGameOptions o = CSession::Options();
  o.penalty_shoot_outs = true;
  return o;
}

// A shoot-out at time 500, mode_steps into the given mode.
SRecordedState ShootOutState(EPlayMode mode, int mode_steps) {
  SRecordedState st;
  st.time = 500;
  st.mode = mode;
  st.mode_steps = mode_steps;
  st.penalty = true;
  return st;
}

// Three players a side on the field (1 the goalie), in play_on, the clock at a step.
struct SPitch {
  CSession s;
  explicit SPitch(SGameOptions o = CSession::Options()) : s(o) {
    for (int side = 0; side < 2; ++side) {
      for (int u = 1; u <= 3; ++u) {
        s.InitPlayer(std::string("(init ") + (side == 0 ? "Zorv" : "Rival") + " (version 12.10)" +
                     (u == 1 ? " (goalie))" : ")"));
      }
    }
    s.Run(100);
    s.game().ChangePlayMode(EPlayMode::PlayOn);
    // Everyone far from everything unless a case places it.
    Place(0, -50, 0);
    Place(1, -20, 30);
    Place(2, -20, -30);
    Place(11, 50, 0);
    Place(12, 20, 30);
    Place(13, 20, -30);
    Referee();
  }
  static int Slot(int side, int unum) { return side * kPlayersPerSide + unum - 1; }
  void Place(int slot, double x, double y, double body = 0) {
    SFieldPlayer& p = s.game().field().player(slot);
    p.pos = {x, y};
    p.vel = {};
    p.body = body;
  }
  void Ball(double x, double y) { s.game().field().PlaceBall(x, y); }
  // The referee's messages heard since the last call, as "TIME TEXT".
  std::vector<std::string> Referee() {
    std::vector<std::string> out;
    for (int id = 0; id < kClientSlots; ++id) {
      for (const std::string& t : s.Take(id)) {
        if (id == 1 && t.rfind("(hear ", 0) == 0 && t.find(" referee ") != std::string::npos) {
          std::size_t a = t.find(' ', 6);
          out.push_back(t.substr(6, a - 6) + " " +
                        t.substr(t.find(" referee ") + 9, t.size() - t.find(" referee ") - 10));
        }
      }
    }
    return out;
  }
  // The referee's texts alone.
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const std::string& r : Referee()) {
      out.push_back(r.substr(r.find(' ') + 1));
    }
    return out;
  }
};

TEST(StandinReferee, OffsideMarksTeammatesBeyondTheLineAndCallsTheOneWhoPlays) {
  struct Case {
    const char* label;
    double ball_x;
    double defender_x;  // the second-last opponent (the goalie is at 50)
    double mate_x;      // the left 3, who may be marked
    bool marked;
    double line;  // the mark's x when marked
  };
  const Case cases[] = {
      {"beyond the second-last defender", 10, 30, 30.5, true, 30},
      {"level with the second-last defender", 10, 30, 30, false, 0},
      {"behind the ball that is beyond the defenders", 35, 30, 33, false, 0},
      {"beyond the ball and the defenders", 35, 30, 36, true, 35},
      {"in the own half, defenders deeper still", -20, -15, -5, false, 0},
      {"just past the half-way line, defenders in our half", -20, -15, 1, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SPitch p;
    p.Place(SPitch::Slot(1, 2), c.defender_x, 10);
    p.Place(SPitch::Slot(1, 3), c.defender_x, -10);
    p.Place(SPitch::Slot(0, 2), c.ball_x - 0.5, 0);
    p.Place(SPitch::Slot(0, 3), c.mate_x, 5);
    p.Ball(c.ball_x, 0);
    p.s.Send(SPitch::Slot(0, 2), "(kick 20 0)");
    SVector mark;
    ASSERT_EQ(p.s.game().OffsideMark(SPitch::Slot(0, 3), &mark), c.marked);
    if (c.marked) {
      EXPECT_DOUBLE_EQ(mark.x, c.line);
      EXPECT_DOUBLE_EQ(mark.y, 5);
    }
  }
}

TEST(StandinReferee, AMarkedPlayerPlayingTheBallIsOffsideAndTheOthersGetTheFreeKickAtTheMark) {
  struct Case {
    const char* label;
    double distance;  // from the marked player to the ball when it plays
    const char* command;
    bool offside;
  };
  const Case cases[] = {
      {"kicks it", 0.5, "(kick 20 0)", true},
      {"misses a kick within the active area", 2.4, "(kick 20 0)", true},
      {"tries a tackle within the active area", 2.0, "(tackle 0)", true},
      {"kicks at the ball beyond the active area", 2.6, "(kick 20 0)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SPitch p;
    p.Place(SPitch::Slot(1, 2), 30, 10);
    p.Place(SPitch::Slot(0, 2), 9.5, 0);
    p.Place(SPitch::Slot(0, 3), 32, 5);
    p.Ball(10, 0);
    p.s.Send(SPitch::Slot(0, 2), "(kick 20 0)");
    p.s.Run(100);
    p.Referee();
    p.Ball(32 + c.distance, 5);
    p.s.Send(SPitch::Slot(0, 3), c.command);
    if (!c.offside) {
      EXPECT_EQ(p.s.game().play_mode(), EPlayMode::PlayOn);
      continue;
    }
    EXPECT_EQ(p.Texts(), std::vector<std::string>{"offside_l"});
    // Frozen for the 30 steps after the call's, with the ball at the mark, the offenders
    // moved 9.15 m away in the last five; then the right side's free kick there.
    p.s.Run(100 * 30);
    EXPECT_EQ(p.s.game().play_mode(), EPlayMode::OffsideL);
    p.s.Run(100);
    EXPECT_EQ(p.Texts(), std::vector<std::string>{"free_kick_r"});
    EXPECT_DOUBLE_EQ(p.s.game().field().ball().pos.x, 30);
    EXPECT_DOUBLE_EQ(p.s.game().field().ball().pos.y, 5);
    const SFieldPlayer& offender = p.s.game().field().player(SPitch::Slot(0, 3));
    EXPECT_GE(std::hypot(offender.pos.x - 30, offender.pos.y - 5), 9.15);
  }
}

TEST(StandinReferee, AScriptedFaultFreezesThenGivesTheOtherSideItsFreeKick) {
  SGameOptions o = CSession::Options();
  SScriptEvent e;
  bool skip = false;
  ASSERT_TRUE(ParseScriptLine("step 3 referee back_pass_r", &e, &skip));
  o.script.push_back(e);
  SPitch p(o);
  p.Ball(40, 5);
  p.s.Run(100 * 2);
  EXPECT_EQ(p.Texts(), std::vector<std::string>{"back_pass_r"});
  p.s.Run(100 * 31);
  EXPECT_EQ(p.Texts(), std::vector<std::string>{"indirect_free_kick_l"});
  EXPECT_DOUBLE_EQ(p.s.game().field().ball().pos.x, 40);
}

TEST(StandinReferee, ScriptedSetPiecesAndShotsWaitForPlayOnOneAStep) {
  SGameOptions o = CSession::Options();
  for (const char* line :
       {"play_on 0 set_piece kick_in_r 20 34", "play_on 0 ball -40 2 -2 0 r2", "play_on 0 ball 30 -4"}) {
    SScriptEvent e;
    bool skip = false;
    ASSERT_TRUE(ParseScriptLine(line, &e, &skip)) << line;
    o.script.push_back(e);
  }
  SPitch p(o);
  // play_on has lasted a cycle: nothing yet, though every time is due.
  p.s.Run(100 * 9);
  EXPECT_TRUE(p.Texts().empty());
  // The tenth cycle of play_on: the set piece alone, the ball still on the line.
  p.s.Run(100);
  EXPECT_EQ(p.Texts(), std::vector<std::string>{"kick_in_r"});
  EXPECT_DOUBLE_EQ(p.s.game().field().ball().pos.x, 20);
  EXPECT_DOUBLE_EQ(p.s.game().field().ball().pos.y, 34);
  // Not taken: the drop ball after 100 cycles, then ten cycles of play_on, then the
  // shot of r2, its last touch: the goalie's catch is no back pass, a free kick. The
  // shooter stands where his kick would have left him, the ball's last step
  // (2 / 0.94) and a close kicking distance behind it: out of his kickable area, so
  // that his next command cannot play the shot again.
  p.s.Run(100 * 100);
  EXPECT_EQ(p.Texts(), (std::vector<std::string>{"drop_ball", "play_on"}));
  p.s.Run(100 * 10);
  const SFieldPlayer& shooter = p.s.game().field().player(SPitch::Slot(1, 2));
  EXPECT_NEAR(shooter.pos.x, -40 + 2 / 0.94 + 0.3 + 0.085 + 0.1, 1e-9);
  EXPECT_NEAR(shooter.pos.y, 2, 1e-9);
  const SBall& shot = p.s.game().field().ball();
  EXPECT_GT(std::hypot(shot.pos.x - shooter.pos.x, shot.pos.y - shooter.pos.y),
            p.s.game().field().KickableDistance(SPitch::Slot(1, 2)));
  p.s.Send(SPitch::Slot(1, 2), "(kick 100 0)");
  EXPECT_EQ(shot.accel.x, 0);
  EXPECT_EQ(shot.accel.y, 0);
  EXPECT_EQ(p.s.game().field().ball().vel.x, -2);
  p.Place(0, -43, 2, 0);
  p.s.Run(100);
  p.s.Send(0, "(catch 0)");
  EXPECT_EQ(p.Texts(), (std::vector<std::string>{"goalie_catch_ball_l", "free_kick_l"}));

  // Only in play_on: the last ball waits for the free kick to be taken.
  p.s.Run(100 * 20);
  EXPECT_NE(p.s.game().field().ball().pos.x, 30);
  const SMatchSummary sum = p.s.game().Summary();
  int shots = 0;
  for (const SMatchEvent& e : sum.events) {
    if (e.kind == "shot") {
      ++shots;
      EXPECT_EQ(e.client, "r2");
    }
  }
  EXPECT_EQ(shots, 1);
}

TEST(StandinReferee, AGoalIsABallBetweenThePostsWhereItCrossedTheLine) {
  struct Case {
    const char* label;
    SVector from, vel;  // the ball before the step
    const char* text;
  };
  const Case cases[] = {
      {"straight in", {-52, 0}, {-1.5, 0}, "goal_r_1"},
      // Recorded at 4311: over the line beside the post, then behind the goal.
      {"over the line outside the post, ending in the goal's width",
       {-52.5111, -8.3586},
       {-0.5712, 2.3807},
       "goal_kick_l"},
      {"slanting in past the post", {-52.2, -7.6}, {-0.8, 1.5}, "goal_r_1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SPitch p;
    p.Ball(c.from.x, c.from.y);
    p.s.game().field().ball().vel = c.vel;
    SRecordedState st;
    st.time = p.s.game().time();
    st.touches = {SPitch::Slot(1, 2)};
    p.s.game().SetState(st);
    p.s.Run(100);
    std::vector<std::string> got = p.Texts();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0], c.text);
  }
}

TEST(StandinReferee, TwoKickersInOneCycleAndAnOpponentsKickClearTheMarks) {
  SPitch p;
  p.Place(SPitch::Slot(1, 2), 30, 10);
  p.Place(SPitch::Slot(0, 2), 9.5, 0);
  p.Place(SPitch::Slot(0, 3), 32, 5);
  p.Place(SPitch::Slot(1, 3), 10.5, 0.4, 180);
  p.Ball(10, 0);
  p.s.Send(SPitch::Slot(0, 2), "(kick 20 0)");
  SVector mark;
  EXPECT_TRUE(p.s.game().OffsideMark(SPitch::Slot(0, 3), &mark));
  p.s.Send(SPitch::Slot(1, 3), "(kick 20 0)");  // the same cycle
  EXPECT_FALSE(p.s.game().OffsideMark(SPitch::Slot(0, 3), &mark));
}

// The ball of a free kick shot at the right goal from 12.5 m: straight in from an
// indirect one is no goal but a goal kick at the goal area's corner on the side where
// it went out; a teammate's touch on the way, or a direct free kick, makes it a goal.
TEST(StandinReferee, AGoalStraightFromAnIndirectFreeKickIsAGoalKick) {
  struct Case {
    const char* label;
    EPlayMode mode;
    double dir;  // the taker's shot, from (39.5, 0) facing +x
    bool pass;   // the taker passes to a teammate, who shoots
    const char* text;
    SVector ball;  // where the ball is put then
  };
  const Case cases[] = {
      {"indirect, straight in above the centre",
       EPlayMode::IndirectFreeKickL,
       4,
       false,
       "goal_kick_r",
       {47, 9.16}},
      {"indirect, straight in below the centre",
       EPlayMode::IndirectFreeKickL,
       -4,
       false,
       "goal_kick_r",
       {47, -9.16}},
      {"indirect, shot by a teammate", EPlayMode::IndirectFreeKickL, 0, true, "goal_l_1", {}},
      {"direct, straight in", EPlayMode::FreeKickL, 4, false, "goal_l_1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SPitch p;
    p.Place(SPitch::Slot(1, 1), 50, 25);  // the goalie out of the way
    const int taker = SPitch::Slot(0, 2);
    const int mate = SPitch::Slot(0, 3);
    p.Place(taker, 39.5, 0);
    p.Place(mate, 40, 1.5);
    p.Ball(40, 0);
    p.s.game().ChangePlayMode(c.mode);
    p.Referee();
    p.s.Send(taker, c.pass ? "(kick 10 90)" : ("(kick 100 " + std::to_string(c.dir) + ")"));
    std::vector<std::string> texts;
    for (int step = 0; step < 30 && (texts.empty() || texts.back() == "play_on"); ++step) {
      p.s.Run(100);
      if (c.pass && step == 1) {
        p.s.Send(mate, "(kick 100 0)");
      }
      for (const std::string& t : p.Texts()) {
        texts.push_back(t);
      }
    }
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), c.text);
    if (std::string(c.text).rfind("goal_kick", 0) == 0) {
      EXPECT_DOUBLE_EQ(p.s.game().field().ball().pos.x, c.ball.x);
      EXPECT_DOUBLE_EQ(p.s.game().field().ball().pos.y, c.ball.y);
    }
  }
}

// Two players of both sides kicking the ball over the touch line in one cycle: with
// noise either counts as the last toucher, whichever command came last; without noise
// the later one does.
TEST(StandinReferee, OfTwoTouchesInOneCycleEitherIsTheLastWithNoise) {
  int kick_in[2] = {0, 0};
  for (int trial = 0; trial < 40; ++trial) {
    SGameOptions o = CSession::Options();
    o.noise = trial > 0;
    o.noise_seed = static_cast<unsigned long long>(trial);
    SPitch p(o);
    p.Place(SPitch::Slot(0, 2), -0.7, 32);
    p.Place(SPitch::Slot(1, 2), 0.7, 32, 180);
    p.Ball(0, 32);
    p.s.Send(SPitch::Slot(0, 2), "(kick 100 90)");
    p.s.Send(SPitch::Slot(1, 2), "(kick 100 -90)");
    p.s.Run(100);
    std::vector<std::string> got = p.Texts();
    ASSERT_EQ(got.size(), 1u);
    if (trial == 0) {
      EXPECT_EQ(got[0], "kick_in_l");  // the right side's kick came last
      continue;
    }
    ++kick_in[got[0] == "kick_in_l" ? 0 : 1];
  }
  EXPECT_GE(kick_in[0], 5);
  EXPECT_GE(kick_in[1], 5);
}

TEST(StandinReferee, TheGoaliesCatchGivesAFreeKickABackPassOrACatchFault) {
  struct Case {
    const char* label;
    double ball_x, ball_y;
    std::vector<int> touches;  // newest first
    std::vector<std::string> now;
    const char* after_30;  // the mode after the 30 frozen steps; nullptr: none
  };
  const int goalie = SPitch::Slot(0, 1);
  const int mate = SPitch::Slot(0, 2);
  const int opponent = SPitch::Slot(1, 2);
  const Case cases[] = {
      {"an opponent's shot, inside the area",
       -45,
       0,
       {opponent},
       {"goalie_catch_ball_l", "free_kick_l"},
       nullptr},
      {"a teammate's pass, inside the area",
       -45,
       0,
       {mate},
       {"goalie_catch_ball_l", "back_pass_l"},
       "indirect_free_kick_r"},
      {"a teammate's pass deflected by an opponent",
       -45,
       0,
       {opponent, mate},
       {"goalie_catch_ball_l", "free_kick_l"},
       nullptr},
      {"the goalie's own dribble after a teammate's pass",
       -45,
       0,
       {goalie, mate},
       {"goalie_catch_ball_l", "back_pass_l"},
       "indirect_free_kick_r"},
      {"the goalie's own dribble after an opponent's shot",
       -45,
       0,
       {goalie, opponent},
       {"goalie_catch_ball_l", "free_kick_l"},
       nullptr},
      {"at the area's front edge", -36, 0, {opponent}, {"goalie_catch_ball_l", "free_kick_l"}, nullptr},
      {"just outside the front edge",
       -35.99,
       0,
       {opponent},
       {"goalie_catch_ball_l", "catch_fault_l"},
       "indirect_free_kick_r"},
      {"at the area's side edge", -45, 20.16, {opponent}, {"goalie_catch_ball_l", "free_kick_l"}, nullptr},
      {"just outside the side edge",
       -45,
       20.17,
       {opponent},
       {"goalie_catch_ball_l", "catch_fault_l"},
       "indirect_free_kick_r"},
      {"a teammate's pass outside the area: the fault first",
       -30,
       0,
       {mate},
       {"goalie_catch_ball_l", "catch_fault_l"},
       "indirect_free_kick_r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SPitch p;
    p.Place(goalie, c.ball_x - 0.8, c.ball_y);
    p.Ball(c.ball_x, c.ball_y);
    SRecordedState st;
    st.time = p.s.game().time();
    st.touches = c.touches;
    p.s.game().SetState(st);
    p.s.Send(goalie, "(catch 0)");
    EXPECT_EQ(p.Texts(), c.now);
    EXPECT_EQ(p.s.game().client(goalie).catch_count, 1);
    if (c.after_30) {
      p.s.Run(100 * 30);
      EXPECT_TRUE(p.Texts().empty());
      p.s.Run(100);
      EXPECT_EQ(p.Texts(), std::vector<std::string>{c.after_30});
      EXPECT_DOUBLE_EQ(p.s.game().field().ball().pos.x, c.ball_x);  // at the catch
    }
  }
}

TEST(StandinReferee, TheCatchReachesAlongItsDirectionAndIsBannedForFiveCycles) {
  // The area's length (1.2 m for every type, the stretch unknown) and width (1 m).
  EXPECT_DOUBLE_EQ(CStandinField::CatchProbability(0), 1);
  EXPECT_DOUBLE_EQ(CStandinField::CatchProbability(1.2), 1);
  EXPECT_DOUBLE_EQ(CStandinField::CatchProbability(1.21), 0);
  EXPECT_DOUBLE_EQ(CStandinField::CatchProbability(-0.01), 0);
  SPitch p;
  const int goalie = SPitch::Slot(0, 1);
  p.Place(goalie, -45, 0);
  p.Ball(-43.7, 0);  // 1.3 m ahead: beyond the area, not counted, but banned
  p.s.Send(goalie, "(catch 0)");
  EXPECT_EQ(p.s.game().client(goalie).catch_count, 0);
  p.Ball(-44, 0);
  for (int step = 0; step < 5; ++step) {
    p.s.Run(100);
    p.s.Send(goalie, "(catch 0)");  // refused while the ban lasts (it counts down at each step)
    EXPECT_EQ(p.s.game().play_mode(), step < 4 ? EPlayMode::PlayOn : EPlayMode::FreeKickL) << step;
  }
}

TEST(StandinReferee, TheGoalieMovesTwiceInItsAreaAfterItsCatchAndNotAThirdTime) {
  SPitch p;
  const int goalie = SPitch::Slot(0, 1);
  p.Place(goalie, -45, 0);
  p.Ball(-44.5, 0);
  p.s.Send(goalie, "(catch 0)");
  ASSERT_EQ(p.s.game().play_mode(), EPlayMode::FreeKickL);
  p.Referee();
  struct Case {
    const char* command;
    double x, y;  // where the goalie stands afterwards
    const char* reply;
  };
  const Case cases[] = {
      {"(move -40 10)", -40, 10, nullptr},
      {"(move -20 30)", -36, 20.16, nullptr},  // held inside its penalty area
      {"(move -50 0)", -36, 20.16, "(error too_many_moves)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    p.s.Run(100);
    p.s.Take(goalie);
    p.s.Send(goalie, c.command);
    const SFieldPlayer& g = p.s.game().field().player(goalie);
    EXPECT_DOUBLE_EQ(g.pos.x, c.x);
    EXPECT_DOUBLE_EQ(g.pos.y, c.y);
    // The ball stays in front of the goalie.
    EXPECT_NEAR(
        std::hypot(p.s.game().field().ball().pos.x - g.pos.x, p.s.game().field().ball().pos.y - g.pos.y),
        0.385, 1e-9);
    std::vector<std::string> got = p.s.Take(goalie);
    EXPECT_EQ(got.size(), c.reply ? 1u : 0u);
    if (c.reply && !got.empty()) {
      EXPECT_EQ(got[0], c.reply);
    }
  }
  EXPECT_EQ(p.s.game().client(goalie).move, 2);
}

TEST(StandinReferee, ASetPlaysTakerPlayingTheBallAgainCommitsAFreeKickFault) {
  SPitch p;
  const int taker = SPitch::Slot(0, 2);
  p.Place(taker, 0, 33.5, -90);
  p.Ball(0, 33);
  p.s.game().ChangePlayMode(EPlayMode::KickInL);
  p.Referee();
  p.s.Send(taker, "(kick 5 -90)");
  p.s.Run(100);
  p.Ball(0, 32.6);  // still in its reach
  p.s.Send(taker, "(kick 5 -90)");
  EXPECT_EQ(p.Texts(), (std::vector<std::string>{"play_on", "free_kick_fault_l"}));
  p.s.Run(100 * 31);
  EXPECT_EQ(p.Texts(), std::vector<std::string>{"free_kick_r"});
}

// Seen in a whole match: an opponent beside the goalie kicked the ball it had just
// caught, ended its free kick and was then called for a free kick fault of its own.
TEST(StandinReferee, AHeldBallIsOutOfOthersReachAndAnOpponentsTouchMakesNoTaker) {
  {
    SCOPED_TRACE("the goalie's held ball");
    SPitch p;
    const int opponent = SPitch::Slot(1, 2);
    p.Place(0, -44, 0, 0);
    p.Ball(-43, 0);
    p.s.Run(100);
    p.s.Send(0, "(catch 0)");
    EXPECT_EQ(p.Texts(), (std::vector<std::string>{"goalie_catch_ball_l", "free_kick_l"}));
    const SVector held = p.s.game().field().ball().pos;
    p.Place(opponent, held.x + 0.5, held.y, 180);
    for (const char* command : {"(kick 100 0)", "(tackle 0)"}) {
      p.s.Send(opponent, command);
    }
    EXPECT_TRUE(p.Texts().empty());
    p.s.Run(100);
    EXPECT_EQ(p.s.game().play_mode(), EPlayMode::FreeKickL);
  }
  {
    SCOPED_TRACE("the other side's touch in a kick-in");
    SPitch p;
    const int opponent = SPitch::Slot(1, 2);
    p.Place(opponent, 0, 33.5, -90);
    p.Ball(0, 33);
    p.s.game().ChangePlayMode(EPlayMode::KickInL);
    p.Referee();
    p.s.Send(opponent, "(kick 5 -90)");
    p.s.Run(100);
    p.Ball(0, 32.6);
    p.s.Send(opponent, "(kick 5 -90)");
    EXPECT_EQ(p.Texts(), std::vector<std::string>{"play_on"});
  }
}

TEST(StandinReferee, ABallStuckInOnePlaceIsDroppedAndAFreeKickNotTakenToo) {
  SPitch p;
  p.Ball(10, 10);
  p.s.Run(100);  // the step that finds it in a new place
  p.s.Run(100 * 99);
  EXPECT_TRUE(p.Texts().empty());
  p.s.Run(100);
  EXPECT_EQ(p.Texts(), (std::vector<std::string>{"drop_ball", "play_on"}));
  p.s.game().ChangePlayMode(EPlayMode::IndirectFreeKickR);
  p.Referee();
  p.s.Run(100 * 100);
  EXPECT_EQ(p.Texts(), (std::vector<std::string>{"drop_ball", "play_on"}));
}

TEST(StandinReferee, ExtraHalvesAndTheShootOutOnlyWhenLevelAndConfigured) {
  struct Case {
    const char* label;
    int extra_halves;
    bool shoot_out;
    int half;  // the half that ends (1-based)
    int score_l, score_r;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"level, no extra time", 0, false, 2, 1, 1, {"time_up", "time_over"}},
      {"level, extra time", 2, false, 2, 1, 1, {"half_time", "before_kick_off"}},
      {"not level, extra time", 2, true, 2, 2, 1, {"time_up", "time_over"}},
      {"extra time once begun goes on", 2, false, 3, 2, 1, {"half_time", "before_kick_off"}},
      {"level after extra time, a shoot-out", 2, true, 4, 1, 1, {"penalty_onfield_l", "penalty_setup_l"}},
      {"level, no extra time, a shoot-out", 0, true, 2, 0, 0, {"penalty_onfield_l", "penalty_setup_l"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SGameOptions o = CSession::Options();
    o.half_cycles = 100;
    o.extra_halves = c.extra_halves;
    o.penalty_shoot_outs = c.shoot_out;
    SPitch p(o);
    SRecordedState st;
    st.time = 100L * c.half - 1;
    st.score[0] = c.score_l;
    st.score[1] = c.score_r;
    p.s.game().SetState(st);
    p.s.Run(100);
    EXPECT_EQ(p.Texts(), c.texts);
  }
}

TEST(StandinReferee, TheShootOutsPlacingKeepsTheDefendingGoalieNearItsLine) {
  SPitch p(ShootOutOptions());
  SRecordedState st = ShootOutState(EPlayMode::PenaltySetupL, 69);
  p.s.game().SetState(st);
  p.Ball(-10, 0);
  p.Place(SPitch::Slot(1, 1), -30, 12);   // the defending goalie: 22.5 m out, wide of the goal
  p.Place(SPitch::Slot(0, 1), -45, 5);    // the kicking side's goalie, in the penalty area
  p.Place(SPitch::Slot(0, 2), -10.5, 0);  // the taker
  p.Place(SPitch::Slot(1, 2), 20, 20);    // a field player far from the centre circle
  p.s.Run(200);
  EXPECT_EQ(p.s.game().play_mode(), EPlayMode::PenaltyReadyL);
  const CStandinField& f = p.s.game().field();
  EXPECT_DOUBLE_EQ(f.player(SPitch::Slot(1, 1)).pos.x, -52.5 + 14);
  EXPECT_DOUBLE_EQ(f.player(SPitch::Slot(1, 1)).pos.y, 7.01);
  EXPECT_DOUBLE_EQ(f.player(SPitch::Slot(0, 1)).pos.x, -53.35);
  EXPECT_DOUBLE_EQ(f.player(SPitch::Slot(0, 2)).pos.x, -10.5);
  EXPECT_NEAR(std::hypot(f.player(SPitch::Slot(1, 2)).pos.x, f.player(SPitch::Slot(1, 2)).pos.y), 9.15 - 0.3,
              1e-9);
}

TEST(StandinReferee, AKickDuringTheShootOutsSetupIsAFoulOfTheKickersSide) {
  struct Case {
    const char* label;
    int side;  // of the player who kicks; the left side is to kick
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"the kicking side: a miss", 0, {"penalty_foul_l", "penalty_miss_l"}},
      {"a defender: a score", 1, {"penalty_foul_r", "penalty_score_l"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SPitch p(ShootOutOptions());
    SRecordedState st = ShootOutState(EPlayMode::PenaltySetupL, 5);
    p.s.game().SetState(st);
    p.Ball(-10, 0);
    const int kicker = SPitch::Slot(c.side, 2);
    p.Place(kicker, -9.5, 0, 180);
    p.s.Send(kicker, "(kick 20 0)");
    p.s.Run(100);
    EXPECT_EQ(p.Texts(), c.texts);
  }
}

TEST(StandinReferee, TheShootOutEndsWhenOneSideCannotBeCaughtThenInSuddenDeath) {
  struct Case {
    const char* label;
    int kicker;
    int taken_l, taken_r, scored_l, scored_r;  // before this kick
    bool score;
    const char* end;  // nullptr: it goes on
  };
  const Case cases[] = {
      {"the recorded end: 0-3 after six kicks", 1, 3, 2, 0, 2, true, "penalty_winner_r"},
      {"3-0 with two kicks left each: not yet", 0, 2, 2, 2, 0, true, nullptr},
      {"4-0 after four, the right side has one left", 1, 4, 3, 4, 0, false, "penalty_winner_l"},
      {"level after five each: sudden death", 1, 5, 4, 4, 3, true, nullptr},
      {"sudden death: the left scores first, the right must kick", 0, 5, 5, 4, 4, true, nullptr},
      {"sudden death: the right misses its answer", 1, 6, 5, 5, 4, false, "penalty_winner_l"},
      {"sudden death: the right answers", 1, 6, 5, 5, 4, true, nullptr},
      {"level after the five extra kicks each", 1, 10, 9, 7, 7, false, "penalty_draw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SPitch p(ShootOutOptions());
    SRecordedState st = ShootOutState(ModeOfSide(EPlayMode::PenaltyTakenL, c.kicker), 5);
    st.penalty_kicker = c.kicker;
    st.penalty_taken[0] = c.taken_l;
    st.penalty_taken[1] = c.taken_r;
    st.penalty_scored[0] = c.scored_l;
    st.penalty_scored[1] = c.scored_r;
    p.s.game().SetState(st);
    // Into the left goal (the one used), or wide of it.
    p.Ball(-52.5 - 0.5, c.score ? 0 : 20);
    p.s.Run(100);
    std::vector<std::string> want = {std::string(c.score ? "penalty_score_" : "penalty_miss_") +
                                     (c.kicker == 0 ? "l" : "r")};
    if (c.end) {
      want.push_back(c.end);
      want.push_back("time_over");
    }
    EXPECT_EQ(p.Texts(), want);
  }
}

}  // namespace
}  // namespace standin::test
