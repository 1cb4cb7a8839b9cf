// The truth table (truth.tsv): the server's state of every step of a recorded match as
// text, read by one rule for every tool and test that takes it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace toolstext {

// One player of a row, in the server's frame (the left side attacks towards +x);
// body in degrees, neck in degrees relative to the body.
struct STruthTablePlayer {
  char side = 'l';  // 'l' or 'r'
  int unum = 0;     // 1 to 11
  int type = 0;
  double x = 0, y = 0, vx = 0, vy = 0, body = 0, neck = 0;
};

// One row: one step (a time has several while the clock stands).
struct STruthTableRow {
  long time = 0;
  std::string mode;  // the play mode in force: of the last "# playmode" line above it
  double ball_x = 0, ball_y = 0, ball_vx = 0, ball_vy = 0;
  std::vector<STruthTablePlayer> players;
};

struct STruthTable {
  std::vector<STruthTableRow> rows;                      // in file order, the times ascending
  std::vector<std::pair<long, std::string>> play_modes;  // each "# playmode" line: time, mode
};

// The play mode of the rows above the first "# playmode" line.
inline constexpr const char* kTruthTableFirstMode = "before_kick_off";
// Bounds a truth table's text stays within.
inline constexpr long kTruthTableMaxTime = 1000000;
inline constexpr long kTruthTableMaxType = 64;
inline constexpr double kTruthTableMaxValue = 1000;  // of a coordinate, velocity or angle
inline constexpr std::size_t kTruthTableMaxLine = 1 << 16;

// Reads a truth table. A row is tab-separated: "TIME BALL_X BALL_Y BALL_VX BALL_VY",
// then nine cells a player "SIDE UNUM TYPE X Y VX VY BODY NECK", at most 22 players and
// each once:
//   "12\t-3.1\t0.2\t0.5\t0\tl\t1\t0\t-49.1\t0\t0\t0\t90\t0"
// "# playmode TIME MODE" ("# playmode 33 play_on") sets the mode of the rows below it;
// other lines starting with '#' and empty lines are comments. False with *error naming
// the first line that breaks these rules (a time below the row above's among them), and
// *out untouched.
bool ParseTruthTable(std::string_view text, STruthTable* out, std::string* error);

// The file read whole (at most max_bytes) and parsed; *error names the file.
bool ReadTruthTable(const std::string& path, std::size_t max_bytes, STruthTable* out, std::string* error);

}  // namespace toolstext
