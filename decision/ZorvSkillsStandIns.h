// Stand-ins for operations of other classes that the skills and the off-ball
// calculations call before those classes have them: each is small, defined and
// marked with the operation it stands in for, and goes once the real one exists.
#pragma once

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvTypes.h"

namespace zorv_pending {

// Stands in for CZorvInfo::get_max_free_dist: no free room known.
inline double get_max_free_dist(CZorvClassPointers*, _Pos) {
  return 0.0;
}

}  // namespace zorv_pending
