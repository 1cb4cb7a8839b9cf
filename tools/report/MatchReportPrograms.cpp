// The report's table of programs: their exit statuses, refusals and tallies.
#include "tools/report/MatchReport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tools/realserver/RealServerLog.h"
#include "tools/standin/StandinRecorder.h"
#include "tools/text/ToolsText.h"

namespace report {

namespace {

// Splits on newlines and drops one carriage return before each, so text with either line ending
// reads the same. Blank lines inside the text are kept, but a final newline adds none:
// "a\r\n\nb\n" gives "a", "" and "b". The views point into the caller's text, which must outlive
// them.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    lines.push_back(line);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

// A whole number of the text, the whole word, at most 9 digits.
bool ReadNumber(std::string_view word, long* out) {
  // The limit of nine digits keeps the value inside a 32-bit int, so the callers' casts from long
  // to int lose nothing.
  return toolstext::ReadWhole(word, 999999999, out);
}

// The number in a program's name ("player11" gives 11, "player1_goalie" 1), 0 for the coach.
int ProgramNumber(const std::string& name) {
  if (!name.starts_with("player")) {
    return 0;
  }
  long n = 0;
  std::size_t end = name.find_first_not_of("0123456789", 6);
  // When the digits run to the end of the name, end is npos and is passed on as "the rest";
  // otherwise end - 6 is their length. For "player1_goalie" end is 7, so one character is read.
  if (!ReadNumber(std::string_view(name).substr(6, end == std::string::npos ? end : end - 6), &n)) {
    return 0;
  }
  return static_cast<int>(n);
}

// Looks a program up by team and name, and appends an empty entry when there is none, so a program
// known just from its status still gets a row. The append may move the vector's elements: a
// pointer from an earlier call must not be used after a later one.
SProgram* FindProgram(const std::string& team, const std::string& name, std::vector<SProgram>* programs) {
  for (SProgram& p : *programs) {
    if (p.team == team && p.name == name) {
      return &p;
    }
  }
  programs->push_back(SProgram{team, name, false, 0, {}, {}});
  return &programs->back();
}

// Counts occurrences that do not overlap, since the search resumes after the whole match. The
// searched text must not be empty, or the position would never advance.
long CountSubstring(std::string_view text, std::string_view what) {
  long n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos;
       at = text.find(what, at + what.size())) {
    ++n;
  }
  return n;
}

// A team file's refused line: "WHAT PATH line N: REASON", WHAT ending in "file".
bool IsFileRefusal(std::string_view line) {
  std::size_t file = line.find(" file ");
  std::size_t at = line.find(" line ");
  if (file == std::string_view::npos || at == std::string_view::npos || at < file) {
    return false;
  }
  std::size_t colon = line.find(": ", at);
  long n = 0;
  return colon != std::string_view::npos && ReadNumber(line.substr(at + 6, colon - at - 6), &n);
}

// One conversion for each cell of SRow, in order; the header and the rows share it, which keeps
// the columns aligned. A new column needs a change here, in the cell count, in FormatRow and in
// the header.
constexpr const char* kFormat = "%-22s %-9s %6s %5s %9s %9s %9s %7s %5s %5s %5s %7s %5s %s\n";

// A cell's index is its column, in the order of the header that ProgramTable builds; the row
// functions write to the cells by these numbers.
struct SRow {
  std::string cells[14];
};

std::string FormatRow(const SRow& r) {
  char line[512];
  std::snprintf(line, sizeof line, kFormat, r.cells[0].c_str(), r.cells[1].c_str(), r.cells[2].c_str(),
                r.cells[3].c_str(), r.cells[4].c_str(), r.cells[5].c_str(), r.cells[6].c_str(),
                r.cells[7].c_str(), r.cells[8].c_str(), r.cells[9].c_str(), r.cells[10].c_str(),
                r.cells[11].c_str(), r.cells[12].c_str(), r.cells[13].c_str());
  return line;
}

// A row with the cells that every server gives and the rest `fill`.
SRow BaseRow(const SProgram& p, const char* fill) {
  // The fill goes in first, so a column that the calling row function leaves alone shows "-" for
  // no figure or "?" for not known.
  SRow r;
  for (std::string& c : r.cells) {
    c = fill;
  }
  r.cells[0] = p.team + "/" + p.name;
  r.cells[12] = std::to_string(CountSubstring(p.output, "Busy.."));
  r.cells[13] = p.has_status ? std::to_string(p.status) : "?";
  return r;
}

SRow StandinRow(const SMatch& match, const SProgram& p, char side) {
  SRow r = BaseRow(p, "-");
  // The label is the key that joins the two sources: the cycles gathered by TakeRecordLine and the
  // tallies of the summary. Without an accepted init the row ends early, with "no" and the fill.
  const std::string label = ClientLabel(p.name, side);
  auto c = match.standin_cycles.find(label);
  if (c == match.standin_cycles.end() || !c->second.connected) {
    r.cells[1] = "no";
    return r;
  }
  r.cells[1] = "yes";
  r.cells[2] = std::to_string(c->second.cycles);
  r.cells[3] = std::to_string(c->second.last);
  for (const standin::SMatchSummary::SRow& row : match.summary.clients) {
    if (row.client != label) {
      continue;
    }
    const standin::SClientTally& t = row.tally;
    r.cells[4] = std::to_string(t.datagrams);
    r.cells[5] = std::to_string(t.body_sent);
    r.cells[6] = std::to_string(t.body_executed);
    r.cells[7] = std::to_string(t.refused);
    r.cells[8] = std::to_string(t.empty);
    r.cells[9] = std::to_string(t.twice);
    r.cells[10] = std::to_string(t.views_twice);
  }
  return r;
}

SRow RealRow(const SMatch& match, const SProgram& p) {
  SRow r = BaseRow(p, "-");
  r.cells[1] = "no";
  // The coach's name gives 0, which is also the number its tally carries, so players and coach are
  // matched by the same test.
  const int unum = ProgramNumber(p.name);
  for (const realserver::SClientTally& c : match.real.clients) {
    if (c.team != p.team || c.unum != unum) {
      continue;
    }
    char share[32];
    std::snprintf(share, sizeof share, "%.1f%%", realserver::BodyShare(c));
    r.cells[1] = "yes";
    r.cells[2] = std::to_string(c.cycles);
    r.cells[3] = std::to_string(c.last.time);
    r.cells[4] = std::to_string(c.datagrams);
    r.cells[5] = std::to_string(c.body_commands);
    r.cells[7] = std::to_string(c.unreadable);
    r.cells[8] = std::to_string(c.empty);
    r.cells[9] = std::to_string(c.body_twice + c.kind_twice);
    r.cells[10] = std::to_string(c.views_twice);
    // Number 0 is the coach, who has no body to command, so a percentage would say nothing.
    r.cells[11] = c.unum == 0 ? "-" : share;
  }
  return r;
}

// A program that could not connect says so and ends with 1; one that played ends with 0.
SRow RunningRow(const SProgram& p) {
  SRow r = BaseRow(p, "?");
  // The message is looked for before the status, so it decides even if the exit status is 0.
  // Another status without the message leaves the "?" of the fill.
  if (p.output.find("Error to initiate connection with server") != std::string::npos) {
    r.cells[1] = "no";
  } else if (p.has_status && p.status == 0) {
    r.cells[1] = "yes";
  }
  return r;
}

}  // namespace

void ReadExitStatuses(std::string_view script_output, const std::string& team,
                      std::vector<SProgram>* programs) {
  // The program whose indented lines are being read. It is reset at each line that is not one of
  // them, before FindProgram can grow the vector and leave it dangling.
  SProgram* last = nullptr;
  for (std::string_view line : Lines(script_output)) {
    if (line.starts_with("  ") && last != nullptr) {
      last->last_lines.emplace_back(line.substr(2));
      continue;
    }
    last = nullptr;
    // "player3: exit 1, its last lines:" or "coach: exit 0".
    std::size_t colon = line.find(": exit ");
    // The name before the colon must be a single word, so a sentence such as "all done: exit 0"
    // adds no program.
    if (colon == std::string_view::npos || colon == 0 ||
        line.substr(0, colon).find(' ') != std::string_view::npos) {
      continue;
    }
    std::string_view rest = line.substr(colon + 7);
    // The status ends at the first character that is not a digit: "1, its last lines:" gives 1.
    std::size_t end = rest.find_first_not_of("0123456789");
    long status = 0;
    if (!ReadNumber(rest.substr(0, end), &status)) {
      continue;
    }
    SProgram* p = FindProgram(team, std::string(line.substr(0, colon)), programs);
    p->has_status = true;
    p->status = static_cast<int>(status);
    // A program reported again keeps the lines of its latest report, not a mix of both.
    p->last_lines.clear();
    last = p;
  }
}

// Reads lines of the form "player3 1": a name, one space and a number that fills the rest of the
// line; others are skipped. The status replaces one read before.
void ReadStatusFile(std::string_view text, const std::string& team, std::vector<SProgram>* programs) {
  for (std::string_view line : Lines(text)) {
    const std::size_t space = line.find(' ');
    long status = 0;
    if (space == std::string_view::npos || space == 0 || !ReadNumber(line.substr(space + 1), &status)) {
      continue;
    }
    SProgram* p = FindProgram(team, std::string(line.substr(0, space)), programs);
    p->has_status = true;
    p->status = static_cast<int>(status);
    // Lines already taken from the script's output are kept; the program's own output serves as a
    // substitute, and just for a failed one.
    if (status == 0 || !p->last_lines.empty()) {
      continue;
    }
    std::vector<std::string> own;
    for (std::string_view out : Lines(p->output)) {
      if (!out.empty()) {
        own.emplace_back(out);
      }
    }
    // The last three lines that are not blank: of five, from is 2 and the third to the fifth are
    // kept; of two, from is 0 and both are.
    const std::size_t from = own.size() > 3 ? own.size() - 3 : 0;
    p->last_lines.assign(own.begin() + static_cast<std::ptrdiff_t>(from), own.end());
  }
}

std::vector<std::string> RefusalLines(std::string_view output) {
  std::vector<std::string> found;
  for (std::string_view line : Lines(output)) {
    if (line.starts_with("Refused ") || line.starts_with("Cannot use ") ||
        line.find(" does not start") != std::string_view::npos || IsFileRefusal(line)) {
      found.emplace_back(line);
    }
  }
  return found;
}

// Sorts by number, so "player2" comes before "player11", which plain text order would reverse.
// Names that do not start with "player" rank 99, after a team's eleven; equal ranks fall back to
// the name, which keeps the order strict as std::sort requires.
bool ProgramOrder(const std::string& a, const std::string& b) {
  auto rank = [](const std::string& n) { return n.starts_with("player") ? ProgramNumber(n) : 99; };
  if (rank(a) != rank(b)) {
    return rank(a) < rank(b);
  }
  return a < b;
}

std::string ClientLabel(const std::string& program, char side) {
  if (program.starts_with("coach")) {
    return std::string("coach_") + side;
  }
  // A char plus a string is a string here: "player1_goalie" on side r gives "r1".
  return side + std::to_string(ProgramNumber(program));
}

void TakeRecordLine(std::string_view line, std::map<std::string, SMatch::SCycles>* cycles) {
  // Only the datagrams sent to a client count: skip the others before unescaping.
  if (line.find("\tsend\t(") == std::string_view::npos) {
    return;
  }
  standin::SRecordLine r;
  // The quick search above can match anywhere in the line, so the parsed direction decides.
  if (!standin::ParseRecordLine(line, &r) || r.dir != "send") {
    return;
  }
  // Both prefixes are 8 characters long, which is why the test of the init's answer below looks at
  // index 8.
  const bool init = r.text.starts_with("(init l ") || r.text.starts_with("(init r ");
  const bool cycle = r.text.starts_with("(sense_body ") || r.text.starts_with("(see_global ");
  if (!init && !cycle) {
    return;
  }
  // "(init l 3 before_kick_off)" for a player, "(init l ok)" for the coach; not an error.
  if (init && !(r.text.size() > 8 && (std::isdigit(static_cast<unsigned char>(r.text[8])) ||
                                      r.text.substr(8).starts_with("ok)")))) {
    return;
  }
  // This creates the entry for a cycle message too, even if no init was seen; StandinRow therefore
  // tests connected as well as the entry's presence.
  SMatch::SCycles& c = (*cycles)[r.client];
  if (init) {
    c.connected = true;
  } else {
    c.cycles++;
    // The last line taken wins, not the highest cycle, so the lines must be passed in the record's
    // order.
    c.last = r.cycle;
  }
}

std::string ProgramTable(const SMatch& match, const std::vector<SProgram>& programs) {
  std::string out;
  SRow head{{"program", "connected", "cycles", "time", "datagrams", "body_sent", "body_done", "refused",
             "empty", "twice", "views", "on_body", "busy", "exit"}};
  out += FormatRow(head);
  // The order of the teams sets the sides: the first is l, the second r. Programs of a team not
  // among these two get no row.
  for (std::size_t t = 0; t < match.teams.size() && t < 2; ++t) {
    const char side = t == 0 ? 'l' : 'r';
    // Pointers are sorted instead of the programs, so the caller's list keeps its order.
    std::vector<const SProgram*> team;
    for (const SProgram& p : programs) {
      if (p.team == match.teams[t]) {
        team.push_back(&p);
      }
    }
    std::sort(team.begin(), team.end(),
              [](const SProgram* a, const SProgram* b) { return ProgramOrder(a->name, b->name); });
    for (const SProgram* p : team) {
      if (match.server == EServer::kStandin && match.has_summary) {
        out += FormatRow(StandinRow(match, *p, side));
      } else if (match.server == EServer::kReal && match.has_real) {
        out += FormatRow(RealRow(match, *p));
      } else if (match.server == EServer::kRunning) {
        out += FormatRow(RunningRow(*p));
      } else {
        // Without the server's figures the row still shows the program, its busy count and its
        // exit status.
        out += FormatRow(BaseRow(*p, "-"));
      }
    }
  }
  out +=
      "columns: connected (the server took its init), cycles (on the stand-in: sense_body or see_global\n"
      "  received; on the real server: cycles in which it sent a datagram), time (its last cycle),\n"
      "  datagrams sent, body_sent (dash, turn, kick, tackle, catch, move), body_done (executed in the\n"
      "  cycle they were sent for; stand-in only), refused (commands the server refused; on the real\n"
      "  server: datagrams it could not parse), empty datagrams, twice (cycles with a command of a kind\n"
      "  twice or two body commands), views (cycles with two change_view), on_body (real server only:\n"
      "  share of its play_on cycles not frozen by its own tackle with a body command), busy (its\n"
      "  \"Busy..\" lines) and its exit status.\n";
  if (match.server == EServer::kRunning) {
    out +=
        "against a running server only connected (from the program's own output), busy and exit are\n"
        "  known (\"?\" elsewhere): the other columns come from the server's own record, which stays\n"
        "  with that server; nor can the score be known (the players keep no record of what they hear).\n";
  }
  if (match.idle_opponent) {
    out += "the right side: the stand-in's eleven idle players (Idle)\n";
  }
  return out;
}

}  // namespace report
