// The match report that tools/play.sh prints: the programs' table, the match's lines
// on either server, and whether the match was healthy.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/realserver/RealServerMatch.h"
#include "tools/standin/StandinGame.h"

namespace report {

// Where the match was played: the stand-in, the real server started by play.sh, or a
// server started elsewhere (of which only the programs' own outputs are known).
enum class EServer { kStandin, kReal, kRunning };

// One program of a team, from the team script's output and the program's own.
struct SProgram {
  std::string team;
  std::string name;         // player1_goalie .. player11, coach: its output file's name
  bool has_status = false;  // the team script printed its exit status
  int status = 0;
  std::vector<std::string> last_lines;  // the script's copy of a failed program's last lines
  std::string output;                   // what the program printed
};

// "NAME: exit N" lines of a team script's output (tools/start.sh), each with the lines
// indented below it (a failed program's last lines), into the programs of that team
// (found by name; a name the script gives that is not among them is added).
void ReadExitStatuses(std::string_view script_output, const std::string& team,
                      std::vector<SProgram>* programs);

// The lines of a program's output that say it refused something or could not use a
// file: "Refused ...", "Cannot use ...", "... does not start ..." and a team file's
// refused lines ("configuration file PATH line N: ...").
std::vector<std::string> RefusalLines(std::string_view output);

// The team script's exit_status file, a line "NAME STATUS" per program, into the
// programs of that team; a failed program that the script listed only among others
// that failed alike keeps the last three lines of its own output as its reason.
void ReadStatusFile(std::string_view text, const std::string& team, std::vector<SProgram>* programs);

// The order of the table: the goalie, the players by number, the coach.
bool ProgramOrder(const std::string& a, const std::string& b);

// The label the servers give a program of side 'l' or 'r': "l3", "coach_r".
std::string ClientLabel(const std::string& program, char side);

// What a match gives the report besides the programs.
struct SMatch {
  EServer server = EServer::kStandin;
  std::vector<std::string> teams;  // the teams whose programs ran here, left first
  bool idle_opponent = false;      // the stand-in's idle team on the right
  // The other side when it is no team of ours (an opponent's folder, the idle team),
  // and the status its team script ended with, with its last lines, when it failed.
  std::string opponent;
  int opponent_status = 0;
  std::vector<std::string> opponent_lines;
  int half_cycles = 100;
  int halves = 2;
  // On the stand-in: its summary and, per client label, whether it connected and its
  // cycles (sense_body or see_global received) and last cycle (from its record).
  standin::SMatchSummary summary;
  bool has_summary = false;
  struct SCycles {
    bool connected = false;
    long cycles = 0;
    long last = 0;
  };
  std::map<std::string, SCycles> standin_cycles;
  // On the real server: the judgement of its files, the score it printed, its errors.
  realserver::SMatchReport real;
  bool has_real = false;
  bool has_printed_score = false;
  int printed_score[2] = {0, 0};
  std::string server_errors;  // the server's standard error
  std::string files_note;     // where the game record and text log are
};

// The clients' cycles from the stand-in's record, one line at a time.
void TakeRecordLine(std::string_view line, std::map<std::string, SMatch::SCycles>* cycles);

// A line of the report cut at blanks into lines of at most `width` characters, each
// after the first indented by four blanks (so that no piece reads as a row of the
// goals' table, which is indented by two); a word longer than a line stands alone.
// Every line it gives ends with a newline.
constexpr std::size_t kReportWidth = 100;
std::string WrapLine(std::string_view line, std::size_t width = kReportWidth);

// The programs' table with its column notes.
std::string ProgramTable(const SMatch& match, const std::vector<SProgram>& programs);

// The result and the goals, the report's first lines: "Zorv 1 - 2 base: base won",
// then a line of the goals with their scorers (against a server started elsewhere,
// which keeps the score, a line that says so).
std::string ResultLines(const SMatch& match);

// The match's lines after the table and the verdict: the play modes and the rest
// (see README).
std::string StandinLines(const SMatch& match);
std::string RealLines(const SMatch& match);

// What makes the match not healthy: a program that failed or said it refused
// something, a half without play_on, a kick-off not taken. Empty when healthy.
std::vector<std::string> HealthProblems(const SMatch& match, const std::vector<SProgram>& programs);

// The whole report: the result, the table, the verdict with its reasons, the match's
// lines.
std::string FullReport(const SMatch& match, const std::vector<SProgram>& programs);

// The totals of a series of matches from each play's output (its result line,
// "Zorv 1 - 2 base: base won"; ours is the left): each score, the matches won, drawn
// and lost, goals for and against per 3000 cycles with their spread. False when an
// output holds no score.
struct SSeries {
  std::vector<std::pair<int, int>> scores;
};
bool ReadSeriesScore(std::string_view play_output, std::pair<int, int>* score);
std::string SeriesLines(const SSeries& series, long cycles_per_match);

}  // namespace report
