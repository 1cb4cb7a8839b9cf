// Reading the real server's text log and game record.
#include "tools/realserver/RealServerLog.h"

#include <cmath>

#include "tools/text/ToolsText.h"

namespace realserver {

namespace {

// Bounds on what is read: a whole match's text log is some tens of megabytes and its
// longest line (a step of the game record) a few thousand characters.
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 30;
constexpr std::size_t kMaxLineBytes = 1 << 16;
constexpr std::size_t kMaxPlayersInShow = 22;
// Bounds the times and the steps within a time alike; a player's command counts may run to ten
// times this.
constexpr long kMaxTime = 1000000;

using toolstext::ReadReal;
using toolstext::ReadWhole;

// A state word "0x..." of the game record, or "0": the server writes a player not in
// the match (no client took the number) with a plain 0, off the pitch.
bool ReadState(std::string_view word, unsigned* out) {
  if (word == "0") {
    *out = 0;
    return true;
  }
  // "0x" with one to eight digits, so the value fits a 32-bit unsigned and the sum below cannot
  // overflow. Capital digits are refused.
  if (word.size() < 3 || word.size() > 10 || word[0] != '0' || word[1] != 'x') {
    return false;
  }
  unsigned v = 0;
  for (char c : word.substr(2)) {
    unsigned d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else {
      return false;
    }
    // Each digit shifts the earlier ones up by four bits: "0x1002" goes 1, 16, 256, 4098.
    v = v * 16 + d;
  }
  *out = v;
  return true;
}

// Splits at blanks and parentheses into words ("((l 1) 0 0x9" gives "l" "1" "0" "0x9").
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '(' || s[i] == ')')) {
      ++i;
    }
    std::size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '(' && s[i] != ')') {
      ++i;
    }
    // Separators at the end of the text leave start at i; without this test they would add an
    // empty word and upset the callers' word counts.
    if (i > start) {
      words.push_back(s.substr(start, i - start));
    }
  }
  return words;
}

// Reads the file and parses its text; an error names the file.
template <typename T>
bool ReadAndParse(const std::string& path, T* out, std::string* error,
                  bool (*parse)(std::string_view, T*, std::string*)) {
  return toolstext::ReadFileAndParse(path, kMaxFileBytes, error,
                                     [&](std::string_view text) { return parse(text, out, error); });
}

// What the record holds of a player after his place, read when it is there:
// "((l 6) 13 0x1 12.1 -14.8 0.14 0.09 -152.8 -59.5 [POINT_X POINT_Y] (v h 180) ...
// (c KICK DASH TURN CATCH MOVE TURN_NECK CHANGE_VIEW SAY TACKLE POINTTO ATTENTIONTO ...))".
void ReadPlayerRest(std::string_view entry, const std::vector<std::string_view>& w, SShowPlayer* p) {
  // The words are side, number, type, state, x, y, vx, vy, body and neck, from w[0] to w[9].
  // ParseShow has already checked that the first six are there.
  long type = 0;
  if (ReadWhole(w[2], 99, &type)) {
    p->type = static_cast<int>(type);
  }
  double vx = 0, vy = 0, body = 0;
  // Read into locals first, so that the velocity and body are taken together or stay at their
  // defaults. The neck may be missing without losing them.
  if (w.size() >= 9 && ReadReal(w[6], &vx) && ReadReal(w[7], &vy) && ReadReal(w[8], &body)) {
    p->vx = vx;
    p->vy = vy;
    p->body = body;
    if (w.size() >= 10) {
      ReadReal(w[9], &p->neck);
    }
  }
  const std::size_t stamina = entry.find("(s ");
  if (stamina != std::string_view::npos) {
    std::vector<std::string_view> s = Words(entry.substr(stamina, 96));
    // The numbers go straight into the player, so a block that breaks off midway can leave some of
    // them set with has_stamina false. Readers must ask the flag first.
    p->has_stamina = s.size() >= 4 && s[0] == "s" && ReadReal(s[1], &p->stamina) &&
                     ReadReal(s[2], &p->effort) && ReadReal(s[3], &p->recovery);
  }
  // Searched in the whole entry, not in w: ParseShow splits only the first 160 characters, and the
  // counts stand at the entry's end.
  std::size_t counts = entry.find("(c ");
  if (counts == std::string_view::npos) {
    return;
  }
  std::string_view rest = entry.substr(counts);
  // Cut at the block's own closing parenthesis, so that c[1], c[3] and c[9] are the kick, turn and
  // tackle counts and no word from beyond the block is counted.
  std::vector<std::string_view> c = Words(rest.substr(0, rest.find(')')));
  long kick = 0, turn = 0, tackle = 0;
  if (c.size() >= 10 && c[0] == "c" && ReadWhole(c[1], kMaxTime * 10, &kick) &&
      ReadWhole(c[3], kMaxTime * 10, &turn) && ReadWhole(c[9], kMaxTime * 10, &tackle)) {
    p->has_counts = true;
    p->kick_count = kick;
    p->turn_count = turn;
    p->tackle_count = tackle;
  }
}

// "(name value)" pairs of a parameter line, the numbers among them: calls f(name, value).
template <typename F>
void EachNumber(std::string_view line, F f) {
  // Starts at 1 to step over the line's own opening parenthesis. For "(player_type (id
  // 3)(player_size 0.3))" the first pair is "id 3", which calls f("id", 3).
  for (std::size_t at = line.find('(', 1); at != std::string_view::npos; at = line.find('(', at + 1)) {
    std::size_t close = line.find(')', at);
    if (close == std::string_view::npos) {
      return;
    }
    std::string_view pair = line.substr(at + 1, close - at - 1);
    std::size_t blank = pair.find(' ');
    double v = 0;
    // A value that is not a number, such as a quoted text, is passed over and the line goes on.
    if (blank != std::string_view::npos && ReadReal(pair.substr(blank + 1), &v)) {
      f(pair.substr(0, blank), v);
    }
  }
}

// "(show TIME ((b) ...) ((l 1) TYPE STATE X Y ...) ...)" into *out.
bool ParseShow(std::string_view line, SShow* out) {
  SShow show;
  // "(show " and a time of up to seven digits take 13 characters, so 24 are enough and the long
  // line is not split whole just for its head.
  std::vector<std::string_view> head = Words(line.substr(0, std::min<std::size_t>(line.size(), 24)));
  long time = 0;
  if (head.size() < 2 || head[0] != "show" || !ReadWhole(head[1], kMaxTime, &time)) {
    return false;
  }
  show.time = static_cast<int>(time);
  // A step without a ball is accepted with has_ball false, but a ball whose numbers cannot be read
  // refuses the step.
  std::size_t ball = line.find("((b) ");
  if (ball != std::string_view::npos) {
    std::vector<std::string_view> w = Words(line.substr(ball, 128));
    if (w.size() < 5 || w[0] != "b" || !ReadReal(w[1], &show.ball_x) || !ReadReal(w[2], &show.ball_y) ||
        !ReadReal(w[3], &show.ball_vx) || !ReadReal(w[4], &show.ball_vy)) {
      return false;
    }
    show.has_ball = true;
  }
  for (std::size_t at = line.find("(("); at != std::string_view::npos; at = line.find("((", at + 2)) {
    // The ball's entry opens with "((" too and is passed over here. The length is tested first,
    // since the two characters after the "((" are read.
    if (at + 3 >= line.size() || (line[at + 2] != 'l' && line[at + 2] != 'r') || line[at + 3] != ' ') {
      continue;
    }
    // An entry runs to the next "((" or to the line's end, so a player's single-parenthesis blocks
    // stay with him.
    std::size_t end = line.find("((", at + 2);
    std::string_view entry = line.substr(at, end == std::string_view::npos ? end : end - at);
    std::vector<std::string_view> w = Words(entry.substr(0, std::min<std::size_t>(entry.size(), 160)));
    SShowPlayer p;
    long unum = 0;
    // One bad player refuses the whole step rather than leaving him out, and *out is written only
    // at the end, so it stays untouched.
    if (w.size() < 6 || !ReadWhole(w[1], 11, &unum) || unum < 1 || !ReadState(w[3], &p.state) ||
        !ReadReal(w[4], &p.x) || !ReadReal(w[5], &p.y)) {
      return false;
    }
    // Tested before the state is looked at: once 22 players are held, a further entry is refused
    // even if its state is 0.
    if (show.players.size() >= kMaxPlayersInShow) {
      return false;
    }
    if (p.state == 0) {
      continue;  // not in the match: no player of the step
    }
    p.side = w[0][0];
    p.unum = static_cast<int>(unum);
    ReadPlayerRest(entry, w, &p);
    show.players.push_back(p);
  }
  *out = std::move(show);
  return true;
}

}  // namespace

bool SplitClientName(std::string_view client, std::string* team, int* unum) {
  // The last underscore is the cut, since a team name may hold some itself: "my_team_7" gives
  // "my_team" and 7.
  std::size_t cut = client.rfind('_');
  if (cut == std::string_view::npos || cut == 0 || cut + 1 >= client.size()) {
    return false;
  }
  std::string_view tail = client.substr(cut + 1);
  long n = 0;
  if (tail == "Coach") {
    // A written number 0 is refused, so 0 in *unum can only mean the coach.
    n = 0;
  } else if (!ReadWhole(tail, 11, &n) || n < 1) {
    return false;
  }
  *team = std::string(client.substr(0, cut));
  *unum = static_cast<int>(n);
  return true;
}

bool ParseTextLine(std::string_view line, STextLine* out) {
  std::size_t tab = line.find('\t');
  std::size_t comma = line.find(',');
  if (tab == std::string_view::npos || comma == std::string_view::npos || comma > tab) {
    return false;
  }
  long time = 0, step = 0;
  if (!ReadWhole(line.substr(0, comma), kMaxTime, &time) ||
      !ReadWhole(line.substr(comma + 1, tab - comma - 1), kMaxTime, &step)) {
    return false;
  }
  std::string_view rest = line.substr(tab + 1);
  STextLine parsed;
  parsed.at = {static_cast<int>(time), static_cast<int>(step)};
  constexpr std::string_view kRecv = "Recv ";
  constexpr std::string_view kReferee = "(referee ";
  if (rest.starts_with(kRecv)) {
    // The first ": " ends the client's name; a later one, inside a say for instance, stays in the
    // text.
    std::size_t colon = rest.find(": ");
    if (colon == std::string_view::npos) {
      // An empty datagram leaves "Recv TEAM_U: " with its blank, or without it when the
      // line's end was trimmed.
      if (!rest.ends_with(":")) {
        return false;
      }
      // Points at the closing colon: in "Recv Zorv_3:" it is 11, so the client is the six
      // characters from 5, and colon + 2 lies past the end, which makes the text empty.
      colon = rest.size() - 1;
    }
    parsed.kind = STextLine::kDatagram;
    parsed.client = std::string(rest.substr(kRecv.size(), colon - kRecv.size()));
    parsed.text = colon + 2 <= rest.size() ? std::string(rest.substr(colon + 2)) : std::string();
    std::string team;
    int unum = 0;
    // Only the name's shape matters here; the team and number are dropped, and the judge splits
    // the name again.
    if (!SplitClientName(parsed.client, &team, &unum)) {
      return false;
    }
  } else if (rest.starts_with(kReferee) && rest.ends_with(")")) {
    parsed.kind = STextLine::kReferee;
    parsed.text = std::string(rest.substr(kReferee.size(), rest.size() - kReferee.size() - 1));
    // The referee's word must be a single one; blanks or parentheses within it refuse the line.
    if (parsed.text.empty() || parsed.text.find_first_of(" ()") != std::string::npos) {
      return false;
    }
  } else {
    return false;
  }
  *out = std::move(parsed);
  return true;
}

bool CommandNames(std::string_view text, std::vector<std::string>* names) {
  std::vector<std::string> found;
  int depth = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Within quotes everything up to the next quote is skipped, parentheses included. No escape is
    // known, so a backslash does not keep a quote from closing the text.
    if (quoted) {
      if (c == '"') {
        quoted = false;
      }
      continue;
    }
    if (c == '"') {
      if (depth == 0) {
        return false;
      }
      quoted = true;
    } else if (c == '(') {
      // Only a parenthesis at depth 0 opens a command; deeper ones are arguments. In "(dash 50)"
      // the name ends at the blank at 5, giving the four characters from 1.
      if (depth == 0) {
        std::size_t end = text.find_first_of(" ()\"", i + 1);
        std::string_view name = text.substr(i + 1, end == std::string_view::npos ? end : end - i - 1);
        if (name.empty()) {
          return false;
        }
        found.emplace_back(name);
      }
      ++depth;
    } else if (c == ')') {
      if (--depth < 0) {
        return false;
      }
    } else if (depth == 0 && c != ' ') {
      return false;
    }
  }
  // A text without any command also fails here, so TakeDatagram counts blank datagrams as empty
  // before it calls this.
  if (depth != 0 || quoted || found.empty()) {
    return false;
  }
  *names = std::move(found);
  return true;
}

// A failed kick does not hide a good tackle: 0x2 is true, 0x6 is false, and 0x1006 is true through
// its tackle.
bool TouchedBall(unsigned state) {
  bool kick = (state & kStateKick) != 0 && (state & kStateKickFault) == 0;
  bool tackle = (state & kStateTackle) != 0 && (state & kStateTackleFault) == 0;
  return kick || tackle;
}

bool ParseTextLog(std::string_view text, std::vector<STextLine>* out, std::string* error) {
  return toolstext::ParseLines(text, kMaxLineBytes, out, error, ParseTextLine);
}

bool ReadTextLog(const std::string& path, std::vector<STextLine>* out, std::string* error) {
  return ReadAndParse(path, out, error, ParseTextLog);
}

bool ParseGameRecord(std::string_view text, SGameRecord* out, std::string* error) {
  // Filled locally and moved out only after the last line, so a record that fails midway leaves
  // *out as it was.
  SGameRecord record;
  bool first = true;
  bool ok = toolstext::EachLine(text, kMaxLineBytes, error, [&](std::string_view line) {
    if (first) {
      first = false;
      return line == "ULG6";
    }
    if (line.empty()) {
      return true;
    }
    if (line.starts_with("(show ")) {
      SShow show;
      if (!ParseShow(line, &show)) {
        return false;
      }
      record.shows.push_back(std::move(show));
      return true;
    }
    if (line.starts_with("(playmode ")) {
      std::vector<std::string_view> w = Words(line);
      long time = 0;
      if (w.size() != 3 || !ReadWhole(w[1], kMaxTime, &time)) {
        return false;
      }
      // The number of steps so far is also the index of the first step after the change, so
      // shows[shows_before - 1] is the last one before it. The judge relies on this to place
      // players at a kick-off and to find a goal's shot.
      record.modes.push_back({static_cast<int>(time), std::string(w[2]), record.shows.size()});
      return true;
    }
    if (line.starts_with("(team ")) {
      // "(team TIME LEFT RIGHT SL SR)", with the shoot-out's scores after them when one was played.
      std::vector<std::string_view> w = Words(line);
      long sl = 0, sr = 0, time = 0;
      if (w.size() < 6 || !ReadWhole(w[1], kMaxTime, &time) || !ReadWhole(w[4], 999, &sl) ||
          !ReadWhole(w[5], 999, &sr)) {
        return false;
      }
      // Each team line overwrites the one before, so the last one's names and score stand.
      record.teams[0] = std::string(w[2]);
      record.teams[1] = std::string(w[3]);
      record.score[0] = static_cast<int>(sl);
      record.score[1] = static_cast<int>(sr);
      return true;
    }
    if (line.starts_with("(server_param ")) {
      // A value out of its range is ignored and the default stays; it does not refuse the record.
      EachNumber(line, [&](std::string_view name, double v) {
        if (name == "ball_size" && v >= 0 && v < 10) {
          record.ball_size = v;
        } else if (name == "ball_decay" && v >= 0 && v < 1) {
          record.ball_decay = v;
        } else if (name == "fullstate_l" || name == "fullstate_r") {
          record.fullstate[name.back() == 'l' ? 0 : 1] = v != 0;
        }
      });
      return true;
    }
    if (line.starts_with("(player_type ")) {
      SPlayerTypeRecord type;
      bool has_id = false;
      EachNumber(line, [&](std::string_view name, double v) {
        if (name == "id" && v >= 0 && v < 100 && v == std::floor(v)) {
          type.id = static_cast<int>(v);
          has_id = true;
        } else if (name == "player_speed_max" && v >= 0 && v < 10) {
          type.player_speed_max = v;
        } else if (name == "player_size" && v >= 0 && v < 10) {
          type.player_size = v;
        } else if (name == "kickable_margin" && v >= 0 && v < 10) {
          type.kickable_margin = v;
        }
      });
      // A type without a valid id is dropped, as is one beyond the hundredth, and reading goes on.
      // Types that share an id are both kept.
      if (has_id && record.player_types.size() < 100) {
        record.player_types.push_back(type);
      }
      return true;
    }
    // The player parameters and messages (team graphics) are not needed here.
    return line.starts_with("(player_param ") || line.starts_with("(msg ");
  });
  if (!ok) {
    return false;
  }
  // Still set only when no line came at all; a wrong first line has already failed above. The
  // error must be written here, since the line reader found nothing wrong.
  if (first) {
    *error = "empty: no ULG6 header";
    return false;
  }
  *out = std::move(record);
  return true;
}

bool ReadGameRecord(const std::string& path, SGameRecord* out, std::string* error) {
  return ReadAndParse(path, out, error, ParseGameRecord);
}

}  // namespace realserver
