#include "server/ZorvPlayMode.h"

CZorvPlayMode::CZorvPlayMode(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvPlayMode::~CZorvPlayMode() = default;
