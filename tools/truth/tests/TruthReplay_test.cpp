// The replay against the truth: its readers, its joins of the model's cycles with
// the record's steps, the frame of a right-side player, and the replay of a
// recording giving the recorded commands.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/truth/TruthMeasure.h"
#include "tools/truth/TruthRecording.h"
#include "tools/truth/TruthReplay.h"

namespace {

using truth::SCycleFacts;
using truth::SRecordedDatagram;
using truth::STruth;

std::string temp_file(const std::string& name, const std::string& text) {
  const std::string path = ::testing::TempDir() + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

const truth::SFigure* figure(const truth::SMatchFigures& m, const std::string& start) {
  for (const truth::SFigure& f : m.figures) {
    if (f.name.rfind(start, 0) == 0) {
      return &f;
    }
  }
  return nullptr;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1.0 : v[v.size() / 2];
}

// A record of the one step given, at time 100.
STruth one_step(truth::STruthStep s) {
  s.time = 100;
  s.mode = "play_on";
  s.has_ball = true;
  STruth t;
  t.steps.push_back(s);
  t.index();
  return t;
}

// The model of a decided play_on cycle at time 100, the own position and the ball
// known and the ball seen in it.
SCycleFacts play_on_facts() {
  SCycleFacts f;
  f.cycle.time = 100;
  f.cycle.decided = true;
  f.play_on = true;
  f.self_known = f.ball_known = true;
  f.ball_seen = f.ball_vel_time = 100;
  return f;
}

}  // namespace

TEST(TruthRecording, LinesOfBothFormsAndTheirEscapes) {
  struct Case {
    const char* line;
    bool ok;
    bool received;
    int cycle;
    const char* text;
  };
  const Case cases[] = {
      {"12.500\tr\t-1\t(init l 7 before_kick_off)", true, true, -1, "(init l 7 before_kick_off)"},
      {"99.000\ts\t41\t(dash 100.0)(say \"a\\\\b\")", true, false, 41, "(dash 100.0)(say \"a\\b\")"},
      {"1.000\tr\t3\t(ok team_names)\\n", true, true, 3, "(ok team_names)\n"},
      {"1.000\tr\t3\ta\\tb\\r\\x01\\x7F", true, true, 3, "a\tb\r\x01\x7f"},
      // The older two columns: received, cycle unknown, no escapes.
      {"6\t(see 0 ((b) 1 2))", true, true, -1, "(see 0 ((b) 1 2))"},
      {"1.0\tx\t3\t(see)", false, false, 0, ""},      // no such direction
      {"1.0\tr\t-2\t(see)", false, false, 0, ""},     // no such cycle
      {"1.0\tr\t3", false, false, 0, ""},             // three columns
      {"-1.0\tr\t3\t(see)", false, false, 0, ""},     // time before the start
      {"1.0\tr\t3\t(see)\\", false, false, 0, ""},    // a cut escape
      {"1.0\tr\t3\t(see)\\x4", false, false, 0, ""},  // a short byte
      {"1.0\tr\t3\t(see)\\q", false, false, 0, ""},   // no such escape
      {"abc\t(see)", false, false, 0, ""},
  };
  for (const Case& c : cases) {
    SRecordedDatagram d;
    EXPECT_EQ(truth::ParseRecordingLine(c.line, &d), c.ok) << c.line;
    if (c.ok) {
      EXPECT_EQ(d.received, c.received) << c.line;
      EXPECT_EQ(d.cycle, c.cycle) << c.line;
      EXPECT_EQ(d.text, c.text) << c.line;
    }
  }
  std::vector<SRecordedDatagram> all;
  std::string error;
  EXPECT_FALSE(truth::ParseRecording("1.0\tr\t3\t(see)\n\nbroken\n", &all, &error));
  EXPECT_NE(error.find("line 3"), std::string::npos) << error;
}

TEST(TruthRecording, TheProgramIsNamedByItsInitReply) {
  std::vector<SRecordedDatagram> d;
  std::string error;
  ASSERT_TRUE(
      truth::ParseRecording("0.000\ts\t-1\t(init Zorv (version 12.10) (goalie))\n"
                            "0.500\tr\t-1\t(error no_more_team_or_player_or_goalie)\n"
                            "0.900\tr\t-1\t(init r 1 before_kick_off)\n",
                            &d, &error));
  truth::SRecordedProgram p;
  ASSERT_TRUE(truth::IdentifyProgram(d, &p));
  EXPECT_EQ(p.side, 'r');
  EXPECT_EQ(p.unum, 1);
  EXPECT_TRUE(p.goalie);
  EXPECT_EQ(p.team, "Zorv");
  d.pop_back();
  EXPECT_FALSE(truth::IdentifyProgram(d, &p));
}

// A game record of three times: 10 running, 11 with the clock standing for three
// steps (a goal), 12 running again; player l3 of type 4 and r5 of type 2.
const char kGameRecord[] =
    "ULG6\n"
    "(server_param (ball_rand 0.05)(player_rand 0.1)(kick_rand 0.1)(quantize_step 0.1)(quantize_step_l "
    "0.01))\n"
    "(player_type (id 4)(player_speed_max 1.05)(kickable_margin 0.75)(kick_rand 0.15)(player_size 0.3))\n"
    "(playmode 10 play_on)\n"
    "(show 10 ((b) 1 2 0.5 -0.5) ((l 3) 4 0x1 -10 5 0.1 0.2 45 -30 (v h 180) (s 7000 0.9 1 130000) (c 0 1)) "
    "((r 5) 2 0x3 20 -5 0 0 -170 10 (v h 180) (s 8000 1 1 130600)))\n"
    "(playmode 11 goal_l)\n"
    "(show 11 ((b) 52.6 0 0 0) ((l 3) 4 0x1 -9 5 0 0 45 0 (v h 180) (s 7010 0.9 1 130000)))\n"
    "(show 11 ((b) 52.6 0 0 0) ((l 3) 4 0x1 -8 5 0 0 45 0 (v h 180) (s 7020 0.9 1 130000)))\n"
    "(show 11 ((b) 52.6 0 0 0) ((l 3) 4 0x1 -7 5 0 0 45 0 (v h 180) (s 7030 0.9 1 130000)))\n"
    "(playmode 12 kick_off_r)\n"
    "(show 12 ((b) 0 0 0 0) ((l 3) 4 0x1 -6 5 0 0 45 0 (v h 180) (s 7040 0.9 1 130000)))\n";

TEST(TruthRecording, StepsWhileTheClockStandsJoinBySubCycle) {
  STruth t;
  std::string error;
  ASSERT_TRUE(truth::ReadTruth(temp_file("truth_join.rcg", kGameRecord), &t, &error)) << error;
  ASSERT_EQ(t.steps.size(), 5u);
  // (time, sub) -> the sub-th step of that time; the step after the last sub of a
  // time is the first of the next.
  struct Case {
    int time, sub;
    double x;       // of l3 at that step; NAN when there is no step
    double next_x;  // of l3 at the step after
  };
  const Case cases[] = {{10, 0, -10, -9}, {11, 0, -9, -8},  {11, 2, -7, -6},   {11, 3, NAN, NAN},
                        {12, 0, -6, NAN}, {9, 0, NAN, NAN}, {10, -1, NAN, NAN}};
  for (const Case& c : cases) {
    const truth::STruthStep* s = t.at(c.time, c.sub);
    const truth::STruthStep* n = t.after(c.time, c.sub);
    if (std::isnan(c.x)) {
      EXPECT_EQ(s, nullptr) << c.time << "." << c.sub;
    } else {
      ASSERT_NE(s, nullptr) << c.time << "." << c.sub;
      EXPECT_EQ(s->find('l', 3)->x, c.x);
      EXPECT_EQ(s->step, c.sub);
    }
    if (std::isnan(c.next_x)) {
      EXPECT_EQ(n, nullptr) << c.time << "." << c.sub;
    } else {
      ASSERT_NE(n, nullptr);
      EXPECT_EQ(n->find('l', 3)->x, c.next_x);
    }
  }
  // The modes in force, the players' whole entries and the record's parameters.
  EXPECT_EQ(t.at(10, 0)->mode, "play_on");
  EXPECT_EQ(t.at(11, 1)->mode, "goal_l");
  EXPECT_EQ(t.at(12, 0)->mode, "kick_off_r");
  const truth::STruthPlayer* l3 = t.at(10, 0)->find('l', 3);
  EXPECT_EQ(l3->type, 4);
  EXPECT_DOUBLE_EQ(l3->vy, 0.2);
  EXPECT_DOUBLE_EQ(l3->body, 45);
  EXPECT_DOUBLE_EQ(l3->neck, -30);
  EXPECT_TRUE(l3->has_stamina);
  EXPECT_DOUBLE_EQ(l3->stamina, 7000);
  EXPECT_DOUBLE_EQ(l3->effort, 0.9);
  const truth::STruthPlayer* r5 = t.at(10, 0)->find('r', 5);
  EXPECT_TRUE(r5->kicked);  // 0x3: a kick that touched the ball
  EXPECT_DOUBLE_EQ(r5->body, -170);
  EXPECT_DOUBLE_EQ(t.params.kickable_area(4), 0.3 + 0.085 + 0.75);
  EXPECT_DOUBLE_EQ(t.params.type_kick_rand_of(4), 0.15);
}

TEST(TruthRecording, TheCommandsOfOnePlayerFromTheTextLogOrATable) {
  const std::string rcl = temp_file("truth_commands.rcl",
                                    "0,31\tRecv Zorv_7: (init Zorv (version 12.10))\n"
                                    "5,0\tRecv Zorv_7: (dash 100.0)(say \"x(y\")\n"
                                    "5,0\tRecv Zorv_8: (turn 3)\n"
                                    "5,0\tRecv Opp_7: (kick 10 0)\n"
                                    "6,0\t(referee goal_l_1)\n"
                                    "11,2\tRecv Zorv_7: (move -1 0)\n");
  const std::string tsv = temp_file("truth_commands.tsv",
                                    "# time\tstep\tteam\tunum\ttext\n"
                                    "5\t0\tZorv\t7\t(dash 100.0)(say \"x(y\")\n"
                                    "5\t0\tOpp\t7\t(kick 10 0)\n"
                                    "11\t2\tZorv\t7\t(move -1 0)\n");
  for (const std::string& path : {rcl, tsv}) {
    std::vector<truth::SServerCommand> c;
    std::string error;
    ASSERT_TRUE(truth::ReadServerCommands(path, "Zorv", 7, &c, &error)) << error;
    ASSERT_GE(c.size(), 2u) << path;
    EXPECT_EQ(c[c.size() - 2].time, 5);
    EXPECT_EQ(c[c.size() - 2].text, "(dash 100.0)(say \"x(y\")");
    EXPECT_EQ(c.back().time, 11);
    EXPECT_EQ(c.back().step, 2);
  }
  std::vector<truth::SServerCommand> c;
  std::string error;
  EXPECT_FALSE(truth::ReadServerCommands(temp_file("truth_bad.tsv", "5\tx\tZorv\t7\t(dash)\n"), "Zorv", 7, &c,
                                         &error));
}

// The measures read the model in our own frame and the record in the server's: a
// player of the right side sees his picture turned by 180 degrees. One cycle whose
// model is exactly the truth must give no error on either side; a frame or sign
// slip gives tens of metres.
TEST(TruthMeasure, TheRightSidesModelIsTheRecordTurnedAbout) {
  struct Case {
    char side;
    double self_x, self_y, body;  // the model, our frame
    double ball_x, ball_y, ball_vx;
    double line;  // the opponents' offside line, our frame
  };
  // In the server's frame: our player at (10, 5) facing 30 degrees, the ball at
  // (11, 4) running -0.5 along x, the opponents at 30, 20 and -40 m up our way
  // (x for the left side, -x for the right): the line at 20 m for either.
  const Case cases[] = {
      {'l', 10, 5, 30, 11, 4, -0.5, 20},
      {'r', -10, -5, -150, -11, -4, 0.5, 20},
  };
  for (const Case& c : cases) {
    const char their = c.side == 'l' ? 'r' : 'l';
    truth::STruthStep s;
    s.ball_x = 11;
    s.ball_y = 4;
    s.ball_vx = -0.5;
    truth::STruthPlayer me;
    me.side = c.side;
    me.unum = 7;
    me.x = 10;
    me.y = 5;
    me.body = 30;
    s.players.push_back(me);
    for (double x : {30.0, 20.0, -40.0}) {
      truth::STruthPlayer o;
      o.side = their;
      o.unum = static_cast<int>(s.players.size());
      o.x = c.side == 'l' ? x : -x;
      s.players.push_back(o);
    }
    const STruth t = one_step(s);

    SCycleFacts f = play_on_facts();
    f.self = {c.self_x, c.self_y};
    f.self_seen = 100;
    f.body = c.body;
    f.ball = {c.ball_x, c.ball_y};
    f.ball_vel = {c.ball_vx, 0};
    f.opp_offside_line = c.line;
    for (int k = 0; k < 3; ++k) {
      f.opps[k].known = true;
      f.opps[k].seen = 100;
      const truth::SXY p = truth::OwnFrame(c.side, s.players[k + 1].x, 0);
      f.opps[k].pos = p;
    }
    truth::SMeasureOptions o;
    o.own_side = c.side;
    o.unum = 7;
    const truth::SMatchFigures m = truth::Measure({f}, t, o);
    for (const char* name : {"a. self position", "a. self body", "a. ball position", "a. ball velocity",
                             "a. opponent position", "f. offside line", "a. players seen this cycle"}) {
      const truth::SFigure* fig = figure(m, name);
      ASSERT_NE(fig, nullptr) << c.side << " " << name;
      EXPECT_EQ(fig->outside, 0) << c.side << " " << name << ": " << fig->worst[0].second;
      EXPECT_LT(median(fig->values), 1e-9) << c.side << " " << name;
    }
  }
}

// The offside line's bound is the see's error of the opponents that set it, each at
// his own distance from us: a forward beside a defender standing 30 m across is
// allowed that distance's error, not the error of the line's x gap (1 m); a defender
// near him is not, and an error beyond what any see could give stays outside.
TEST(TruthMeasure, TheOffsideLinesBoundIsTheSeesErrorAtTheSettersDistance) {
  struct Case {
    const char* what;
    double second_x, second_y;  // the true second-last opponent, our frame
    double held_x;              // where the model holds him
    bool outside;
  };
  const Case cases[] = {
      {"a defender 30 m across, 1.5 m off", 21, 30, 22.5, false},
      {"a defender at hand, 1.5 m off", 21, 1, 22.5, true},
      {"a defender 30 m across, 4 m off", 21, 30, 25, true},
      {"a defender 30 m across, 1.5 m short", 21, 30, 19.5, false},
  };
  for (const Case& c : cases) {
    truth::STruthStep s;
    s.ball_x = -10;
    truth::STruthPlayer me;
    me.side = 'l';
    me.unum = 10;
    me.x = 20;
    s.players.push_back(me);
    // Their goalie, the second-last opponent, one more far behind the line.
    const double xs[] = {50, c.second_x, -10};
    const double ys[] = {0, c.second_y, 0};
    for (int k = 0; k < 3; ++k) {
      truth::STruthPlayer o;
      o.side = 'r';
      o.unum = k + 1;
      o.x = xs[k];
      o.y = ys[k];
      s.players.push_back(o);
    }
    const STruth t = one_step(s);

    SCycleFacts f = play_on_facts();
    f.self = {20, 0};
    f.ball = {-10, 0};
    for (int k = 0; k < 3; ++k) {
      f.opps[k].known = true;
      f.opps[k].seen = 100;
      f.opps[k].pos = {k == 1 ? c.held_x : xs[k], ys[k]};
    }
    f.opp_offside_line = c.held_x;
    truth::SMeasureOptions o;
    o.own_side = 'l';
    o.unum = 10;
    const truth::SMatchFigures m = truth::Measure({f}, t, o);
    const truth::SFigure* fig = figure(m, "f. offside line");
    ASSERT_NE(fig, nullptr) << c.what;
    EXPECT_EQ(fig->outside, c.outside ? 1 : 0) << c.what;
  }
}

// At our own kick, the opponents near the ball the model misses: one whose record is
// 8 m from him is missed, named with where he stands from the kicker's body (behind
// him, 135 degrees round, on either side); one held by another opponent's record
// 1 m from him is not; one 25 m from the ball does not count.
TEST(TruthMeasure, AtTheOwnKickTheOpponentsNearTheBallMissedAndWhere) {
  for (const char side : {'l', 'r'}) {
    const char their = side == 'l' ? 'r' : 'l';
    const double sx = side == 'l' ? 1.0 : -1.0;  // our frame to the server's
    truth::STruthStep s;
    s.ball_x = sx * 0.5;
    truth::STruthPlayer me;
    me.side = side;
    me.unum = 10;
    me.body = side == 'l' ? 0 : 180;
    s.players.push_back(me);
    // Our frame: behind the kicker (missed), beside him (held by the record of
    // number 3), 25 m away; their 3 himself far off.
    const double xs[] = {-6, 3, 25, 40};
    const double ys[] = {6, -3, 0, 0};
    for (int k = 0; k < 4; ++k) {
      truth::STruthPlayer o;
      o.side = their;
      o.unum = k + 1;
      o.x = sx * xs[k];
      o.y = sx * ys[k];
      s.players.push_back(o);
    }
    const STruth t = one_step(s);

    SCycleFacts f = play_on_facts();
    f.kick = true;
    f.self = {0, 0};
    f.ball = {0.5, 0};
    f.opps[0] = {.known = true, .pos = {-6, -2}, .seen = 80};
    f.opps[2] = {.known = true, .pos = {3, -2}, .seen = 100};
    truth::SMeasureOptions o;
    o.own_side = side;
    o.unum = 10;
    const truth::SMatchFigures m = truth::Measure({f}, t, o);
    const truth::SFigure* fig = figure(m, "a. at the own kick");
    ASSERT_NE(fig, nullptr) << side;
    ASSERT_EQ(fig->values.size(), 1u) << side;
    EXPECT_EQ(fig->values[0], 1.0) << side;
    ASSERT_FALSE(fig->worst.empty()) << side;
    EXPECT_NE(fig->worst[0].second.find(std::string(1, their) + "1 8.5 m at 135, seen 20 ago, off 8.0 m;"),
              std::string::npos)
        << side << ": " << fig->worst[0].second;
  }
}

// The game record's turn of the picture and the angles' wrap.
TEST(TruthMeasure, FramesAndAngles) {
  EXPECT_DOUBLE_EQ(truth::OwnFrame('r', 3, -4).x, -3);
  EXPECT_DOUBLE_EQ(truth::OwnFrame('r', 3, -4).y, 4);
  EXPECT_DOUBLE_EQ(truth::OwnFrame('l', 3, -4).y, -4);
  EXPECT_DOUBLE_EQ(truth::OwnFrameAngle('r', 30), -150);
  EXPECT_DOUBLE_EQ(truth::OwnFrameAngle('r', -170), 10);
  EXPECT_DOUBLE_EQ(truth::AngleDiff(179, -179), -2);
  EXPECT_DOUBLE_EQ(truth::AngleDiff(-180, 0), 180);
  EXPECT_EQ(truth::BodyCommandOf("(attentionto l 2)(turn 45.0)(turn_neck 3)"), "(turn 45.0)");
  EXPECT_EQ(truth::BodyCommandOf("(attentionto l 2)(say \"a\")"), "");
}

TEST(TruthReplay, ADatagramSplitsIntoItsTopLevelCommands) {
  const struct {
    const char* datagram;
    std::vector<std::string> commands;
  } cases[] = {
      {"(dash 50)(say \"a(b\")", {"(dash 50)", "(say \"a(b\")"}},
      {"(change_view (normal high))(turn_neck 3)", {"(change_view (normal high))", "(turn_neck 3)"}},
      {"x (kick 10 0) (turn", {"(kick 10 0)", "(turn"}},  // an unclosed last one runs to the end
      {"", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(truth::SplitCommands(c.datagram), c.commands) << c.datagram;
  }
}

// Recordings of our player 7 on the stand-in (its record converted once into the
// recording form), and of our goalie in the first 250 cycles of a real match
// against the bundled opponent as the relay recorded them (he dashes backward a
// lot). The replay through the player's own code
// sends what the player sent; on the real server, where the model follows the
// recorded commands, in body and neck nearly always but where a datagram came
// while the recorded decision ran, which the replay files before its decision.
TEST(TruthReplay, AReplayGivesTheRecordedCommands) {
  struct Case {
    const char* file;
    bool follow;
    int unum;
    int min_cycles;
    double min_share;  // of the compared cycles, equal in body and neck
  };
  const Case cases[] = {{"standin_l7.tsv", false, 7, 200, 0.9},
                        {"real_goalie_to250.tsv", true, 1, 240, 0.99}};
  for (const Case& c : cases) {
    std::vector<SRecordedDatagram> d;
    std::string error;
    ASSERT_TRUE(truth::ReadRecording(std::string(TRUTH_FIXTURES) + "/" + c.file, &d, &error)) << error;
    truth::SRecordedProgram p;
    ASSERT_TRUE(truth::IdentifyProgram(d, &p));
    EXPECT_EQ(p.unum, c.unum);
    truth::CReplay replay(p, "Zorv", std::string(ZORV_SOURCE_DIR) + "/team/zorvstrategy.conf",
                          std::string(ZORV_SOURCE_DIR) + "/team/zorvscoremessage.conf");
    if (c.follow) {
      replay.FollowRecordedCommands();
    }
    std::vector<SCycleFacts> cycles;
    ASSERT_TRUE(replay.Run(
        d,
        [&](const truth::SReplayCycle& r, CZorvClassPointers* registry) {
          cycles.push_back(truth::ReadFacts(r, registry));
        },
        &error))
        << error;
    truth::SMeasureOptions o;
    o.unum = c.unum;
    const truth::SMatchFigures m = truth::Measure(cycles, STruth(), o);
    EXPECT_GE(m.cycles, c.min_cycles) << c.file;
    EXPECT_GE(m.compared, c.min_cycles) << c.file;
    // A datagram the recorded receive thread filed while its decision ran is not
    // in the replay's cycle at the same moment: that difference is the replay's.
    const auto race = m.differences.find(
        "a datagram arrived while the recorded decision ran (its receive thread filed it meanwhile)");
    const int raced = race == m.differences.end() ? 0 : race->second;
    EXPECT_GE(m.body_equal + raced, c.min_share * m.compared) << c.file;
    EXPECT_EQ(
        m.differences.count("the replay made no decision where the recorded program sent a body command"), 0u)
        << c.file;
  }
}

// The recorded real match as our centre back received it: his model follows the
// record within the see's bounds, also in the steps while the clock stands after a
// goal (each sense_body of a time joined with that time's step of its order).
TEST(TruthReplay, ARecordedMatchJoinsTheRecordStepByStep) {
  const std::string dir = std::string(ZORV_RECORDED_DIR) + "/strong_opponent/";
  std::vector<SRecordedDatagram> d;
  STruth t;
  std::string error;
  if (!truth::ReadRecording(dir + "player3.tsv", &d, &error) ||
      !truth::ReadTruth(dir + "truth.tsv", &t, &error)) {
    GTEST_SKIP() << error;
  }
  truth::SRecordedProgram p;
  ASSERT_TRUE(truth::IdentifyProgram(d, &p));
  truth::CReplay replay(p, "Zorv", std::string(ZORV_SOURCE_DIR) + "/team/zorvstrategy.conf",
                        std::string(ZORV_SOURCE_DIR) + "/team/zorvscoremessage.conf");
  std::vector<double> running, standing;
  ASSERT_TRUE(replay.Run(
      d,
      [&](const truth::SReplayCycle& c, CZorvClassPointers* r) {
        const SCycleFacts f = truth::ReadFacts(c, r);
        const truth::STruthStep* s = t.at(c.time, c.sub);
        const truth::STruthPlayer* me = s != nullptr ? s->find('l', 3) : nullptr;
        if (me == nullptr || !f.self_known || f.self_seen != c.time) {
          return;
        }
        const double e = std::hypot(f.self.x - me->x, f.self.y - me->y);
        (t.by_time.at(c.time).size() > 1 ? standing : running).push_back(e);
      },
      &error))
      << error;
  ASSERT_GT(running.size(), 1500u);
  ASSERT_GT(standing.size(), 300u);
  EXPECT_LT(median(running), 0.2);
  EXPECT_LT(median(standing), 0.2);
}
