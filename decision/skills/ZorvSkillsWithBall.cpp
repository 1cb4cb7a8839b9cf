// The action with the ball of CZorvSkills: the kick decision carried out by the kick skills, with the
// clearances that guard our goal and the penalty taker's shot before the taken time is up.
#include "decision/skills/ZorvSkills.h"

#include <algorithm>
#include <cmath>

#include "decision/conditions/ZorvConditions.h"
#include "decision/positions/ZorvCalculatePositions.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"

namespace {

// Half the width of the penalty area: beyond it the goalie clears at once.
constexpr double PENALTY_AREA_HALF_WIDTH = 20.16;
// The ball x below which only teammates seen in the last cycle are passed to.
constexpr double OWN_THIRD_X = -26.25;
// A goalie's pass at our set piece must carry the ball at least this far ahead.
constexpr double GOALIE_SET_PIECE_PASS_AHEAD = 5.0;
constexpr double OPP_NEAR_TO_CLEAR = 2.0;
// Cycles of the penalty taken time kept in hand beyond the shot's flight: a
// kick of the taker that comes late or a ball slower than planned.
constexpr int PENALTY_SHOT_MARGIN_CYCLES = 5;
// Longest flight counted: far beyond any taken time.
constexpr int LONGEST_FLIGHT_CYCLES = 1000;

}  // namespace

int CZorvSkills::cycles_to_cover(double distance, double speed, double decay) {
  if (!std::isfinite(distance) || !std::isfinite(speed) || !std::isfinite(decay)) {
    return NO_LIMIT_VALUE;
  }
  if (distance <= 0.0) {
    return 0;
  }
  if (!(speed > 0.0) || !(decay > 0.0)) {
    return NO_LIMIT_VALUE;
  }
  double covered = 0.0;
  double v = speed;
  for (int n = 1; n <= LONGEST_FLIGHT_CYCLES; n++) {
    covered += v;
    if (covered >= distance) {
      return n;
    }
    v *= decay;
  }
  return NO_LIMIT_VALUE;
}

bool CZorvSkills::is_penalty_shot_due(int cycles_left, int shot_cycles) {
  if (shot_cycles == NO_LIMIT_VALUE || shot_cycles < 0) {
    return false;
  }
  return static_cast<long long>(cycles_left) <=
         static_cast<long long>(shot_cycles) + PENALTY_SHOT_MARGIN_CYCLES;
}

_Pos CZorvSkills::penalty_shot_aim(_Pos ball, bool goalie_known, _Pos goalie) {
  if (!goalie_known) {
    return CZorvStatics::OPP_GOAL_CENTER_POS;
  }
  // The angle between the goalie and each spot, seen from the ball.
  auto gap = [&](_Pos spot) {
    const double to_spot = std::atan2(spot.y - ball.y, spot.x - ball.x);
    const double to_goalie = std::atan2(goalie.y - ball.y, goalie.x - ball.x);
    return std::fabs(std::remainder(to_spot - to_goalie, 2.0 * PI));
  };
  const _Pos top = CZorvStatics::SECURE_OPP_GOAL_TOP_POS;
  const _Pos bottom = CZorvStatics::SECURE_OPP_GOAL_BOTTOM_POS;
  return gap(top) >= gap(bottom) ? top : bottom;
}

bool CZorvSkills::DoShootBeforeTakenTimeIsUp(_CommandsArray* commands) {
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  CZorvCache* cache = m_pClassPointers->GetCachePointer();
  CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  const _WorldModel* wm = m_pClassPointers->GetWorldModelPointer()->get_world_model();
  const _PlayMode our_taken = CZorvStatics::play_mode_value(
      info->get_init_side() == SIDE_RIGHT ? "penalty_taken_r" : "penalty_taken_l");
  const int wait = params->get_pen_taken_wait();
  if (!info->get_penalty_play_mode() || wm->play_mode_info.play_mode != our_taken || wait <= 0) {
    return false;
  }
  const long long elapsed = static_cast<long long>(wm->time) - wm->play_mode_info.time;
  const long long left = std::clamp<long long>(wait - elapsed, -1, wait);

  bool goalie_known = false;
  _Pos goalie = {};
  for (const _PlayerModel& opp : wm->opps) {
    if (opp.type.value == PLAYER_TYPE_GOALIE && opp.pos.time != UNKNOWN_TIME) {
      goalie_known = true;
      goalie = opp.pos.value;
      break;
    }
  }
  const _Pos ball = info->get_ball_pos();
  const _Pos aim = penalty_shot_aim(ball, goalie_known, goalie);
  const double dir = utility->pp_dir(ball, aim);
  _Pos kick = {};
  _Pos result = {};
  if (!info->get_ball_speed_to_kick_in_dir(dir, info->get_ball_speed(), cache->get_ball_speed_max_from_kick(),
                                           &kick, &result)) {
    return false;
  }
  const double speed = utility->normalized_ball_speed(CZorvUtility::speed_value(result));
  const int flight = cycles_to_cover(CZorvUtility::pp_dist(ball, aim), speed, params->get_ball_decay());
  if (!is_penalty_shot_due(static_cast<int>(left), flight)) {
    return false;
  }
  return append_full_power_kick(commands, dir, false);
}

int CZorvSkills::DoActionWithBall(_CommandsArray* commands) {
  CZorvCalculatePositions* positions = m_pClassPointers->GetCalculatePositionsPointer();
  return DoActionWithBall(commands, [positions](_KeepBall* out, _KickStrategy* strategy) {
    return positions->calc_kickable_pos(out, strategy);
  });
}

int CZorvSkills::DoActionWithBall(_CommandsArray* commands, const _KickDecision& decide) {
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  CZorvCache* cache = m_pClassPointers->GetCachePointer();
  _Pos ball = info->get_ball_pos();
  bool goalie = info->get_player_type() == PLAYER_TYPE_GOALIE;

  if (goalie && std::fabs(ball.y) > PENALTY_AREA_HALF_WIDTH && DoClearBall(commands)) {
    return KICK_CLEAR;
  }
  // The shoot-out's defending goalie (a goalie plays the ball in a shoot-out
  // only when he defends or takes the kick): the ball out of the pitch ends
  // their kick as a miss, where a dribble of his own up the field keeps it
  // running until the taken time is up.
  if (goalie && info->get_penalty_play_mode() && !cache->get_goalie_penalty_taker() &&
      DoClearBall(commands)) {
    return KICK_CLEAR;
  }
  if (DoShootBeforeTakenTimeIsUp(commands)) {
    return KICK_SHOOT;
  }

  _KickStrategy strategy = {};
  strategy.flags = KICK_STRATEGY_TMATE_INFO_AGE | KICK_STRATEGY_SECOND_LIMIT;
  strategy.max_tmate_info_age = ball.x < OWN_THIRD_X ? 1 : 10;
  strategy.second_limit = 10;
  // In a penalty shoot-out only the taker may play the ball: a pass to a
  // teammate waiting in the centre circle only gives the kick away.
  if (info->get_penalty_play_mode()) {
    strategy.flags |= KICK_STRATEGY_NO_PASS;
  }
  _KeepBall record = {};
  record.index = KEEP_BALL_NO_PLAYER;
  int answer = decide ? decide(&record, &strategy) : KICK_NONE;

  if (answer == KICK_PASS && goalie && cache->get_now_or_later_our_kick() &&
      record.ball_pos.x - ball.x < GOALIE_SET_PIECE_PASS_AHEAD) {
    answer = KICK_NONE;
  }

  switch (answer) {
    case KICK_PASS:
      if (DoPass(commands, &record)) {
        return KICK_PASS;
      }
      break;
    case KICK_DRIBBLE:
      if (m_pClassPointers->GetConditionsPointer()->is_dribble_without_kick(&record)
              ? DoDribbleWithoutKick(commands, &record)
              : DoDribbleWithKick(commands, &record)) {
        return KICK_DRIBBLE;
      }
      break;
    case KICK_SHOOT:
      if (DoShoot(commands, &record)) {
        return KICK_SHOOT;
      }
      break;
    default:
      break;
  }

  if (cache->get_ball_in_our_penalty_area() &&
      m_pClassPointers->GetConditionsPointer()->is_opp_near_to_pos(ball, OPP_NEAR_TO_CLEAR, false) &&
      DoClearBall(commands)) {
    return KICK_CLEAR;
  }
  return KICK_NONE;
}
