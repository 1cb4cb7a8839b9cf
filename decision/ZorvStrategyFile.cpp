// The team strategy file and its reader.
#include "decision/ZorvStrategy.h"

void CZorvStrategy::LoadTeamStrategyFile(const char* /*path*/) {}

void CZorvStrategy::store_block_key(int /*key*/, int /*slot*/, const char* /*value_part*/,
                                    bool /*own_block*/) {}
