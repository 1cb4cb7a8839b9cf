// The match summary: what each client sent (datagrams, empty ones, body commands sent
// and executed, refusals, commands of a kind twice in a cycle or in one datagram), the
// score and the play modes, written as text and read back; the idle team.
#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <string>

#include "tools/standin/tests/StandinTest_support.h"

namespace standin::test {
namespace {

TEST(StandinSummary, CountsWhatEachClientSentAndWhatTheStandinRefused) {
  CSession s;
  SCoachedTeams t = InitCoachedTeams(s);
  s.Run(100);
  struct Case {
    const char* label;
    int id;
    const char* datagram;
    SClientTally add;  // what the datagram adds to the client's tally
  };
  const Case cases[] = {
      {"one body command and a neck turn", t.a, "(dash 50)(turn_neck 10)", {1, 0, 1, 1, 0, 0}},
      {"a second body command in the cycle: sent, not executed, a kind twice",
       t.a,
       "(dash 20)",
       {1, 0, 1, 0, 0, 1}},
      {"another kind of body command in the cycle", t.a, "(turn 20)", {1, 0, 1, 0, 0, 0}},
      {"an empty datagram, counted and not answered", t.a, "", {1, 1, 0, 0, 0, 0}},
      {"blanks only", t.b, "  ", {1, 1, 0, 0, 0, 0}},
      {"a refused command", t.b, "(dash)", {1, 0, 0, 0, 1, 0}},
      {"two says in one datagram: allowed, but a kind twice and repeated",
       t.b,
       "(say \"a\")(say \"b\")",
       {1, 0, 0, 0, 0, 1, 0, 1}},
      {"the arm put down twice in one datagram", t.b, "(pointto off)(pointto off)", {1, 0, 0, 0, 0, 1, 0, 1}},
      {"a neck turn of a datagram before: twice, not repeated",
       t.a,
       "(turn_neck 5)",
       {1, 0, 0, 0, 0, 1, 0, 0}},
      {"a coach's refused order", t.coach, "(change_player_type 20 1)", {1, 0, 0, 0, 1, 0}},
      {"a second change_view in the cycle",
       t.b,
       "(change_view wide high)(change_view normal high)",
       {1, 0, 0, 0, 0, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SClientTally before = s.game().tally(c.id);
    s.Take(c.id);
    s.Send(c.id, c.datagram);
    std::vector<std::string> replies = s.Take(c.id);
    const SClientTally& after = s.game().tally(c.id);
    EXPECT_EQ(after.datagrams - before.datagrams, c.add.datagrams);
    EXPECT_EQ(after.empty - before.empty, c.add.empty);
    EXPECT_EQ(after.body_sent - before.body_sent, c.add.body_sent);
    EXPECT_EQ(after.body_executed - before.body_executed, c.add.body_executed);
    EXPECT_EQ(after.refused - before.refused, c.add.refused);
    EXPECT_EQ(after.twice - before.twice, c.add.twice);
    EXPECT_EQ(after.views_twice - before.views_twice, c.add.views_twice);
    EXPECT_EQ(after.repeats - before.repeats, c.add.repeats);
    if (c.add.empty > 0) {
      EXPECT_TRUE(replies.empty());
    }
  }
  // The next cycle starts afresh.
  s.Run(100);
  s.Send(t.a, "(dash 50)");
  EXPECT_EQ(s.game().tally(t.a).body_executed, 2);
  EXPECT_EQ(s.game().tally(t.a).twice, 2);
}

TEST(StandinSummary, TheTextHoldsScoreModesAndClientsAndReadsBack) {
  CSession s;
  SCoachedTeams t = InitCoachedTeams(s);
  s.game().KickOff();
  s.Run(100);
  s.Send(t.a, "(dash 50)");
  s.Send(t.o, "");
  SMatchSummary sum = s.game().Summary();
  std::string text = SummaryText(sum);
  SMatchSummary back;
  ASSERT_TRUE(ParseSummary(text, &back)) << text;
  EXPECT_EQ(back.teams[0], "Zorv");
  EXPECT_EQ(back.teams[1], "Rival");
  ASSERT_EQ(back.modes.size(), 1u);
  EXPECT_EQ(back.modes[0].name, "kick_off_l");
  EXPECT_EQ(back.modes[0].time, 0);
  EXPECT_EQ(back.modes[0].step, 0);
  ASSERT_EQ(back.clients.size(), 4u);  // l1, l2, r1 and coach_l
  EXPECT_EQ(back.clients[0].client, "l1");
  EXPECT_EQ(back.clients[0].tally.body_executed, 1);
  EXPECT_EQ(back.clients[2].client, "r1");
  EXPECT_EQ(back.clients[2].tally.empty, 1);
  EXPECT_EQ(back.clients[3].client, "coach_l");
  EXPECT_EQ(SummaryText(back), text);
  // Texts of another form are refused, whole.
  const char* bad[] = {
      "score 1\n",
      "score -1 0\n",
      "score 99999999999999999999 0\n",
      "mode x play_on\n",
      "client l1 datagrams 1\n",
      "client l1 datagrams 1 empty 0 body_sent 0 body_executed 0 refused 0 tw1ce 0\n",
      "hello\n",
      "event 1 2 move l1 x 3\n",
      "event 1 2 move l1 1e400 0\n",
      "event 1 2 place l1 5\n",
      "event -1 2 kick l1\n",
      "types l 1 2\n",
      "types x 0 0 0 0 0 0 0 0 0 0 0\n",
      "types l 0 0 0 0 0 0 0 0 0 0 18\n",
      "mode 3 play_on x\n",
      "refusal 1 2 l1 play_on\n",
      "refusal 1 2 l1 play_on (error illegal_command_form)\n",
      "refusal 1 2 l1 play_on (error illegal_command_form) \n",
      "refusal x 2 l1 play_on (error illegal_command_form) (dash)\n",
      "refusal 1 2 l1 play_on error illegal_command_form) (dash)\n",
  };
  for (const char* b : bad) {
    SMatchSummary out;
    out.score[0] = 7;
    EXPECT_FALSE(ParseSummary(b, &out)) << b;
    EXPECT_EQ(out.score[0], 7);
  }
}

// The commands a player sends that the server takes without an answer and without
// effect in the state it finds (a decision on a view a cycle old shows there); each
// datagram in a cycle of its own.
TEST(StandinSummary, CountsThePlayersCommandsTakenWithoutEffect) {
  CSession s;
  SCoachedTeams t = InitCoachedTeams(s);
  struct Case {
    const char* label;
    bool kick_off_first;  // the kick-off comes before the datagram
    const char* datagram;
    long ignored;  // what the datagram adds to the tally
  };
  const Case cases[] = {
      {"a pointto", false, "(pointto 5 0)", 0},
      {"a pointto while the arm is not movable", false, "(pointto 5 0)(pointto off)", 2},
      {"attention to a teammate", false, "(attentionto our 2)", 0},
      {"attention to nobody", false, "(attentionto our 9)(attentionto opp 1)", 1},
      {"a say over its length", false, "(say \"abcdefghijk\")(say \"abc\")", 1},
      {"a move before the kick-off", false, "(move -10 0)", 0},
      {"a kick before the kick-off", false, "(kick 50 0)", 1},
      {"a catch by a field player", false, "(catch 0)", 1},
      {"a move once the game has kicked off", true, "(move -10 0)", 1},
      {"a tackle in the kick-off", false, "(tackle 50)", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (c.kick_off_first) {
      s.game().KickOff();
    }
    s.Run(100);
    const long before = s.game().tally(t.a).ignored;
    s.Send(t.a, c.datagram);
    EXPECT_EQ(s.game().tally(t.a).ignored - before, c.ignored);
  }
  EXPECT_EQ(s.game().tally(t.b).ignored, 0);
}

// Each refusal names its cycle, the play mode, the answer and the command it answered
// (for a refusal of a whole datagram, the datagram), so that a test's failure can be
// traced from its output; the lines read back.
TEST(StandinSummary, EachRefusalNamesItsCycleModeAnswerAndCommandAndReadsBack) {
  CSession s;
  SCoachedTeams t = InitCoachedTeams(s);
  s.Run(100);
  s.Send(t.b, "(turn 10) (dash)(turn_neck 5)");
  s.Send(t.coach, "(eye on)(change_player_type 20 1)");
  s.game().KickOff();
  s.Run(100);
  // No NUL at the end, and a control character after the command.
  s.game().OnClientDatagram(t.a, "(turn_neck 5)\x01", s.now());
  s.Send(t.a, "(dash " + std::string(300, '1') + ")");
  const SMatchSummary sum = s.game().Summary();
  struct Expected {
    const char* client;
    const char* mode;
    const char* reply;
    std::string command;
  };
  const Expected expected[] = {
      {"l2", "before_kick_off", "(error illegal_command_form)", "(dash)(turn_neck 5)"},
      {"coach_l", "before_kick_off", "(warning no_such_player)", "(change_player_type 20 1)"},
      {"l1", "kick_off_l", "(warning message_not_null_terminated)", "(turn_neck 5)?"},
      {"l1", "kick_off_l", "(error illegal_command_form)", "?"},
      {"l1", "kick_off_l", "(error illegal_command_form)",
       ("(dash " + std::string(300, '1')).substr(0, kRefusalCommandChars) + "..."},
  };
  ASSERT_EQ(sum.refusals.size(), std::size(expected));
  for (std::size_t k = 0; k < std::size(expected); ++k) {
    SCOPED_TRACE(k);
    const SRefusal& r = sum.refusals[k];
    EXPECT_EQ(r.client, expected[k].client);
    EXPECT_EQ(r.mode, expected[k].mode);
    EXPECT_EQ(r.reply, expected[k].reply);
    EXPECT_EQ(r.command, expected[k].command);
    EXPECT_EQ(r.time, k < 2 ? 0 : 1);  // the clock runs from the kick-off
    EXPECT_EQ(r.step, k < 2 ? 1 : 2);
  }
  EXPECT_EQ(RefusalLine(sum.refusals[1]),
            "refusal 0 1 coach_l before_kick_off (warning no_such_player) (change_player_type 20 1)");
  const std::string text = SummaryText(sum);
  SMatchSummary back;
  ASSERT_TRUE(ParseSummary(text, &back)) << text;
  EXPECT_EQ(SummaryText(back), text);
  // A client refused without end keeps the tally of every refusal, the summary the first ones.
  for (std::size_t k = 0; k < kMaxRefusals; ++k) {
    s.Send(t.o, "(dash)");
  }
  EXPECT_EQ(s.game().Summary().refusals.size(), kMaxRefusals);
  EXPECT_EQ(s.game().tally(t.o).refused, static_cast<long>(kMaxRefusals));
}

TEST(StandinSummary, EventsTellKicksMovesAndPlacesAtEachModeChangeAndReadBack) {
  CSession s;
  SCoachedTeams t = InitCoachedTeams(s);
  s.Run(100);
  s.Send(t.a, "(move -10 5)");
  s.Send(t.o, "(move -20 -3)");  // the right side's own frame: (20, 3) on the field
  s.game().KickOff();
  s.game().field().Move(t.b, -0.5, 0);
  s.game().field().player(t.b).body = 0;
  s.Run(100);
  s.Send(t.b, "(kick 50 0)");
  const SMatchSummary sum = s.game().Summary();
  std::vector<std::string> seen;
  for (const SMatchEvent& e : sum.events) {
    if (e.kind == "move" || e.kind == "kick") {
      seen.push_back(e.kind + " " + e.client +
                     (e.kind == "move" ? " " + std::to_string(int(e.x)) + " " + std::to_string(int(e.y))
                                       : std::string()));
    }
  }
  const std::vector<std::string> want = {"move l1 -10 5", "move r1 20 3", "kick l2"};
  EXPECT_EQ(seen, want);
  // The kick-off's places (before it) and play_on's (at the kick): each player and the ball.
  ASSERT_EQ(sum.modes.size(), 2u);
  for (const SModeChange& m : sum.modes) {
    SCOPED_TRACE(m.name);
    std::vector<SMatchEvent> places;
    for (const SMatchEvent& e : sum.events) {
      if (e.kind == "place" && e.step == m.step && e.time == m.time) {
        places.push_back(e);
      }
    }
    ASSERT_EQ(places.size(), 4u);  // l1, l2, r1 and the ball
    EXPECT_EQ(places[0].client, "l1");
    EXPECT_NEAR(places[0].x, -10, 1e-9);
    EXPECT_EQ(places.back().client, "ball");
  }
  const std::string text = SummaryText(sum);
  SMatchSummary back;
  ASSERT_TRUE(ParseSummary(text, &back)) << text;
  EXPECT_EQ(SummaryText(back), text);
  EXPECT_EQ(back.events.size(), sum.events.size());
  EXPECT_EQ(back.types[0][0], sum.types[0][0]);
}

TEST(StandinSummary, TheIdleTeamStandsInItsHalfAndTakesTheRightSide) {
  SGameOptions o = CSession::Options();
  o.idle_team = "Idle";
  o.auto_kick_off = true;
  o.kick_off_wait = 2;
  o.half_cycles = 20;
  o.halves = 1;
  CSession s(o);
  std::vector<std::string> replies;
  int a = s.InitPlayer("(init Zorv (version 12.10) (goalie))", &replies);
  ASSERT_EQ(a, 0);
  EXPECT_EQ(replies.front(), "(init l 1 before_kick_off)");
  EXPECT_EQ(s.InitPlayer("(init Other (version 12.10))"), -1);  // no third team
  for (int i = 1; i < kPlayersPerSide; ++i) {
    s.InitPlayer("(init Zorv (version 12.10))");
  }
  EXPECT_GE(s.InitCoach("(init Idle (version 12.10))"), 0);  // the idle team's players count as connected
  s.Run(100 * 5);
  EXPECT_EQ(s.game().play_mode(), EPlayMode::KickOffL);  // all 22 in: kick_off_wait, not connect_wait
  SVector before[kPlayersPerSide];
  for (int u = 0; u < kPlayersPerSide; ++u) {
    before[u] = s.game().field().player(kPlayersPerSide + u).pos;
    EXPECT_GT(before[u].x, 0);
  }
  s.Run(100 * 30);
  EXPECT_EQ(s.game().play_mode(), EPlayMode::TimeOver);
  for (int u = 0; u < kPlayersPerSide; ++u) {
    EXPECT_EQ(s.game().field().player(kPlayersPerSide + u).pos.x, before[u].x);
    EXPECT_TRUE(s.game().client(kPlayersPerSide + u).connected);
  }
  EXPECT_EQ(s.game().team_name(1), "Idle");
  EXPECT_TRUE(s.game().client(kPlayersPerSide).goalie);
}

TEST(StandinSummary, TheIdleTeamTakesItsKickOffAFewStepsIn) {
  SGameOptions o = CSession::Options();
  o.idle_team = "Idle";
  o.auto_kick_off = true;
  o.kick_off_wait = 2;
  o.half_cycles = 20;
  CSession s(o);
  for (int i = 0; i < kPlayersPerSide; ++i) {
    s.InitPlayer(i == 0 ? "(init Zorv (version 12.10) (goalie))" : "(init Zorv (version 12.10))");
  }
  // The first half, which we never kick off: it stays in kick_off_l. The second half
  // is the idle team's.
  for (int i = 0; i < 100 && s.game().play_mode() != EPlayMode::KickOffR; ++i) {
    s.Run(100);
  }
  ASSERT_EQ(s.game().play_mode(), EPlayMode::KickOffR);
  EXPECT_EQ(s.game().time(), 20);
  s.Run(100 * 6);
  EXPECT_EQ(s.game().play_mode(), EPlayMode::PlayOn);
  const SMatchSummary sum = s.game().Summary();
  ASSERT_GE(sum.modes.size(), 2u);
  const SModeChange& kick_off = sum.modes[sum.modes.size() - 2];
  EXPECT_EQ(kick_off.name, "kick_off_r");
  EXPECT_EQ(sum.modes.back().name, "play_on");
  EXPECT_EQ(sum.modes.back().step - kick_off.step, 5);
  int idle_kicks = 0;
  for (const SMatchEvent& e : sum.events) {
    if (e.kind == "idle_kick") {
      ++idle_kicks;
      EXPECT_EQ(e.client[0], 'r');
      EXPECT_NE(e.client, "r1");  // not the goalie
    }
  }
  EXPECT_EQ(idle_kicks, 1);
  // Played back into its own half, slowly.
  s.Run(100 * 5);
  const SVector b = s.game().field().ball().pos;
  EXPECT_GT(b.x, 2);
  EXPECT_LT(b.x, 15);
}

// Its other set plays too, or each would wait for the drop ball: a goal kick played out
// of the penalty area toward the centre spot (here by the goalie, the nearest), a
// kick-in played back into the pitch.
TEST(StandinSummary, TheIdleTeamTakesItsOtherSetPlaysAFewStepsIn) {
  SGameOptions o = CSession::Options();
  o.idle_team = "Idle";
  for (const char* line : {"step 3 set_piece goal_kick_r 47 -9.16", "step 60 set_piece kick_in_r 20 34"}) {
    SScriptEvent e;
    bool skip = false;
    ASSERT_TRUE(ParseScriptLine(line, &e, &skip)) << line;
    o.script.push_back(e);
  }
  CSession s(o);
  s.Run(100 * 4);
  ASSERT_EQ(s.game().play_mode(), EPlayMode::GoalKickR);
  // The kick five steps in; the goal kick ends once the ball has left the area.
  s.Run(100 * 20);
  EXPECT_EQ(s.game().play_mode(), EPlayMode::PlayOn);
  EXPECT_LT(s.game().field().ball().pos.x, 52.5 - 16.5);
  s.Run(100 * 40);
  ASSERT_EQ(s.game().play_mode(), EPlayMode::KickInR);
  s.Run(100 * 6);
  EXPECT_EQ(s.game().play_mode(), EPlayMode::PlayOn);
  s.Run(100 * 10);
  EXPECT_LT(s.game().field().ball().pos.y, 34);
  std::vector<std::string> kickers;
  for (const SMatchEvent& e : s.game().Summary().events) {
    if (e.kind == "idle_kick") {
      kickers.push_back(e.client);
    }
  }
  ASSERT_EQ(kickers.size(), 2u);
  EXPECT_EQ(kickers[0], "r1");
  EXPECT_NE(kickers[1], "r1");
}

}  // namespace
}  // namespace standin::test
