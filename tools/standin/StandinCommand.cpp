// The parser of clients' datagrams: each command read into its record, one function per form, and the inits.
#include "tools/standin/StandinCommand.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace standin {

namespace {

// Reads the commands that players and coaches send as parenthesised text. CLexer cuts a datagram
// into tokens, where Bad marks a string with no closing quote; ParseCommand takes one command off
// the front, finds its name among those of the sender's role and lets ParseBody choose the
// function for its form. Each of those functions starts just past the name and must consume the
// command's closing parenthesis, since the next command is taken to begin there. ParseInitCommand
// reads the opening init or reconnect with the same lexer, but has its own results for each kind
// of refusal.
enum class EToken { LParen, RParen, Atom, String, End, Bad };

// text is a view into the lexer's input, so that input must outlive the token. For a string the
// offsets include the quotes: "hi" at offset 0 has begin 0, end 4 and a text of two characters.
// Parentheses leave text empty.
struct SToken {
  EToken kind = EToken::End;
  std::string_view text;  // the atom, or the string without its quotes
  std::size_t begin = 0;  // offset of the token in the lexer's text
  std::size_t end = 0;    // offset just past it
};

bool IsBlank(char c) {
  // A NUL counts as blank, so a terminator sent at the end of a datagram reads as the end of the
  // text and not as an atom.
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0';
}

double ToDouble(const char* s, char** end) {
  return std::strtod(s, end);
}

long ToLong(const char* s, char** end) {
  // Base 10 is fixed, so "010" is ten and not an octal eight.
  return std::strtol(s, end, 10);
}

// A lexer over one datagram: parentheses, atoms and double-quoted strings.
class CLexer {
 public:
  explicit CLexer(std::string_view s) : s_(s) {}

  // Each call moves forward by at least one character until the end is reached, after which it
  // keeps returning End. Loops over tokens therefore finish if they stop at End.
  SToken Next() {
    SToken t;
    while (pos_ < s_.size() && IsBlank(s_[pos_])) {
      ++pos_;
    }
    t.begin = pos_;
    if (pos_ >= s_.size()) {
      t.kind = EToken::End;
      t.end = pos_;
      return t;
    }
    char c = s_[pos_];
    if (c == '(' || c == ')') {
      t.kind = c == '(' ? EToken::LParen : EToken::RParen;
      ++pos_;
    } else if (c == '"') {
      // There are no escapes: the string runs to the very next quote, whatever stands before it.
      std::size_t close = s_.find('"', pos_ + 1);
      if (close == std::string_view::npos) {
        t.kind = EToken::Bad;
        // The rest of the text is given up, so the token after Bad is End.
        pos_ = s_.size();
      } else {
        t.kind = EToken::String;
        t.text = s_.substr(pos_ + 1, close - pos_ - 1);
        pos_ = close + 1;
      }
    } else {
      std::size_t start = pos_;
      // An atom also ends at a parenthesis or quote, without a blank: in dash(5 the atom is dash.
      // The characters handled above can't start one, so an atom is never empty.
      while (pos_ < s_.size() && !IsBlank(s_[pos_]) && s_[pos_] != '(' && s_[pos_] != ')' &&
             s_[pos_] != '"') {
        ++pos_;
      }
      t.kind = EToken::Atom;
      t.text = s_.substr(start, pos_ - start);
    }
    t.end = pos_;
    return t;
  }

  SToken Peek() {
    // The position is the lexer's only changing state, so putting it back undoes the read
    // completely.
    std::size_t keep = pos_;
    SToken t = Next();
    pos_ = keep;
    return t;
  }

  // Skips to just past the parenthesis that closes the current level (depth 1 at
  // entry). False when the text ends first.
  bool SkipToClose() {
    // For the text " a (version 15))" the depth goes 1, 2, 1, 0 and the skip stops after the last
    // parenthesis. Parentheses inside quotes belong to a String token and don't count.
    int depth = 1;
    for (;;) {
      SToken t = Next();
      switch (t.kind) {
        case EToken::LParen:
          ++depth;
          break;
        case EToken::RParen:
          if (--depth == 0) {
            return true;
          }
          break;
        case EToken::End:
        case EToken::Bad:
          return false;
        default:
          break;
      }
    }
  }

  // The token is consumed even when it is something else, so after false the caller has to give up
  // on the command.
  bool Close() { return Next().kind == EToken::RParen; }

  bool Number(double* v) {
    SToken t = Next();
    return t.kind == EToken::Atom && ReadNumber(t.text, v);
  }

  bool Integer(int* v) {
    SToken t = Next();
    return t.kind == EToken::Atom && ReadInteger(t.text, v);
  }

  bool Word(std::string_view* w) {
    SToken t = Next();
    if (t.kind != EToken::Atom) {
      return false;
    }
    *w = t.text;
    return true;
  }

  std::size_t pos() const { return pos_; }
  std::string_view text() const { return s_; }

  static bool ReadNumber(std::string_view text, double* v) {
    double d = 0;
    // strtod also accepts words such as "inf" and "nan"; the isfinite test refuses them.
    if (!ReadWhole<64>(text, ToDouble, &d) || !std::isfinite(d)) {
      return false;
    }
    *v = d;
    return true;
  }

  static bool ReadInteger(std::string_view text, int* v) {
    long l = 0;
    // The bound is checked while the value is still a long, so the cast below can't lose anything.
    if (!ReadWhole<24>(text, ToLong, &l) || l < -1000000 || l > 1000000) {
      return false;
    }
    *v = static_cast<int>(l);
    return true;
  }

 private:
  // Converts a whole token with convert (ToDouble or ToLong) on a NUL-terminated
  // copy of at most N - 1 characters; false when the token is empty, longer, out of
  // range or not a number to its end.
  template <std::size_t N, typename T, typename Convert>
  static bool ReadWhole(std::string_view text, Convert convert, T* out) {
    char buf[N];
    // One place is kept for the terminator: with N = 24 the longest token is 23 characters.
    if (text.empty() || text.size() >= sizeof buf) {
      return false;
    }
    // The view has no terminator of its own, and the conversion needs one to stop at the token's
    // end.
    std::memcpy(buf, text.data(), text.size());
    buf[text.size()] = '\0';
    char* end = nullptr;
    // The C conversions set errno on a range error but don't clear it on success, so an old ERANGE
    // would otherwise reject a good number.
    errno = 0;
    T v = convert(buf, &end);
    // end must reach the last character, so "12x", where the conversion stops after 2, is refused
    // as a whole.
    if (end != buf + text.size() || errno == ERANGE) {
      return false;
    }
    *out = v;
    return true;
  }

  std::string_view s_;
  std::size_t pos_ = 0;
};

struct SName {
  const char* name;
  ECommand kind;
  bool coach;  // true: an online coach's command, false: a player's
};

// A name can stand once for each role, with the same kind (bye) or another (say gives Say or
// CoachSay). A new entry also needs a case in ParseBody, whose default refuses it, and a new count
// in the assertion below.
constexpr SName kNames[] = {
    {"dash", ECommand::Dash, false},
    {"turn", ECommand::Turn, false},
    {"turn_neck", ECommand::TurnNeck, false},
    {"kick", ECommand::Kick, false},
    {"catch", ECommand::Catch, false},
    {"move", ECommand::Move, false},
    {"tackle", ECommand::Tackle, false},
    {"say", ECommand::Say, false},
    {"change_view", ECommand::ChangeView, false},
    {"pointto", ECommand::PointTo, false},
    {"attentionto", ECommand::AttentionTo, false},
    {"ear", ECommand::Ear, false},
    {"clang", ECommand::Clang, false},
    {"sense_body", ECommand::SenseBody, false},
    {"score", ECommand::Score, false},
    {"bye", ECommand::Bye, false},
    {"done", ECommand::Done, false},
    {"synch_see", ECommand::SynchSee, false},
    {"gaussian_see", ECommand::GaussianSee, false},
    {"compression", ECommand::Compression, false},
    {"init", ECommand::Init, false},
    {"reconnect", ECommand::Reconnect, false},
    {"eye", ECommand::Eye, true},
    {"change_player_type", ECommand::ChangePlayerType, true},
    {"say", ECommand::CoachSay, true},
    {"team_graphic", ECommand::TeamGraphic, true},
    {"look", ECommand::Look, true},
    {"team_names", ECommand::TeamNames, true},
    {"check_ball", ECommand::CheckBall, true},
    {"bye", ECommand::Bye, true},
    {"done", ECommand::Done, true},
    {"compression", ECommand::Compression, true},
    {"init", ECommand::Init, true},
    {"ear", ECommand::Ear, true},
};
static_assert(sizeof kNames / sizeof kNames[0] == 34);

bool FindName(std::string_view name, bool coach, ECommand* kind) {
  for (const SName& n : kNames) {
    // Both the role and the whole name must match, with case respected, so a player who sends eye
    // gets the same answer as for an invented name.
    if (n.coach == coach && name == n.name) {
      *kind = n.kind;
      return true;
    }
  }
  return false;
}

// (dash POWER [DIRECTION])
bool ParseDash(CLexer& lx, SCommand& c) {
  if (!lx.Number(&c.a)) {
    return false;
  }
  SToken t = lx.Next();
  // The parenthesis is already consumed here, so calling Close as well would eat into the next
  // command. (dash 80) sets only a; (dash 80 -90) sets b to -90 and has_b to true.
  if (t.kind == EToken::RParen) {
    return true;
  }
  if (t.kind != EToken::Atom || !CLexer::ReadNumber(t.text, &c.b)) {
    return false;
  }
  c.has_b = true;
  return lx.Close();
}

// (tackle POWER_OR_DIRECTION [on|off|true|false])
bool ParseTackle(CLexer& lx, SCommand& c) {
  if (!lx.Number(&c.a)) {
    return false;
  }
  SToken t = lx.Next();
  if (t.kind == EToken::RParen) {
    return true;
  }
  // The word is checked against the four spellings but stored as sent, so telling on from off is
  // left to the reader of the record.
  if (t.kind != EToken::Atom ||
      (t.text != "on" && t.text != "off" && t.text != "true" && t.text != "false")) {
    return false;
  }
  c.word = t.text;
  return lx.Close();
}

// A player's (say "TEXT") or (say TEXT): the text of the say's characters only.
bool ParsePlayerSay(CLexer& lx, SCommand& c) {
  // Only peeked at, because the unquoted form needs the position before its first token to cut out
  // the raw text.
  SToken t = lx.Peek();
  if (t.kind == EToken::String) {
    lx.Next();
    c.text = t.text;
    c.quoted = true;
    if (!lx.Close()) {
      return false;
    }
  } else {
    // Unquoted: everything up to the parenthesis that closes the say.
    std::size_t start = lx.pos();
    if (!lx.SkipToClose()) {
      return false;
    }
    // pos() is just past the closing parenthesis, and the - 1 leaves that out. Inner parentheses
    // stay: (say a (b) c) gives "a (b) c". The blanks at both ends are trimmed next.
    std::string_view all = lx.text().substr(start, lx.pos() - 1 - start);
    while (!all.empty() && IsBlank(all.front())) {
      all.remove_prefix(1);
    }
    while (!all.empty() && IsBlank(all.back())) {
      all.remove_suffix(1);
    }
    c.text = all;
  }
  // Both forms pass through this check, and one character outside the set refuses the whole
  // command. An empty text passes.
  for (char ch : c.text) {
    if (!IsSayCharacter(ch)) {
      return false;
    }
  }
  return true;
}

// (change_view narrow|normal|wide [high|low])
bool ParseChangeView(CLexer& lx, SCommand& c) {
  std::string_view w;
  if (!lx.Word(&w)) {
    return false;
  }
  // The width is stored as 0, 1 or 2 from narrow to wide. The quality is set only if a second word
  // follows, 1 for high and 0 for low.
  if (w == "narrow") {
    c.width = 0;
  } else if (w == "normal") {
    c.width = 1;
  } else if (w == "wide") {
    c.width = 2;
  } else {
    return false;
  }
  SToken t = lx.Next();
  if (t.kind == EToken::RParen) {
    return true;
  }
  if (t.kind != EToken::Atom) {
    return false;
  }
  if (t.text == "high") {
    c.quality = 1;
  } else if (t.text == "low") {
    c.quality = 0;
  } else {
    return false;
  }
  return lx.Close();
}

// (pointto DIST DIR) or (pointto off)
bool ParsePointTo(CLexer& lx, SCommand& c) {
  SToken t = lx.Next();
  if (t.kind != EToken::Atom) {
    return false;
  }
  if (t.text == "off") {
    // Replaces the kind that ParseCommand stored before calling ParseBody, so the kind in the
    // record can differ from the one in the name table.
    c.kind = ECommand::PointToOff;
    return lx.Close();
  }
  return CLexer::ReadNumber(t.text, &c.a) && lx.Number(&c.b) && lx.Close();
}

// (attentionto TEAM UNUM) or (attentionto off)
bool ParseAttentionTo(CLexer& lx, SCommand& c) {
  std::string_view w;
  if (!lx.Word(&w)) {
    return false;
  }
  // "off" is tested before the word is taken as a team. Any other word is accepted as the team
  // here, and the number only has to pass the integer rule.
  if (w == "off") {
    c.kind = ECommand::AttentionToOff;
    return lx.Close();
  }
  c.word = w;
  return lx.Integer(&c.i1) && lx.Close();
}

// (ear (on|off [TEAM] [DETAIL]))
bool ParseEar(CLexer& lx, SCommand& c) {
  std::string_view w;
  if (lx.Next().kind != EToken::LParen || !lx.Word(&w)) {
    return false;
  }
  if (w != "on" && w != "off") {
    return false;
  }
  c.on = w == "on";
  SToken t = lx.Next();
  // At most two words may follow on or off. A detail word may stand in either place, but a team
  // only in the first: (on l p) gives word l and word2 p, (on p) sets only word2, and (on p l) is
  // refused.
  for (int i = 0; i < 2 && t.kind == EToken::Atom; ++i) {
    bool detail = t.text == "partial" || t.text == "complete" || t.text == "p" || t.text == "c";
    if (detail) {
      c.word2 = t.text;
    } else if (i == 0) {
      c.word = t.text;
    } else {
      return false;
    }
    t = lx.Next();
  }
  // A third word leaves t an atom and fails here. The first parenthesis ends the inner list and
  // Close takes the command's own.
  return t.kind == EToken::RParen && lx.Close();
}

// (clang (ver MIN MAX))
bool ParseClang(CLexer& lx, SCommand& c) {
  std::string_view w;
  if (lx.Next().kind != EToken::LParen || !lx.Word(&w) || w != "ver") {
    return false;
  }
  // Two closes, one for the ver list and one for the command.
  return lx.Integer(&c.i1) && lx.Integer(&c.i2) && lx.Close() && lx.Close();
}

// (eye on|off)
bool ParseEye(CLexer& lx, SCommand& c) {
  std::string_view w;
  if (!lx.Word(&w) || (w != "on" && w != "off")) {
    return false;
  }
  c.on = w == "on";
  return lx.Close();
}

// (change_player_type UNUM TYPE) or (change_player_type UNUM goalie)
bool ParseChangePlayerType(CLexer& lx, SCommand& c) {
  if (!lx.Integer(&c.i1)) {
    return false;
  }
  SToken t = lx.Next();
  if (t.kind != EToken::Atom) {
    return false;
  }
  if (t.text == "goalie") {
    // The word goalie is stored as the type -1.
    c.i2 = -1;
  } else if (!CLexer::ReadInteger(t.text, &c.i2)) {
    return false;
  }
  return lx.Close();
}

// A coach's (say (freeform "text")) or (say (KIND ...)); anything else is kept with an
// empty kind, which the game answers with could_not_parse_say.
bool ParseCoachSay(CLexer& lx, SCommand& c) {
  // An empty word means that no kind was recognised. It is cleared first so that every early
  // return of true leaves it that way.
  c.word = {};
  c.text = {};
  SToken t = lx.Next();
  if (t.kind == EToken::RParen) {
    return true;
  }
  if (t.kind == EToken::End || t.kind == EToken::Bad) {
    return false;
  }
  if (t.kind != EToken::LParen) {
    // A bare atom or string after say is still well formed, so it is skipped up to the say's own
    // parenthesis, and the commands behind it can still be read.
    return lx.SkipToClose();
  }
  std::size_t inner = t.begin;
  if (!lx.SkipToClose()) {
    return false;
  }
  // inner is the offset of the opening parenthesis and pos() lies past the closing one, so the
  // view holds the whole form with both.
  std::string_view clang = lx.text().substr(inner, lx.pos() - inner);
  if (!lx.Close()) {
    return false;
  }
  // A second lexer reads only the inner form, which can't run into the text behind it; its first
  // token is the opening parenthesis, dropped here.
  CLexer in(clang);
  in.Next();
  SToken k = in.Next();
  if (k.kind != EToken::Atom) {
    return true;
  }
  if (k.text == "freeform") {
    SToken str = in.Next();
    // freeform must hold exactly one string. Anything else returns true with an empty kind, as for
    // other unrecognised says.
    if (str.kind == EToken::String && in.Close() && in.Next().kind == EToken::End) {
      c.word = k.text;
      c.text = str.text;
    }
    return true;
  }
  c.word = k.text;
  // Other kinds keep the whole form, parentheses included: (say (info (x))) gives the word info
  // and the text "(info (x))". For freeform only the string's content is kept.
  c.text = clang;
  return true;
}

// (team_graphic (X Y "STRING" ...)): the quoted strings kept as sent.
bool ParseTeamGraphic(CLexer& lx, SCommand& c) {
  if (lx.Next().kind != EToken::LParen) {
    return false;
  }
  if (!lx.Integer(&c.i1) || !lx.Integer(&c.i2)) {
    return false;
  }
  // npos means that no token of the list has been seen yet, which tells an empty list from one
  // whose first string starts at some offset.
  std::size_t first = std::string_view::npos;
  std::size_t last = 0;
  for (;;) {
    SToken t = lx.Next();
    if (t.kind == EToken::RParen) {
      break;
    }
    if (first == std::string_view::npos) {
      first = t.begin;
    }
    if (t.kind != EToken::String) {
      // Broken tile data: keep it whole so that the game answers invalid_xpm_data.
      if (t.kind == EToken::End || t.kind == EToken::Bad) {
        return false;
      }
      if (!lx.SkipToClose()) {
        return false;
      }
      c.text = std::string_view();
      c.quoted = false;
      return lx.Close();
    }
    last = t.end;
  }
  // One view from the first string's opening quote to the last one's closing quote, with whatever
  // blanks lie between. A list without strings gives an empty text with quoted still true.
  c.text = first == std::string_view::npos ? std::string_view() : lx.text().substr(first, last - first);
  c.quoted = true;
  return lx.Close();
}

// What follows a command's name, up to its closing parenthesis, into c.
bool ParseBody(CLexer& lx, ECommand kind, SCommand& c) {
  // kind is the one from the name table. Number pairs and single numbers are only checked for
  // being finite here, not for the ranges of the game.
  switch (kind) {
    case ECommand::Dash:
      return ParseDash(lx, c);
    case ECommand::Turn:
    case ECommand::TurnNeck:
    case ECommand::Catch:
      return lx.Number(&c.a) && lx.Close();
    case ECommand::Kick:
    case ECommand::Move:
      return lx.Number(&c.a) && lx.Number(&c.b) && lx.Close();
    case ECommand::Tackle:
      return ParseTackle(lx, c);
    case ECommand::Say:
      return ParsePlayerSay(lx, c);
    case ECommand::ChangeView:
      return ParseChangeView(lx, c);
    case ECommand::PointTo:
      return ParsePointTo(lx, c);
    case ECommand::AttentionTo:
      return ParseAttentionTo(lx, c);
    case ECommand::Ear:
      return ParseEar(lx, c);
    case ECommand::Clang:
      return ParseClang(lx, c);
    case ECommand::Compression:
      return lx.Integer(&c.i1) && lx.Close();
    case ECommand::SenseBody:
    case ECommand::Score:
    case ECommand::Bye:
    case ECommand::Done:
    case ECommand::SynchSee:
    case ECommand::GaussianSee:
    case ECommand::Look:
    case ECommand::TeamNames:
    case ECommand::CheckBall:
      return lx.Close();
    case ECommand::Init:
    case ECommand::Reconnect:
      // An init in the middle of a command stream is only skipped over; its fields are not read
      // into c.
      return lx.SkipToClose();
    case ECommand::Eye:
      return ParseEye(lx, c);
    case ECommand::ChangePlayerType:
      return ParseChangePlayerType(lx, c);
    case ECommand::CoachSay:
      return ParseCoachSay(lx, c);
    case ECommand::TeamGraphic:
      return ParseTeamGraphic(lx, c);
    default:
      return false;
  }
}

}  // namespace

bool IsSayCharacter(char c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
    return true;
  }
  // strchr also matches the terminating NUL of its list, so '\0' has to be excluded separately.
  return std::strchr("().+-*/?<>_ ", c) != nullptr && c != '\0';
}

EParse ParseCommand(std::string_view& rest, bool coach, SCommand* out) {
  CLexer lx(rest);
  SToken open = lx.Next();
  // Nothing but blanks is left, so rest becomes empty and the caller can end its loop.
  if (open.kind == EToken::End) {
    rest = rest.substr(rest.size());
    return EParse::End;
  }
  if (open.kind != EToken::LParen) {
    return EParse::Illegal;
  }
  SToken name = lx.Next();
  if (name.kind != EToken::Atom) {
    return EParse::Illegal;
  }
  ECommand kind;
  // On Unknown, as on Illegal, rest isn't moved, so calling again with the same rest would give
  // the same answer; a loop has to stop or skip by itself.
  if (!FindName(name.text, coach, &kind)) {
    return EParse::Unknown;
  }
  SCommand c;
  // Set before the body is parsed, because the off forms of pointto and attentionto overwrite it.
  c.kind = kind;
  if (!ParseBody(lx, kind, c)) {
    return EParse::Illegal;
  }
  *out = c;
  // Commands may follow each other directly: after "(turn 10)(dash 50)" the first call leaves
  // "(dash 50)".
  rest = rest.substr(lx.pos());
  return EParse::Ok;
}

ETeamName CheckTeamName(std::string_view name) {
  if (name.empty()) {
    return ETeamName::Missing;
  }
  if (name.size() > 15) {
    return ETeamName::Illegal;
  }
  for (char c : name) {
    // In ASCII the range from '+' to '_' takes in the digits, the capitals, '-', '.' and '_'. A
    // blank lies below it and is refused.
    bool ok = (c >= 'a' && c <= 'z') || (c >= '+' && c <= '_');
    if (!ok || c == '(' || c == ')' || c == '"') {
      return ETeamName::Illegal;
    }
  }
  return ETeamName::Ok;
}

EInitParse ParseInitCommand(std::string_view text, bool coach, SInitCommand* out) {
  SInitCommand r;
  CLexer lx(text);
  // The prefix is compared exactly, so blanks before the parenthesis or a tab after the name don't
  // match. A coach has no reconnect and gets IllegalForm for it.
  if (text.rfind("(init ", 0) == 0) {
    r.reconnect = false;
  } else if (!coach && text.rfind("(reconnect ", 0) == 0) {
    r.reconnect = true;
  } else {
    return coach ? EInitParse::IllegalForm : EInitParse::UnknownCommand;
  }
  // Drops the parenthesis and the name, both already known from the prefix.
  lx.Next();
  lx.Next();
  SToken team = lx.Peek();
  if (team.kind != EToken::Atom) {
    return EInitParse::IllegalTeamName;
  }
  lx.Next();
  // An atom is never empty, so the results that matter here are Ok and Illegal, the latter for a
  // bad character as well as for more than 15 of them.
  switch (CheckTeamName(team.text)) {
    case ETeamName::Ok:
      break;
    case ETeamName::Missing:
      return EInitParse::IllegalTeamName;
    case ETeamName::Illegal:
      return EInitParse::TeamNameTooLong;
  }
  r.team = team.text;
  if (r.reconnect) {
    if (!lx.Integer(&r.unum) || !lx.Close()) {
      return EInitParse::IllegalForm;
    }
  } else {
    // The coach's name is optional and recognised by being an atom directly after the team; an
    // option would start with a parenthesis.
    if (coach && lx.Peek().kind == EToken::Atom) {
      SToken name = lx.Next();
      if (CheckTeamName(name.text) != ETeamName::Ok) {
        return EInitParse::IllegalCoachName;
      }
      r.coach_name = name.text;
    }
    // Options may come in any order until the closing parenthesis. A repeated version is accepted
    // and the last one counts.
    for (;;) {
      SToken t = lx.Next();
      if (t.kind == EToken::RParen) {
        break;
      }
      if (t.kind != EToken::LParen) {
        return EInitParse::IllegalForm;
      }
      std::string_view w;
      if (!lx.Word(&w)) {
        return EInitParse::IllegalForm;
      }
      if (w == "version") {
        SToken v = lx.Next();
        if (v.kind != EToken::Atom || !CLexer::ReadNumber(v.text, &r.version)) {
          // Only a coach is told that the version itself was wrong; a player gets the general
          // answer.
          return coach ? EInitParse::IllegalVersion : EInitParse::IllegalForm;
        }
        if (!lx.Close()) {
          return EInitParse::IllegalForm;
        }
      } else if (w == "goalie" && !coach) {
        if (!lx.Close()) {
          return EInitParse::IllegalForm;
        }
        r.goalie = true;
      } else {
        return EInitParse::IllegalForm;
      }
    }
  }
  // Nothing but blanks may follow an init, unlike in ParseCommand, where further commands may.
  if (lx.Next().kind != EToken::End) {
    return EInitParse::IllegalForm;
  }
  *out = r;
  return EInitParse::Ok;
}

}  // namespace standin
