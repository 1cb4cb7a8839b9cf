#include "frame/ZorvLogger.h"

CZorvLogger::CZorvLogger(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvLogger::~CZorvLogger() = default;
