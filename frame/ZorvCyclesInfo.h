// Cycle bookkeeping: the sense_body messages of one server time while the clock stands.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "frame/ZorvTypes.h"

class CZorvClassPointers;

// Cycle bookkeeping: tells apart the sense_body messages that arrive at one
// server time while the server clock stands still (outside "play_on"). The first
// sense_body of a time has cycle 0, the n-th further one at that time cycle n.
// Written by the receive thread; the decision thread reads it.
class CZorvCyclesInfo {
 public:
  explicit CZorvCyclesInfo(CZorvClassPointers* pClassPointers);
  virtual ~CZorvCyclesInfo();

  // Current and last time and cycle UNKNOWN_VALUE, total 0; the stretches are kept.
  void init_cycles_info();
  // One step per sense_body, after CZorvTime holds its time.
  void cycle();
  // Cycles from time a to time b, counting the stopped sub-cycles in [a, b]; 1
  // when b < a or either is UNKNOWN_VALUE.
  int get_cycles_between(int a, int b) const;

  int get_current_cycle() const { return cycle_of(m_CurrentTimeAndCycle); }
  int get_current_time() const { return time_of(m_CurrentTimeAndCycle); }
  // Both at once, as one step of the bookkeeping left them.
  void get_current_time_and_cycle(int& time, int& cycle) const;
  int get_last_cycle() const { return cycle_of(m_LastTimeAndCycle); }
  int get_last_time() const { return time_of(m_LastTimeAndCycle); }
  int get_total_cycles() const { return m_iTotalCycles; }
  // A copy of the stretches of stopped time, in arrival order.
  std::vector<_CycleInfo> get_cycles_info_array() const;

 private:
  CZorvClassPointers* m_pClassPointers;
  // Time and cycle packed in one word, so that the decision thread never reads
  // the time of one step with the cycle of another.
  static int64_t pack(int time, int cycle) {
    return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(time)) << 32 |
                                static_cast<uint32_t>(cycle));
  }
  static int time_of(int64_t packed) { return static_cast<int32_t>(static_cast<uint64_t>(packed) >> 32); }
  static int cycle_of(int64_t packed) { return static_cast<int32_t>(static_cast<uint64_t>(packed)); }
  std::atomic<int64_t> m_CurrentTimeAndCycle{pack(UNKNOWN_VALUE, UNKNOWN_VALUE)};
  std::atomic<int64_t> m_LastTimeAndCycle{pack(UNKNOWN_VALUE, UNKNOWN_VALUE)};
  std::atomic<int> m_iTotalCycles{0};
  mutable std::mutex m_ArrayMutex;
  std::vector<_CycleInfo> m_CyclesInfoArray;
};
