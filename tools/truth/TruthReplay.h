// A recorded program replayed through the player's own code: the start-up's
// parameter collection and tables, the receive loop's filing of each datagram and
// its close of each cycle at the recorded arrival times, the world-model update and
// the whole per-cycle decision (CZorvPlay::Play). The receive loop's clock is the
// recording's: each datagram is handled at its arrival, and a cycle closes at the
// deadline the loop would have woken for. The decision runs at the close, on a
// clock that stands still meanwhile, so that no search is cut short by the time
// this process takes; the commands it sends are caught on a loopback socket.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/ZorvClassPointers.h"
#include "tools/truth/TruthRecording.h"

namespace truth {

// One closed cycle of the replay.
struct SReplayCycle {
  int time = 0;            // the sense_body's time
  int sub = 0;             // the how-manieth sense_body of that time, from 0
  double opened_ms = 0.0;  // the sense_body's arrival, on the recording's clock
  double closed_ms = 0.0;
  bool decided = false;  // the decision ran (the loop woke it)
  // What the replayed program sent from the sense_body to the end of its decision,
  // one datagram each, and what the recorded program sent after that sense_body
  // and before the next (empty when the recording holds no sent datagrams).
  std::vector<std::string> sent;
  std::vector<std::string> recorded;
  // The recorded program's first datagram after the sense_body, in milliseconds
  // after it; negative when none was recorded.
  double recorded_send_after_ms = -1.0;
  // Datagrams that arrived between the replay's close of the cycle and the recorded
  // program's first send after it: what its receive thread filed while its decision
  // ran (the replay's decision runs at the close, before them).
  int arrived_before_recorded_send = 0;
};

class CReplay {
 public:
  // The player of program, of team (the init's team name).
  CReplay(const SRecordedProgram& program, const std::string& team, const std::string& strategy_file,
          const std::string& score_message_file);
  ~CReplay();
  CReplay(const CReplay&) = delete;
  CReplay& operator=(const CReplay&) = delete;

  // Called after each cycle's close (and its decision, when it ran) with the
  // program's objects as the decision left them.
  using Observer = std::function<void(const SReplayCycle& cycle, CZorvClassPointers* registry)>;

  // Replays the whole recording; false with *error when the loopback socket that
  // catches the commands cannot be opened or the recording has no init reply.
  bool Run(const std::vector<SRecordedDatagram>& datagrams, const Observer& observer, std::string* error);

  CZorvClassPointers* registry() { return &m_Registry; }

  // The commands the recorded program sent in a cycle (time, sub); when given, the
  // world model is made to reckon with those instead of the replay's own: after each
  // decision their body, neck and kick commands are queued as the cycle's last, so
  // that the next cycle's prediction applies what the server really executed.
  // Without it a replay whose decision differs once drifts from what the recorded
  // program believed.
  // Without a function the recording's own sent datagrams are the recorded ones.
  using RecordedCommands = std::function<std::vector<std::string>(int time, int sub)>;
  void FollowRecordedCommands(RecordedCommands commands = {}) {
    m_bFollow = true;
    m_Follow = std::move(commands);
  }

  // The commands of a datagram the world model reckons with, queued on the
  // program's command list for the current cycle; returns how many were queued.
  static int QueueCommands(CZorvClassPointers* registry, const std::string& datagram);

 private:
  struct SLoopback;
  void drain_sent();
  bool start_up(const std::vector<SRecordedDatagram>& datagrams, std::size_t* next, std::string* error);
  // Closes the open cycle as the loop's passes would until the clock reaches us.
  void run_until(int64_t us);
  void try_close();
  void finish_cycle(bool decided);

  SRecordedProgram m_Program;
  std::string m_strTeam;
  std::string m_strStrategy;
  std::string m_strScoreMessage;
  CZorvClassPointers m_Registry;
  CZorvClassPointers m_Created;
  std::unique_ptr<SLoopback> m_pLoopback;
  const Observer* m_pObserver = nullptr;
  RecordedCommands m_Follow;
  bool m_bFollow = false;
  const std::vector<SRecordedDatagram>* m_pDatagrams = nullptr;
  std::size_t m_iNext = 0;             // the next datagram to be handled
  std::vector<std::string> m_Pending;  // sent since the open cycle began
  SReplayCycle m_Open;
  bool m_bOpen = false;
  int m_iLastTime = -32768;
  int m_iSub = 0;
};

// The top-level commands of a datagram, in order: "(dash 50)(say "a(b")" gives
// "(dash 50)" and "(say "a(b")" (parentheses inside a quoted text do not count); an
// unclosed last command runs to the end of the text.
std::vector<std::string> SplitCommands(const std::string& datagram);

// The clock of the replay, in microseconds (one replay at a time per process).
int64_t ReplayClock();

}  // namespace truth
