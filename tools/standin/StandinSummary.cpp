// The end-of-match summary: the game's tallies as text, and the text read back.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "tools/standin/StandinGame.h"
#include "tools/text/ToolsText.h"

namespace standin {

namespace {

// The tallies of a client row, in the order of the text.
struct STallyField {
  const char* name;
  // A pointer to member lets the writer and the parser walk the same table, so they cannot
  // disagree about which value belongs to which name.
  long SClientTally::*field;
};

// The order is part of the text format: SummaryText writes name and value pairs in this order and
// ParseSummary insists on it. Renaming, moving or adding a row makes summaries written earlier
// fail to parse.
constexpr STallyField kTallyFields[] = {
    {"datagrams", &SClientTally::datagrams},
    {"empty", &SClientTally::empty},
    {"body_sent", &SClientTally::body_sent},
    {"body_executed", &SClientTally::body_executed},
    {"refused", &SClientTally::refused},
    {"twice", &SClientTally::twice},
    {"views_twice", &SClientTally::views_twice},
    {"repeats", &SClientTally::repeats},
    {"play_on_cycles", &SClientTally::play_on_cycles},
    {"no_body_cycles", &SClientTally::no_body_cycles},
    {"back_turns", &SClientTally::back_turns},
    {"still_ball_max", &SClientTally::still_ball_max},
    {"ignored", &SClientTally::ignored},
};
// Stops the build when a row is added or dropped without this count being changed as well.
static_assert(sizeof kTallyFields / sizeof kTallyFields[0] == 13);

// Event kinds with a position in their line.
bool EventHasPlace(const std::string& kind) {
  // The writer and the parser both ask here, so a kind added to the list gains its two coordinates
  // on both sides at once.
  return kind == "move" || kind == "place" || kind == "placed" || kind == "stall";
}

// A coordinate of an event line: a finite number well beyond the pitch at most.
bool ReadCoordinate(const std::string& word, double* out) {
  // The empty word needs its own test, because strtod would read nothing, stop at the terminating
  // NUL and return 0 as if that were valid.
  if (word.empty() || word.size() > 24) {
    return false;
  }
  char* end = nullptr;
  double v = std::strtod(word.c_str(), &end);
  // Rejects trailing characters as in "12x", and also "nan" and "inf", which strtod accepts as
  // numbers. Exactly 1000 still passes.
  if (*end != '\0' || !std::isfinite(v) || std::fabs(v) > 1000) {
    return false;
  }
  *out = v;
  return true;
}

// A whole number of the text, from 0 to max.
bool ReadCount(const std::string& word, long max, long* out) {
  return toolstext::ReadWhole(word, max, out);
}

// A refusal line's words after "refusal": "TIME STEP CLIENT MODE (REPLY) COMMAND"; the
// reply runs to its first ')', the command to the line's end.
bool ReadRefusal(std::istringstream& words, SRefusal* out) {
  constexpr long kMax = std::numeric_limits<long>::max() / 2;
  std::string t, st;
  // Filled locally, so the caller's record stays untouched when the line is malformed.
  SRefusal r;
  if (!(words >> t >> st >> r.client >> r.mode) || !ReadCount(t, kMax, &r.time) ||
      !ReadCount(st, kMax, &r.step)) {
    return false;
  }
  std::string rest;
  std::getline(words, rest);
  const std::size_t open = rest.find_first_not_of(' ');
  const std::size_t close = rest.find(')');
  // For the rest " (no) (dash 50)", open is 1 and close is 4: the reply is "(no)" and the command
  // starts at 6. The size test must come before rest[close + 1] is read, and it also keeps the
  // later substr(close + 2) within the string.
  if (open == std::string::npos || rest[open] != '(' || close == std::string::npos ||
      close + 2 > rest.size() || rest[close + 1] != ' ') {
    return false;
  }
  r.reply = rest.substr(open, close + 1 - open);
  r.command = rest.substr(close + 2);
  if (r.command.empty()) {
    return false;
  }
  *out = std::move(r);
  return true;
}

}  // namespace

// The counterpart of ReadRefusal. For the line to read back the same, client and mode must be
// single words, the reply must be parenthesised with its first ')' at its end, and the command
// must be non-empty and hold no newline.
std::string RefusalLine(const SRefusal& r) {
  return "refusal " + std::to_string(r.time) + " " + std::to_string(r.step) + " " + r.client + " " + r.mode +
         " " + r.reply + " " + r.command;
}

// Copies the tallies out and leaves the game unchanged, so it can be called in mid-match too.
SMatchSummary CStandinGame::Summary() const {
  SMatchSummary s;
  for (int side = 0; side < 2; ++side) {
    s.teams[side] = team_names_[side];
    s.score[side] = score_[side];
    s.penalty_score[side] = penalty_.scored[side];
  }
  s.modes = modes_;
  s.events = events_;
  s.attacks = attack_results_;
  for (int slot = 0; slot < kPlayerSlots; ++slot) {
    // Slots are numbered side by side: with 11 players a side, slot 13 is side 1, index 2.
    s.types[slot / kPlayersPerSide][slot % kPlayersPerSide] = field_.player(slot).type;
  }
  for (int id = 0; id < kClientSlots; ++id) {
    const SClient& c = clients_[id];
    // Tests ever_connected, not connected, so a client that has left keeps its row. The flag set
    // below therefore means that the client took part, not that it is still there.
    if (!c.ever_connected) {
      continue;
    }
    SMatchSummary::SRow row;
    row.client = ClientName(id);
    row.connected = true;
    row.tally = c.tally;
    s.clients.push_back(row);
  }
  s.waits = waits_;
  s.refusals = refusals_;
  return s;
}

// Writes one record per line, its keyword first. The parser picks its branch by that keyword, so
// the order of the lines matters only within a list, such as the modes or events.
std::string SummaryText(const SMatchSummary& s) {
  std::ostringstream out;
  // An empty team name is written as "-", because the parser splits at blanks and needs two words
  // here. It reads back as "-".
  out << "teams " << (s.teams[0].empty() ? "-" : s.teams[0]) << ' ' << (s.teams[1].empty() ? "-" : s.teams[1])
      << '\n';
  out << "score " << s.score[0] << ' ' << s.score[1] << '\n';
  out << "penalties " << s.penalty_score[0] << ' ' << s.penalty_score[1] << '\n';
  for (const SModeChange& m : s.modes) {
    out << "mode " << m.time << ' ' << m.name;
    // A negative step means none is known and is left out; the parser then keeps the field's
    // default.
    if (m.step >= 0) {
      out << ' ' << m.step;
    }
    out << '\n';
  }
  for (int side = 0; side < 2; ++side) {
    out << "types " << (side == 0 ? 'l' : 'r');
    for (int t : s.types[side]) {
      out << ' ' << t;
    }
    out << '\n';
  }
  for (const SMatchEvent& e : s.events) {
    out << "event " << e.time << ' ' << e.step << ' ' << e.kind << ' ' << e.client;
    if (EventHasPlace(e.kind)) {
      char xy[64];
      // Three decimals, so 52.5 and -34 become " 52.500 -34.000"; a position read back is rounded
      // to a thousandth.
      std::snprintf(xy, sizeof xy, " %.3f %.3f", e.x, e.y);
      out << xy;
    }
    out << '\n';
  }
  for (const SMatchSummary::SRow& r : s.clients) {
    out << "client " << r.client;
    for (const STallyField& f : kTallyFields) {
      out << ' ' << f.name << ' ' << r.tally.*(f.field);
    }
    out << '\n';
  }
  out << "waits " << s.waits.steps << ' ' << s.waits.ms << ' ' << s.waits.timeouts << '\n';
  for (const SAttackResult& a : s.attacks) {
    out << AttackLine(a) << '\n';
  }
  for (const SRefusal& r : s.refusals) {
    out << RefusalLine(r) << '\n';
  }
  return out.str();
}

// Reads the lines in whatever order they come and stops with false at the first malformed one. The
// result is built in a local and moved out at the end, so a failure leaves *out as it was. Kinds
// of line that are absent keep their defaults.
bool ParseSummary(std::string_view text, SMatchSummary* out) {
  // Scores are read as long but stored as int, so the limit is that of int and the casts below
  // lose nothing.
  constexpr long kMaxCount = std::numeric_limits<int>::max();
  SMatchSummary s;
  std::istringstream in{std::string(text)};
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    if (!(words >> key)) {
      // Blank lines are skipped.
      continue;
    }
    if (key == "teams") {
      if (!(words >> s.teams[0] >> s.teams[1])) {
        return false;
      }
    } else if (key == "score" || key == "penalties") {
      std::string a, b;
      long l = 0, r = 0;
      if (!(words >> a >> b) || !ReadCount(a, kMaxCount, &l) || !ReadCount(b, kMaxCount, &r)) {
        return false;
      }
      int* target = key == "score" ? s.score : s.penalty_score;
      target[0] = static_cast<int>(l);
      target[1] = static_cast<int>(r);
    } else if (key == "mode") {
      std::string t;
      SModeChange m;
      if (!(words >> t >> m.name) || !ReadCount(t, std::numeric_limits<long>::max() / 2, &m.time)) {
        return false;
      }
      std::string st;
      // The step is optional: a missing word is accepted, but one that is present must be a valid
      // count.
      if ((words >> st) && !ReadCount(st, std::numeric_limits<long>::max() / 2, &m.step)) {
        return false;
      }
      s.modes.push_back(m);
    } else if (key == "types") {
      std::string side;
      if (!(words >> side) || (side != "l" && side != "r")) {
        return false;
      }
      for (int& t : s.types[side == "l" ? 0 : 1]) {
        std::string w;
        long v = 0;
        // Every player of the side needs a type, from 0 to kPlayerTypeCount - 1; a short line
        // fails.
        if (!(words >> w) || !ReadCount(w, kPlayerTypeCount - 1, &v)) {
          return false;
        }
        t = static_cast<int>(v);
      }
    } else if (key == "event") {
      std::string t, st;
      SMatchEvent e;
      if (!(words >> t >> st >> e.kind >> e.client) ||
          !ReadCount(t, std::numeric_limits<long>::max() / 2, &e.time) ||
          !ReadCount(st, std::numeric_limits<long>::max() / 2, &e.step)) {
        return false;
      }
      if (EventHasPlace(e.kind)) {
        std::string x, y;
        if (!(words >> x >> y) || !ReadCoordinate(x, &e.x) || !ReadCoordinate(y, &e.y)) {
          return false;
        }
      }
      s.events.push_back(std::move(e));
    } else if (key == "client") {
      SMatchSummary::SRow r;
      if (!(words >> r.client)) {
        return false;
      }
      r.connected = true;
      for (const STallyField& f : kTallyFields) {
        std::string name, value;
        // The name must be the one the table expects at this place, so a reordered row is refused
        // instead of filling the wrong tally.
        if (!(words >> name >> value) || name != f.name ||
            !ReadCount(value, std::numeric_limits<long>::max() / 2, &(r.tally.*(f.field)))) {
          return false;
        }
      }
      s.clients.push_back(r);
    } else if (key == "waits") {
      std::string a, b, c;
      constexpr long kMax = std::numeric_limits<long>::max() / 2;
      if (!(words >> a >> b >> c) || !ReadCount(a, kMax, &s.waits.steps) ||
          !ReadCount(b, kMax, &s.waits.ms) || !ReadCount(c, kMax, &s.waits.timeouts)) {
        return false;
      }
    } else if (key == "refusal") {
      SRefusal r;
      if (!ReadRefusal(words, &r)) {
        return false;
      }
      s.refusals.push_back(std::move(r));
    } else if (key == "attack") {
      std::string rest;
      // The keyword is already consumed, so ParseAttackLine gets the remainder with its leading
      // blank.
      std::getline(words, rest);
      SAttackResult a;
      if (!ParseAttackLine(rest, &a)) {
        return false;
      }
      s.attacks.push_back(std::move(a));
    } else {
      // An unknown keyword fails the whole text instead of being skipped.
      return false;
    }
  }
  *out = std::move(s);
  return true;
}

}  // namespace standin
