#include "frame/ZorvSignal.h"

CZorvSignal::CZorvSignal(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvSignal::~CZorvSignal() = default;
