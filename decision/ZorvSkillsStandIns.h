// Stand-ins for operations of other classes that the skills and the off-ball
// calculations call before those classes have them: each is small, defined and
// marked with the operation it stands in for, and goes once the real one exists.
#pragma once

#include <cmath>
#include <vector>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvTypes.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvKeepBall.h"
#include "world_model/ZorvWorldModel.h"

namespace zorv_pending {

// ---- Roles and geometry predicates (stand in for CZorvConditions') ----

inline bool is_defender(_PlayerRole role) {
  return role >= 2 && role <= 64;
}
inline bool is_midfielder(_PlayerRole role) {
  return role >= 128 && role <= 2048;
}
inline bool is_offender(_PlayerRole role) {
  return role >= 4096 && role <= 16384;
}
// Stands in for CZorvConditions::is_equal_to: a within d of b.
inline bool is_equal_to(_Pos a, _Pos b, double d) {
  return CZorvUtility::pp_square_dist(a, b) <= d * d;
}
// Stands in for CZorvConditions::is_pos_in_region.
inline bool is_pos_in_region(_Pos p, _Region r, double m) {
  return r.x_min - m <= p.x && p.x <= r.x_max + m && r.y_min - m <= p.y && p.y <= r.y_max + m;
}
// Stands in for CZorvConditions::is_pos_in_our_penalty_area.
inline bool is_pos_in_our_penalty_area(_Pos p, double m) {
  return is_pos_in_region(p, CZorvStatics::PENALTY_AREA, m);
}

// Stand in for CZorvConditions::is_tmate_near_to_pos and is_opp_near_to_pos: a
// known player of the current record within r of pos (the player itself skipped).
inline bool is_player_near_to_pos(CZorvClassPointers* p, bool tmates, _Pos pos, double r, bool goalie) {
  const _WorldModel* wm = p->GetWorldModelPointer()->get_world_model();
  const int self = p->GetInfoPointer()->get_unum() - 1;
  const _PlayerModel* players = tmates ? wm->tmates : wm->opps;
  for (int i = 0; i < 11; i++) {
    const _PlayerModel& m = players[i];
    if ((tmates && i == self) || m.pos.time == UNKNOWN_TIME || m.visibility.value == VISIBILITY_LOST) {
      continue;
    }
    if (!goalie && m.type.time != UNKNOWN_TIME && m.type.value == 18) {
      continue;
    }
    if (CZorvUtility::pp_square_dist(m.pos.value, pos) <= r * r) {
      return true;
    }
  }
  return false;
}
inline bool is_tmate_near_to_pos(CZorvClassPointers* p, _Pos pos, double r, bool goalie) {
  return is_player_near_to_pos(p, true, pos, r, goalie);
}
inline bool is_opp_near_to_pos(CZorvClassPointers* p, _Pos pos, double r, bool goalie) {
  return is_player_near_to_pos(p, false, pos, r, goalie);
}

// ---- Play-mode predicates (stand in for CZorvConditions'): the cache's flags ----

inline bool is_or_will_be_opp_kick(CZorvClassPointers* p) {
  return p->GetCachePointer()->get_now_or_later_opp_kick();
}
inline bool is_or_will_be_our_kick(CZorvClassPointers* p) {
  return p->GetCachePointer()->get_now_or_later_our_kick();
}
inline bool is_opp_goal_kick(CZorvClassPointers* p) {
  return p->GetCachePointer()->get_opp_goal_kick();
}
inline bool is_our_goal_kick(CZorvClassPointers* p) {
  return p->GetCachePointer()->get_our_goal_kick();
}
// Stands in for CZorvConditions::is_our_kick_off: never.
inline bool is_our_kick_off(CZorvClassPointers*) {
  return false;
}
// Stands in for CZorvConditions::is_our_goalie_catch_ball: never.
inline bool is_our_goalie_catch_ball(CZorvClassPointers*) {
  return false;
}
// Stands in for CZorvConditions::is_offside_trap: never.
inline bool is_offside_trap(CZorvClassPointers*) {
  return false;
}
// Stands in for CZorvConditions::is_receiving_see_info_next_cycle: always.
inline bool is_receiving_see_info_next_cycle(CZorvClassPointers*) {
  return true;
}

// Stands in for CZorvUtility::get_pos_most_close_to_target_pos_in_given_dir_out_of_restricted_area:
// the target itself.
inline _Pos get_pos_most_close_to_target_pos_in_given_dir_out_of_restricted_area(CZorvClassPointers*, _Pos,
                                                                                 _Pos, _Pos target, bool,
                                                                                 double) {
  return target;
}

// ---- Marking and attraction predicates (stand in for CZorvConditions') ----

// Stand in for CZorvConditions::is_pos_marked_by_tmate (both forms): nobody marks.
inline bool is_pos_marked_by_tmate(CZorvClassPointers*, _Pos, double, int* index, double, double, bool) {
  if (index != nullptr) {
    *index = -32768;
  }
  return false;
}
inline bool is_pos_marked_by_tmate(CZorvClassPointers*, _Pos, double, double, double, bool) {
  return false;
}
// Stands in for CZorvConditions::is_tmate_marking_pos: we do not mark it yet.
inline bool is_tmate_marking_pos(CZorvClassPointers*, _Pos, double, int, double, double) {
  return false;
}
// Stands in for CZorvConditions::is_tmate_trying_to_mark_pos: nobody else tries.
inline int is_tmate_trying_to_mark_pos(CZorvClassPointers*, _Pos, int, double, double, bool) {
  return -1;
}
// Stand in for CZorvConditions::is_tmate_attracted_by_pos_when_defends: first.
inline int is_tmate_attracted_by_pos_when_defends(CZorvClassPointers*, int, _Pos, _Pos, int, _PlayerRole,
                                                  double) {
  return 1;
}
inline int is_tmate_attracted_by_pos_when_defends(CZorvClassPointers*, int, _Pos, _Pos, int, double, bool) {
  return 1;
}

// Stands in for CZorvInfo::get_max_free_dist: no free room known.
inline double get_max_free_dist(CZorvClassPointers*, _Pos) {
  return 0.0;
}

}  // namespace zorv_pending
