#include "frame/ZorvClock.h"

CZorvClock::CZorvClock(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvClock::~CZorvClock() = default;
