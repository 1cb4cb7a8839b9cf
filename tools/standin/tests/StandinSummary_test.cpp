// The match summary: what each client sent (datagrams, empty ones, body commands sent
// and executed, refusals, commands of a kind twice in a cycle), the score and the play
// modes, written as text and read back; the idle team.
#include <gtest/gtest.h>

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
      {"two says: allowed, but a kind twice", t.b, "(say \"a\")(say \"b\")", {1, 0, 0, 0, 0, 1}},
      {"a coach's refused order", t.coach, "(change_player_type 20 1)", {1, 0, 0, 0, 1, 0}},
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
    if (c.add.empty > 0) {
      EXPECT_TRUE(replies.empty());
    }
  }
  // The next cycle starts afresh.
  s.Run(100);
  s.Send(t.a, "(dash 50)");
  EXPECT_EQ(s.game().tally(t.a).body_executed, 2);
  EXPECT_EQ(s.game().tally(t.a).twice, 1);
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
  };
  for (const char* b : bad) {
    SMatchSummary out;
    out.score[0] = 7;
    EXPECT_FALSE(ParseSummary(b, &out)) << b;
    EXPECT_EQ(out.score[0], 7);
  }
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
  for (int i = 1; i < kPlayersPerSide; ++i)
    s.InitPlayer("(init Zorv (version 12.10))");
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

}  // namespace
}  // namespace standin::test
