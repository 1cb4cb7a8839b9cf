#include "world_model/ZorvInfo.h"

CZorvInfo::CZorvInfo(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvInfo::~CZorvInfo() = default;
