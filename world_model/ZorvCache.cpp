#include "world_model/ZorvCache.h"

CZorvCache::CZorvCache(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvCache::~CZorvCache() = default;
