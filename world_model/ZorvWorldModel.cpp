#include "world_model/ZorvWorldModel.h"

CZorvWorldModel::CZorvWorldModel(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvWorldModel::~CZorvWorldModel() = default;

// Nothing to initialise until the world-model ring is built.
void CZorvWorldModel::init_world_model() {}
