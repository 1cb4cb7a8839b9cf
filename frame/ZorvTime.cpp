#include "frame/ZorvTime.h"

CZorvTime::CZorvTime(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvTime::~CZorvTime() = default;
