#include "world_model/ZorvWorldModel.h"

void CZorvWorldModel::make_world_model_with_over_time_info() {}

void CZorvWorldModel::make_world_model() {}
