// The kick decision of CZorvCalculatePositions: the search over kick speeds and directions for a shot, a pass
// or a dribble, and the kick-decision log record.
#include "decision/positions/ZorvCalculatePositions.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "decision/conditions/ZorvConditions.h"
#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvLogger.h"
#include "frame/ZorvSignal.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"

namespace {

constexpr int SPEED_LEVELS = 15;
// A kick must change the ball velocity by at least 0.1 (squared here).
constexpr double NO_KICK_CHANGE_SQUARE = 0.1 * 0.1;
constexpr double GOALIE_SHORT_PASS_Y = 20.16;
constexpr double UNCOVER_ANGLE_LIMIT = 60.0;

_Pos along(double length, double dir) {
  return {length * std::cos(dir * DEG_TO_RAD), length * std::sin(dir * DEG_TO_RAD)};
}

// Moves entry i of an order to its front.
void move_to_front(int* index, int i) {
  int chosen = index[i];
  for (int k = i; k > 0; k--) {
    index[k] = index[k - 1];
  }
  index[0] = chosen;
}

int clamp_count(int count) {
  return count < 0 ? 0 : (count > 11 ? 11 : count);
}

}  // namespace

int CZorvCalculatePositions::kick_direction_count(double kickable_area, double speed, double travel_factor) {
  const double reach = speed * travel_factor;
  // A ball that travels nothing has one direction.
  if (reach == 0.0) {
    return 1;
  }
  double ratio = kickable_area / reach;
  if (!(ratio < 1.0) || !(ratio > 0.0)) {
    return 1;
  }
  double w = 2.0 * std::asin(ratio) * RAD_TO_DEG;
  double n = CZorvUtility::rint(360.0 / w);
  if (!(n >= 1.0)) {
    return 1;
  }
  return n > 3600.0 ? 3600 : static_cast<int>(n);
}

int CZorvCalculatePositions::kick_opp_head_start(int age, double dist_to_us, double visible_distance,
                                                 double speed_max) {
  if (age > 10) {
    age = 10;
  }
  if (age <= 0) {
    return 0;
  }
  int k = (age + 2) / 3;
  double d = dist_to_us - visible_distance;
  if (!(d > 0.0) || !(speed_max > 0.0)) {
    return 0;
  }
  double cycles = std::floor(d / speed_max);
  return clamped_int(cycles, 0, k);
}

bool CZorvCalculatePositions::is_kick_pass_allowed(const _KickPassFacts& f) {
  if (f.self_goalie && f.receiver_wait > 1 && std::fabs(f.receive_pos.y) <= GOALIE_SHORT_PASS_Y) {
    return false;
  }
  if (f.receive_pos_in_our_penalty_area &&
      !(CZorvUtility::pp_square_dist(f.receive_pos, CZorvStatics::SELF_GOAL_CENTER_POS) >
        CZorvUtility::pp_square_dist(f.ball_pos, CZorvStatics::SELF_GOAL_CENTER_POS))) {
    return false;
  }
  if (f.receiver_goalie) {
    return false;
  }
  return !(f.no_own_restart && f.receiver_x > f.opp_offside_line);
}

bool CZorvCalculatePositions::_KickChoice::take_shot(double m, double deviation) {
  pass_score = 0.0;
  if (!(m >= shot_dist)) {
    return false;
  }
  if (m > 36.0) {
    if (!(deviation < shot_deviation)) {
      return false;
    }
    shot_deviation = deviation;
  }
  shot_dist = m;
  result = KICK_SHOOT;
  return true;
}

bool CZorvCalculatePositions::_KickChoice::take_pass(double score, int action) {
  if (result == KICK_SHOOT || !(score < pass_score)) {
    return false;
  }
  pass_score = score;
  result = action;
  return true;
}

namespace {

// What one kick decision sets up once, and the best candidate so far.
struct _KickSearch {
  CZorvCalculatePositions* calc;
  const CZorvParameters* params;
  CZorvInfo* info;
  CZorvCache* cache;
  CZorvUtility* utility;
  const CZorvConditions* conditions;
  const CZorvStrategy* strategy_store;
  const _WorldModel* wm;
  _KeepBall* out;
  int unum;
  int max_tmate_info_age;
  bool no_pass;
  // Teammates and known opponents by distance to the ball; whoever is found
  // first is moved to the front, so that later candidates try him first.
  _OrderOfTmatesArray tmates;
  _OrderOfOppsArray opps;
  int head_start[11];
  bool opp_goalie[11];
  bool types_open;  // two or more opponents' player types still open
  double opp_margin;
  bool no_own_restart;  // not our corner kick, goal kick or kick-in
  bool self_goalie;
  double ball_speed_max;
  double decay;
  _Pos ball;
  _Pos ball_vel;
  double dir_top;
  double dir_center;
  double dir_bottom;
  CZorvCalculatePositions::_KickChoice choice;

  // Max cycles never beyond the player type's dash table.
  int table_size(_PlayerType type) const {
    return static_cast<int>(strategy_store->GetForwardDashesDistanceArray(type).size());
  }
};

// One candidate: the ball one cycle after the kick (kick 1) or as it goes
// (kick 0), with the speed and direction of the kick, and what its evaluation
// found so far.
struct _KickCandidate {
  int kick;
  double speed;
  double dir;
  _Pos next_ball;
  _Pos next_vel;
  bool to_goal = false;
  int best = NO_LIMIT_VALUE;  // the first receiver's cycles
  _KeepBall R = {};           // the last teammate tried
  _KeepBall B = {};           // the first receiver
  int action = KICK_NONE;
  int base = 0;  // the cycles the opponents are given
};

// The caller's options: the teammates' information age, and whether we may pass.
void read_kick_strategy(const _KickStrategy* strategy, _KickSearch* s) {
  s->max_tmate_info_age = 10;
  s->no_pass = strategy != nullptr && (strategy->flags & KICK_STRATEGY_NO_PASS) != 0;
  if (strategy != nullptr && (strategy->flags & KICK_STRATEGY_TMATE_INFO_AGE) != 0) {
    s->max_tmate_info_age = strategy->max_tmate_info_age;
  }
  // The caller's second_limit (bit KICK_STRATEGY_SECOND_LIMIT) limits nothing
  // here: the search stops at the cycle's time budget (simulation step less
  // receive step) or after its speed levels, and none of its steps has a limit
  // of its own for that setting to give.
}

// The orders, the opponents' head starts for stale information and their margin.
void set_up_orders_and_opponents(_KickSearch* s) {
  s->tmates = *s->cache->get_order_of_tmates_near_to_ball();
  s->tmates.count = clamp_count(s->tmates.count);
  s->opps = {};
  s->info->get_order_of_known_opps_near_to_ball(&s->opps);
  s->opps.count = clamp_count(s->opps.count);
  const _Pos self_pos = s->wm->tmates[s->unum - 1].pos.value;
  for (int i = 0; i < 11; i++) {
    const _PlayerModel& opp = s->wm->opps[i];
    s->head_start[i] = 0;
    s->opp_goalie[i] = opp.type.value == PLAYER_TYPE_GOALIE;
    if (opp.visibility.time != UNKNOWN_TIME) {
      int age = s->wm->time - opp.visibility.time;
      s->head_start[i] = CZorvCalculatePositions::kick_opp_head_start(
          age, CZorvUtility::pp_dist(opp.pos.value, self_pos), s->params->get_visible_distance(),
          s->params->get_h_player_speed_max(opp.type.value));
    }
  }
  s->types_open = !s->cache->opp_player_types_mostly_known();
  s->opp_margin = s->types_open ? s->strategy_store->GetMaxOfKickableAreaDifference(true)
                                : CZorvStatics::OPP_SECURE_MARGIN_DIST;
}

// Our corner kick, goal kick or kick-in, told by our init side.
bool is_own_restart(const CZorvInfo* info, _PlayMode mode) {
  const bool left = info->get_init_side() == SIDE_LEFT;
  return mode == CZorvStatics::play_mode_value(left ? "corner_kick_l" : "corner_kick_r") ||
         mode == CZorvStatics::play_mode_value(left ? "goal_kick_l" : "goal_kick_r") ||
         mode == CZorvStatics::play_mode_value(left ? "kick_in_l" : "kick_in_r");
}

// A receiver's interception point outside the secure pitch on a kick not to
// the goal counts only when the ball does not run out of the box just large
// enough to hold the point.
bool is_receive_point_kept_in(const _KeepBall& R, bool to_goal) {
  if (CZorvConditions::is_pos_in_region(R.ball_pos, CZorvStatics::SECURE_PITCH_AREA, 0.0) || to_goal) {
    return true;
  }
  _Region box = CZorvStatics::SECURE_PITCH_AREA;
  box.x_min = std::min(box.x_min, R.ball_pos.x);
  box.x_max = std::max(box.x_max, R.ball_pos.x);
  box.y_min = std::min(box.y_min, R.ball_pos.y);
  box.y_max = std::max(box.y_max, R.ball_pos.y);
  return CZorvConditions::is_pos_in_region({R.ball_pos.x + R.ball_vel.x, R.ball_pos.y + R.ball_vel.y}, box,
                                           0.0);
}

// The first teammate to the ball (ourselves included): B and best when one is
// found, R the last teammate tried. False when no teammate was fresh enough to
// be tried: there is then no record to judge the candidate by.
bool find_first_receiver(_KickSearch& s, _KickCandidate& c) {
  bool tried = false;
  for (int i = 0; i < s.tmates.count; i++) {
    int idx = s.tmates.index[i];
    if (idx < 0 || idx > 10) {
      continue;
    }
    const _PlayerModel& tmate = s.wm->tmates[idx];
    if (tmate.visibility.time == UNKNOWN_TIME || tmate.visibility.time < s.wm->time - s.max_tmate_info_age) {
      continue;
    }
    bool self = idx == s.unum - 1;
    if (!self && s.no_pass) {
      continue;
    }
    int wait = 0;
    double u = 0.0;
    if (!self) {
      u = s.info->get_uncover_angle_from_pass(s.ball, c.dir, tmate.pos.value, 0.0);
      if (!c.to_goal && u > UNCOVER_ANGLE_LIMIT) {
        continue;
      }
      if (!(u > UNCOVER_ANGLE_LIMIT) && u != 0.0) {
        wait = clamped_int(std::floor(1.0 + u * c.speed / (25.0 * s.ball_speed_max)), 0, NO_LIMIT_VALUE);
      }
    }
    _KeepBall& R = c.R;
    R = {};
    R.ball_pos = c.next_ball;
    R.ball_vel = c.next_vel;
    if (!s.info->set_keep_ball_parameters(&R, TEAM_OUR, idx, 10, 10, false, true, wait, wait + c.kick, 0)) {
      continue;
    }
    tried = true;
    R.area = CZorvStatics::PITCH_AREA;
    R.turn_tolerance = 0.0;
    R.path_start = wait;
    R.path_offset = 0;
    R.kick_cycles = c.kick;
    R.kick_decision_count = 0;
    R.radius -= CZorvStatics::SECURE_MARGIN_DIST;
    R.reach = R.radius;
    R.max_cycles = std::min(c.best - wait, s.table_size(R.player_type));
    _KeepBallStrategy at_least_one;
    at_least_one.flags = KEEP_BALL_AT_LEAST_ONE_CYCLE;
    bool reached = s.calc->calc_position_to_keep_ball(
        &R, R.model == KEEP_BALL_MODEL_DSIT ? &at_least_one : nullptr, false);
    if (!reached || !(self || u <= UNCOVER_ANGLE_LIMIT)) {
      continue;
    }
    if (!is_receive_point_kept_in(R, c.to_goal)) {
      continue;
    }
    move_to_front(s.tmates.index, i);
    c.best = wait + R.turn_cycles + R.dash_cycles;
    c.B = R;
  }
  return tried;
}

// No receiver: a shot when the last tried teammate's ball leaves the pitch
// toward the goal (and not at our indirect free kick), R then moved back to the
// first cycle at which the ball is out of the pitch. False drops the candidate.
bool take_as_shot(const _KickSearch& s, _KickCandidate& c) {
  _KeepBall& R = c.R;
  if (CZorvConditions::is_pos_in_region(R.ball_pos, CZorvStatics::PITCH_AREA, 0.0) || !c.to_goal ||
      s.cache->get_our_indirect_free_kick()) {
    return false;
  }
  while (R.path_start > 0 && s.decay > 0.0) {
    _Pos vel = {R.ball_vel.x / s.decay, R.ball_vel.y / s.decay};
    _Pos pos = {R.ball_pos.x - vel.x, R.ball_pos.y - vel.y};
    if (CZorvConditions::is_pos_in_region(pos, CZorvStatics::PITCH_AREA, 0.0)) {
      break;
    }
    R.ball_pos = pos;
    R.ball_vel = vel;
    R.path_start--;
  }
  c.action = KICK_SHOOT;
  c.base = R.path_start + R.turn_cycles + R.dash_cycles;
  return true;
}

// A dribble of ours: allowed, reachable, and for a kick the further kicks it
// needs (the kick re-planned to meet B's point when there are any); for the
// option without kick, a turn or dash that has effect without running into the
// ball. False drops the candidate.
bool check_dribble(const _KickSearch& s, _KickCandidate& c) {
  _KeepBall& B = c.B;
  if (!CZorvCalculatePositions::is_kick_dribble_allowed(s.cache->get_now_or_later_our_kick(),
                                                        s.strategy_store->GetPlayerMustOnlyPass())) {
    return false;
  }
  if (B.turn_cycles == 0 && B.dash_cycles == 1 && CZorvUtility::pp_dist(B.player_pos, B.ball_pos) > B.reach) {
    return false;
  }
  if (c.kick != 0) {
    int q = B.dash_cycles / 5;
    int r = B.dash_cycles % 5;
    if (r != 0 && CZorvUtility::pp_dist(B.player_pos, B.ball_pos) >
                      B.reach - CZorvStatics::SECURE_MARGIN_DIST * r / 2.0) {
      q += 1;
    }
    B.kick_decision_count = q;
    if (q > 0) {
      int total = B.kick_cycles + B.turn_cycles + B.dash_cycles + q;
      double v =
          s.info->get_ball_speed_to_make_distance_in_cycles(CZorvUtility::pp_dist(s.ball, B.ball_pos), total);
      _Pos kicked = along(v, c.dir);
      c.next_ball = {s.ball.x + kicked.x, s.ball.y + kicked.y};
      c.next_vel = {kicked.x * s.decay, kicked.y * s.decay};
    }
    return true;
  }
  if (B.turn_cycles >= 1 &&
      s.conditions->is_turn_have_effect(B.turn_angle, CZorvStatics::SECURE_TURN_DIR_THRESHOLD)) {
    return !s.cache->get_ball_in_self_collision_area_without_dash_next_cycle();
  }
  if (B.dash_cycles < 1 || !s.conditions->is_dash_have_effect(s.cache->get_dash_power_max(),
                                                              CZorvStatics::SECURE_DASH_POWER_THRESHOLD)) {
    return false;
  }
  if (B.turn_cycles > 0 && B.dash_cycles == 1 && !s.cache->get_ball_in_self_kickable_area_next_cycle()) {
    return false;
  }
  return !s.cache->get_ball_in_self_collision_area_next_cycle();
}

// A pass to teammate B: the goalie's short passes, our penalty area, our
// goalie and the offside line.
bool check_pass(const _KickSearch& s, const _KickCandidate& c) {
  const _KeepBall& B = c.B;
  const _PlayerModel& receiver = s.wm->tmates[B.index];
  CZorvCalculatePositions::_KickPassFacts facts = {s.self_goalie,
                                                   B.path_start,
                                                   B.ball_pos,
                                                   s.conditions->is_pos_in_our_penalty_area(B.ball_pos, 0.0),
                                                   s.ball,
                                                   receiver.type.value == PLAYER_TYPE_GOALIE,
                                                   receiver.pos.value.x,
                                                   s.cache->get_opp_offside_line(),
                                                   s.no_own_restart};
  return CZorvCalculatePositions::is_kick_pass_allowed(facts);
}

// A receiver found: a dribble (ourselves) or a pass, its checks, and the
// cycles the opponents are given. False drops the candidate, and so does a
// shot chosen before: nothing else replaces it.
bool take_as_pass_or_dribble(const _KickSearch& s, _KickCandidate& c) {
  c.action = c.B.index == s.unum - 1 ? KICK_DRIBBLE : KICK_PASS;
  if (s.choice.result == KICK_SHOOT) {
    return false;
  }
  if (c.action == KICK_DRIBBLE ? !check_dribble(s, c) : !check_pass(s, c)) {
    return false;
  }
  const _KeepBall& B = c.B;
  c.base = B.turn_cycles + B.dash_cycles +
           (s.types_open ? s.strategy_store->GetAdditionalCycles(B.player_type, B.dash_cycles) : 0) +
           (B.path_start >= 1 ? 1 : 0) + 1;
  return true;
}

// Does an opponent reach the ball first? True when one does (he moves to the
// front of the order); otherwise nearest is the smallest squared distance
// between a near miss and its ball.
bool opponent_reaches_first(_KickSearch& s, const _KickCandidate& c, double* nearest) {
  *nearest = CZorvStatics::SQUARE_PITCH_DIST_MAX_WITH_MARK;
  for (int i = 0; i < s.opps.count; i++) {
    int idx = s.opps.index[i];
    int h = c.action == KICK_SHOOT && !s.opp_goalie[idx] ? 0 : s.head_start[idx];
    _KeepBall O = {};
    O.ball_pos = c.next_ball;
    O.ball_vel = c.next_vel;
    if (!s.info->set_keep_ball_parameters(&O, TEAM_OPP, idx, 10, 10, false, true, 0, c.kick + h, h)) {
      continue;
    }
    O.area = CZorvStatics::PITCH_AREA;
    O.turn_tolerance = 0.0;
    O.path_start = 0;
    O.path_offset = 0;
    O.max_cycles = std::min(c.base + h, s.table_size(O.player_type));
    O.radius += s.opp_margin;
    O.reach = O.radius;
    if (s.calc->calc_position_to_keep_ball(&O, nullptr, true)) {
      move_to_front(s.opps.index, i);
      return true;
    }
    *nearest = std::min(*nearest, CZorvUtility::pp_square_dist(O.player_pos, O.ball_pos));
  }
  return false;
}

// Where would an opponent stop the receiver on his way to the goal? The score
// of the pass or dribble (0 when nobody catches him); false drops the
// candidate (no path, or the goalie catching him within 3 cycles).
bool score_receiver_path(const _KickSearch& s, _KickCandidate& c, double* score) {
  double theta = 0.0;
  double dist = 0.0;
  _Pos target = s.utility->get_bisector_info(c.B.player_pos, CZorvStatics::OPP_GOAL_TOP_POS,
                                             CZorvStatics::OPP_GOAL_BOTTOM_POS, &theta, &dist);
  _KeepBallStrategy path;
  path.flags = KEEP_BALL_FOLLOW_PATH;
  if (!s.calc->calc_player_positions(&c.B, &path, target)) {
    return false;
  }
  int first = NO_LIMIT_VALUE;
  int catcher = -1;
  _Pos catch_pos = {};
  int path_size = static_cast<int>(path.path.size());
  for (int i = 0; i < s.opps.count; i++) {
    int idx = s.opps.index[i];
    int offset = s.head_start[idx] + c.base - 1;
    _KeepBall O = {};
    O.ball_pos = c.next_ball;
    O.ball_vel = c.next_vel;
    if (!s.info->set_keep_ball_parameters(&O, TEAM_OPP, idx, 10, 10, false, true, 0, offset + c.kick,
                                          offset)) {
      continue;
    }
    O.area = CZorvStatics::EXTENDED_PITCH_AREA;
    O.turn_tolerance = 0.0;
    O.path_start = 0;
    O.path_offset = offset;
    O.max_cycles = std::min(offset + std::min(path_size, first), s.table_size(O.player_type));
    O.radius = 2.0 * s.params->get_player_size();
    O.reach = O.radius;
    if (s.calc->calc_position_to_keep_ball(&O, &path, true)) {
      first = O.turn_cycles + O.dash_cycles - offset;
      catcher = idx;
      catch_pos = O.ball_pos;
    }
  }
  path.path.clear();
  if (catcher >= 0 && s.opp_goalie[catcher] && first < 3) {
    return false;
  }
  *score = 0.0;
  if (catcher >= 0) {
    _Pos mirrored = {target.x, std::fabs(theta) < 80.0 ? -target.y : -1.25 * target.y};
    *score = CZorvUtility::pp_dist(catch_pos, mirrored);
  }
  return true;
}

// One candidate, from the receiver search to its score; the best so far is
// copied into the search's out record.
void evaluate_candidate(_KickSearch& s, _KickCandidate& c) {
  _Pos kicked_vel = c.kick != 0 ? along(c.speed, c.dir) : s.ball_vel;
  if (s.cache->get_ball_in_our_penalty_area() && !s.conditions->is_secure_ball_speed_dir(kicked_vel)) {
    return;
  }
  c.to_goal = s.utility->sub_dir(c.dir, s.dir_top) >= 0.0 && s.utility->sub_dir(s.dir_bottom, c.dir) >= 0.0;
  if (!find_first_receiver(s, c)) {
    return;
  }
  if (c.best == NO_LIMIT_VALUE ? !take_as_shot(s, c) : !take_as_pass_or_dribble(s, c)) {
    return;
  }
  double nearest = 0.0;
  if (opponent_reaches_first(s, c, &nearest)) {
    return;
  }
  if (c.action == KICK_SHOOT) {
    if (s.choice.take_shot(nearest, std::fabs(s.utility->sub_dir(c.dir, s.dir_center)))) {
      *s.out = c.R;
    }
    return;
  }
  double score = 0.0;
  if (!score_receiver_path(s, c, &score)) {
    return;
  }
  if (s.choice.take_pass(score, c.action)) {
    *s.out = c.B;
  }
}

// Every direction of one speed level, from the goal centre round the circle:
// each that the kick can reach, that changes the ball and does not run it into
// us next cycle is a candidate.
void evaluate_kick_level(_KickSearch& s, double speed, double travel, _Pos next_self) {
  int count = CZorvCalculatePositions::kick_direction_count(s.params->get_h_kickable_area(0), speed, travel);
  double step = 360.0 / count;
  for (int j = 0; j < count; j++) {
    double dir = s.utility->add_dir(s.dir_center, j * step);
    _Pos kick_accel = {};
    _Pos reached = {};
    if (!s.info->get_ball_speed_to_kick_in_dir(dir, s.ball_vel, s.cache->get_ball_speed_max_from_kick(),
                                               &kick_accel, &reached) ||
        !(CZorvUtility::speed_value(reached) >= speed)) {
      continue;
    }
    _Pos kicked = along(speed, dir);
    if (CZorvUtility::pp_square_dist(s.ball_vel, kicked) < NO_KICK_CHANGE_SQUARE) {
      continue;
    }
    _Pos next_ball = {s.ball.x + kicked.x, s.ball.y + kicked.y};
    if (CZorvUtility::pp_square_dist(next_ball, next_self) < CZorvStatics::SECURE_SQUARE_COLLISION_DIST) {
      continue;
    }
    _KickCandidate c = {1, speed, dir, next_ball, {kicked.x * s.decay, kicked.y * s.decay}};
    evaluate_candidate(s, c);
  }
}

}  // namespace

int CZorvCalculatePositions::calc_kickable_pos(_KeepBall* out, _KickStrategy* strategy) {
  CZorvClassPointers* p = m_pClassPointers;
  _KickSearch s;
  s.calc = this;
  s.params = p->GetParametersPointer();
  s.info = p->GetInfoPointer();
  s.cache = p->GetCachePointer();
  s.utility = p->GetUtilityPointer();
  s.conditions = p->GetConditionsPointer();
  s.strategy_store = p->GetStrategyPointer();
  s.wm = p->GetWorldModelPointer()->get_world_model();
  s.out = out;
  s.unum = s.info->get_unum();
  if (out == nullptr || s.unum < 1 || s.unum > 11) {
    return KICK_NONE;
  }
  read_kick_strategy(strategy, &s);
  set_up_orders_and_opponents(&s);
  s.no_own_restart = !is_own_restart(s.info, s.wm->play_mode_info.play_mode);
  s.self_goalie = s.info->get_player_type() == PLAYER_TYPE_GOALIE;
  s.ball_speed_max = s.params->get_ball_speed_max();
  s.decay = s.params->get_ball_decay();
  s.ball = s.info->get_ball_pos();
  s.ball_vel = s.info->get_ball_speed();
  s.dir_top = s.utility->pp_dir(s.ball, CZorvStatics::SECURE_OPP_GOAL_TOP_POS);
  s.dir_center = s.utility->pp_dir(s.ball, CZorvStatics::OPP_GOAL_CENTER_POS);
  s.dir_bottom = s.utility->pp_dir(s.ball, CZorvStatics::SECURE_OPP_GOAL_BOTTOM_POS);

  const double speed_step = s.ball_speed_max / SPEED_LEVELS;
  const double travel =
      s.decay == 1.0 ? SPEED_LEVELS : (1.0 - std::pow(s.decay, SPEED_LEVELS)) / (1.0 - s.decay);
  const int budget = s.params->get_simulation_step() - s.params->get_receive_step();
  const _Pos next_self = s.cache->get_next_self_pos_without_dash();
  bool no_kick = !s.cache->get_ball_in_opp_kickable_area_next_cycle();

  // The option without kick first (it takes no level), then the 15 speed levels
  // from the fastest down; the budget is checked before each.
  for (int level = 0; level < SPEED_LEVELS;) {
    if (p->GetSignalPointer()->GetElapsedTime() > budget) {
      std::printf("%d Time is up.. number = %d\n", s.wm->time, s.unum);
      std::fflush(stdout);
      return KICK_NONE;
    }
    if (no_kick) {
      no_kick = false;
      _KickCandidate c = {0, s.info->get_ball_speed_value(), s.info->get_ball_speed_dir(), s.ball,
                          s.ball_vel};
      evaluate_candidate(s, c);
      continue;
    }
    double speed = s.ball_speed_max - level * speed_step;
    level++;
    evaluate_kick_level(s, speed, travel, next_self);
  }
  return s.choice.result;
}

namespace {

// Appends whole tokens to a fixed buffer, keeping room for the record's end.
class _TokenLine {
 public:
  _TokenLine(char* buffer, size_t size, size_t reserve)
      : m_pBuffer(buffer), m_iSize(size), m_iReserve(reserve) {}
  void text(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    if (m_bFull) {
      return;
    }
    char token[400];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(token, sizeof token, format, args);
    va_end(args);
    if (n < 0 || static_cast<size_t>(n) >= sizeof token || m_iLength + n + m_iReserve >= m_iSize) {
      m_bFull = true;
      return;
    }
    std::copy(token, token + n, m_pBuffer + m_iLength);
    m_iLength += n;
    m_pBuffer[m_iLength] = '\0';
  }
  // "U " for the marker UNKNOWN_VALUE, else the number.
  void number(const char* format, double value) {
    if (value == UNKNOWN_VALUE) {
      text("U ");
    } else {
      text(format, value);
    }
  }
  void integer(int value) {
    if (value == UNKNOWN_VALUE) {
      text("U ");
    } else {
      text("%d ", value);
    }
  }
  size_t length() const { return m_iLength; }
  void drop_last_blank() {
    if (m_iLength > 0 && m_pBuffer[m_iLength - 1] == ' ') {
      m_pBuffer[--m_iLength] = '\0';
    }
  }

 private:
  char* m_pBuffer;
  size_t m_iSize;
  size_t m_iReserve;
  size_t m_iLength = 0;
  bool m_bFull = false;
};

int rounded_dir(double dir) {
  double r = CZorvUtility::rint(dir);
  return std::isfinite(r) ? clamped_int(r, -NO_LIMIT_VALUE, NO_LIMIT_VALUE) : 0;
}

void record_tokens(_TokenLine& line, const _KeepBall& kb, bool with_kick_fields) {
  line.integer(kb.index);
  line.number("%.1lf ", kb.ball_pos.x);
  line.number("%.1lf ", kb.ball_pos.y);
  line.number("%.1lf ", kb.player_pos.x);
  line.number("%.1lf ", kb.player_pos.y);
  if (with_kick_fields) {
    line.integer(kb.kick_cycles);
  }
  line.integer(kb.turn_cycles);
  line.integer(kb.dash_cycles);
  if (with_kick_fields) {
    line.integer(kb.path_start);
    line.integer(kb.kick_decision_count);
  }
}

}  // namespace

size_t CZorvCalculatePositions::make_kick_ball_decision_text(
    int time, int cycle, const std::vector<CZorvKickBallDecision>& decisions, const int values[11],
    char* buffer, size_t size) {
  static constexpr char OPEN[] = "(kb ";
  static constexpr char CLOSE[] = ")\n\n";
  if (buffer == nullptr || size < sizeof OPEN + sizeof CLOSE - 1) {
    if (buffer != nullptr && size > 0) {
      buffer[0] = '\0';
    }
    return 0;
  }
  std::copy(OPEN, OPEN + sizeof OPEN, buffer);
  const size_t open = sizeof OPEN - 1;
  _TokenLine line(buffer + open, size - open, sizeof CLOSE - 1);
  line.integer(time);
  line.integer(cycle);
  for (int i = 0; i < 11; i++) {
    line.text("%d ", values != nullptr ? values[i] : 0);
  }
  for (const CZorvKickBallDecision& d : decisions) {
    line.text("%.3lf ", d.ball_speed_value);
    line.text("%d ", rounded_dir(d.ball_speed_dir));
    line.text("%d ", d.kick_ball_decision_flag);
    line.text("%d ", d.action_type);
    record_tokens(line, d.first_tmate_to_keep_ball, true);
    record_tokens(line, d.opp_to_keep_ball, false);
    line.number("%lf ", d.opp_to_kicked_ball_square_dist);
    line.number("%lf ", d.opp_to_tmate_square_dist);
    record_tokens(line, d.first_opp_to_keep_ball, false);
    line.number("%.1lf ", d.target_pos.x);
    line.number("%.1lf ", d.target_pos.y);
    line.number("%.1lf ", d.bisector_pos.x);
    line.number("%.1lf ", d.bisector_pos.y);
    line.number("%lf ", d.ball_to_opp_goal_dist);
  }
  line.drop_last_blank();
  size_t length = open + line.length();
  std::copy(CLOSE, CLOSE + sizeof CLOSE, buffer + length);
  return length + sizeof CLOSE - 1;
}

void CZorvCalculatePositions::log_kick_ball_decision(std::vector<CZorvKickBallDecision>* decisions,
                                                     const int values[11]) {
  CZorvLogger* logger = m_pClassPointers->GetLoggerPointer();
  if (decisions == nullptr || logger == nullptr) {
    return;
  }
  FILE* file = logger->GetFileHandler(m_pClassPointers->GetInfoPointer()->get_kick_ball_log_file_path());
  if (file == nullptr) {
    return;
  }
  const _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  std::vector<char> buffer(KICK_BALL_DECISION_TEXT_SIZE);
  size_t length =
      make_kick_ball_decision_text(wm->time, wm->cycle, *decisions, values, buffer.data(), buffer.size());
  std::fwrite(buffer.data(), 1, length, file);
  std::fflush(file);
}
