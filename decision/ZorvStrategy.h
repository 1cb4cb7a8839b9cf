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

class CZorvStrategy {
 public:
  explicit CZorvStrategy(CZorvClassPointers* pClassPointers);
  virtual ~CZorvStrategy();

  // The record in place; callers write it directly.
  _LastKicker* GetLastKicker() { return &m_LastKicker; }

 private:
  CZorvClassPointers* m_pClassPointers;
  _LastKicker m_LastKicker = {-32768, -32768, 2, -32768};
};
