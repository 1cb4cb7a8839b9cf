// The receive loop: messages, the close of a cycle, see timing and its view changes.
#include "decision/play/ZorvPlay.h"

#include <poll.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstring>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvMain.h"
#include "frame/ZorvSignal.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvTime.h"
#include "server/ZorvCommandsList.h"
#include "server/ZorvParameters.h"
#include "server/ZorvPlayMode.h"
#include "server/ZorvScanInfo.h"
#include "server/ZorvSensorInfo.h"
#include "server/ZorvSocket.h"
#include "server/ZorvSocketCommands.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"

namespace {

void sleep_milliseconds(int milliseconds) {
  timespec t = {0, static_cast<long>(milliseconds) * 1000000L};
  while (nanosleep(&t, &t) != 0) {
  }
}

// Without a teammate's hear, a cycle gives one this long after the sense_body.
constexpr int HEAR_WAIT_MS = 20;

// Milliseconds the cycle still waits for a teammate's hear; 0 once one is in or
// the wait is over.
int hear_wait_left(const CZorvSensorInfo* sensors, int elapsed) {
  return !sensors->is_received_hear_info_this_cycle() && elapsed < HEAR_WAIT_MS ? HEAR_WAIT_MS - elapsed : 0;
}

// The server's answer to "(synch_see)": from then on its sees come right after
// the sense_body.
constexpr char SYNCH_SEE_REPLY[] = "(ok synch_see)";

bool is_synch_see_reply(const char* text) {
  constexpr size_t length = sizeof(SYNCH_SEE_REPLY) - 1;
  if (strncmp(text, SYNCH_SEE_REPLY, length) != 0) {
    return false;
  }
  for (const char* rest = text + length; *rest != '\0'; ++rest) {
    if (*rest != ' ' && *rest != '\n' && *rest != '\r' && *rest != '\t') {
      return false;
    }
  }
  return true;
}

}  // namespace

void CZorvPlay::ReceiveInformation() {
  CZorvSignal* signal = m_pClassPointers->GetSignalPointer();
  const int64_t idle_limit_us =
      static_cast<int64_t>(m_pClassPointers->GetParametersPointer()->get_silence_limit_milliseconds()) * 1000;
  int64_t last_datagram_us = signal->GetClockTime();
  SetSemaphoreState(0);
  for (;;) {
    wait_for_datagram(GetWaitTime());
    if (!ReceivePass(last_datagram_us, idle_limit_us)) {
      break;
    }
  }
  rusage usage = {};
  if (getrusage(RUSAGE_THREAD, &usage) == 0) {
    m_iReceiveCpuMicroseconds =
        (static_cast<int64_t>(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000 +
        usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
  }
}

void CZorvPlay::wait_for_datagram(int milliseconds) {
  if (milliseconds <= 0) {
    return;
  }
  const int descriptor = m_pClassPointers->GetSocketPointer()->get_socket()->descriptor;
  if (descriptor == -1) {
    sleep_milliseconds(milliseconds);
    return;
  }
  pollfd ready = {descriptor, POLLIN, 0};
  poll(&ready, 1, milliseconds);
}

int CZorvPlay::GetWaitTime() {
  CZorvClassPointers* p = m_pClassPointers;
  CZorvSignal* signal = p->GetSignalPointer();
  if (!signal->IsReceivedSenseBodyInfo()) {
    return LONGEST_WAIT;
  }
  CZorvSensorInfo* sensor = p->GetSensorInfoPointer();
  const int elapsed = signal->GetElapsedTime();
  if (signal->IsWaitingSeeInfo() && !sensor->is_received_see_info_this_cycle()) {
    const int64_t deadline = signal->GetSeeWaitDeadline();
    if (elapsed < deadline) {
      const int64_t wait = deadline - elapsed;
      return wait > LONGEST_WAIT ? LONGEST_WAIT : static_cast<int>(wait);
    }
  }
  return hear_wait_left(sensor, elapsed);
}

bool CZorvPlay::ReceivePass(int64_t& last_datagram_us, int64_t idle_limit_us) {
  CZorvSignal* signal = m_pClassPointers->GetSignalPointer();
  if (signal->GetClockTime() - last_datagram_us > idle_limit_us ||
      m_pClassPointers->GetPlayModePointer()->get_play_mode_info().play_mode == PLAY_MODE_TIME_OVER ||
      !CZorvMain::m_bServerIsAlive) {
    return false;
  }
  // Room for the largest datagram and the NUL after it.
  char buffer[DATAGRAM_SIZE + 1];
  CZorvSocketCommands* socket_commands = m_pClassPointers->GetSocketCommandsPointer();
  _Socket* socket = m_pClassPointers->GetSocketPointer()->get_socket();
  int64_t age_us = 0;
  while (socket_commands->receive_message(socket, buffer, DATAGRAM_SIZE, &age_us)) {
    last_datagram_us = signal->GetClockTime();
    HandleMessage(buffer, age_us);
  }
  if (signal->IsReceivedSenseBodyInfo()) {
    CloseCycle();
  }
  return true;
}

void CZorvPlay::HandleMessage(char* text, int64_t age_us) {
  CZorvClassPointers* p = m_pClassPointers;
  CZorvSensorInfo* sensor = p->GetSensorInfoPointer();
  CZorvSignal* signal = p->GetSignalPointer();
  if (is_synch_see_reply(text)) {
    signal->SetSynchSee(true);
    return;
  }
  // Some 8 KB: on the thread's stack, not allocated per message.
  _SensorInfo info;
  info.kind = -1;
  if (!p->GetScanInfoPointer()->scan_info(text, &info,
                                          p->GetInfoPointer()->get_our_team_name_with_quotes())) {
    ++m_iDropped;
    return;
  }
  switch (info.kind) {
    case SENSOR_SEE:
      ++m_iSees;
      if (signal->IsReceivedSenseBodyInfo()) {
        sensor->set_see_info(info.see);
        sensor->set_received_see_info_this_cycle(true);
      } else {
        sensor->set_see_info_over_time(info.see);
        sensor->set_received_see_info_over_time_this_cycle(true);
      }
      signal->SeeSignal(info.see.time, age_us);
      SeeInfoReceived();
      break;
    case SENSOR_HEAR:
      ++m_iHears;
      switch (info.hear.sender) {
        case SENDER_REFEREE:
          p->GetPlayModePointer()->analyze_play_mode(info.hear.message, info.hear.time);
          break;
        case SENDER_OUR:
          if (signal->IsReceivedSenseBodyInfo()) {
            sensor->set_hear_info(info.hear);
            sensor->set_received_hear_info_this_cycle(true);
          } else {
            sensor->set_hear_info_over_time(info.hear);
            sensor->set_received_hear_info_over_time_this_cycle(true);
          }
          break;
        case SENDER_OUR_COACH:
          p->GetInfoPointer()->get_opp_player_types_from_coach_message(&info.hear);
          break;
        default:
          break;  // opponents, their coach, our own echo: not used
      }
      break;
    case SENSOR_SENSE_BODY:
      ++m_iSenseBodies;
      p->GetWorldModelPointer()->make_world_model_with_over_time_info();
      sensor->set_received_hear_info_this_cycle(false);
      sensor->set_received_hear_info_over_time_this_cycle(false);
      sensor->set_received_sensebody_info_this_cycle(false);
      sensor->set_received_see_info_this_cycle(false);
      sensor->set_received_see_info_over_time_this_cycle(false);
      sensor->set_received_fullstate_info_this_cycle(false);
      sensor->set_sense_body_info(info.sense_body);
      sensor->set_received_sensebody_info_this_cycle(true);
      signal->SenseBodySignal(info.sense_body.time, age_us);
      // Read at once it is a few microseconds old; one read this late came in
      // a backlog (the loop starts some 200 ms after the init reply, or was held
      // up): a decision now would end too near the server's next step.
      m_bSenseBodyReadLate = age_us / 1000 > signal->GetSeeDeadline();
      p->GetCyclesInfoPointer()->cycle();
      SenseBodyInfoReceived();
      break;
    case SENSOR_FULLSTATE:
      ++m_iFullStates;
      sensor->set_fullstate_info(info.fullstate);
      sensor->set_received_fullstate_info_this_cycle(true);
      break;
    default:
      break;  // score and change_player_type were applied by the parser
  }
}

bool CZorvPlay::CloseCycle() {
  CZorvClassPointers* p = m_pClassPointers;
  CZorvSignal* signal = p->GetSignalPointer();
  CZorvSensorInfo* sensor = p->GetSensorInfoPointer();
  if (!signal->IsReceivedSenseBodyInfo()) {
    return false;
  }
  if (signal->IsWaitingSeeInfo() && !sensor->is_received_see_info_this_cycle()) {
    if (signal->GetElapsedTime() < signal->GetSeeWaitDeadline()) {
      return false;  // the see may still come
    }
    SeeInfoWaitingIsUp();
  }
  if (hear_wait_left(sensor, signal->GetElapsedTime()) > 0) {
    return false;
  }
  // The cycle's last choice of width goes out before the decision reads it.
  send_decided_view_width();
  signal->SetReceivedSenseBodyInfo(false);
  signal->SetReceivedSeeInfo(false);
  CZorvStatics::SECURE_TIME.store(30);
  ++m_iClosedCycles;
  if (!TryMarkBusy()) {
    ++m_iBusyCycles;
    printf("%d Busy..  number = %d\n", p->GetTimePointer()->get_time(), p->GetInfoPointer()->get_unum());
    fflush(stdout);
    return true;
  }
  p->GetWorldModelPointer()->make_world_model();
  if (m_bSenseBodyReadLate) {
    ++m_iLateCycles;
    SetSemaphoreState(0);
    return true;
  }
  // The cycle this decision is for: should it end after the next sense_body,
  // its body commands are no longer sent.
  int time = UNKNOWN_VALUE;
  int cycle = UNKNOWN_VALUE;
  p->GetCyclesInfoPointer()->get_current_time_and_cycle(time, cycle);
  p->GetCommandsListPointer()->set_decision_time_and_cycle(time, cycle);
  ++m_iWokenDecisions;
  SetEvent(CZorvMain::m_hSCCEvent);
  return true;
}

void CZorvPlay::SenseBodyInfoReceived() {
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  CZorvSignal* signal = m_pClassPointers->GetSignalPointer();
  {
    std::lock_guard<std::mutex> lock(m_ViewMutex);
    // A new cycle: a choice left from the last one is superseded.
    m_iDecidedViewWidth = VIEW_WIDTH_NO_CHOICE;
    m_bChangeViewSentThisCycle = false;
    if (m_bChangeViewUnconfirmed) {
      _SenseBodyInfo sense_body;
      m_pClassPointers->GetSensorInfoPointer()->copy_sensebody_info(&sense_body);
      ++m_iSenseBodiesSinceChangeView;
      if (sense_body.counts.change_view >= m_iChangeViewCountToShow || m_iSenseBodiesSinceChangeView >= 2) {
        // Shown, or not shown by the second sense_body after it either: lost.
        m_bChangeViewUnconfirmed = false;
      } else {
        // It reached the server after the step: the server takes it in this
        // cycle, which must not get a second one.
        m_bChangeViewSentThisCycle = true;
      }
    }
  }
  if (signal->IsSynchSee()) {
    // This cycle's see, if any, came right behind the sense_body at the width it
    // shows: wait only for a see due at that width. No change made now can bring
    // it any more; the width of the sees to come is the decision's choice, sent
    // by the decision.
    signal->SetWaitingSeeInfo(info->is_synch_see_due_this_cycle());
    return;
  }
  bool now = false;
  int width;
  if (signal->IsWaitingSeeInfo()) {
    width = info->get_view_width();  // the width in force brings the see in time
  } else {
    width = info->get_view_width_to_optimize_see_info_this_cycle();
    if (width == VIEW_WIDTH_NO_CHOICE) {
      width = info->get_view_width_to_receive_see_info_this_cycle();
      if (width != VIEW_WIDTH_NO_CHOICE) {
        signal->SetWaitingSeeInfo(true);
        now = true;  // the width that brings this cycle's see
      }
    }
    if (width == VIEW_WIDTH_NO_CHOICE) {
      width = VIEW_WIDTH_WIDE;
    }
  }
  apply_view_width(width, now);
}

void CZorvPlay::SeeInfoReceived() {
  if (m_pClassPointers->GetSignalPointer()->IsSynchSee()) {
    return;  // the next see is the decision's choice
  }
  int width = m_pClassPointers->GetInfoPointer()->get_view_width_to_optimize_see_info_this_cycle();
  if (width == VIEW_WIDTH_NO_CHOICE) {
    width = VIEW_WIDTH_WIDE;
  }
  apply_view_width(width, false);
}

void CZorvPlay::SeeInfoWaitingIsUp() {
  SeeInfoReceived();
}

void CZorvPlay::apply_view_width(_ViewWidth width, bool now) {
  std::lock_guard<std::mutex> lock(m_ViewMutex);
  m_iDecidedViewWidth = width;
  if (now || !m_pClassPointers->GetSignalPointer()->IsReceivedSenseBodyInfo()) {
    send_decided_view_width_locked();
  }
}

void CZorvPlay::send_decided_view_width() {
  std::lock_guard<std::mutex> lock(m_ViewMutex);
  send_decided_view_width_locked();
}

void CZorvPlay::send_decided_view_width_locked() {
  const _ViewWidth width = m_iDecidedViewWidth;
  if (width == VIEW_WIDTH_NO_CHOICE || m_bChangeViewSentThisCycle) {
    return;
  }
  m_iDecidedViewWidth = VIEW_WIDTH_NO_CHOICE;
  CZorvSensorInfo* sensor = m_pClassPointers->GetSensorInfoPointer();
  _SenseBodyInfo sense_body;
  sensor->copy_sensebody_info(&sense_body);
  // Before the first sense_body no width is known to be in force.
  if (sense_body.time == UNKNOWN_VALUE || width == sense_body.view_width) {
    return;
  }
  // Recorded as done, so that later choices start from the new width.
  sense_body.view_width = width;
  sense_body.counts.change_view += 1;
  sensor->set_sense_body_info(sense_body);
  send_change_view_locked(width, sense_body.counts.change_view);
}

void CZorvPlay::send_change_view_locked(_ViewWidth width, int count_to_show) {
  m_bChangeViewSentThisCycle = true;
  m_bChangeViewUnconfirmed = true;
  m_iChangeViewUnconfirmedWidth = width;
  m_iChangeViewCountToShow = count_to_show;
  m_iSenseBodiesSinceChangeView = 0;
  int time = 0;
  int cycle = 0;
  m_pClassPointers->GetCyclesInfoPointer()->get_current_time_and_cycle(time, cycle);
  std::lock_guard<std::mutex> lock(m_SendMutex);
  CZorvCommandsList* commands_list = m_pClassPointers->GetCommandsListPointer();
  commands_list->Change_View(width, VIEW_QUALITY_HIGH);
  commands_list->Send_Commands(time, cycle);
  ++m_iChangeViews;
}

void CZorvPlay::SendViewWidthForNextCycle() {
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const _ViewWidth wanted = info->get_view_width();
  if (!m_pClassPointers->GetSignalPointer()->IsSynchSee()) {
    return;  // without synchronous sees the see timing of the receive loop chooses
  }
  std::lock_guard<std::mutex> lock(m_ViewMutex);
  _SenseBodyInfo sense_body;
  m_pClassPointers->GetSensorInfoPointer()->copy_sensebody_info(&sense_body);
  if (sense_body.time == UNKNOWN_VALUE || wanted < VIEW_WIDTH_NARROW || wanted > VIEW_WIDTH_WIDE) {
    return;
  }
  _ViewWidth next = wanted;
  if (m_bChangeViewSentThisCycle) {
    // This cycle has its change already: the server keeps that one, or the
    // width it shows.
    next = m_bChangeViewUnconfirmed ? m_iChangeViewUnconfirmedWidth : sense_body.view_width;
  } else if (wanted != sense_body.view_width) {
    send_change_view_locked(wanted, sense_body.counts.change_view + 1);
  }
  if (next != wanted) {
    // The next see's prediction and the looking follow the width the server
    // will have.
    info->set_view_width(next);
  }
}

CZorvPlay::_ReceiveCounts CZorvPlay::GetReceiveCounts() const {
  _ReceiveCounts counts;
  counts.sense_bodies = m_iSenseBodies;
  counts.sees = m_iSees;
  counts.hears = m_iHears;
  counts.fullstates = m_iFullStates;
  counts.dropped = m_iDropped;
  counts.closed_cycles = m_iClosedCycles;
  counts.woken_decisions = m_iWokenDecisions;
  counts.busy_cycles = m_iBusyCycles;
  counts.decisions = m_iDecisions;
  counts.change_views = m_iChangeViews;
  counts.late_cycles = m_iLateCycles;
  counts.receive_cpu_microseconds = m_iReceiveCpuMicroseconds;
  return counts;
}
