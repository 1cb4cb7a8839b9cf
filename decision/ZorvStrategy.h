#pragma once

#include <cstdint>

#include "frame/ZorvTypes.h"

class CZorvClassPointers;

// The last ball touch: written by the world model's cycle step, the hear model
// and the decision.
struct _LastKicker {
  int time;         // server time of the touch, -32768 none
  int cycle;        // sub-cycle of stopped time, -32768 none
  _WhichTeam team;  // 0 ours, 1 opponents, 2 undecided
  int index;        // player index 0..10, -32768 none
};

// The role-shift handshake between two teammates. Bits of flags: 0x01 a shift
// request is to be said, 0x02 an acceptance is to be said, 0x04 shifted as the
// accepting side, 0x08 shifted as the requesting side, 0x10 attend to the
// partner's messages, 0x20 roles are shifted.
struct _ShiftRolesStrategy {
  uint8_t flags;
  int partner;  // player index 0..10, -32768 none
};

// An opponent's player type as our online coach told it.
struct _OppPlayerTypeFromCoach {
  bool received;     // told and not yet taken into the world model
  int time;          // server time of the hear, -32768 none
  _PlayerType type;  // 19 not yet known
};

// The team strategy: strategy and score-message files, roles, penalty order and
// the per-player-type tables. The readers and tables are still to be built: the
// operations below are placeholders that leave the built-in state unchanged.
class CZorvStrategy {
 public:
  explicit CZorvStrategy(CZorvClassPointers* pClassPointers);
  virtual ~CZorvStrategy();

  // Placeholder: reads nothing; a missing file leaves everything as it was anyway.
  void LoadTeamStrategyFile(char* path);
  // Placeholder: reads nothing; the score-message list stays empty.
  void LoadTeamScoreMessageFile(char* path);
  // Placeholders for the per-type tables, computed after the parameters arrive.
  void SetDashesDistanceArray();
  void SetAdditionalCyclesArray(_PlayerType reference_type);
  void SetDistanceAverageInOneCycle(int dashes, int groups);
  void SetKickableAreaDifference(_PlayerType reference_type);
  // Placeholder: the penalty order is not computed yet.
  void SetOrderOfPenaltyTakers();
  // The record in place; callers write it directly.
  _LastKicker* GetLastKicker() { return &m_LastKicker; }
  _ShiftRolesStrategy* GetShiftRolesStrategy() { return &m_ShiftRolesStrategy; }
  // The coach's type of opponent index 0..10, in place; null for any other index.
  _OppPlayerTypeFromCoach* GetOppPlayerTypeFromCoach(int index) {
    return index >= 0 && index < 11 ? &m_OppPlayerTypesFromCoach[index] : nullptr;
  }

 private:
  [[maybe_unused]] CZorvClassPointers* m_pClassPointers;
  _LastKicker m_LastKicker = {UNKNOWN_VALUE, UNKNOWN_VALUE, 2, UNKNOWN_VALUE};
  _ShiftRolesStrategy m_ShiftRolesStrategy = {0, UNKNOWN_VALUE};
  _OppPlayerTypeFromCoach m_OppPlayerTypesFromCoach[11] = {
      {false, UNKNOWN_VALUE, 19}, {false, UNKNOWN_VALUE, 19}, {false, UNKNOWN_VALUE, 19},
      {false, UNKNOWN_VALUE, 19}, {false, UNKNOWN_VALUE, 19}, {false, UNKNOWN_VALUE, 19},
      {false, UNKNOWN_VALUE, 19}, {false, UNKNOWN_VALUE, 19}, {false, UNKNOWN_VALUE, 19},
      {false, UNKNOWN_VALUE, 19}, {false, UNKNOWN_VALUE, 19}};
};
