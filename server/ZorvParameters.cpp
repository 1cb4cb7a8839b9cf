#include "server/ZorvParameters.h"

CZorvParameters::CZorvParameters(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvParameters::~CZorvParameters() = default;

// Until parameter reception is built, the built-in defaults stand and reception "succeeds".
bool CZorvParameters::GetParameters() {
  return true;
}
