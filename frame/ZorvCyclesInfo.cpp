// Cycle bookkeeping: the current and last server time and stopped-time cycle, and cycles between two of them.
#include "frame/ZorvCyclesInfo.h"

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvTime.h"

CZorvCyclesInfo::CZorvCyclesInfo(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {
  init_cycles_info();
}

CZorvCyclesInfo::~CZorvCyclesInfo() = default;

void CZorvCyclesInfo::init_cycles_info() {
  m_CurrentTimeAndCycle = pack(UNKNOWN_VALUE, UNKNOWN_VALUE);
  m_LastTimeAndCycle = pack(UNKNOWN_VALUE, UNKNOWN_VALUE);
  m_iTotalCycles = 0;
}

void CZorvCyclesInfo::cycle() {
  ++m_iTotalCycles;
  const int64_t last = m_CurrentTimeAndCycle;
  m_LastTimeAndCycle = last;
  const int last_time = time_of(last);
  const int time = m_pClassPointers->GetTimePointer()->get_time();
  if (time != last_time || time < 0 || last_time < 0) {
    m_CurrentTimeAndCycle = pack(time, 0);
    return;
  }
  int cycle = 1;
  {
    std::lock_guard<std::mutex> lock(m_ArrayMutex);
    if (!m_CyclesInfoArray.empty() && m_CyclesInfoArray.back().time == time) {
      cycle = ++m_CyclesInfoArray.back().count;
    } else {
      m_CyclesInfoArray.push_back({time, 1});
    }
  }
  // Time and cycle change only after the stretch is recorded, so a reader never
  // sees a cycle that get_cycles_between does not count yet.
  m_CurrentTimeAndCycle = pack(time, cycle);
}

void CZorvCyclesInfo::get_current_time_and_cycle(int& time, int& cycle) const {
  const int64_t packed = m_CurrentTimeAndCycle;
  time = time_of(packed);
  cycle = cycle_of(packed);
}

int CZorvCyclesInfo::get_cycles_between(int a, int b) const {
  if (b < a || a == UNKNOWN_VALUE || b == UNKNOWN_VALUE) {
    return 1;
  }
  int cycles = b - a;
  std::lock_guard<std::mutex> lock(m_ArrayMutex);
  for (const _CycleInfo& info : m_CyclesInfoArray) {
    if (info.time > b) {
      break;
    }
    if (info.time >= a) {
      cycles += info.count;
    }
  }
  return cycles;
}

std::vector<_CycleInfo> CZorvCyclesInfo::get_cycles_info_array() const {
  std::lock_guard<std::mutex> lock(m_ArrayMutex);
  return m_CyclesInfoArray;
}
