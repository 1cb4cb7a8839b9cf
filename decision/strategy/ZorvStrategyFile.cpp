// The team strategy file and its reader.
#include "decision/strategy/ZorvStrategy.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "decision/strategy/ZorvStrategyText.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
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
static_assert(std::size(BLOCK_KEY_NAMES) == CZorvStrategy::BLOCK_KEYS);

constexpr int KEY_ROLE_WHEN_DEFENDS = 0;
constexpr int KEY_BALL_PRESSING_REGION = 1;
constexpr int KEY_PLAYER_PRESSING_REGION = 2;
constexpr int KEY_X_MAX_LIMIT_WHEN_BLOCKS = 3;
constexpr int KEY_FIRST_DEFENDS_LIMIT = 4;
constexpr int KEY_ROLE_WHEN_ATTACKS = 13;
constexpr int KEY_FIRST_ATTACKS_LIMIT = 14;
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

int block_key(const char* key) {
  for (int k = 0; k < CZorvStrategy::BLOCK_KEYS; k++) {
    if (same(key, BLOCK_KEY_NAMES[k])) {
      return k;
    }
  }
  return -1;
}

// Positions are fractions of the pitch: beyond 0..1 a spot lies off the pitch.
constexpr double FRACTION_MIN = 0.0;
constexpr double FRACTION_MAX = 1.0;
// The width added per pitch length: more than one pitch width either way is no
// formation.
constexpr double INFLUENCE_MAX = 1.0;

constexpr const char* FRACTION_REASON = "a fraction of the pitch from 0 to 1";

constexpr double WEIGHT_MIN = 0.0;
constexpr double WEIGHT_MAX = 1.0;

bool read_fraction(const char* word, double* value) {
  return ZorvStrategyText::read_real(word, value, FRACTION_MIN, FRACTION_MAX);
}

constexpr const char* REGION_REASON = "left, right, top and bottom, each a fraction of the pitch from 0 to 1";
// A region whose left edge lies right of its right edge (or its top below its
// bottom) holds no spot: the player would never press.
constexpr const char* INVERTED_REGION_REASON =
    "left lies right of right, or top below bottom: the region holds no spot";

// " : left : L right : R top : T bottom : B": all four numbers or nothing. Null
// when read, else the reason of the refusal.
const char* read_region(const char* value_part, _Region* region) {
  char words[4][LINE_SIZE];
  if (std::sscanf(value_part, " : left : %255s right : %255s top : %255s bottom : %255s", words[0], words[1],
                  words[2], words[3]) != 4) {
    return REGION_REASON;
  }
  _Region r = {};
  if (!read_fraction(words[0], &r.x_min) || !read_fraction(words[1], &r.x_max) ||
      !read_fraction(words[2], &r.y_min) || !read_fraction(words[3], &r.y_max)) {
    return REGION_REASON;
  }
  if (r.x_min > r.x_max || r.y_min > r.y_max) {
    return INVERTED_REGION_REASON;
  }
  *region = r;
  return nullptr;
}

bool read_real_value(const char* value_part, double* value, double min = -ZorvStrategyText::REAL_MAX,
                     double max = ZorvStrategyText::REAL_MAX) {
  char word[LINE_SIZE];
  return ZorvStrategyText::read_word(value_part, word, LINE_SIZE) &&
         ZorvStrategyText::read_real(word, value, min, max);
}

// What a block key's value must be, for its refusal.
const char* block_key_reason(int key) {
  if (key == KEY_ROLE_WHEN_DEFENDS || key == KEY_ROLE_WHEN_ATTACKS) {
    // "a role name after a colon: GK, LSB, ... or RF", from the table of roles.
    static const std::string reason = [] {
      std::string names;
      for (int i = 0; CZorvStatics::playerRoleTable[i].name != nullptr; i++) {
        if (CZorvStatics::playerRoleTable[i].role != ROLE_UNKNOWN) {
          names += names.empty() ? "" : ", ";
          names += CZorvStatics::playerRoleTable[i].name;
        }
      }
      const size_t last = names.rfind(", ");
      if (last != std::string::npos) {
        names.replace(last, 2, " or ");
      }
      return "a role name after a colon: " + names;
    }();
    return reason.c_str();
  }
  if (key == KEY_BALL_PRESSING_REGION || key == KEY_PLAYER_PRESSING_REGION) {
    return REGION_REASON;
  }
  if (key == KEY_FIRST_DEFENDS_LIMIT || key == KEY_FIRST_ATTACKS_LIMIT) {
    return "a number from -1 to 1 after a colon";
  }
  return FRACTION_REASON;
}

}  // namespace

const char* CZorvStrategy::store_block_key(int key, int slot, const char* value_part, bool own_block) {
  CZorvInfo* info = m_pClassPointers != nullptr ? m_pClassPointers->GetInfoPointer() : nullptr;
  if (key == KEY_ROLE_WHEN_DEFENDS || key == KEY_ROLE_WHEN_ATTACKS) {
    char word[LINE_SIZE];
    if (!ZorvStrategyText::read_word(value_part, word, LINE_SIZE)) {
      return block_key_reason(key);
    }
    // A name outside the table ("XX", or "gk" for "GK") is no role: the player
    // would play without one.
    _PlayerRole role = GetPlayerRole(word);
    if (role == ROLE_UNKNOWN) {
      return block_key_reason(key);
    }
    // One goalie: a second GK would leave our goal to two players who both
    // stay in it, and the field one short.
    const _PlayerRole* roles =
        key == KEY_ROLE_WHEN_DEFENDS ? m_PlayerRoleWhenDefends : m_PlayerRoleWhenAttacks;
    for (int s = 0; role == ROLE_GK && s < PLAYERS; s++) {
      if (s != slot && roles[s] == ROLE_GK) {
        thread_local char reason[96];
        std::snprintf(reason, sizeof(reason), "player %d already plays GK %s; one goalie per team", s + 1,
                      key == KEY_ROLE_WHEN_DEFENDS ? "when we defend" : "when we attack");
        return reason;
      }
    }
    if (key == KEY_ROLE_WHEN_DEFENDS) {
      m_PlayerRoleWhenDefends[slot] = role;
      if (own_block && info != nullptr) {
        info->set_player_role_when_defends(role);
      }
    } else {
      m_PlayerRoleWhenAttacks[slot] = role;
      if (own_block && info != nullptr) {
        info->set_player_role_when_attacks(role);
      }
    }
    return nullptr;
  }
  if (key == KEY_BALL_PRESSING_REGION || key == KEY_PLAYER_PRESSING_REGION) {
    return read_region(value_part, key == KEY_BALL_PRESSING_REGION ? &m_BallPressingRegion[slot]
                                                                   : &m_PlayerPressingRegion[slot]);
  }
  double value = 0.0;
  const bool influence = key == KEY_FIRST_DEFENDS_LIMIT || key == KEY_FIRST_ATTACKS_LIMIT;
  if (!read_real_value(value_part, &value, influence ? -INFLUENCE_MAX : FRACTION_MIN,
                       influence ? INFLUENCE_MAX : FRACTION_MAX)) {
    return block_key_reason(key);
  }
  if (key == KEY_X_MAX_LIMIT_WHEN_BLOCKS) {
    m_dXMaxLimitWhenBlocks[slot] = value;
  } else if (key >= KEY_FIRST_DEFENDS_LIMIT && key < KEY_FIRST_DEFENDS_LIMIT + LIMITS) {
    m_LimitsWhenDefends[slot].*LIMIT_FIELDS[key - KEY_FIRST_DEFENDS_LIMIT] = value;
  } else if (key >= KEY_FIRST_ATTACKS_LIMIT && key < KEY_FIRST_ATTACKS_LIMIT + LIMITS) {
    m_LimitsWhenAttacks[slot].*LIMIT_FIELDS[key - KEY_FIRST_ATTACKS_LIMIT] = value;
  } else {
    return block_key_reason(key);
  }
  return nullptr;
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
// A value that does not read, or is implausible (a weight beyond 0..1, a
// region turned inside out, a second goalie, a second block for one player, a
// key after blanks), is refused with a notice naming the line and what is kept
// instead; a file that cannot be used, or that has no complete block for this
// player, is named once with what the player does instead.
void CZorvStrategy::LoadTeamStrategyFile(const char* path) {
  constexpr const char* WHAT = "team strategy file";
  CZorvTextFile file(path, WHAT);
  if (!file.is_open()) {
    CZorvTextFile::say_unusable(WHAT, path, file.why_not(),
                                "the player plays the role CM from its default spot");
    return;
  }
  const int unum = m_pClassPointers != nullptr && m_pClassPointers->GetInfoPointer() != nullptr
                       ? m_pClassPointers->GetInfoPointer()->get_unum()
                       : UNKNOWN_VALUE;
  bool own_block = false;
  int block = 0;  // the uniform number of the open block; only 1..11 open one
  int keys = 0;
  int block_line[PLAYERS] = {};  // the line that opened each player's block; 0: none yet
  auto refuse = [&file](const char* key, const char* value_part, const char* reason) {
    ZorvStrategyText::refuse_value(file, key, value_part, reason);
  };
  ZorvStrategyText::for_each_line(file, [&](const char* key, const char* value_part) {
    char word[LINE_SIZE];
    if (same(key, "player_number")) {
      own_block = false;
      char number[LINE_SIZE];
      int n = 0;
      if (std::sscanf(value_part, "\t: %255s", number) != 1) {
        refuse(key, value_part, "no number after a colon; the block before goes on");
        return;
      }
      if (keys == BLOCK_KEYS && block >= 1 && block <= PLAYERS) {
        m_bPlayerStrategyReceived[block - 1] = true;
      }
      keys = 0;
      block = 0;
      if (!ZorvStrategyText::read_integer(number, &n, 1, PLAYERS)) {
        refuse(key, value_part,
               "not a number from 1 to 11; the keys up to the next player_number are ignored");
        return;
      }
      if (block_line[n - 1] != 0) {
        // Two blocks for one player: the first is kept whole rather than mixed
        // with the second.
        char reason[128];
        std::snprintf(reason, sizeof(reason),
                      "player %d has its block on line %d; the keys up to the next player_number are ignored",
                      n, block_line[n - 1]);
        refuse(key, value_part, reason);
        return;
      }
      block_line[n - 1] = file.line_number();
      block = n;
      own_block = block == unum;
      m_iSlotOfPlayer[block - 1] = block - 1;
    } else if (same(key, "system_of_play_when_defends")) {
      ZorvStrategyText::read_word(value_part, m_strSystemOfPlayWhenDefends, SYSTEM_OF_PLAY_SIZE);
    } else if (same(key, "system_of_play_when_attacks")) {
      ZorvStrategyText::read_word(value_part, m_strSystemOfPlayWhenAttacks, SYSTEM_OF_PLAY_SIZE);
    } else if (same(key, "offside_trap")) {
      if (ZorvStrategyText::read_word(value_part, word, LINE_SIZE) && same(word, "ON")) {
        m_bOffsideTrap = true;
      } else if (ZorvStrategyText::read_word(value_part, word, LINE_SIZE) && same(word, "OFF")) {
        m_bOffsideTrap = false;
      } else {
        refuse(key, value_part,
               m_bOffsideTrap ? "neither ON nor OFF; offside_trap keeps ON"
                              : "neither ON nor OFF; offside_trap keeps OFF");
      }
    } else if (same(key, "attacking_on_left_wing") || same(key, "attacking_on_center") ||
               same(key, "attacking_on_right_wing") || same(key, "attacking_with_possession") ||
               same(key, "attacking_with_long_passes")) {
      double* member = same(key, "attacking_on_left_wing")      ? &m_dAttackingOnLeftWing
                       : same(key, "attacking_on_center")       ? &m_dAttackingOnCenter
                       : same(key, "attacking_on_right_wing")   ? &m_dAttackingOnRightWing
                       : same(key, "attacking_with_possession") ? &m_dAttackingWithPossession
                                                                : &m_dAttackingWithLongPasses;
      // Weights, documented from 0 to 1.
      if (!read_real_value(value_part, member, WEIGHT_MIN, WEIGHT_MAX)) {
        char reason[LINE_SIZE + 64];
        std::snprintf(reason, sizeof(reason), "a weight from 0 to 1; %s keeps %g", key, *member);
        refuse(key, value_part, reason);
      }
    } else if (same(key, "kick_off_kicker_number")) {
      int n = 0;
      if (ZorvStrategyText::read_word(value_part, word, LINE_SIZE) &&
          ZorvStrategyText::read_integer(word, &n, 1, PLAYERS)) {
        m_iKickOffKickerNumber = n - 1;
      } else {
        // A kicker outside 1..11 is no kicker.
        m_iKickOffKickerNumber = UNKNOWN_VALUE;
        refuse(key, value_part, "not a number from 1 to 11; no player takes the kick-offs first");
      }
    } else {
      int k = block_key(key);
      if (k < 0) {
        refuse(key, value_part, "unknown key; the line is ignored");
        return;
      }
      if (block < 1 || block > PLAYERS || keys >= BLOCK_KEYS) {
        return;
      }
      const char* why = store_block_key(k, block - 1, value_part, own_block);
      if (why == nullptr) {
        keys++;
      } else {
        char reason[512];
        std::snprintf(reason, sizeof(reason), "%s; the line is ignored", why);
        refuse(key, value_part, reason);
      }
    }
  });
  if (keys == BLOCK_KEYS && block >= 1 && block <= PLAYERS) {
    m_bPlayerStrategyReceived[block - 1] = true;
  }
  if (unum >= 1 && unum <= PLAYERS && !m_bPlayerStrategyReceived[unum - 1]) {
    char reason[64];
    std::snprintf(reason, sizeof(reason), "no complete block for player %d", unum);
    CZorvTextFile::say_unusable(WHAT, path, reason,
                                "what its block gives is used, the rest keeps its default (role CM)");
  }
}
