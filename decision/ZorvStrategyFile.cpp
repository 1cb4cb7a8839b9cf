// The team strategy file and its reader.
#include "decision/ZorvStrategy.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "decision/ZorvStrategyText.h"
#include "frame/ZorvClassPointers.h"
#include "world_model/ZorvInfo.h"

using ZorvStrategyText::LINE_SIZE;

namespace {

// The keys of a player block in the order of their storage.
constexpr const char* BLOCK_KEY_NAMES[] = {
    "player_role_when_defends",    "ball_pressing_region",           "player_pressing_region",
    "x_max_limit_when_blocks",     "x_influence_for_y_when_defends", "x_min_limit_when_defends",
    "x_left_third_when_defends",   "x_right_third_when_defends",     "x_max_limit_when_defends",
    "y_min_limit_when_defends",    "y_top_third_when_defends",       "y_bottom_third_when_defends",
    "y_max_limit_when_defends",    "player_role_when_attacks",       "x_influence_for_y_when_attacks",
    "x_min_limit_when_attacks",    "x_left_third_when_attacks",      "x_right_third_when_attacks",
    "x_max_limit_when_attacks",    "y_min_limit_when_attacks",       "y_top_third_when_attacks",
    "y_bottom_third_when_attacks", "y_max_limit_when_attacks",
};
// block_key returns positions in this table and a block is complete at BLOCK_KEYS stored keys, so
// both counts must agree. The check covers the count only, not the order.
static_assert(std::size(BLOCK_KEY_NAMES) == CZorvStrategy::BLOCK_KEYS);

// These are positions in BLOCK_KEY_NAMES. Moving or inserting a name there means renumbering them,
// or values land in the wrong fields.
constexpr int KEY_ROLE_WHEN_DEFENDS = 0;
constexpr int KEY_BALL_PRESSING_REGION = 1;
constexpr int KEY_PLAYER_PRESSING_REGION = 2;
constexpr int KEY_X_MAX_LIMIT_WHEN_BLOCKS = 3;
constexpr int KEY_FIRST_DEFENDS_LIMIT = 4;
constexpr int KEY_ROLE_WHEN_ATTACKS = 13;
constexpr int KEY_FIRST_ATTACKS_LIMIT = 14;
// Each state's limits take nine consecutive keys: 4..12 when defending and 14..22 when attacking,
// both in the order of LIMIT_FIELDS.
constexpr int LIMITS = 9;

// The nine limits of one state, in the order of their keys.
constexpr double _FormationLimits::*LIMIT_FIELDS[LIMITS] = {
    &_FormationLimits::x_influence_for_y, &_FormationLimits::x_min_limit,    &_FormationLimits::x_left_third,
    &_FormationLimits::x_right_third,     &_FormationLimits::x_max_limit,    &_FormationLimits::y_min_limit,
    &_FormationLimits::y_top_third,       &_FormationLimits::y_bottom_third, &_FormationLimits::y_max_limit,
};

bool same(const char* a, const char* b) {
  return std::strcmp(a, b) == 0;
}

// Compares the whole name, case included, and returns its storage position, or -1 for a key that
// does not belong to a block.
int block_key(const char* key) {
  for (int k = 0; k < CZorvStrategy::BLOCK_KEYS; k++) {
    if (same(key, BLOCK_KEY_NAMES[k])) {
      return k;
    }
  }
  return -1;
}

// " : left : L right : R top : T bottom : B": all four numbers or nothing.
bool read_region(const char* value_part, _Region* region) {
  char words[4][LINE_SIZE];
  if (std::sscanf(value_part, " : left : %255s right : %255s top : %255s bottom : %255s", words[0], words[1],
                  words[2], words[3]) != 4) {
    return false;
  }
  // Filled locally first, so a number refused halfway leaves the caller's region as it was. Left
  // and right become x_min and x_max, top and bottom y_min and y_max; their order is not checked.
  _Region r = {};
  if (!ZorvStrategyText::read_real(words[0], &r.x_min) || !ZorvStrategyText::read_real(words[1], &r.x_max) ||
      !ZorvStrategyText::read_real(words[2], &r.y_min) || !ZorvStrategyText::read_real(words[3], &r.y_max)) {
    return false;
  }
  *region = r;
  return true;
}

// On failure the target keeps its value, which lets callers that ignore the result fall back on
// the earlier setting.
bool read_real_value(const char* value_part, double* value) {
  char word[LINE_SIZE];
  return ZorvStrategyText::read_word(value_part, word, LINE_SIZE) && ZorvStrategyText::read_real(word, value);
}

}  // namespace

// Returns true only when a value was stored, because the caller counts these results to decide
// whether a block is complete. The slot indexes the arrays unchecked, so it must already be within
// 0..10.
bool CZorvStrategy::store_block_key(int key, int slot, const char* value_part, bool own_block) {
  CZorvInfo* info = m_pClassPointers != nullptr ? m_pClassPointers->GetInfoPointer() : nullptr;
  if (key == KEY_ROLE_WHEN_DEFENDS || key == KEY_ROLE_WHEN_ATTACKS) {
    char word[LINE_SIZE];
    if (!ZorvStrategyText::read_word(value_part, word, LINE_SIZE)) {
      return false;
    }
    _PlayerRole role = GetPlayerRole(word);
    if (key == KEY_ROLE_WHEN_DEFENDS) {
      m_PlayerRoleWhenDefends[slot] = role;
      // The player's own role also goes to the info object, which GetSelfHomePositionBeforeKickOff
      // reads; without an info object only the strategy's copy is set.
      if (own_block && info != nullptr) {
        info->set_player_role_when_defends(role);
      }
    } else {
      m_PlayerRoleWhenAttacks[slot] = role;
      if (own_block && info != nullptr) {
        info->set_player_role_when_attacks(role);
      }
    }
    return true;
  }
  if (key == KEY_BALL_PRESSING_REGION || key == KEY_PLAYER_PRESSING_REGION) {
    return read_region(value_part, key == KEY_BALL_PRESSING_REGION ? &m_BallPressingRegion[slot]
                                                                   : &m_PlayerPressingRegion[slot]);
  }
  double value = 0.0;
  if (!read_real_value(value_part, &value)) {
    return false;
  }
  if (key == KEY_X_MAX_LIMIT_WHEN_BLOCKS) {
    m_dXMaxLimitWhenBlocks[slot] = value;
  } else if (key >= KEY_FIRST_DEFENDS_LIMIT && key < KEY_FIRST_DEFENDS_LIMIT + LIMITS) {
    // The key's offset in its group picks the member: x_left_third_when_defends is key 6, and 6 -
    // 4 = 2 selects x_left_third. For attacks, key 16 gives 16 - 14 = 2, the same member.
    m_LimitsWhenDefends[slot].*LIMIT_FIELDS[key - KEY_FIRST_DEFENDS_LIMIT] = value;
  } else if (key >= KEY_FIRST_ATTACKS_LIMIT && key < KEY_FIRST_ATTACKS_LIMIT + LIMITS) {
    m_LimitsWhenAttacks[slot].*LIMIT_FIELDS[key - KEY_FIRST_ATTACKS_LIMIT] = value;
  } else {
    return false;
  }
  return true;
}

// The file's lines, for example:
//   offside_trap : ON
//   kick_off_kicker_number : 10
//   player_number : 2
//   player_role_when_defends : LB
//   ball_pressing_region : left : 0.0 right : 0.4 top : 0.0 bottom : 0.5
//   x_min_limit_when_defends : 0.08
// Global keys hold anywhere; "player_number" opens the block of its slot, and
// the block keys that follow, up to the next "player_number", belong to it.
void CZorvStrategy::LoadTeamStrategyFile(const char* path) {
  if (path == nullptr) {
    return;
  }
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) {
    return;
  }
  // Without an info object the number matches no block, so roles are still stored per slot but
  // none is passed on as the player's own.
  const int unum = m_pClassPointers != nullptr && m_pClassPointers->GetInfoPointer() != nullptr
                       ? m_pClassPointers->GetInfoPointer()->get_unum()
                       : UNKNOWN_VALUE;
  // These three variables carry the open block from one line to the next; the lambda captures them
  // by reference, and the check after the loop reads them again.
  bool own_block = false;
  int block = 0;  // the uniform number of the open block; only 1..11 open one
  int keys = 0;
  ZorvStrategyText::for_each_line(file, [&](const char* key, const char* value_part) {
    char word[LINE_SIZE];
    if (same(key, "player_number")) {
      own_block = false;
      char number[LINE_SIZE];
      int n = 0;
      // The tab in the format matches any run of blanks, including none.
      if (std::sscanf(value_part, "\t: %255s", number) != 1) {
        return;
      }
      // A new player_number closes the previous block, which counts as received only if all 23
      // keys were stored. This must happen before keys and block are reset.
      if (keys == BLOCK_KEYS && block >= 1 && block <= PLAYERS) {
        m_bPlayerStrategyReceived[block - 1] = true;
      }
      keys = 0;
      // A number outside 1..11, or text that converts to 0, opens no block, and the block keys
      // after it are skipped until the next valid player_number.
      block = ZorvStrategyText::read_integer(number, &n) && n >= 1 && n <= PLAYERS ? n : 0;
      own_block = block != 0 && block == unum;
      if (block != 0) {
        // Each player starts in his own slot: number 7 sets entry 6 to 6.
        m_iSlotOfPlayer[block - 1] = block - 1;
      }
    } else if (same(key, "system_of_play_when_defends")) {
      ZorvStrategyText::read_word(value_part, m_strSystemOfPlayWhenDefends, SYSTEM_OF_PLAY_SIZE);
    } else if (same(key, "system_of_play_when_attacks")) {
      ZorvStrategyText::read_word(value_part, m_strSystemOfPlayWhenAttacks, SYSTEM_OF_PLAY_SIZE);
    } else if (same(key, "offside_trap")) {
      if (ZorvStrategyText::read_word(value_part, word, LINE_SIZE)) {
        // Any other word, including lower case, leaves the trap setting unchanged.
        if (same(word, "ON")) {
          m_bOffsideTrap = true;
        } else if (same(word, "OFF")) {
          m_bOffsideTrap = false;
        }
      }
    } else if (same(key, "attacking_on_left_wing")) {
      read_real_value(value_part, &m_dAttackingOnLeftWing);
    } else if (same(key, "attacking_on_center")) {
      read_real_value(value_part, &m_dAttackingOnCenter);
    } else if (same(key, "attacking_on_right_wing")) {
      read_real_value(value_part, &m_dAttackingOnRightWing);
    } else if (same(key, "attacking_with_possession")) {
      read_real_value(value_part, &m_dAttackingWithPossession);
    } else if (same(key, "attacking_with_long_passes")) {
      read_real_value(value_part, &m_dAttackingWithLongPasses);
    } else if (same(key, "kick_off_kicker_number")) {
      // The file gives a uniform number but the index is stored, so 10 becomes 9. A number beyond
      // the int range is refused and keeps the earlier kicker.
      int n = 0;
      if (ZorvStrategyText::read_word(value_part, word, LINE_SIZE) &&
          ZorvStrategyText::read_integer(word, &n)) {
        // A kicker outside 1..11 is no kicker.
        m_iKickOffKickerNumber = n >= 1 && n <= PLAYERS ? n - 1 : UNKNOWN_VALUE;
      }
    } else {
      int k = block_key(key);
      // Skips unknown keys, block keys outside an open block, and whatever follows once 23 values
      // have been stored.
      if (k < 0 || block < 1 || block > PLAYERS || keys >= BLOCK_KEYS) {
        return;
      }
      if (store_block_key(k, block - 1, value_part, own_block)) {
        keys++;
      }
    }
  });
  // No further player_number closes the last block, so its completeness is checked here.
  if (keys == BLOCK_KEYS && block >= 1 && block <= PLAYERS) {
    m_bPlayerStrategyReceived[block - 1] = true;
  }
  std::fclose(file);
}
