#pragma once

#include <atomic>

#include "frame/ZorvTypes.h"

class CZorvClassPointers;

// The per-cycle decision and the receive loop. The decision itself, the receive
// loop and the world-model log are still to be built: their operations below are
// placeholders with a defined, harmless behaviour.
class CZorvPlay {
 public:
  explicit CZorvPlay(CZorvClassPointers* pClassPointers);
  virtual ~CZorvPlay();

  // The receive thread's loop. Placeholder: returns at once, which ends the match.
  void ReceiveInformation();
  // The decision thread's loop: wait for the cycle's event, run Play, until the
  // server is no longer alive.
  void SimulationCycleControler();
  // The world-model-log thread's loop. Placeholder: writes nothing and returns
  // once the server is no longer alive.
  void LogWorldModel();
  // One decision. Placeholder: decides nothing.
  void Play();
  // Queues and sends every command of the cycle's array; the array is unchanged.
  void ExecuteCommands();
  // The cycle's commands: the decision resets the count and appends.
  _CommandsArray* GetCommandsArray() { return &m_Commands; }

  double GetViewAngle() const { return m_dViewAngle; }
  void SetViewAngle(double angle) { m_dViewAngle = angle; }
  _SemaphoreState GetSemaphoreState() const { return m_Semaphore; }
  void SetSemaphoreState(_SemaphoreState state) { m_Semaphore = state; }

 private:
  CZorvClassPointers* m_pClassPointers;
  double m_dViewAngle = 0.0;
  _CommandsArray m_Commands = {};
  std::atomic<_SemaphoreState> m_Semaphore{0};
};
