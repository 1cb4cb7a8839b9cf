// The server time of the last sense_body.
#pragma once

#include <atomic>

class CZorvClassPointers;

// The server time of the last sense_body: 0 until the first one. Written by the
// receive thread, read by every thread.
class CZorvTime {
 public:
  explicit CZorvTime(CZorvClassPointers* pClassPointers);
  virtual ~CZorvTime();

  void init_time() { m_iTime = 0; }
  int get_time() const { return m_iTime; }
  void set_time(int time) { m_iTime = time; }

 private:
  [[maybe_unused]] CZorvClassPointers* m_pClassPointers;
  std::atomic<int> m_iTime{0};
};
