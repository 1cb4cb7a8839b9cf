// The event that wakes the decision thread: set, wait with a deadline, destroy.
#include "frame/ZorvLinuxEvent.h"

void ZorvLinuxEvent::init(bool manual_reset, bool initially_signalled) {
  m_bManualReset = manual_reset;
  m_bSignalled = initially_signalled;
  pthread_mutex_init(&m_Mutex, nullptr);
  pthread_cond_init(&m_Condition, nullptr);
  m_bInitialised = true;
}

void ZorvLinuxEvent::SetEvent() {
  pthread_mutex_lock(&m_Mutex);
  m_bSignalled = true;
  pthread_mutex_unlock(&m_Mutex);
  pthread_cond_signal(&m_Condition);
}

int ZorvLinuxEvent::WaitEvent(const timespec* deadline) {
  int result = 0;
  pthread_mutex_lock(&m_Mutex);
  // The loop absorbs spurious wake-ups: only a set or the deadline ends the wait.
  while (!m_bSignalled) {
    result = deadline != nullptr ? pthread_cond_timedwait(&m_Condition, &m_Mutex, deadline)
                                 : pthread_cond_wait(&m_Condition, &m_Mutex);
    if (result != 0) {
      break;  // the deadline passed (ETIMEDOUT) or the deadline is invalid
    }
  }
  if (m_bSignalled) {
    result = 0;
    if (!m_bManualReset) {
      m_bSignalled = false;
    }
  }
  pthread_mutex_unlock(&m_Mutex);
  return result;
}

void ZorvLinuxEvent::destroy() {
  if (!m_bInitialised) {
    return;
  }
  m_bInitialised = false;
  pthread_cond_destroy(&m_Condition);
  pthread_mutex_destroy(&m_Mutex);
}
