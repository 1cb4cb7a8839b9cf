#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "frame/ZorvTypes.h"

class CZorvClassPointers;

// The receive loop, the decision thread's loop and the per-cycle decision.
//
// The receive thread drains the socket every 10 ms, files each message, opens a
// cycle at each sense_body and closes it once the see it expects and a
// teammate's hear had their time; then, when the decision is idle, it builds the
// cycle's model and wakes the decision thread. The decision (still a placeholder:
// it only asks for the see timing and the hearing a match needs) ends by sending
// the cycle's commands.
class CZorvPlay {
 public:
  // The largest datagram read; a longer one is dropped, not parsed cut.
  static constexpr int DATAGRAM_SIZE = 4096;
  // The longest wait between two passes of the receive loop, in milliseconds.
  static constexpr int LONGEST_WAIT = 100;

  // What the receive and decision threads did, for the session's report.
  struct _ReceiveCounts {
    int sense_bodies;
    int sees;
    int hears;
    int fullstates;
    int dropped;          // datagrams that did not parse
    int closed_cycles;    // cycles closed, with or without a decision
    int woken_decisions;  // cycles whose decision thread was woken
    int busy_cycles;      // cycles skipped because the decision was busy
    int decisions;        // Play calls completed
    int change_views;     // change_view datagrams sent by the receive thread
    // CPU time of the receive thread over its whole loop, once the loop ended.
    int64_t receive_cpu_microseconds;
  };

  explicit CZorvPlay(CZorvClassPointers* pClassPointers);
  virtual ~CZorvPlay();

  // The receive thread's loop. Returns once no datagram came for (simulator_step
  // / 10) x 50 passes of 10 ms (5 s with 100 ms cycles), when the play mode is
  // "time_over", or when the player is stopping (the server is no longer alive).
  // Between passes it waits on the socket until a datagram comes or the open
  // cycle's next deadline is due, instead of waking every 10 ms.
  void ReceiveInformation();
  // One pass of the loop: ends it when idle for longer than idle_limit_us since
  // the last datagram (last_datagram_us, on the signal's clock, updated here),
  // drains the socket and tries to close the cycle. False when the loop must end.
  bool ReceivePass(int64_t& last_datagram_us, int64_t idle_limit_us);
  // Milliseconds until the open cycle's see or hear wait runs out (0 when it
  // can close now); without an open cycle, the longest wait between passes.
  int GetWaitTime();
  // Parses one datagram (cut in place) and files it; an unparsable one is dropped.
  void HandleMessage(char* text);
  // Closes the open cycle once its see wait and hear wait are over; true when it
  // closed. A busy decision prints the busy line and gets no wake-up.
  bool CloseCycle();
  // The see-timing choices of the view width, sent as a change_view of its own
  // when the width differs from the last sense_body's.
  void SenseBodyInfoReceived();
  void SeeInfoReceived();
  void SeeInfoWaitingIsUp();

  // The decision thread's loop: wait for the cycle's event, run Play, until the
  // server is no longer alive.
  void SimulationCycleControler();
  // ---- World-model log (decision/ZorvPlayLog.cpp) ----
  // The world-model-log thread's loop: at each wake-up of its event, one record
  // of the current world model and of this cycle's see into the world-model
  // log, until a wake-up finds the server no longer alive. As the player is
  // built the event is set only when the receive loop ends, and the log is not
  // opened, so nothing is written.
  void LogWorldModel();
  // One record into the open world-model log, from copies of the current
  // record, the see and the view width; false (and nothing formatted) when the
  // log is not open, or when the write failed.
  bool WriteWorldModelRecord();
  // ---- end of world-model log ----
  // One decision. Placeholder: on its first call it asks for synchronous sees,
  // no more of the opponents' messages and the coach language; afterwards it
  // sends each cycle's empty command array. Virtual, so that a session test can
  // read each cycle's model where the decision reads it, on the decision thread.
  virtual void Play();
  // Queues and sends every command of the cycle's array; the array is unchanged.
  void ExecuteCommands();
  // The cycle's commands: the decision resets the count and appends.
  _CommandsArray* GetCommandsArray() { return &m_Commands; }

  double GetViewAngle() const { return m_dViewAngle; }
  void SetViewAngle(double angle) { m_dViewAngle = angle; }
  _SemaphoreState GetSemaphoreState() const { return m_Semaphore; }
  void SetSemaphoreState(_SemaphoreState state) { m_Semaphore = state; }
  // The busy test and the mark in one step: true when the decision was idle and
  // is now marked busy by this call.
  bool TryMarkBusy();

  _ReceiveCounts GetReceiveCounts() const;

 private:
  // Step 3 of the see-timing choices: a width other than the last sense_body's
  // is written into that record and sent.
  void apply_view_width(_ViewWidth width);
  void append_command(const _Command& command);
  // Waits until a datagram is there or the time is up.
  void wait_for_datagram(int milliseconds);

  CZorvClassPointers* m_pClassPointers;
  double m_dViewAngle = 0.0;
  _CommandsArray m_Commands = {};
  std::atomic<_SemaphoreState> m_Semaphore{0};
  // Held while one thread queues and sends, so that the receive thread's
  // change_view goes out in a datagram of its own.
  std::mutex m_SendMutex;
  // The commands asked for once, on the first decision.
  bool m_bSynchSeeEnabled = false;
  bool m_bOppHearMessagesDisabled = false;
  bool m_bCLangEnabled = false;

  std::atomic<int> m_iSenseBodies{0};
  std::atomic<int> m_iSees{0};
  std::atomic<int> m_iHears{0};
  std::atomic<int> m_iFullStates{0};
  std::atomic<int> m_iDropped{0};
  std::atomic<int> m_iClosedCycles{0};
  std::atomic<int> m_iWokenDecisions{0};
  std::atomic<int> m_iBusyCycles{0};
  std::atomic<int> m_iDecisions{0};
  std::atomic<int> m_iChangeViews{0};
  std::atomic<int64_t> m_iReceiveCpuMicroseconds{0};
};
