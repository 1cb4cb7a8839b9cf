#include "server/ZorvScanInfo.h"

CZorvScanInfo::CZorvScanInfo(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvScanInfo::~CZorvScanInfo() = default;
