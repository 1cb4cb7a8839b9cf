// Off-ball positions: clearing, demarcation, the hidden free spot, pressing, pass blocking and the goalie's
// spot.
#include "decision/positions/ZorvCalculatePositions.h"

#include <algorithm>
#include <cmath>

#include "decision/conditions/ZorvConditions.h"
#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"

namespace {

// Ends the radii and directions arrays of calc_demarcate_pos and also serves as its starting cost,
// so a candidate is taken as soon as its cost is below this value.
constexpr double END_OF_LIST = NO_LIMIT_VALUE;
// The pressing line's band: from a free kick's distance (9.15 m) behind the line to
// one and a half of it ahead. The product is the double just above 13.725, the
// limit the band has always had.
constexpr double PRESSING_BEHIND_LINE = CZorvStatics::SET_PIECE_DISTANCE;
constexpr double PRESSING_AHEAD_OF_LINE = 1.5 * PRESSING_BEHIND_LINE;
// Stops the build if a changed SET_PIECE_DISTANCE would bring the product down to 13.725 or less,
// which would narrow the band.
static_assert(PRESSING_AHEAD_OF_LINE > 13.725);

// Player arrays are indexed 0 to 10 while uniform numbers start at 1, so callers pass get_unum() -
// 1 and test the result here before indexing with it.
bool valid_index(int i) {
  return i >= 0 && i <= 10;
}

// An opponent counts unless he has been lost for more than 10 cycles.
bool counted(const _PlayerModel& m, int now) {
  if (m.pos.time == UNKNOWN_TIME) {
    return false;
  }
  // The cut-off is strict: at cycle 100 an opponent lost at cycle 90 still counts, one lost at 89
  // does not.
  return !(m.visibility.value == VISIBILITY_LOST && m.visibility.time < now - 10);
}

// A position advanced by its velocity when that was observed this cycle, kept
// inside the pitch.
_Pos advanced(_Pos pos, const _Pair<_Pos>& vel, int now) {
  if (vel.time == now) {
    pos = {pos.x + vel.value.x, pos.y + vel.value.y};
  }
  return CZorvUtility::normalized_pos_inside_pitch(pos);
}

// The player's own kickable or catchable area by his recorded type.
double control_area(const CZorvParameters* params, const _PlayerModel& m, bool catchable_for_goalie) {
  const _PlayerType t = m.type.time == UNKNOWN_TIME ? PLAYER_TYPE_UNKNOWN : m.type.value;
  // The larger role of the goalie's hands matters only to callers that ask for it; with the flag
  // false a goalie is measured by his kickable area like the others.
  if (catchable_for_goalie && t == PLAYER_TYPE_GOALIE) {
    return params->get_catchable_area();
  }
  return params->get_h_kickable_area(t);
}

}  // namespace

// Picks the nearer of two borders: our goal line or the touch line on the player's side. With half
// sizes of 52.5 and 34, a player at (-20, 20) is 32.5 from the goal line and 14 from the touch
// line, so he gets (-20, 34). Ties go to the goal line, as does everything in penalty play mode.
// Towards the goal line, y is held at or beyond the penalty area's edge, which keeps the target
// away from the goal mouth.
bool CZorvCalculatePositions::calc_clearable_pos(_Pos* out) {
  const _Pos self = m_pClassPointers->GetInfoPointer()->get_pos();
  const bool penalty = m_pClassPointers->GetInfoPointer()->get_penalty_play_mode();
  if (self.y > 0.0) {
    if (std::fabs(-CZorvStatics::PITCH_HALF_LENGTH - self.x) >
            std::fabs(CZorvStatics::PITCH_HALF_WIDTH - self.y) &&
        !penalty) {
      *out = {self.x, CZorvStatics::PITCH_HALF_WIDTH};
    } else {
      *out = {-CZorvStatics::PITCH_HALF_LENGTH, std::max(self.y, CZorvStatics::PENALTY_AREA.y_max)};
    }
  } else {
    // Mirror of the branch above for negative y; y = 0 also lands here, so min and y_min replace
    // max and y_max.
    if (std::fabs(-CZorvStatics::PITCH_HALF_LENGTH - self.x) >
            std::fabs(-CZorvStatics::PITCH_HALF_WIDTH - self.y) &&
        !penalty) {
      *out = {self.x, -CZorvStatics::PITCH_HALF_WIDTH};
    } else {
      *out = {-CZorvStatics::PITCH_HALF_LENGTH, std::min(self.y, CZorvStatics::PENALTY_AREA.y_min)};
    }
  }
  return true;
}

// Tries the base first, then rings of points around it, one per radius and direction, and returns
// the acceptable point with the lowest cost. Entry 0 of radii stands for the base whatever its
// value, so real radii start at entry 1. Both arrays must end with END_OF_LIST. If no point is
// acceptable, or an array is null, the base comes back unchanged, so the result alone does not
// tell whether it passed the tests.
_Pos CZorvCalculatePositions::calc_demarcate_pos(_Pos base, const double* radii, const double* directions,
                                                 const _DenarcateStrategy* strategy) {
  CZorvClassPointers* p = m_pClassPointers;
  const CZorvUtility* u = p->GetUtilityPointer();
  const CZorvParameters* params = p->GetParametersPointer();
  CZorvCache* cache = p->GetCachePointer();
  const _WorldModel* wm = p->GetWorldModelPointer()->get_world_model();
  const _OrderOfOppsArray* order = cache->get_order_of_opps_near_to_ball();
  // One metre short of the offside line, so that a chosen point leaves some margin before offside.
  const double line = cache->get_opp_offside_line() - 1.0;
  const _Pos ball = p->GetInfoPointer()->get_ball_pos();
  // Without a strategy no flag is set and each cost is 0; as the comparison below is strict, the
  // first acceptable point then wins.
  const uint8_t flags = strategy != nullptr ? strategy->flags : 0;
  _Pos out = base;
  double best = END_OF_LIST;
  if (radii == nullptr || directions == nullptr) {
    return out;
  }

  for (int r = 0; radii[r] != END_OF_LIST; r++) {
    for (int d = 0; directions[d] != END_OF_LIST; d++) {
      _Pos q = base;
      if (r >= 1) {
        q = CZorvUtility::get_pos_relative_to_pos(base, radii[r], directions[d]);
        // Only ring points are dropped for a nearby teammate; the base is exempt.
        if (p->GetConditionsPointer()->is_tmate_near_to_pos(q, 3.0, false)) {
          continue;
        }
      }
      const bool is_base = r == 0;
      bool rejected =
          q.x > line || !CZorvConditions::is_pos_in_region(q, CZorvStatics::SECURE_PITCH_AREA, 0.0);
      // Free angles on both sides of the line to the ball. They start at 90 and only shrink, so
      // the total opening stays within 0 to 180 degrees.
      double left = 90.0;
      double right = 90.0;
      const double to_ball = CZorvUtility::pp_dist(q, ball);
      const double lane = u->pp_dir(q, ball);
      for (int n = 0; !rejected && n < order->count && n < 11; n++) {
        const int i = order->index[n];
        // Stricter than counted(): an opponent marked as lost is ignored here however recently he
        // was seen.
        if (!valid_index(i) || wm->opps[i].visibility.value == VISIBILITY_LOST ||
            wm->opps[i].pos.time == UNKNOWN_TIME) {
          continue;
        }
        const double k = control_area(params, wm->opps[i], false);
        const _Pos o = wm->opps[i].pos.value;
        // An opponent who could already control the ball at this point rules it out.
        if (CZorvUtility::pp_square_dist(q, o) <= k * k) {
          rejected = true;
          break;
        }
        // Turns the opponent around q so that the line to the ball lies along +x. His x offset
        // then tells whether he is between q and the ball, and his y offset how far he stands from
        // the passing lane.
        _Pos rot = CZorvUtility::rotate(q, o, -lane);
        if (rot.x >= q.x && rot.x - q.x <= to_ball) {
          const double off = rot.y - q.y;
          if (std::fabs(off) <= k) {
            rejected = true;
            break;
          }
          // Measures to the near edge of his control area instead of his centre. With q at the
          // origin, the ball along +x, k = 1 and a turned opponent at (10, 4), the edge is at (10,
          // 3) and the free angle on that side is about 16.7 degrees. Since |off| > k here, the
          // shift cannot cross the lane.
          rot.y -= off > 0.0 ? k : -k;
          const double a = std::fabs(u->pp_dir(q, rot));
          if (rot.y > q.y) {
            right = std::min(right, a);
          } else {
            left = std::min(left, a);
          }
        }
      }
      if (!rejected) {
        double cost = 0.0;
        // The flags are tested in order and the first one set decides, so they do not combine:
        // 0x03 behaves like 0x01.
        if (flags & 0x01) {
          cost = to_ball;
        } else if (flags & 0x02) {
          cost = CZorvUtility::pp_dist(q, CZorvStatics::OPP_GOAL_CENTER_POS);
        } else if (flags & 0x04) {
          // Lower cost wins, so the free distance is subtracted from the largest pitch distance to
          // favour open points; the angle case below does the same with 180.
          cost = CZorvStatics::PITCH_DIST_MAX_WITH_MARK - p->GetInfoPointer()->get_max_free_dist(q);
        } else if (flags & 0x08) {
          cost = 180.0 - (left + right);
        }
        if (cost < best) {
          best = cost;
          out = q;
          // A base with at least 45 degrees open on both sides is good enough to skip the search,
          // even if a ring point would cost less.
          if (is_base && left >= 45.0 && right >= 45.0) {
            return out;
          }
        }
      }
      // Direction has no meaning for the base, so it is tried once and the loop moves on to the
      // first real radius.
      if (is_base) {
        break;
      }
    }
  }
  return out;
}

// Finds the longest stretch of unblocked cells on a circle of 360. The scan starts just after a
// blocked cell, so a run crossing from 359 to 0 is not cut in two: with 10 to 349 blocked, it
// reports start 350 and length 20. A fully free or fully blocked circle returns false and leaves
// the outputs untouched.
bool CZorvCalculatePositions::longest_free_run(const bool blocked[360], int* start, int* length) {
  int first = -1;
  for (int k = 0; k < 360; k++) {
    if (blocked[k]) {
      first = k;
      break;
    }
  }
  if (first < 0) {
    return false;
  }
  int best_start = -1;
  int best_length = 0;
  int run_start = -1;
  int run_length = 0;
  // Runs to 360 inclusive so that the last step lands on the first blocked cell again, which
  // closes a run still open at the end.
  for (int n = 1; n <= 360; n++) {
    const int k = (first + n) % 360;
    if (!blocked[k]) {
      if (run_length == 0) {
        run_start = k;
      }
      run_length++;
      continue;
    }
    if (run_length > best_length) {
      best_start = run_start;
      best_length = run_length;
    }
    run_length = 0;
  }
  if (best_length == 0) {
    return false;
  }
  *start = best_start;
  *length = best_length;
  return true;
}

// Looks for a spot on a circle around the player's next position that opponents cannot reach. Each
// opponent whose control circle crosses it blocks an arc of directions, and the middle of the
// widest free arc wins. True with UNKNOWN_POSITION means no circle crosses, so callers must check
// for that value; false means the player's data is incomplete or no free direction exists.
bool CZorvCalculatePositions::calc_optimal_free_pos(_Pos* out, double opp_margin, double own_margin) {
  CZorvClassPointers* p = m_pClassPointers;
  const CZorvUtility* u = p->GetUtilityPointer();
  const CZorvParameters* params = p->GetParametersPointer();
  CZorvInfo* info = p->GetInfoPointer();
  const _WorldModel* wm = p->GetWorldModelPointer()->get_world_model();
  const _OrderOfOppsArray* order = p->GetCachePointer()->get_order_of_opps_near_to_ball();
  *out = CZorvStatics::UNKNOWN_POSITION;
  const int self = info->get_unum() - 1;
  if (!valid_index(self)) {
    return false;
  }
  const _PlayerModel& me = wm->tmates[self];
  if (me.visibility.time == UNKNOWN_TIME || me.body_angle.time == UNKNOWN_TIME) {
    return false;
  }
  _Pos m = me.pos.value;
  // Any known velocity is added, whatever its age, unlike advanced(), which wants one from the
  // current cycle.
  if (me.vel.time != UNKNOWN_TIME) {
    m = {m.x + me.vel.value.x, m.y + me.vel.value.y};
  }
  const double r = params->get_h_kickable_area(info->get_player_type()) - 0.15 + own_margin;

  bool blocked[360] = {};
  int counted_opps = 0;
  _Pos only = {};
  for (int n = 0; n < order->count && n < 11; n++) {
    const int i = order->index[n];
    if (!valid_index(i) || wm->opps[i].pos.time == UNKNOWN_TIME) {
      continue;
    }
    const _PlayerModel& opp = wm->opps[i];
    const double big_r = control_area(params, opp, true) + opp_margin;
    _Pos o = opp.pos.value;
    if (opp.vel.time != UNKNOWN_TIME) {
      o = {o.x + opp.vel.value.x, o.y + opp.vel.value.y};
    }
    const double d = CZorvUtility::pp_dist(m, o);
    // The player's whole circle lies inside this opponent's area, so no direction can be free.
    if (d <= big_r - r) {
      return false;
    }
    // Only circles that really cross block directions. One too far away, or one lying wholly
    // inside the player's circle, does not touch its rim and is skipped.
    if (r - big_r <= d && d <= r + big_r) {
      counted_opps++;
      only = o;
      const double alpha = CZorvUtility::get_intersection_angle(m, o, r, big_r);
      const double theta = u->pp_dir(m, o);
      if (!std::isfinite(alpha) || !std::isfinite(theta)) {
        continue;
      }
      // Cells of directions just above -180 would give a negative index: the
      // modulo is taken non-negative.
      const int from = ((clamped_int(std::floor(180.0 + theta - alpha), -720, 720) % 360) + 360) % 360;
      // Cell k stands for direction k - 180. With theta 170 and alpha 20, from is 330 and to is
      // 370 % 360 = 10, so the loop below must wrap past 359. It marks each cell before testing
      // for the end, which makes both ends blocked.
      const int to = ((clamped_int(std::floor(180.0 + theta + alpha), -720, 720) % 360) + 360) % 360;
      for (int k = from;; k = (k + 1) % 360) {
        blocked[k] = true;
        if (k == to) {
          break;
        }
      }
    }
  }
  // Success without a spot: *out keeps the unknown position set at the start.
  if (counted_opps == 0) {
    return true;
  }
  double phi = 0.0;
  if (counted_opps == 1) {
    // With a single opponent the best direction is straight away from him, so the cells are not
    // needed.
    phi = u->pp_dir(only, m);
  } else {
    int start = 0;
    int length = 0;
    if (!longest_free_run(blocked, &start, &length)) {
      return false;
    }
    // Turns the middle cell of the run back into a direction. Start 300 and length 100 give 300 -
    // 180 + 50 = 170; a run that wraps can exceed 180, hence the normalisation.
    phi = u->normalize_dir(start - 180.0 + length / 2);
  }
  *out = CZorvUtility::get_pos_relative_to_pos(m, r - own_margin, phi);
  return true;
}

// Places the goalie on the bisector of the angle between the ball and the two posts, 5 m from the
// bisector's point at the goal towards the ball. The ball is first brought inside the pitch so
// that the angle is taken from a point on the field.
_Pos CZorvCalculatePositions::calc_goalie_position(_Pos ball) {
  const CZorvUtility* u = m_pClassPointers->GetUtilityPointer();
  const _Pos p = CZorvUtility::normalized_pos_inside_pitch(ball);
  double dir = 0.0;
  double dist = 0.0;
  const _Pos b = u->get_bisector_info(p, CZorvStatics::SELF_GOAL_TOP_POS, CZorvStatics::SELF_GOAL_BOTTOM_POS,
                                      &dir, &dist);
  _Pos out = CZorvUtility::get_pos_relative_to_pos(b, 5.0, dir + 180.0);
  // With the ball near the goal line the bisector runs almost along it, and the 5 m step would
  // leave the goalie on the line; this keeps him in front of it.
  out.x = std::max(out.x, -51.5);
  return out;
}

namespace {

// What the pressing and pass-blocking searches share for one candidate.
struct _MarkFacts {
  CZorvClassPointers* p;
  // Own 0-based index; both searches check it with valid_index before they call marking_test.
  int me;
  _Pos ball;  // B
};

// The marking test: the point to go to for opponent i at P with approach theta,
// or false when another teammate has him.
bool marking_test(const _MarkFacts& f, int i, _Pos o, _Pos pp, double theta, _Pos* point) {
  const _WorldModel* wm = f.p->GetWorldModelPointer()->get_world_model();
  int k = UNKNOWN_VALUE;
  if (f.p->GetConditionsPointer()->is_pos_marked_by_tmate(pp, theta, &k, 3.0, 180.0, false) &&
      valid_index(k)) {
    // A teammate already marks the spot. If we do not, he keeps it; if both do, the one whose
    // defending position is nearer to it stays, and a tie leaves it with us.
    if (!f.p->GetConditionsPointer()->is_tmate_marking_pos(pp, theta, f.me, 3.0, 180.0)) {
      return false;
    }
    const CZorvStrategy* strategy = f.p->GetStrategyPointer();
    const _Pos ours = strategy->GetTmatePositionWhenDefends(f.ball, f.me);
    const _Pos his = strategy->GetTmatePositionWhenDefends(f.ball, k);
    if (CZorvUtility::pp_square_dist(ours, pp) > CZorvUtility::pp_square_dist(his, pp)) {
      return false;
    }
  } else if (!f.p->GetConditionsPointer()->is_tmate_marking_pos(pp, theta, f.me, 3.0, 180.0) &&
             f.p->GetConditionsPointer()->is_tmate_trying_to_mark_pos(pp, i, 3.0, 15.0, false) != -1) {
    // Nobody holds the spot yet, but a teammate is on his way to it, so going there too would
    // double up.
    return false;
  }
  // A spot that differs from the opponent's own means press_point moved it out of the kept-free
  // area, so it is used as it is. Otherwise the point lies at the edge of his control area in
  // direction theta, not on top of him.
  if (std::fabs(pp.x - o.x) > CZorvUtility::EPSILON || std::fabs(pp.y - o.y) > CZorvUtility::EPSILON) {
    *point = pp;
  } else {
    *point = CZorvUtility::get_pos_relative_to_pos(
        o, control_area(f.p->GetParametersPointer(), wm->opps[i], false), theta);
  }
  return true;
}

// The y at which an opponent at o, going toward our goal's bisector point
// (direction theta, dist away), crosses the waiting line x = line_x:
// o.y + tan(-theta) * |o.x - line_x|. Near our goal line his way runs almost
// along y and the tangent grows without bound, so the y is held between his own
// and the bisector point's, where his way ends.
double waiting_y_on_line(_Pos o, double theta, double dist, double line_x) {
  // An opponent at (-10, 10) heading at -165 degrees to the line x = -20 gives tan(165) * 10,
  // about -2.68, so y is about 7.32. With dist 40 the bisector point's y is about -0.35, and 7.32
  // lies inside the allowed range.
  const double y = o.y + std::tan(-theta * DEG_TO_RAD) * std::fabs(o.x - line_x);
  const double goal_y = o.y + dist * std::sin(theta * DEG_TO_RAD);
  if (!std::isfinite(y) || !std::isfinite(goal_y)) {
    return o.y;
  }
  return std::clamp(y, std::min(o.y, goal_y), std::max(o.y, goal_y));
}

// The roles of our line by our defending role, and how many players it has.
_PlayerRole line_roles(_PlayerRole role) {
  if (CZorvConditions::is_defender(role)) {
    return CZorvStrategy::get_defenders_roles(true);
  }
  if (CZorvConditions::is_midfielder(role)) {
    return CZorvStrategy::get_midfielders_roles();
  }
  if (CZorvConditions::is_offender(role)) {
    return CZorvStrategy::get_offenders_roles();
  }
  return 0;
}
// The size of the role's line in the formation when defending (any state but the
// attack counts the roles when defending).
int line_count(const CZorvStrategy* strategy, _PlayerRole role) {
  if (CZorvConditions::is_defender(role)) {
    return strategy->get_defenders_count(ACTION_STATE_NOT_COMPUTED);
  }
  if (CZorvConditions::is_midfielder(role)) {
    return strategy->get_midfielders_count(ACTION_STATE_NOT_COMPUTED);
  }
  if (CZorvConditions::is_offender(role)) {
    return strategy->get_offenders_count(ACTION_STATE_NOT_COMPUTED);
  }
  return 0;
}

// P: the opponent's spot, or during their set piece the nearest spot outside
// the area kept free around the ball.
_Pos press_point(CZorvClassPointers* p, _Pos self, _Pos ball, _Pos o) {
  if (p->GetConditionsPointer()->is_or_will_be_opp_kick()) {
    return p->GetUtilityPointer()->get_pos_most_close_to_target_pos_in_given_dir_out_of_restricted_area(
        self, ball, o, p->GetConditionsPointer()->is_opp_goal_kick(), 1.0);
  }
  return o;
}

// Keeps the chosen opponent as the target of the next cycles, or clears the
// target when none was chosen (UNKNOWN_VALUE); returns whether one was.
template <typename Strategy>
bool keep_target(Strategy* s, int chosen, bool active) {
  if (chosen == UNKNOWN_VALUE) {
    *s = {false, UNKNOWN_VALUE};
    return false;
  }
  *s = {active, chosen};
  return true;
}

}  // namespace

// Chooses an opponent to press and the point to press him from. A new search takes the nearest one
// who passes all the tests; a kept target is the only one looked at and skips the attraction and
// distance tests, so the player does not switch between opponents. If the kept one fails, the
// target is cleared and the next call searches afresh. *out is written only when an opponent is
// chosen.
bool CZorvCalculatePositions::calc_position_to_pressing(_Pos* out, _PressingStyle style) {
  CZorvClassPointers* p = m_pClassPointers;
  const CZorvUtility* u = p->GetUtilityPointer();
  CZorvInfo* info = p->GetInfoPointer();
  CZorvCache* cache = p->GetCachePointer();
  const _WorldModel* wm = p->GetWorldModelPointer()->get_world_model();
  CZorvStrategy* strategy = p->GetStrategyPointer();
  _PressingStrategy* s = strategy->GetPressingStrategy();
  const int me = info->get_unum() - 1;
  // A kept target that is no opponent index starts the search afresh.
  const bool active = s->active && valid_index(s->target);
  const int start = active ? s->target : 0;
  const _Pos self = info->get_pos();
  const _Pos ball = advanced(wm->ball_pos.value, wm->ball_vel, wm->time);
  const _MarkFacts facts = {p, me, ball};
  const _PlayerRole mask = line_roles(info->get_player_role_when_defends());
  // Half of the line rounded up, so 4 players give 2 and 5 give 3.
  const int half = (line_count(strategy, info->get_player_role_when_defends()) + 1) / 2;
  double best = CZorvStatics::SQUARE_PITCH_DIST_MAX_WITH_MARK;
  int chosen = UNKNOWN_VALUE;
  for (int i = start; i <= 10; i++) {
    const _PlayerModel& opp = wm->opps[i];
    if (counted(opp, wm->time) && valid_index(me)) {
      const _Pos o = advanced(opp.pos.value, opp.vel, wm->time);
      const _Pos pp = press_point(p, self, ball, o);
      // The opponent must be level with or ahead of our offside line and inside this player's
      // pressing region; this applies to a kept target too.
      const bool placed = o.x >= cache->get_our_offside_line() &&
                          CZorvConditions::is_pos_in_region(o, strategy->GetPlayerPressingRegion(me), 0.0);
      const bool attracted = active || p->GetConditionsPointer()->is_tmate_attracted_by_pos_when_defends(
                                           me, ball, o, half, mask, 0.0) != 0;
      const double d2 = CZorvUtility::pp_square_dist(self, pp);
      if (placed && attracted && (active || d2 < best)) {
        double theta = 0.0;
        double dist = 0.0;
        // Theta is the side of the opponent to stand on: towards the ball, towards our goal, or
        // midway between these two for the bisector style.
        if (style == PRESSING_STYLE_TO_BALL) {
          theta = u->pp_dir(o, ball);
        } else {
          const _Pos goal = u->get_bisector_info(pp, CZorvStatics::SELF_GOAL_TOP_POS,
                                                 CZorvStatics::SELF_GOAL_BOTTOM_POS, &theta, &dist);
          if (style == PRESSING_STYLE_BISECTOR) {
            theta = u->get_bisector_dir(u->pp_dir(o, goal), u->pp_dir(o, ball));
          }
        }
        _Pos point = {};
        // The best distance is updated only after this test passes, so a near opponent left to a
        // teammate does not shut out a farther one.
        if (marking_test(facts, i, o, pp, theta, &point)) {
          *out = point;
          best = d2;
          chosen = i;
        }
      }
    }
    if (active) {
      break;
    }
  }
  // With style 0 the choice is stored but not active, so the next call searches all opponents
  // again.
  return keep_target(s, chosen, style != 0);
}

// Finds where to wait on the line x = line_x for an opponent coming through. Unlike the other
// overload it keeps no target between calls; the outputs are written only when it returns true.
bool CZorvCalculatePositions::calc_position_to_pressing(double line_x, double* out_y, int* out_index) {
  CZorvClassPointers* p = m_pClassPointers;
  const CZorvUtility* u = p->GetUtilityPointer();
  CZorvInfo* info = p->GetInfoPointer();
  const _WorldModel* wm = p->GetWorldModelPointer()->get_world_model();
  const int me = info->get_unum() - 1;
  const _Pos ball = info->get_ball_pos();
  const _Pos home = p->GetStrategyPointer()->GetTmatePositionWhenDefends(ball, me);
  const _PlayerRole mask = line_roles(info->get_player_role_when_defends());
  double best = CZorvStatics::SQUARE_PITCH_DIST_MAX_WITH_MARK;
  bool found = false;
  for (int i = 0; i <= 10 && valid_index(me); i++) {
    const _PlayerModel& opp = wm->opps[i];
    if (!counted(opp, wm->time)) {
      continue;
    }
    const _Pos o = opp.pos.value;
    const double ahead = o.x - line_x;
    // For line_x = -20 this admits opponents with x from -29.15 to about -6.275.
    if (ahead < -PRESSING_BEHIND_LINE || ahead > PRESSING_AHEAD_OF_LINE) {
      continue;
    }
    if (p->GetConditionsPointer()->is_tmate_attracted_by_pos_when_defends(me, ball, o, 1, mask, 0.0) == 0) {
      continue;
    }
    double theta = 0.0;
    double dist = 0.0;
    u->get_bisector_info(o, CZorvStatics::SELF_GOAL_TOP_POS, CZorvStatics::SELF_GOAL_BOTTOM_POS, &theta,
                         &dist);
    // Measured from the defending position, not from where the player stands now, so his own
    // running does not change the ranking.
    const double d2 = CZorvUtility::pp_square_dist(home, o);
    if (!(d2 < best)) {
      continue;
    }
    if (p->GetConditionsPointer()->is_tmate_near_to_pos(o, 3.0, false) ||
        p->GetConditionsPointer()->is_pos_marked_by_tmate(o, theta, dist, 22.5, false)) {
      continue;
    }
    best = d2;
    *out_y = waiting_y_on_line(o, theta, dist, line_x);
    *out_index = i;
    found = true;
  }
  return found;
}

// Chooses an opponent to cut off from the ball, with the same kept-target scheme as the pressing
// search. The unnamed int has no effect.
bool CZorvCalculatePositions::calc_position_to_block_passes(_Pos* out, int) {
  CZorvClassPointers* p = m_pClassPointers;
  const CZorvUtility* u = p->GetUtilityPointer();
  CZorvInfo* info = p->GetInfoPointer();
  CZorvCache* cache = p->GetCachePointer();
  const _WorldModel* wm = p->GetWorldModelPointer()->get_world_model();
  CZorvStrategy* strategy = p->GetStrategyPointer();
  _BlockingPassesStrategy* s = strategy->GetBlockingPassesStrategy();
  const int me = info->get_unum() - 1;
  const bool active = s->active && valid_index(s->target);
  const int start = active ? s->target : 0;
  const _Pos self = info->get_pos();
  const _Pos ball = advanced(wm->ball_pos.value, wm->ball_vel, wm->time);
  const _Pos home = strategy->GetTmatePositionWhenDefends(ball, me);
  const bool defender = CZorvConditions::is_defender(info->get_player_role_when_defends());
  const _MarkFacts facts = {p, me, ball};
  double best = CZorvStatics::SQUARE_PITCH_DIST_MAX_WITH_MARK;
  int chosen = UNKNOWN_VALUE;
  for (int i = start; i <= 10; i++) {
    const _PlayerModel& opp = wm->opps[i];
    if (counted(opp, wm->time) && valid_index(me)) {
      const _Pos o = advanced(opp.pos.value, opp.vel, wm->time);
      // An opponent more than 26.25 ahead of the ball is left alone, and a defender does not go
      // for one who is ahead of his own defending position.
      bool ok = o.x - ball.x <= 26.25 && !(defender && home.x < o.x);
      const _Pos pp = press_point(p, self, ball, o);
      ok = ok && o.x >= cache->get_our_offside_line();
      // When the player himself stands on our offside line, opponents between it and the next line
      // are skipped.
      ok = ok && !(o.x < cache->get_our_next_offside_line() &&
                   std::fabs(self.x - cache->get_our_offside_line()) <= CZorvUtility::EPSILON);
      ok = ok && (active || p->GetConditionsPointer()->is_tmate_attracted_by_pos_when_defends(
                                me, ball, o, 2, 0.0, false) != 0);
      // Defenders rank opponents by closeness to our goal, the others by closeness to their own
      // defending position.
      const double d2 =
          CZorvUtility::pp_square_dist(pp, defender ? CZorvStatics::SELF_GOAL_CENTER_POS : home);
      ok = ok && (active || d2 < best);
      _Pos point = {};
      // The direction runs from the spot to the ball, so the player ends up on the ball's side of
      // the opponent, in the passing lane.
      if (ok && marking_test(facts, i, o, pp, u->pp_dir(pp, ball), &point)) {
        *out = point;
        best = d2;
        chosen = i;
      }
    }
    if (active) {
      break;
    }
  }
  // A chosen target is stored as active each time, so it is followed until one of the tests above
  // rejects it.
  return keep_target(s, chosen, true);
}
