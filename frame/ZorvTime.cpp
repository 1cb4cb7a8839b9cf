// The current-time object's construction.
#include "frame/ZorvTime.h"

CZorvTime::CZorvTime(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {
  init_time();
}

CZorvTime::~CZorvTime() = default;
