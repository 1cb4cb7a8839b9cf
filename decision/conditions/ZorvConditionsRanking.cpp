// Predicates that rank the player among the candidates for a ball, a block or a formation spot.
#include "decision/conditions/ZorvConditions.h"

#include <algorithm>

#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvUtility.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvKeepBall.h"
#include "world_model/ZorvWorldModel.h"

namespace {

// The x limit of a player's blocking in metres, from its field fraction.
double x_max_limit_when_blocks(const CZorvStrategy* strategy, int k) {
  return CZorvStatics::x_of_fraction(strategy->get_x_max_limit_when_blocks(k));
}

// Sums turns and dashes but no kicks, and widens to long long before adding, so neither this sum
// nor a later margin overflows int.
long long cycles_of(const _KeepBall& kb) {
  return static_cast<long long>(kb.dash_cycles) + kb.turn_cycles;
}

// Linear search that stops at the first match; records carry a 0-based index while unum starts at
// 1, so index 6 is number 7. Without a match, or with a null list, *position is -1. The position
// pointer may be null.
bool find_self(const std::vector<_KeepBall>* list, int unum, int* position) {
  if (position != nullptr) {
    *position = -1;
  }
  if (list == nullptr) {
    return false;
  }
  for (size_t k = 0; k < list->size(); k++) {
    if ((*list)[k].index + 1 == unum) {
      if (position != nullptr) {
        *position = static_cast<int>(k);
      }
      return true;
    }
  }
  return false;
}

}  // namespace

bool CZorvConditions::is_reach_self_to_keep_ball(const std::vector<_KeepBall>* list, int* position) const {
  return find_self(list, m_pClassPointers->GetInfoPointer()->get_unum(), position);
}

bool CZorvConditions::is_reach_self_to_block_opp(const std::vector<_KeepBall>* list, int* position) const {
  return find_self(list, m_pClassPointers->GetInfoPointer()->get_unum(), position);
}

// Returns 0 when the player is not in the list or when n rivals beat him, otherwise 1 plus the
// number of rivals that do. With n = 2, extra = 1 and own cycles 10, a rival at 7 gives rank 2 and
// another at 8 ends it with 0. An n below 1 acts like 1. *position is set even when the result is
// 0.
int CZorvConditions::reach_rank(const std::vector<_KeepBall>* list, int* position, int n, bool goalie_allowed,
                                int extra, bool x_limit, bool role_filter, _PlayerRole mask) const {
  int at = -1;
  if (!find_self(list, m_pClassPointers->GetInfoPointer()->get_unum(), &at)) {
    if (position != nullptr) {
      *position = at;
    }
    return 0;
  }
  if (position != nullptr) {
    *position = at;
  }
  const CZorvStrategy* strategy = m_pClassPointers->GetStrategyPointer();
  double ball_x = m_pClassPointers->GetInfoPointer()->get_ball_pos().x;
  long long c = cycles_of((*list)[at]);
  int rank = 1;
  for (size_t k = 0; k < list->size(); k++) {
    const _KeepBall& kb = (*list)[k];
    // Just the record found for the player is left out, by its place in the list; the range check
    // keeps the strategy lookups below within players 0 to 10.
    if (static_cast<int>(k) == at || kb.index < 0 || kb.index > 10) {
      continue;
    }
    // These filters remove rivals and are not applied to the player himself, so his own role or x
    // limit has to be checked by the caller if it matters.
    if ((!goalie_allowed && kb.player_type == PLAYER_TYPE_GOALIE) ||
        (x_limit && x_max_limit_when_blocks(strategy, kb.index) < ball_x) ||
        (role_filter && (strategy->get_player_role_when_defends(kb.index) & mask) == 0)) {
      continue;
    }
    // A rival counts when he is faster by more than extra cycles, so with extra = 0 a tie still
    // leaves the player ahead.
    if (cycles_of(kb) + extra < c) {
      // n holds the places still open, so the search ends as soon as the last one is taken.
      if (n <= 1) {
        return 0;
      }
      rank++;
      n--;
    }
  }
  return rank;
}

int CZorvConditions::is_reach_self_to_keep_ball(const std::vector<_KeepBall>* list, int* position, int n,
                                                bool goalie_allowed, int extra) const {
  return reach_rank(list, position, n, goalie_allowed, extra, false, false, 0);
}

// Unlike the keep-ball variant, it ignores rivals whose blocking limit lies behind the ball's x,
// as they would not go that far.
int CZorvConditions::is_reach_self_to_block_opp(const std::vector<_KeepBall>* list, int* position, int n,
                                                bool goalie_allowed, int extra) const {
  return reach_rank(list, position, n, goalie_allowed, extra, true, false, 0);
}

int CZorvConditions::is_self_attracted_to_keep_ball(const std::vector<_KeepBall>* list, int* position, int n,
                                                    _PlayerRole role_mask, int extra) const {
  return reach_rank(list, position, n, true, extra, true, true, role_mask);
}

// Ranks by straight distance to the record's ball position instead of by cycles, over the cached
// teammates and not a list of records. A null record or one without a player gives 0.
int CZorvConditions::is_self_attracted_to_keep_ball(const _KeepBall* record, int n, _PlayerRole role_mask,
                                                    double margin) const {
  if (record == nullptr || record->index == KEEP_BALL_NO_PLAYER) {
    return 0;
  }
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const CZorvStrategy* strategy = m_pClassPointers->GetStrategyPointer();
  const _WorldModel* wm = world_model();
  const _OrderOfTmatesArray* order = m_pClassPointers->GetCachePointer()->get_order_of_tmates_near_to_ball();
  double d = CZorvUtility::pp_dist(info->get_pos(), record->ball_pos);
  double ball_x = info->get_ball_pos().x;
  int self = info->get_unum() - 1;
  int rank = 1;
  // The clamp turns a negative count into an empty loop and stops after eleven entries. The order
  // of the entries does not change the result, since each nearer teammate adds one wherever he
  // stands.
  for (int m = 0; m < std::clamp(order->count, 0, 11); m++) {
    // A teammate is passed over when his position is unknown, his defensive role shares no bit
    // with the mask, or his x limit is behind the ball. The goalie gets no special treatment here.
    int k = order->index[m];
    if (k < 0 || k > 10 || k == self || wm->tmates[k].pos.time == UNKNOWN_TIME ||
        (strategy->get_player_role_when_defends(k) & role_mask) == 0 ||
        x_max_limit_when_blocks(strategy, k) < ball_x) {
      continue;
    }
    // The margin favours the player: at d = 10 and margin = 1 a teammate 9.5 m away does not count
    // as nearer, while one at 8.5 m does.
    if (d > CZorvUtility::pp_dist(wm->tmates[k].pos.value, record->ball_pos) + margin) {
      if (n <= 1) {
        return 0;
      }
      rank++;
      n--;
    }
  }
  return rank;
}

// Ranks player i by how near his formation spot is to t, with the same 0-or-rank result and
// countdown of n as reach_rank. His own candidate flag is not looked at.
int CZorvConditions::formation_rank(int i, _Pos t, const _Pos spots[11], const bool candidate[11], int n,
                                    double margin) {
  if (i < 0 || i > 10) {
    return 0;
  }
  double d = CZorvUtility::pp_dist(spots[i], t);
  // This must come before the squaring, which loses the sign: with d = 1 and margin = 3, g would
  // be 4 and a rival at 1.5 m (2.25) would wrongly pass as nearer.
  if (margin >= d) {
    return 1;
  }
  // Squared once so that rivals need no square root. For d = 5 and margin = 1, g is 16: a rival at
  // 3.9 m (15.21) is ahead, one at 4.5 m (20.25) is not.
  double g = (d - margin) * (d - margin);
  int rank = 1;
  for (int k = 0; k < 11; k++) {
    if (k == i || !candidate[k]) {
      continue;
    }
    if (CZorvUtility::pp_square_dist(spots[k], t) < g) {
      if (n <= 1) {
        return 0;
      }
      rank++;
      n--;
    }
  }
  return rank;
}

// Gathers the spot of each of the eleven for a ball at q and marks who competes, then leaves the
// counting to formation_rank. The public overloads below differ just in the flags they pass.
int CZorvConditions::attraction_rank(int i, _Pos q, _Pos t, const std::vector<_KeepBall>* list, int n,
                                     bool role_filter, _PlayerRole mask, double margin, bool attacks,
                                     bool equilibrated) const {
  if (i < 0 || i > 10) {
    return 0;
  }
  const CZorvStrategy* strategy = m_pClassPointers->GetStrategyPointer();
  _Pos spots[11];
  bool candidate[11];
  for (int k = 0; k < 11; k++) {
    // The equilibrated spots are asked for the defence state and do not depend on q or on attacks.
    if (equilibrated) {
      spots[k] = strategy->GetEquilibratedTmatePosition(k, ACTION_STATE_DEFENCE);
    } else {
      spots[k] =
          attacks ? strategy->GetTmatePositionWhenAttacks(q, k) : strategy->GetTmatePositionWhenDefends(q, k);
    }
    _PlayerRole role =
        attacks ? strategy->get_player_role_when_attacks(k) : strategy->get_player_role_when_defends(k);
    candidate[k] = strategy->get_player_strategy_received(k) && (!role_filter || (role & mask) != 0);
  }
  // A null list means no narrowing, whereas an empty one removes all rivals and leaves player i
  // with rank 1.
  if (list != nullptr) {
    bool listed[11] = {};
    for (const _KeepBall& kb : *list) {
      if (kb.index >= 0 && kb.index <= 10) {
        listed[kb.index] = true;
      }
    }
    for (int k = 0; k < 11; k++) {
      candidate[k] = candidate[k] && listed[k];
    }
  }
  return formation_rank(i, t, spots, candidate, n, margin);
}

int CZorvConditions::is_tmate_attracted_by_pos_when_defends(int i, _Pos q, _Pos t,
                                                            const std::vector<_KeepBall>* list, int n,
                                                            _PlayerRole mask, double margin) const {
  return attraction_rank(i, q, t, list, n, true, mask, margin, false, false);
}

int CZorvConditions::is_tmate_attracted_by_pos_when_defends(int i, _Pos q, _Pos t,
                                                            const std::vector<_KeepBall>* list, int n,
                                                            double margin) const {
  return attraction_rank(i, q, t, list, n, false, 0, margin, false, false);
}

int CZorvConditions::is_tmate_attracted_by_pos_when_defends(int i, _Pos q, _Pos t, int n, _PlayerRole mask,
                                                            double margin) const {
  return attraction_rank(i, q, t, nullptr, n, true, mask, margin, false, false);
}

// The one overload that can ask for equilibrated spots; with that flag set, q has no effect.
int CZorvConditions::is_tmate_attracted_by_pos_when_defends(int i, _Pos q, _Pos t, int n, double margin,
                                                            bool equilibrated) const {
  return attraction_rank(i, q, t, nullptr, n, false, 0, margin, false, equilibrated);
}

int CZorvConditions::is_tmate_attracted_by_pos_when_attacks(int i, _Pos q, _Pos t,
                                                            const std::vector<_KeepBall>* list, int n,
                                                            _PlayerRole mask, double margin) const {
  return attraction_rank(i, q, t, list, n, true, mask, margin, true, false);
}

int CZorvConditions::is_tmate_attracted_by_pos_when_attacks(int i, _Pos q, _Pos t,
                                                            const std::vector<_KeepBall>* list, int n,
                                                            double margin) const {
  return attraction_rank(i, q, t, list, n, false, 0, margin, true, false);
}

int CZorvConditions::is_tmate_attracted_by_pos_when_attacks(int i, _Pos q, _Pos t, int n, _PlayerRole mask,
                                                            double margin) const {
  return attraction_rank(i, q, t, nullptr, n, true, mask, margin, true, false);
}

int CZorvConditions::is_tmate_attracted_by_pos_when_attacks(int i, _Pos q, _Pos t, int n,
                                                            double margin) const {
  return attraction_rank(i, q, t, nullptr, n, false, 0, margin, true, false);
}
