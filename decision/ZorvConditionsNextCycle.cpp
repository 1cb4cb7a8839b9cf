// Predicates of the next cycle, of what the player sees and of the see to come.
#include "decision/ZorvConditions.h"

#include <cmath>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"

// A larger margin shrinks the circle: a visible distance of 3 with margin 0.5 accepts up to 2.5.
// Without a self model the answer is false.
bool CZorvConditions::is_pos_in_visible_distance(_Pos p, double margin) const {
  const _PlayerModel* self = self_model();
  if (self == nullptr) {
    return false;
  }
  double limit = m_pClassPointers->GetParametersPointer()->get_visible_distance() - margin;
  return CZorvUtility::pp_dist(self->pos.value, p) <= limit;
}

bool CZorvConditions::is_pos_in_view_cone(_Pos p, double margin) const {
  const _PlayerModel* self = self_model();
  if (self == nullptr) {
    return false;
  }
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  double neck = utility->add_dir(self->body_angle.value, self->head_angle.value);
  double rel = utility->sub_dir(utility->pp_dir(self->pos.value, p), neck);
  double angle = info->get_view_angle(info->get_view_width_with_see_info());
  // Refused here, because a negative margin could otherwise turn a negative angle into a match.
  if (angle < 0.0) {
    return false;
  }
  // The sign of rel is dropped as the cone is symmetric about the neck: angle 120 with margin 10
  // leaves 50 to each side.
  return std::fabs(rel) <= angle / 2.0 - margin;
}

bool CZorvConditions::is_pos_visible(_Pos p, double distance_margin, double angle_margin) const {
  // Either test is enough: a position close behind the player can be outside the cone yet within
  // the circle.
  return is_pos_in_view_cone(p, angle_margin) || is_pos_in_visible_distance(p, distance_margin);
}
