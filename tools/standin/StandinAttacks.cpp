// Recorded attacks: the truth and attacks files read, the ball's line, the attack lines.
#include "tools/standin/StandinAttacks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "tools/text/ToolsText.h"
#include "tools/text/ToolsTruthTable.h"

namespace standin {

namespace {

// Turns recorded matches into attacks to replay, and writes and reads the one-line result of each
// attack. LoadAttacks passes a file's text and directory to ParseAttacks, which collects the
// shots, settles the truth's path, has ParseTruth cut the table to one row per time and gives both
// to PlanAttacks to choose each start. The rows must ascend in time, because SAttacks::Row finds
// them by binary search. AttackLine and ParseAttackLine share one fixed word order and have to
// change together. The public parsers write their result only after everything in the input has
// passed.
constexpr std::size_t kMaxFileBytes = 64u << 20;
constexpr double kMaxCoordinate = 1000;
constexpr long kMaxCycle = 1000000;

// A finite real of at most kMaxCoordinate.
bool ReadNumber(std::string_view word, double* out) {
  double v = 0;
  if (!toolstext::ReadReal(word, &v) || std::fabs(v) > kMaxCoordinate) {
    return false;
  }
  *out = v;
  return true;
}

// A whole number from min (0 or more) to max, by the tools' one rule.
bool ReadWhole(std::string_view word, long min, long max, long* out) {
  long v = 0;
  // The shared reader enforces the upper bound and min is checked here; *out keeps its old value
  // when either refuses.
  if (!toolstext::ReadWhole(word, max, &v) || v < min) {
    return false;
  }
  *out = v;
  return true;
}

// The words of a line, split at blanks and tabs.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    // '\r' counts as a blank, so a line ending in "\r\n" leaves no stray character on its last
    // word.
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
      ++i;
    }
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') {
      ++j;
    }
    // Trailing blanks bring i to the end with j equal to it, and this test keeps an empty word
    // from being added for them.
    if (j > i) {
      words.push_back(line.substr(i, j - i));
    }
    i = j;
  }
  return words;
}

// Calls f(line_number, line) for each line of text.
template <typename F>
bool ForEachLine(std::string_view text, F f) {
  long number = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? text.size() - pos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() : nl + 1;
    if (!f(++number, line)) {
      return false;
    }
  }
  return true;
}

// A truth table's row into the first row of its time, players by slot; false for a
// player type the stand-in has none of.
bool TruthRowOf(const toolstext::STruthTableRow& t, STruthRow* row) {
  row->time = t.time;
  row->play_on = t.mode == "play_on";
  row->ball = {t.ball_x, t.ball_y};
  row->ball_vel = {t.ball_vx, t.ball_vy};
  for (const toolstext::STruthTablePlayer& q : t.players) {
    // The type is checked before anything is stored for this player, but players handled earlier
    // are already in *row, so the caller must drop the row on false.
    if (q.type >= kPlayerTypeCount) {
      return false;
    }
    // With 11 players a side, 'l' 1 lands in slot 0 and 'r' 3 in slot 11 + 3 - 1 = 13. The index
    // is used directly, so unum must already lie in 1 to 11. Slots of players the row doesn't list
    // keep present = false.
    STruthPlayer& p = row->players[(q.side == 'l' ? 0 : kPlayersPerSide) + q.unum - 1];
    p.present = true;
    p.type = q.type;
    p.pos = {q.x, q.y};
    p.vel = {q.vx, q.vy};
    p.body = q.body;
    p.neck = q.neck;
  }
  return true;
}

void AppendNumber(std::string& out, double v) {
  char text[32];
  // Three decimals are kept, so a value read back by ParseAttackLine can differ from the original
  // by up to half a thousandth. The leading space separates it from the word before.
  std::snprintf(text, sizeof text, " %.3f", v);
  out += text;
}

}  // namespace

bool ParseTruth(std::string_view text, std::vector<STruthRow>* rows, std::string* error) {
  toolstext::STruthTable table;
  if (!toolstext::ParseTruthTable(text, &table, error)) {
    *error = "truth " + *error;
    return false;
  }
  std::vector<STruthRow> out;
  for (const toolstext::STruthTableRow& t : table.rows) {
    // Only the last kept row is compared, which finds repeats because rows of one time stand next
    // to each other. The first of them wins: times 7, 8, 8, 8, 9 become 7, 8, 9.
    if (!out.empty() && t.time == out.back().time) {
      continue;  // a further step of a stopped time
    }
    // Tested after the repeats are skipped, so the steps of a long stopped time don't use up the
    // limit.
    if (out.size() >= kMaxTruthRows) {
      *error = "truth at time " + std::to_string(t.time) + ": too many cycles";
      return false;
    }
    STruthRow row;
    if (!TruthRowOf(t, &row)) {
      *error = "truth at time " + std::to_string(t.time) + ": a player type out of range";
      return false;
    }
    out.push_back(row);
  }
  *rows = std::move(out);
  return true;
}

const STruthRow* SAttacks::Row(long time) const {
  // lower_bound gives the first row not earlier than time, which may be a later one when the time
  // is absent, hence the equality test. The pointer returned goes stale once rows is changed.
  auto it =
      std::lower_bound(rows.begin(), rows.end(), time, [](const STruthRow& r, long t) { return r.time < t; });
  return it != rows.end() && it->time == time ? &*it : nullptr;
}

bool ParseAttacks(std::string_view text, const std::string& base_dir, const std::string& truth_path,
                  SAttacks* out, std::string* error) {
  std::string truth;
  std::vector<long> shots;
  bool ok = ForEachLine(text, [&](long number, std::string_view line) {
    const std::vector<std::string_view> w = Words(line);
    if (w.empty() || w[0].starts_with("#")) {
      return true;
    }
    long shot = 0;
    // A later truth line replaces an earlier one. The path must be a single word, since a blank in
    // it would make three words and the line malformed.
    if (w[0] == "truth" && w.size() == 2) {
      truth = std::string(w[1]);
      return true;
    }
    // The count is part of the condition, so the attack line after the kMaxAttacks-th is reported
    // as malformed, with its line number.
    if (w[0] == "attack" && w.size() == 2 && ReadWhole(w[1], 1, kMaxCycle, &shot) &&
        shots.size() < kMaxAttacks) {
      shots.push_back(shot);
      return true;
    }
    *error = "attacks line " + std::to_string(number) + ": malformed";
    return false;
  });
  if (!ok) {
    return false;
  }
  // The caller's path is used as given; only a relative path from the file is joined to base_dir,
  // so "m.txt" with base_dir "data" becomes "data/m.txt".
  if (!truth_path.empty()) {
    truth = truth_path;
  } else if (!truth.empty() && truth[0] != '/' && !base_dir.empty()) {
    truth = base_dir + "/" + truth;
  }
  if (truth.empty() || shots.empty()) {
    *error = "an attacks file names its truth and at least one attack";
    return false;
  }
  std::string truth_text;
  std::vector<STruthRow> rows;
  if (!toolstext::ReadFile(truth, kMaxFileBytes, &truth_text, error) ||
      !ParseTruth(truth_text, &rows, error)) {
    return false;
  }
  return PlanAttacks(std::move(rows), shots, out, error);
}

bool PlanAttacks(std::vector<STruthRow> rows, const std::vector<long>& shots, SAttacks* out,
                 std::string* error) {
  SAttacks a;
  // The rows have to be in place before the loop, because a.Row searches them.
  a.rows = std::move(rows);
  for (std::size_t i = 0; i < shots.size(); ++i) {
    const long shot = shots[i];
    // Equal neighbours are refused too, so no shot is planned twice.
    if (i > 0 && shot <= shots[i - 1]) {
      *error = "the shots are not in ascending order at " + std::to_string(shot);
      return false;
    }
    const STruthRow* row = a.Row(shot);
    if (row == nullptr || !row->play_on) {
      *error = "the truth has no play_on cycle " + std::to_string(shot);
      return false;
    }
    long start = shot;
    // Walks back one cycle at a time until the lead is full, a row is missing or play was stopped.
    // For a shot at 100 the earliest start is 70; if play_on began at 85, the start is 85.
    while (start > shot - kAttackLeadCycles && a.Row(start - 1) != nullptr && a.Row(start - 1)->play_on) {
      --start;
    }
    // At least one play_on row must precede the shot, so each plan has start < shot.
    if (start == shot) {
      *error = "the truth has no play_on cycle before the shot at " + std::to_string(shot);
      return false;
    }
    a.plans.push_back({start, shot});
  }
  *out = std::move(a);
  return true;
}

bool LoadAttacks(const std::string& path, const std::string& truth_path, SAttacks* out, std::string* error) {
  std::string text;
  if (!toolstext::ReadFile(path, kMaxFileBytes, &text, error)) {
    return false;
  }
  // "data/a.txt" gives "data", and a bare "a.txt" gives ".", the current directory.
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
  return ParseAttacks(text, dir, truth_path, out, error);
}

double DistanceFromBallLine(SVector ball, SVector vel, SVector p) {
  const double dx = p.x - ball.x;
  const double dy = p.y - ball.y;
  const double speed = std::hypot(vel.x, vel.y);
  // Without a direction there is no line to measure from, and the division below would be by zero,
  // so the distance to the ball itself is returned.
  if (!(speed > 0)) {
    return std::hypot(dx, dy);
  }
  return std::fabs(dx * vel.y - dy * vel.x) / speed;
}

std::string AttackLine(const SAttackResult& r) {
  // released_by and how must each be one non-empty word without blanks, or the word count that
  // ParseAttackLine checks no longer fits.
  std::string out = "attack " + std::to_string(r.index) + " start " + std::to_string(r.start) + " shot " +
                    std::to_string(r.shot) + " step " + std::to_string(r.step) + " released " +
                    std::to_string(r.released) + " " + r.released_by + " end " + std::to_string(r.end) + " " +
                    r.how + " goalie";
  AppendNumber(out, r.goalie.x);
  AppendNumber(out, r.goalie.y);
  out += " line";
  AppendNumber(out, r.line);
  out += " closest";
  AppendNumber(out, r.closest);
  out += " ball";
  AppendNumber(out, r.ball.x);
  AppendNumber(out, r.ball.y);
  AppendNumber(out, r.ball_vel.x);
  AppendNumber(out, r.ball_vel.y);
  return out;
}

bool ParseAttackLine(std::string_view text, SAttackResult* out) {
  const std::vector<std::string_view> w = Words(text);
  // INDEX start C shot C step S released C BY end C HOW goalie X Y line D closest D ball X Y VX VY
  if (w.size() != 25 || w[1] != "start" || w[3] != "shot" || w[5] != "step" || w[7] != "released" ||
      w[10] != "end" || w[13] != "goalie" || w[16] != "line" || w[18] != "closest" || w[20] != "ball") {
    return false;
  }
  SAttackResult r;
  long index = 0;
  // The fields are read into a local record, so *out stays as it was if any of them fails.
  // Coordinates and distances beyond kMaxCoordinate are refused here, although AttackLine would
  // write them.
  if (!ReadWhole(w[0], 0, static_cast<long>(kMaxAttacks), &index) ||
      !ReadWhole(w[2], 0, kMaxCycle, &r.start) || !ReadWhole(w[4], 0, kMaxCycle, &r.shot) ||
      !ReadWhole(w[6], 0, 1L << 40, &r.step) || !ReadWhole(w[8], 0, kMaxCycle, &r.released) ||
      !ReadWhole(w[11], 0, kMaxCycle, &r.end) || !ReadNumber(w[14], &r.goalie.x) ||
      !ReadNumber(w[15], &r.goalie.y) || !ReadNumber(w[17], &r.line) || !ReadNumber(w[19], &r.closest) ||
      !ReadNumber(w[21], &r.ball.x) || !ReadNumber(w[22], &r.ball.y) || !ReadNumber(w[23], &r.ball_vel.x) ||
      !ReadNumber(w[24], &r.ball_vel.y)) {
    return false;
  }
  r.index = static_cast<int>(index);
  r.released_by = std::string(w[9]);
  r.how = std::string(w[12]);
  *out = std::move(r);
  return true;
}

}  // namespace standin
