// The orders of players near the ball, worked out once per counted cycle.
#include "world_model/ZorvCache.h"

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvCyclesInfo.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvWorldModel.h"

// Ranks one team's players by squared distance to the ball, repeatedly picking the nearest one
// left. Both public methods pass their team's players and their own order record to one shared
// routine. That routine returns early when the record already carries the current total cycle
// count, so changes to the world model later in the same cycle do not alter the order.
void CZorvCache::set_order_of_tmates_near_to_ball() {
  _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  set_order_near_to_ball(wm->tmates, true, &m_OrderOfTmatesNearToBall.computed_at,
                         &m_OrderOfTmatesNearToBall.count, m_OrderOfTmatesNearToBall.index);
}

void CZorvCache::set_order_of_opps_near_to_ball() {
  _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  set_order_near_to_ball(wm->opps, false, &m_OrderOfOppsNearToBall.computed_at,
                         &m_OrderOfOppsNearToBall.count, m_OrderOfOppsNearToBall.index);
}

void CZorvCache::set_order_near_to_ball(const _PlayerModel* players, bool tmates, int* computed_at,
                                        int* count, int* index) {
  const int total_cycles = m_pClassPointers->GetCyclesInfoPointer()->get_total_cycles();
  if (*computed_at == total_cycles) {
    return;
  }
  const _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  const int now = wm->time;
  // A ball lost for more than 10 cycles keeps the old order; a ball never
  // placed has no position to measure from.
  if (wm->ball_visibility.value == VISIBILITY_LOST && wm->ball_visibility.time < now - 10) {
    // With now at 100, a lost ball with visibility time 89 stops here, while one with 90 goes on.
    // The stamp stays old as well, so a later call in the same cycle tries again.
    return;
  }
  if (wm->ball_pos.time == UNKNOWN_TIME) {
    return;
  }
  const _Pos ball = wm->ball_pos.value;
  const int tackle_cycles = m_pClassPointers->GetParametersPointer()->get_tackle_cycles();

  // An entry is set once a player is ranked or ruled out. Each pass ranks one player, so n cannot
  // pass 11.
  bool taken[11] = {};
  int n = 0;
  for (;;) {
    double best = NO_LIMIT_VALUE;
    int best_index = -1;
    for (int i = 0; i < 11; i++) {
      if (taken[i]) {
        continue;
      }
      const _PlayerModel& p = players[i];
      const bool recent = p.visibility.value != VISIBILITY_LOST || p.visibility.time >= now - 10;
      bool tackle_free = p.tackle_info.time == UNKNOWN_TIME;
      if (!tackle_free) {
        // The age counts in both directions, so a tackle time ahead of now also blocks. With 10
        // tackle cycles, now 100 and a tackle at 95, the age of 5 keeps an opponent out, but a
        // teammate whose tackle value is 0 stays in.
        const long age = static_cast<long>(now) - static_cast<long>(p.tackle_info.time);
        tackle_free = (age < 0 ? -age : age) >= tackle_cycles || (tmates && p.tackle_info.value == 0);
      }
      // A position that was never set is never measured.
      if (!recent || !tackle_free || p.pos.time == UNKNOWN_TIME) {
        taken[i] = true;
        continue;
      }
      const double dx = p.pos.value.x - ball.x;
      const double dy = p.pos.value.y - ball.y;
      const double d2 = dx * dx + dy * dy;
      // The strict comparison leaves the lower index first when two players are equally far away.
      if (d2 < best) {
        best = d2;
        best_index = i;
      }
    }
    if (best_index < 0) {
      break;
    }
    taken[best_index] = true;
    index[n++] = best_index;
  }
  *count = n;
  *computed_at = total_cycles;
}
