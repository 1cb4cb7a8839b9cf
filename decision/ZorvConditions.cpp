/*
 * Answers two kinds of question: whether the cycle's commands already hold one that acts on the
 * ball, and whether the player would see a position. Visibility is the union of two tests, a view
 * cone about the neck direction and a circle about the player, both measured from his own entry in
 * the world model. A number outside 1..11 has no such entry and makes both tests false. Positive
 * margins tighten the tests.
 */
#include "decision/ZorvConditions.h"

#include <cmath>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"

CZorvConditions::CZorvConditions(CZorvClassPointers* pClassPointers) : m_pClassPointers(pClassPointers) {}

CZorvConditions::~CZorvConditions() = default;

bool CZorvConditions::is_one_main_command_which_change_ball_state_this_cycle(
    const _CommandsArray* commands) const {
  int index = 0;
  return is_one_main_command_which_change_ball_state_this_cycle(commands, &index);
}

// Reports the first match only; index is left as it was when nothing matches, so callers must look
// at the result first.
bool CZorvConditions::is_one_main_command_which_change_ball_state_this_cycle(const _CommandsArray* commands,
                                                                             int* index) const {
  if (commands == nullptr) {
    return false;
  }
  int count = commands->count < 0
                  ? 0
                  : (commands->count > COMMANDS_ARRAY_SIZE ? COMMANDS_ARRAY_SIZE : commands->count);
  for (int i = 0; i < count; i++) {
    int name = commands->commands[i].name;
    if (is_command_in(BALL_COMMANDS_MASK, name)) {
      if (index != nullptr) {
        *index = i;
      }
      return true;
    }
  }
  return false;
}

bool CZorvConditions::is_pos_in_visible_distance(_Pos p, double margin) const {
  const _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  int unum = m_pClassPointers->GetInfoPointer()->get_unum();
  if (unum < 1 || unum > 11) {
    return false;
  }
  double limit = m_pClassPointers->GetParametersPointer()->get_visible_distance() - margin;
  return CZorvUtility::pp_dist(wm->tmates[unum - 1].pos.value, p) <= limit;
}

bool CZorvConditions::is_pos_in_view_cone(_Pos p, double margin) const {
  const _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  int unum = info->get_unum();
  if (unum < 1 || unum > 11) {
    return false;
  }
  const _PlayerModel& self = wm->tmates[unum - 1];
  CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  // The head angle is relative to the body, so the sum is the absolute direction on which the cone
  // is centred.
  double neck = utility->add_dir(self.body_angle.value, self.head_angle.value);
  double rel = utility->sub_dir(utility->pp_dir(self.pos.value, p), neck);
  const int width = info->get_view_width_with_see_info();
  if (width < VIEW_WIDTH_NARROW || width > VIEW_WIDTH_WIDE) {
    return false;
  }
  const double angle = info->get_view_angle(width);
  // A view angle of 90 with margin 5 accepts up to 40 degrees to either side, the edge included.
  double half = angle / 2.0 - margin;
  return std::fabs(rel) <= half;
}

bool CZorvConditions::is_pos_visible(_Pos p, double distance_margin, double angle_margin) const {
  return is_pos_in_view_cone(p, angle_margin) || is_pos_in_visible_distance(p, distance_margin);
}
