// The calculations' construction; the calculations themselves are in the ZorvCalculatePositions*.cpp themes.
#include "decision/positions/ZorvCalculatePositions.h"

CZorvCalculatePositions::CZorvCalculatePositions(CZorvClassPointers* pClassPointers)
    : m_pClassPointers(pClassPointers) {}

CZorvCalculatePositions::~CZorvCalculatePositions() = default;
