// The decision thread: its loop, the busy mark and the cycle's commands.
#include "decision/ZorvPlay.h"

#include <cstdio>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvMain.h"
#include "server/ZorvCommandsList.h"

namespace {

// The time and cycle stay unknown; a caller needing more fields, as Play does for the ear command,
// fills them before appending.
_Command make_command(_CommandName name, int importance) {
  _Command command = {};
  command.time = UNKNOWN_VALUE;
  command.cycle = UNKNOWN_VALUE;
  command.name = name;
  command.importance = importance;
  return command;
}

}  // namespace

CZorvPlay::CZorvPlay(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvPlay::~CZorvPlay() = default;

void CZorvPlay::SimulationCycleControler() {
  for (;;) {
    CZorvMain::m_hSCCEvent.WaitEvent(nullptr);
    // Tested after the wait, so stopping needs the flag cleared first and the event set next; that
    // wake-up ends the loop without a decision.
    if (!CZorvMain::m_bServerIsAlive) {
      return;
    }
    // Already marked by the receive thread when it woke us; kept as the loop's
    // own statement of what it is doing.
    SetSemaphoreState(1);
    Play();
    ++m_iDecisions;
    // Until this store TryMarkBusy returns false, so it must follow the whole of Play, sending
    // included.
    SetSemaphoreState(0);
  }
}

bool CZorvPlay::TryMarkBusy() {
  _SemaphoreState idle = 0;
  // The strong form cannot fail spuriously, so false means the mark was not idle.
  return m_Semaphore.compare_exchange_strong(idle, 1);
}

void CZorvPlay::append_command(const _Command& command) {
  if (_Command* slot = ::append_command(&m_Commands)) {
    *slot = command;
  }
}

void CZorvPlay::Play() {
  // ExecuteCommands leaves the array as it was, so without this reset the last cycle's commands
  // would go out again.
  m_Commands.count = 0;
  if (!m_bSynchSeeEnabled) {
    append_command(make_command(COMMAND_SYNCH_SEE, 2));
    m_bSynchSeeEnabled = true;
  }
  if (!m_bOppHearMessagesDisabled) {
    _Command ear = make_command(COMMAND_EAR, 1);
    snprintf(ear.mode, sizeof(ear.mode), "%s", "off");
    snprintf(ear.team, sizeof(ear.team), "%s", "opp");
    append_command(ear);
    m_bOppHearMessagesDisabled = true;
  }
  if (!m_bCLangEnabled) {
    append_command(make_command(COMMAND_CLANG, 1));
    m_bCLangEnabled = true;
  }
  ExecuteCommands();
}

void CZorvPlay::ExecuteCommands() {
  std::lock_guard<std::mutex> lock(m_SendMutex);
  m_pClassPointers->GetCommandsListPointer()->ExecuteCommands(m_Commands);
}
