#include "decision/ZorvPlay.h"

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvMain.h"
#include "server/ZorvCommandsList.h"

CZorvPlay::CZorvPlay(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvPlay::~CZorvPlay() = default;

void CZorvPlay::ReceiveInformation() {}

void CZorvPlay::SimulationCycleControler() {
  for (;;) {
    CZorvMain::m_hSCCEvent.WaitEvent(nullptr);
    if (!CZorvMain::m_bServerIsAlive) {
      return;
    }
    SetSemaphoreState(1);
    Play();
    SetSemaphoreState(0);
  }
}

void CZorvPlay::LogWorldModel() {
  while (CZorvMain::m_bServerIsAlive) {
    CZorvMain::m_hLWMEvent.WaitEvent(nullptr);
  }
}

void CZorvPlay::Play() {}

void CZorvPlay::ExecuteCommands() {
  m_pClassPointers->GetCommandsListPointer()->ExecuteCommands(m_Commands);
}
