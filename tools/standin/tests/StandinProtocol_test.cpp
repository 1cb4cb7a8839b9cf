// The stand-in against the real server's recordings: the parameter messages, the
// replies to good and bad commands, and the sense_body and see timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <span>

#include "tools/standin/tests/StandinTest_support.h"

namespace standin::test {
namespace {

TEST(StandinProtocol, InitBurstEqualsTheRecordedParameterMessagesByteForByte) {
  std::vector<std::string> recorded = ReadLines("params_v12.txt");
  ASSERT_EQ(recorded.size(), 21u);
  CSession s;
  // The recording was made for the ninth player of the left team.
  for (int i = 0; i < 8; ++i) {
    ASSERT_GE(s.InitPlayer("(init Zorv (version 12.10))"), 0);
  }
  std::vector<std::string> got;
  int id = s.InitPlayer("(init Zorv (version 12.10))", &got);
  ASSERT_EQ(id, 8);
  ASSERT_EQ(got.size(), 21u);
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i], recorded[i]) << "message " << i;
  }
  // The online coach gets the same parameters after its own reply.
  std::vector<std::string> coach;
  ASSERT_EQ(s.InitCoach("(init Zorv (version 12.10))", &coach), kCoachIdBase);
  ASSERT_EQ(coach.size(), 21u);
  EXPECT_EQ(coach[0], "(init l ok)");
  for (std::size_t i = 1; i < coach.size(); ++i) {
    EXPECT_EQ(coach[i], recorded[i]);
  }
}

bool IsPeriodic(const std::string& t) {
  return StartsWith(t, "(sense_body ") || StartsWith(t, "(see ") || StartsWith(t, "(server_param ") ||
         StartsWith(t, "(player_param ") || StartsWith(t, "(player_type ") || StartsWith(t, "(see_global ");
}

// Replays the session of replies_to_bad_commands.txt: each SENT line goes to the
// well-known port from a new endpoint until a version-12 player is in, then to that
// player's own socket; after its bye, to the coach port and then to the coach's socket.
// After each one the clock runs one cycle, and what the client got must be exactly the
// RECV lines that follow (the parameter burst and the periodic sensor messages aside).
TEST(StandinProtocol, AnswersTheRecordedBadAndGoodCommandsWithTheRealTexts) {
  std::vector<std::string> lines = ReadLines("replies_to_bad_commands.txt");
  ASSERT_GT(lines.size(), 50u);
  struct SExchange {
    std::string sent;
    std::vector<std::string> received;
  };
  std::vector<SExchange> ex;
  for (const std::string& l : lines) {
    if (StartsWith(l, "SENT ")) {
      ex.push_back({l.substr(5), {}});
    } else if (StartsWith(l, "RECV ") && !ex.empty()) {
      ex.back().received.push_back(l.substr(5));
    } else if (l.empty() && !ex.empty() && !ex.back().received.empty()) {
      ex.back().received.back() += "\n";  // team_names ends with a newline
    }
  }
  CSession s;
  int player = -1;
  int coach = -1;
  bool coachPhase = false;
  int checked = 0;
  for (const SExchange& e : ex) {
    std::vector<std::string> got;
    if (!coachPhase && player < 0) {
      int id = s.InitPlayer(e.sent, &got);
      if (id >= 0 && e.sent.find("(version 12") != std::string::npos) {
        player = id;
      }
    } else if (coachPhase && coach < 0) {
      coach = s.InitCoach(e.sent, &got);
    } else {
      int id = coachPhase ? coach : player;
      s.Send(id, e.sent);
      if (e.sent == "(bye)" && !coachPhase) {
        coachPhase = true;
        got = s.Take(id);
      }
    }
    int id = coachPhase ? coach : player;
    if (id >= 0 && e.sent != "(bye)") {
      s.Run(100);
      for (std::string& t : s.Take(id)) {
        got.push_back(t);
      }
    }
    std::vector<std::string> replies;
    for (const std::string& t : got) {
      if (!IsPeriodic(t)) {
        replies.push_back(t);
      }
    }
    ASSERT_EQ(replies.size(), e.received.size()) << "after " << e.sent;
    for (std::size_t i = 0; i < replies.size(); ++i) {
      if (StartsWith(e.received[i], "(ok look ")) {
        // Positions differ from the real server's random placement; the form is checked.
        EXPECT_TRUE(StartsWith(replies[i], "(ok look 0 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 "))
            << replies[i];
      } else {
        EXPECT_EQ(replies[i], e.received[i]) << "after " << e.sent;
      }
      ++checked;
    }
  }
  EXPECT_GE(checked, 30);
  EXPECT_GE(coach, 0);
}

struct SInitCase {
  const char* text;
  const char* reply;  // an error, or the start of the init reply
};

// Sends each init in turn to the port, from a new endpoint, and checks its first reply.
void ExpectFirstReplies(CSession& s, EPort port, std::span<const SInitCase> cases) {
  for (const SInitCase& c : cases) {
    std::vector<std::string> got;
    s.Init(port, c.text, &got);
    ASSERT_FALSE(got.empty()) << c.text;
    EXPECT_EQ(got[0], c.reply) << c.text;
  }
}

TEST(StandinProtocol, InitErrorsAndTeamSides) {
  CSession s;
  const SInitCase cases[] = {
      {"(init Zorv (version 12.10))", "(init l 1 before_kick_off)"},
      {"(init Rival (version 12.10) (goalie))", "(init r 1 before_kick_off)"},
      {"(init Third (version 12.10))", "(error no_more_team)"},
      {"(init Rival (version 12.10) (goalie))", "(error no_more_player_or_goalie_or_illegal_client_version)"},
      {"(init Rival (version 20))", "(error no_more_player_or_goalie_or_illegal_client_version)"},
      {"(init Rival (foo))", "(error illegal_command_form)"},
      {"(init Rival (version x))", "(error illegal_command_form)"},
      {"(init (version 12))", "(error illegal_teamname)"},
      {"(init Bad{Name (version 12))", "(error illegal_teamname_or_too_long_teamname)"},
      {"(reconnect Nobody 3)", "(error no_such_team_or_player)"},
      {"(reconnect Zorv 12)", "(error no_such_team_or_player)"},
      {"(reconnect Zorv 1)", "(reconnect l before_kick_off)"},
      {"(init Rival (version 12.1))", "(init r 2 before_kick_off)"},
  };
  ASSERT_NO_FATAL_FAILURE(ExpectFirstReplies(s, EPort::Player, cases));
  // A twelfth player of a team is refused.
  for (int i = 0; i < 9; ++i) {
    ASSERT_GE(s.InitPlayer("(init Rival (version 12))"), 0);
  }
  std::vector<std::string> got;
  EXPECT_LT(s.InitPlayer("(init Rival (version 12))", &got), 0);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], "(error no_more_player_or_goalie_or_illegal_client_version)");
  // Online coaches.
  const SInitCase coaches[] = {
      {"(init Nobody (version 12))", "(error no_such_team)"},
      {"(init (version 12))", "(error no_such_team)"},
      {"(init Zorv Bad{Name (version 12))", "(error illegal_coachname_or_too_long_coachname)"},
      {"(init Zorv (version 4))", "(error illegal_client_version)"},
      {"(init Zorv (version x))", "(error illegal_client_version)"},
      {"(hello)", "(error illegal_command_form)"},
      {"(init Zorv (version 12))", "(init l ok)"},
      {"(init Zorv (version 12))", "(error already_have_coach)"},
      {"(init Rival Boss (version 12))", "(init r ok)"},
  };
  ASSERT_NO_FATAL_FAILURE(ExpectFirstReplies(s, EPort::Coach, coaches));
}

TEST(StandinProtocol, RegisteredClientAtTheInitPortAndUnterminatedDatagrams) {
  CSession s;
  int id = s.InitPlayer("(init Zorv (version 12.10))");
  ASSERT_EQ(id, 0);
  s.Take(id);
  s.game().OnListenDatagram(EPort::Player, s.last_endpoint(), std::string("(init Zorv (version 12))\0", 25),
                            0);
  std::vector<SOutgoing>& out = s.game().outbox();
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].client, id);
  EXPECT_EQ(out[0].text, "(error only_init_allowed_on_init_port)");
  out.clear();
  // Without its NUL a command is still executed, after the warning.
  s.game().OnClientDatagram(id, "(score)", 0);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].text, "(warning message_not_null_terminated)");
  EXPECT_EQ(out[1].text, "(score 0 0 0)");
  out.clear();
}

// Times (ms since the init) of the sees a client gets over `ms` milliseconds.
std::vector<double> SeeTimes(CSession& s, int id, double ms) {
  std::vector<double> times;
  std::size_t from = s.recorder().lines().size();
  s.Run(ms);
  const auto& lines = s.recorder().lines();
  for (std::size_t i = from; i < lines.size(); ++i) {
    if (lines[i].dir == "send" && lines[i].client == CStandinGame::ClientName(id) &&
        StartsWith(lines[i].text, "(see ")) {
      times.push_back(lines[i].ms);
    }
  }
  return times;
}

TEST(StandinProtocol, SeePeriodFollowsViewWidthAndQualityOnTheVisualTickGrid) {
  struct SCase {
    const char* view;
    double period;  // ms
  };
  const SCase cases[] = {
      {"(change_view narrow high)", 75}, {"(change_view normal high)", 150},
      {"(change_view wide high)", 300},  {"(change_view narrow low)", 37.5},
      {"(change_view normal low)", 75},  {"(change_view wide low)", 150},
  };
  for (const SCase& c : cases) {
    CSession s;
    int id = s.InitPlayer("(init Zorv (version 12.10))");
    s.Send(id, c.view);
    std::vector<double> t = SeeTimes(s, id, 3000);
    ASSERT_GE(t.size(), 2u) << c.view;
    EXPECT_NEAR(static_cast<double>(t.size()), 3000 / c.period, 1.0) << c.view;
    for (std::size_t i = 1; i < t.size(); ++i) {
      // Ticks fall on the 10 ms polls, so each gap is the period rounded to a poll.
      EXPECT_NEAR(t[i] - t[i - 1], c.period, 10.0) << c.view;
      EXPECT_EQ(std::fmod(t[i], 10.0), 0.0) << c.view;
    }
  }
}

TEST(StandinProtocol, ChangeViewActsAtOnceWithoutRestartingTheTickCount) {
  CSession s;
  int id = s.InitPlayer("(init Zorv (version 12.10))");
  // Normal width: ticks at 40, 80, 120 ms, then the see at the fourth (150 ms).
  EXPECT_TRUE(SeeTimes(s, id, 125).empty());
  s.Send(id, "(change_view narrow)");  // three ticks counted already: the next tick sees
  std::vector<double> t = SeeTimes(s, id, 30);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0], 150);
}

TEST(StandinProtocol, SynchSeeSendsTheSeeRightAfterTheSenseBody) {
  struct SCase {
    const char* view;
    int every;  // steps
  };
  const SCase cases[] = {{"(change_view narrow)", 1}, {"(change_view normal)", 2}, {"(change_view wide)", 3}};
  for (const SCase& c : cases) {
    CSession s;
    int id = s.InitPlayer("(init Zorv (version 12.10))");
    s.Send(id, "(synch_see)");
    s.Send(id, c.view);
    std::size_t from = s.recorder().lines().size();
    s.Run(3000);
    const auto& lines = s.recorder().lines();
    int sees = 0;
    double lastSenseBody = -1;
    long lastStep = -1;
    for (std::size_t i = from; i < lines.size(); ++i) {
      if (lines[i].client != "l1" || lines[i].dir != "send") {
        continue;
      }
      if (StartsWith(lines[i].text, "(sense_body ")) {
        lastSenseBody = lines[i].ms;
        lastStep = lines[i].step;
      } else if (StartsWith(lines[i].text, "(see ")) {
        ++sees;
        EXPECT_EQ(lines[i].ms, lastSenseBody) << c.view;
        EXPECT_EQ(lines[i].step, lastStep);
        EXPECT_EQ(lines[i].step % c.every, 0) << c.view;
      }
    }
    EXPECT_EQ(sees, 30 / c.every) << c.view;
  }
}

TEST(StandinProtocol, SenseBodyCountsExecutedCommandsOnlyOncePerCycle) {
  CSession s;
  int id = s.InitPlayer("(init Zorv (version 12.10))");
  s.Take(id);
  // Second body command and second turn_neck of a cycle are ignored; a long say is dropped.
  s.Send(id, "(dash 50)(turn 10)(turn_neck 20)(turn_neck 30)(change_view wide)(change_view normal)");
  s.Send(id, "(say \"this is far too long\")(say ok)(pointto 10 0)(attentionto our 99)");
  s.Send(id, "(dash 10)(move 1 2 3)(dash 20)");  // the error stops the parse; the dash was late anyway
  s.Run(100);
  std::vector<std::string> got = s.Take(id);
  std::string body;
  bool sawError = false;
  for (const std::string& t : got) {
    if (StartsWith(t, "(sense_body ")) {
      body = t;
    }
    if (t == "(error illegal_command_form)") {
      sawError = true;
    }
  }
  EXPECT_TRUE(sawError);
  EXPECT_EQ(body,
            "(sense_body 0 (view_mode high normal) (stamina 7995 1) (speed 0 -20) (head_angle 20) (kick 0) "
            "(dash 1) "
            "(turn 0) (say 1) (turn_neck 1) (catch 0) (move 0) (change_view 2) (arm (movable 4) (expires 19) "
            "(target 10 0) (count 1)) (focus (target none) (count 0)) (tackle (expires 0) (count 0)) "
            "(collision none))");
}

TEST(StandinProtocol, AttentionToAndEarNameATeamByItsSideOrItsName) {
  CSession s;
  int me = s.InitPlayer("(init Zorv (version 12.10))");
  s.InitPlayer("(init Zorv (version 12.10))");
  int opp = s.InitPlayer("(init Rival (version 12.10))");
  s.InitPlayer("(init Rival (version 12.10))");
  struct SCase {
    const char* word;
    const char* focus;  // the target sense_body reports
  };
  const SCase cases[] = {{"our", "l 2"},  {"opp", "r 2"},   {"l", "l 2"},      {"r", "r 2"},
                         {"Zorv", "l 2"}, {"Rival", "r 2"}, {"Nobody", "none"}};
  for (const SCase& c : cases) {
    s.Send(me, "(attentionto off)(attentionto " + std::string(c.word) + " 2)");
    std::string body = s.game().SenseBodyText(me);
    EXPECT_NE(body.find("(focus (target " + std::string(c.focus) + ")"), std::string::npos)
        << c.word << ": " << body;
  }
  s.Take(me);
  s.Send(me, "(ear (off Rival))(ear (on Nobody))");
  EXPECT_EQ(s.Take(me), std::vector<std::string>{"(error no team with name Nobody)"});
  // Deaf to the opponents until an ear names their side again.
  auto heardOpponent = [&]() {
    s.Send(opp, "(say hi)");
    s.Run(100);
    int n = 0;
    for (const std::string& t : s.Take(me)) {
      n += StartsWith(t, "(hear ") && t.find(" opp ") != std::string::npos;
    }
    return n;
  };
  EXPECT_EQ(heardOpponent(), 0);
  s.Send(me, "(ear (on r))");
  EXPECT_EQ(heardOpponent(), 1);
}

TEST(StandinProtocol, SayIsHeardAfterTheNextSenseBodyAndByTheCoachAtOnce) {
  CSession s;
  int a = s.InitPlayer("(init Zorv (version 12.10))");
  int b = s.InitPlayer("(init Zorv (version 12.10))");
  int coach = s.InitCoach("(init Zorv (version 12.10))");
  s.Take(a);
  s.Take(b);
  s.Take(coach);
  s.Run(20);
  s.Send(a, "(say \"abcXYZ019\")");
  std::vector<std::string> c = s.Take(coach);
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0], "(hear 0 (p \"Zorv\" 1) \"abcXYZ019\")");
  EXPECT_TRUE(s.Take(a).empty());
  s.Run(90);
  std::vector<std::string> ga = s.Take(a);
  std::vector<std::string> gb = s.Take(b);
  ASSERT_GE(ga.size(), 2u);
  EXPECT_TRUE(StartsWith(ga[0], "(sense_body "));
  EXPECT_EQ(ga[1], "(hear 0 self \"abcXYZ019\")");
  ASSERT_GE(gb.size(), 2u);
  // Player 1 stands at (-3, -37), player 2 at (-6, -37), both facing +x.
  EXPECT_EQ(gb[1], "(hear 0 0 our 1 \"abcXYZ019\")");
  // A flood of says is counted, but only a bounded number waits for the next cycle.
  std::string flood;
  for (int i = 0; i < 100; ++i) {
    flood += "(say x)";
  }
  s.Send(a, flood);
  s.Run(100);
  int echoes = 0;
  std::string body;
  for (const std::string& t : s.Take(a)) {
    echoes += t == "(hear 0 self \"x\")";
    if (StartsWith(t, "(sense_body ")) {
      body = t;
    }
  }
  EXPECT_EQ(echoes, kMaxSaysPerCycle);
  EXPECT_NE(body.find("(say 101)"), std::string::npos) << body;
}

TEST(StandinProtocol, ScriptedEventsFireAtTheirStep) {
  SGameOptions o = CSession::Options();
  const char* lines[] = {"step 2 l1 (hear 0 referee foo)", "step 3 referee kick_off_l",
                         "step 5 coach_l hello", "cycle 4 all (bar)", "step 8 silent"};
  for (const char* l : lines) {
    SScriptEvent e;
    bool skip = false;
    ASSERT_TRUE(ParseScriptLine(l, &e, &skip)) << l;
    o.script.push_back(e);
  }
  CSession s(o);
  int id = s.InitPlayer("(init Zorv (version 12.10))");
  int coach = s.InitCoach("(init Zorv (version 12.10))");
  s.Take(coach);
  s.Run(1000);
  std::map<std::string, long> step;
  std::size_t sentAfterSilence = 0;
  for (const SRecordLine& l : s.recorder().lines()) {
    if (l.dir != "send") {
      continue;
    }
    if (!step.count(l.client + " " + l.text)) {
      step[l.client + " " + l.text] = l.step;
    }
    if (l.step >= 8) {
      ++sentAfterSilence;
    }
  }
  EXPECT_EQ(step["l1 (hear 0 referee foo)"], 2);
  EXPECT_EQ(step["l1 (hear 0 referee kick_off_l)"], 3);
  EXPECT_EQ(step["coach_l (hear 0 referee kick_off_l)"], 3);
  EXPECT_EQ(step["coach_l hello"], 5);
  EXPECT_EQ(step["l1 (bar)"], 7);  // time 4 is reached at step 7 (kick-off at step 3, time 0)
  EXPECT_EQ(step["coach_l (bar)"], 7);
  EXPECT_EQ(sentAfterSilence, 0u);
  EXPECT_EQ(s.game().play_mode(), EPlayMode::KickOffL);
  (void)id;
}

TEST(StandinProtocol, ReplaySendsTheRecordedLinesAtTheirTimesInsteadOfTheGame) {
  SGameOptions o = CSession::Options();
  o.replay = {{0, "(init l 9 before_kick_off)"}, {12, "(server_param (a 1))"}, {250.5, "(sense_body 0)"}};
  CSession s(o);
  s.Run(33);
  int id = s.InitPlayer("(init Zorv (version 12.10))");
  ASSERT_EQ(id, 0);
  s.Run(400);
  std::vector<std::pair<double, std::string>> got;
  for (const SRecordLine& l : s.recorder().lines()) {
    if (l.dir == "send" && l.client == "l1") {
      got.emplace_back(l.ms, l.text);
    }
  }
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], std::make_pair(33.0, std::string("(init l 9 before_kick_off)")));
  EXPECT_EQ(got[1], std::make_pair(45.0, std::string("(server_param (a 1))")));
  // The in-process clock runs in whole milliseconds.
  EXPECT_EQ(got[2].second, "(sense_body 0)");
  EXPECT_NEAR(got[2].first, 283.5, 1.0);
  // A second player is served by the game.
  std::vector<std::string> second;
  s.InitPlayer("(init Zorv (version 12.10))", &second);
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second[0], "(init l 2 before_kick_off)");
}

// A player sends every cycle, so its silence means it vanished. An online coach
// may stay silent for the whole match once it has set its types and its view: it
// stays (the self matches lost both coaches 30 s into the match, with their global
// view and the types they would tell).
TEST(StandinProtocol, VanishedClientIsDroppedAfterTheTimeout) {
  SGameOptions o = CSession::Options();
  o.client_timeout_ms = 500;
  CSession s(o);
  int quiet = s.InitPlayer("(init Zorv (version 12.10))");
  int busy = s.InitPlayer("(init Zorv (version 12.10))");
  int coach = s.InitCoach("(init Zorv (version 12))");
  s.Send(coach, "(eye on)");
  for (int i = 0; i < 8; ++i) {
    s.Run(100);
    s.Send(busy, "(turn 1)");
  }
  EXPECT_FALSE(s.game().client(quiet).connected);
  EXPECT_TRUE(s.game().client(busy).connected);
  EXPECT_TRUE(s.game().client(coach).connected);
  s.Take(coach);
  s.Run(100);
  const std::vector<std::string> seen = s.Take(coach);
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(),
                          [](const std::string& t) { return t.rfind("(see_global ", 0) == 0; }));
  s.Take(quiet);
  s.Run(300);
  EXPECT_TRUE(s.Take(quiet).empty());
  bool noted = false;
  for (const SRecordLine& l : s.recorder().lines()) {
    noted = noted || (l.dir == "note" && l.client == "l1");
  }
  EXPECT_TRUE(noted);
}

}  // namespace
}  // namespace standin::test
