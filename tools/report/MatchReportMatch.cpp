// The report's lines of the match itself on either server, its health and the
// totals of a series of matches.
#include "tools/report/MatchReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <regex>

#include "tools/standin/StandinMatchEvents.h"

namespace report {

namespace {

// Splits a mode into its stem and side letter and looks for the stem among the known ones:
// "corner_kick_l" gives "corner_kick_" and is found, "goal_l" gives "goal_" and is not. The length
// test comes first because back() must not be called on an empty name.
bool IsSetPiece(const std::string& mode) {
  static const char* const kSetPieces[] = {"kick_in_",       "corner_kick_",        "goal_kick_",
                                           "free_kick_",     "indirect_free_kick_", "kick_off_",
                                           "penalty_ready_", "penalty_taken_"};
  if (mode.size() < 3 || (mode.back() != 'l' && mode.back() != 'r')) {
    return false;
  }
  const std::string stem = mode.substr(0, mode.size() - 1);
  return std::find(std::begin(kSetPieces), std::end(kSetPieces), stem) != std::end(kSetPieces);
}

// The status of a program ended by SIGTERM (128 + 15), as the team script stops it.
constexpr int kStoppedStatus = 143;

// Compares whole names, since "goal_kick_l" begins like a goal but is a set piece.
bool IsGoalMode(const std::string& mode) {
  return mode == "goal_l" || mode == "goal_r";
}

// The end of a half or of the match: a kick-off cut by it after a goal was not due.
bool EndsHalf(const std::string& mode) {
  // An empty name stands for the end as well: it is what a mode span holds as its next mode when
  // none follows.
  return mode.empty() || mode == "half_time" || mode == "time_over" || mode == "time_up";
}

// Writes a moment as "TIME,STEP", so events that share a cycle while the clock stands can still be
// told apart.
std::string Moment(const realserver::SMoment& m) {
  return std::to_string(m.time) + "," + std::to_string(m.step);
}

// The lists passed in begin each item with a blank, so the fallback gets one too: "catches:"
// becomes "catches: none" or "catches: l1 2".
std::string JoinOr(const std::string& s, const char* none) {
  return s.empty() ? std::string(" ") + none : s;
}

// The half (0 first) of a time of the match; the extra time counts in the last.
int HalfOf(long time, const SMatch& match) {
  return static_cast<int>(
      std::clamp<long>(time / std::max(match.half_cycles, 1), 0, std::max(match.halves, 1) - 1));
}

// Finds each goal's scorer by going through the events anew, as the summary's mode changes carry
// no scorer. A goal without a matching touch gets "-".
std::string StandinGoals(const standin::SMatchSummary& s) {
  std::string line;
  for (const standin::SModeChange& m : s.modes) {
    if (!IsGoalMode(m.name)) {
      continue;
    }
    // The scorer: the last of the scoring side who kicked or tackled before the goal's step.
    std::string scorer = "-";
    for (const standin::SMatchEvent& e : s.events) {
      // Position 5 of "goal_l" is the side letter, the same letter a client label such as "l3"
      // begins with. The comparison of steps keeps touches after the goal out.
      if ((e.kind == "kick" || e.kind == "tackle") && e.step <= m.step && !e.client.empty() &&
          e.client[0] == m.name[5]) {
        // The loop goes on after a match, so a later touch replaces an earlier one; this relies on
        // the events standing in the order they happened.
        scorer = e.client;
      }
    }
    line += " " + m.name + "@" + std::to_string(m.time) + ":" + scorer;
  }
  return WrapLine("goals (scorer: the last of the scoring side to kick or tackle the ball):" +
                  JoinOr(line, "none"));
}

// Counts the catches per client and lists them with the left side first.
std::string StandinCatches(const standin::SMatchSummary& s) {
  std::map<std::string, int> catches;
  for (const standin::SMatchEvent& e : s.events) {
    if (e.kind == "catch") {
      catches[e.client]++;
    }
  }
  std::vector<std::pair<std::string, int>> sorted(catches.begin(), catches.end());
  // The map's own order is by text, which puts "l10" before "l2"; sorting by side letter and then
  // by number puts l2 first.
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    if (a.first[0] != b.first[0]) {
      return a.first[0] < b.first[0];
    }
    return standin::UnumOfClient(a.first) < standin::UnumOfClient(b.first);
  });
  std::string line;
  for (const auto& [who, n] : sorted) {
    line += " " + who + " " + std::to_string(n);
  }
  return WrapLine("catches:" + JoinOr(line, "none"));
}

// Who touched the ball in each kick-off, set piece and shoot-out kick of a side, from
// its beginning to the next mode's (the last: to the end).
std::string StandinTakers(const standin::SMatchSummary& s) {
  std::string line;
  const std::vector<standin::SModeSpan> spans = standin::ModeSpans(s);
  for (const standin::SModeSpan& m : spans) {
    if (!IsSetPiece(m.name)) {
      continue;
    }
    // The last mode has no next one to end it, so its span is left open upwards and later touches
    // still count.
    const long to = m.next.empty() ? std::numeric_limits<long>::max() : m.end_step;
    std::vector<std::string> who;
    for (const standin::SMatchEvent& e : standin::EventsBetween(s, "", m.step, to)) {
      // A client is listed once, at its first touch, and only if it is of the side the mode
      // belongs to. An idle_kick counts here, though it does not in the search for a goal's
      // scorer.
      if ((e.kind == "kick" || e.kind == "tackle" || e.kind == "idle_kick") && !e.client.empty() &&
          e.client[0] == m.name.back() && std::find(who.begin(), who.end(), e.client) == who.end()) {
        who.push_back(e.client);
      }
    }
    std::string list;
    for (const std::string& w : who) {
      list += (list.empty() ? "" : ",") + w;
    }
    line += " " + m.name + "@" + std::to_string(m.time) + ":" + (list.empty() ? "-" : list);
  }
  return WrapLine("takers:" + JoinOr(line, "none"));
}

std::string RealKickOffs(const realserver::SMatchReport& r) {
  std::string line;
  auto list = [](const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& e : v) {
      s += (s.empty() ? "" : ",") + e;
    }
    return s;
  };
  for (const realserver::SKickOff& k : r.kick_offs) {
    line += std::string(" kick_off_") + k.side + "@" + Moment(k.at) + ":" + (k.taker.empty() ? "-" : k.taker);
    if (!k.taken) {
      // A kick-off cut off by the end of the half is worded apart from one that was simply not
      // taken. RealMatchProblems makes the same distinction for the verdict, but excuses it only
      // when the kick-off did not start the half.
      line += k.cut_by_end ? " (the half ended first)" : " not taken";
    }
    if (!k.outside.empty()) {
      line += " outside their half: " + list(k.outside);
    }
    if (!k.unknown.empty()) {
      line += " no move before it: " + list(k.unknown);
    }
  }
  return WrapLine("kick-offs (taker):" + line);
}

// A row per goal from the game record: the shot and the defence around it.
std::string RealGoalRows(const realserver::SMatchReport& r) {
  // Without goals the header and the notes are left out too, not just the rows.
  if (r.goals.empty()) {
    return "";
  }
  std::string out =
      "goals at the shot (the scorer's last kick or tackle before the goal; the ball after that step):\n";
  char line[256];
  // The widths here must match those of the row formats below, or the columns no longer stand
  // under their headings.
  std::snprintf(line, sizeof line, "  %-16s %5s %-6s %7s %6s %5s %7s %10s %6s %6s\n", "goal", "shot",
                "scorer", "ball_x", "ball_y", "speed", "to_goal", "goalie_off", "near_3", "near_6");
  out += line;
  for (const realserver::SGoal& g : r.goals) {
    const std::string name =
        std::string("goal_") + g.side + "_" + std::to_string(g.number) + "@" + Moment(g.at);
    const realserver::SShot& s = g.shot;
    if (!s.known) {
      // Only the goal and the scorer can be filled in without a shot, so the sentence takes the
      // place of the figures.
      std::snprintf(line, sizeof line, "  %-16s %5s %-6s (no touch of the scoring side in the game record)\n",
                    name.c_str(), "-", g.scorer.empty() ? "-" : g.scorer.c_str());
    } else {
      char off[32] = "-";
      // A negative distance means there is none to show, and the column keeps its "-". The value
      // is made into text first so that the column can hold either.
      if (s.goalie_off >= 0) {
        std::snprintf(off, sizeof off, "%.2f", s.goalie_off);
      }
      std::snprintf(line, sizeof line, "  %-16s %5d %-6s %7.2f %6.2f %5.2f %7.1f %10s %6d %6d\n",
                    name.c_str(), s.time, g.scorer.c_str(), s.x, s.y, s.speed, s.to_goal, off, s.near3,
                    s.near6);
    }
    out += line;
  }
  out +=
      "  (shot: its cycle; speed in metres a cycle; to_goal: from the ball to the centre of the goal;\n"
      "  goalie_off: the defending goalie's distance from the ball's line one cycle later; near_3 and\n"
      "  near_6: the defending side's field players within 3 m and 6 m of the scorer)\n";
  return out;
}

// "N LINE;" for the first five kinds of the server's parse errors.
std::string ParseErrors(const std::string& errors) {
  // Equal lines are counted together. The map keeps them in alphabetical order, so the five shown
  // are the first by text, not the most frequent or the earliest.
  std::map<std::string, int> counts;
  std::size_t start = 0;
  while (start < errors.size()) {
    std::size_t end = errors.find('\n', start);
    std::string line = errors.substr(start, end == std::string::npos ? end : end - start);
    if (line.starts_with("Error parsing")) {
      counts[line]++;
    }
    // Past the last line start is set to the end of the text, which ends the loop even when the
    // text has no final newline.
    start = end == std::string::npos ? errors.size() : end + 1;
  }
  if (counts.empty()) {
    return "";
  }
  std::string out = "the server could not parse:";
  int shown = 0;
  for (const auto& [line, n] : counts) {
    if (shown++ == 5) {
      break;
    }
    out += " " + std::to_string(n) + " " + line + ";";
  }
  return WrapLine(out);
}

// Lines that several programs printed alike are named once, with how many printed them.
void RefusalProblems(const std::vector<SProgram>& programs, std::vector<std::string>* problems) {
  std::vector<std::pair<std::string, std::vector<std::string>>> lines;  // in first-seen order
  for (const SProgram& p : programs) {
    for (const std::string& line : RefusalLines(p.output)) {
      // A linear search over a vector, and not a map, keeps the lines in the order they were first
      // seen, which follows the sorted programs that HealthProblems passes in.
      auto it = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l.first == line; });
      if (it == lines.end()) {
        lines.push_back({line, {p.team + "/" + p.name}});
      } else if (std::find(it->second.begin(), it->second.end(), p.team + "/" + p.name) == it->second.end()) {
        // A program that printed the same line several times is counted once, so the number of
        // others is one of programs, not of lines.
        it->second.push_back(p.team + "/" + p.name);
      }
    }
  }
  for (const auto& [line, who] : lines) {
    // The list of names is never empty, as each line is added together with its first program. If
    // three programs printed it, the first is named, followed by "and 2 others".
    std::string by = who.front();
    if (who.size() > 1) {
      by += " and " + std::to_string(who.size() - 1) + (who.size() == 2 ? " other" : " others");
    }
    problems->push_back(by + ": " + line);
  }
}

// Marks the halves in which a play_on began and reports the rest. With 100 cycles a half and two
// halves, times 5 and 150 mark halves 0 and 1; time 250 gives 2, which HalfOf brings down to 1.
void PlayOnProblems(const SMatch& match, const std::vector<long>& play_on_times,
                    std::vector<std::string>* problems) {
  std::vector<bool> played(static_cast<std::size_t>(std::max(match.halves, 1)), false);
  for (long t : play_on_times) {
    // The index cannot leave the vector at its upper end, because HalfOf limits it with the same
    // max(halves, 1) that sizes the vector.
    played[static_cast<std::size_t>(HalfOf(t, match))] = true;
  }
  // A match without any play_on gets one line instead of one for each half.
  if (play_on_times.empty()) {
    problems->push_back("no play_on in the match");
    return;
  }
  for (std::size_t h = 0; h < played.size(); ++h) {
    if (!played[h]) {
      problems->push_back("no play_on in half " + std::to_string(h + 1));
    }
  }
}

// Goes once through the mode spans for both checks, the play_on in each half and the kick-offs,
// and then adds the commands the server refused.
void StandinMatchProblems(const SMatch& match, std::vector<std::string>* problems) {
  std::vector<long> play_on;
  std::string previous;
  for (const standin::SModeSpan& m : standin::ModeSpans(match.summary)) {
    if (m.name == "play_on") {
      play_on.push_back(m.time);
    }
    const bool after_goal = previous.starts_with("goal_");
    // A kick-off counts as taken when play_on comes directly after it. The exception is one after
    // a goal that the end of the half cut short; a kick-off that opens a half has no goal before
    // it, so it stays a problem even when the half ended on it.
    if (m.name.starts_with("kick_off_") && m.next != "play_on" && !(after_goal && EndsHalf(m.next))) {
      problems->push_back(
          m.name + "@" + std::to_string(m.time) + " not taken (next: " +
          (m.next.empty() ? std::string("the end") : m.next + "@" + std::to_string(m.end_time)) + ")");
    }
    // Set only after the check above, which needs the mode before this one.
    previous = m.name;
  }
  PlayOnProblems(match, play_on, problems);
  // The commands the stand-in refused, each with its time, mode and answer.
  for (const standin::SRefusal& r : match.summary.refusals) {
    problems->push_back("the server refused: " + standin::RefusalLine(r));
  }
}

// The real server's counterpart of StandinMatchProblems. Whether a kick-off was taken is already
// judged in the report, so the next mode need not be looked at here.
void RealMatchProblems(const SMatch& match, std::vector<std::string>* problems) {
  std::vector<long> play_on;
  for (const auto& [at, word] : match.real.modes) {
    if (word == "play_on") {
      play_on.push_back(at.time);
    }
  }
  for (const realserver::SKickOff& k : match.real.kick_offs) {
    // Excused is only a kick-off that the end cut short and that did not start a half, such as one
    // after a late goal.
    if (!k.taken && !(k.cut_by_end && !k.half_start)) {
      problems->push_back(std::string("kick_off_") + k.side + "@" + Moment(k.at) + " not taken");
    }
  }
  PlayOnProblems(match, play_on, problems);
}

}  // namespace

// Cuts pieces off the front until the rest fits. With width 5, "aa bb cc" gives "aa bb", since the
// blank at position 5 still leaves a piece of 5 characters; then "cc" follows after the indent,
// although only 1 character of room is left, because a word is not broken.
std::string WrapLine(std::string_view line, std::size_t width) {
  constexpr std::string_view kIndent = "    ";
  std::string out;
  // Blanks at the end are dropped first, so they cannot cause a cut. For a line of nothing but
  // blanks the search gives npos, and npos + 1 wraps to 0: the rest is empty and the result is a
  // lone newline.
  std::string_view rest = line.substr(0, line.find_last_not_of(' ') + 1);
  std::size_t room = std::max<std::size_t>(width, 1);  // the first line has no indent
  while (rest.size() > room) {
    // Where the words begin: a line may start with blanks of its own, which are kept, and a cut
    // among them would give a piece without text.
    const std::size_t text = rest.find_first_not_of(' ');
    if (text == std::string_view::npos) {
      break;
    }
    // The last blank that keeps the piece in its room; past a word longer than the
    // room, the first blank after it.
    std::size_t cut = rest.rfind(' ', room);
    if (cut == std::string_view::npos || cut <= text) {
      // The search starts no earlier than the first word, so the blank found lies behind a word
      // and not in front of it.
      cut = rest.find(' ', std::max(room, text));
    }
    // No blank is left, so the rest is a single long word and goes out whole after the loop.
    if (cut == std::string_view::npos) {
      break;
    }
    out.append(rest.substr(0, cut)).push_back('\n');
    rest.remove_prefix(cut);
    // The blanks at the cut are swallowed, so that the next line begins right after its indent.
    // The min covers a search that finds nothing and returns npos, which is larger than the text.
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    if (rest.empty()) {
      return out;
    }
    out.append(kIndent);
    // Later lines lose the four blanks of the indent: width 100 leaves 96. Taking the max before
    // subtracting keeps the room at 1 or more; a width below 4 would otherwise wrap round to a
    // huge unsigned number.
    room = std::max<std::size_t>(width, kIndent.size() + 1) - kIndent.size();
  }
  out.append(rest).push_back('\n');
  return out;
}

namespace {

// The right side's name when no team took it.
constexpr const char* kNobody = "nobody";

// "Zorv 1 - 2 base: base won"; a level score decided by penalties names them.
std::string ResultLine(const std::string& left, const std::string& right, const int score[2],
                       const int penalties[2]) {
  std::string line = left + " " + std::to_string(score[0]) + " - " + std::to_string(score[1]) + " " + right;
  // Copies that decide the winner, so that penalties can take their place without changing the
  // score already printed.
  int l = score[0];
  int r = score[1];
  if (penalties[0] != 0 || penalties[1] != 0) {
    line += " (penalties " + std::to_string(penalties[0]) + "-" + std::to_string(penalties[1]) + ")";
    // Penalties decide only a level score: 1 - 1 with penalties 4-3 reads "Zorv 1 - 1 base
    // (penalties 4-3): Zorv won".
    if (l == r) {
      l = penalties[0];
      r = penalties[1];
    }
  }
  // This comes before the comparison of the scores, as a side that played alone neither won nor
  // drew.
  if (right == kNobody) {
    return line + ": " + left + " played alone";
  }
  if (l == r) {
    return line + ": drawn";
  }
  return line + ": " + (l > r ? left : right) + " won";
}

// The name of a side: the server's, else ours, else the opponent's given name (for a
// side nobody took the stand-in's summary has "-", the real server's record "null").
std::string SideName(const SMatch& match, const std::string& from_server, std::size_t side) {
  if (!from_server.empty() && from_server != "-" && from_server != "null") {
    return from_server;
  }
  // teams holds the left side first, so side 0 is our first team and side 1 the second, if there
  // is one.
  if (side < match.teams.size()) {
    return match.teams[side];
  }
  if (!match.opponent.empty()) {
    return match.opponent;
  }
  return match.idle_opponent ? "Idle" : kNobody;
}

// The real server's form of the goals line. The scorer is taken from the judged report, where
// StandinGoals has to look for it among the events.
std::string RealGoals(const realserver::SMatchReport& r) {
  std::string goals;
  for (const realserver::SGoal& g : r.goals) {
    goals += std::string(" goal_") + g.side + "@" + Moment(g.at) + ":" + (g.scorer.empty() ? "-" : g.scorer);
  }
  return WrapLine("goals (scorer: the last of the scoring side to kick or tackle the ball):" +
                  JoinOr(goals, "none"));
}

}  // namespace

// Chooses the opening lines by how much is known of the match. Only the two cases with a server's
// account give a result line that ReadSeriesScore can read; the others say "against" and hold no
// score.
std::string ResultLines(const SMatch& match) {
  const std::string ours = SideName(match, "", 0);
  const std::string against = SideName(match, "", 1);
  // Tested before any score: a match stopped by its opponent has no result, even if the server
  // left a summary of what was played.
  if (match.opponent_status != 0) {
    return WrapLine(ours + " against " + against +
                    ": the match was stopped, as the opponent's team script failed (below)");
  }
  if (match.server == EServer::kStandin && match.has_summary) {
    const standin::SMatchSummary& s = match.summary;
    // The result line is not wrapped, because ReadSeriesScore matches it as one whole line.
    return ResultLine(SideName(match, s.teams[0], 0), SideName(match, s.teams[1], 1), s.score,
                      s.penalty_score) +
           "\n" + StandinGoals(s);
  }
  if (match.server == EServer::kReal && match.has_real) {
    const realserver::SMatchReport& r = match.real;
    // With both counts at zero, ResultLine leaves out the part about penalties.
    const int none[2] = {0, 0};
    std::string line =
        ResultLine(SideName(match, r.teams[0], 0), SideName(match, r.teams[1], 1), r.score, none);
    // The server's own count, when it differs from the referee's lines or is missing.
    if (!match.has_printed_score) {
      // The note follows the verdict, where the pattern in ReadSeriesScore accepts any text, so
      // the line still reads as a score.
      line += " (the server printed no score)";
    } else if (match.printed_score[0] != r.score[0] || match.printed_score[1] != r.score[1]) {
      line += " (the server printed " + std::to_string(match.printed_score[0]) + "-" +
              std::to_string(match.printed_score[1]) + ")";
    }
    return line + "\n" + RealGoals(r);
  }
  if (match.server == EServer::kRunning) {
    return WrapLine(ours + " against " + against +
                    ": the score stays with the server, which was started elsewhere");
  }
  return WrapLine(ours + " against " + against + ": no score (the server's account cannot be read)");
}

std::string StandinLines(const SMatch& match) {
  const standin::SMatchSummary& s = match.summary;
  std::string out;
  std::string modes;
  for (const standin::SModeChange& m : s.modes) {
    modes += (modes.empty() ? "" : " ") + m.name + "@" + std::to_string(m.time);
  }
  out += WrapLine("play modes: " + modes);
  // Both calls get the same halves, as the loop below takes its length from the left list and uses
  // the same index on the right.
  const std::vector<int> left = standin::GoalsPerHalf(s, 0, match.half_cycles, match.halves);
  const std::vector<int> right = standin::GoalsPerHalf(s, 1, match.half_cycles, match.halves);
  out += "goals per half (left-right):";
  for (std::size_t h = 0; h < left.size(); ++h) {
    out += " " + std::to_string(left[h]) + "-" + std::to_string(right[h]);
  }
  out += "\n" + StandinCatches(s) + StandinTakers(s);
  return out;
}

std::string RealLines(const SMatch& match) {
  const realserver::SMatchReport& r = match.real;
  std::string out;
  std::string modes;
  for (const auto& [at, word] : r.modes) {
    modes += (modes.empty() ? "" : " ") + word + "@" + Moment(at);
  }
  out += WrapLine("play modes: " + modes);
  out += RealKickOffs(r) + RealGoalRows(r);
  if (!match.files_note.empty()) {
    out += WrapLine(match.files_note);
  }
  return out + ParseErrors(match.server_errors);
}

// Collects the problems in a fixed order: a failed opponent, our failed programs, programs without
// a status, teams without programs, refusals, and last what the server's account shows. An empty
// list is the healthy verdict, for the report and for the program's exit status alike.
std::vector<std::string> HealthProblems(const SMatch& match, const std::vector<SProgram>& unsorted) {
  // In the table's order; programs that failed alike (the same status and last lines)
  // are named once.
  std::vector<SProgram> programs = unsorted;
  // The position on the command line, left team first; a name that is not among the teams ranks
  // behind them all.
  auto team_rank = [&](const std::string& team) {
    return std::find(match.teams.begin(), match.teams.end(), team) - match.teams.begin();
  };
  std::stable_sort(programs.begin(), programs.end(), [&](const SProgram& a, const SProgram& b) {
    if (a.team != b.team) {
      return team_rank(a.team) < team_rank(b.team);
    }
    return ProgramOrder(a.name, b.name);
  });
  // Programs without a status are gathered apart, so that they come after the real failures
  // instead of between them.
  std::vector<std::string> problems, unknown;
  // A match stopped by a failed opponent: that first, and our programs stopped with it
  // (SIGTERM, status 143) are no failures of their own.
  const bool stopped = match.opponent_status != 0;
  if (stopped) {
    std::string line = "the opponent's team script (" + match.opponent + ") ended with status " +
                       std::to_string(match.opponent_status) + ": the match was stopped";
    if (!match.opponent_lines.empty()) {
      line += "; its last lines:";
    }
    for (const std::string& l : match.opponent_lines) {
      line += "\n    " + l;
    }
    problems.push_back(line);
  }
  // The pointers lead into the sorted copy above, which must not be changed while this list is in
  // use.
  std::vector<std::pair<const SProgram*, std::vector<std::string>>> failures;  // the first, and the others
  for (const SProgram& p : programs) {
    if (!p.has_status) {
      // A missing status is a problem of its own: status is 0 by default and would otherwise pass
      // for a good end.
      unknown.push_back(p.team + "/" + p.name + ": its team script gave no exit status");
    } else if (p.status != 0 && !(stopped && p.status == kStoppedStatus)) {
      // Both the status and the last lines must be equal. Two programs that ended with status 1
      // for different reasons are listed apart, each with its own lines.
      auto alike = std::find_if(failures.begin(), failures.end(), [&](const auto& f) {
        return f.first->status == p.status && f.first->last_lines == p.last_lines;
      });
      if (alike == failures.end()) {
        failures.push_back({&p, {}});
      } else {
        alike->second.push_back(p.team + "/" + p.name);
      }
    }
  }
  for (const auto& [p, others] : failures) {
    std::string line = p->team + "/" + p->name;
    if (!others.empty()) {
      line += " and " + std::to_string(others.size()) + (others.size() == 1 ? " other" : " others");
    }
    line += " ended with status " + std::to_string(p->status);
    if (!p->last_lines.empty()) {
      line += others.empty() ? ", its last lines:" : ", their last lines:";
    }
    for (const std::string& l : p->last_lines) {
      // Four blanks set these lines below their problem, which FullReport indents by two.
      line += "\n    " + l;
    }
    problems.push_back(line);
  }
  problems.insert(problems.end(), unknown.begin(), unknown.end());
  for (const std::string& team : match.teams) {
    // A team gets programs from its output files or from its script's status lines; only when both
    // gave nothing is it reported here.
    if (std::none_of(programs.begin(), programs.end(), [&](const SProgram& p) { return p.team == team; })) {
      problems.push_back(team + ": no program of the team ran (its team script's output: " + team +
                         ".start)");
    }
  }
  RefusalProblems(programs, &problems);
  // Without the server's own account nothing says play went on or a kick-off was taken:
  // that is a problem of its own, never a healthy verdict.
  if (match.server == EServer::kStandin) {
    if (match.has_summary) {
      StandinMatchProblems(match, &problems);
    } else {
      problems.push_back("the stand-in's summary cannot be read: play_on and the kick-offs are unchecked");
    }
  } else if (match.server == EServer::kReal) {
    if (match.has_real) {
      RealMatchProblems(match, &problems);
    } else {
      problems.push_back("the real server's logs cannot be read: play_on and the kick-offs are unchecked");
    }
  }
  return problems;
}

// Puts the parts together in their printed order. The server's own lines come last and only when
// its account was read; the result, the table and the verdict are there in every case.
std::string FullReport(const SMatch& match, const std::vector<SProgram>& programs) {
  std::string out;
  if (match.server == EServer::kReal && match.has_real) {
    // A side that knew the whole field: its play says nothing of its own senses.
    for (int side = 0; side < 2; ++side) {
      // Stands above the result, so that the score is not read without knowing that a side had
      // more than its own senses.
      if (match.real.fullstate[side]) {
        const std::string& team = match.real.teams[side];
        out += WrapLine("full state: on for " + (team.empty() ? std::string("nobody") : team) +
                        (side == 0 ? " (left" : " (right") +
                        " side), the server's whole field every cycle (a diagnostic)");
      }
    }
  }
  out += ResultLines(match) + ProgramTable(match, programs);
  const std::vector<std::string> problems = HealthProblems(match, programs);
  if (problems.empty()) {
    // The verdict stays one line, to be found whole.
    out += match.server == EServer::kRunning
               ? "healthy as far as the programs tell: each ended with status 0 and refused nothing\n"
               : "healthy: every program ended with status 0 and refused nothing, play_on in every half, "
                 "every kick-off taken\n";
  } else {
    out += "not healthy:\n";
    for (const std::string& p : problems) {
      // Only the first line of a problem gets these two blanks; the lines within it carry their
      // own indent.
      out += "  " + p + "\n";
    }
  }
  if (match.server == EServer::kStandin && match.has_summary) {
    out += StandinLines(match);
  } else if (match.server == EServer::kReal && match.has_real) {
    out += RealLines(match);
  }
  return out;
}

// Reads a play's whole output line by line. A later match overwrites an earlier one, so the last
// score in the text counts. Without a match *score is left as it was.
bool ReadSeriesScore(std::string_view play_output, std::pair<int, int>* score) {
  bool found = false;
  std::size_t start = 0;
  while (start < play_output.size()) {
    std::size_t end = play_output.find('\n', start);
    std::string line(play_output.substr(start, end == std::string_view::npos ? end : end - start));
    // "LEFT L - R RIGHT: ..." (team names hold no blank), or a report's older "score L-R".
    static const std::regex kResult(
        R"(^[^ ]+ ([0-9]{1,3}) - ([0-9]{1,3}) [^ :]+( \(penalties [0-9]+-[0-9]+\))?: .*)");
    static const std::regex kScore(R"(^score ([0-9]{1,3})-([0-9]{1,3})( .*)?$)");
    std::smatch m;
    // The length is tested first, so the patterns run on short lines only. They allow at most
    // three digits to a score, which keeps stoi within range: "Zorv 1 - 2 base: base won" gives 1
    // and 2.
    if (line.size() < 200 && (std::regex_match(line, m, kResult) || std::regex_match(line, m, kScore))) {
      *score = {std::stoi(m[1].str()), std::stoi(m[2].str())};
      found = true;
    }
    start = end == std::string_view::npos ? play_output.size() : end + 1;
  }
  return found;
}

// Prints each score, then the totals, then the goals per 3000 cycles for either side, so that
// series of different match lengths can be compared. Without any matches the rates are 0.
std::string SeriesLines(const SSeries& series, long cycles_per_match) {
  std::string out;
  // For matches of 6000 cycles the scale is 0.5, so 3 goals become a rate of 1.5. The max keeps a
  // count of zero from dividing by zero.
  const double scale = 3000.0 / static_cast<double>(std::max(cycles_per_match, 1L));
  std::vector<double> rates[2];
  int totals[2] = {0, 0};
  int won = 0, drawn = 0, lost = 0;
  char line[160];
  for (std::size_t i = 0; i < series.scores.size(); ++i) {
    const auto [f, a] = series.scores[i];
    std::snprintf(line, sizeof line, "match %zu: %d-%d\n", i + 1, f, a);
    out += line;
    totals[0] += f;
    totals[1] += a;
    (f > a ? won : f == a ? drawn : lost)++;
    // The rates are kept match by match, since the spread needs each value and not only the sum.
    rates[0].push_back(f * scale);
    rates[1].push_back(a * scale);
  }
  const char* const names[2] = {"for", "against"};
  std::snprintf(line, sizeof line, "%zu matches of %ld cycles: goals for %d, against %d\n",
                series.scores.size(), cycles_per_match, totals[0], totals[1]);
  out += line;
  for (int k = 0; k < 2; ++k) {
    const std::vector<double>& v = rates[k];
    double mean = 0, spread = 0;
    for (double x : v) {
      mean += x;
    }
    // An empty series gives 0 here instead of a division by zero.
    mean = v.empty() ? 0 : mean / static_cast<double>(v.size());
    for (double x : v) {
      // Needs the finished mean, hence the second pass. Rates of 1 and 3 have the mean 2 and
      // squares that sum to 2; divided by 2 - 1, the root gives a spread of 1.41.
      spread += (x - mean) * (x - mean);
    }
    // The sample standard deviation over the matches (0 for one match).
    spread = v.size() > 1 ? std::sqrt(spread / static_cast<double>(v.size() - 1)) : 0;
    std::snprintf(line, sizeof line, "goals %s per 3000 cycles: %.2f (spread %.2f)\n", names[k], mean,
                  spread);
    out += line;
  }
  // The last line: the summary of the series.
  std::snprintf(line, sizeof line, "won %d, drawn %d, lost %d\n", won, drawn, lost);
  return out + line;
}

}  // namespace report
