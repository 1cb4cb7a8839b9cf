// A millisecond stopwatch.
#include "frame/ZorvClock.h"

// Two gettimeofday readings bracket an interval, and stop_clock stores their difference, so
// start_clock has to run first.
CZorvClock::CZorvClock(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {
  gettimeofday(&m_tvConstruction, nullptr);
}

CZorvClock::~CZorvClock() = default;

void CZorvClock::start_clock() {
  gettimeofday(&m_tvStart, nullptr);
}

void CZorvClock::stop_clock() {
  gettimeofday(&m_tvStop, nullptr);
  // From 1 s 900000 us to 2 s 100000 us: 1000 - 800 = 200 ms.
  m_dElapsedTime = static_cast<double>(m_tvStop.tv_sec - m_tvStart.tv_sec) * 1000.0 +
                   static_cast<double>(m_tvStop.tv_usec - m_tvStart.tv_usec) * 0.001;
}
