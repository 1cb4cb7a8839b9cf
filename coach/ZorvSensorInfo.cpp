// The coach's sensor store: the last messages of each kind.
#include "coach/ZorvSensorInfo.h"

CZorvSensorInfo::CZorvSensorInfo(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {
  m_SeeGlobalInfo = _SeeGlobalInfo{};
  init_sensor_info();
}

CZorvSensorInfo::~CZorvSensorInfo() = default;

void CZorvSensorInfo::init_sensor_info() {
  m_SeeGlobalInfo.time = UNKNOWN_VALUE;
  m_SeeGlobalInfo.count = 0;
  m_bReceivedSeeGlobalInfoThisCycle = false;
}
