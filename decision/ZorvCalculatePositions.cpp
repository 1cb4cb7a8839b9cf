/*
 * Stores the class pointers for the position calculations without ever deleting them.
 */
#include "decision/ZorvCalculatePositions.h"

CZorvCalculatePositions::CZorvCalculatePositions(CZorvClassPointers* pClassPointers)
    : m_pClassPointers(pClassPointers) {}

CZorvCalculatePositions::~CZorvCalculatePositions() = default;
