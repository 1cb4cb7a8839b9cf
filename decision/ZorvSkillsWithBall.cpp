// The action with the ball of CZorvSkills: the kick decision carried out by the kick skills, with the
// clearances that guard our goal.
#include "decision/ZorvSkills.h"

#include <cmath>

#include "decision/ZorvCalculatePositions.h"
#include "decision/ZorvConditions.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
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

}  // namespace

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
