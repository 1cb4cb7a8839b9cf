// Agent information queries: steps between two positions, the player nearest a position, the coach's types.
#include "world_model/ZorvInfo.h"

#include <cmath>

#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvSayBits.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "server/ZorvSensorRecords.h"
#include "world_model/ZorvWorldModel.h"

namespace {

// Seen or heard recently: not lost, or seen within the last 10 cycles.
bool is_recent(const _PlayerModel& p, int now) {
  return p.visibility.value != VISIBILITY_LOST ||
         (p.visibility.time != UNKNOWN_TIME && p.visibility.time >= now - 10);
}

}  // namespace

// Takes a tolerance off the distance from a to b and divides the rest by the top player speed,
// rounding up. With a and b 10 m apart, the observer 20 m from each and a top speed of 1.0, the
// tolerance is 2.0 and the answer 8.
int CZorvInfo::get_minimal_steps_made_by_player_between_two_pos(_Pos observer, _Pos a, _Pos b) const {
  double d = CZorvUtility::pp_dist(a, b);
  // The sum over 20 is a tenth of the observer's mean distance to the two points, so far
  // observations are given more slack.
  double tolerance = (CZorvUtility::pp_dist(a, observer) + CZorvUtility::pp_dist(b, observer)) / 20.0;
  if (tolerance < 0.2) {
    tolerance = 0.2;
  }
  if (tolerance > d) {
    return 0;
  }
  double speed = m_pClassPointers->GetParametersPointer()->get_player_speed_max();
  // Written as a negation so that a NaN speed lands here too. A NaN distance also gets this far,
  // because the comparison with the tolerance is false for it.
  if (!(speed > 0.0) || !std::isfinite(d)) {
    return NO_LIMIT_VALUE;
  }
  double steps = std::ceil((d - tolerance) / speed);
  return clamped_int(steps, 0, NO_LIMIT_VALUE);
}

// At most one of the two outputs receives an index, counted from 0; the other gets UNKNOWN_VALUE,
// and both do when nobody qualifies. Either pointer may be null.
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
  // Uniform numbers start at 1 and indices at 0, hence the minus one that leaves out the agent
  // itself. The -1 passed for the opponents matches no index.
  nearer(wm->tmates, unum - 1, &best_tmate);
  nearer(wm->opps, -1, &best_opp);
  // The best distance carries over from the teammates' pass, so any opponent index set here has
  // already beaten the nearest teammate.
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
  // The whole message is read into a local array first, so a message that fails to parse leaves
  // the strategy's records untouched.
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
