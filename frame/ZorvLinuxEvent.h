// The event that wakes a waiting thread, auto-reset or manual-reset.
#pragma once

#include <pthread.h>
#include <time.h>

// An event that wakes a waiting thread. Auto-reset: a wait that returns consumes
// the signal. Manual-reset: the event stays signalled until a new init. A set that
// lands while nobody waits is kept for the next wait.
class ZorvLinuxEvent {
 public:
  ZorvLinuxEvent() = default;

  // Stores both flags and sets up the mutex and the condition variable.
  void init(bool manual_reset, bool initially_signalled);
  // Signals the event; one waiter wakes.
  void SetEvent();
  // Waits until the event is signalled, or until the absolute deadline
  // (CLOCK_REALTIME) when one is given. Returns 0 when the event was signalled,
  // else the result of the wait (ETIMEDOUT). An auto-reset event is cleared by a
  // wait that returns 0.
  int WaitEvent(const timespec* deadline);
  void destroy();
  bool is_initialised() const { return m_bInitialised; }

 private:
  pthread_mutex_t m_Mutex;
  pthread_cond_t m_Condition;
  bool m_bManualReset = false;
  bool m_bSignalled = false;
  bool m_bInitialised = false;
};

template <typename T>
void SetEvent(T& event) {
  event.SetEvent();
}
