// Reading the truth table: its rows, players and play-mode lines.
#include "tools/text/ToolsTruthTable.h"

#include <cmath>

#include "tools/text/ToolsText.h"

namespace toolstext {

namespace {

// Turns the truth table's text into rows and play-mode lines, refusing a text whole at its first
// bad line. ParseTruthTable goes line by line: a play-mode line changes the mode that the
// following rows get, and ReadRow cuts another line into cells and hands nine at a time to
// ReadPlayer. Each reader fills a local and copies it out on success, so a refusal leaves the
// caller's value as it was. ReadTruthTable puts the same parser behind a file read with a size
// bound.
constexpr std::size_t kFixedCells = 5;   // time, ball x y vx vy
constexpr std::size_t kPlayerCells = 9;  // side unum type x y vx vy body neck
constexpr std::size_t kMaxPlayers = 22;
constexpr long kMaxUnum = 11;
constexpr std::string_view kPlayModeLine = "# playmode ";

bool ReadValue(std::string_view word, double* out) {
  double v = 0;
  // The bound holds for both signs: -1000 passes, 1000.5 and -1e9 do not.
  if (!ReadReal(word, &v) || std::fabs(v) > kTruthTableMaxValue) {
    return false;
  }
  *out = v;
  return true;
}

bool ReadPlayer(const std::string_view* c, STruthTablePlayer* out) {
  STruthTablePlayer p;
  long unum = 0, type = 0;
  if ((c[0] != "l" && c[0] != "r") || !ReadWhole(c[1], kMaxUnum, &unum) || unum < 1 ||
      !ReadWhole(c[2], kTruthTableMaxType, &type) || !ReadValue(c[3], &p.x) || !ReadValue(c[4], &p.y) ||
      !ReadValue(c[5], &p.vx) || !ReadValue(c[6], &p.vy) || !ReadValue(c[7], &p.body) ||
      !ReadValue(c[8], &p.neck)) {
    return false;
  }
  p.side = c[0][0];
  p.unum = static_cast<int>(unum);
  p.type = static_cast<int>(type);
  *out = p;
  return true;
}

bool ReadRow(std::string_view line, STruthTableRow* out) {
  const std::vector<std::string_view> c = Split(line, '\t');
  // The size is checked first because the subtraction is unsigned and would wrap below five cells.
  // 14 cells are one player (9 % 9 == 0); 13 leave 8 and are refused.
  if (c.size() < kFixedCells || (c.size() - kFixedCells) % kPlayerCells != 0 ||
      (c.size() - kFixedCells) / kPlayerCells > kMaxPlayers) {
    return false;
  }
  STruthTableRow row;
  if (!ReadWhole(c[0], kTruthTableMaxTime, &row.time) || !ReadValue(c[1], &row.ball_x) ||
      !ReadValue(c[2], &row.ball_y) || !ReadValue(c[3], &row.ball_vx) || !ReadValue(c[4], &row.ball_vy)) {
    return false;
  }
  for (std::size_t i = kFixedCells; i < c.size(); i += kPlayerCells) {
    STruthTablePlayer p;
    if (!ReadPlayer(&c[i], &p)) {
      return false;
    }
    // Side and number together identify a player, so l 7 and r 7 may share a row.
    for (const STruthTablePlayer& q : row.players) {
      if (q.side == p.side && q.unum == p.unum) {
        return false;
      }
    }
    row.players.push_back(p);
  }
  *out = std::move(row);
  return true;
}

}  // namespace

bool ParseTruthTable(std::string_view text, STruthTable* out, std::string* error) {
  STruthTable table;
  std::string mode = kTruthTableFirstMode;
  const bool ok = EachLine(text, kTruthTableMaxLine, error, [&](std::string_view line) {
    // Tested before the comment rule below, which would swallow this line since it starts with '#'
    // too.
    if (line.starts_with(kPlayModeLine)) {
      const std::vector<std::string_view> w = Split(line.substr(kPlayModeLine.size()), ' ');
      long time = 0;
      // "6 play on" splits into three words and is refused; a blank after the time with no mode
      // gives an empty second word.
      if (w.size() != 2 || !ReadWhole(w[0], kTruthTableMaxTime, &time) || w[1].empty()) {
        return false;
      }
      mode = std::string(w[1]);
      table.play_modes.emplace_back(time, mode);
      return true;
    }
    if (line.empty() || line[0] == '#') {
      return true;
    }
    STruthTableRow row;
    // An equal time passes, as the clock may stand for several steps.
    if (!ReadRow(line, &row) || (!table.rows.empty() && row.time < table.rows.back().time)) {
      return false;
    }
    row.mode = mode;
    table.rows.push_back(std::move(row));
    return true;
  });
  if (!ok) {
    return false;
  }
  *out = std::move(table);
  return true;
}

bool ReadTruthTable(const std::string& path, std::size_t max_bytes, STruthTable* out, std::string* error) {
  return ReadFileAndParse(path, max_bytes, error,
                          [&](std::string_view text) { return ParseTruthTable(text, out, error); });
}

}  // namespace toolstext
