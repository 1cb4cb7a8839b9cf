// The on-ball figures on a small game record built to hold each case of their
// definitions, their rows in the report and their sums over a series.
#include "tools/report/MatchReportOnBall.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace report {
namespace {

struct SP {
  char side;
  int unum;
  int type;
  unsigned state;
  double x, y;
  long kick, turn, tackle;
};

std::string Player(const SP& p) {
  char text[256];
  std::snprintf(
      text, sizeof text,
      " ((%c %d) %d 0x%x %g %g 0 0 0 0 (v h 180) (s 8000 1 1 130600) (c %ld 0 %ld 0 0 0 0 0 %ld 0 0))",
      p.side, p.unum, p.type, p.state, p.x, p.y, p.kick, p.turn, p.tackle);
  return text;
}

std::string Show(int time, double bx, double by, double vx, double vy, const SP& l1, const SP& r1) {
  char head[128];
  std::snprintf(head, sizeof head, "(show %d ((b) %g %g %g %g)", time, bx, by, vx, vy);
  return head + Player(l1) + Player(r1) + ")\n";
}

// l1 is of type 0 (kickable distance 0.3 + 0.7 + 0.085 = 1.085 m), r1 of type 1 (0.3 +
// 0.6 + 0.085 = 0.985 m, top speed 1.05 both). Each show is the end of a step; the
// comments name the step that starts at it.
std::string Fixture() {
  std::string rcg =
      "ULG6\n"
      "(server_param (ball_decay 0.94)(ball_size 0.085)(game_log_dir \"./\"))\n"
      "(player_type (id 0)(player_speed_max 1.05)(player_size 0.3)(kickable_margin 0.7))\n"
      "(player_type (id 1)(player_speed_max 1.05)(player_size 0.3)(kickable_margin 0.6))\n"
      "(playmode 1 play_on)\n"
      "(team 1 Zorv Opp 0 0)\n";
  // 0: l1 kicks with the ball 0.5 m from him: a touch of ours.
  rcg += Show(1, 0, 0, 0, 0, {'l', 1, 0, 1, 0.5, 0, 0, 0, 0}, {'r', 1, 1, 1, 10, 0, 0, 0, 0});
  // 1: the ball is 1.5 m from l1, out of his reach: a loose ball. On its path r1 (8 m
  // off) could reach it 3 cycles on, l1 behind it never within 3 cycles.
  rcg += Show(2, 2, 0, 1.6, 0, {'l', 1, 0, 3, 0.5, 0, 1, 0, 0}, {'r', 1, 1, 1, 10, 0, 0, 0, 0});
  // 2: l1's kick count rises with the ball 3.1 m away: no touch.
  rcg += Show(3, 3.6, 0, 1.5, 0, {'l', 1, 0, 1, 0.5, 0, 1, 0, 0}, {'r', 1, 1, 1, 9, 0, 0, 0, 0});
  rcg += Show(4, 5, 0, 1, 0, {'l', 1, 0, 3, 0.5, 0, 2, 0, 0}, {'r', 1, 1, 1, 7, 0, 0, 0, 0});
  // 4: both in reach; r1 tackles the ball, l1's tackle fails (no touch, but played).
  rcg += Show(5, 6, 0, 0.9, 0, {'l', 1, 0, 1, 5.5, 0, 2, 0, 0}, {'r', 1, 1, 1, 6.5, 0, 0, 0, 0});
  rcg += Show(6, 8, 0, 1.5, 0, {'l', 1, 0, 0x3001, 5.5, 0, 2, 0, 1}, {'r', 1, 1, 0x1001, 6.5, 0, 0, 0, 1});
  // 6: the ball went out; l1's kick-in is the next touch after r1's tackle (no loose
  // ball: it left play), and it is not one of the play_on touches.
  rcg += "(playmode 7 kick_in_l)\n";
  rcg += Show(7, 8, 34, 0, 0, {'l', 1, 0, 1, 8, 33.5, 2, 0, 1}, {'r', 1, 1, 1, 6.5, 0, 0, 0, 1});
  rcg += "(playmode 8 play_on)\n";
  // 7, 8: the ball in l1's reach, no kick or tackle from him; in 8 he turns.
  rcg += Show(8, 8, 33, 0, -0.5, {'l', 1, 0, 1, 8, 33.5, 3, 0, 1}, {'r', 1, 1, 1, 6.5, 0, 0, 0, 1});
  rcg += Show(9, 8, 32.6, 0, 0, {'l', 1, 0, 1, 8, 33.3, 3, 0, 1}, {'r', 1, 1, 1, 6.5, 0, 0, 1, 1});
  // 9: l1 kicks; a goal follows before the next touch (the kick-off): not followed.
  rcg += Show(10, 8, 32.6, 0, 0, {'l', 1, 0, 1, 8, 33.3, 3, 1, 1}, {'r', 1, 1, 1, 6.5, 0, 0, 2, 1});
  rcg += Show(11, 20, 20, 2, -1, {'l', 1, 0, 3, 8, 33.3, 4, 1, 1}, {'r', 1, 1, 1, 6.5, 0, 0, 2, 1});
  rcg += "(playmode 11 goal_l)\n(playmode 11 kick_off_r)\n";
  rcg += Show(11, 0, 0, 0, 0, {'l', 1, 0, 1, -8, 0, 4, 1, 1}, {'r', 1, 1, 1, -0.3, 0, 0, 2, 1});
  rcg += "(playmode 12 play_on)\n";
  // 12: a gap of 3 cycles follows: r1's kick across it and l1's ball in reach not counted.
  rcg += Show(12, 1, 0, 1, 0, {'l', 1, 0, 1, 1.5, 0, 4, 1, 1}, {'r', 1, 1, 3, -0.3, 0, 1, 2, 1});
  rcg += Show(15, 1, 0, 1, 0, {'l', 1, 0, 1, 1.5, 0, 4, 1, 1}, {'r', 1, 1, 3, -0.3, 0, 2, 2, 1});
  return rcg;
}

const char kTextLog[] =
    "9,0\tRecv Zorv_1: (turn 150)\n"
    "9,0\tRecv Zorv_1: (turn -150)\n"                     // the same player and step: once
    "9,0\tRecv Opp_1: (turn 170)\n"                       // 25 m from the ball
    "10,0\tRecv Zorv_1: (turn 100)\n"                     // under 120 degrees
    "10,0\tRecv Zorv_1: (dash 50)(say \"(turn 150)\")\n"  // a say text
    "8,0\tRecv Zorv_1: (turn 130)\n";                     // the server took no turn in that step

TEST(MatchReportOnBall, EachDefinitionOnASmallRecord) {
  realserver::SGameRecord record;
  std::string error;
  ASSERT_TRUE(realserver::ParseGameRecord(Fixture(), &record, &error)) << error;
  std::vector<realserver::STextLine> log;
  ASSERT_TRUE(realserver::ParseTextLog(kTextLog, &log, &error)) << error;
  SOnBall figures = OnBallFigures(record, log);
  SOnBallSide ours;
  ours.touches = 2;             // steps 0 and 9 (not 2: the ball was out of reach; not 6: kick_in)
  ours.touches_other_next = 1;  // step 0, r1 next; step 9 was followed by a goal
  ours.loose_first = 0;
  ours.loose_won = 0;
  ours.in_reach = 5;       // steps 0, 4, 7, 8, 9 (not 6: kick_in; not 12: a gap follows)
  ours.in_reach_idle = 2;  // 7 and 8 (4: a failed tackle is a tackle from him)
  ours.big_turns = 1;
  SOnBallSide theirs;
  theirs.touches = 1;  // step 4 (not 11: kick_off; not 12: a gap follows)
  theirs.touches_other_next = 1;
  theirs.loose_first = 1;  // after step 0
  theirs.loose_won = 1;
  theirs.in_reach = 1;
  theirs.in_reach_idle = 0;
  theirs.big_turns = 0;
  EXPECT_EQ(figures.side[0], ours);
  EXPECT_EQ(figures.side[1], theirs);
  EXPECT_EQ(figures.teams[0], "Zorv");
  // A side no team took is "null" in the record: shown as nobody, not by that word.
  std::string alone = Fixture();
  alone.replace(alone.find(" Opp "), 5, " null ");
  ASSERT_TRUE(realserver::ParseGameRecord(alone, &record, &error)) << error;
  EXPECT_EQ(OnBallFigures(record, log).teams[1], "nobody");
  ASSERT_TRUE(realserver::ParseGameRecord(Fixture(), &record, &error)) << error;

  // The record's counts taken away: no touch, no turn, no cycle left unplayed.
  std::string plain = Fixture();
  for (std::size_t at = plain.find(" (c "); at != std::string::npos; at = plain.find(" (c ", at)) {
    plain.erase(at, plain.find(')', at) - at + 1);
  }
  ASSERT_TRUE(realserver::ParseGameRecord(plain, &record, &error)) << error;
  figures = OnBallFigures(record, log);
  for (const SOnBallSide& side : figures.side) {
    EXPECT_EQ(side.touches, 0);
    EXPECT_EQ(side.big_turns, 0);
    EXPECT_EQ(side.in_reach_idle, 0);
  }
  EXPECT_EQ(figures.side[0].in_reach, 5);
}

TEST(MatchReportOnBall, TheReaderTakesTypesAndCountsOfARealRecord) {
  realserver::SGameRecord record;
  std::string error;
  ASSERT_TRUE(realserver::ReadGameRecord(std::string(REALSERVER_FIXTURES) + "/match.rcg", &record, &error))
      << error;
  ASSERT_FALSE(record.shows.empty());
  const realserver::SShowPlayer& goalie = record.shows[0].players[0];
  EXPECT_TRUE(goalie.has_counts);
  EXPECT_EQ(goalie.turn_count, 1);  // "(c 0 0 1 0 1 3 1 53 0 0 54 0)"
  EXPECT_DOUBLE_EQ(goalie.body, 164.41);
  EXPECT_EQ(record.shows[0].players[1].type, 6);
  // A player type line as the server writes it (v19, with the fields after v12's).
  const std::string text =
      "ULG6\n(server_param (ball_decay 0.9)(ball_size 0.1)(game_log_dir \"./\"))\n"
      "(player_type (id 1)(player_speed_max 1.05)(stamina_inc_max 45.3125)(player_decay 0.391592)"
      "(inertia_moment 4.78981)(dash_power_rate 0.00594791)(player_size 0.3)(kickable_margin 0.651591)"
      "(kick_rand 0.0515907)(extra_stamina 70.7678)(effort_max 0.916929)(effort_min 0.516929)"
      "(kick_power_rate 0.027)(foul_detect_probability 0.5)(catchable_area_l_stretch 1.13139))\n";
  ASSERT_TRUE(realserver::ParseGameRecord(text, &record, &error)) << error;
  ASSERT_EQ(record.player_types.size(), 1u);
  EXPECT_EQ(record.player_types[0].id, 1);
  EXPECT_DOUBLE_EQ(record.player_types[0].kickable_margin, 0.651591);
  EXPECT_DOUBLE_EQ(record.player_types[0].player_speed_max, 1.05);
  EXPECT_DOUBLE_EQ(record.ball_size, 0.1);
  EXPECT_DOUBLE_EQ(record.ball_decay, 0.9);
}

TEST(MatchReportOnBall, RowsReadBackAndSummedOverASeries) {
  SOnBall a;
  a.teams[0] = "Zorv";
  a.teams[1] = "Opp";
  a.side[0] = {10, 1, 4, 2, 20, 10, 7};
  a.side[1] = {30, 3, 12, 9, 40, 10, 2};
  SOnBall b = a;
  b.side[0] = {30, 9, 6, 3, 20, 0, 1};
  std::string lines = OnBallLines(a);
  EXPECT_NE(lines.find("1 (10%)"), std::string::npos) << lines;
  SOnBall read;
  ASSERT_TRUE(ReadOnBallLines("score 0-3\n" + lines + "other lines\n", &read));
  EXPECT_EQ(read.side[0], a.side[0]);
  EXPECT_EQ(read.side[1], a.side[1]);
  // A row missing, or a row's cell that is no count: nothing read.
  std::string cut = lines.substr(0, lines.find("  turns"));
  EXPECT_FALSE(ReadOnBallLines(cut, &read));
  std::string bad = lines;
  bad.replace(bad.find("  touches ") + 60, 3, "x");
  EXPECT_FALSE(ReadOnBallLines(bad, &read));

  std::string series = SeriesOnBallLines({a, b});
  // Ours: 40 touches, 10 of them followed by theirs (25 %, not the mean of 10 % and 30 %).
  EXPECT_NE(series.find("over 2 matches"), std::string::npos);
  SOnBall sums;
  ASSERT_TRUE(ReadOnBallLines(series, &sums));
  EXPECT_EQ(sums.side[0].touches, 40);
  EXPECT_EQ(sums.side[0].touches_other_next, 10);
  EXPECT_NE(series.find("10 (25%)"), std::string::npos) << series;
  EXPECT_EQ(sums.side[1].loose_won, 18);
  EXPECT_EQ(SeriesOnBallLines({}), "");
}

}  // namespace
}  // namespace report
