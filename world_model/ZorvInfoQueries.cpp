#include <cmath>

#include "decision/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvSayBits.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "server/ZorvSensorRecords.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"

namespace {

// Seen or heard recently: not lost, or seen within the last 10 cycles.
bool is_recent(const _PlayerModel& p, int now) {
  return p.visibility.value != VISIBILITY_LOST ||
         (p.visibility.time != UNKNOWN_TIME && p.visibility.time >= now - 10);
}

}  // namespace

_Pos CZorvInfo::get_next_ball_speed(const _CommandsArray* commands) const {
  const _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  if (wm->ball_vel.time == UNKNOWN_TIME) {
    return {UNKNOWN_VALUE, UNKNOWN_VALUE};
  }
  _Pos v = wm->ball_vel.value;
  if (commands == nullptr) {
    return v;
  }
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  int unum = get_unum();
  const _PlayerModel* self = unum >= 1 && unum <= 11 ? &wm->tmates[unum - 1] : nullptr;
  bool pos_known = self != nullptr && self->pos.time != UNKNOWN_TIME;
  bool body_known = self != nullptr && self->body_angle.time != UNKNOWN_TIME;
  const int count = clamped_count(commands->count, COMMANDS_ARRAY_SIZE);
  for (int i = 0; i < count; i++) {
    const _Command& c = commands->commands[i];
    if (c.name == COMMAND_KICK && pos_known && body_known) {
      double body = self->body_angle.value;
      double rel = utility->sub_dir(utility->pp_dir(self->pos.value, wm->ball_pos.value), body);
      double dist = CZorvUtility::pp_dist(self->pos.value, wm->ball_pos.value);
      double e = 1.0 - 0.25 * std::fabs(rel) / 180.0 -
                 0.25 * (dist - params->get_player_size() - params->get_ball_size()) /
                     params->get_h_kickable_margin(get_player_type());
      _Pos a =
          CZorvUtility::polar(c.power * params->get_kick_power_rate() * e, utility->add_dir(body, c.dir));
      v = utility->normalized_ball_speed({v.x + a.x, v.y + a.y}, 1.0);
    } else if (c.name == COMMAND_TACKLE && body_known) {
      double body = self->body_angle.value;
      double rel =
          pos_known ? utility->sub_dir(utility->pp_dir(self->pos.value, wm->ball_pos.value), body) : 0.0;
      double power = params->get_max_back_tackle_power() +
                     (params->get_max_tackle_power() - params->get_max_back_tackle_power()) *
                         (1.0 - std::fabs(c.dir) / 180.0);
      double e = params->get_tackle_power_rate() * power * (1.0 - 0.5 * std::fabs(rel) / 180.0);
      _Pos a = CZorvUtility::polar(e, utility->add_dir(body, c.dir));
      v = utility->normalized_ball_speed({v.x + a.x, v.y + a.y}, 1.0);
    } else if (c.name == COMMAND_CATCH) {
      v = {0.0, 0.0};
    }
  }
  return v;
}

int CZorvInfo::get_minimal_steps_made_by_player_between_two_pos(_Pos observer, _Pos a, _Pos b) const {
  double d = CZorvUtility::pp_dist(a, b);
  double tolerance = (CZorvUtility::pp_dist(a, observer) + CZorvUtility::pp_dist(b, observer)) / 20.0;
  if (tolerance < 0.2) {
    tolerance = 0.2;
  }
  if (tolerance > d) {
    return 0;
  }
  double speed = m_pClassPointers->GetParametersPointer()->get_player_speed_max();
  if (!(speed > 0.0) || !std::isfinite(d)) {
    return NO_LIMIT_VALUE;
  }
  double steps = std::ceil((d - tolerance) / speed);
  return steps > NO_LIMIT_VALUE ? NO_LIMIT_VALUE : static_cast<int>(steps);
}

void CZorvInfo::get_player_most_near_to_pos(_Pos pos, int* tmate, int* opp) const {
  int best_tmate = UNKNOWN_VALUE;
  int best_opp = UNKNOWN_VALUE;
  const _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  int unum = get_unum();
  double best = CZorvStatics::SQUARE_PITCH_DIST_MAX_WITH_MARK;
  // Teammates first, then opponents, against one best square distance: an
  // opponent must be strictly nearer than every teammate to win.
  auto nearer = [&](const _PlayerModel(&players)[11], int skip, int* best_index) {
    for (int i = 0; i < 11; i++) {
      const _PlayerModel& p = players[i];
      if (i == skip || p.pos.time == UNKNOWN_TIME || !is_recent(p, wm->time)) {
        continue;
      }
      double dx = p.pos.value.x - pos.x;
      double dy = p.pos.value.y - pos.y;
      if (dx * dx + dy * dy < best) {
        best = dx * dx + dy * dy;
        *best_index = i;
      }
    }
  };
  nearer(wm->tmates, unum - 1, &best_tmate);
  nearer(wm->opps, -1, &best_opp);
  if (best_opp != UNKNOWN_VALUE) {
    best_tmate = UNKNOWN_VALUE;
  }
  if (tmate != nullptr) {
    *tmate = best_tmate;
  }
  if (opp != nullptr) {
    *opp = best_opp;
  }
}

bool CZorvInfo::get_opp_player_types_from_coach_message(const _HearInfo* hear) {
  if (hear == nullptr) {
    return false;
  }
  int types[CZorvSayBits::OPPONENTS];
  if (!CZorvSayBits::read_coach_types_message(hear->message, types)) {
    return false;
  }
  const _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  CZorvStrategy* strategy = m_pClassPointers->GetStrategyPointer();
  for (int i = 0; i < CZorvSayBits::OPPONENTS; i++) {
    // The opponents' goalie keeps the goalie type whatever the coach says.
    if (types[i] == CZorvSayBits::NOT_TOLD || wm->opps[i].type.value == PLAYER_TYPE_GOALIE) {
      continue;
    }
    _OppPlayerTypeFromCoach* record = strategy->GetOppPlayerTypeFromCoach(i);
    record->received = true;
    record->time = hear->time;
    record->type = types[i];
  }
  return true;
}
