// The angle to watch: where to centre the view so that it covers the most interesting objects.
#include "decision/positions/ZorvCalculatePositions.h"

#include <algorithm>
#include <cmath>

#include "decision/conditions/ZorvConditions.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvMessage.h"
#include "world_model/ZorvWorldModel.h"

namespace {

constexpr double NO_ANGLE = UNKNOWN_VALUE;
// An object felt without looking, or seen this very cycle, weighs this much less.
constexpr double FELT_OR_SEEN_DIVISOR = CZorvStatics::PITCH_DIST_MAX_WITH_MARK;

bool missing(_Pos p) {
  return p.x == CZorvStatics::UNKNOWN_POSITION.x || p.y == CZorvStatics::UNKNOWN_POSITION.y;
}

// Lost for more than 10 cycles: left out.
bool counts(const _Pair<_Visibility>& visibility, int now) {
  return !(visibility.value == VISIBILITY_LOST && visibility.time < now - 10);
}

// The weight of an object of a given age at distance d, for objects that move
// at most `speed` per cycle.
double age_weight(int age, double d, double speed) {
  // Age raises the weight and distance lowers it: age 3 at distance 10 with speed 1 gives 3 / 11,
  // about 0.27. A speed of 0 skips the division and leaves the age alone.
  return speed > 0.0 ? age / (1.0 + d / speed) : static_cast<double>(age);
}

}  // namespace

// Tries a window starting at each cell and returns the centre of the heaviest one, or NO_ANGLE for
// no cells. The cells must come in ascending angle within one turn, since the inner loop stops at
// the first cell outside the window.
double CZorvCalculatePositions::best_watch_window(const _WatchCell* cells, int count,
                                                  double view_angle) const {
  const CZorvUtility* u = m_pClassPointers->GetUtilityPointer();
  double best_sum = 0.0;
  double best_centre = NO_ANGLE;
  bool any = false;
  // Every element starts a window, the last one too; a window gathers the
  // following elements, past 360 and round to its start at most once.
  for (int s = 0; s < count; s++) {
    double sum = cells[s].weight;
    double span = 0.0;
    for (int n = 1; n < count; n++) {
      const int k = (s + n) % count;
      double angle = cells[k].angle;
      // An index that has wrapped round belongs to the next turn; adding 360 keeps the angles
      // ascending, so a window from 350 meets the cell at 20 as 380.
      if (k <= s) {
        angle += 360.0;
      }
      // The far edge is exclusive: with a view of 90 a window from 10 takes 99 but not 100.
      if (!(angle < cells[s].angle + view_angle)) {
        break;
      }
      sum += cells[k].weight;
      span = angle - cells[s].angle;
    }
    // The flag lets the first window win whatever its sum, even a negative one. Later windows must
    // be strictly heavier, so ties keep the earliest start.
    if (!any || sum > best_sum) {
      any = true;
      best_sum = sum;
      // Cell angles run from 0, directions from -180, hence the shift. The centre is the middle of
      // the cells gathered, not of the full window: cells 350 and 20 span 30, giving 170 + 15 =
      // 185 before the last normalizing.
      best_centre = u->normalize_dir(u->normalize_dir(cells[s].angle - 180.0) + span / 2.0);
    }
  }
  return best_centre;
}

// Adds up the weights of ball and players in one-degree cells around our next position, takes the
// heaviest window of view_angle and pulls its centre back to what neck and turn can reach.
double CZorvCalculatePositions::calc_angle_to_watch(const _CommandsArray* commands, double view_angle,
                                                    const _ObjectsImportance* weights) {
  CZorvClassPointers* p = m_pClassPointers;
  const CZorvUtility* u = p->GetUtilityPointer();
  const CZorvParameters* params = p->GetParametersPointer();
  const CZorvInfo* info = p->GetInfoPointer();
  const _WorldModel* wm = p->GetWorldModelPointer()->get_world_model();
  const int self = info->get_unum() - 1;
  // The range test on self must come before tmates[self] is read, as the index is used unchecked
  // from here on.
  if (weights == nullptr || self < 0 || self > 10 || wm->time == UNKNOWN_TIME ||
      wm->tmates[self].visibility.time == UNKNOWN_TIME) {
    return NO_ANGLE;
  }
  const _PlayerModel& me = wm->tmates[self];
  const int now = wm->time;
  const _PlayerType type = info->get_player_type();
  const double speed =
      CZorvUtility::speed_value(me.vel.time == UNKNOWN_TIME ? CZorvStatics::ZERO_SPEED : me.vel.value);

  // The reach of the view relative to the body, with the turn still possible.
  double body = me.body_angle.value;
  const double half = view_angle / 2.0;
  // Half the view is added to each neck limit because an object at the view's edge is still
  // covered: a limit of 90 with a view of 90 reaches 135.
  double lo = params->get_min_neck_ang() - half;
  double hi = params->get_max_neck_ang() + half;
  const _TackleInfo tackle = info->get_tackle_info();
  if (tackle == 0) {
    int k = -1;
    bool widen = false;
    // Three cases: without a single main command the bounds grow by the possible turn; a planned
    // turn is applied to the body, and the bounds grow as well only at importance 0; another main
    // command leaves both alone.
    if (!p->GetConditionsPointer()->is_one_main_command_this_cycle(commands, &k)) {
      widen = true;
    } else if (k >= 0 && commands->commands[k].name == COMMAND_TURN) {
      body = u->add_dir(body, u->normalized_turn_body_dir(commands->commands[k].dir, speed, type));
      widen = commands->commands[k].importance == 0;
    }
    if (widen) {
      lo += p->GetInfoPointer()->get_min_turn_dir(speed, type);
      hi += p->GetInfoPointer()->get_max_turn_dir(speed, type);
    }
  }

  _Pos m = p->GetInfoPointer()->get_next_self_position(commands);
  if (missing(m)) {
    m = me.pos.value;
  }
  double cell_weight[360] = {};
  const double visible = params->get_visible_distance();
  auto add = [&](_Pos at, double weight) {
    if (missing(at) || !std::isfinite(weight)) {
      return;
    }
    const double a = u->pp_dir(m, at);
    // Reach is tested relative to the body, but the cell is chosen by absolute direction, so that
    // the window search does not depend on the body.
    const double relative = u->sub_dir(a, body);
    if (relative < lo || relative > hi) {
      return;
    }
    // Direction -180 falls in cell 0 and -0.5 in cell 179; 180 gives 360 and wraps to cell 0. The
    // second modulo keeps a negative value inside the array.
    const int cell = ((clamped_int(std::floor(a + 180.0), -720, 720) % 360) + 360) % 360;
    cell_weight[cell] += weight;
  };
  // The weight of an object at `at`, seen at `seen`, no nearer than `least`.
  auto weight_of = [&](_Pos at, int seen, double least, double top_speed) {
    const double d = std::max(CZorvUtility::pp_dist(m, at), least);
    // The added 1 gives an object seen this cycle age 1, so it keeps a small weight instead of
    // dropping out.
    double w = age_weight(now - seen + 1, d, top_speed);
    if (d <= visible || seen == now) {
      w /= FELT_OR_SEEN_DIVISOR;
    }
    return w;
  };

  if (wm->ball_pos.time != UNKNOWN_TIME && counts(wm->ball_visibility, now)) {
    _Pos ball = p->GetInfoPointer()->get_next_ball_position(commands);
    if (missing(ball)) {
      ball = wm->ball_pos.value;
    }
    add(ball, weights->ball * weight_of(ball, wm->ball_visibility.time,
                                        params->get_player_size() + params->get_ball_size(),
                                        params->get_ball_speed_max()));
  }
  for (int i = 0; i < 11; i++) {
    const _PlayerModel& t = wm->tmates[i];
    if (i == self || t.pos.time == UNKNOWN_TIME || !counts(t.visibility, now)) {
      continue;
    }
    _Pos at = p->GetInfoPointer()->get_next_tmate_position(i);
    if (missing(at)) {
      at = t.pos.value;
    }
    add(at, weights->tmates[i] * weight_of(at, t.visibility.time, 2.0 * params->get_player_size(),
                                           params->get_player_speed_max()));
  }
  for (int i = 0; i < 11; i++) {
    const _PlayerModel& o = wm->opps[i];
    const bool goalie = o.type.time != UNKNOWN_TIME && o.type.value == PLAYER_TYPE_GOALIE;
    // This stands before the position tests, so a lost goalie counts even with no known position
    // or after more than 10 cycles. His weight takes no account of age or distance.
    if (goalie && o.visibility.value == VISIBILITY_LOST) {
      // A goalie out of sight is where he belongs.
      add(CZorvStatics::OPP_GOAL_CENTER_POS, weights->opps[i] * 1.0);
      continue;
    }
    if (o.pos.time == UNKNOWN_TIME || !counts(o.visibility, now)) {
      continue;
    }
    _Pos at = p->GetInfoPointer()->get_next_opp_position(i);
    if (missing(at)) {
      at = o.pos.value;
    }
    add(at, weights->opps[i] * weight_of(at, o.visibility.time, 2.0 * params->get_player_size(),
                                         params->get_player_speed_max()));
  }

  _WatchCell cells[360];
  int count = 0;
  for (int k = 0; k < 360; k++) {
    // Running k upward yields the ascending angles that best_watch_window relies on; empty cells
    // would only add windows without weight.
    if (cell_weight[k] != 0.0) {
      cells[count++] = {static_cast<double>(k), cell_weight[k]};
    }
  }
  if (count == 0) {
    return NO_ANGLE;
  }
  double centre = best_watch_window(cells, count, view_angle);
  const double relative = u->sub_dir(centre, body);
  // Adding half back leaves the bare neck and turn limit. With a limit of 90 and a view of 90, a
  // lone object at 130 passes the reach test, but the centre is cut to 90, whose edge at 135 still
  // covers it.
  if (relative < lo + half) {
    centre = u->add_dir(body, lo + half);
  } else if (relative > hi - half) {
    centre = u->add_dir(body, hi - half);
  }
  return centre;
}
