// The sensor store: the last parsed hear, sense_body, see and fullstate records.
#include "server/ZorvSensorInfo.h"

#include <cstring>

CZorvSensorInfo::CZorvSensorInfo(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {
  // The records are cleared bytewise, which is valid only while they stay plain data; a member
  // with a constructor, such as std::string, would break it.
  std::memset(&m_HearInfo, 0, sizeof(m_HearInfo));
  std::memset(&m_HearInfoOverTime, 0, sizeof(m_HearInfoOverTime));
  std::memset(&m_SenseBodyInfo, 0, sizeof(m_SenseBodyInfo));
  std::memset(&m_SeeInfo, 0, sizeof(m_SeeInfo));
  std::memset(&m_SeeInfoOverTime, 0, sizeof(m_SeeInfoOverTime));
  std::memset(&m_FullStateInfo, 0, sizeof(m_FullStateInfo));
  // init_sensor_info does not touch the over-time records, so their times must be marked unknown
  // here or they would read as cycle 0.
  m_HearInfoOverTime.time = UNKNOWN_VALUE;
  m_SeeInfoOverTime.time = UNKNOWN_VALUE;
  init_sensor_info();
}

CZorvSensorInfo::~CZorvSensorInfo() = default;

void CZorvSensorInfo::init_sensor_info() {
  {
    // The lock covers only the four times. The rest of each record keeps its old content, so a
    // reader must check the time before using the other fields.
    std::lock_guard<std::mutex> guard(m_Lock);
    m_HearInfo.time = UNKNOWN_VALUE;
    m_SenseBodyInfo.time = UNKNOWN_VALUE;
    m_SeeInfo.time = UNKNOWN_VALUE;
    m_FullStateInfo.time = UNKNOWN_VALUE;
  }
  // The flags are separate atomics cleared after the lock is released, so another thread may
  // briefly see some cleared and others still set.
  m_bHearThisCycle = false;
  m_bHearOverTimeThisCycle = false;
  m_bSenseBodyThisCycle = false;
  m_bSeeThisCycle = false;
  m_bSeeOverTimeThisCycle = false;
  m_bFullStateThisCycle = false;
}

void CZorvSensorInfo::set_hear_info(const _HearInfo& info) {
  // Stores the record only. The received-this-cycle flag is not raised here and has its own
  // setter, which the caller must call as well.
  std::lock_guard<std::mutex> guard(m_Lock);
  m_HearInfo = info;
}

void CZorvSensorInfo::set_hear_info_over_time(const _HearInfo& info) {
  // No copy_ operation exists for the over-time records, so they are read through the pointer
  // getter, without this lock.
  std::lock_guard<std::mutex> guard(m_Lock);
  m_HearInfoOverTime = info;
}

void CZorvSensorInfo::set_sense_body_info(const _SenseBodyInfo& info) {
  std::lock_guard<std::mutex> guard(m_Lock);
  m_SenseBodyInfo = info;
}

void CZorvSensorInfo::set_see_info(const _SeeInfo& info) {
  // The assignment copies the whole array of 81 objects whatever count says, so the lock is held
  // for the full record.
  std::lock_guard<std::mutex> guard(m_Lock);
  m_SeeInfo = info;
}

void CZorvSensorInfo::set_see_info_over_time(const _SeeInfo& info) {
  std::lock_guard<std::mutex> guard(m_Lock);
  m_SeeInfoOverTime = info;
}

void CZorvSensorInfo::set_fullstate_info(const _FullStateInfo& info) {
  std::lock_guard<std::mutex> guard(m_Lock);
  m_FullStateInfo = info;
}

void CZorvSensorInfo::copy_hear_info(_HearInfo* info) const {
  // The copy is made under the setters' lock, so it never mixes two messages; info must point to a
  // record, as it is written without a null check.
  std::lock_guard<std::mutex> guard(m_Lock);
  *info = m_HearInfo;
}

void CZorvSensorInfo::copy_sensebody_info(_SenseBodyInfo* info) const {
  std::lock_guard<std::mutex> guard(m_Lock);
  *info = m_SenseBodyInfo;
}

void CZorvSensorInfo::copy_see_info(_SeeInfo* info) const {
  std::lock_guard<std::mutex> guard(m_Lock);
  *info = m_SeeInfo;
}

void CZorvSensorInfo::copy_fullstate_info(_FullStateInfo* info) const {
  std::lock_guard<std::mutex> guard(m_Lock);
  *info = m_FullStateInfo;
}
