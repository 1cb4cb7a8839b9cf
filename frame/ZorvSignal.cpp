// The see timing: the monotonic clock, the elapsed time of the cycle and the deadlines of the see wait.
#include "frame/ZorvSignal.h"

#include <time.h>

#include <climits>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvTime.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvInfo.h"

namespace {

// A see time that keeps falling by one cycle per sense_body while no see comes
// stops here, far from the int range's end.
constexpr int SEE_TIME_FLOOR = -1000000000;

int saturated_int(int64_t value) {
  if (value > INT_MAX) {
    return INT_MAX;
  }
  if (value < INT_MIN) {
    return INT_MIN;
  }
  return static_cast<int>(value);
}

// An age of a datagram in microseconds, never negative.
int64_t clamped_age(int64_t age_us) {
  return age_us > 0 ? age_us : 0;
}

}  // namespace

CZorvSignal::CZorvSignal(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {
  SetClock(nullptr);
}

CZorvSignal::~CZorvSignal() = default;

int64_t CZorvSignal::monotonic_microseconds() {
  timespec t = {};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

int64_t CZorvSignal::now() const {
  const _Clock clock = m_Clock.load();
  return clock != nullptr ? clock() : monotonic_microseconds();
}

void CZorvSignal::SetClock(_Clock clock) {
  m_Clock = clock;
  const int64_t t = now();
  m_iConstruction = t;
  // Until the first sense_body, elapsed times count from construction: a see
  // that comes first gets a small see time, not one measured from the clock's
  // origin.
  m_iLastSenseBody = t;
  m_iLastReading = t;
}

int CZorvSignal::GetElapsedTime() {
  const int64_t t = now();
  m_iLastReading = t;
  // Integer division truncates toward zero, as the millisecond figure must.
  return saturated_int((t - m_iLastSenseBody.load()) / 1000);
}

void CZorvSignal::SeeSignal(int /*time*/, int64_t age_us) {
  m_bReceivedSeeInfo = true;
  const int64_t t = now();
  m_iLastReading = t;
  m_iSeeTime = saturated_int((t - clamped_age(age_us) - m_iLastSenseBody.load()) / 1000);
}

int64_t CZorvSignal::GetSeeDeadline() const {
  const CZorvParameters* parameters = m_pClassPointers->GetParametersPointer();
  return see_deadline(parameters->get_simulation_step(), parameters->get_receive_step(),
                      CZorvStatics::SECURE_TIME.load());
}

int64_t CZorvSignal::GetSeeWaitDeadline() const {
  return see_wait_deadline(GetSeeDeadline(), m_pClassPointers->GetParametersPointer()->get_receive_step(),
                           m_bSynchSee);
}

bool CZorvSignal::SenseBodySignal(int time, int64_t age_us) {
  m_bReceivedSenseBodyInfo = true;
  m_iLastSenseBody = now() - clamped_age(age_us);
  CZorvParameters* parameters = m_pClassPointers->GetParametersPointer();
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  m_pClassPointers->GetTimePointer()->set_time(time);

  const int simulator_step = parameters->get_simulation_step();
  const int64_t moved = static_cast<int64_t>(m_iSeeTime.load()) - simulator_step;
  const int see_time = moved < SEE_TIME_FLOOR ? SEE_TIME_FLOOR : saturated_int(moved);
  m_iSeeTime = see_time;

  // The see period of the width in force, in milliseconds.
  const double period =
      parameters->get_send_step() * info->get_view_width_factor(info->get_view_width()) + 1e-10;
  const int64_t next_see = static_cast<int64_t>(see_time) + static_cast<int64_t>(period);
  const bool waiting = next_see < GetSeeDeadline();
  m_bWaitingSeeInfo = waiting;
  return waiting;
}
