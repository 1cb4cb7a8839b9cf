#include "server/ZorvSensorInfo.h"

CZorvSensorInfo::CZorvSensorInfo(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvSensorInfo::~CZorvSensorInfo() = default;

// Nothing to initialise until the sensor stores are built.
void CZorvSensorInfo::init_sensor_info() {}
