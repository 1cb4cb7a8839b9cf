// Looking skills: a broad look with the body, and a look in one direction with the neck and the body.
#include "decision/skills/ZorvSkills.h"

#include <cmath>

#include "decision/conditions/ZorvConditions.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "server/ZorvSensorInfo.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"

namespace {

// Appends body and neck turns to the cycle's commands so that the player sees more of the pitch, a
// given direction or a given point. DoLookToBall and DoLookToPosition leave the geometry to
// look_to, and fall back on DoLookAround when a position or angle they need is unknown.
// DoLookSmart does its own reckoning and may cancel a queued command of importance 0 to make room
// for a body turn. Where a neck turn goes with a body turn, get_effective_turn first gives the
// angle the body will really cover, and the neck is reckoned from there.
constexpr double NO_VIEW_ANGLE = UNKNOWN_VALUE;

}  // namespace

// Gives the angle the body covers for a turn of `moment` at the player's present speed. With no
// valid own index (0 to 10) or no known velocity the moment comes back unchanged, as if the turn
// went in full.
double CZorvSkills::get_effective_turn(double moment) const {
  const CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  const int self = info->get_unum() - 1;
  if (self < 0 || self > 10 || wm->tmates[self].vel.time == UNKNOWN_TIME) {
    return moment;
  }
  return m_pClassPointers->GetUtilityPointer()->normalized_turn_body_dir(
      moment, CZorvUtility::speed_value(wm->tmates[self].vel.value), info->get_player_type());
}

// `angle` is a change from the present neck angle, not a direction on the pitch. False means that
// the array gave no slot and nothing was queued.
bool CZorvSkills::append_turn_neck(_CommandsArray* commands, double angle, _CommandImportance importance) {
  _Command* c = append_command(commands);
  if (c == nullptr) {
    return false;
  }
  c->name = COMMAND_TURN_NECK;
  c->importance = importance;
  c->dir = angle;
  return true;
}

void CZorvSkills::DoLookAround(_CommandsArray* commands, _CommandImportance importance, bool forced) {
  CZorvClassPointers* p = m_pClassPointers;
  const CZorvConditions* c = p->GetConditionsPointer();
  const CZorvInfo* info = p->GetInfoPointer();
  // The look is a body turn, so it gives way to a tackle in progress and to a main command already
  // queued.
  if (info->get_tackle_info() > 0 || c->is_one_main_command_this_cycle(commands)) {
    return;
  }
  if (!forced && !p->GetSensorInfoPointer()->is_received_see_info_this_cycle()) {
    return;
  }
  const double with_see = info->get_view_angle(info->get_view_width_with_see_info());
  const double now = info->get_view_angle(info->get_view_width());
  // A width outside the three has no angle: no turn is made of its marker.
  if (with_see == NO_VIEW_ANGLE || now == NO_VIEW_ANGLE) {
    return;
  }
  // A turn by half of each view angle would make the old and new views just touch; 5 degrees less
  // leaves an overlap. With 60 and 120 the moment is 30 + 60 - 5 = 85.
  const double moment = (with_see + now) / 2.0 - 5.0;
  if (c->is_turn_have_effect(moment, CZorvStatics::SECURE_TURN_DIR_THRESHOLD)) {
    append_turn(commands, moment, importance);
  }
}

void CZorvSkills::DoLookSmart(_CommandsArray* commands, double direction, _CommandImportance importance) {
  CZorvClassPointers* p = m_pClassPointers;
  const CZorvConditions* c = p->GetConditionsPointer();
  const CZorvUtility* u = p->GetUtilityPointer();
  const CZorvParameters* params = p->GetParametersPointer();
  const CZorvInfo* info = p->GetInfoPointer();
  if (commands == nullptr || !std::isfinite(direction)) {
    return;
  }
  const bool tackling = info->get_tackle_info() > 0;
  // Kept apart from `body`, which may take in a queued turn that is cancelled further down.
  const double own_body = info->get_body_angle();
  double body = own_body;
  const double neck = info->get_head_angle();
  int k = -1;
  bool main = c->is_one_main_command_this_cycle(commands, &k);
  _Command* cancelled = nullptr;
  _CommandName cancelled_name = COMMAND_UNKNOWN;

  // With the body already engaged, the neck is tried alone first.
  if (main || tackling) {
    _Command* queued = main && k >= 0 && k < COMMANDS_ARRAY_SIZE ? &commands->commands[k] : nullptr;
    if (!tackling && queued != nullptr && queued->name == COMMAND_TURN) {
      // The queued turn moves the body in the same cycle, so the neck is reckoned from where it
      // ends. With body 0, an effective turn of 40, neck 0 and direction 100, the neck turns 60.
      body = u->add_dir(body, get_effective_turn(queued->dir));
    }
    const double neck_turn = u->sub_dir(direction, body) - neck;
    if (c->is_possible_turn_neck_with_dir(neck_turn, 0.0)) {
      if (c->is_turn_neck_have_effect(neck_turn, CZorvStatics::SECURE_TURN_NECK_DIR_THRESHOLD)) {
        append_turn_neck(commands, neck_turn, importance);
      }
      // Also reached when the neck already points close enough: the look is then done and the
      // queued command stays.
      return;
    }
    // Only a queued command of importance 0 may be given up for a look; during a tackle, or with
    // no command found, the look is dropped.
    if (tackling || queued == nullptr || queued->importance != 0) {
      return;
    }
    // The queued command would keep the neck from the direction: it is
    // cancelled (kept in the array, never sent) and the body turns instead.
    if (queued->name == COMMAND_TURN) {
      // The cancelled turn will not happen, so its angle is taken out again.
      body = own_body;
    }
    cancelled = queued;
    cancelled_name = queued->name;
    queued->name = COMMAND_UNKNOWN;
    main = false;
  }
  // A cancelled command for which no body turn comes is put back: it was
  // cancelled to make room for the turn, and the cycle keeps a body command.
  // The neck turns appended after it were reckoned for another body direction.
  const int before = commands->count;
  auto restore_unless_turned = [&]() {
    if (cancelled == nullptr) {
      return;
    }
    for (int n = before; n < commands->count && n < COMMANDS_ARRAY_SIZE; n++) {
      if (commands->commands[n].name == COMMAND_TURN) {
        return;
      }
    }
    cancelled->name = cancelled_name;
    commands->count = before;
  };
  if (main || tackling) {
    return;
  }
  const double relative = u->sub_dir(direction, body);
  double moment = 0.0;
  double effective = 0.0;
  // Within the neck's limits the body need not turn, and `moment` and `effective` stay 0.
  const bool in_neck_range = (relative >= 0.0 && relative <= params->get_max_neck_ang()) ||
                             (relative >= params->get_min_neck_ang() && relative <= 0.0);
  if (!in_neck_range) {
    if (is_turn_undoing_last_turn(relative)) {
      // The body turned the other way last cycle: turning it back to look would
      // undo that turn. The neck turns as far as it goes toward the direction.
      const double toward = u->normalized_turn_neck_dir(neck, relative - neck);
      if (c->is_turn_neck_have_effect(toward, CZorvStatics::SECURE_TURN_NECK_DIR_THRESHOLD)) {
        append_turn_neck(commands, toward, importance);
      }
      restore_unless_turned();
      return;
    }
    // The whole angle is asked for, but speed may cut it short, and the neck makes up the rest.
    // With relative 120, an effective turn of 70 and neck 0, the neck turns 50.
    moment = relative;
    effective = get_effective_turn(moment);
  }
  const double neck_turn = u->sub_dir(direction, u->add_dir(body, effective)) - neck;
  // When even both turns together cannot reach the direction, neither is queued.
  if (c->is_possible_turn_neck_with_dir(neck_turn, 0.0)) {
    if (c->is_turn_have_effect(moment, CZorvStatics::SECURE_TURN_DIR_THRESHOLD)) {
      append_turn(commands, moment, importance);
    }
    if (c->is_turn_neck_have_effect(neck_turn, CZorvStatics::SECURE_TURN_NECK_DIR_THRESHOLD)) {
      append_turn_neck(commands, neck_turn, importance);
    }
  }
  restore_unless_turned();
}

// Brings `position` anywhere inside the view cone, not necessarily to its middle. `body` is the
// body direction the caller expects after any queued turn; `neck_only` keeps this call from adding
// a body turn.
void CZorvSkills::look_to(_CommandsArray* commands, _Pos position, _CommandImportance importance,
                          bool neck_only, double body) {
  CZorvClassPointers* p = m_pClassPointers;
  const CZorvConditions* c = p->GetConditionsPointer();
  const CZorvUtility* u = p->GetUtilityPointer();
  const CZorvParameters* params = p->GetParametersPointer();
  const CZorvInfo* info = p->GetInfoPointer();
  const double view = info->get_view_angle(info->get_view_width());
  if (view == NO_VIEW_ANGLE) {
    return;
  }
  const double half = view / 2.0;
  const double neck = info->get_head_angle();
  const double direction = u->pp_dir(info->get_pos(), position);
  const double relative = u->sub_dir(direction, body);
  double moment = 0.0;
  double effective = 0.0;
  // The neck limits are widened by half the view, since a point at the edge of the cone is still
  // seen. Were the limit 90 and the view 90, a point at 120 would need no body turn: the neck goes
  // to 90 and sees it 30 off centre.
  const bool in_reach =
      relative >= params->get_min_neck_ang() - half && relative <= params->get_max_neck_ang() + half;
  if (!in_reach && !neck_only) {
    moment = relative;
    effective = get_effective_turn(moment);
  }
  const double new_body = u->add_dir(body, effective);
  const double neck_turn = u->normalized_turn_neck_dir(neck, u->sub_dir(direction, new_body) - neck);
  // Angle between the point and the middle of the view after both turns. If it exceeds half the
  // view, the point would stay unseen and no turn is queued.
  const double seen_at = u->sub_dir(direction, u->add_dir(new_body, neck + neck_turn));
  if (std::fabs(seen_at) > half) {
    return;
  }
  if (!neck_only && c->is_turn_have_effect(moment, CZorvStatics::SECURE_TURN_DIR_THRESHOLD)) {
    append_turn(commands, moment, importance);
  }
  if (c->is_turn_neck_have_effect(neck_turn, CZorvStatics::SECURE_TURN_NECK_DIR_THRESHOLD)) {
    append_turn_neck(commands, neck_turn, importance);
  }
}

void CZorvSkills::DoLookToBall(_CommandsArray* commands, _CommandImportance importance) {
  const _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  const int self = m_pClassPointers->GetInfoPointer()->get_unum() - 1;
  if (self < 0 || self > 10 || wm->ball_pos.time == UNKNOWN_TIME ||
      wm->tmates[self].pos.time == UNKNOWN_TIME || wm->tmates[self].body_angle.time == UNKNOWN_TIME ||
      wm->tmates[self].head_angle.time == UNKNOWN_TIME) {
    // The fallback goes out with importance 1 whatever the caller gave, and unforced, so it turns
    // only in a cycle that brought see information.
    DoLookAround(commands, 1, false);
    return;
  }
  look_to(commands, wm->ball_pos.value, importance, false,
          m_pClassPointers->GetInfoPointer()->get_body_angle());
}

void CZorvSkills::DoLookToPosition(_CommandsArray* commands, _Pos position, _CommandImportance importance) {
  const _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  const CZorvUtility* u = m_pClassPointers->GetUtilityPointer();
  const int self = m_pClassPointers->GetInfoPointer()->get_unum() - 1;
  if (self < 0 || self > 10 || wm->tmates[self].pos.time == UNKNOWN_TIME ||
      wm->tmates[self].body_angle.time == UNKNOWN_TIME || wm->tmates[self].head_angle.time == UNKNOWN_TIME) {
    DoLookAround(commands, 1, false);
    return;
  }
  double body = m_pClassPointers->GetInfoPointer()->get_body_angle();
  bool main = false;
  // Looks for queued commands that occupy the body: any of them limits the look to the neck, and a
  // turn also shifts the body direction the neck is reckoned from.
  for (int i = 0; commands != nullptr && i < commands->count && i < COMMANDS_ARRAY_SIZE; i++) {
    const _CommandName name = commands->commands[i].name;
    if (name == COMMAND_CATCH || name == COMMAND_DASH || name == COMMAND_KICK || name == COMMAND_MOVE ||
        name == COMMAND_TACKLE || name == COMMAND_TURN) {
      main = true;
      if (name == COMMAND_TURN) {
        body = u->add_dir(body, get_effective_turn(commands->commands[i].dir));
      }
    }
  }
  look_to(commands, position, importance, main, body);
}
