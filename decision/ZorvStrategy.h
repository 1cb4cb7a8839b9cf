#pragma once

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

 private:
  [[maybe_unused]] CZorvClassPointers* m_pClassPointers;
  _LastKicker m_LastKicker = {-32768, -32768, 2, -32768};
};
