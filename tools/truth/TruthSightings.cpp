// Whose sighting each player object of a see is.
#include "tools/truth/TruthSightings.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace truth {

namespace {

// The most numbers one object carries: dist dir distChg dirChg body head point.
constexpr int kMaxValues = 7;

// Reads a player object whose name starts at text[i] ("(p" or "(P"), up to its
// closing parenthesis; *end is past it. False for a form it cannot read.
bool ReadObject(const std::string& text, std::size_t i, const std::string& our_team, SSeenPlayerObject* out,
                std::size_t* end) {
  SSeenPlayerObject o;
  std::size_t k = i + 2;
  if (text[i + 1] == 'p' && k < text.size() && text[k] == ' ') {
    ++k;
    if (k >= text.size() || text[k] != '"') {
      return false;
    }
    const std::size_t close = text.find('"', k + 1);
    if (close == std::string::npos) {
      return false;
    }
    o.team =
        text.compare(k + 1, close - k - 1, our_team) == 0 && close - k - 1 == our_team.size() ? 'o' : 't';
    k = close + 1;
    if (k < text.size() && text[k] == ' ') {
      char* stop = nullptr;
      const long unum = std::strtol(text.c_str() + k + 1, &stop, 10);
      if (stop == text.c_str() + k + 1 || unum < 1 || unum > 11) {
        return false;
      }
      o.unum = static_cast<int>(unum);
      k = static_cast<std::size_t>(stop - text.c_str());
      if (text.compare(k, 7, " goalie") == 0) {
        k += 7;
      }
    }
  }
  if (k >= text.size() || text[k] != ')') {
    return false;
  }
  ++k;
  double values[kMaxValues];
  int n = 0;
  while (k < text.size() && text[k] == ' ') {
    const char* from = text.c_str() + k + 1;
    char* stop = nullptr;
    const double v = std::strtod(from, &stop);
    if (stop == from) {
      break;  // the tackle's " t"
    }
    if (n == kMaxValues || !std::isfinite(v)) {
      return false;
    }
    values[n++] = v;
    k = static_cast<std::size_t>(stop - text.c_str());
  }
  if (text.compare(k, 2, " t") == 0) {
    k += 2;
  }
  if (n == 0 || k >= text.size() || text[k] != ')') {
    return false;
  }
  if (n == 1) {
    o.dir = values[0];
  } else {
    o.dist = values[0];
    o.dir = values[1];
  }
  *out = o;
  *end = k + 1;
  return true;
}

// The distance the server shows for a true distance d.
double Quantised(double d, double q) {
  return std::rint(std::exp(std::rint(std::log(d + 1e-10) / q) * q) / 0.1) * 0.1;
}

int OrderOf(const STruthPlayer& p) {
  return (p.side == 'l' ? 0 : 11) + p.unum - 1;
}

}  // namespace

bool ReadSeenPlayers(std::string_view see, const std::string& our_team, std::vector<SSeenPlayerObject>* out) {
  const std::string text(see);
  if (!text.starts_with("(see ")) {
    return false;
  }
  std::vector<SSeenPlayerObject> players;
  std::size_t i = 0;
  while ((i = text.find("((", i)) != std::string::npos) {
    ++i;
    const bool player = i + 2 < text.size() && (text[i + 1] == 'p' || text[i + 1] == 'P') &&
                        (text[i + 2] == ')' || (text[i + 1] == 'p' && text[i + 2] == ' '));
    if (!player) {
      continue;
    }
    SSeenPlayerObject o;
    std::size_t end = 0;
    if (!ReadObject(text, i, our_team, &o, &end)) {
      return false;
    }
    players.push_back(o);
    i = end;
  }
  *out = std::move(players);
  return true;
}

std::vector<std::vector<const STruthPlayer*>> SightingSources(const std::vector<SSeenPlayerObject>& seen,
                                                              const STruthStep& step,
                                                              const STrueViewer& viewer,
                                                              double quantize_step) {
  // The rcg prints positions to 1e-4 m and angles to 1e-3 degree: a true value this
  // close to a rounding edge fits either side of it.
  constexpr double kDistSlack = 0.001;
  constexpr double kDirSlack = 0.02;
  std::vector<std::vector<const STruthPlayer*>> fits(seen.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    const SSeenPlayerObject& o = seen[i];
    for (const STruthPlayer& t : step.players) {
      if (t.side == viewer.side && t.unum == viewer.unum) {
        continue;
      }
      if ((o.team == 'o' && t.side != viewer.side) || (o.team == 't' && t.side == viewer.side) ||
          (o.unum != 0 && t.unum != o.unum)) {
        continue;
      }
      const SXY p = OwnFrame(viewer.side, t.x, t.y);
      const double d = std::hypot(p.x - viewer.pos.x, p.y - viewer.pos.y);
      const double dir =
          AngleDiff(std::atan2(p.y - viewer.pos.y, p.x - viewer.pos.x) * 180.0 / M_PI, viewer.head);
      bool dist_fits = o.dist < 0.0;
      for (const double e : {-kDistSlack, 0.0, kDistSlack}) {
        dist_fits = dist_fits || std::fabs(Quantised(d + e, quantize_step) - o.dist) < 0.01;
      }
      if (dist_fits && std::fabs(AngleDiff(dir, o.dir)) <= 0.5 + kDirSlack) {
        fits[i].push_back(&t);
      }
    }
  }
  // The order: the least place each object's source can have with the objects
  // before it rising (forward), the greatest with those after it (backward).
  const int n = static_cast<int>(seen.size());
  std::vector<int> least(seen.size(), -1), greatest(seen.size(), 22);
  int below = -1;
  bool ordered = true;
  for (int i = 0; i < n && ordered; ++i) {
    int best = 22;
    for (const STruthPlayer* t : fits[i]) {
      if (OrderOf(*t) > below) {
        best = std::min(best, OrderOf(*t));
      }
    }
    if (!fits[i].empty()) {
      ordered = best < 22;
      below = least[i] = best;
    }
  }
  int above = 22;
  for (int i = n - 1; i >= 0 && ordered; --i) {
    int best = -1;
    for (const STruthPlayer* t : fits[i]) {
      if (OrderOf(*t) < above) {
        best = std::max(best, OrderOf(*t));
      }
    }
    if (!fits[i].empty()) {
      ordered = best >= 0;
      above = greatest[i] = best;
    }
  }
  if (!ordered) {
    return fits;  // the record's step does not match this see's order: the fit alone
  }
  std::vector<std::vector<const STruthPlayer*>> sources(seen.size());
  below = -1;
  for (int i = 0; i < n; ++i) {
    above = 22;
    for (int j = i + 1; j < n; ++j) {
      if (!fits[j].empty()) {
        above = greatest[j];
        break;
      }
    }
    for (const STruthPlayer* t : fits[i]) {
      if (OrderOf(*t) > below && OrderOf(*t) < above) {
        sources[i].push_back(t);
      }
    }
    if (!fits[i].empty()) {
      below = least[i];
    }
  }
  return sources;
}

}  // namespace truth
