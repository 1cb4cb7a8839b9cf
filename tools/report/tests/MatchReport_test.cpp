// The match report on small stand-in summaries, team script outputs and pieces of a
// real match: the lines it prints and the reasons it finds a match not healthy.
#include "tools/report/MatchReport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace report {
namespace {

std::string ReadFixture(const std::string& dir, const std::string& name) {
  std::ifstream in(dir + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A stand-in match of two halves of 100 cycles from its summary's lines.
SMatch StandinMatch(const std::string& summary) {
  SMatch m;
  m.server = EServer::kStandin;
  m.teams = {"Zorv", "Zorv2"};
  m.half_cycles = 100;
  m.halves = 2;
  m.has_summary = standin::ParseSummary("teams Zorv Zorv2\n" + summary, &m.summary);
  EXPECT_TRUE(m.has_summary) << summary;
  return m;
}

// Both teams' programs, each ended with status 0 and printing nothing.
std::vector<SProgram> QuietPrograms() {
  std::vector<SProgram> programs;
  for (const char* team : {"Zorv", "Zorv2"}) {
    for (const char* name : {"player1_goalie", "player2", "coach"}) {
      programs.push_back(SProgram{team, name, true, 0, {}, {}});
    }
  }
  return programs;
}

// A healthy match: both kick-offs taken, a goal in the first half, play_on in both.
const std::string kHealthy =
    "score 1 0\npenalties 0 0\n"
    "mode 0 kick_off_l 0\nmode 0 play_on 3\nmode 40 goal_l 45\nmode 40 kick_off_r 50\nmode 40 play_on 52\n"
    "mode 100 half_time 112\nmode 100 kick_off_r 114\nmode 100 play_on 116\nmode 150 goal_kick_l 170\n"
    "mode 150 play_on 175\nmode 200 time_over 230\n"
    "event 0 3 kick l10\nevent 30 33 kick l7\nevent 38 43 kick r4\nevent 39 44 tackle l9\n"
    "event 40 52 kick r9\nevent 60 62 catch l1\nevent 70 72 catch r1\nevent 80 82 catch l1\n"
    "event 100 116 kick r10\nevent 150 172 kick l1\nevent 150 174 kick l2\nevent 150 175 kick l1\n";

TEST(MatchReport, StandinLinesFromTheSummary) {
  const std::string lines = StandinLines(StandinMatch(kHealthy));
  EXPECT_EQ(
      lines,
      "play modes: kick_off_l@0 play_on@0 goal_l@40 kick_off_r@40 play_on@40 half_time@100 kick_off_r@100\n"
      "    play_on@100 goal_kick_l@150 play_on@150 time_over@200\n"
      "goals per half (left-right): 1-0 0-0\n"
      "catches: l1 2 r1 1\n"
      // Each of a side's touches from the set piece's step to the next mode's, once.
      "takers: kick_off_l@0:l10 kick_off_r@40:r9 kick_off_r@100:r10 goal_kick_l@150:l1,l2\n");

  const std::string shoot_out = StandinLines(StandinMatch(
      "score 0 0\npenalties 3 2\nmode 0 kick_off_l 0\nmode 0 play_on 2\nmode 200 penalty_setup_l 230\n"
      "mode 200 penalty_ready_l 240\nevent 200 245 kick l9\n"));
  EXPECT_NE(shoot_out.find("catches: none\n"), std::string::npos);
  // The last mode's span runs to the end of the match.
  EXPECT_NE(shoot_out.find("takers: kick_off_l@0:- penalty_ready_l@200:l9\n"), std::string::npos)
      << shoot_out;
}

// The report's long lines cut at blanks, the pieces after the first indented by four.
TEST(MatchReport, LongLinesAreCutAtBlanksWithinTheWidth) {
  struct SCase {
    const char* line;
    std::size_t width;
    const char* wrapped;
  };
  const SCase cases[] = {
      {"", 10, "\n"},
      {"short line", 20, "short line\n"},
      {"aaaa bbbb", 9, "aaaa bbbb\n"},
      {"aaaa bbbb cccc", 9, "aaaa bbbb\n    cccc\n"},
      // The later pieces have four characters less room.
      {"aa bb cc dd ee ff", 8, "aa bb cc\n    dd\n    ee\n    ff\n"},
      {"aaaa bbbb cccc dddd", 13, "aaaa bbbb\n    cccc dddd\n"},
      // A word longer than its line stands alone; nothing is cut inside a word.
      {"x averyveryverylongword y", 10, "x\n    averyveryverylongword\n    y\n"},
      {"abcdefghijkl", 5, "abcdefghijkl\n"},
      // Blanks at a cut and at the end give no empty piece.
      {"aaaa bbbb   cccc ", 9, "aaaa bbbb\n    cccc\n"},
      {"aaaa bbbb ", 9, "aaaa bbbb\n"},
  };
  for (const SCase& c : cases) {
    EXPECT_EQ(WrapLine(c.line, c.width), c.wrapped) << c.line << " in " << c.width;
  }

  // A long match's lines: none past the width, and the pieces joined give the line.
  std::string summary = "score 0 0\npenalties 0 0\n";
  std::string modes;
  for (int t = 0; t < 2000; t += 50) {
    summary += "mode " + std::to_string(t) + " kick_in_l " + std::to_string(t) + "\nmode " +
               std::to_string(t) + " play_on " + std::to_string(t + 1) + "\n";
    modes += " kick_in_l@" + std::to_string(t) + " play_on@" + std::to_string(t);
  }
  SMatch m = StandinMatch(summary);
  m.half_cycles = 1000;
  const std::string lines = StandinLines(m);
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) {
    EXPECT_LE(line.size(), kReportWidth) << line;
  }
  std::string joined = lines;
  for (std::size_t at = joined.find("\n    "); at != std::string::npos; at = joined.find("\n    ", at)) {
    joined.replace(at, 5, " ");
  }
  EXPECT_TRUE(joined.starts_with("play modes:" + modes + "\n")) << lines;

  // The whole report but the table's header and rows (a row a program, as wide as its
  // columns) and the verdict, which stays one line.
  std::istringstream full(FullReport(m, QuietPrograms()));
  for (std::string line; std::getline(full, line);) {
    if (!line.starts_with("program ") && !line.starts_with("Zorv") && !line.starts_with("healthy: ")) {
      EXPECT_LE(line.size(), kReportWidth) << line;
    }
  }
}

// The report's first lines: who played, the score, who won, then the goals.
TEST(MatchReport, TheReportOpensWithTheResultAndTheGoals) {
  const char* kGoals = "goals (scorer: the last of the scoring side to kick or tackle the ball):";
  struct SCase {
    const char* what;
    SMatch match;
    std::string first_lines;
  };
  SMatch idle = StandinMatch("score 3 0\npenalties 0 0\n");
  idle.summary.teams[1].clear();
  idle.teams = {"Zorv"};
  idle.idle_opponent = true;
  SMatch base = StandinMatch("score 0 2\npenalties 0 0\n");
  base.summary.teams[1].clear();
  base.teams = {"Zorv"};
  base.opponent = "base";
  SMatch alone = base;
  alone.opponent.clear();
  alone.summary.score[1] = 0;
  SMatch running;
  running.server = EServer::kRunning;
  running.teams = {"Zorv"};
  running.opponent = "base";
  SMatch unread = StandinMatch(kHealthy);
  unread.has_summary = false;
  const SCase cases[] = {
      {"the left won", StandinMatch(kHealthy),
       "Zorv 1 - 0 Zorv2: Zorv won\n" + std::string(kGoals) + " goal_l@40:l9\n"},
      {"a level score decided by penalties",
       StandinMatch("score 0 0\npenalties 3 4\nmode 0 kick_off_l 0\nmode 0 play_on 2\n"),
       "Zorv 0 - 0 Zorv2 (penalties 3-4): Zorv2 won\n" + std::string(kGoals) + " none\n"},
      {"drawn", StandinMatch("score 2 2\npenalties 0 0\n"), "Zorv 2 - 2 Zorv2: drawn\n"},
      {"the stand-in's idle team", idle, "Zorv 3 - 0 Idle: Zorv won\n"},
      {"an opponent's folder, named by the script", base, "Zorv 0 - 2 base: base won\n"},
      {"one team alone", alone, "Zorv 0 - 0 nobody: Zorv played alone\n"},
      {"a server started elsewhere", running,
       "Zorv against base: the score stays with the server, which was started elsewhere\n"},
      {"the server's account unread", unread,
       "Zorv against Zorv2: no score (the server's account cannot be read)\n"},
  };
  for (const SCase& c : cases) {
    EXPECT_TRUE(FullReport(c.match, QuietPrograms()).starts_with(c.first_lines))
        << c.what << ":\n"
        << FullReport(c.match, QuietPrograms());
  }
}

// Which matches are healthy and the reasons of the others, one case a row.
TEST(MatchReport, AMatchIsNotHealthyForEachOfItsReasons) {
  struct SCase {
    const char* what;
    std::string summary;
    std::vector<std::string> problems;
  };
  const SCase cases[] = {
      {"both kick-offs taken, play_on in both halves", kHealthy, {}},
      {"one team alone: nobody takes the second half's kick-off",
       "score 0 0\npenalties 0 0\nmode 0 kick_off_l 0\nmode 0 play_on 2\nmode 100 half_time 110\n"
       "mode 100 kick_off_r 112\nmode 200 time_over 300\n",
       {"kick_off_r@100 not taken (next: time_over@200)", "no play_on in half 2"}},
      {"no kick-off taken at all",
       "score 0 0\npenalties 0 0\nmode 0 kick_off_l 0\nmode 100 half_time 100\nmode 100 kick_off_r 100\n",
       {"kick_off_l@0 not taken (next: half_time@100)", "kick_off_r@100 not taken (next: the end)",
        "no play_on in the match"}},
      {"a goal in the half's last cycles leaves its kick-off to the end",
       "score 0 1\npenalties 0 0\nmode 0 kick_off_l 0\nmode 0 play_on 2\nmode 99 goal_r 101\n"
       "mode 99 kick_off_l 110\nmode 100 half_time 112\nmode 100 kick_off_r 114\nmode 100 play_on 116\n"
       "mode 200 time_over 220\n",
       {}},
      {"a command the server refused, named with its cycle, mode and answer",
       kHealthy + "refusal 0 3 coach_l before_kick_off (warning no_such_player) (change_player_type 11 3)\n",
       {"the server refused: refusal 0 3 coach_l before_kick_off (warning no_such_player) "
        "(change_player_type 11 3)"}},
  };
  for (const SCase& c : cases) {
    EXPECT_EQ(HealthProblems(StandinMatch(c.summary), QuietPrograms()), c.problems) << c.what;
  }
  // Quiet programs prove no play: without the server's own account the match is not healthy.
  SMatch unread = StandinMatch(kHealthy);
  unread.has_summary = false;
  EXPECT_EQ(HealthProblems(unread, QuietPrograms()),
            std::vector<std::string>{
                "the stand-in's summary cannot be read: play_on and the kick-offs are unchecked"});
  unread.server = EServer::kReal;
  EXPECT_EQ(HealthProblems(unread, QuietPrograms()),
            std::vector<std::string>{
                "the real server's logs cannot be read: play_on and the kick-offs are unchecked"});
  EXPECT_EQ(FullReport(unread, QuietPrograms()).find("\nhealthy"), std::string::npos);

  // An opponent's team script that failed: the match was stopped, whatever was played.
  SMatch stopped = StandinMatch(kHealthy);
  stopped.teams = {"Zorv"};
  stopped.opponent = "base";
  stopped.opponent_status = 3;
  stopped.opponent_lines = {"no programs here"};
  std::vector<SProgram> ours = QuietPrograms();
  ours.resize(3);
  // Our programs stopped with the match (SIGTERM) are not named; one that failed is.
  ours[0].status = 143;
  ours[1].status = 1;
  EXPECT_EQ(
      HealthProblems(stopped, ours),
      (std::vector<std::string>{
          "the opponent's team script (base) ended with status 3: the match was stopped; its last lines:\n"
          "    no programs here",
          "Zorv/player2 ended with status 1"}));
  EXPECT_TRUE(
      FullReport(stopped, ours)
          .starts_with(
              "Zorv against base: the match was stopped, as the opponent's team script failed (below)\n"))
      << FullReport(stopped, ours);
  ours[0].status = 0;
  ours[1].status = 0;
  // A team whose script started no program (it refused its options) is no healthy team.
  SMatch none = StandinMatch(kHealthy);
  EXPECT_EQ(
      HealthProblems(none, ours),
      std::vector<std::string>{"Zorv2: no program of the team ran (its team script's output: Zorv2.start)"});
  none.server = EServer::kRunning;
  EXPECT_EQ(HealthProblems(none, {}),
            (std::vector<std::string>{
                "Zorv: no program of the team ran (its team script's output: Zorv.start)",
                "Zorv2: no program of the team ran (its team script's output: Zorv2.start)"}));
}

TEST(MatchReport, ProgramsThatFailedOrRefusedAreNamedWithTheirLines) {
  std::vector<SProgram> programs = QuietPrograms();
  // The team script's statuses: a number, and a failed program's last lines below it.
  ReadExitStatuses(
      "team Zorv against 127.0.0.1:6000, programs of /x/build, outputs in /tmp/x\nplayer1_goalie: exit 0\n"
      "player2: exit 1, its last lines:\n  Error to initiate connection with server.\n  bye\ncoach: exit 0\n"
      "stopped on request\n",
      "Zorv", &programs);
  const SProgram& p2 = programs[1];
  EXPECT_TRUE(p2.has_status);
  EXPECT_EQ(p2.status, 1);
  EXPECT_EQ(p2.last_lines, (std::vector<std::string>{"Error to initiate connection with server.", "bye"}));
  EXPECT_EQ(programs[2].status, 0);

  const std::string missing =
      "Cannot use the team strategy file /x/zorvstrategy.conf: cannot be opened; the player plays the role "
      "CM.";
  programs[0].output = "hello\n" + missing + "\n";
  programs[3].output = missing + "\nRefused -player_port 70000: out of range.\n";
  programs[4].output = "configuration file /x/zorvsoccer.conf line 7: no such key, discarded.\n";
  programs[5].has_status = false;
  // Two of the other team failed alike, with the same lines.
  ReadExitStatuses("player1_goalie: exit 3, its last lines:\n  no\nplayer2: exit 3, its last lines:\n  no\n",
                   "Zorv2", &programs);
  EXPECT_EQ(HealthProblems(StandinMatch(kHealthy), programs),
            (std::vector<std::string>{
                "Zorv/player2 ended with status 1, its last lines:\n"
                "    Error to initiate connection with server.\n    bye",
                "Zorv2/player1_goalie and 1 other ended with status 3, their last lines:\n    no",
                "Zorv2/coach: its team script gave no exit status",
                "Zorv/player1_goalie and 1 other: " + missing,
                "Zorv2/player1_goalie: Refused -player_port 70000: out of range.",
                "Zorv2/player2: configuration file /x/zorvsoccer.conf line 7: no such key, discarded.",
            }));
  // Programs that failed alike share one line of the script; the status file names
  // each, and each keeps its own output's last lines.
  std::vector<SProgram> grouped = QuietPrograms();
  grouped[1].output =
      "a\nb\n\nError to initiate connection with server.\nNo answer from 127.0.0.1:6000 in 5 s.\n";
  ReadExitStatuses("player1_goalie: exit 0\n2 players: exit 1, their last lines:\n  x\n", "Zorv", &grouped);
  ReadStatusFile("player1_goalie 0\nplayer2 1\nplayer3 garbage\n\n", "Zorv", &grouped);
  EXPECT_EQ(grouped[1].status, 1);
  EXPECT_EQ(grouped[1].last_lines, (std::vector<std::string>{"b", "Error to initiate connection with server.",
                                                             "No answer from 127.0.0.1:6000 in 5 s."}));
  EXPECT_TRUE(grouped[0].last_lines.empty());

  EXPECT_TRUE(RefusalLines("Busy..\nthe line 3: of a song\nfile a line b: c\n").empty());

  const std::string full = FullReport(StandinMatch(kHealthy), programs);
  EXPECT_NE(full.find("\nnot healthy:\n  Zorv/player2 ended with status 1"), std::string::npos) << full;
  EXPECT_NE(FullReport(StandinMatch(kHealthy), QuietPrograms()).find("\nhealthy: "), std::string::npos);
}

TEST(MatchReport, StandinTableRowsFromTheSummaryAndTheRecord) {
  SMatch m = StandinMatch(kHealthy +
                          "client l1 datagrams 410 empty 0 body_sent 190 body_executed 188 refused 1 twice 0 "
                          "views_twice 0 repeats 0 play_on_cycles 180 no_body_cycles 2 back_turns 0 "
                          "still_ball_max 0 ignored 0\n");
  for (const char* line : {"1.000\t0\t0\tl1\tsend\t(init l 1 before_kick_off)",
                           "2.000\t1\t0\tl1\tsend\t(sense_body 0 (view_mode high normal))",
                           "3.000\t1\t0\tl1\trecv\t(turn 10)", "4.000\t2\t1\tl1\tsend\t(sense_body 1 (x))",
                           "5.000\t2\t1\tr2\tsend\t(error no_more_team_or_player)", "garbage"}) {
    TakeRecordLine(line, &m.standin_cycles);
  }
  std::vector<SProgram> programs{{"Zorv", "player1_goalie", true, 0, {}, "Busy..\nBusy..\n"},
                                 {"Zorv2", "player2", true, 1, {}, {}}};
  const std::string table = ProgramTable(m, programs);
  // The notes under the rows keep to the report's width.
  std::istringstream notes(table.substr(table.find("\ncolumns:") + 1));
  for (std::string line; std::getline(notes, line);) {
    EXPECT_LE(line.size(), kReportWidth) << line;
  }
  EXPECT_NE(
      table.find("Zorv/player1_goalie    yes            2     1       410       190       188       1     0"
                 "     0     0       -     2 0\n"),
      std::string::npos)
      << table;
  EXPECT_NE(
      table.find("Zorv2/player2          no             -     -         -         -         -       -     -"
                 "     -     -       -     0 1\n"),
      std::string::npos)
      << table;
}

// The pieces of a real match (tools/realserver's fixtures): the lines and the goal's
// row, and a shot whose next step is recorded for the goalie's distance.
TEST(MatchReport, RealLinesAndTheGoalsAtTheShot) {
  const std::string dir = REALSERVER_FIXTURES;
  std::vector<realserver::STextLine> log;
  realserver::SGameRecord record;
  std::string error;
  ASSERT_TRUE(realserver::ParseTextLog(ReadFixture(dir, "match.rcl"), &log, &error)) << error;
  ASSERT_TRUE(realserver::ParseGameRecord(ReadFixture(dir, "match.rcg"), &record, &error)) << error;
  SMatch m;
  m.server = EServer::kReal;
  m.teams = {"Zorv", "Zorv2"};
  m.half_cycles = 300;
  m.real = realserver::JudgeMatch(log, record);
  m.has_real = true;
  m.server_errors = "Error parsing ><\nError parsing ><\nsomething else\n";
  const std::string lines = RealLines(m);
  EXPECT_NE(
      lines.find("play modes: kick_off_l@0,134 play_on@0,134 goal_r_1@143,0 kick_off_l@143,51 play_on@144,0\n"
                 "    half_time@300,0 before_kick_off@300,0 kick_off_r@300,29 play_on@300,29 time_up@600,0\n"
                 "    time_over@600,0\n"
                 "kick-offs (taker): kick_off_l@0,134:l10 kick_off_l@143,51:l10 kick_off_r@300,29:r10\n"),
      std::string::npos)
      << lines;
  // r11 kicked in step 133: the ball 13.3 m from our goal's centre at 2.17 m a cycle;
  // l3 3.8 m from him; step 134 is not recorded, so the goalie's distance is not known.
  EXPECT_NE(
      lines.find("  goal_r_1@143,0     133 r11     -40.88   6.52  2.17    13.3          -      0      1\n"),
      std::string::npos)
      << lines;
  EXPECT_NE(lines.find("the server could not parse: 2 Error parsing ><;\n"), std::string::npos) << lines;
  EXPECT_TRUE(HealthProblems(m, QuietPrograms()).empty());
  // The result: the names in the game record, the server's own count when it is missing.
  EXPECT_TRUE(ResultLines(m).starts_with(
      "Zorv 0 - 1 Zorv2: Zorv2 won (the server printed no score)\n"
      "goals (scorer: the last of the scoring side to kick or tackle the ball): goal_r@143,0:r11\n"))
      << ResultLines(m);
  m.has_printed_score = true;
  m.printed_score[1] = 1;
  EXPECT_TRUE(ResultLines(m).starts_with("Zorv 0 - 1 Zorv2: Zorv2 won\n")) << ResultLines(m);
  // A side no team took: the record's "null" is no name.
  m.real.teams[1] = "null";
  m.teams = {"Zorv"};
  m.opponent = "base";
  EXPECT_TRUE(ResultLines(m).starts_with("Zorv 0 - 1 base: base won\n")) << ResultLines(m);

  // A shot from (40, 0) along the x axis; the goalie one step later 1.5 m off that line;
  // r2 within 3 m of the shooter, r3 within 6 m, r1 (the goalie) and l9 do not count.
  ASSERT_TRUE(realserver::ParseGameRecord(
      "ULG6\n"
      "(show 10 ((b) 40 0 2.5 0) ((l 9) 0 0x3 39.5 0.2) ((r 1) 0 0x9 50 3) ((r 2) 0 0x1 41 2) "
      "((r 3) 0 0x1 37 4) ((l 8) 0 0x1 40 1))\n"
      "(show 11 ((b) 42.5 0 2.35 0) ((l 9) 0 0x1 39.5 0.2) ((r 1) 0 0x9 50 -1.5))\n"
      "(playmode 14 goal_l)\n",
      &record, &error))
      << error;
  std::string scorer;
  realserver::SShot shot;
  ASSERT_TRUE(realserver::FindShot(record, 2, 'l', &scorer, &shot));
  EXPECT_EQ(scorer, "l9");
  EXPECT_EQ(shot.time, 10);
  EXPECT_DOUBLE_EQ(shot.speed, 2.5);
  EXPECT_DOUBLE_EQ(shot.to_goal, 12.5);
  EXPECT_DOUBLE_EQ(shot.goalie_off, 1.5);
  EXPECT_EQ(shot.near3, 1);
  EXPECT_EQ(shot.near6, 2);
  EXPECT_FALSE(realserver::FindShot(record, 2, 'r', &scorer, &shot));
}

TEST(MatchReport, TheHeaderNamesTheSideTheServerSentItsFullState) {
  struct Case {
    std::string params;
    std::string header;  // the report's first line; "" when it is the table's
  };
  const Case cases[] = {
      {"(server_param (fullstate_l 1)(fullstate_r 0)(ball_decay 0.94))",
       "full state: on for Zorv (left side), the server's whole field every cycle (a diagnostic)\n"},
      {"(server_param (fullstate_l 0)(fullstate_r 1))",
       "full state: on for base (right side), the server's whole field every cycle (a diagnostic)\n"},
      {"(server_param (fullstate_l 0)(fullstate_r 0))", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    realserver::SGameRecord record;
    std::string error;
    ASSERT_TRUE(realserver::ParseGameRecord("ULG6\n" + c.params + (c.params.empty() ? "" : "\n") +
                                                "(team 1 Zorv base 0 0)\n(show 1 ((b) 0 0 0 0))\n",
                                            &record, &error))
        << error;
    SMatch m;
    m.server = EServer::kReal;
    m.teams = {"Zorv"};
    m.real = realserver::JudgeMatch({}, record);
    m.has_real = true;
    const std::string full = FullReport(m, QuietPrograms());
    // After the header, the result and the goals, then the table.
    const std::string rest = ResultLines(m) + ProgramTable(m, QuietPrograms());
    EXPECT_EQ(full.substr(0, c.header.size()), c.header) << c.params;
    EXPECT_EQ(full.substr(c.header.size(), rest.size()), rest) << c.params;
  }
}

TEST(MatchReport, ASeriesOfMatchesInGoalsPer3000Cycles) {
  struct SCase {
    const char* output;
    bool found;
    std::pair<int, int> score;
  };
  const SCase cases[] = {
      {"== real server\n   40 s: cycle 400 of 3000, score 1-0\nZorv 1 - 4 base: base won\ngoals: x\n",
       true,
       {1, 4}},
      {"Zorv 0 - 0 Zorv2 (penalties 3-2): Zorv won (the server printed 0-0)\n", true, {0, 0}},
      {"Zorv 12 - 3 Zorv_2-b: Zorv won\n", true, {12, 3}},
      {"== build\nscore 1-4 (the server printed 1-4)\n", true, {1, 4}},
      {"the real server did not start\n", false, {}},
      {"   10 s: cycle 100 of 200, score 1-0\n", false, {}},
      {"score -1-2\n", false, {}},
      {"Zorv -1 - 2 base: base won\n", false, {}},
      {"Zorv against base: the score stays with the server, which was started elsewhere\n", false, {}},
      {"Zorv 1 - 2 base\n", false, {}},
  };
  for (const SCase& c : cases) {
    std::pair<int, int> score{-1, -1};
    EXPECT_EQ(ReadSeriesScore(c.output, &score), c.found) << c.output;
    if (c.found) {
      EXPECT_EQ(score, c.score) << c.output;
    }
  }
  SSeries series{{{1, 4}, {0, 2}, {2, 3}, {1, 1}, {3, 0}}};
  // Matches of 600 cycles: five times over for 3000. For: 5, 0, 10, 5, 15 (mean 7,
  // spread sqrt(30)); against: 20, 10, 15, 5, 0 (mean 10, spread sqrt(62.5)).
  EXPECT_EQ(
      SeriesLines(series, 600),
      "match 1: 1-4\nmatch 2: 0-2\nmatch 3: 2-3\nmatch 4: 1-1\nmatch 5: 3-0\n"
      "5 matches of 600 cycles: goals for 7, against 10\n"
      "goals for per 3000 cycles: 7.00 (spread 5.70)\ngoals against per 3000 cycles: 10.00 (spread 7.91)\n"
      "won 1, drawn 1, lost 3\n");
}

}  // namespace
}  // namespace report
