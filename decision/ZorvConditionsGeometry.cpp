// Predicates of areas, roles, kickable areas, nearness, the offside trap and marking.
#include "decision/ZorvConditions.h"

#include <algorithm>
#include <cmath>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"

namespace {

constexpr _PlayerType GOALIE_TYPE = 18;

// The valid entries of a cache order: at most eleven, each an index 0..10.
template <typename Order, typename Visit>
bool walk_order(const Order* order, Visit visit) {
  int count = std::clamp(order->count, 0, 11);
  for (int n = 0; n < count; n++) {
    int i = order->index[n];
    // The visitor runs only on an index that fits the player arrays, and its first true ends the
    // walk, so the order decides which match wins.
    if (i >= 0 && i <= 10 && visit(i)) {
      return true;
    }
  }
  return false;
}

}  // namespace

// Walks the players in the cache's order of nearness to the ball, not to p, and stops at the first
// whose kickable radius reaches p. If several do, index gets the one that comes first in that
// order.
bool CZorvConditions::pos_in_kickable_area(_Pos p, bool opps, int* index, bool goalie_allowed) const {
  const _WorldModel* wm = world_model();
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  CZorvCache* cache = m_pClassPointers->GetCachePointer();
  int self = m_pClassPointers->GetInfoPointer()->get_unum() - 1;
  const _PlayerModel* players = opps ? wm->opps : wm->tmates;
  int found = -32768;
  auto test = [&](int i) {
    const _PlayerModel& m = players[i];
    // The player himself is left out only among teammates, since self indexes that team; the same
    // number among the opponents is another player.
    if ((!opps && i == self) || (!goalie_allowed && m.type.value == GOALIE_TYPE)) {
      return false;
    }
    double r = params->get_h_kickable_area(m.type.value);
    // Squares are compared, which spares a root: with r 1.1, a player 1 m away passes as 1 <=
    // 1.21, and the edge counts.
    if (CZorvUtility::pp_square_dist(m.pos.value, p) <= r * r) {
      found = i;
      return true;
    }
    return false;
  };
  bool result = opps ? walk_order(cache->get_order_of_opps_near_to_ball(), test)
                     : walk_order(cache->get_order_of_tmates_near_to_ball(), test);
  // Written on failure too, as -32768, so a caller must not index with it unless the result is
  // true.
  if (index != nullptr) {
    *index = found;
  }
  return result;
}

bool CZorvConditions::is_pos_in_opp_kickable_area(_Pos p, int* index, bool goalie_allowed) const {
  return pos_in_kickable_area(p, true, index, goalie_allowed);
}

bool CZorvConditions::is_pos_in_opp_kickable_area(_Pos p, bool goalie_allowed) const {
  return pos_in_kickable_area(p, true, nullptr, goalie_allowed);
}

bool CZorvConditions::is_pos_in_tmate_kickable_area(_Pos p, int* index, bool goalie_allowed) const {
  return pos_in_kickable_area(p, false, index, goalie_allowed);
}

bool CZorvConditions::is_pos_in_tmate_kickable_area(_Pos p, bool goalie_allowed) const {
  return pos_in_kickable_area(p, false, nullptr, goalie_allowed);
}

bool CZorvConditions::is_pos_in_player_kickable_area(_Pos p, bool tmate_goalie_allowed,
                                                     bool opp_goalie_allowed) const {
  // Teammates are tested first, and a match there skips the walk over the opponents.
  return is_pos_in_tmate_kickable_area(p, tmate_goalie_allowed) ||
         is_pos_in_opp_kickable_area(p, opp_goalie_allowed);
}
