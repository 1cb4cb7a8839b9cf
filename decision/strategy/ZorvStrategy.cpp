// The strategy's construction, its shared records and its plain accessors.
#include "decision/strategy/ZorvStrategy.h"

#include <cstring>

#include "frame/ZorvStatics.h"

// The pointer is only stored: neither init_strategy nor the map it builds reads through it, so the
// other objects need not be ready yet. The dash tables stay empty until their own setters run.
CZorvStrategy::CZorvStrategy(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {
  init_strategy();
}

// The registry behind m_pClassPointers is not owned here and is not deleted.
CZorvStrategy::~CZorvStrategy() {
  for (int t = 0; t < SERVER_PLAYER_TYPES; t++) {
    m_ForwardDashesDistance[t].clear();
    m_BackwardDashesDistance[t].clear();
    m_AdditionalCycles[t].clear();
  }
  m_TeamScoreMessages.clear();
}

// Leaves the dash tables, their averages and the score messages alone, but a second call undoes
// every role shift and drops what a strategy file had set.
void CZorvStrategy::init_strategy() {
  m_BlockingPassesStrategy = {false, UNKNOWN_VALUE};
  m_LastKicker = {UNKNOWN_VALUE, UNKNOWN_VALUE, TEAM_UNDECIDED, UNKNOWN_VALUE};
  m_PressingStrategy = {false, UNKNOWN_VALUE};
  m_ShiftRolesStrategy = {0, UNKNOWN_VALUE};
  for (int i = 0; i < PLAYERS; i++) {
    m_bPlayerStrategyReceived[i] = false;
    m_OppPlayerTypesFromCoach[i] = {false, UNKNOWN_VALUE, PLAYER_TYPE_UNKNOWN};
  }
  // What a file may leave unset starts neutral: a player joining without a file,
  // or with a partial one, reads defined values everywhere.
  m_bMustOnlyPass = false;
  m_bOffsideTrap = false;
  m_iKickOffKickerNumber = UNKNOWN_VALUE;
  // Ending the string at its first byte is enough for readers of a C string; the rest of the
  // buffer keeps its content.
  m_strSystemOfPlayWhenDefends[0] = '\0';
  m_strSystemOfPlayWhenAttacks[0] = '\0';
  m_dAttackingOnLeftWing = 0.0;
  m_dAttackingOnCenter = 0.0;
  m_dAttackingOnRightWing = 0.0;
  m_dAttackingWithPossession = 0.0;
  m_dAttackingWithLongPasses = 0.0;
  for (int i = 0; i < PLAYERS; i++) {
    // Roles, limits and regions are stored per slot and reached through this map, so a shift only
    // swaps two entries here. After players 2 and 5 swap, player 2 reads the data of slot 5.
    m_iSlotOfPlayer[i] = i;
    m_iPenaltyOrder[i] = i;
    m_PlayerRoleWhenDefends[i] = ROLE_UNKNOWN;
    m_PlayerRoleWhenAttacks[i] = ROLE_UNKNOWN;
    // Equal minimum and maximum make a region without any extent, which is not the same as
    // UNKNOWN_REGION.
    m_BallPressingRegion[i] = {0.0, 0.0, 0.0, 0.0};
    m_PlayerPressingRegion[i] = {0.0, 0.0, 0.0, 0.0};
    m_dXMaxLimitWhenBlocks[i] = 0.0;
    m_LimitsWhenDefends[i] = {};
    m_LimitsWhenAttacks[i] = {};
  }
  CreateSecurePassingMap();
}

int CZorvStrategy::get_kick_off_kicker_number() const {
  // An unset kicker is caught here too, before it could be used as an array index.
  if (m_iKickOffKickerNumber < 0 || m_iKickOffKickerNumber >= PLAYERS) {
    return UNKNOWN_VALUE;
  }
  return m_iSlotOfPlayer[m_iKickOffKickerNumber];
}

_PlayerRole CZorvStrategy::get_player_role_when_defends(int i) const {
  int s = slot_of(i);
  // slot_of gives -1 for an index outside 0..10, so the sign must be tested before the array is
  // read.
  return s < 0 ? ROLE_UNKNOWN : m_PlayerRoleWhenDefends[s];
}

_PlayerRole CZorvStrategy::get_player_role_when_attacks(int i) const {
  int s = slot_of(i);
  return s < 0 ? ROLE_UNKNOWN : m_PlayerRoleWhenAttacks[s];
}

double CZorvStrategy::get_x_max_limit_when_blocks(int i) const {
  int s = slot_of(i);
  // The 0.0 for a bad index equals the initial limit, so a caller cannot tell the two apart.
  return s < 0 ? 0.0 : m_dXMaxLimitWhenBlocks[s];
}

bool CZorvStrategy::get_player_strategy_received(int i) const {
  int s = slot_of(i);
  // The flag belongs to the slot, so it follows a role shift; the && keeps slot -1 from being
  // read.
  return s >= 0 && m_bPlayerStrategyReceived[s];
}

namespace {

_Region in_metres(const _Region& fractions) {
  // Filled by position, so the order must match the fields of _Region.
  return {CZorvStatics::x_of_fraction(fractions.x_min), CZorvStatics::x_of_fraction(fractions.x_max),
          CZorvStatics::y_of_fraction(fractions.y_min), CZorvStatics::y_of_fraction(fractions.y_max)};
}

}  // namespace

_Region CZorvStrategy::GetBallPressingRegion(int i) const {
  int s = slot_of(i);
  // UNKNOWN_REGION is returned as it is; only stored fractions go through the conversion to
  // metres.
  return s < 0 ? CZorvStatics::UNKNOWN_REGION : in_metres(m_BallPressingRegion[s]);
}

_Region CZorvStrategy::GetPlayerPressingRegion(int i) const {
  int s = slot_of(i);
  return s < 0 ? CZorvStatics::UNKNOWN_REGION : in_metres(m_PlayerPressingRegion[s]);
}

_FormationLimits CZorvStrategy::get_limits_when_attacks(int i) const {
  int s = slot_of(i);
  // Returned by value, so changes a caller makes never reach the stored limits.
  return s < 0 ? _FormationLimits{} : m_LimitsWhenAttacks[s];
}

_FormationLimits CZorvStrategy::get_limits_when_defends(int i) const {
  int s = slot_of(i);
  return s < 0 ? _FormationLimits{} : m_LimitsWhenDefends[s];
}

_PlayerRole CZorvStrategy::GetPlayerRole(const char* name) {
  if (name == nullptr) {
    return ROLE_UNKNOWN;
  }
  // The table ends at the entry with a null name, so a new role must be added before it.
  for (int i = 0; CZorvStatics::playerRoleTable[i].name != nullptr; i++) {
    if (std::strcmp(CZorvStatics::playerRoleTable[i].name, name) == 0) {
      return CZorvStatics::playerRoleTable[i].role;
    }
  }
  return ROLE_UNKNOWN;
}

const char* CZorvStrategy::GetPlayerRole(_PlayerRole role) {
  for (int i = 0; CZorvStatics::playerRoleTable[i].name != nullptr; i++) {
    // Compares the whole value, not single bits: a mask of several roles is found only if the
    // table lists exactly that value.
    if (CZorvStatics::playerRoleTable[i].role == role) {
      return CZorvStatics::playerRoleTable[i].name;
    }
  }
  return "Unknown";
}
