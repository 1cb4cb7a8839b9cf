// A millisecond stopwatch.
#pragma once

#include <sys/time.h>

class CZorvClassPointers;

// A millisecond stopwatch.
class CZorvClock {
 public:
  explicit CZorvClock(CZorvClassPointers* pClassPointers);
  virtual ~CZorvClock();

  void start_clock();
  // Stores the stop and the milliseconds elapsed since the start.
  void stop_clock();
  double get_elapsed_time() const { return m_dElapsedTime; }

 private:
  [[maybe_unused]] CZorvClassPointers* m_pClassPointers;
  double m_dElapsedTime = 0.0;
  timeval m_tvConstruction = {};
  timeval m_tvStart = {};
  timeval m_tvStop = {};
};
