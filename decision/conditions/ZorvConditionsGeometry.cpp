// Predicates of areas, roles, kickable areas, nearness, the offside trap and marking.
#include "decision/conditions/ZorvConditions.h"

#include <algorithm>
#include <cmath>

#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvMessage.h"
#include "world_model/ZorvWorldModel.h"

namespace {

// The valid entries of a cache order: at most eleven, each an index 0..10.
template <typename Order, typename Visit>
bool walk_order(const Order* order, Visit visit) {
  // Bounds the count, so a bad one cannot read past the eleven entries.
  int count = std::clamp(order->count, 0, 11);
  for (int n = 0; n < count; n++) {
    int i = order->index[n];
    // An index outside 0..10 is passed over and the walk goes on. A visitor that returns true ends
    // the walk, and the result tells whether that happened.
    if (i >= 0 && i <= 10 && visit(i)) {
      return true;
    }
  }
  return false;
}

}  // namespace

// Players are tried in order of nearness to the ball, not to p. When several kickable areas cover
// p, index gets the one earliest in that order, not necessarily the one closest to p.
bool CZorvConditions::pos_in_kickable_area(_Pos p, bool opps, int* index, bool goalie_allowed) const {
  const _WorldModel* wm = world_model();
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  CZorvCache* cache = m_pClassPointers->GetCachePointer();
  // Uniform numbers start at 1 and the arrays at 0. The value is only compared here, so a number
  // outside 1..11 just excludes nobody.
  int self = m_pClassPointers->GetInfoPointer()->get_unum() - 1;
  const _PlayerModel* players = opps ? wm->opps : wm->tmates;
  int found = UNKNOWN_VALUE;
  auto test = [&](int i) {
    const _PlayerModel& m = players[i];
    if ((!opps && i == self) || (!goalie_allowed && m.type.value == PLAYER_TYPE_GOALIE) ||
        m.pos.time == UNKNOWN_TIME) {
      return false;
    }
    // The radius depends on the player's type, so it is fetched for each candidate. Comparing
    // squares saves the root, and a point exactly on the edge counts as inside.
    double r = params->get_h_kickable_area(m.type.value);
    if (CZorvUtility::pp_square_dist(m.pos.value, p) <= r * r) {
      found = i;
      return true;
    }
    return false;
  };
  bool result = opps ? walk_order(cache->get_order_of_opps_near_to_ball(), test)
                     : walk_order(cache->get_order_of_tmates_near_to_ball(), test);
  // Written on failure too, when it holds UNKNOWN_VALUE. The index forms built on near_count
  // differ: they leave the caller's value alone when nobody is found.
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
  return is_pos_in_tmate_kickable_area(p, tmate_goalie_allowed) ||
         is_pos_in_opp_kickable_area(p, opp_goalie_allowed);
}

namespace {

// Lost, and last seen more than 10 cycles before the model's time.
bool lost_and_stale(const _Pair<_Visibility>& visibility, int now) {
  // The bound is strict: at time 50 a lost player last seen at 39 is stale, one seen at 40 is not.
  return visibility.value == VISIBILITY_LOST && visibility.time < now - 10;
}

// asin in degrees of a ratio clamped into -1..1 (0 / 0 counts as 1: on the spot).
double asin_deg(double ratio) {
  // NaN must be caught before the clamp, which would pass it through and make comparisons with the
  // result false.
  if (std::isnan(ratio)) {
    return 90.0;
  }
  return std::asin(std::clamp(ratio, -1.0, 1.0)) * RAD_TO_DEG;
}

// Tests the square around the ball rather than its circle, so near a corner of the area it is
// slightly generous. Touching an edge counts: with r 0.1, a ball centre 0.1 outside x_min still
// passes.
bool in_area(_Pos b, double r, _Region a) {
  return b.x + r >= a.x_min && b.x - r <= a.x_max && b.y + r >= a.y_min && b.y - r <= a.y_max;
}

}  // namespace

// An unknown ball position gives false. The ball's size is added, so a ball overlapping the line
// is already in the area.
bool CZorvConditions::is_ball_in_our_penalty_area() const {
  const _WorldModel* wm = world_model();
  return wm->ball_pos.time != UNKNOWN_TIME &&
         in_area(wm->ball_pos.value, m_pClassPointers->GetParametersPointer()->get_ball_size(),
                 CZorvStatics::PENALTY_AREA);
}

bool CZorvConditions::is_ball_in_opp_penalty_area() const {
  const _WorldModel* wm = world_model();
  return wm->ball_pos.time != UNKNOWN_TIME &&
         in_area(wm->ball_pos.value, m_pClassPointers->GetParametersPointer()->get_ball_size(),
                 CZorvStatics::OPP_PENALTY_AREA);
}

bool CZorvConditions::is_pos_in_opp_penalty_area(_Pos p, double margin) const {
  return is_pos_in_region(p, CZorvStatics::OPP_PENALTY_AREA, margin);
}

bool CZorvConditions::is_pos_in_our_penalty_area(_Pos p, double margin) const {
  return is_pos_in_region(p, CZorvStatics::PENALTY_AREA, margin);
}

// Here the ball's centre must be inside, without the allowance for its size. The first teammate of
// goalie type who is not stale decides the rest; if there is none, the ball alone is enough and
// the result is true.
bool CZorvConditions::is_ball_and_our_goalie_in_our_penalty_area() const {
  const _WorldModel* wm = world_model();
  if (wm->ball_pos.time == UNKNOWN_TIME || !is_pos_in_our_penalty_area(wm->ball_pos.value, 0.0)) {
    return false;
  }
  for (const _PlayerModel& m : wm->tmates) {
    if (m.type.value == PLAYER_TYPE_GOALIE && !lost_and_stale(m.visibility, wm->time)) {
      return is_pos_in_our_penalty_area(m.pos.value, 0.0);
    }
  }
  return true;
}

bool CZorvConditions::is_equal_to(_Pos a, _Pos b, double distance) {
  return CZorvUtility::pp_square_dist(a, b) <= distance * distance;
}

// Moves the ball by one step of v and compares its distance to the own goal centre before and
// after. It must grow strictly, so a zero v gives false.
bool CZorvConditions::is_secure_ball_speed_dir(_Pos v) const {
  _Pos b = m_pClassPointers->GetInfoPointer()->get_ball_pos();
  return CZorvUtility::pp_square_dist({b.x + v.x, b.y + v.y}, CZorvStatics::SELF_GOAL_CENTER_POS) >
         CZorvUtility::pp_square_dist(b, CZorvStatics::SELF_GOAL_CENTER_POS);
}

// Asks whether d1 and d2 differ by no more than the angle a circle of the given radius takes up at
// that distance. Radius 1 at distance 2 gives asin(0.5) = 30 degrees; with tolerance 5, a
// difference of up to 35 passes.
bool CZorvConditions::is_first_dir_near_to_second_dir(double d1, double d2, double distance, double radius,
                                                      double tolerance) const {
  // Inside the circle no direction can miss it. With a radius of zero or more this also keeps a
  // zero distance out of the division below.
  if (distance <= radius) {
    return true;
  }
  return asin_deg(radius / distance) + tolerance >=
         std::fabs(m_pClassPointers->GetUtilityPointer()->sub_dir(d1, d2));
}

bool CZorvConditions::is_defender(_PlayerRole role) {
  return is_defender_role(role);
}

bool CZorvConditions::is_midfielder(_PlayerRole role) {
  return is_midfielder_role(role);
}

bool CZorvConditions::is_offender(_PlayerRole role) {
  return is_offender_role(role);
}

namespace {

// Both time and cycle must match the last cycle, because the say model may still hold an older
// message; matching the kind alone would report that one again.
bool said_shift_last_cycle(CZorvClassPointers* registry, int kind) {
  const _MessageModel* say = registry->GetMessagePointer()->get_say_model();
  const CZorvCyclesInfo* cycles = registry->GetCyclesInfoPointer();
  return say->time == cycles->get_last_time() && say->cycle == cycles->get_last_cycle() &&
         say->shift_roles.kind == kind;
}

}  // namespace

bool CZorvConditions::was_last_cycle_sended_shift_request() const {
  return said_shift_last_cycle(m_pClassPointers, SHIFT_KIND_SAID_REQUEST);
}

bool CZorvConditions::was_last_cycle_sended_shift_acceptance() const {
  return said_shift_last_cycle(m_pClassPointers, SHIFT_KIND_SAID_ACCEPTANCE);
}

// Counts players within r of p, stopping as soon as n are found, so the result is no full total.
// index is overwritten at each hit: with n = 1 it names the first hit in order of nearness to the
// ball, and it stays untouched when there is none. The own player is left out among teammates.
int CZorvConditions::near_count(_Pos p, bool opps, int n, double r, bool goalie_allowed, int* index) const {
  const _WorldModel* wm = world_model();
  CZorvCache* cache = m_pClassPointers->GetCachePointer();
  int self = m_pClassPointers->GetInfoPointer()->get_unum() - 1;
  const _PlayerModel* players = opps ? wm->opps : wm->tmates;
  int count = 0;
  auto visit = [&](int i) {
    const _PlayerModel& m = players[i];
    if ((!opps && i == self) || (!goalie_allowed && m.type.value == PLAYER_TYPE_GOALIE) ||
        m.pos.time == UNKNOWN_TIME) {
      return false;
    }
    if (CZorvUtility::pp_square_dist(m.pos.value, p) <= r * r) {
      if (index != nullptr) {
        *index = i;
      }
      // The early stop assumes n is at least 1; the callers below pass 1 or raise their number to
      // it.
      return ++count >= n;
    }
    return false;
  };
  if (opps) {
    walk_order(cache->get_order_of_opps_near_to_ball(), visit);
  } else {
    walk_order(cache->get_order_of_tmates_near_to_ball(), visit);
  }
  return count;
}

bool CZorvConditions::is_opp_near_to_pos(_Pos p, double r, bool goalie_allowed) const {
  return near_count(p, true, 1, r, goalie_allowed, nullptr) >= 1;
}

bool CZorvConditions::is_tmate_near_to_pos(_Pos p, double r, bool goalie_allowed) const {
  return near_count(p, false, 1, r, goalie_allowed, nullptr) >= 1;
}

bool CZorvConditions::is_opps_near_to_pos(_Pos p, int n, double r, bool goalie_allowed) const {
  // Without this, a request for zero or fewer players would hold even with nobody near, since the
  // count starts at 0.
  int wanted = std::max(n, 1);
  return near_count(p, true, wanted, r, goalie_allowed, nullptr) >= wanted;
}

bool CZorvConditions::is_tmates_near_to_pos(_Pos p, int n, double r, bool goalie_allowed) const {
  int wanted = std::max(n, 1);
  return near_count(p, false, wanted, r, goalie_allowed, nullptr) >= wanted;
}

bool CZorvConditions::is_opp_near_to_pos(_Pos p, int* index, double r, bool goalie_allowed) const {
  return near_count(p, true, 1, r, goalie_allowed, index) >= 1;
}

bool CZorvConditions::is_tmate_near_to_pos(_Pos p, int* index, double r, bool goalie_allowed) const {
  return near_count(p, false, 1, r, goalie_allowed, index) >= 1;
}

bool CZorvConditions::is_player_near_to_pos(_Pos p, double r, bool tmate_goalie_allowed,
                                            bool opp_goalie_allowed) const {
  return is_tmate_near_to_pos(p, r, tmate_goalie_allowed) || is_opp_near_to_pos(p, r, opp_goalie_allowed);
}

// Compares opponents with a point q rather than with a player: true unless some opponent is
// strictly nearer to p than q is. Ties go to q, and an empty order gives true.
bool CZorvConditions::is_opp_most_near_to_pos(_Pos p, _Pos q) const {
  const _WorldModel* wm = world_model();
  double d = CZorvUtility::pp_square_dist(q, p);
  return !walk_order(m_pClassPointers->GetCachePointer()->get_order_of_opps_near_to_ball(), [&](int i) {
    return wm->opps[i].pos.time != UNKNOWN_TIME && CZorvUtility::pp_square_dist(wm->opps[i].pos.value, p) < d;
  });
}

// Same test for teammates. The own player is not filtered out here, so if the order lists him he
// competes with q as well.
bool CZorvConditions::is_tmate_most_near_to_pos(_Pos p, _Pos q) const {
  const _WorldModel* wm = world_model();
  double d = CZorvUtility::pp_square_dist(q, p);
  return !walk_order(m_pClassPointers->GetCachePointer()->get_order_of_tmates_near_to_ball(), [&](int i) {
    return wm->tmates[i].pos.time != UNKNOWN_TIME &&
           CZorvUtility::pp_square_dist(wm->tmates[i].pos.value, p) < d;
  });
}

bool CZorvConditions::is_self_most_near_to_pos(_Pos p, bool check_tmates, bool check_opps,
                                               bool tmate_goalie_allowed, bool opp_goalie_allowed) const {
  const _PlayerModel* self = self_model();
  if (self == nullptr) {
    return false;
  }
  const _WorldModel* wm = world_model();
  double d = CZorvUtility::pp_square_dist(self->pos.value, p);
  // Goes through the whole array instead of the cache order, so it filters for itself: the own
  // record, stale players, unknown positions and unwanted goalies are skipped. A tie leaves the
  // own player as the nearest.
  auto nearer = [&](const _PlayerModel* players, bool goalie_allowed) {
    for (int i = 0; i < 11; i++) {
      const _PlayerModel& m = players[i];
      // The own record is recognised by its address, so the same lambda serves both teams; no
      // opponent's record can match it.
      if (&m == self || lost_and_stale(m.visibility, wm->time) || m.pos.time == UNKNOWN_TIME ||
          (!goalie_allowed && m.type.value == PLAYER_TYPE_GOALIE)) {
        continue;
      }
      if (CZorvUtility::pp_square_dist(m.pos.value, p) < d) {
        return true;
      }
    }
    return false;
  };
  return !((check_tmates && nearer(wm->tmates, tmate_goalie_allowed)) ||
           (check_opps && nearer(wm->opps, opp_goalie_allowed)));
}

// The ball must be ahead of the own player by less than 26.25: from own_x -20, a ball at 6 passes
// and one at 6.25 does not. The opponents may need at most one cycle more than the teammates to
// get the ball.
bool CZorvConditions::offside_trap(bool trap_on, double ball_x, double own_x, bool opp_near_ball,
                                   int opp_cycles, int tmate_cycles) {
  // Widening to long long keeps the subtraction from overflowing when a cycle count is near the
  // limits of int.
  return trap_on && ball_x > own_x && ball_x - own_x < 26.25 && opp_near_ball &&
         static_cast<long long>(opp_cycles) - tmate_cycles <= 1;
}

bool CZorvConditions::is_offside_trap() const {
  const _PlayerModel* self = self_model();
  if (self == nullptr) {
    return false;
  }
  const _WorldModel* wm = world_model();
  CZorvCache* cache = m_pClassPointers->GetCachePointer();
  // Gathers the inputs for the pure rule above. An opposing goalie near the ball does not count as
  // the opponent who must be there.
  return offside_trap(
      m_pClassPointers->GetStrategyPointer()->get_offside_trap(), wm->ball_pos.value.x, self->pos.value.x,
      is_opp_near_to_pos(wm->ball_pos.value, CZorvStatics::SET_PIECE_DISTANCE, false),
      cache->get_first_opp_to_keep_ball_cycles(), cache->get_first_tmate_to_keep_ball_cycles());
}

// A blocker stands within distance of p, and the direction from p to him is within angle of dir.
// With dir 30 and angle 20, a teammate seen from p at 45 blocks, one at 55 does not.
bool CZorvConditions::is_tmate_blocking_pos(_Pos p, double dir, double distance, double angle) const {
  const _WorldModel* wm = world_model();
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  int self = m_pClassPointers->GetInfoPointer()->get_unum() - 1;
  return walk_order(m_pClassPointers->GetCachePointer()->get_order_of_tmates_near_to_ball(), [&](int i) {
    const _PlayerModel& m = wm->tmates[i];
    return i != self && m.pos.time != UNKNOWN_TIME && is_equal_to(m.pos.value, p, distance) &&
           std::fabs(utility->sub_dir(dir, utility->pp_dir(p, m.pos.value))) <= angle;
  });
}

// Checks one named teammate, with no exclusion of the own player or the goalie. A stale ball gives
// false before the index is used, and so does an index outside 0..10.
bool CZorvConditions::is_tmate_marking_pos(_Pos p, double dir, int index, double distance,
                                           double angle) const {
  const _WorldModel* wm = world_model();
  if (lost_and_stale(wm->ball_visibility, wm->time) || index < 0 || index > 10 ||
      wm->tmates[index].pos.time == UNKNOWN_TIME) {
    return false;
  }
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  _Pos mate = wm->tmates[index].pos.value;
  return is_equal_to(mate, p, distance) &&
         std::fabs(utility->sub_dir(dir, utility->pp_dir(p, mate))) <= angle;
}

bool CZorvConditions::is_pos_marked_by_tmate(_Pos p, double dir, int* index, double distance, double angle,
                                             bool goalie_allowed) const {
  const _WorldModel* wm = world_model();
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  int self = m_pClassPointers->GetInfoPointer()->get_unum() - 1;
  return walk_order(m_pClassPointers->GetCachePointer()->get_order_of_tmates_near_to_ball(), [&](int i) {
    const _PlayerModel& m = wm->tmates[i];
    if (i == self || (!goalie_allowed && m.type.value == PLAYER_TYPE_GOALIE) || m.pos.time == UNKNOWN_TIME) {
      return false;
    }
    // Set before the test, so after a false result it holds the last teammate examined. Callers
    // may use it as the marker only when the result is true.
    if (index != nullptr) {
      *index = i;
    }
    return is_equal_to(m.pos.value, p, distance) &&
           std::fabs(utility->sub_dir(dir, utility->pp_dir(p, m.pos.value))) <= angle;
  });
}

bool CZorvConditions::is_pos_marked_by_tmate(_Pos p, double dir, double distance, double angle,
                                             bool goalie_allowed) const {
  return is_pos_marked_by_tmate(p, dir, nullptr, distance, angle, goalie_allowed);
}

// Gives the index of the first teammate, in order of nearness to the ball, who already stands
// within radius of p or points at it and has the better defending spot; -1 when there is none. key
// is the opponent index left out of the checks for rival opponents, so that the one at p does not
// disqualify his own marker.
int CZorvConditions::is_tmate_trying_to_mark_pos(_Pos p, int key, double radius, double tolerance,
                                                 bool goalie_allowed) const {
  const _WorldModel* wm = world_model();
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  CZorvCache* cache = m_pClassPointers->GetCachePointer();
  const CZorvStrategy* strategy = m_pClassPointers->GetStrategyPointer();
  int self = m_pClassPointers->GetInfoPointer()->get_unum() - 1;
  int result = -1;
  walk_order(cache->get_order_of_tmates_near_to_ball(), [&](int g) {
    const _PlayerModel& mate = wm->tmates[g];
    if (g == self || (!goalie_allowed && mate.type.value == PLAYER_TYPE_GOALIE) ||
        mate.pos.time == UNKNOWN_TIME) {
      return false;
    }
    _Pos at = mate.pos.value;
    // Busy with another opponent.
    bool busy = walk_order(cache->get_order_of_opps_near_to_ball(), [&](int o) {
      return o != key && wm->opps[o].pos.time != UNKNOWN_TIME &&
             is_equal_to(wm->opps[o].pos.value, at, radius);
    });
    // Standing by another opponent rules a teammate out before his own closeness to p is looked
    // at, so someone between two opponents is not credited with key.
    if (busy) {
      return false;
    }
    if (is_equal_to(p, at, radius)) {
      result = g;
      return true;
    }
    // From here on the claim rests on the arm alone, so it must be known and at most 10 cycles
    // old.
    if (mate.arm_info.time == UNKNOWN_TIME || mate.arm_info.time < wm->time - 10) {
      return false;
    }
    // The arm's angle is relative to the head and the head's to the body, so the three are summed
    // into a direction on the pitch that can be compared with pp_dir.
    double pointing = utility->add_dir(utility->add_dir(mate.body_angle.value, mate.head_angle.value),
                                       mate.arm_info.value.target[1]);
    double e = std::fabs(utility->sub_dir(utility->pp_dir(at, p), pointing));
    double kickable = params->get_h_kickable_area(mate.type.value);
    double to_p = CZorvUtility::pp_square_dist(at, p);
    // An opponent in the pointing direction and nearer than p takes the pointing.
    bool other = walk_order(cache->get_order_of_opps_near_to_ball(), [&](int o) {
      if (o == key || wm->opps[o].pos.time == UNKNOWN_TIME) {
        return false;
      }
      _Pos t = wm->opps[o].pos.value;
      double d = CZorvUtility::pp_dist(at, t);
      double e_t = std::fabs(utility->sub_dir(utility->pp_dir(at, t), pointing));
      // Takes the opponent's kickable circle as seen from the teammate, plus tolerance. At
      // distance 0 the ratio is clamped or replaced, so the angle becomes 90 degrees. The second
      // condition lets an opponent behind p leave the pointing to p.
      return asin_deg(kickable / d) + tolerance >= e_t && CZorvUtility::pp_square_dist(at, t) < to_p;
    });
    if (other) {
      return false;
    }
    double d_p = std::sqrt(to_p);
    // Written as a negated comparison so that a NaN on either side rejects the teammate instead of
    // accepting him.
    if (!(tolerance + asin_deg(kickable / d_p) >= e)) {
      return false;
    }
    _Pos ball = wm->ball_pos.value;
    // Compares the spots the strategy assigns for defending, not where the two players stand now.
    // With spots 8 (own) and 5 (teammate) away from p the teammate is accepted; at equal distance
    // he is not, and the walk goes on.
    _Pos own_spot = strategy->GetTmatePositionWhenDefends(ball, self);
    _Pos mate_spot = strategy->GetTmatePositionWhenDefends(ball, g);
    if (CZorvUtility::pp_square_dist(own_spot, p) > CZorvUtility::pp_square_dist(mate_spot, p)) {
      result = g;
      return true;
    }
    return false;
  });
  return result;
}
