// Formation estimates of unseen teammates and the set-play corrections.
#include "world_model/ZorvWorldModel.h"

#include <cmath>

#include "decision/conditions/ZorvConditions.h"
#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"

namespace {

// value with the sign of v: 0 when v is 0.
double toward_sign(double v, double value) {
  return v == 0.0 ? 0.0 : (v < 0.0 ? -value : value);
}

}  // namespace

void CZorvWorldModel::make_world_model_with_strategy_file(_WorldModel* wm) {
  CZorvClassPointers* p = m_pClassPointers;
  const int unum = p->GetInfoPointer()->get_unum();
  if (wm == nullptr || unum < 1 || unum > 11) {
    return;
  }
  const CZorvCache* cache = p->GetCachePointer();
  const int now = wm->time;
  if (wm->ball_visibility.time == UNKNOWN_TIME || wm->ball_visibility.time < now - 10 ||
      wm->play_mode_info.play_mode != PLAY_MODE_PLAY_ON ||
      cache->get_stable_action_state() != ACTION_STATE_ATTACK) {
    return;
  }
  const double line = cache->get_opp_offside_line() - 1.0;
  const CZorvStrategy* strategy = p->GetStrategyPointer();
  const CZorvParameters* params = p->GetParametersPointer();
  const CZorvUtility* utility = p->GetUtilityPointer();
  const _Pos ball = wm->ball_pos.value;
  for (int i = 0; i < 11; i++) {
    _PlayerModel& mate = wm->tmates[i];
    if (i == unum - 1 || mate.visibility.time == UNKNOWN_TIME || mate.visibility.time >= now - 1) {
      continue;
    }
    const _PlayerRole role = strategy->get_player_role_when_attacks(i);
    const bool midfielder = is_midfielder_role(role);
    const bool offender = !midfielder && is_offender_role(role);
    if ((midfielder || offender) && ball.x > 36.0) {
      continue;
    }
    _Pos g = strategy->GetTmatePositionWhenAttacks(ball, i);
    // Attackers wait onside: midfielders a kick-in distance behind the line.
    if (midfielder && g.x > line - CZorvStatics::SET_PIECE_DISTANCE) {
      g.x = line - CZorvStatics::SET_PIECE_DISTANCE;
    } else if (offender && g.x > line) {
      g.x = line;
    }
    const double cycles = static_cast<double>(now) - static_cast<double>(mate.last_update_time);
    const double run = 0.7 * (0.75 * cycles) * params->get_h_player_speed_max(mate.type.value);
    mate.last_update_time = now;
    const double d = CZorvUtility::pp_dist(mate.pos.value, g);
    const double step = d < run ? d : run;
    if (!(step > 0.0) || !std::isfinite(step)) {
      continue;
    }
    mate.pos.value =
        CZorvUtility::get_pos_relative_to_pos(mate.pos.value, step, utility->pp_dir(mate.pos.value, g));
  }
}

void CZorvWorldModel::make_correction_of_movable_objects_world_model(_WorldModel* wm) {
  CZorvClassPointers* p = m_pClassPointers;
  CZorvInfo* info = p->GetInfoPointer();
  const int unum = info->get_unum();
  if (wm == nullptr || unum < 1 || unum > 11) {
    return;
  }
  const CZorvParameters* params = p->GetParametersPointer();
  const CZorvUtility* utility = p->GetUtilityPointer();
  // A mode announced after the record's time (a referee message that came in
  // before the cycle closed) does not yet rule where this record's ball lies.
  const _PlayMode m =
      wm->play_mode_info.time <= wm->time ? wm->play_mode_info.play_mode : CZorvStatics::PLAY_MODE_UNKNOWN;
  _Pos& ball = wm->ball_pos.value;
  const _Pos before = ball;

  // 1 to 5: where the rules of the mode put the ball.
  if (m == PLAY_MODE_BEFORE_KICK_OFF || KICK_OFF_MODE.is(m, 0) || KICK_OFF_MODE.is(m, 1)) {
    ball = {0.0, 0.0};
  }
  if (CORNER_KICK_MODE.is(m, 0) || CORNER_KICK_MODE.is(m, 1)) {
    ball = {toward_sign(ball.x, 51.5), toward_sign(ball.y, 33.0)};
  }
  // The goal kick and the set plays below go by the predicates, on the mode in
  // force: only when it is the record's own.
  const CZorvConditions* conditions = p->GetConditionsPointer();
  const bool mode_in_force = m == wm->play_mode_info.play_mode;
  const bool ball_seen_since_mode =
      wm->ball_visibility.time != UNKNOWN_VALUE && wm->ball_visibility.time > wm->play_mode_info.time;
  if (mode_in_force && ((conditions->is_our_goal_kick() &&
                         !(conditions->is_our_goal_kick_executed() && ball_seen_since_mode)) ||
                        (conditions->is_opp_goal_kick() &&
                         !(conditions->is_opp_goal_kick_executed() && ball_seen_since_mode)))) {
    ball = {toward_sign(ball.x, 47.0), toward_sign(ball.y, 9.0)};
  }
  if (KICK_IN_MODE.is(m, 0) || KICK_IN_MODE.is(m, 1)) {
    ball = CZorvUtility::normalized_pos_inside_pitch(ball);
  }
  if (PENALTY_SETUP_MODE.is(m, 0) || PENALTY_SETUP_MODE.is(m, 1)) {
    const bool keeping =
        info->get_player_type() == PLAYER_TYPE_GOALIE && !p->GetCachePointer()->get_goalie_penalty_taker();
    const double x = CZorvStatics::PITCH_HALF_LENGTH - params->get_pen_dist_x();
    ball = {keeping ? -x : x, 0.0};
  }
  // 6: mirrored into the agent store.
  if (ball.x != before.x || ball.y != before.y) {
    info->set_ball_pos(ball);
  }

  // 7: a ball nobody may kick yet, or that an opponent holds, stands still;
  // not a ball whose velocity this record's see or fullstate gave: what the
  // opponent does with it shows in the next one. Nor a ball the record before
  // placed out of every opponent's reach: a kick acts from the cycle the ball
  // lay in reach, so it came here on its own velocity and keeps it this cycle.
  const bool set_piece =
      mode_in_force && ((conditions->is_or_will_be_our_kick() && !conditions->is_our_goal_kick_executed()) ||
                        (conditions->is_or_will_be_opp_kick() && !conditions->is_opp_goal_kick_executed()));
  const bool at_opponent = conditions->is_pos_in_opp_kickable_area(ball, true);
  if (!(m_BallReachNow.time == wm->time && m_BallReachNow.cycle == wm->cycle)) {
    m_BallReachBefore = m_BallReachNow;
  }
  m_BallReachNow = {wm->time, wm->cycle, at_opponent};
  const _BallReach& before_reach = m_BallReachBefore;
  const bool record_before = (before_reach.time == wm->time - 1 && wm->cycle == 0) ||
                             (before_reach.time == wm->time && before_reach.cycle == wm->cycle - 1);
  const bool just_in_reach = record_before && !before_reach.at_opponent;
  if (set_piece || (!ball_vel_observed_in(wm) && !just_in_reach && at_opponent)) {
    set_ball_vel_origin(wm, set_piece ? BALL_VEL_STOPPED_SET_PIECE : BALL_VEL_STOPPED_AT_OPPONENT);
    wm->ball_vel.value = CZorvStatics::ZERO_SPEED;
    info->set_ball_speed(CZorvStatics::ZERO_SPEED);
    info->set_ball_speed_value(0.0);
    info->set_ball_speed_dir(utility->speed_dir(CZorvStatics::ZERO_SPEED));
  }

  // 8: push-outs from the own body, and the lost to the edge of what is felt.
  const _PlayerModel& self = wm->tmates[unum - 1];
  const _Pos me = self.pos.value;
  const double visible = params->get_visible_distance();
  auto push_out = [&](_Pos* pos, _Visibility visibility, double contact) {
    const double d = CZorvUtility::pp_dist(me, *pos);
    if (!(d <= visible)) {
      return false;
    }
    const double a = utility->pp_dir(me, *pos);
    bool moved = false;
    if (d < contact) {
      *pos = CZorvUtility::get_pos_relative_to_pos(me, contact, a);
      moved = true;
    }
    if (visibility == VISIBILITY_LOST) {
      *pos = CZorvUtility::get_pos_relative_to_pos(me, visible, a);
      moved = true;
    }
    return moved;
  };
  if (wm->ball_visibility.time != UNKNOWN_TIME &&
      push_out(&wm->ball_pos.value, wm->ball_visibility.value,
               params->get_player_size() + params->get_ball_size())) {
    info->set_ball_pos(wm->ball_pos.value);
  }
  const double players = 2.0 * params->get_player_size();
  for (int i = 0; i < 11; i++) {
    _PlayerModel& mate = wm->tmates[i];
    if (i != unum - 1 && mate.visibility.time != UNKNOWN_TIME) {
      push_out(&mate.pos.value, mate.visibility.value, players);
    }
    _PlayerModel& opp = wm->opps[i];
    if (opp.visibility.time != UNKNOWN_TIME) {
      push_out(&opp.pos.value, opp.visibility.value, players);
    }
  }
}
