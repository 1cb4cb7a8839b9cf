#include "decision/ZorvConditions.h"

CZorvConditions::CZorvConditions(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvConditions::~CZorvConditions() = default;
