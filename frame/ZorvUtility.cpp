#include "frame/ZorvUtility.h"

CZorvUtility::CZorvUtility(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvUtility::~CZorvUtility() = default;
