// Predicates of the risky choices: whether to tackle and where to, whether a dribble may skip its kick.
#include "decision/conditions/ZorvConditions.h"

#include <algorithm>
#include <cmath>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvKeepBall.h"
#include "world_model/ZorvWorldModel.h"

namespace {

// Serves both as the cycle limit given to the searches and as the mark for a ball that nobody
// reaches, so a real result has to stay below it.
constexpr int UNREACHABLE = NO_LIMIT_VALUE;
constexpr double NO_DIR = UNKNOWN_VALUE;

}  // namespace

// The highest failure chance worth a tackle grows as the ball nears our goal and as the body turns
// toward it. A field player with the ball at x = -20 facing 60 degrees off our goal accepts 0.25 +
// 0.05 + 0.05 = 0.35. The limits run from 0.25 to 0.4, for the goalie from 0.6 to 0.75.
double CZorvConditions::accepted_tackle_fail_probability(bool goalie, double ball_x,
                                                         double facing_to_own_goal) {
  double limit = goalie ? 0.6 : 0.25;
  // A ball behind our goal line falls through all three ranges and adds nothing, just like one at
  // x = 26.25 or beyond.
  if (ball_x >= -CZorvStatics::PITCH_HALF_LENGTH && ball_x < -26.25) {
    limit += 0.075;
  } else if (ball_x >= -26.25 && ball_x < 0.0) {
    limit += 0.05;
  } else if (ball_x >= 0.0 && ball_x < 26.25) {
    limit += 0.025;
  }
  if (facing_to_own_goal < 45.0) {
    limit += 0.075;
  } else if (facing_to_own_goal < 90.0) {
    limit += 0.05;
  } else if (facing_to_own_goal < 135.0) {
    limit += 0.025;
  }
  return limit;
}

// Tries 30 push directions, predicts the ball speed after each and asks reach who meets the ball
// first and where. *dir is relative to the body; it stays NO_DIR, with false returned, when no
// direction qualifies.
bool CZorvConditions::tackle_scan(const _TackleScanFacts& f, const _TackleReach& reach,
                                  const CZorvUtility* utility, double* dir) {
  *dir = NO_DIR;
  bool attack = f.ball.x > 0.0;
  _Pos goal = attack ? CZorvStatics::OPP_GOAL_CENTER_POS : CZorvStatics::SELF_GOAL_CENTER_POS;
  // Smaller is better toward their goal, larger toward ours.
  auto better = [attack](double a, double b) { return attack ? a < b : a > b; };
  // Both records start at the worst possible score, a huge distance when attacking and zero when
  // defending, so the first real meeting point replaces them.
  double best_tmate = attack ? CZorvStatics::SQUARE_PITCH_DIST_MAX_WITH_MARK : 0.0;
  double best_opp = best_tmate;
  double tmate_dir = NO_DIR;
  double opp_dir = NO_DIR;
  bool near_own_goal =
      CZorvUtility::pp_square_dist(f.ball, CZorvStatics::SELF_GOAL_CENTER_POS) <= 40.0 * 40.0;
  // The goal mouth is widened by 5 m at each end, so that a push passing close to it is refused as
  // well.
  _Pos top = {CZorvStatics::SELF_GOAL_TOP_POS.x, CZorvStatics::SELF_GOAL_TOP_POS.y - 5.0};
  _Pos bottom = {CZorvStatics::SELF_GOAL_BOTTOM_POS.x, CZorvStatics::SELF_GOAL_BOTTOM_POS.y + 5.0};
  // The yardstick for the opponents: how near the goal they would meet the ball if nobody tackled.
  double current_opp = CZorvUtility::pp_square_dist(f.first_opp_meeting, goal);
  // Starts one step back because the loop adds 12 degrees first: the first try is the body
  // direction itself, and 30 steps cover the circle without a repeat.
  double v = utility->sub_dir(f.body, 12.0);
  for (int n = 0; n < 30; n++) {
    v = utility->add_dir(v, 12.0);
    if (near_own_goal) {
      // Turning by -v lays the push direction along the x axis, so the mouth is ahead when its
      // ends fall on either side of the player. The order of the comparison tells front from back:
      // for v = 180 the bottom end comes out with the smaller y and the direction is dropped, for
      // v = 0 it is the larger one and v is kept.
      _Pos b = CZorvUtility::rotate(f.own, bottom, -v);
      _Pos t = CZorvUtility::rotate(f.own, top, -v);
      if (b.y < f.own.y && f.own.y < t.y) {
        continue;  // toward our own goal
      }
    }
    double r = utility->sub_dir(v, f.body);
    // Power falls linearly from the full value along the body to the back value at 180 degrees,
    // then loses up to half for a ball off the body's axis. With limits 100 and 0, r = 90 gives
    // 50, and a ball at 90 degrees leaves 37.5 before the rate.
    double e = f.tackle_power_rate *
               (f.max_back_tackle_power +
                (f.max_tackle_power - f.max_back_tackle_power) * (1.0 - std::fabs(r) / 180.0)) *
               (1.0 - 0.5 * std::fabs(f.ball_dir_from_body) / 180.0);
    _Pos push = CZorvUtility::polar(e, f.body + r);
    _Pos w = utility->normalized_ball_speed({f.ball_vel.x + push.x, f.ball_vel.y + push.y}, 1.0);
    // These defaults matter, because reach leaves its outputs untouched for a side that does not
    // get to the ball.
    int tmate_cycles = UNREACHABLE;
    int opp_cycles = UNREACHABLE;
    _Pos tmate_meeting = CZorvStatics::UNKNOWN_POSITION;
    _Pos opp_meeting = CZorvStatics::UNKNOWN_POSITION;
    reach(w, &tmate_cycles, &tmate_meeting, &opp_cycles, &opp_meeting);
    bool tmate_reaches = tmate_cycles < UNREACHABLE;
    bool opp_reaches = opp_cycles < UNREACHABLE;
    // A ball that nobody reaches has no meeting point to score.
    if (!tmate_reaches && !opp_reaches) {
      continue;
    }
    // An opponent may get there first only if that is no worse than now: no farther from their
    // goal when attacking, no nearer to ours when defending. The negated comparisons also reject a
    // NaN distance.
    if (opp_cycles < tmate_cycles) {
      double d = CZorvUtility::pp_square_dist(opp_meeting, goal);
      if (attack ? !(d <= current_opp) : !(d >= current_opp)) {
        continue;
      }
      // When attacking, offenders and midfielders do not hand the ball over unless our first
      // teammate is at least 4 cycles behind already: 9 against 6 is dropped, 10 against 6 goes
      // on.
      if ((is_offender(f.role_when_defends) || is_midfielder(f.role_when_defends)) && attack &&
          static_cast<long long>(f.first_tmate_cycles) - f.first_opp_cycles < 4) {
        continue;
      }
    }
    // A tie in cycles enters both this branch and the next. Scores must be strictly better, so
    // among equals the direction tried first stays.
    if (tmate_cycles <= opp_cycles && tmate_reaches) {
      double d = CZorvUtility::pp_square_dist(tmate_meeting, goal);
      if (better(d, best_tmate)) {
        best_tmate = d;
        tmate_dir = r;
      }
    }
    // opp_dir is a fallback: it is returned only if no direction let a teammate arrive first or
    // level, however well it scores.
    if (opp_cycles <= tmate_cycles && opp_reaches) {
      double d = CZorvUtility::pp_square_dist(opp_meeting, goal);
      if (better(d, best_opp)) {
        best_opp = d;
        opp_dir = r;
      }
    }
  }
  *dir = tmate_dir != NO_DIR ? tmate_dir : opp_dir;
  return *dir != NO_DIR;
}

// Runs the refusals first and the scan last, since the scan makes up to 60 searches. dir may be
// null; otherwise it gets the tackle direction relative to the body, or NO_DIR on false.
bool CZorvConditions::is_tackle_safe(double* dir) const {
  double ignored = NO_DIR;
  double* out = dir != nullptr ? dir : &ignored;
  *out = NO_DIR;
  const _WorldModel* wm = world_model();
  const _PlayerModel* self = self_model();
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  CZorvCache* cache = m_pClassPointers->GetCachePointer();
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  if (self == nullptr || self->pos.time == UNKNOWN_TIME || self->body_angle.time == UNKNOWN_TIME ||
      wm->ball_pos.time == UNKNOWN_TIME) {
    return false;
  }
  double kickable = params->get_h_kickable_area(self->type.value);
  if (CZorvUtility::pp_square_dist(self->pos.value, wm->ball_pos.value) <= kickable * kickable) {
    return false;  // the player kicks instead
  }
  bool goalie = info->get_player_type() == PLAYER_TYPE_GOALIE;
  // Sets how far our first teammate must trail the opponent: the goalie and defenders tackle even
  // when level, midfielders from 1 cycle behind, the others from 2. At 5 against 4 a defender or
  // midfielder goes on and a forward stops.
  int line = -1;
  if (!goalie) {
    _PlayerRole role = cache->get_action_state() == ACTION_STATE_ATTACK
                           ? info->get_player_role_when_attacks()
                           : info->get_player_role_when_defends();
    line = is_defender(role) ? -1 : (is_midfielder(role) ? 0 : 1);
  }
  int tmate_cycles = cache->get_first_tmate_to_keep_ball_cycles();
  int opp_cycles = cache->get_first_opp_to_keep_ball_cycles();
  if (static_cast<long long>(tmate_cycles) - opp_cycles <= line) {
    return false;
  }
  if (wm->ball_visibility.time < wm->time) {
    return false;  // the ball was not seen this cycle
  }
  double p = info->get_tackle_fail_probability(self->pos.value, wm->ball_pos.value, self->body_angle.value);
  if (p >= 1.0) {
    return false;
  }
  _Pos ball = info->get_ball_pos();
  double facing = std::fabs(utility->sub_dir(
      self->body_angle.value, utility->pp_dir(self->pos.value, CZorvStatics::SELF_GOAL_CENTER_POS)));
  if (p > accepted_tackle_fail_probability(goalie, ball.x, facing)) {
    return false;
  }
  _TackleScanFacts f;
  f.own = self->pos.value;
  f.body = self->body_angle.value;
  f.ball = wm->ball_pos.value;
  // A speed not stamped with this cycle is taken as zero, so the push alone then decides where the
  // ball goes.
  f.ball_vel = wm->ball_vel.time == wm->time ? wm->ball_vel.value : _Pos{0.0, 0.0};
  f.ball_dir_from_body = utility->sub_dir(utility->pp_dir(info->get_pos(), ball), info->get_body_angle());
  f.max_tackle_power = params->get_max_tackle_power();
  f.max_back_tackle_power = params->get_max_back_tackle_power();
  f.tackle_power_rate = params->get_tackle_power_rate();
  f.role_when_defends = info->get_player_role_when_defends();
  f.first_tmate_cycles = tmate_cycles;
  f.first_opp_cycles = opp_cycles;
  f.first_opp_meeting = cache->get_first_opp_to_keep_ball()->ball_pos;
  _Pos from = wm->ball_pos.value;
  // Writes a side's result only when a player was found, which keeps the scan's UNREACHABLE
  // default for the other case. It captures locals by reference and must not outlive this call.
  auto reach = [&](_Pos w, int* tc, _Pos* tm, int* oc, _Pos* om) {
    _KeepBall t = {};
    _KeepBall o = {};
    if (info->get_first_tmate_to_keep_ball(&t, from, w, UNREACHABLE, 0.0, false, false) && t.index >= 0) {
      *tc = t.dash_cycles + t.turn_cycles;
      *tm = t.ball_pos;
    }
    if (info->get_first_opp_to_keep_ball(&o, from, w, UNREACHABLE, 0.0) && o.index >= 0) {
      *oc = o.dash_cycles + o.turn_cycles;
      *om = o.ball_pos;
    }
  };
  return tackle_scan(f, reach, utility, out);
}

// True when the plan has no kick, or when the untouched ball stays playable next cycle and
// opponents are at least as likely to fail a tackle on it as on the kicked one.
bool CZorvConditions::is_dribble_without_kick(const _KeepBall* plan) const {
  if (plan == nullptr) {
    return false;
  }
  if (plan->kick_cycles == 0) {
    return true;
  }
  CZorvCache* cache = m_pClassPointers->GetCachePointer();
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  bool opp_has_it = cache->get_ball_in_opp_kickable_area_next_cycle();
  bool collides = false;
  bool kickable = false;
  // The first move that has an effect picks the forecast: a turn leaves the player in place, so
  // the values without a dash apply. If neither move has an effect, the kick is not skipped.
  if (plan->turn_cycles >= 1 &&
      is_turn_have_effect(plan->turn_angle, CZorvStatics::SECURE_TURN_DIR_THRESHOLD)) {
    collides = cache->get_ball_in_self_collision_area_without_dash_next_cycle();
    kickable = cache->get_ball_in_self_kickable_area_without_dash_next_cycle();
  } else if (plan->dash_cycles >= 1 &&
             is_dash_have_effect(cache->get_dash_power_max(), CZorvStatics::SECURE_DASH_POWER_THRESHOLD)) {
    collides = cache->get_ball_in_self_collision_area_next_cycle();
    kickable = cache->get_ball_in_self_kickable_area_next_cycle();
  } else {
    return false;
  }
  _Pos nb = cache->get_next_ball_pos_without_kick();
  _Pos ball = info->get_ball_pos();
  bool runs_out = false;
  _Region box = CZorvStatics::SECURE_PITCH_AREA;
  // A ball leaving the area is tolerated if it heads between the two goal points; otherwise one
  // more step is checked.
  if (!is_pos_in_region(nb, box, 0.0)) {
    double speed_dir = info->get_ball_speed_dir();
    if (speed_dir < utility->pp_dir(ball, CZorvStatics::SECURE_OPP_GOAL_TOP_POS) ||
        speed_dir > utility->pp_dir(ball, CZorvStatics::SECURE_OPP_GOAL_BOTTOM_POS)) {
      // The box is stretched to hold the ball's next position, so only moving further out counts.
      // With x_max = 50 and nb.x = 51, a speed of 1 leads to 52 and runs out, while -0.5 leads to
      // 50.5 and does not.
      box = {std::min(box.x_min, nb.x), std::max(box.x_max, nb.x), std::min(box.y_min, nb.y),
             std::max(box.y_max, nb.y)};
      _Pos v = cache->get_next_ball_speed_without_kick();
      runs_out = !is_pos_in_region({nb.x + v.x, nb.y + v.y}, box, 0.0);
    }
  }
  if (opp_has_it || collides || !kickable || runs_out) {
    return false;
  }
  long long n = static_cast<long long>(plan->kick_cycles) + plan->turn_cycles + plan->dash_cycles +
                plan->kick_decision_count;
  double decay = m_pClassPointers->GetParametersPointer()->get_ball_decay();
  double d = CZorvUtility::pp_dist(ball, plan->ball_pos);
  double a = utility->pp_dir(ball, plan->ball_pos);
  // Distance covered in n cycles per unit of first speed, a geometric sum: decay 0.5 and n = 3
  // give 1.75, so 3.5 m need a first speed of 2. Without decay the formula would divide by zero,
  // so n itself is used, and at least 1.
  double series = n > 0 && std::fabs(1.0 - decay) > CZorvUtility::EPSILON
                      ? (1.0 - std::pow(decay, static_cast<double>(n))) / (1.0 - decay)
                      : static_cast<double>(std::max<long long>(n, 1));
  double s = d / series;
  // Where the ball would be one cycle after that kick, to be compared with nb, the same moment
  // without it.
  _Pos kicked = {ball.x + s * std::cos(a * DEG_TO_RAD), ball.y + s * std::sin(a * DEG_TO_RAD)};
  return info->get_opp_tackle_fail_probability_in_next_cycle(kicked) <=
         info->get_opp_tackle_fail_probability_in_next_cycle(nb);
}
