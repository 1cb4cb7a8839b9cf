// The sensor store: the last parsed record of each sensor kind, with its flags.
#pragma once

#include <atomic>
#include <mutex>

#include "server/ZorvSensorRecords.h"

class CZorvClassPointers;

// The last parsed record of each sensor kind, for the world-model update, and a
// received-this-cycle flag per record. The over-time records hold a hear or see
// that arrived before this cycle's sense_body and so belongs to the previous cycle.
//
// The receive thread writes the records; it alone may read them through the
// pointer getters. Another thread (the decision, the log writer) takes a copy with
// the copy_ operations, which share a short lock with the setters. The flags are
// atomic and may be read anywhere.
class CZorvSensorInfo {
 public:
  explicit CZorvSensorInfo(CZorvClassPointers* pClassPointers);
  virtual ~CZorvSensorInfo();

  // Times of the hear, sense_body, see and fullstate records to UNKNOWN_VALUE and every
  // flag to false; the over-time records are left as they are.
  void init_sensor_info();

  void set_hear_info(const _HearInfo& info);
  void set_hear_info_over_time(const _HearInfo& info);
  void set_sense_body_info(const _SenseBodyInfo& info);
  void set_see_info(const _SeeInfo& info);
  void set_see_info_over_time(const _SeeInfo& info);
  void set_fullstate_info(const _FullStateInfo& info);

  _HearInfo* get_hear_info() { return &m_HearInfo; }
  _HearInfo* get_hear_info_over_time() { return &m_HearInfoOverTime; }
  _SenseBodyInfo* get_sensebody_info() { return &m_SenseBodyInfo; }
  _SeeInfo* get_see_info() { return &m_SeeInfo; }
  _SeeInfo* get_see_info_over_time() { return &m_SeeInfoOverTime; }
  _FullStateInfo* get_fullstate_info() { return &m_FullStateInfo; }

  void copy_hear_info(_HearInfo* info) const;
  void copy_sensebody_info(_SenseBodyInfo* info) const;
  void copy_see_info(_SeeInfo* info) const;
  void copy_fullstate_info(_FullStateInfo* info) const;

  void set_received_hear_info_this_cycle(bool b) { m_bHearThisCycle = b; }
  void set_received_hear_info_over_time_this_cycle(bool b) { m_bHearOverTimeThisCycle = b; }
  void set_received_sensebody_info_this_cycle(bool b) { m_bSenseBodyThisCycle = b; }
  void set_received_see_info_this_cycle(bool b) { m_bSeeThisCycle = b; }
  void set_received_see_info_over_time_this_cycle(bool b) { m_bSeeOverTimeThisCycle = b; }
  void set_received_fullstate_info_this_cycle(bool b) { m_bFullStateThisCycle = b; }

  bool is_received_hear_info_this_cycle() const { return m_bHearThisCycle; }
  bool is_received_hear_info_over_time_this_cycle() const { return m_bHearOverTimeThisCycle; }
  bool is_received_sensebody_info_this_cycle() const { return m_bSenseBodyThisCycle; }
  bool is_received_see_info_this_cycle() const { return m_bSeeThisCycle; }
  bool is_received_see_info_over_time_this_cycle() const { return m_bSeeOverTimeThisCycle; }
  bool is_received_fullstate_info_this_cycle() const { return m_bFullStateThisCycle; }

 private:
  [[maybe_unused]] CZorvClassPointers* m_pClassPointers;
  _HearInfo m_HearInfo;
  _HearInfo m_HearInfoOverTime;
  _SenseBodyInfo m_SenseBodyInfo;
  _SeeInfo m_SeeInfo;
  _SeeInfo m_SeeInfoOverTime;
  _FullStateInfo m_FullStateInfo;
  std::atomic<bool> m_bHearThisCycle{false};
  std::atomic<bool> m_bHearOverTimeThisCycle{false};
  std::atomic<bool> m_bSenseBodyThisCycle{false};
  std::atomic<bool> m_bSeeThisCycle{false};
  std::atomic<bool> m_bSeeOverTimeThisCycle{false};
  std::atomic<bool> m_bFullStateThisCycle{false};
  mutable std::mutex m_Lock;
};
