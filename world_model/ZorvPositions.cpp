#include "world_model/ZorvPositions.h"

CZorvPositions::CZorvPositions(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvPositions::~CZorvPositions() = default;
