#include "server/ZorvSensorInfo.h"

CZorvSensorInfo::CZorvSensorInfo(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvSensorInfo::~CZorvSensorInfo() = default;
