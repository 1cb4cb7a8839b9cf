// Reading the real server's text log and game record, on pieces of a real match's files.
#include "tools/realserver/RealServerLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace realserver {
namespace {

const std::string kFixtures = REALSERVER_FIXTURES;

TEST(RealServerLog, TextLinesAreReadOrRefusedWhole) {
  struct Case {
    const char* line;
    bool ok;
    STextLine::EKind kind = STextLine::kDatagram;
    SMoment at = {};
    const char* client = "";
    const char* text = "";
  };
  const Case cases[] = {
      {"0,81\tRecv Zorv_1: (change_view wide high)",
       true,
       STextLine::kDatagram,
       {0, 81},
       "Zorv_1",
       "(change_view wide high)"},
      {"512,31\t(referee free_kick_l)", true, STextLine::kReferee, {512, 31}, "", "free_kick_l"},
      {"300,0\tRecv Zorv2_Coach: (say (freeform \"C5a1\"))",
       true,
       STextLine::kDatagram,
       {300, 0},
       "Zorv2_Coach",
       "(say (freeform \"C5a1\"))"},
      // A team name with an underscore: the uniform number is after the last one.
      {"7,0\tRecv My_Team_11: (turn 5)", true, STextLine::kDatagram, {7, 0}, "My_Team_11", "(turn 5)"},
      // An empty datagram as the server logs it, with and without the trailing blank.
      {"0,38\tRecv Foo_1: ", true, STextLine::kDatagram, {0, 38}, "Foo_1", ""},
      {"0,38\tRecv Foo_1:", true, STextLine::kDatagram, {0, 38}, "Foo_1", ""},
      {"0,42\tRecv Foo_1: garbage", true, STextLine::kDatagram, {0, 42}, "Foo_1", "garbage"},
      {"0,81 Recv Zorv_1: (turn 5)", false},    // no tab
      {"0\tRecv Zorv_1: (turn 5)", false},      // no step
      {"x,1\tRecv Zorv_1: (turn 5)", false},    // not a time
      {"-1,0\tRecv Zorv_1: (turn 5)", false},   // negative
      {"0,81\tRecv Zorv_12: (turn 5)", false},  // no such uniform number
      {"0,81\tRecv Zorv_0: (turn 5)", false},
      {"0,81\tRecv Zorv: (turn 5)", false},   // no uniform number
      {"0,81\tRecv Zorv_1 (turn 5)", false},  // no colon
      {"0,81\t(referee play on)", false},     // two words
      {"0,81\t(referee )", false},
      {"0,81\tSend Zorv_1: (see 0)", false},
      {"", false},
  };
  for (const Case& c : cases) {
    STextLine line;
    line.text = "untouched";
    ASSERT_EQ(ParseTextLine(c.line, &line), c.ok) << c.line;
    if (!c.ok) {
      EXPECT_EQ(line.text, "untouched") << c.line;
      continue;
    }
    EXPECT_EQ(line.kind, c.kind) << c.line;
    EXPECT_EQ(line.at, c.at) << c.line;
    EXPECT_EQ(line.client, c.client) << c.line;
    EXPECT_EQ(line.text, c.text) << c.line;
  }
}

TEST(RealServerLog, CommandNamesSkipQuotedParenthesesAndRefuseWhatIsNoCommandRow) {
  struct Case {
    const char* text;
    std::vector<std::string> names;  // empty: refused
  };
  const Case cases[] = {
      {"(attentionto l 2)(kick 51.1 -141.1)(say \"0RWC3gyDA\")", {"attentionto", "kick", "say"}},
      // A say text of the team's alphabet holds parentheses.
      {"(attentionto l 7)(say \"4(K0\")(dash 30)", {"attentionto", "say", "dash"}},
      {"(say \"COI1qWKE)8\")(turn 5)", {"say", "turn"}},
      {"(synch_see)(ear (off opp))(clang (ver 7 8))", {"synch_see", "ear", "clang"}},
      {"(pointto off)(pointto off)(turn 180.0)", {"pointto", "pointto", "turn"}},
      {"(dash 10) (turn 5)", {"dash", "turn"}},
      {"", {}},
      {"garbage", {}},
      {"(dash 10", {}},
      {"dash 10)", {}},
      {"(dash 10))", {}},
      {"()", {}},
      {"(say \"abc)", {}},
      {"\"x\"(dash 1)", {}},
      {"(dash 1)x", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names = {"untouched"};
    bool ok = CommandNames(c.text, &names);
    EXPECT_EQ(ok, !c.names.empty()) << c.text;
    EXPECT_EQ(names, ok ? c.names : std::vector<std::string>{"untouched"}) << c.text;
  }
}

TEST(RealServerLog, TouchesAreKicksAndTacklesWithoutTheirFault) {
  struct Case {
    unsigned state;
    bool touched;
  };
  // 0x1 stands, 0x9 the goalie, 0x801 a collision: no touch.
  const Case cases[] = {{0x1, false}, {0x9, false},   {0x801, false},  {0x3, true},   {0x803, true},
                        {0x7, false}, {0x1001, true}, {0x3001, false}, {0x1441, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(TouchedBall(c.state), c.touched) << std::hex << c.state;
  }
}

TEST(RealServerLog, ReadsPiecesOfARealMatch) {
  std::vector<STextLine> log;
  std::string error;
  ASSERT_TRUE(ReadTextLog(kFixtures + "/match.rcl", &log, &error)) << error;
  std::vector<std::string> referee;
  int coach = 0;
  for (const STextLine& l : log) {
    if (l.kind == STextLine::kReferee) {
      referee.push_back(std::to_string(l.at.time) + "," + std::to_string(l.at.step) + " " + l.text);
    } else if (l.client == "Zorv_Coach") {
      ++coach;
    }
  }
  EXPECT_EQ(referee, (std::vector<std::string>{"0,134 kick_off_l", "0,134 play_on", "143,0 goal_r_1",
                                               "143,51 kick_off_l", "144,0 play_on", "300,0 half_time",
                                               "300,0 before_kick_off", "300,29 kick_off_r", "300,29 play_on",
                                               "600,0 time_up", "600,0 time_over"}));
  EXPECT_GT(coach, 0);
  EXPECT_EQ(log.front().text, "(init Zorv (version 12.10))");

  SGameRecord record;
  ASSERT_TRUE(ReadGameRecord(kFixtures + "/match.rcg", &record, &error)) << error;
  EXPECT_EQ(record.teams[0], "Zorv");
  EXPECT_EQ(record.teams[1], "Zorv2");
  EXPECT_EQ(record.score[0], 0);
  EXPECT_EQ(record.score[1], 1);
  ASSERT_GE(record.modes.size(), 4u);
  EXPECT_EQ(record.modes[1].mode, "goal_r");
  EXPECT_EQ(record.modes[1].time, 143);
  // The goal's change comes after the steps 1, 2, 108, 133 and 142.
  EXPECT_EQ(record.modes[1].shows_before, 5u);
  ASSERT_FALSE(record.shows.empty());
  const SShow& first = record.shows.front();
  EXPECT_EQ(first.time, 1);
  ASSERT_EQ(first.players.size(), 22u);
  EXPECT_EQ(first.players[0].side, 'l');
  EXPECT_EQ(first.players[0].unum, 1);
  EXPECT_EQ(first.players[0].state, 0x9u);
  EXPECT_DOUBLE_EQ(first.players[0].x, -46.5);
  ASSERT_TRUE(first.has_ball);
  EXPECT_DOUBLE_EQ(first.ball_x, -0.9697);
  EXPECT_DOUBLE_EQ(first.ball_vy, -0.7063);
  // The kick-off's taker kicked in that step.
  EXPECT_EQ(first.players[9].unum, 10);
  EXPECT_EQ(first.players[9].state, 0x3u);
  EXPECT_EQ(first.players[11].side, 'r');
}

TEST(RealServerLog, APlayerNotInTheMatchIsNoPlayerOfTheStep) {
  // As the real server writes a side no client joined: state 0, off the pitch.
  const std::string text =
      "ULG6\n(show 1 ((b) 0.069 2.3125 0.0649 2.1738) ((l 1) 0 0x9 -46.6934 -0.0099 -0.0774 -0.0039 0 0 (v h "
      "180) (fp 0 0) (s 8000 1 1 130555) (f l 10) (c 0 1 0 0 1 3 1 44 0 0 45 0)) ((r 1) 0 0 3 -37 0 0 0 0 (v "
      "h 90) "
      "(fp 0 0) (s 8000 1 1 130600) (c 0 0 0 0 0 0 0 0 0 0 0 0)))\n";
  SGameRecord record;
  std::string error;
  ASSERT_TRUE(ParseGameRecord(text, &record, &error)) << error;
  ASSERT_EQ(record.shows.size(), 1u);
  ASSERT_EQ(record.shows[0].players.size(), 1u);
  EXPECT_EQ(record.shows[0].players[0].side, 'l');
  EXPECT_EQ(record.shows[0].players[0].state, 0x9u);
}

TEST(RealServerLog, RefusesAGameRecordItCannotRead) {
  const std::string show = "(show 1 ((b) 0 0 0 0) ((l 1) 0 0x9 -46.5 0 0 0 164.41 0 (v h 180)))";
  SGameRecord record;
  std::string error;
  ASSERT_TRUE(ParseGameRecord("ULG6\n" + show + "\n", &record, &error)) << error;
  ASSERT_EQ(record.shows.size(), 1u);
  const std::string bad[] = {
      "",                                              // nothing
      show + "\n",                                     // no header
      "ULG5\n" + show + "\n",                          // another version
      "ULG6\n(show x ((b) 0 0 0 0))\n",                // no time
      "ULG6\n(show 1 ((l 12) 0 0x1 0 0 0 0 0 0))\n",   // no such player
      "ULG6\n(show 1 ((l 1) 0 0xzz 0 0 0 0 0 0))\n",   // not a state
      "ULG6\n(show 1 ((l 1) 0 0x1 nan 0 0 0 0 0))\n",  // not a place
      "ULG6\n(show 1 ((l 1) 0 0x1))\n",                // cut short
      "ULG6\n(show 1 ((b) 0 inf 0 0))\n",              // not a ball's place
      "ULG6\n(show 1 ((b) 0 0 0))\n",                  // a ball without its velocity
      "ULG6\n(playmode 1)\n",                          // no mode
      "ULG6\n(team 1 A B 0)\n",                        // no right score
      "ULG6\n(weather 1 rain)\n",                      // no such line
      "ULG6\n" + std::string(70000, '(') + "\n",       // a line beyond any the server writes
  };
  for (const std::string& text : bad) {
    SGameRecord untouched;
    untouched.teams[0] = "kept";
    EXPECT_FALSE(ParseGameRecord(text, &untouched, &error)) << text.substr(0, 60);
    EXPECT_EQ(untouched.teams[0], "kept");
  }
  EXPECT_FALSE(ReadGameRecord(kFixtures + "/no_such_file.rcg", &record, &error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}

}  // namespace
}  // namespace realserver
