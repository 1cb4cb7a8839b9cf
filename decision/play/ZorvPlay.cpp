// The decision thread: its loop, the busy mark and the cycle's commands (`Play`: ZorvPlayPreparation.cpp).
#include "decision/play/ZorvPlay.h"

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvMain.h"
#include "server/ZorvCommandsList.h"

CZorvPlay::CZorvPlay(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvPlay::~CZorvPlay() = default;

void CZorvPlay::SimulationCycleControler() {
  for (;;) {
    CZorvMain::m_hSCCEvent.WaitEvent(nullptr);
    if (!CZorvMain::m_bServerIsAlive) {
      return;
    }
    // Already marked by the receive thread when it woke us; kept as the loop's
    // own statement of what it is doing.
    SetSemaphoreState(1);
    Play();
    ++m_iDecisions;
    SetSemaphoreState(0);
  }
}

bool CZorvPlay::TryMarkBusy() {
  _SemaphoreState idle = 0;
  return m_Semaphore.compare_exchange_strong(idle, 1);
}

void CZorvPlay::append_command(const _Command& command) {
  if (_Command* slot = ::append_command(&m_Commands)) {
    *slot = command;
  }
}

void CZorvPlay::ExecuteCommands() {
  std::lock_guard<std::mutex> lock(m_SendMutex);
  m_pClassPointers->GetCommandsListPointer()->ExecuteCommands(m_Commands);
}
