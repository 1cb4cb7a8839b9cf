#include "world_model/ZorvWorldModel.h"

CZorvWorldModel::CZorvWorldModel(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvWorldModel::~CZorvWorldModel() = default;
