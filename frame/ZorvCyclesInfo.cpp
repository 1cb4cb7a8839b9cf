#include "frame/ZorvCyclesInfo.h"

CZorvCyclesInfo::CZorvCyclesInfo(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvCyclesInfo::~CZorvCyclesInfo() = default;
