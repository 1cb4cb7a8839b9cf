// Reading a program's recording, the server's record of the steps and its log of commands.
#include "tools/truth/TruthRecording.h"

#include <cstring>

#include "tools/realserver/RealServerLog.h"
#include "tools/text/ToolsText.h"
#include "tools/text/ToolsTruthTable.h"

namespace truth {

namespace {

// A recording of a whole match is some tens of megabytes; a line is one datagram.
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 31;
constexpr std::size_t kMaxLineBytes = 1 << 16;
// Times, steps and cycles read under this limit fit an int, so the later casts from long lose
// nothing.
constexpr long kMaxTime = 1000000;

using toolstext::ReadReal;
using toolstext::ReadWhole;

// A whole number, optionally negative, the whole word.
bool ReadInt(std::string_view word, long* out) {
  return toolstext::ReadSignedWhole(word, kMaxTime, out);
}

// The value after "(NAME " in a parameter line; false when absent or not a number.
bool ParamValue(std::string_view line, const char* name, double* out) {
  // The opening parenthesis and the closing blank make the match exact: looking for quantize_step
  // does not stop at "(quantize_step_l ". When the name is absent *out keeps its value, which lets
  // callers pass a field that already holds its default.
  const std::string key = std::string("(") + name + " ";
  const std::size_t at = line.find(key);
  if (at == std::string_view::npos) {
    return false;
  }
  std::string_view rest = line.substr(at + key.size());
  const std::size_t close = rest.find(')');
  return close != std::string_view::npos && ReadReal(rest.substr(0, close), out);
}

// The blank-separated words of s, parentheses taken as blanks.
std::vector<std::string_view> Words(std::string_view s) {
  // The words are views into s and live only as long as its text. "(init l 7 play_on)" gives init,
  // l, 7 and play_on.
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '(' || s[i] == ')')) {
      ++i;
    }
    const std::size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '(' && s[i] != ')') {
      ++i;
    }
    // Blanks or parentheses at the end of s leave an empty stretch here, which is not a word.
    if (i > start) {
      words.push_back(s.substr(start, i - start));
    }
  }
  return words;
}

// The play mode in force at each recorded step, from the record's mode changes.
void AssignModes(const std::vector<realserver::SModeChange>& modes, std::vector<STruthStep>* steps) {
  // One pass over both lists, so the changes must be ordered by shows_before. A change with
  // shows_before 3 takes effect from the step at index 3; if several fall before the same step,
  // the last one wins.
  std::size_t next = 0;
  std::string mode = "before_kick_off";
  for (std::size_t i = 0; i < steps->size(); ++i) {
    while (next < modes.size() && modes[next].shows_before <= i) {
      mode = modes[next].mode;
      ++next;
    }
    (*steps)[i].mode = mode;
  }
}

// The game record's player states of the flags the figures use.
constexpr unsigned kStateCatch = 0x10;
constexpr unsigned kStateCatchFault = 0x20;

// The result is built in a local and moved out at the end, so a record that fails to parse leaves
// *out as it was.
bool ParseGameRecordTruth(std::string_view text, STruth* out, std::string* error) {
  realserver::SGameRecord record;
  if (!realserver::ParseGameRecord(text, &record, error)) {
    return false;
  }
  STruth truth;
  int last_time = -1;
  int step = 0;
  for (const realserver::SShow& show : record.shows) {
    STruthStep s;
    s.time = show.time;
    // Shows with the same time in a row are numbered from 0: the times 99, 100, 100, 101 get the
    // steps 0, 0, 1, 0.
    step = show.time == last_time ? step + 1 : 0;
    last_time = show.time;
    s.step = step;
    s.has_ball = show.has_ball;
    s.ball_x = show.ball_x;
    s.ball_y = show.ball_y;
    s.ball_vx = show.ball_vx;
    s.ball_vy = show.ball_vy;
    for (const realserver::SShowPlayer& p : show.players) {
      STruthPlayer t;
      t.side = p.side;
      t.unum = p.unum;
      t.type = p.type;
      t.goalie = (p.state & realserver::kStateGoalie) != 0;
      t.x = p.x;
      t.y = p.y;
      t.vx = p.vx;
      t.vy = p.vy;
      t.body = p.body;
      t.neck = p.neck;
      t.has_stamina = p.has_stamina;
      t.stamina = p.stamina;
      t.effort = p.effort;
      t.recovery = p.recovery;
      // An action counts only when its own bit is set and its fault bit is not; the tackle and the
      // catch follow the same rule. For the catch, a state of 0x10 counts and 0x30 does not.
      t.kicked = (p.state & realserver::kStateKick) != 0 && (p.state & realserver::kStateKickFault) == 0;
      t.tackled = (p.state & realserver::kStateTackle) != 0 && (p.state & realserver::kStateTackleFault) == 0;
      t.caught = (p.state & kStateCatch) != 0 && (p.state & kStateCatchFault) == 0;
      s.players.push_back(t);
    }
    truth.steps.push_back(std::move(s));
  }
  // Every show has become exactly one step by now, so the counts of shows in the mode changes
  // serve as indices into the steps.
  AssignModes(record.modes, &truth.steps);
  // The parameters are the record's own lines.
  toolstext::EachLine(text, kMaxLineBytes, error, [&](std::string_view line) {
    if (line.starts_with("(server_param ") || line.starts_with("(player_type ")) {
      ReadParamLine(line, &truth.params);
      truth.has_params = true;
    }
    return !line.starts_with("(show ");  // the parameters come before the first step
  });
  // Stopping at the first show is the normal end of the pass above, so a message it may have left
  // is dropped.
  error->clear();
  // The index holds positions in steps, not pointers, so it stays right when the whole is moved
  // out.
  truth.index();
  *out = std::move(truth);
  return true;
}

}  // namespace

// Undoes the escapes \\, \t, \n, \r and \x with two hex digits; any other escape fails the whole
// text. On failure *out keeps its value.
bool Unescape(std::string_view escaped, std::string* out) {
  std::string text;
  text.reserve(escaped.size());
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    const char c = escaped[i];
    if (c != '\\') {
      text.push_back(c);
      continue;
    }
    // A backslash as the last character has nothing to escape.
    if (i + 1 >= escaped.size()) {
      return false;
    }
    const char e = escaped[++i];
    switch (e) {
      case '\\':
        text.push_back('\\');
        break;
      case 't':
        text.push_back('\t');
        break;
      case 'n':
        text.push_back('\n');
        break;
      case 'r':
        text.push_back('\r');
        break;
      case 'x': {
        // i stands on the x, so both digits must still lie inside the text.
        if (i + 2 >= escaped.size()) {
          return false;
        }
        int v = 0;
        for (int k = 1; k <= 2; ++k) {
          const char h = escaped[i + k];
          int d = 0;
          if (h >= '0' && h <= '9') {
            d = h - '0';
          } else if (h >= 'a' && h <= 'f') {
            d = h - 'a' + 10;
          } else if (h >= 'A' && h <= 'F') {
            d = h - 'A' + 10;
          } else {
            return false;
          }
          // The first digit is the high one: \x1b gives 1 * 16 + 11 = 27.
          v = v * 16 + d;
        }
        text.push_back(static_cast<char>(v));
        // Passes the two digits; the loop's own step then moves on to the character after them.
        i += 2;
        break;
      }
      default:
        return false;
    }
  }
  *out = std::move(text);
  return true;
}

// The number of cells tells the forms apart: two for a bare text, four for time, direction, cycle
// and escaped text. Any other number, or a time below zero, is refused, and *out is written only
// on success.
bool ParseRecordingLine(std::string_view line, SRecordedDatagram* out) {
  const std::vector<std::string_view> cells = toolstext::Split(line, '\t');
  SRecordedDatagram d;
  if (cells.size() < 2 || !ReadReal(cells[0], &d.ms) || d.ms < 0.0) {
    return false;
  }
  if (cells.size() == 2) {
    // The older form: a received datagram, its text as it came (no escapes).
    d.text = std::string(cells[1]);
    *out = std::move(d);
    return true;
  }
  if (cells.size() != 4 || (cells[1] != "r" && cells[1] != "s")) {
    return false;
  }
  long cycle = 0;
  // A cycle of -1 is accepted, anything lower is not.
  if (!ReadInt(cells[2], &cycle) || cycle < -1) {
    return false;
  }
  d.received = cells[1] == "r";
  d.cycle = static_cast<int>(cycle);
  // The escapes are undone only after the line is split, so an escaped tab inside the text cannot
  // pass for a border between cells.
  if (!Unescape(cells[3], &d.text)) {
    return false;
  }
  *out = std::move(d);
  return true;
}

bool ParseRecording(std::string_view text, std::vector<SRecordedDatagram>* out, std::string* error) {
  return toolstext::ParseLines(text, kMaxLineBytes, out, error, ParseRecordingLine);
}

bool ReadRecording(const std::string& path, std::vector<SRecordedDatagram>* out, std::string* error) {
  // The parser copies each text into a string of its own, so nothing in out points into the file's
  // buffer.
  return toolstext::ReadFileAndParse(path, kMaxFileBytes, error,
                                     [&](std::string_view text) { return ParseRecording(text, out, error); });
}

// Puts the program's identity together from two messages: the init it sent gives team and goalie,
// the server's answer gives side and number. The scan ends at the first valid answer, so the
// datagrams must be in the order they were exchanged.
bool IdentifyProgram(const std::vector<SRecordedDatagram>& datagrams, SRecordedProgram* out) {
  SRecordedProgram program;
  bool found = false;
  bool sent_init = false;
  for (const SRecordedDatagram& d : datagrams) {
    if (!d.received && !sent_init && d.text.starts_with("(init ")) {
      sent_init = true;
      program.goalie = d.text.find("(goalie)") != std::string::npos;
      const std::vector<std::string_view> w = Words(d.text);
      if (w.size() >= 2) {
        program.team = std::string(w[1]);
      }
    }
    if (d.received && d.text.starts_with("(init ")) {
      const std::vector<std::string_view> w = Words(d.text);
      long unum = 0;
      // An answer without a side of l or r and a number from 1 to 11 is passed over, and the
      // search goes on.
      if (w.size() >= 3 && (w[1] == "l" || w[1] == "r") && ReadWhole(w[2], 11, &unum) && unum >= 1) {
        program.side = w[1][0];
        program.unum = static_cast<int>(unum);
        found = true;
        break;
      }
    }
  }
  if (!found) {
    return false;
  }
  // Without a sent init before the answer, nothing says who the goalie is, so number 1 is taken
  // for him. The team is not filled in that case.
  if (!sent_init) {
    program.goalie = program.unum == 1;
  }
  *out = program;
  return true;
}

// The pointer goes into this step's own list and holds only until that list changes; null means
// the player is not in the step.
const STruthPlayer* STruthStep::find(char side, int unum) const {
  for (const STruthPlayer& p : players) {
    if (p.side == side && p.unum == unum) {
      return &p;
    }
  }
  return nullptr;
}

double STruthParams::kickable_area(int type) const {
  const auto m = type_kickable_margin.find(type);
  const auto s = type_player_size.find(type);
  return (s != type_player_size.end() ? s->second : player_size) + ball_size +
         (m != type_kickable_margin.end() ? m->second : kickable_margin);
}

double STruthParams::kickable_margin_of(int type) const {
  const auto m = type_kickable_margin.find(type);
  return m != type_kickable_margin.end() ? m->second : kickable_margin;
}

double STruthParams::type_kick_rand_of(int type) const {
  const auto r = type_kick_rand.find(type);
  return r != type_kick_rand.end() ? r->second : kick_rand;
}

// Takes one line at a time and writes only the values it finds, so the parameters build up over
// many lines and the rest keep what they had. Lines of other kinds change nothing.
void ReadParamLine(std::string_view line, STruthParams* params) {
  if (line.starts_with("(server_param ")) {
    ParamValue(line, "ball_rand", &params->ball_rand);
    ParamValue(line, "player_rand", &params->player_rand);
    ParamValue(line, "kick_rand", &params->kick_rand);
    ParamValue(line, "quantize_step", &params->quantize_step);
    ParamValue(line, "quantize_step_l", &params->quantize_step_l);
    ParamValue(line, "ball_decay", &params->ball_decay);
    ParamValue(line, "ball_speed_max", &params->ball_speed_max);
    ParamValue(line, "kickable_margin", &params->kickable_margin);
    ParamValue(line, "player_size", &params->player_size);
    ParamValue(line, "ball_size", &params->ball_size);
    ParamValue(line, "kick_power_rate", &params->kick_power_rate);
    ParamValue(line, "maxpower", &params->max_power);
    ParamValue(line, "minpower", &params->min_power);
    ParamValue(line, "ball_accel_max", &params->ball_accel_max);
    ParamValue(line, "stamina_max", &params->stamina_max);
    return;
  }
  if (line.starts_with("(player_type ")) {
    double id = -1;
    // The range is checked before the cast, so the maps get only keys from 0 to 64. A line without
    // an id is dropped whole.
    if (!ParamValue(line, "id", &id) || id < 0 || id > 64) {
      return;
    }
    const int type = static_cast<int>(id);
    // One variable serves all the values, but it is stored only after a successful read. A type
    // therefore has an entry only for what its line gave, and the lookups above can fall back for
    // the rest.
    double v = 0;
    if (ParamValue(line, "kickable_margin", &v)) {
      params->type_kickable_margin[type] = v;
    }
    if (ParamValue(line, "kick_rand", &v)) {
      params->type_kick_rand[type] = v;
    }
    if (ParamValue(line, "player_size", &v)) {
      params->type_player_size[type] = v;
    }
    if (ParamValue(line, "player_decay", &v)) {
      params->type_decay[type] = v;
    }
    if (ParamValue(line, "inertia_moment", &v)) {
      params->type_inertia[type] = v;
    }
  }
}

// Needs index() to have run over the present steps. An unknown time or a sub-step outside its list
// gives null, and the pointer holds until steps changes.
const STruthStep* STruth::at(int time, int sub) const {
  const auto it = by_time.find(time);
  if (it == by_time.end() || sub < 0 || sub >= static_cast<int>(it->second.size())) {
    return nullptr;
  }
  return &steps[it->second[static_cast<std::size_t>(sub)]];
}

// The next entry in the record's order, which may still be of the same time. If time 100 has three
// entries, the one after sub-step 0 is sub-step 1, and the one after sub-step 2 belongs to the
// next recorded time. Null after the last.
const STruthStep* STruth::after(int time, int sub) const {
  const auto it = by_time.find(time);
  if (it == by_time.end() || sub < 0 || sub >= static_cast<int>(it->second.size())) {
    return nullptr;
  }
  const std::size_t i = it->second[static_cast<std::size_t>(sub)] + 1;
  return i < steps.size() ? &steps[i] : nullptr;
}

// Has to be called again whenever steps changes; it starts from empty, so repeating it does no
// harm. The positions under each time come out in rising order, which lets a sub-step serve as an
// index into them.
void STruth::index() {
  by_time.clear();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    by_time[steps[i].time].push_back(i);
  }
}

// Gives the same structure as the game record, with the steps numbered by the same rule. It reads
// no parameter lines, so the parameters stay at their defaults.
bool ParseTruthTable(std::string_view text, STruth* out, std::string* error) {
  toolstext::STruthTable table;
  if (!toolstext::ParseTruthTable(text, &table, error)) {
    return false;
  }
  STruth truth;
  long last_time = -1;
  int step = 0;
  for (toolstext::STruthTableRow& row : table.rows) {
    STruthStep s;
    s.time = static_cast<int>(row.time);
    step = row.time == last_time ? step + 1 : 0;
    last_time = row.time;
    s.step = step;
    s.mode = std::move(row.mode);
    s.has_ball = true;
    s.ball_x = row.ball_x;
    s.ball_y = row.ball_y;
    s.ball_vx = row.ball_vx;
    s.ball_vy = row.ball_vy;
    for (const toolstext::STruthTablePlayer& t : row.players) {
      STruthPlayer p;
      p.side = t.side;
      p.unum = t.unum;
      p.type = t.type;
      p.x = t.x;
      p.y = t.y;
      p.vx = t.vx;
      p.vy = t.vy;
      p.body = t.body;
      p.neck = t.neck;
      // No column of the row is read for the goalie; number 1 is taken for him.
      p.goalie = p.unum == 1;
      s.players.push_back(p);
    }
    truth.steps.push_back(std::move(s));
  }
  // The tables mark no touch: a kick or tackle is the ball's velocity changed by
  // more than its decay with a player in reach (the measures read the commands
  // beside it instead; see the replay's touches).
  truth.index();
  *out = std::move(truth);
  return true;
}

bool ReadTruth(const std::string& path, STruth* out, std::string* error) {
  return toolstext::ReadFileAndParse(path, kMaxFileBytes, error, [&](std::string_view text) {
    // The format is told by the first bytes of the content, not by the file's name; what does not
    // open with ULG is read as a table.
    return text.starts_with("ULG") ? ParseGameRecordTruth(text, out, error)
                                   : ParseTruthTable(text, out, error);
  });
}

namespace {

// The datagrams of team's number unum in the server's text log.
bool ParseLogCommands(std::string_view text, const std::string& team, int unum,
                      std::vector<SServerCommand>* out, std::string* error) {
  std::vector<realserver::STextLine> lines;
  if (!realserver::ParseTextLog(text, &lines, error)) {
    return false;
  }
  std::vector<SServerCommand> commands;
  for (const realserver::STextLine& l : lines) {
    std::string t;
    int n = 0;
    // The name is split before team and number are compared, so t and n are looked at only when
    // the split worked. Lines of other kinds and other clients are passed over.
    if (l.kind == realserver::STextLine::kDatagram && realserver::SplitClientName(l.client, &t, &n) &&
        t == team && n == unum) {
      commands.push_back({l.at.time, l.at.step, l.text});
    }
  }
  *out = std::move(commands);
  return true;
}

// The rows of team's number unum in a command table ("TIME STEP TEAM UNUM TEXT",
// "#" lines and empty ones skipped).
bool ParseCommandTable(std::string_view text, const std::string& team, int unum,
                       std::vector<SServerCommand>* out, std::string* error) {
  std::vector<SServerCommand> commands;
  const bool ok = toolstext::EachLine(text, kMaxLineBytes, error, [&](std::string_view line) {
    if (line.empty() || line[0] == '#') {
      return true;
    }
    const std::vector<std::string_view> f = toolstext::Split(line, '\t');
    long time = 0, step = 0, n = 0;
    // One malformed row fails the whole table, even when it belongs to another player, and *out
    // then stays as it was. Only rows that pass are compared with the team and number asked for.
    if (f.size() != 5 || !ReadWhole(f[0], kMaxTime, &time) || !ReadWhole(f[1], kMaxTime, &step) ||
        !ReadWhole(f[3], 11, &n)) {
      return false;
    }
    if (f[2] == team && n == unum) {
      commands.push_back({static_cast<int>(time), static_cast<int>(step), std::string(f[4])});
    }
    return true;
  });
  if (!ok) {
    return false;
  }
  *out = std::move(commands);
  return true;
}

}  // namespace

bool ReadServerCommands(const std::string& path, const std::string& team, int unum,
                        std::vector<SServerCommand>* out, std::string* error) {
  return toolstext::ReadFileAndParse(path, kMaxFileBytes, error, [&](std::string_view text) {
    // Here the file's name decides: .tsv is read as a command table, any other ending as the
    // server's text log.
    return path.ends_with(".tsv") ? ParseCommandTable(text, team, unum, out, error)
                                  : ParseLogCommands(text, team, unum, out, error);
  });
}

}  // namespace truth
