/*
 * Turns the server's message texts into forms the tests can compare, and puts recorded match
 * states into a game. Shape and NumbersInServerFormat scan a text the same way, skipping quoted
 * parts whole and finding numbers through IsNumberStart. LoadTruth reads the states and PlaceTruth
 * writes one of them over the field.
 */
#include "tools/standin/tests/StandinMessages_support.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "tools/standin/StandinText.h"
#include "tools/standin/tests/StandinTest_support.h"

namespace standin::test {

// In "(see 12 ((f c t) 6.7 27))" the time is 12, the name "(f c t)" keeps its own parentheses, and
// the values are "6.7" and "27". After a false return, out may hold the objects read before the
// bad one.
bool SplitSee(const std::string& text, long* time, std::vector<SSeenObject>* out) {
  std::size_t p = 0;
  if (StartsWith(text, "(see ")) {
    p = 5;
  } else if (StartsWith(text, "(see_global ")) {
    p = 12;
  } else {
    return false;
  }
  char* end = nullptr;
  *time = std::strtol(text.c_str() + p, &end, 10);
  p = static_cast<std::size_t>(end - text.c_str());
  out->clear();
  while (p < text.size()) {
    while (p < text.size() && text[p] == ' ') {
      ++p;
    }
    if (p >= text.size() || text[p] == ')') {
      break;
    }
    if (text.compare(p, 2, "((") != 0) {
      return false;
    }
    std::size_t nameEnd = text.find(')', p + 1);
    // If no name end was found, nameEnd + 1 wraps to 0; the search is then harmless and the check
    // below rejects the text.
    std::size_t objEnd = text.find(')', nameEnd + 1);
    if (nameEnd == std::string::npos || objEnd == std::string::npos) {
      return false;
    }
    SSeenObject o;
    o.name = text.substr(p + 1, nameEnd - p);
    std::istringstream in(text.substr(nameEnd + 1, objEnd - nameEnd - 1));
    std::string w;
    while (in >> w) {
      o.values.push_back(w);
    }
    out->push_back(o);
    p = objEnd + 1;
  }
  return true;
}

// A digit counts only after a space or an opening parenthesis, so digits inside a word stay part
// of it. A minus needs a digit behind it, which keeps a lone dash as text.
static bool IsNumberStart(const std::string& s, std::size_t i) {
  char c = s[i];
  bool prevOk = i == 0 || s[i - 1] == ' ' || s[i - 1] == '(';
  return prevOk &&
         ((c >= '0' && c <= '9') || (c == '-' && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9'));
}

std::string Shape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '"') {
      // Digits inside quotes never become N: (hear 0 -165 opp "abc019") gives (hear N N opp Q). An
      // unclosed quote swallows the rest.
      std::size_t close = text.find('"', i + 1);
      out += 'Q';
      i = close == std::string::npos ? text.size() : close + 1;
    } else if (IsNumberStart(text, i)) {
      std::size_t j = i + 1;
      while (j < text.size() && text[j] != ' ' && text[j] != ')') {
        ++j;
      }
      out += 'N';
      i = j;
    } else {
      out += text[i++];
    }
  }
  return out;
}

bool NumbersInServerFormat(const std::string& text, std::string* bad) {
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '"') {
      std::size_t close = text.find('"', i + 1);
      i = close == std::string::npos ? text.size() : close + 1;
      continue;
    }
    if (!IsNumberStart(text, i)) {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < text.size() && text[j] != ' ' && text[j] != ')') {
      ++j;
    }
    std::string tok = text.substr(i, j - i);
    char* end = nullptr;
    double v = std::strtod(tok.c_str(), &end);
    std::string again;
    AppendNumber(again, v);
    // The token must be consumed whole and print back identically: "6.70" reads as 6.7, prints as
    // "6.7" and is reported through bad.
    if (end != tok.c_str() + tok.size() || again != tok) {
      *bad = tok;
      return false;
    }
    i = j;
  }
  return true;
}

std::map<long, std::vector<STruth>> LoadTruth() {
  std::map<long, std::vector<STruth>> out;
  for (const std::string& line : ReadLines("match_truth.tsv")) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::istringstream in(line);
    STruth t;
    in >> t.time >> t.bx >> t.by >> t.bvx >> t.bvy;
    for (int i = 0; i < kPlayerSlots; ++i) {
      STruthPlayer p;
      std::string side;
      in >> side >> p.unum >> p.type >> p.x >> p.y >> p.vx >> p.vy >> p.body >> p.neck;
      // A short or malformed line stops here before the half-read player is stored, and the size
      // check below then drops the whole line.
      if (!in) {
        break;
      }
      p.side = side == "l" ? 0 : 1;
      t.players.push_back(p);
    }
    if (t.players.size() == static_cast<std::size_t>(kPlayerSlots)) {
      out[t.time].push_back(t);
    }
  }
  return out;
}

void PlaceTruth(CStandinGame& game, const STruth& truth) {
  CStandinField& f = game.field();
  f.ball().pos = {truth.bx, truth.by};
  f.ball().vel = {truth.bvx, truth.bvy};
  for (const STruthPlayer& p : truth.players) {
    // Slots run through the left side first: with 11 a side, left 9 is slot 8 and right 1 is slot
    // 11. Only position, velocity and angles are overwritten; the recorded player type is not
    // applied.
    SFieldPlayer& fp = f.player(p.side * kPlayersPerSide + p.unum - 1);
    fp.pos = {p.x, p.y};
    fp.vel = {p.vx, p.vy};
    fp.body = p.body;
    fp.neck = p.neck;
  }
}

}  // namespace standin::test
