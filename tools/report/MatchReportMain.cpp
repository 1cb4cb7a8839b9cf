// The match report program: reads a match's folder as tools/play.sh leaves it and
// prints the report; or prints the totals of a series of matches.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/report/MatchReport.h"
#include "tools/report/MatchReportOnBall.h"
#include "tools/text/ToolsText.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: match_report --server standin|real|running --work DIR --team NAME [--team NAME]\n"
    "                    [--idle] [--half-cycles N] [--halves N] [--opponent NAME\n"
    "                    [--opponent-status N --opponent-output FILE]]\n"
    "       match_report --series CYCLES_PER_MATCH PLAY_OUTPUT...\n"
    "The first reads the match's folder: TEAM.start (the team script's output) and TEAM/*.out\n"
    "(each program's) for each team, and the server's files (the stand-in's summary.txt and\n"
    "record.tsv, the real server's match.rcl, match.rcg, server.out and server.err). Exit status\n"
    "0 for a healthy match, 1 for one that is not, 2 for a wrong command line. --opponent names\n"
    "the other side when it is no team of ours; --opponent-status, the status its team script\n"
    "ended with (the match is not healthy unless 0), FILE that script's output.\n"
    "The second prints each play's score and the goals for and against per 3000 cycles, and\n"
    "the sums of the on-ball rows of the plays that printed them (ours: the left side).\n";

// Files larger than this are not read (a stand-in record of a long match stays below).
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 31;

// False for a file that is missing, unreadable or too large: the report says what it
// lacks where it reads the text.
bool ReadFile(const fs::path& path, std::string* text) {
  // The reason for a failure is dropped here: callers get only true or false, and decide for
  // themselves whether a missing file matters.
  std::string error;
  return toolstext::ReadFile(path.string(), kMaxFileBytes, text, &error);
}

// Reads a count of at least 1, with max as the bound handed to ReadWhole. Zero is refused like
// text that cannot be read, so a caller that accepts 0, as --opponent-status does, must test for
// it first. On failure *out keeps its old value.
bool ReadCount(const char* text, long max, long* out) {
  long v = 0;
  if (!toolstext::ReadWhole(text, max, &v) || v == 0) {
    return false;
  }
  *out = v;
  return true;
}

// Returns 2 so that a caller can end with "return Usage(...)" and hand the wrong-command-line
// status straight to main. The text goes to stderr, which keeps it out of a report read from
// stdout.
int Usage(const std::string& why) {
  std::fprintf(stderr, "match_report: %s\n%s", why.c_str(), kUsage);
  return 2;
}

// Sums up several plays from their saved outputs. Each file is read twice over: once for its score
// and once for its on-ball rows. A file without a score is named and skipped, so the totals cover
// only the plays that ended.
int Series(int argc, char** argv) {
  long cycles = 0;
  // Four arguments are the least that work: the program, --series, the cycles and one play's
  // output.
  if (argc < 4 || !ReadCount(argv[2], 100000000, &cycles)) {
    return Usage("--series takes the cycles of a match and the plays' outputs");
  }
  report::SSeries series;
  std::vector<report::SOnBall> on_ball;
  int missing = 0;
  for (int i = 3; i < argc; ++i) {
    std::string text;
    std::pair<int, int> score;
    if (ReadFile(argv[i], &text) && report::ReadSeriesScore(text, &score)) {
      series.scores.push_back(score);
      report::SOnBall figures;
      // On-ball rows are optional: a play without them still counts in the scores, so on_ball may
      // be shorter than series.scores.
      if (report::ReadOnBallLines(text, &figures)) {
        on_ball.push_back(figures);
      }
    } else {
      std::printf("%s: no score (the match did not end; see that file)\n", argv[i]);
      ++missing;
    }
  }
  // The on-ball sums first: the series ends with its scores and how many were won.
  std::fputs(report::SeriesOnBallLines(on_ball).c_str(), stdout);
  std::fputs(report::SeriesLines(series, cycles).c_str(), stdout);
  // One play without a score is enough for status 1, although the totals of the others were
  // printed.
  return missing == 0 ? 0 : 1;
}

// The programs of a team: its folder's output files and the team script's statuses.
void ReadTeam(const fs::path& work, const std::string& team, std::vector<report::SProgram>* programs) {
  std::error_code ec;
  // With the error code, a team folder that cannot be opened gives an empty loop instead of an
  // exception. HealthProblems then reports the team if its script names no program either.
  for (const fs::directory_entry& e : fs::directory_iterator(work / team, ec)) {
    const std::string file = e.path().filename().string();
    if (!file.ends_with(".out") || !(file.starts_with("player") || file.starts_with("coach"))) {
      continue;
    }
    report::SProgram p;
    p.team = team;
    // The four characters cut off are ".out": "player1_goalie.out" gives the program name
    // "player1_goalie", which the status readers below match against.
    p.name = file.substr(0, file.size() - 4);
    ReadFile(e.path(), &p.output);
    programs->push_back(std::move(p));
  }
  std::string script;
  // The statuses come after the output files because they are joined by name to the programs
  // already in the list.
  if (ReadFile(work / (team + ".start"), &script)) {
    report::ReadExitStatuses(script, team, programs);
  }
  if (ReadFile(work / team / "exit_status", &script)) {
    report::ReadStatusFile(script, team, programs);
  }
}

// Fills the summary and the clients' cycles independently, so a missing summary does not stop the
// record from being read, nor the other way round.
void ReadStandin(const fs::path& work, report::SMatch* match) {
  std::string text;
  match->has_summary = ReadFile(work / "summary.txt", &text) && standin::ParseSummary(text, &match->summary);
  // The record is streamed a line at a time and not held in memory whole. If it cannot be opened,
  // the loop does not run and no cycles are added.
  std::ifstream record(work / "record.tsv");
  std::string line;
  while (std::getline(record, line)) {
    report::TakeRecordLine(line, &match->standin_cycles);
  }
}

// Judges the real server's match from its two logs, then adds the score the server printed and its
// error output. The on-ball lines are handed back apart from the match, since main prints them
// after the report.
void ReadReal(const fs::path& work, report::SMatch* match, std::string* on_ball) {
  std::vector<realserver::STextLine> log;
  realserver::SGameRecord record;
  std::string error;
  // Both logs are needed, as the judgement compares the one with the other. The second is not
  // opened when the first fails, so error tells of the first failure. has_real then stays false,
  // and on_ball keeps what the caller gave it.
  if (realserver::ReadTextLog((work / "match.rcl").string(), &log, &error) &&
      realserver::ReadGameRecord((work / "match.rcg").string(), &record, &error)) {
    match->real = realserver::JudgeMatch(log, record);
    match->has_real = true;
    *on_ball = report::OnBallLines(report::OnBallFigures(record, log));
  } else {
    std::printf("the real server's logs cannot be read: %s\n", error.c_str());
  }
  std::string out;
  if (ReadFile(work / "server.out", &out)) {
    match->has_printed_score =
        realserver::ReadPrintedScore(out, &match->printed_score[0], &match->printed_score[1]);
  }
  ReadFile(work / "server.err", &match->server_errors);
  match->files_note =
      "game record (open it with a soccer monitor or log player to watch): " + (work / "match.rcg").string() +
      "; text log: " + (work / "match.rcl").string();
}

}  // namespace

int main(int argc, char** argv) {
  // Help and --series are recognised only as the first argument; further on, the option loop
  // refuses them as unknown.
  if (argc >= 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc >= 2 && std::string(argv[1]) == "--series") {
    return Series(argc, argv);
  }
  report::SMatch match;
  std::string server, work, opponent_output;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool has_value = i + 1 < argc;
    long n = 0;
    // The one option without a value, so it is tested before the check that a value follows.
    if (a == "--idle") {
      // The flag only supplies a name for the right side when neither the server, a second --team
      // nor --opponent gives one.
      match.idle_opponent = true;
    } else if (!has_value && (a == "--server" || a == "--work" || a == "--team" || a == "--half-cycles" ||
                              a == "--halves" || a == "--opponent" || a == "--opponent-status" ||
                              a == "--opponent-output")) {
      return Usage(a + " needs a value");
    } else if (a == "--server") {
      server = argv[++i];
    } else if (a == "--work") {
      work = argv[++i];
    } else if (a == "--team") {
      // The order of the --team options matters: the first is the left side, the second the right.
      match.teams.emplace_back(argv[++i]);
    } else if (a == "--opponent") {
      match.opponent = argv[++i];
    } else if (a == "--opponent-output") {
      opponent_output = argv[++i];
    } else if (a == "--opponent-status") {
      const std::string status = argv[++i];
      // "0" is let through by itself because ReadCount refuses zero; n then still holds the 0 it
      // was given at the top of the loop.
      if (status != "0" && !ReadCount(status.c_str(), 255, &n)) {
        return Usage(a + " takes an exit status, 0 to 255");
      }
      match.opponent_status = static_cast<int>(n);
    } else if (a == "--half-cycles" || a == "--halves") {
      if (!ReadCount(argv[++i], 1000000, &n)) {
        return Usage(a + " takes a positive number");
      }
      (a == "--halves" ? match.halves : match.half_cycles) = static_cast<int>(n);
    } else {
      return Usage("unknown option " + a);
    }
  }
  if (server == "standin") {
    match.server = report::EServer::kStandin;
  } else if (server == "real") {
    match.server = report::EServer::kReal;
  } else if (server == "running") {
    match.server = report::EServer::kRunning;
  } else {
    return Usage("--server is standin, real or running");
  }
  // A match has two sides, so a third team has no place; with one team the right side is the
  // opponent, the idle team or nobody.
  if (work.empty() || match.teams.empty() || match.teams.size() > 2) {
    return Usage("a match's folder and one or two teams");
  }
  std::string text;
  if (match.opponent_status != 0 && !opponent_output.empty() && ReadFile(opponent_output, &text)) {
    // Its reason: the last three lines that are not blank.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (line.find_first_not_of(" \t\r") != std::string::npos) {
        match.opponent_lines.push_back(line.substr(0, 200));
      }
    }
    // Keeps the last three lines: of five, the first 5 - 3 = 2 are erased; of two, min(3, 2) = 2
    // and nothing is erased. Without the min, the end of the range would lie before its beginning.
    match.opponent_lines.erase(
        match.opponent_lines.begin(),
        match.opponent_lines.end() - std::min<std::ptrdiff_t>(3, std::ssize(match.opponent_lines)));
  }
  std::vector<report::SProgram> programs;
  for (const std::string& team : match.teams) {
    ReadTeam(work, team, &programs);
  }
  std::string on_ball;
  if (match.server == report::EServer::kStandin) {
    ReadStandin(work, &match);
  }
  if (match.server == report::EServer::kReal) {
    ReadReal(work, &match, &on_ball);
  }
  if (match.server == report::EServer::kStandin && !match.has_summary) {
    std::printf("the stand-in's summary cannot be read: %s\n", (fs::path(work) / "summary.txt").c_str());
  }
  std::fputs(report::FullReport(match, programs).c_str(), stdout);
  std::fputs(on_ball.c_str(), stdout);
  // A server started elsewhere leaves nothing to read here, so its match is judged by the programs
  // alone. On the other two, an account that could not be read rules out status 0.
  const bool read = match.server == report::EServer::kRunning || match.has_summary || match.has_real;
  // The same check that FullReport prints its verdict from, so the exit status and the printed
  // verdict agree.
  return read && report::HealthProblems(match, programs).empty() ? 0 : 1;
}
