// The score message file and the positions before a kick-off.
#include "decision/ZorvStrategy.h"

#include <cstdio>
#include <cstring>

#include "decision/ZorvStrategyText.h"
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
// letter.
void CZorvStrategy::LoadTeamScoreMessageFile(const char* path) {
  if (path == nullptr) {
    return;
  }
  const int unum = m_pClassPointers->GetInfoPointer()->get_unum();
  if (unum < 1 || unum > PLAYERS) {
    return;
  }
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) {
    return;
  }
  const char letter = static_cast<char>('A' + unum - 1);
  // Set until the first frame: rows before any "frame_id" belong to no frame.
  bool found = true;
  int row_counter = 0;
  _TeamScoreMessage current = {};
  char word[LINE_SIZE];
  ZorvStrategyText::for_each_line(file, [&](const char* key, const char* value_part) {
    const bool has_word = ZorvStrategyText::read_word(value_part, word, LINE_SIZE);
    int n = 0;
    double v = 0.0;
    if (std::strcmp(key, "row") == 0) {
      if (found) {
        if (!m_TeamScoreMessages.empty()) {
          m_TeamScoreMessages.back().rows_in_frame++;
        }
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
    } else if (std::strcmp(key, "frame_id") == 0) {
      found = false;
      row_counter = 0;
      if (has_word && ZorvStrategyText::read_integer(word, &n)) {
        current.frame_id = n;
      }
    } else if (std::strcmp(key, "frame_cycles") == 0) {
      if (has_word && ZorvStrategyText::read_integer(word, &n) && n >= 0 && n <= FRAME_CYCLES_MAX) {
        current.frame_cycles = n;
      }
    } else if (std::strcmp(key, "frame_offset_x") == 0) {
      if (has_word && ZorvStrategyText::read_real(word, &v)) {
        current.frame_offset_x = v;
      }
    } else if (std::strcmp(key, "frame_offset_y") == 0) {
      if (has_word && ZorvStrategyText::read_real(word, &v)) {
        current.frame_offset_y = v;
      }
    } else if (std::strcmp(key, "cell_width") == 0) {
      if (has_word && ZorvStrategyText::read_real(word, &v)) {
        current.cell_width = v;
      }
    } else if (std::strcmp(key, "cell_height") == 0) {
      if (has_word && ZorvStrategyText::read_real(word, &v)) {
        current.cell_height = v;
      }
    }
  });
  std::fclose(file);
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
  if (m_pClassPointers->GetCachePointer()->get_action_state() == 1 && role == 8192) {
    target->x -= 9.15;
  }
  return farther_than_one_metre(self, *target);
}
