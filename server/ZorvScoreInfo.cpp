#include "server/ZorvScoreInfo.h"

CZorvScoreInfo::CZorvScoreInfo(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvScoreInfo::~CZorvScoreInfo() = default;
