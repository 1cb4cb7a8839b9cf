// The score message file and the positions before a kick-off.
#include "decision/strategy/ZorvStrategy.h"

#include <climits>
#include <cstdio>
#include <cstring>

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

// A picture is drawn on the pitch: its corner within the pitch, its cells at
// most a pitch apart.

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
// with a notice and the frame keeps what it had.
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
  int row_counter = 0;
  _TeamScoreMessage current = {};
  char word[LINE_SIZE];
  auto refuse = [&file](const char* key, const char* value_part, const char* reason) {
    // The value as written, without the colon that separates it from its key.
    while (*value_part == ' ' || *value_part == '\t') {
      value_part++;
    }
    if (*value_part == ':') {
      value_part++;
    }
    while (*value_part == ' ' || *value_part == '\t') {
      value_part++;
    }
    file.refuse("%s \"%s\" refused: %s", key, value_part, reason);
  };
  // The real keys: their member, their range and the reason of a refusal.
  struct _RealKey {
    const char* name;
    double _TeamScoreMessage::*member;
    double min;
    double max;
    const char* reason;
  };
  static constexpr _RealKey REAL_KEYS[] = {
      {"frame_offset_x", &_TeamScoreMessage::frame_offset_x, -CZorvStatics::PITCH_HALF_LENGTH,
       CZorvStatics::PITCH_HALF_LENGTH, "a number of metres from -52.5 to 52.5"},
      {"frame_offset_y", &_TeamScoreMessage::frame_offset_y, -CZorvStatics::PITCH_HALF_WIDTH,
       CZorvStatics::PITCH_HALF_WIDTH, "a number of metres from -34 to 34"},
      {"cell_width", &_TeamScoreMessage::cell_width, 0.0, CZorvStatics::PITCH_LENGTH,
       "a number of metres from 0 to 105"},
      {"cell_height", &_TeamScoreMessage::cell_height, 0.0, CZorvStatics::PITCH_WIDTH,
       "a number of metres from 0 to 68"},
  };
  ZorvStrategyText::for_each_line(file, [&](const char* key, const char* value_part) {
    const bool has_word = ZorvStrategyText::read_word(value_part, word, LINE_SIZE);
    int n = 0;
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
      return;
    }
    if (std::strcmp(key, "frame_id") == 0) {
      found = false;
      row_counter = 0;
      if (has_word && ZorvStrategyText::read_integer(word, &n, INT_MIN, INT_MAX)) {
        current.frame_id = n;
      } else {
        refuse(key, value_part, "not a whole number");
      }
      return;
    }
    if (std::strcmp(key, "frame_cycles") == 0) {
      if (has_word && ZorvStrategyText::read_integer(word, &n, 0, FRAME_CYCLES_MAX)) {
        current.frame_cycles = n;
      } else {
        refuse(key, value_part, "not a whole number from 0 to 10000");
      }
      return;
    }
    for (const _RealKey& k : REAL_KEYS) {
      if (std::strcmp(key, k.name) == 0) {
        double v = 0.0;
        if (has_word && ZorvStrategyText::read_real(word, &v, k.min, k.max)) {
          current.*k.member = v;
        } else {
          refuse(key, value_part, k.reason);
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
