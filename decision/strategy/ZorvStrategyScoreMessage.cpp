// The score message file and the positions before a kick-off.
#include "decision/strategy/ZorvStrategy.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <map>

#include "decision/strategy/ZorvStrategyText.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvStatics.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"

using ZorvStrategyText::LINE_SIZE;

namespace {

// frame_cycles beyond this are refused: the picture is shown for at most 50
// sub-cycles anyway, and the running sum of the frames must stay an int.
constexpr int FRAME_CYCLES_MAX = 10000;

// A picture is drawn in our half, its cells more than a metre apart: a player
// within 1 m of its cell does not move (GetSelfHomePositionBeforeKickOff), so
// closer cells would merge.
constexpr double CELL_MIN = 1.0;

constexpr int LETTERS = CZorvStrategy::PLAYERS;

}  // namespace

// The file draws the picture one row of letters a line, 'A' for uniform number 1
// up to 'K' for 11, for example:
//   frame_id : 1
//   frame_cycles : 10
//   frame_offset_x : -20.0
//   frame_offset_y : -10.0
//   cell_width : 4.0
//   cell_height : 5.0
//   row : A...B
//   row : .C.D.
// Each frame yields at most one record: the first row that holds this player's
// letter. A value that does not read, or lies outside its range, is refused
// with a notice and the frame keeps what it had. So are a row before any
// frame_id (ignored), a row that leaves our half or the pitch (ignored, its
// place counted), a letter already placed in the frame (its first place kept)
// and a frame_id already used (the frame, up to the next frame_id, ignored).
void CZorvStrategy::LoadTeamScoreMessageFile(const char* path) {
  constexpr const char* WHAT = "score message file";
  const int unum = m_pClassPointers->GetInfoPointer()->get_unum();
  if (unum < 1 || unum > PLAYERS) {
    return;
  }
  char instead[80];
  std::snprintf(instead, sizeof(instead), "after our goals player %d goes to its kick-off spot", unum);
  CZorvTextFile file(path, WHAT);
  if (!file.is_open()) {
    CZorvTextFile::say_unusable(WHAT, path, file.why_not(), instead);
    return;
  }
  const char letter = static_cast<char>('A' + unum - 1);
  // Set until the first frame: rows before any "frame_id" belong to no frame.
  bool found = true;
  bool in_frame = false;
  // Set from a frame_id already used up to the next frame_id.
  bool skipping = false;
  int row_counter = 0;
  _TeamScoreMessage current = {};
  char word[LINE_SIZE];
  // The line of each frame id, to refuse a repeated one.
  std::map<int, int> frame_lines;
  // Where each letter was placed in the current frame: its row, -1 for none.
  int letter_row[LETTERS];
  int letter_column[LETTERS];
  auto refuse = [&file](const char* key, const char* value_part, const char* reason) {
    ZorvStrategyText::refuse_value(file, key, value_part, reason);
  };
  // The real keys: their member, their range and the reason of a refusal. A
  // bound that is open is not part of the range.
  struct _RealKey {
    const char* name;
    double _TeamScoreMessage::*member;
    double min;
    double max;
    bool min_open;
    bool max_open;
    const char* reason;
  };
  static constexpr _RealKey REAL_KEYS[] = {
      {"frame_offset_x", &_TeamScoreMessage::frame_offset_x, -CZorvStatics::PITCH_HALF_LENGTH, 0.0, false,
       true, "a number of metres from -52.5 up to, not including, 0: the picture is drawn in our half"},
      {"frame_offset_y", &_TeamScoreMessage::frame_offset_y, -CZorvStatics::PITCH_HALF_WIDTH,
       CZorvStatics::PITCH_HALF_WIDTH, false, false, "a number of metres from -34 to 34"},
      {"cell_width", &_TeamScoreMessage::cell_width, CELL_MIN, CZorvStatics::PITCH_LENGTH, true, false,
       "a number of metres above 1 up to 105, cells more than 1 m apart"},
      {"cell_height", &_TeamScoreMessage::cell_height, CELL_MIN, CZorvStatics::PITCH_WIDTH, true, false,
       "a number of metres above 1 up to 68, cells more than 1 m apart"},
  };
  ZorvStrategyText::for_each_line(file, [&](const char* key, const char* value_part) {
    const bool has_word = ZorvStrategyText::read_word(value_part, word, LINE_SIZE);
    int n = 0;
    if (skipping && std::strcmp(key, "frame_id") != 0) {
      return;
    }
    if (std::strcmp(key, "row") == 0) {
      if (!in_frame) {
        refuse(key, value_part, "no frame_id before it; the row is ignored");
        return;
      }
      if (has_word) {
        // The row's last cell, on the left side (the right side turns the
        // picture about the centre spot, which keeps it in our half).
        const double last_x = current.frame_offset_x + (std::strlen(word) - 1.0) * current.cell_width;
        const double y = current.frame_offset_y + row_counter * current.cell_height;
        char reason[160];
        if (last_x >= 0.0 || y > CZorvStatics::PITCH_HALF_WIDTH) {
          std::snprintf(reason, sizeof(reason),
                        "its cells reach x %.1f m, y %.1f m, beyond our half; the row is ignored", last_x, y);
          refuse(key, value_part, reason);
          row_counter++;
          return;
        }
        bool named = false;  // one notice a row
        for (int c = 0; word[c] != '\0'; c++) {
          const int l = word[c] - 'A';
          if (l < 0 || l >= LETTERS) {
            continue;
          }
          if (letter_row[l] >= 0) {
            if (!named) {
              std::snprintf(
                  reason, sizeof(reason),
                  "the letter %c is in this frame already (row %d, column %d); its first place is kept",
                  word[c], letter_row[l] + 1, letter_column[l] + 1);
              refuse(key, value_part, reason);
              named = true;
            }
            continue;
          }
          letter_row[l] = row_counter;
          letter_column[l] = c;
        }
      }
      if (found) {
        if (!m_TeamScoreMessages.empty()) {
          m_TeamScoreMessages.back().rows_in_frame++;
        }
        row_counter++;
        return;
      }
      if (has_word) {
        const char* at = std::strchr(word, letter);
        if (at != nullptr) {
          _TeamScoreMessage m = current;
          m.row_length = static_cast<int>(std::strlen(word));
          m.rows_in_frame = row_counter + 1;
          m.column = static_cast<double>(at - word);
          m.row = row_counter;
          m_TeamScoreMessages.push_back(m);
          found = true;
        }
      }
      row_counter++;
      return;
    }
    if (std::strcmp(key, "frame_id") == 0) {
      found = false;
      in_frame = true;
      skipping = false;
      row_counter = 0;
      for (int l = 0; l < LETTERS; l++) {
        letter_row[l] = -1;
        letter_column[l] = -1;
      }
      if (has_word && ZorvStrategyText::read_integer(word, &n, INT_MIN, INT_MAX)) {
        const auto [at, added] = frame_lines.try_emplace(n, file.line_number());
        if (!added) {
          char reason[128];
          std::snprintf(reason, sizeof(reason),
                        "frame %d is on line %d already; this frame, up to the next frame_id, is ignored", n,
                        at->second);
          refuse(key, value_part, reason);
          skipping = true;
          return;
        }
        current.frame_id = n;
      } else {
        refuse(key, value_part, "not a whole number; the frame keeps the number before");
      }
      return;
    }
    if (std::strcmp(key, "frame_cycles") == 0) {
      if (has_word && ZorvStrategyText::read_integer(word, &n, 0, FRAME_CYCLES_MAX)) {
        current.frame_cycles = n;
      } else {
        char reason[96];
        std::snprintf(reason, sizeof(reason), "not a whole number from 0 to 10000; frame_cycles keeps %d",
                      current.frame_cycles);
        refuse(key, value_part, reason);
      }
      return;
    }
    for (const _RealKey& k : REAL_KEYS) {
      if (std::strcmp(key, k.name) == 0) {
        double v = 0.0;
        if (has_word && ZorvStrategyText::read_real(word, &v, k.min, k.max) && !(k.min_open && v == k.min) &&
            !(k.max_open && v == k.max)) {
          current.*k.member = v;
        } else {
          char reason[160];
          std::snprintf(reason, sizeof(reason), "%s; %s keeps %g", k.reason, k.name, current.*k.member);
          refuse(key, value_part, reason);
        }
        return;
      }
    }
    refuse(key, value_part, "unknown key");
  });
  if (m_TeamScoreMessages.empty()) {
    char reason[64];
    std::snprintf(reason, sizeof(reason), "no row holds the letter %c of player %d", letter, unum);
    CZorvTextFile::say_unusable(WHAT, path, reason, instead);
  }
}

bool CZorvStrategy::score_message_target(const std::vector<_TeamScoreMessage>& frames, int cycle, _Side side,
                                         _Pos* target) {
  int shown = 0;
  for (const _TeamScoreMessage& m : frames) {
    shown += m.frame_cycles;
    if (cycle < shown) {
      if (side == SIDE_LEFT) {
        *target = {m.column * m.cell_width + m.frame_offset_x, m.row * m.cell_height + m.frame_offset_y};
      } else {
        // Turned half a turn about the centre spot, so that the picture reads the
        // same way from the stands whichever side we play on.
        *target = {(m.row_length - m.column - 1) * m.cell_width + m.frame_offset_x,
                   -(m.row * m.cell_height + m.frame_offset_y)};
      }
      return true;
    }
  }
  return false;
}

namespace {

bool farther_than_one_metre(_Pos a, _Pos b) {
  double dx = a.x - b.x;
  double dy = a.y - b.y;
  return dx * dx + dy * dy > 1.0;
}

}  // namespace

bool CZorvStrategy::GetSelfHomePositionBeforeKickOff(_Pos* target, bool our_goal) const {
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const _Pos self = info->get_pos();
  if (our_goal && m_pClassPointers->GetCyclesInfoPointer()->get_current_cycle() <= 49 &&
      score_message_target(m_TeamScoreMessages, m_pClassPointers->GetCyclesInfoPointer()->get_current_cycle(),
                           info->get_init_side(), target)) {
    return farther_than_one_metre(self, *target);
  }
  const _PlayerRole role = info->get_player_role_when_defends();
  for (int i = 0; CZorvStatics::playerRolePositionTable[i].name != nullptr; i++) {
    const _PlayerRolePositionRow& row = CZorvStatics::playerRolePositionTable[i];
    // The Unknown row has no spot: the caller's target stays.
    if (row.role == role && row.x != UNKNOWN_VALUE) {
      *target = {row.x, row.y};
    }
  }
  if (m_pClassPointers->GetCachePointer()->get_action_state() == ACTION_STATE_DEFENCE && role == ROLE_CF) {
    target->x -= CZorvStatics::SET_PIECE_DISTANCE;
  }
  return farther_than_one_metre(self, *target);
}
