// Situation queries: who attacks, unknown opponent types, players ordered by
// distance to the ball, the teammate a position belongs to, free space.
#include "world_model/ZorvInfo.h"

#include <cmath>
#include <cstdlib>

#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvWorldModel.h"

namespace {

// Seen or heard recently: not lost, or seen within the last 10 cycles.
bool is_recent(const _PlayerModel& p, int now) {
  return p.visibility.value != VISIBILITY_LOST ||
         (p.visibility.time != UNKNOWN_TIME && p.visibility.time >= now - 10);
}

// A verdict counter never runs past this, however long a side keeps the ball.
constexpr int VERDICTS_MAX = 1000000;

// Saturates instead of counting on, so a counter cannot overflow; callers only test whether it is
// above zero.
int raised(int n) {
  return n < VERDICTS_MAX ? n + 1 : n;
}

// Squared distances sort the same way as distances, so the comparisons here need no square root.
// Limits compared with the result must be squared as well.
double square_dist(_Pos a, _Pos b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// Fills out with the indices of the players not skipped, nearest to the ball
// first; only squared distances below start_best (square metres) are ordered.
template <typename Order, typename Skip>
void order_near_to_ball(const _PlayerModel* players, _Pos ball, double start_best, Skip skip, Order* out) {
  // Marks both the players passed over and those already placed. Each pass of the outer loop
  // places the nearest one left: squared distances 9, 4 and 25 for players 0, 1 and 2 give the
  // order 1, 0, 2, and the next pass finds nobody and ends the loop.
  bool marked[11] = {};
  out->count = 0;
  for (;;) {
    double best = start_best;
    int best_index = -1;
    for (int i = 0; i < 11; i++) {
      if (marked[i]) {
        continue;
      }
      const _PlayerModel& p = players[i];
      if (skip(p)) {
        marked[i] = true;
        continue;
      }
      const double d = square_dist(p.pos.value, ball);
      // The strict comparison gives equal distances to the lower index, and keeps out players at
      // or beyond the starting limit.
      if (d < best) {
        best = d;
        best_index = i;
      }
    }
    if (best_index < 0) {
      break;
    }
    marked[best_index] = true;
    // Each pass that gets here has marked one more of the 11 players, so count cannot exceed 11
    // and out->index needs room for that many.
    out->index[out->count++] = best_index;
  }
}

// Whether a player's last tackle is less than tackle_cycles cycles away from now.
bool in_tackle(const _PlayerModel& p, int now, int tackle_cycles) {
  // The difference is taken without its sign, so a tackle time ahead of now counts as well: with
  // 10 tackle cycles at cycle 100, times 91 to 109 match.
  return p.tackle_info.time != UNKNOWN_TIME &&
         std::labs(static_cast<long>(now) - p.tackle_info.time) < tackle_cycles;
}

// The two orders of the known players near the current model's ball (ours or
// the opponents'); skip(player, now, tackle_cycles) passes over a player. Nothing
// without out.
template <typename Order, typename Skip>
void order_known_near_to_ball(CZorvClassPointers* pointers, bool ours, double start_best, Skip skip,
                              Order* out) {
  if (out == nullptr) {
    return;
  }
  const _WorldModel* wm = pointers->GetWorldModelPointer()->get_world_model();
  const int tackle_cycles = pointers->GetParametersPointer()->get_tackle_cycles();
  const int now = wm->time;
  order_near_to_ball(
      ours ? wm->tmates : wm->opps, wm->ball_pos.value, start_best,
      [&](const _PlayerModel& p) { return skip(p, now, tackle_cycles); }, out);
}

// Whether a player's estimate is recent enough to judge who reaches the ball.
bool recent_position(const _WorldModel* wm, const _KeepBall* first) {
  // With no player expected to reach the ball there is no estimate that could be out of date, so
  // this does not spoil freshness.
  if (first->index == KEEP_BALL_NO_PLAYER) {
    return true;
  }
  if (first->index < 0 || first->index > 10) {
    return false;
  }
  // Team 1 selects the opponents and any other value the teammates; the range check above must
  // come before this access.
  const _PlayerModel& p = (first->team == 1 ? wm->opps : wm->tmates)[first->index];
  return p.pos.time != UNKNOWN_TIME && p.pos.time >= wm->time - 10;
}

}  // namespace

// Gathers everything the two static verdict functions need, so that they decide from plain values
// without touching the cache or the world model.
CZorvInfo::_ActionStateFacts CZorvInfo::get_action_state_facts() const {
  CZorvCache* cache = m_pClassPointers->GetCachePointer();
  const _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  const int now = wm->time;
  _ActionStateFacts f = {};
  f.now_or_later_our_kick = cache->get_now_or_later_our_kick();
  f.now_or_later_opp_kick = cache->get_now_or_later_opp_kick();
  f.first_tmate_cycles = cache->get_first_tmate_to_keep_ball_cycles();
  f.first_opp_cycles = cache->get_first_opp_to_keep_ball_cycles();
  // Fresh needs the ball's position and velocity from this cycle or the one before, and positions
  // at most 10 cycles old for the first players of both sides to reach the ball.
  f.fresh = wm->ball_pos.time != UNKNOWN_TIME && wm->ball_pos.time >= now - 1 &&
            wm->ball_vel.time != UNKNOWN_TIME && wm->ball_vel.time >= now - 1 &&
            recent_position(wm, cache->get_first_tmate_to_keep_ball()) &&
            recent_position(wm, cache->get_first_opp_to_keep_ball());
  f.stored = cache->get_action_state();
  f.stored_stable = cache->get_stable_action_state();
  return f;
}

// A kick, ours checked first, settles the state; otherwise our cycles to the ball less theirs are
// held against margin. With margin 2, 5 against 4 gives attack, 7 against 4 gives defence, and 6
// against 4 hits the margin exactly and keeps the stored state.
_ActionState CZorvInfo::action_state(const _ActionStateFacts& facts, int margin) {
  if (facts.now_or_later_our_kick) {
    return ACTION_STATE_ATTACK;
  }
  if (facts.now_or_later_opp_kick) {
    return ACTION_STATE_DEFENCE;
  }
  const long d = static_cast<long>(facts.first_tmate_cycles) - facts.first_opp_cycles;
  if (d > margin) {
    return ACTION_STATE_DEFENCE;
  }
  if (d < margin) {
    return ACTION_STATE_ATTACK;
  }
  return facts.stored;
}

// Works like action_state, but a verdict drawn from cycle counts needs backing by fresh data. Each
// counter holds the run of verdicts for its side, and raising one clears the other, so both are
// not raised together. Both pointers must be valid.
_ActionState CZorvInfo::stable_action_state(const _ActionStateFacts& facts, int margin, int* defence_verdicts,
                                            int* attack_verdicts) {
  if (facts.now_or_later_our_kick) {
    *defence_verdicts = 0;
    *attack_verdicts = raised(*attack_verdicts);
    return ACTION_STATE_ATTACK;
  }
  if (facts.now_or_later_opp_kick) {
    *attack_verdicts = 0;
    *defence_verdicts = raised(*defence_verdicts);
    return ACTION_STATE_DEFENCE;
  }
  const long d = static_cast<long>(facts.first_tmate_cycles) - facts.first_opp_cycles;
  _ActionState verdict = facts.stored_stable;
  if (d > margin) {
    verdict = ACTION_STATE_DEFENCE;
    // Stale facts leave both counters alone; such a verdict can only go along with a run that
    // fresh facts or a kick began earlier.
    if (facts.fresh) {
      *attack_verdicts = 0;
      *defence_verdicts = raised(*defence_verdicts);
    }
  } else if (d < margin) {
    verdict = ACTION_STATE_ATTACK;
    if (facts.fresh) {
      *defence_verdicts = 0;
      *attack_verdicts = raised(*attack_verdicts);
    }
  }
  // A fresh verdict has just raised its own counter and so passes at once. With attack at 3,
  // defence at 0 and a stale defence verdict, neither test holds and the stored stable state is
  // returned.
  if (verdict == ACTION_STATE_DEFENCE && *defence_verdicts > 0) {
    return ACTION_STATE_DEFENCE;
  }
  if (verdict == ACTION_STATE_ATTACK && *attack_verdicts > 0) {
    return ACTION_STATE_ATTACK;
  }
  return facts.stored_stable;
}

_ActionState CZorvInfo::get_action_state(int margin) const {
  return action_state(get_action_state_facts(), margin);
}

// Not const, because each call may lengthen or reset a run: two calls in one cycle with the same
// fresh facts count as two verdicts.
_ActionState CZorvInfo::get_stable_action_state(int margin) {
  int defence = m_iDefenceVerdictsInARow;
  int attack = m_iAttackVerdictsInARow;
  _ActionState state = stable_action_state(get_action_state_facts(), margin, &defence, &attack);
  m_iDefenceVerdictsInARow = defence;
  m_iAttackVerdictsInARow = attack;
  return state;
}

// A recent opponent with a known visibility time adds one, and one whose type the coach has told
// takes one away, so the two cancel. Eight such opponents, five of them told, give 3.
int CZorvInfo::get_count_of_unknown_opp_player_types() const {
  const _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  CZorvStrategy* strategy = m_pClassPointers->GetStrategyPointer();
  int count = 0;
  for (int i = 0; i < 11; i++) {
    const _PlayerModel& p = wm->opps[i];
    if (!is_recent(p, wm->time)) {
      continue;
    }
    if (p.visibility.time != UNKNOWN_TIME) {
      count++;
    }
    if (strategy->GetOppPlayerTypeFromCoach(i)->type != PLAYER_TYPE_UNKNOWN) {
      count--;
    }
  }
  return count;
}

void CZorvInfo::get_order_of_known_opps_near_to_ball(_OrderOfOppsArray* out) const {
  order_known_near_to_ball(
      m_pClassPointers, false, CZorvStatics::SQUARE_PITCH_DIST_MAX_WITH_MARK,
      [](const _PlayerModel& p, int now, int tackle_cycles) {
        // Lost for more than 100 cycles, tackling (and so standing still), or never
        // placed: not ordered.
        const bool long_lost = p.visibility.value == VISIBILITY_LOST &&
                               (p.visibility.time == UNKNOWN_TIME || p.visibility.time < now - 100);
        // At cycle 500 a lost opponent last seen at 400 is still ordered, while one last seen at
        // 399 is not.
        return long_lost || in_tackle(p, now, tackle_cycles) || p.pos.time == UNKNOWN_TIME;
      },
      out);
}

void CZorvInfo::get_order_of_known_tmates_near_to_ball(_OrderOfTmatesArray* out) const {
  order_known_near_to_ball(
      m_pClassPointers, true, NO_LIMIT_VALUE,
      [](const _PlayerModel& p, int now, int tackle_cycles) {
        // Looser than the rule for opponents: a teammate has no age limit once it has a visibility
        // time, and a recent tackle rules it out only when its tackle value is nonzero.
        return p.visibility.time == UNKNOWN_TIME ||
               (in_tackle(p, now, tackle_cycles) && p.tackle_info.value != 0);
      },
      out);
}

// Compares pos with the place the strategy gives each teammate for this ball, not with where the
// teammates are now. The result is an index from 0, not a uniform number, and UNKNOWN_VALUE if
// nobody was chosen.
int CZorvInfo::get_tmate_number_most_attracted_by_pos(_Pos pos, _Pos ball, _ActionState state,
                                                      bool with_goalie) const {
  const _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  const CZorvStrategy* strategy = m_pClassPointers->GetStrategyPointer();
  double best = NO_LIMIT_VALUE;
  int best_index = UNKNOWN_VALUE;
  for (int i = 0; i < 11; i++) {
    if (!with_goalie && wm->tmates[i].type.value == PLAYER_TYPE_GOALIE) {
      continue;
    }
    // Any state other than attack uses the defending positions.
    const _Pos f = state != ACTION_STATE_ATTACK ? strategy->GetTmatePositionWhenDefends(ball, i)
                                                : strategy->GetTmatePositionWhenAttacks(ball, i);
    const double d = square_dist(f, pos);
    if (d < best) {
      best = d;
      best_index = i;
    }
  }
  return best_index;
}

// Gives the distance from pos to the nearest opponent listed in the cached order, so opponents
// missing from that order do not limit it. With an empty order the result is the root of the
// starting limit, not infinity.
double CZorvInfo::get_max_free_dist(_Pos pos) const {
  const _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  const _OrderOfOppsArray* order = m_pClassPointers->GetCachePointer()->get_order_of_opps_near_to_ball();
  double best = CZorvStatics::SQUARE_PITCH_DIST_MAX_WITH_MARK;
  const int count = clamped_count(order->count, 11);
  for (int k = 0; k < count; k++) {
    const int i = order->index[k];
    // Guards the access to wm->opps below: an index outside 0 to 10 is passed over and the
    // remaining entries still count.
    if (i < 0 || i > 10) {
      continue;
    }
    const double d = square_dist(wm->opps[i].pos.value, pos);
    if (d < best) {
      best = d;
    }
  }
  return std::sqrt(best);
}
