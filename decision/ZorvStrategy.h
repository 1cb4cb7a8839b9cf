#pragma once

#include "frame/ZorvTypes.h"

class CZorvClassPointers;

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

 private:
  CZorvClassPointers* m_pClassPointers;
};
