// The stand-in's field and referee: the one-cycle model without noise, the play modes
// of a short match, and the online coach's orders.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/standin/StandinField.h"
#include "tools/standin/StandinText.h"
#include "tools/standin/tests/StandinTest_support.h"

namespace standin::test {
namespace {

TEST(StandinField, DashTurnAndStaminaFollowTheServerModel) {
  CStandinField f;
  f.Enter(0, 0, 1, false);
  f.player(0).pos = {0, 0};
  // A type-0 player dashing 100 from rest: accel 0.6, decay 0.4.
  const double speeds[] = {0.24, 0.34, 0.37, 0.39, 0.4};
  for (double expected : speeds) {
    f.Dash(0, 100, 0);
    f.Step(true, false);
    f.UpdateStamina();
    SVector v = f.player(0).vel;
    EXPECT_DOUBLE_EQ(Quantize(std::hypot(v.x, v.y), 0.01), expected);
  }
  EXPECT_DOUBLE_EQ(f.player(0).stamina, 8000 - 5 * 100 + 4 * 45 + 45);  // the first inc is capped at 8000
  // A turn at speed 0.4 is cut by the inertia: 60 / (1 + 5 * 0.4).
  f.player(0).vel = {0.4, 0};
  f.Turn(0, 60);
  f.Step(false, false);
  EXPECT_NEAR(f.player(0).body, 20, 1e-9);
  // Negative power acts as 0 (no push, no cost); the neck stops at 90.
  double before = f.player(0).stamina;
  f.Dash(0, -50, 0);
  EXPECT_EQ(f.player(0).accel.x, 0);
  EXPECT_EQ(f.player(0).stamina, before);
  f.TurnNeck(0, 80);
  f.TurnNeck(0, 80);
  EXPECT_EQ(f.player(0).neck, 90);
  // A dash backwards costs its power and pushes at 0.7 of the forward rate.
  f.player(0).body = 0;
  f.player(0).accel = {};
  f.Dash(0, 100, 180);
  EXPECT_NEAR(f.player(0).accel.x, -0.7 * 0.6 * f.player(0).effort, 1e-12);
}

TEST(StandinField, KickNeedsTheBallInReachAndAddsItsEffectivePower) {
  CStandinField f;
  f.Enter(0, 0, 1, false);
  f.player(0).pos = {0, 0};
  f.PlaceBall(1.2, 0);
  EXPECT_FALSE(f.Kick(0, 100, 0));  // beyond 1.085
  f.PlaceBall(0.385, 0);
  ASSERT_TRUE(f.Kick(0, 100, 0));
  f.Step(true, false);
  EXPECT_NEAR(f.ball().pos.x, 0.385 + 2.7, 1e-9);
  EXPECT_NEAR(f.ball().vel.x, 2.7 * 0.94, 1e-9);
  // Half a kickable margin away and 90 degrees aside: eff = 100 * 0.027 * (1 - 0.125 - 0.125).
  f.PlaceBall(0, 0.385 + 0.35);
  f.ball().vel = {};
  ASSERT_TRUE(f.Kick(0, 100, 90));
  f.Step(true, false);
  EXPECT_NEAR(f.ball().vel.y, 2.7 * 0.75 * 0.94, 1e-9);
  // A goalie catches a ball in front of it and holds it at its side.
  f.Enter(1, 0, 2, true);
  f.player(1).pos = {-40, 0};
  f.PlaceBall(-39.2, 0.2);
  EXPECT_EQ(f.Catch(1, 0), ECatch::Caught);
  EXPECT_NEAR(std::hypot(f.ball().pos.x - f.player(1).pos.x, f.ball().pos.y - f.player(1).pos.y), 0.385,
              1e-9);
  f.PlaceBall(-42, 0);
  EXPECT_EQ(f.Catch(1, 0), ECatch::OutOfReach);  // behind it
}

TEST(StandinField, CollisionsPushObjectsApartAndShowInSenseBody) {
  CSession s;
  int a = s.InitPlayer("(init Zorv (version 12.10))");
  int b = s.InitPlayer("(init Zorv (version 12.10))");
  s.game().KickOff();
  s.game().ChangePlayMode(EPlayMode::PlayOn);
  CStandinField& f = s.game().field();
  f.player(a).pos = {-10, 0};
  f.PlaceBall(-9.8, 0);
  f.player(b).pos = {-20, 5};
  s.InitPlayer("(init Zorv (version 12.10))");
  f.player(2).pos = {-20.2, 5};
  s.Take(a);
  s.Take(b);
  s.Run(100);
  EXPECT_NEAR(f.ball().pos.x - f.player(a).pos.x, 0.385, 1e-9);
  EXPECT_NEAR(f.player(b).pos.x - f.player(2).pos.x, 0.6, 1e-9);
  std::string bodyA, bodyB;
  for (const std::string& t : s.Take(a)) {
    if (StartsWith(t, "(sense_body ")) {
      bodyA = t;
    }
  }
  for (const std::string& t : s.Take(b)) {
    if (StartsWith(t, "(sense_body ")) {
      bodyB = t;
    }
  }
  EXPECT_NE(bodyA.find("(collision (ball)))"), std::string::npos) << bodyA;
  EXPECT_NE(bodyB.find("(collision (player)))"), std::string::npos) << bodyB;
}

TEST(StandinReferee, PlayersAreKeptWhereTheModeAllows) {
  struct SCase {
    EPlayMode mode;  // KickOffL: the referee's kick-off; the other set plays with the ball at the centre
    int slot;
    SVector at;
    SVector expected;
  };
  const SCase cases[] = {
      {EPlayMode::BeforeKickOff, 0, {10, 5}, {-10, 5}},   // a left player in the right half is mirrored back
      {EPlayMode::BeforeKickOff, 11, {-8, -2}, {8, -2}},  // and a right player in the left half
      {EPlayMode::KickOffL, 0, {5, 5}, {-0.3, 5}},      // at the kick-off, to the own side of the centre line
      {EPlayMode::KickOffL, 11, {3, 4}, {5.67, 7.56}},  // the other side out of the centre circle (9.45 m)
      // At the other set plays the other side keeps 9.45 m from the ball, the kickers stand anywhere.
      {EPlayMode::FreeKickL, 11, {3, 4}, {5.67, 7.56}},
      {EPlayMode::FreeKickL, 0, {3, 4}, {3, 4}},
      {EPlayMode::CornerKickR, 0, {3, 4}, {5.67, 7.56}},
      {EPlayMode::CornerKickR, 11, {3, 4}, {3, 4}},
      {EPlayMode::KickInR, 0, {-3, -4}, {-5.67, -7.56}},
  };
  for (const SCase& c : cases) {
    CSession s;
    for (int i = 0; i < 11; ++i) {
      s.InitPlayer("(init Zorv (version 12.10))");
    }
    s.InitPlayer("(init Rival (version 12.10))");
    if (c.mode == EPlayMode::KickOffL) {
      s.game().KickOff();
    } else if (c.mode != EPlayMode::BeforeKickOff) {
      s.game().ChangePlayMode(c.mode);
    }
    s.game().field().player(c.slot).pos = c.at;
    s.Run(100);
    EXPECT_NEAR(s.game().field().player(c.slot).pos.x, c.expected.x, 1e-9)
        << c.slot << " " << PlayModeName(c.mode);
    EXPECT_NEAR(s.game().field().player(c.slot).pos.y, c.expected.y, 1e-9)
        << c.slot << " " << PlayModeName(c.mode);
  }
}

// Messages the given client got that contain `part`.
int Count(const std::vector<std::string>& got, const std::string& part) {
  int n = 0;
  for (const std::string& t : got) {
    n += t.find(part) != std::string::npos;
  }
  return n;
}

TEST(StandinReferee, KickOffPlayOnGoalAndTheOtherKickOff) {
  CSession s;
  int a = s.InitPlayer("(init Zorv (version 12.10))");
  int b = s.InitPlayer("(init Rival (version 12.10))");
  s.Send(a, "(move -0.3 0)");
  s.game().KickOff();
  std::vector<std::string> got = s.Take(a);
  EXPECT_EQ(Count(got, "(hear 0 referee kick_off_l)"), 1);
  s.Run(100);
  s.Take(a);
  s.Take(b);
  // The kick-off kick turns the play on at once, in the current cycle.
  s.Send(a, "(kick 100 0)");
  got = s.Take(b);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], "(hear 1 referee play_on)");
  // The ball into the right goal: goal_l_1, 50 cycles with the clock stopped, kick_off_r.
  s.game().field().PlaceBall(52.0, 0);
  s.game().field().ball().vel = {1.0, 0};
  s.Run(100);
  got = s.Take(b);
  EXPECT_EQ(Count(got, "referee goal_l_1)"), 1);
  EXPECT_EQ(s.game().score(0), 1);
  long frozen = s.game().time();
  s.Run(4900);
  EXPECT_EQ(s.game().time(), frozen);
  EXPECT_EQ(Count(s.Take(b), "referee kick_off_r)"), 0);
  s.Run(100);
  EXPECT_EQ(Count(s.Take(b), "(hear " + std::to_string(frozen) + " referee kick_off_r)"), 1);
  EXPECT_EQ(s.game().play_mode(), EPlayMode::KickOffR);
  EXPECT_EQ(s.game().field().ball().pos.x, 0);
  s.Run(100);
  EXPECT_EQ(s.game().time(), frozen + 1);
}

TEST(StandinReferee, BallOutOfTheField) {
  struct SCase {
    double x, y, vx, vy;
    int kicker_side;  // who touched it last
    const char* mode;
    double bx, by;  // where the ball is put
  };
  const SCase cases[] = {
      {10, 33.9, 0, 1, 0, "kick_in_r", 10, 34},        // over the bottom touch line
      {-20, -33.9, 0, -1, 1, "kick_in_l", -20, -34},   // over the top one
      {52.4, 20, 1, 0, 0, "goal_kick_r", 47, 9.16},    // the attackers last: goal kick
      {52.4, 20, 1, 0, 1, "corner_kick_l", 51.5, 33},  // the defenders last: corner
      {-52.4, -20, -1, 0, 1, "goal_kick_l", -47, -9.16},
  };
  for (const SCase& c : cases) {
    CSession s;
    int a = s.InitPlayer("(init Zorv (version 12.10))");
    int b = s.InitPlayer("(init Rival (version 12.10))");
    s.game().KickOff();
    // The last touch: a kick of the given side, far from the ball's later path.
    int kicker = c.kicker_side == 0 ? a : b;
    s.game().field().player(kicker).pos = {0, 0};
    s.game().field().PlaceBall(0.4, 0);
    s.Send(kicker, "(kick 1 0)");
    s.Run(100);
    s.game().field().PlaceBall(c.x, c.y);
    s.game().field().ball().vel = {c.vx, c.vy};
    s.Take(a);
    s.Run(100);
    std::vector<std::string> got = s.Take(a);
    EXPECT_EQ(Count(got, std::string("referee ") + c.mode + ")"), 1) << c.mode;
    EXPECT_NEAR(s.game().field().ball().pos.x, c.bx, 1e-9) << c.mode;
    EXPECT_NEAR(s.game().field().ball().pos.y, c.by, 1e-9) << c.mode;
  }
}

TEST(StandinReferee, HalvesAndTheEndOfTheMatch) {
  SGameOptions o = CSession::Options();
  o.auto_kick_off = true;
  o.kick_off_wait = 2;
  o.connect_wait = 2;
  o.half_cycles = 5;
  o.halves = 2;
  o.game_over_wait = 3;
  CSession s(o);
  int a = s.InitPlayer("(init Zorv (version 12.10))");
  s.Run(2500);
  std::vector<std::string> hears;
  for (const std::string& t : s.Take(a)) {
    if (StartsWith(t, "(hear ")) {
      hears.push_back(t);
    }
  }
  const std::vector<std::string> expected = {
      "(hear 0 referee kick_off_l)", "(hear 5 referee half_time)", "(hear 5 referee before_kick_off)",
      "(hear 5 referee kick_off_r)", "(hear 10 referee time_up)",  "(hear 10 referee time_over)"};
  EXPECT_EQ(hears, expected);
  EXPECT_TRUE(s.game().finished());
}

TEST(StandinReferee, AutoKickOffWaitsFromTheFirstPlayerOrFromAllTwentyTwo) {
  SGameOptions o = CSession::Options();
  o.auto_kick_off = true;
  o.connect_wait = 5;
  o.kick_off_wait = 2;
  CSession s(o);
  s.Run(2000);  // 20 steps without anybody
  s.InitPlayer("(init Zorv (version 12.10))");
  s.Run(1000);
  long step = -1;
  for (const SRecordLine& l : s.recorder().lines()) {
    if (step < 0 && l.client == "l1" && l.text == "(hear 0 referee kick_off_l)") {
      step = l.step;
    }
  }
  EXPECT_EQ(step, 26);  // first in at step 21, then connect_wait steps
  CSession full(o);
  full.Run(2000);
  for (int i = 0; i < kPlayerSlots; ++i) {
    full.InitPlayer(i < kPlayersPerSide ? "(init Zorv (version 12.10))" : "(init Rival (version 12.10))");
  }
  full.Run(1000);
  step = -1;
  for (const SRecordLine& l : full.recorder().lines()) {
    if (step < 0 && l.client == "r11" && l.text == "(hear 0 referee kick_off_l)") {
      step = l.step;
    }
  }
  EXPECT_EQ(step, 23);  // all in at step 21, then kick_off_wait steps
}

TEST(StandinCoach, TypesAssignedAtTheFirstKickOffAndAnnounced) {
  CSession s;
  int l1 = s.InitPlayer("(init Zorv (version 12.10) (goalie))");
  s.InitPlayer("(init Zorv (version 12.10))");
  s.InitPlayer("(init Zorv (version 12.10))");
  int r1 = s.InitPlayer("(init Rival (version 12.10))");
  s.InitPlayer("(init Rival (version 12.10))");
  int coach = s.InitCoach("(init Zorv (version 12.10))");
  s.Send(coach, "(change_player_type 2 3)");
  EXPECT_EQ(s.Take(coach),
            (std::vector<std::string>{"(change_player_type 2 3)", "(ok change_player_type 2 3)"}));
  s.Take(l1);
  EXPECT_EQ(s.Take(r1), std::vector<std::string>{"(change_player_type 2)"});
  s.game().KickOff();
  std::vector<std::string> left = s.Take(l1);
  std::vector<std::string> right = s.Take(r1);
  EXPECT_EQ(left, (std::vector<std::string>{"(change_player_type 3 1)", "(change_player_type 2)",
                                            "(hear 0 referee kick_off_l)"}));
  EXPECT_EQ(right, (std::vector<std::string>{"(change_player_type 3)", "(change_player_type 2 1)",
                                             "(hear 0 referee kick_off_l)"}));
  // After the kick-off a used type is not given again, and no change during play_on.
  s.Send(coach, "(change_player_type 3 3)");
  EXPECT_EQ(s.Take(coach).back(), "(warning no_left_of_that_type)");
  s.Send(coach, "(change_player_type 3 5)");
  EXPECT_EQ(s.Take(coach).back(), "(ok change_player_type 3 5)");
  s.game().ChangePlayMode(EPlayMode::PlayOn);
  s.Send(coach, "(change_player_type 3 6)");
  EXPECT_EQ(s.Take(coach).back(), "(warning cannot_sub_while_playon)");
  s.Send(coach, "(say (freeform \"hello\"))");
  EXPECT_EQ(s.Take(coach).back(), "(error cannot_say_freeform_while_playon)");
}

TEST(StandinCoach, FreeformReachesOwnPlayersAtTheNextStep) {
  CSession s;
  const auto [a, b, o, coach] = InitCoachedTeams(s);
  s.Send(a, "(clang (ver 7 8))");
  EXPECT_EQ(s.Take(coach).back(), "(clang (ver (p \"Zorv\" 1) 7 8))");
  s.Send(coach, "(say (freeform \"(pt --Q----J---)\"))");
  EXPECT_EQ(s.Take(coach).back(), "(ok say)");
  s.Send(coach, "(say \"old form\")");
  EXPECT_EQ(s.Take(coach).back(), "(error could_not_parse_say)");
  s.Send(coach, "(say (freeform \"" + std::string(129, 'a') + "\"))");
  EXPECT_EQ(s.Take(coach).back(), "(error could_not_parse_say)");
  s.Take(a);
  s.Take(b);
  s.Run(100);
  std::vector<std::string> ga = s.Take(a);
  std::vector<std::string> gb = s.Take(b);
  ASSERT_GE(ga.size(), 2u);
  EXPECT_EQ(ga[0], "(hear 0 online_coach_left (freeform \"(pt --Q----J---)\"))");
  EXPECT_TRUE(StartsWith(ga[1], "(sense_body "));
  EXPECT_EQ(gb[0], "(hear 0 online_coach_left (unsupported_clang))");
  EXPECT_EQ(Count(s.Take(o), "online_coach"), 0);
}

TEST(StandinCoach, TeamGraphicTiles) {
  CSession s;
  s.InitPlayer("(init Zorv (version 12.10))");
  int coach = s.InitCoach("(init Zorv (version 12.10))");
  const std::string rows =
      " \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\" "
      "\"aaaaaaaa\"";
  struct SCase {
    std::string text;
    std::vector<std::string> replies;
  };
  const SCase cases[] = {
      {"(team_graphic (3 2 \"8 8 1 1\" \"a c None\"" + rows + "))", {"(ok team_graphic 3 2)"}},
      {"(team_graphic (40 0 \"8 8 1 1\" \"a c None\"" + rows + "))",
       {"(warning invalid_tile_location)", "(ok team_graphic 40 0)"}},
      {"(team_graphic (0 0 \"4 8 1 1\" \"a c None\" \"aaaa\" \"aaaa\" \"aaaa\" \"aaaa\" \"aaaa\" \"aaaa\" "
       "\"aaaa\" "
       "\"aaaa\"))",
       {"(warning invalid_tile_size)"}},
      {"(team_graphic (0 0 \"8 8 1 1\" \"a c None\" \"aaaa\"))", {"(error invalid_xpm_data)"}},
      {"(team_graphic (0 0 \"bad\"))", {"(error invalid_xpm_data)"}},
      {"(team_graphic (\"8 8 1 1\"))", {"(error illegal_command_form)"}},
  };
  for (const SCase& c : cases) {
    s.Send(coach, c.text);
    EXPECT_EQ(s.Take(coach), c.replies) << c.text;
  }
  s.game().KickOff();
  s.Take(coach);
  s.Send(coach, cases[0].text);
  EXPECT_EQ(s.Take(coach), std::vector<std::string>{"(warning only_before_kick_off)"});
}

}  // namespace
}  // namespace standin::test
