#include "server/ZorvParameters.h"

CZorvParameters::CZorvParameters(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvParameters::~CZorvParameters() = default;
