// The timing of sense_body and see within the cycle, for the receive loop's wait.
#pragma once

#include <atomic>
#include <cstdint>

class CZorvClassPointers;

// The timing of sense_body and see within the cycle, for the receive loop's wait
// for the cycle's see. Times are read from a monotonic clock in 64-bit
// microseconds; the millisecond figures handed out are ints, saturated.
//
// Written by the receive thread; the see time and the elapsed time are also read
// by the decision thread, so every member is atomic.
class CZorvSignal {
 public:
  // Microseconds on a clock that never jumps; replaceable for tests.
  using _Clock = int64_t (*)();

  explicit CZorvSignal(CZorvClassPointers* pClassPointers);
  virtual ~CZorvSignal();

  static int64_t monotonic_microseconds();
  // The clock in use, in microseconds.
  int64_t GetClockTime() const { return now(); }
  // Replaces the clock (null restores the monotonic one) and restarts the
  // stamps from it, as at construction.
  void SetClock(_Clock clock);

  // Milliseconds since the last sense_body, truncated toward zero; before the
  // first sense_body, since construction.
  int GetElapsedTime();
  // A see arrived: its arrival time relative to the last sense_body becomes the
  // see time. The see's server time is not used. age_us: how long it waited in
  // the socket before it was read; the arrival, not the reading, is what counts.
  void SeeSignal(int time, int64_t age_us = 0);
  // A sense_body arrived: stamps the cycle start (its arrival, age_us before
  // now), stores the server time, moves the last see one cycle back and tells
  // whether the next see is expected early enough in this cycle to be waited
  // for (also kept as waiting_see_info).
  bool SenseBodySignal(int time, int64_t age_us = 0);

  bool IsWaitingSeeInfo() const { return m_bWaitingSeeInfo; }
  void SetWaitingSeeInfo(bool waiting) { m_bWaitingSeeInfo = waiting; }
  bool IsReceivedSeeInfo() const { return m_bReceivedSeeInfo; }
  void SetReceivedSeeInfo(bool received) { m_bReceivedSeeInfo = received; }
  bool IsReceivedSenseBodyInfo() const { return m_bReceivedSenseBodyInfo; }
  void SetReceivedSenseBodyInfo(bool received) { m_bReceivedSenseBodyInfo = received; }
  // Milliseconds from the last sense_body to the last see; negative for a see of
  // an earlier cycle.
  int GetSeeTime() const { return m_iSeeTime; }

  // The latest see a cycle waits for, in milliseconds after its sense_body: the
  // step, less the receive step and the margin kept free at the cycle's end.
  static int64_t see_deadline(int simulator_step, int receive_step, int secure_time) {
    return static_cast<int64_t>(simulator_step) - receive_step - secure_time;
  }
  // The same from the server parameters and CZorvStatics::SECURE_TIME.
  int64_t GetSeeDeadline() const;

  // Whether the server sends its sees right after the sense_body (it answered
  // "(ok synch_see)"). Then a cycle's see comes with its sense_body or not at
  // all, whatever width is chosen after it.
  bool IsSynchSee() const { return m_bSynchSee; }
  void SetSynchSee(bool synch_see) { m_bSynchSee = synch_see; }
  // How long, in milliseconds after the sense_body, the close of a cycle waits
  // for an expected see: until the see deadline; with synchronous sees no
  // longer than one receive step, the server sending the see in the same poll
  // as the sense_body. Waiting for a see that cannot come would only push the
  // decision toward the next step.
  static int64_t see_wait_deadline(int64_t see_deadline, int receive_step, bool synch_see) {
    return synch_see && receive_step < see_deadline ? receive_step : see_deadline;
  }
  // The same from the server parameters, SECURE_TIME and the see mode.
  int64_t GetSeeWaitDeadline() const;

 private:
  int64_t now() const;

  CZorvClassPointers* m_pClassPointers;
  std::atomic<bool> m_bWaitingSeeInfo{false};
  std::atomic<bool> m_bReceivedSeeInfo{false};
  std::atomic<bool> m_bReceivedSenseBodyInfo{false};
  std::atomic<bool> m_bSynchSee{false};
  std::atomic<int> m_iSeeTime{0};
  std::atomic<_Clock> m_Clock{nullptr};
  std::atomic<int64_t> m_iConstruction{0};
  std::atomic<int64_t> m_iLastSenseBody{0};
  std::atomic<int64_t> m_iLastReading{0};
};
