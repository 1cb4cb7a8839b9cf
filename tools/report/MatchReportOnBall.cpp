// The figures on the ball: touches, who touched next, loose balls, the ball left in
// reach, big turns near it; from the game record's steps and the text log.
//
// Every figure is counted in play_on only. A step is the server's move from one
// recorded show (index i) to the next (i + 1); it counts when the play mode in force
// at show i is play_on (the mode of the last change recorded before it) and the next
// show is the same or the next cycle (none is missing: the break between the halves
// leaves a gap).
//
// - A touch is a kick or a tackle the server took: in a step, the player's kick count
//   (the game record's command counts) rose and the ball at show i was inside his
//   kickable distance (his type's player_size + kickable_margin + the ball's
//   ball_size, from his place at show i); or his tackle count rose and his state says
//   a tackle without a failure (a tackle reaches further than the kickable distance,
//   so the server's flag tells). The server counts only kicks it executed, so a kick
//   the player sent with the ball out of reach does not rise the count; the text log's
//   kick and tackle commands of cycle time(i) are the same events seen from the
//   client. A side touches in a step when one of its players does (two of its players
//   in one step are one touch).
// - After a touch, the other side touched next: the next step with a touch (in any
//   play mode: the other side's kick-in after the ball went out counts) has a touch by
//   the other side, and no goal nor a half's end came between (the kick-off after it
//   says nothing about the touch).
// - A loose ball is the ball after a play_on touch until the next touch, when at show
//   i + 1 the ball is outside the kickable distance of every player who touched it,
//   and the ball stays in play (play_on at every show up to the next touch, none
//   missing). The side that could reach it first: for each player his first cycle s
//   (0 at show i + 1) at which his distance from the ball, less his kickable distance,
//   is at most s times his type's player_speed_max, the ball on its own path (show i +
//   1's place and velocity, the velocity decaying by ball_decay a cycle), s up to the
//   cycle before the next touch. That is a lower bound of reach: no turns, no
//   acceleration, no other player in the way. The side whose best player has the
//   smaller s could reach it first (a tie counts for neither); it won the ball when it
//   touched next.
// - A cycle with the ball in reach: a player at show i of a step with the ball inside
//   his kickable distance; without a kick or tackle from him: neither his kick count
//   nor his tackle count rose in the step (a record without the counts tells none).
// - A big turn: a turn command of 120 degrees or more (its moment, before the
//   player's inertia shrinks it) in the text log at cycle time(i), the player within 3
//   m of the ball at show i, and his turn count rose in the step (the server took a
//   turn of his); counted once a player and step.
#include "tools/report/MatchReportOnBall.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <tuple>

namespace report {

namespace {

using realserver::SGameRecord;
using realserver::SShow;
using realserver::SShowPlayer;

constexpr double kBigTurn = 120;  // degrees
constexpr double kNearBall = 3;   // metres
constexpr int kMaxReachCycles = 200;

// The rows, in the report's order: a count, or a count with its share of another row.
struct SRow {
  const char* label;
  long SOnBallSide::*count;
  long SOnBallSide::*of;  // nullptr: a plain count
};
constexpr SRow kRows[] = {
    {"touches", &SOnBallSide::touches, nullptr},
    {"touches the other side touched next", &SOnBallSide::touches_other_next, &SOnBallSide::touches},
    {"loose balls the side could reach first", &SOnBallSide::loose_first, nullptr},
    {"loose balls it could reach first and won", &SOnBallSide::loose_won, &SOnBallSide::loose_first},
    {"cycles with the ball in kickable distance", &SOnBallSide::in_reach, nullptr},
    {"of those, no kick or tackle from him", &SOnBallSide::in_reach_idle, &SOnBallSide::in_reach},
    {"turns of 120 degrees or more within 3 m of the ball", &SOnBallSide::big_turns, nullptr},
};
static_assert(std::size(kRows) == 7);
constexpr int kLabelWidth = 52;

int SideIndex(char side) {
  return side == 'l' ? 0 : 1;
}

const SShowPlayer* Find(const SShow& show, char side, int unum) {
  for (const SShowPlayer& p : show.players) {
    if (p.side == side && p.unum == unum) {
      return &p;
    }
  }
  return nullptr;
}

double Distance(double x1, double y1, double x2, double y2) {
  return std::hypot(x1 - x2, y1 - y2);
}

// The match's steps and what the definitions above read of them.
class COnBall {
 public:
  explicit COnBall(const SGameRecord& record) : m_record(record) {
    const std::size_t n = record.shows.size();
    m_mode.assign(n, nullptr);
    std::size_t change = 0;
    const std::string* mode = nullptr;
    for (std::size_t i = 0; i < n; ++i) {
      while (change < record.modes.size() && record.modes[change].shows_before <= i) {
        mode = &record.modes[change++].mode;
      }
      m_mode[i] = mode;
    }
    // A goal or a half's end recorded between two shows (before show i).
    m_stop.assign(n + 1, false);
    for (const auto& m : record.modes) {
      if (m.shows_before <= n && (m.mode.starts_with("goal_") || m.mode == "half_time" ||
                                  m.mode == "time_up" || m.mode == "time_over")) {
        m_stop[m.shows_before] = true;
      }
    }
    for (const auto& t : record.player_types) {
      if (t.id >= 0 && t.id < 100) {
        m_types[t.id] = t;
      }
    }
  }

  bool PlayOn(std::size_t i) const { return m_mode[i] != nullptr && *m_mode[i] == "play_on"; }

  // Show i + 1 follows show i without a missing cycle.
  bool Contiguous(std::size_t i) const {
    if (i + 1 >= m_record.shows.size()) {
      return false;
    }
    int dt = m_record.shows[i + 1].time - m_record.shows[i].time;
    return dt == 0 || dt == 1;
  }

  bool Step(std::size_t i) const { return PlayOn(i) && Contiguous(i); }

  realserver::SPlayerTypeRecord Type(int id) const {
    auto it = m_types.find(id);
    return it == m_types.end() ? realserver::SPlayerTypeRecord{} : it->second;
  }

  double Kickable(const SShowPlayer& p) const {
    realserver::SPlayerTypeRecord t = Type(p.type);
    return t.player_size + t.kickable_margin + m_record.ball_size;
  }

  bool InReach(const SShow& show, const SShowPlayer& p) const {
    return show.has_ball && Distance(show.ball_x, show.ball_y, p.x, p.y) <= Kickable(p);
  }

  // Whether the player of show i touched the ball in the step to show i + 1.
  bool Touched(std::size_t i, const SShowPlayer& before) const {
    const SShowPlayer* after = Find(m_record.shows[i + 1], before.side, before.unum);
    if (after == nullptr || !before.has_counts || !after->has_counts) {
      return false;
    }
    bool kicked = after->kick_count > before.kick_count && InReach(m_record.shows[i], before);
    bool tackled = after->tackle_count > before.tackle_count &&
                   (after->state & realserver::kStateTackle) != 0 &&
                   (after->state & realserver::kStateTackleFault) == 0;
    return kicked || tackled;
  }

  // The record holds the player's command counts at both ends of the step.
  bool Counted(std::size_t i, const SShowPlayer& before) const {
    const SShowPlayer* after = Find(m_record.shows[i + 1], before.side, before.unum);
    return after != nullptr && before.has_counts && after->has_counts;
  }

  // Kick or tackle count risen in the step, whether or not it touched the ball.
  bool Played(std::size_t i, const SShowPlayer& before) const {
    const SShowPlayer* after = Find(m_record.shows[i + 1], before.side, before.unum);
    return after != nullptr && before.has_counts && after->has_counts &&
           (after->kick_count > before.kick_count || after->tackle_count > before.tackle_count);
  }

  bool Turned(std::size_t i, const SShowPlayer& before) const {
    const SShowPlayer* after = Find(m_record.shows[i + 1], before.side, before.unum);
    return after != nullptr && before.has_counts && after->has_counts &&
           after->turn_count > before.turn_count;
  }

  bool StopBetween(std::size_t i, std::size_t j) const {
    for (std::size_t k = i + 1; k <= j && k < m_stop.size(); ++k) {
      if (m_stop[k]) {
        return true;
      }
    }
    return false;
  }

  // The player's first cycle at which he could reach the ball on its own path from
  // show `from`, up to `horizon` cycles; -1 when none.
  int ReachCycle(const SShow& from, const SShowPlayer& p, int horizon) const {
    const double speed = Type(p.type).player_speed_max;
    const double kickable = Kickable(p);
    double bx = from.ball_x, by = from.ball_y, vx = from.ball_vx, vy = from.ball_vy;
    for (int s = 0; s <= horizon && s <= kMaxReachCycles; ++s) {
      if (Distance(bx, by, p.x, p.y) - kickable <= speed * s) {
        return s;
      }
      bx += vx;
      by += vy;
      vx *= m_record.ball_decay;
      vy *= m_record.ball_decay;
    }
    return -1;
  }

  const SGameRecord& m_record;

 private:
  std::vector<const std::string*> m_mode;
  std::vector<bool> m_stop;
  std::map<int, realserver::SPlayerTypeRecord> m_types;
};

struct STouch {
  std::size_t step = 0;
  bool side[2] = {false, false};
  std::vector<const SShowPlayer*> players;  // who touched, at show `step`
};

// The moment of the datagram's first top-level "(turn MOMENT)"; false when it has none.
// Parentheses inside a quoted say text do not count.
bool TurnMoment(std::string_view text, double* moment) {
  int depth = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted) {
      quoted = c != '"';
      continue;
    }
    if (c == '"') {
      quoted = true;
    } else if (c == '(') {
      if (depth == 0 && text.substr(i + 1).starts_with("turn ")) {
        std::string_view arg = text.substr(i + 6, 32);
        std::string copy(arg.substr(0, arg.find(')')));
        char* end = nullptr;
        double v = std::strtod(copy.c_str(), &end);
        if (end != copy.c_str() && *end == '\0' && std::isfinite(v)) {
          *moment = v;
          return true;
        }
      }
      ++depth;
    } else if (c == ')') {
      depth = std::max(depth - 1, 0);
    }
  }
  return false;
}

std::string Cell(long count, const long* of) {
  char cell[48];
  if (of == nullptr) {
    std::snprintf(cell, sizeof cell, "%ld", count);
  } else if (*of > 0) {
    std::snprintf(cell, sizeof cell, "%ld (%.0f%%)", count, 100.0 * static_cast<double>(count) / *of);
  } else {
    std::snprintf(cell, sizeof cell, "%ld (-)", count);
  }
  return cell;
}

std::string Rows(const SOnBallSide side[2], const std::string& title, const std::string& left,
                 const std::string& right) {
  char line[200];
  std::snprintf(line, sizeof line, "%-*s %14s %14s\n", kLabelWidth + 2, title.c_str(), left.c_str(),
                right.c_str());
  std::string out = line;
  for (const SRow& row : kRows) {
    std::string cells[2];
    for (int k = 0; k < 2; ++k) {
      cells[k] = Cell(side[k].*row.count, row.of == nullptr ? nullptr : &(side[k].*row.of));
    }
    std::snprintf(line, sizeof line, "  %-*s %14s %14s\n", kLabelWidth, row.label, cells[0].c_str(),
                  cells[1].c_str());
    out += line;
  }
  return out;
}

// A side's name as the game record gives it; the server writes "null" for a side
// that no team took.
std::string ShownName(const std::string& team) {
  return team.empty() || team == "null" ? "nobody" : team;
}

}  // namespace

SOnBall OnBallFigures(const SGameRecord& record, const std::vector<realserver::STextLine>& log) {
  SOnBall out;
  out.teams[0] = ShownName(record.teams[0]);
  out.teams[1] = ShownName(record.teams[1]);
  COnBall ball(record);
  const std::vector<SShow>& shows = record.shows;

  // Every touch, in any play mode (the next touch after one in play_on may be a set
  // piece's), and the cycles in reach.
  std::vector<STouch> touches;
  for (std::size_t i = 0; i < shows.size(); ++i) {
    if (!ball.Contiguous(i)) {
      continue;
    }
    STouch touch;
    touch.step = i;
    for (const SShowPlayer& p : shows[i].players) {
      if (ball.Touched(i, p)) {
        touch.side[SideIndex(p.side)] = true;
        touch.players.push_back(&p);
      }
      if (ball.PlayOn(i) && ball.InReach(shows[i], p)) {
        SOnBallSide& side = out.side[SideIndex(p.side)];
        ++side.in_reach;
        if (ball.Counted(i, p) && !ball.Played(i, p)) {
          ++side.in_reach_idle;
        }
      }
    }
    if (!touch.players.empty()) {
      touches.push_back(std::move(touch));
    }
  }

  for (std::size_t t = 0; t < touches.size(); ++t) {
    const STouch& touch = touches[t];
    const std::size_t i = touch.step;
    if (!ball.PlayOn(i)) {
      continue;
    }
    const STouch* next = t + 1 < touches.size() ? &touches[t + 1] : nullptr;
    const bool followed = next != nullptr && !ball.StopBetween(i, next->step);
    for (int k = 0; k < 2; ++k) {
      if (!touch.side[k]) {
        continue;
      }
      ++out.side[k].touches;
      if (followed && next->side[1 - k]) {
        ++out.side[k].touches_other_next;
      }
    }
    if (!followed) {
      continue;
    }
    // A loose ball: out of its touchers' reach after the touch, in play until the next.
    const std::size_t j = next->step;
    bool in_play = true;
    for (std::size_t k = i + 1; k <= j && in_play; ++k) {
      in_play = ball.PlayOn(k) && (k == j || ball.Contiguous(k));
    }
    if (!in_play) {
      continue;
    }
    const SShow& after = shows[i + 1];
    bool kept = false;
    for (const SShowPlayer* p : touch.players) {
      const SShowPlayer* now = Find(after, p->side, p->unum);
      kept = kept || (now != nullptr && ball.InReach(after, *now));
    }
    if (kept || !after.has_ball) {
      continue;
    }
    const int horizon = static_cast<int>(j - i - 1);
    int best[2] = {-1, -1};
    for (const SShowPlayer& p : after.players) {
      int s = ball.ReachCycle(after, p, horizon);
      int& b = best[SideIndex(p.side)];
      if (s >= 0 && (b < 0 || s < b)) {
        b = s;
      }
    }
    int first = -1;
    if (best[0] >= 0 && (best[1] < 0 || best[0] < best[1])) {
      first = 0;
    } else if (best[1] >= 0 && (best[0] < 0 || best[1] < best[0])) {
      first = 1;
    }
    if (first < 0) {
      continue;
    }
    ++out.side[first].loose_first;
    if (next->side[first]) {
      ++out.side[first].loose_won;
    }
  }

  // Big turns near the ball, from the text log's turn commands.
  std::map<int, std::size_t> show_of_time;
  for (std::size_t i = 0; i < shows.size(); ++i) {
    show_of_time.emplace(shows[i].time, i);
  }
  std::set<std::tuple<std::size_t, char, int>> turned;
  for (const realserver::STextLine& line : log) {
    if (line.kind != realserver::STextLine::kDatagram) {
      continue;
    }
    std::string team;
    int unum = 0;
    if (!realserver::SplitClientName(line.client, &team, &unum) || unum < 1) {
      continue;
    }
    char side = team == record.teams[0] ? 'l' : team == record.teams[1] ? 'r' : 0;
    auto it = show_of_time.find(line.at.time);
    double moment = 0;
    if (side == 0 || it == show_of_time.end() || !ball.Step(it->second) || !TurnMoment(line.text, &moment) ||
        std::fabs(moment) < kBigTurn) {
      continue;
    }
    const std::size_t i = it->second;
    const SShowPlayer* p = Find(shows[i], side, unum);
    if (p == nullptr || !shows[i].has_ball ||
        Distance(shows[i].ball_x, shows[i].ball_y, p->x, p->y) > kNearBall || !ball.Turned(i, *p)) {
      continue;
    }
    if (turned.emplace(i, side, unum).second) {
      ++out.side[SideIndex(side)].big_turns;
    }
  }
  return out;
}

std::string OnBallLines(const SOnBall& on_ball) {
  std::string out =
      Rows(on_ball.side, "on the ball, in play_on:", on_ball.teams[0] + " (l)", on_ball.teams[1] + " (r)");
  out +=
      "  (a touch: a kick or tackle the server took; loose ball: the ball out of its toucher's reach\n"
      "  until the next touch, reached first by a lower bound from the record: top speed, no turns)\n";
  return out;
}

bool ReadOnBallLines(std::string_view play_output, SOnBall* out) {
  SOnBall read;
  std::size_t found = 0;
  std::size_t start = 0;
  while (start < play_output.size()) {
    std::size_t end = play_output.find('\n', start);
    std::string_view line = play_output.substr(start, end == std::string_view::npos ? end : end - start);
    start = end == std::string_view::npos ? play_output.size() : end + 1;
    for (std::size_t r = 0; r < std::size(kRows); ++r) {
      std::string label = std::string("  ") + kRows[r].label + " ";
      if (!line.starts_with(label)) {
        continue;
      }
      std::string rest(line.substr(label.size()));
      // A longer row's label that starts with this one ("touches the other side ...").
      std::size_t first = rest.find_first_not_of(' ');
      if (first == std::string::npos || rest[first] < '0' || rest[first] > '9') {
        continue;
      }
      long a = -1, b = -1;
      bool ok;
      if (kRows[r].of == nullptr) {
        char tail = 0;
        ok = std::sscanf(rest.c_str(), "%ld %ld %c", &a, &b, &tail) == 2;
      } else {
        ok = std::sscanf(rest.c_str(), "%ld (%*[^)]) %ld (%*[^)])", &a, &b) == 2;
      }
      if (!ok || a < 0 || b < 0) {
        return false;
      }
      read.side[0].*kRows[r].count = a;
      read.side[1].*kRows[r].count = b;
      found |= std::size_t{1} << r;
    }
  }
  if (found != (std::size_t{1} << std::size(kRows)) - 1) {
    return false;
  }
  *out = read;
  return true;
}

std::string SeriesOnBallLines(const std::vector<SOnBall>& matches) {
  if (matches.empty()) {
    return {};
  }
  SOnBallSide sums[2];
  for (const SOnBall& m : matches) {
    for (int k = 0; k < 2; ++k) {
      for (const SRow& row : kRows) {
        sums[k].*row.count += m.side[k].*row.count;
      }
    }
  }
  return Rows(sums, "on the ball over " + std::to_string(matches.size()) + " matches, in play_on:", "ours",
              "theirs");
}

}  // namespace report
