#include "server/ZorvCommandsList.h"

CZorvCommandsList::CZorvCommandsList(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvCommandsList::~CZorvCommandsList() = default;
