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
constexpr double NO_KICK_CHANGE_SQUARE = 0.010000000000000002;  // 0.1 squared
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
  double ratio = kickable_area / (speed * travel_factor);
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
  return cycles < k ? static_cast<int>(cycles) : k;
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

int CZorvCalculatePositions::calc_kickable_pos(_KeepBall* out, _KickStrategy* strategy) {
  CZorvClassPointers* p = m_pClassPointers;
  const CZorvParameters* params = p->GetParametersPointer();
  CZorvInfo* info = p->GetInfoPointer();
  CZorvCache* cache = p->GetCachePointer();
  CZorvUtility* utility = p->GetUtilityPointer();
  const CZorvConditions* conditions = p->GetConditionsPointer();
  const CZorvStrategy* strategy_store = p->GetStrategyPointer();
  // Max cycles never beyond the player type's dash table.
  auto table_size = [strategy_store](_PlayerType type) {
    return static_cast<int>(strategy_store->GetForwardDashesDistanceArray(type).size());
  };
  const _WorldModel* wm = p->GetWorldModelPointer()->get_world_model();
  int unum = info->get_unum();
  if (out == nullptr || unum < 1 || unum > 11) {
    return KICK_NONE;
  }
  int max_tmate_info_age = 10;
  int second_limit = 10;
  const bool no_pass = strategy != nullptr && (strategy->flags & KICK_STRATEGY_NO_PASS) != 0;
  if (strategy != nullptr) {
    if ((strategy->flags & KICK_STRATEGY_TMATE_INFO_AGE) != 0) {
      max_tmate_info_age = strategy->max_tmate_info_age;
    }
    if ((strategy->flags & KICK_STRATEGY_SECOND_LIMIT) != 0) {
      second_limit = strategy->second_limit;
    }
  }
  (void)second_limit;

  // The orders, the opponents' head starts and margin.
  _OrderOfTmatesArray tmates = *cache->get_order_of_tmates_near_to_ball();
  tmates.count = clamp_count(tmates.count);
  _OrderOfOppsArray opps = {};
  info->get_order_of_known_opps_near_to_ball(&opps);
  opps.count = clamp_count(opps.count);
  const _Pos self_pos = wm->tmates[unum - 1].pos.value;
  int head_start[11] = {};
  bool opp_goalie[11] = {};
  for (int i = 0; i < 11; i++) {
    const _PlayerModel& opp = wm->opps[i];
    opp_goalie[i] = opp.type.value == PLAYER_TYPE_GOALIE;
    if (opp.visibility.time != UNKNOWN_TIME) {
      int age = wm->time - opp.visibility.time;
      head_start[i] =
          kick_opp_head_start(age, CZorvUtility::pp_dist(opp.pos.value, self_pos),
                              params->get_visible_distance(), params->get_h_player_speed_max(opp.type.value));
    }
  }
  bool types_open = cache->get_count_of_unknown_opp_player_types() >= 2;
  double opp_margin = types_open ? strategy_store->GetMaxOfKickableAreaDifference(true)
                                 : CZorvStatics::OPP_SECURE_MARGIN_DIST;
  // Our corner kick, goal kick or kick-in, told by our init side.
  const bool left = info->get_init_side() == SIDE_LEFT;
  const _PlayMode mode = wm->play_mode_info.play_mode;
  const bool own_restart = mode == CZorvStatics::play_mode_value(left ? "corner_kick_l" : "corner_kick_r") ||
                           mode == CZorvStatics::play_mode_value(left ? "goal_kick_l" : "goal_kick_r") ||
                           mode == CZorvStatics::play_mode_value(left ? "kick_in_l" : "kick_in_r");
  const bool no_own_restart = !own_restart;
  bool self_goalie = info->get_player_type() == PLAYER_TYPE_GOALIE;

  const double ball_speed_max = params->get_ball_speed_max();
  const double decay = params->get_ball_decay();
  const double speed_step = ball_speed_max / SPEED_LEVELS;
  const double travel = decay == 1.0 ? SPEED_LEVELS : (1.0 - std::pow(decay, SPEED_LEVELS)) / (1.0 - decay);
  const _Pos ball = info->get_ball_pos();
  const _Pos ball_vel = info->get_ball_speed();
  const double dir_top = utility->pp_dir(ball, CZorvStatics::SECURE_OPP_GOAL_TOP_POS);
  const double dir_center = utility->pp_dir(ball, CZorvStatics::OPP_GOAL_CENTER_POS);
  const double dir_bottom = utility->pp_dir(ball, CZorvStatics::SECURE_OPP_GOAL_BOTTOM_POS);
  const int budget = params->get_simulation_step() - params->get_receive_step();
  const _Pos next_self = cache->get_next_self_pos_without_dash();
  bool no_kick = !cache->get_ball_in_opp_kickable_area_next_cycle();
  _KickChoice choice;

  // One candidate: the ball one cycle after the kick (kick 1) or as it goes
  // (kick 0), with the speed and direction of the kick.
  auto evaluate = [&](int kick, double speed, double dir, _Pos next_ball, _Pos next_vel) {
    _Pos kicked_vel = kick != 0 ? along(speed, dir) : ball_vel;
    if (cache->get_ball_in_our_penalty_area() && !conditions->is_secure_ball_speed_dir(kicked_vel)) {
      return;
    }
    bool to_goal = utility->sub_dir(dir, dir_top) >= 0.0 && utility->sub_dir(dir_bottom, dir) >= 0.0;

    // The first teammate to the ball.
    int best = NO_LIMIT_VALUE;
    bool tried = false;
    _KeepBall R = {};
    _KeepBall B = {};
    for (int i = 0; i < tmates.count; i++) {
      int idx = tmates.index[i];
      if (idx < 0 || idx > 10) {
        continue;
      }
      const _PlayerModel& tmate = wm->tmates[idx];
      if (tmate.visibility.time == UNKNOWN_TIME || tmate.visibility.time < wm->time - max_tmate_info_age) {
        continue;
      }
      bool self = idx == unum - 1;
      if (!self && no_pass) {
        continue;
      }
      int wait = 0;
      double u = 0.0;
      if (!self) {
        u = info->get_uncover_angle_from_pass(ball, dir, tmate.pos.value, 0.0);
        if (!to_goal && u > UNCOVER_ANGLE_LIMIT) {
          continue;
        }
        if (!(u > UNCOVER_ANGLE_LIMIT) && u != 0.0) {
          wait = static_cast<int>(std::floor(1.0 + u * speed / (25.0 * ball_speed_max)));
        }
      }
      R = {};
      R.ball_pos = next_ball;
      R.ball_vel = next_vel;
      if (!info->set_keep_ball_parameters(&R, TEAM_OUR, idx, 10, 10, false, true, wait, wait + kick, 0)) {
        continue;
      }
      tried = true;
      R.area = CZorvStatics::PITCH_AREA;
      R.turn_tolerance = 0.0;
      R.path_start = wait;
      R.path_offset = 0;
      R.kick_cycles = kick;
      R.kick_decision_count = 0;
      R.radius -= CZorvStatics::SECURE_MARGIN_DIST;
      R.reach = R.radius;
      R.max_cycles = std::min(best - wait, table_size(R.player_type));
      _KeepBallStrategy at_least_one;
      at_least_one.flags = KEEP_BALL_AT_LEAST_ONE_CYCLE;
      bool reached =
          calc_position_to_keep_ball(&R, R.model == KEEP_BALL_MODEL_DSIT ? &at_least_one : nullptr, false);
      if (!reached || !(self || u <= UNCOVER_ANGLE_LIMIT)) {
        continue;
      }
      if (!CZorvConditions::is_pos_in_region(R.ball_pos, CZorvStatics::SECURE_PITCH_AREA, 0.0) && !to_goal) {
        // The box just large enough to hold the point: the ball must not run out of it.
        _Region box = CZorvStatics::SECURE_PITCH_AREA;
        box.x_min = std::min(box.x_min, R.ball_pos.x);
        box.x_max = std::max(box.x_max, R.ball_pos.x);
        box.y_min = std::min(box.y_min, R.ball_pos.y);
        box.y_max = std::max(box.y_max, R.ball_pos.y);
        if (!CZorvConditions::is_pos_in_region({R.ball_pos.x + R.ball_vel.x, R.ball_pos.y + R.ball_vel.y},
                                               box, 0.0)) {
          continue;
        }
      }
      move_to_front(tmates.index, i);
      best = wait + R.turn_cycles + R.dash_cycles;
      B = R;
    }
    // No fresh teammate at all: there is no record to judge the candidate by.
    if (!tried) {
      return;
    }

    int action;
    int base;
    if (best == NO_LIMIT_VALUE) {
      if (CZorvConditions::is_pos_in_region(R.ball_pos, CZorvStatics::PITCH_AREA, 0.0) || !to_goal ||
          cache->get_our_indirect_free_kick()) {
        return;
      }
      // Back to the first cycle at which the ball is out of the pitch.
      while (R.path_start > 0 && decay > 0.0) {
        _Pos vel = {R.ball_vel.x / decay, R.ball_vel.y / decay};
        _Pos pos = {R.ball_pos.x - vel.x, R.ball_pos.y - vel.y};
        if (CZorvConditions::is_pos_in_region(pos, CZorvStatics::PITCH_AREA, 0.0)) {
          break;
        }
        R.ball_pos = pos;
        R.ball_vel = vel;
        R.path_start--;
      }
      action = KICK_SHOOT;
      base = R.path_start + R.turn_cycles + R.dash_cycles;
    } else {
      action = B.index == unum - 1 ? KICK_DRIBBLE : KICK_PASS;
      if (choice.result == KICK_SHOOT) {
        return;
      }
      if (action == KICK_DRIBBLE) {
        if (!is_kick_dribble_allowed(cache->get_now_or_later_our_kick(),
                                     strategy_store->GetPlayerMustOnlyPass())) {
          return;
        }
        if (B.turn_cycles == 0 && B.dash_cycles == 1 &&
            CZorvUtility::pp_dist(B.player_pos, B.ball_pos) > B.reach) {
          return;
        }
        if (kick != 0) {
          int q = B.dash_cycles / 5;
          int r = B.dash_cycles % 5;
          if (r != 0 && CZorvUtility::pp_dist(B.player_pos, B.ball_pos) >
                            B.reach - CZorvStatics::SECURE_MARGIN_DIST * r / 2.0) {
            q += 1;
          }
          B.kick_decision_count = q;
          if (q > 0) {
            int total = B.kick_cycles + B.turn_cycles + B.dash_cycles + q;
            double v = info->get_ball_speed_to_make_distance_in_cycles(
                CZorvUtility::pp_dist(ball, B.ball_pos), total);
            _Pos kicked = along(v, dir);
            next_ball = {ball.x + kicked.x, ball.y + kicked.y};
            next_vel = {kicked.x * decay, kicked.y * decay};
          }
        } else if (B.turn_cycles >= 1 &&
                   conditions->is_turn_have_effect(B.turn_angle, CZorvStatics::SECURE_TURN_DIR_THRESHOLD)) {
          if (cache->get_ball_in_self_collision_area_without_dash_next_cycle()) {
            return;
          }
        } else {
          if (B.dash_cycles < 1 ||
              !conditions->is_dash_have_effect(cache->get_dash_power_max(),
                                               CZorvStatics::SECURE_DASH_POWER_THRESHOLD)) {
            return;
          }
          if (B.turn_cycles > 0 && B.dash_cycles == 1 &&
              !cache->get_ball_in_self_kickable_area_next_cycle()) {
            return;
          }
          if (cache->get_ball_in_self_collision_area_next_cycle()) {
            return;
          }
        }
      } else {
        const _PlayerModel& receiver = wm->tmates[B.index];
        _KickPassFacts facts = {self_goalie,
                                B.path_start,
                                B.ball_pos,
                                conditions->is_pos_in_our_penalty_area(B.ball_pos, 0.0),
                                ball,
                                receiver.type.value == PLAYER_TYPE_GOALIE,
                                receiver.pos.value.x,
                                cache->get_opp_offside_line(),
                                no_own_restart};
        if (!is_kick_pass_allowed(facts)) {
          return;
        }
      }
      base = B.turn_cycles + B.dash_cycles +
             (types_open ? strategy_store->GetAdditionalCycles(B.player_type, B.dash_cycles) : 0) +
             (B.path_start >= 1 ? 1 : 0) + 1;
    }

    // Does an opponent reach the ball first?
    double nearest = CZorvStatics::SQUARE_PITCH_DIST_MAX_WITH_MARK;
    for (int i = 0; i < opps.count; i++) {
      int idx = opps.index[i];
      int h = action == KICK_SHOOT && !opp_goalie[idx] ? 0 : head_start[idx];
      _KeepBall O = {};
      O.ball_pos = next_ball;
      O.ball_vel = next_vel;
      if (!info->set_keep_ball_parameters(&O, TEAM_OPP, idx, 10, 10, false, true, 0, kick + h, h)) {
        continue;
      }
      O.area = CZorvStatics::PITCH_AREA;
      O.turn_tolerance = 0.0;
      O.path_start = 0;
      O.path_offset = 0;
      O.max_cycles = std::min(base + h, table_size(O.player_type));
      O.radius += opp_margin;
      O.reach = O.radius;
      if (calc_position_to_keep_ball(&O, nullptr, true)) {
        move_to_front(opps.index, i);
        return;
      }
      nearest = std::min(nearest, CZorvUtility::pp_square_dist(O.player_pos, O.ball_pos));
    }

    if (action == KICK_SHOOT) {
      if (choice.take_shot(nearest, std::fabs(utility->sub_dir(dir, dir_center)))) {
        *out = R;
      }
      return;
    }

    // Where would an opponent stop the receiver on his way to the goal?
    double theta = 0.0;
    double dist = 0.0;
    _Pos target = utility->get_bisector_info(B.player_pos, CZorvStatics::OPP_GOAL_TOP_POS,
                                             CZorvStatics::OPP_GOAL_BOTTOM_POS, &theta, &dist);
    _KeepBallStrategy path;
    path.flags = KEEP_BALL_FOLLOW_PATH;
    if (!calc_player_positions(&B, &path, target)) {
      return;
    }
    int first = NO_LIMIT_VALUE;
    int catcher = -1;
    _Pos catch_pos = {};
    int path_size = static_cast<int>(path.path.size());
    for (int i = 0; i < opps.count; i++) {
      int idx = opps.index[i];
      int offset = head_start[idx] + base - 1;
      _KeepBall O = {};
      O.ball_pos = next_ball;
      O.ball_vel = next_vel;
      if (!info->set_keep_ball_parameters(&O, TEAM_OPP, idx, 10, 10, false, true, 0, offset + kick, offset)) {
        continue;
      }
      O.area = CZorvStatics::EXTENDED_PITCH_AREA;
      O.turn_tolerance = 0.0;
      O.path_start = 0;
      O.path_offset = offset;
      O.max_cycles = std::min(offset + std::min(path_size, first), table_size(O.player_type));
      O.radius = 2.0 * params->get_player_size();
      O.reach = O.radius;
      if (calc_position_to_keep_ball(&O, &path, true)) {
        first = O.turn_cycles + O.dash_cycles - offset;
        catcher = idx;
        catch_pos = O.ball_pos;
      }
    }
    path.path.clear();
    if (catcher >= 0 && opp_goalie[catcher] && first < 3) {
      return;
    }
    double score = 0.0;
    if (catcher >= 0) {
      _Pos mirrored = {target.x, std::fabs(theta) < 80.0 ? -target.y : -1.25 * target.y};
      score = CZorvUtility::pp_dist(catch_pos, mirrored);
    }
    if (choice.take_pass(score, action)) {
      *out = B;
    }
  };

  for (int level = 0; level < SPEED_LEVELS;) {
    if (p->GetSignalPointer()->GetElapsedTime() > budget) {
      std::printf("%d Time is up.. number = %d\n", wm->time, unum);
      std::fflush(stdout);
      return KICK_NONE;
    }
    if (no_kick) {
      no_kick = false;
      evaluate(0, info->get_ball_speed_value(), info->get_ball_speed_dir(), ball, ball_vel);
      continue;
    }
    double speed = ball_speed_max - level * speed_step;
    level++;
    int count = kick_direction_count(params->get_h_kickable_area(0), speed, travel);
    double step = 360.0 / count;
    for (int j = 0; j < count; j++) {
      double dir = utility->add_dir(dir_center, j * step);
      _Pos kick_accel = {};
      _Pos reached = {};
      if (!info->get_ball_speed_to_kick_in_dir(dir, ball_vel, cache->get_ball_speed_max_from_kick(),
                                               &kick_accel, &reached) ||
          !(CZorvUtility::speed_value(reached) >= speed)) {
        continue;
      }
      _Pos kicked = along(speed, dir);
      if (CZorvUtility::pp_square_dist(ball_vel, kicked) < NO_KICK_CHANGE_SQUARE) {
        continue;
      }
      _Pos next_ball = {ball.x + kicked.x, ball.y + kicked.y};
      if (CZorvUtility::pp_square_dist(next_ball, next_self) < CZorvStatics::SECURE_SQUARE_COLLISION_DIST) {
        continue;
      }
      evaluate(1, speed, dir, next_ball, {kicked.x * decay, kicked.y * decay});
    }
  }
  return choice.result;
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
  return std::isfinite(r) && std::fabs(r) <= 2147483647.0 ? static_cast<int>(r) : 0;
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
  static constexpr char kOpen[] = "(kb ";
  static constexpr char kClose[] = ")\n\n";
  if (buffer == nullptr || size < sizeof kOpen + sizeof kClose - 1) {
    if (buffer != nullptr && size > 0) {
      buffer[0] = '\0';
    }
    return 0;
  }
  std::copy(kOpen, kOpen + sizeof kOpen, buffer);
  const size_t open = sizeof kOpen - 1;
  _TokenLine line(buffer + open, size - open, sizeof kClose - 1);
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
  std::copy(kClose, kClose + sizeof kClose, buffer + length);
  return length + sizeof kClose - 1;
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
