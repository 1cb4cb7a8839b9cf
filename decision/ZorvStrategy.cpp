#include "decision/ZorvStrategy.h"

CZorvStrategy::CZorvStrategy(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvStrategy::~CZorvStrategy() = default;
