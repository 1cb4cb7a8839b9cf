// Keeping and blocking: intercepting the ball, our set pieces' taker and support, blocking the ball carrier.
#include "decision/skills/ZorvSkills.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "decision/conditions/ZorvConditions.h"
#include "decision/positions/ZorvCalculatePositions.h"
#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvMessage.h"
#include "world_model/ZorvWorldModel.h"

namespace {

constexpr int NO_CYCLES = NO_LIMIT_VALUE;
// Where a set-piece kick goes when no kick looks safe: the opponents' penalty
// spot, in front of their goal.
constexpr _Pos FORCED_KICK_TARGET = {41.5, 0.0};
// The turns away from that direction tried when the ball cannot take it, in
// degrees, nearest first.
constexpr double FORCED_KICK_TURNS[] = {0.0, 30.0, -30.0, 60.0, -60.0};

// The record at k of list, or nullptr when k is no index of it.
const _KeepBall* record_at(const std::vector<_KeepBall>* list, int k) {
  if (list == nullptr || k < 0 || k >= static_cast<int>(list->size())) {
    return nullptr;
  }
  return &(*list)[k];
}

}  // namespace

bool CZorvSkills::go_to_point(_CommandsArray* commands, _ObjectsImportance* weights, _Pos target,
                              double speed, bool skip_when_there) {
  if (!(skip_when_there &&
        CZorvConditions::is_equal_to(m_pClassPointers->GetInfoPointer()->get_pos(), target, 1.0))) {
    DoGoToPosition(commands, target, speed, 0.0, 0, 0, NO_CYCLES, false, 1);
  }
  apply_far_ball_rule(commands, weights);
  return true;
}

bool CZorvSkills::DoKeepBall(_CommandsArray* commands, _ObjectsImportance* weights, bool attracted) {
  CZorvClassPointers* p = m_pClassPointers;
  const CZorvConditions* c = p->GetConditionsPointer();
  const CZorvUtility* u = p->GetUtilityPointer();
  CZorvInfo* info = p->GetInfoPointer();
  CZorvCache* cache = p->GetCachePointer();
  CZorvStrategy* strategy = p->GetStrategyPointer();
  const _WorldModel* wm = p->GetWorldModelPointer()->get_world_model();
  const int me = info->get_unum() - 1;
  const _Pos ball = info->get_ball_pos();

  // The line the run stays behind (1 m short of their offside line) and its
  // speed.
  const double line = cache->get_opp_offside_line() - 1.0;
  const bool our_kick = cache->get_now_or_later_our_kick();
  // Our set piece included: the support walking at the sustainable pace came
  // 7 m beside a corner kick's ball some 90 cycles late, and without him the
  // taker found no safe kick until the drop ball.
  const double speed = get_speed_dash_max_of_self();
  const std::vector<_KeepBall>* keepers = cache->get_tmates_to_keep_ball();
  int k = -1;
  const int rank = c->is_reach_self_to_keep_ball(keepers, &k, 2, true, 0);
  const _KeepBall* own = record_at(keepers, k);
  if (own == nullptr || me < 0 || me > 10) {
    return false;
  }
  _KeepBall r = *own;
  const int own_cycles = r.turn_cycles + r.dash_cycles;
  const _KeepBall* first = cache->get_first_tmate_to_keep_ball();
  const int t = cache->get_first_tmate_to_keep_ball_cycles();
  const int o = cache->get_first_opp_to_keep_ball_cycles();

  // 3. Our set piece: the taker goes to the ball, one more to a point 7 m
  // beyond it toward the opponent goal.
  if (our_kick) {
    // The taker runs: at the sustainable pace a ball 30 m away is not reached
    // before the set piece turns into a drop ball.
    const double taker_speed = speed;
    _Pos support =
        CZorvUtility::get_pos_relative_to_pos(ball, 7.0, u->pp_dir(ball, CZorvStatics::OPP_GOAL_CENTER_POS));
    support.x = std::min(support.x, line);
    if (c->is_our_kick_off()) {
      if (strategy->get_kick_off_kicker_number() != me) {
        return false;
      }
      return go_to_point(commands, weights, ball, taker_speed, false);
    }
    if (c->is_our_goal_kick()) {
      if (!CZorvConditions::is_defender(info->get_player_role_when_attacks()) ||
          c->is_tmate_near_to_pos(support, 2.0, false) ||
          c->is_tmate_attracted_by_pos_when_attacks(me, ball, ball, 1,
                                                    CZorvStrategy::get_defenders_roles(true), 0.0) == 0) {
        return false;
      }
      return go_to_point(commands, weights, support, speed, true);
    }
    const int a = c->is_tmate_attracted_by_pos_when_attacks(me, ball, ball, 2, FIELD_ROLES_MASK, 0.0);
    if (a == 1) {
      if (!c->is_our_goalie_catch_ball()) {
        return go_to_point(commands, weights, ball, taker_speed, false);
      }
      if (c->is_tmate_near_to_pos(support, 2.0, false)) {
        return false;
      }
      return go_to_point(commands, weights, support, speed, true);
    }
    if (a == 2) {
      if (c->is_tmate_near_to_pos(support, 2.0, false) || c->is_our_goalie_catch_ball()) {
        return false;
      }
      return go_to_point(commands, weights, support, speed, true);
    }
    return false;
  }

  // 4. The second to the ball goes only while the first is not yet at it and
  // both are close in time; without a first teammate he goes.
  if (rank != 1 && !attracted) {
    if (rank != 2) {
      return false;
    }
    bool first_far = true;
    if (first->index >= 0 && first->index <= 10 && wm->tmates[first->index].pos.time != UNKNOWN_TIME) {
      first_far = CZorvUtility::pp_square_dist(wm->tmates[first->index].pos.value, ball) > 25.0;
    }
    if (first_far && o - t <= 3 && own_cycles - t <= 3) {
      DoGoToBall(commands, &r, 1);
      apply_far_ball_rule(commands, weights);
      return true;
    }
    return false;
  }

  // 5. First, or attracted.
  const int m = info->get_tmate_number_most_attracted_by_pos(ball, ball, ACTION_STATE_ATTACK, false);
  if (m != me && m >= 0 && m <= 10 && ball.x > 36.0 &&
      !CZorvConditions::is_defender(strategy->get_player_role_when_attacks(me)) &&
      !CZorvConditions::is_defender(strategy->get_player_role_when_attacks(m))) {
    strategy->ShiftWith(m);
  }
  int holder = UNKNOWN_VALUE;
  if (c->is_pos_in_opp_kickable_area(ball, &holder, true)) {
    return go_to_point(commands, weights, ball, speed, false);
  }
  if (!c->is_pos_in_our_penalty_area(r.ball_pos, CZorvStatics::SET_PIECE_DISTANCE)) {
    p->GetCalculatePositionsPointer()->calc_optimized_keeping(&r);
  }
  const int before = commands != nullptr ? commands->count : 0;
  DoGoToBall(commands, &r, 1);
  if (commands != nullptr && commands->count == before) {
    const _Pos next = info->get_next_self_position(commands);
    double moment = u->sub_dir(
        u->get_bisector_dir(next, CZorvStatics::OPP_GOAL_BOTTOM_POS, CZorvStatics::OPP_GOAL_TOP_POS),
        r.body_dir);
    // Waiting for the ball he faces their goal, but not straight back after a
    // large turn the other way: the body holds a cycle (a turn of 0).
    if (is_turn_undoing_last_turn(moment)) {
      moment = 0.0;
    }
    append_turn(commands, moment, 0);
  }
  apply_far_ball_rule(commands, weights);
  cache->set_action_do_keep_ball(true);
  return true;
}

bool CZorvSkills::DoBlockOpp(_CommandsArray* commands, _ObjectsImportance* weights, bool) {
  CZorvClassPointers* p = m_pClassPointers;
  const CZorvConditions* c = p->GetConditionsPointer();
  const CZorvUtility* u = p->GetUtilityPointer();
  CZorvInfo* info = p->GetInfoPointer();
  CZorvCache* cache = p->GetCachePointer();
  CZorvStrategy* strategy = p->GetStrategyPointer();
  const CZorvParameters* params = p->GetParametersPointer();
  const int me = info->get_unum() - 1;
  const _Pos ball = info->get_ball_pos();
  const _Pos self = info->get_pos();
  const double max_speed = get_speed_dash_max_of_self();
  if (me < 0 || me > 10) {
    return false;
  }

  // Nothing to block at a set piece, under pressing, or with a teammate already
  // between the ball and our goal.
  const bool opp_kick = c->is_or_will_be_opp_kick();
  const bool our_kick = c->is_or_will_be_our_kick();
  const bool in_zone = ball.x <= CZorvStatics::x_of_fraction(strategy->get_x_max_limit_when_blocks(me));
  const double to_goal =
      u->get_bisector_dir(ball, CZorvStatics::SELF_GOAL_TOP_POS, CZorvStatics::SELF_GOAL_BOTTOM_POS);
  if (c->is_tmate_blocking_pos(ball, to_goal, 3.0, 90.0)) {
    return false;
  }
  const std::vector<_KeepBall>* blockers = cache->get_tmates_to_block_opp();
  int k = -1;
  const int rank = c->is_reach_self_to_block_opp(blockers, &k, 1, false, 0);
  if (opp_kick || our_kick || strategy->GetPressingStrategy()->active) {
    return false;
  }
  const bool attracted = c->is_tmate_attracted_by_pos_when_defends(me, ball, ball, 1, 0.0, true) == 1;

  // 4. Not among the blockers: on the bisector of our goal seen from the ball.
  const _KeepBall* own = record_at(blockers, k);
  if (own == nullptr) {
    const _Pos spot =
        u->get_bisector_pos(ball, CZorvStatics::SELF_GOAL_TOP_POS, CZorvStatics::SELF_GOAL_BOTTOM_POS);
    const int count = static_cast<int>(blockers->size());
    if (in_zone && attracted) {
      if (count >= 2) {
        return false;
      }
    } else if (count > 1 || !c->is_self_most_near_to_pos(spot, true, false, false, false)) {
      return false;
    }
    DoGoToPosition(commands, spot, max_speed, 5.0, 0, 0, NO_CYCLES, false, 1);
    apply_far_ball_rule(commands, weights);
    return true;
  }

  // 5. Among the blockers: on the opponent's way to our goal, or after him.
  _KeepBall r = *own;
  const _Pos next = info->get_next_target_pos();
  const double d = CZorvUtility::pp_dist(self, next);
  const double kickable = params->get_h_kickable_area(info->get_player_type());
  // Within the kickable area the player is on the way already; beyond it the
  // angle test, whose asin then has a ratio below 1 and no zero distance.
  bool on_path = d <= kickable;
  if (!on_path) {
    const double way = u->get_special_bisector_dir(next, CZorvStatics::SELF_GOAL_TOP_POS,
                                                   CZorvStatics::SELF_GOAL_BOTTOM_POS);
    on_path = std::fabs(u->sub_dir(way, u->pp_dir(next, self))) <= 5.0 + std::asin(kickable / d) * RAD_TO_DEG;
  }
  if (!(in_zone && attracted)) {
    if (!(rank == 1 && in_zone)) {
      return false;
    }
    const int m = info->get_tmate_number_most_attracted_by_pos(ball, ball, ACTION_STATE_DEFENCE, false);
    if (m != me && m >= 0 && m <= 10 &&
        CZorvConditions::is_defender(strategy->get_player_role_when_defends(me)) &&
        CZorvConditions::is_defender(strategy->get_player_role_when_defends(m))) {
      strategy->ShiftWith(m);
    }
  }

  // 6. The run: to the ball off the opponent's path, otherwise to the ball as a
  // keeper would, or straight at it.
  if (!on_path) {
    if (r.turn_cycles >= 1) {
      p->GetCalculatePositionsPointer()->calc_optimized_blocking(&r);
    }
    DoGoToBall(commands, &r, 1);
  } else {
    const std::vector<_KeepBall>* keepers = cache->get_tmates_to_keep_ball();
    int j = -1;
    const _KeepBall* keep = c->is_reach_self_to_keep_ball(keepers, &j) ? record_at(keepers, j) : nullptr;
    if (keep != nullptr) {
      _KeepBall kb = *keep;
      DoGoToBall(commands, &kb, 1);
    } else {
      DoGoToPosition(commands, ball, max_speed, 5.0, 0, 0, NO_CYCLES, false, 1);
    }
  }
  apply_far_ball_rule(commands, weights);
  return true;
}

bool CZorvSkills::DoForceSetPieceKick(_CommandsArray* commands) {
  const CZorvUtility* u = m_pClassPointers->GetUtilityPointer();
  const _Pos ball = m_pClassPointers->GetInfoPointer()->get_ball_pos();
  const double toward = u->pp_dir(ball, FORCED_KICK_TARGET);
  for (const double turn : FORCED_KICK_TURNS) {
    if (append_full_power_kick(commands, u->add_dir(toward, turn), false)) {
      return true;
    }
  }
  return false;
}
