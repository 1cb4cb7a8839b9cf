// Goalie positioning: going for the ball or standing between the ball and our goal, keeping the ball in view.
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
#include "world_model/ZorvWorldModel.h"

namespace {

// A turn of at least this many degrees turns the goalie's back on what lay
// ahead of him.
constexpr double LARGE_TURN = 90.0;

// Whether a run's first command turns the goalie's back on where he faced.
bool turns_his_back(const _Command& first) {
  return first.name == COMMAND_TURN && std::fabs(first.dir) >= LARGE_TURN;
}

// Where the goalie may catch: in front of our goal, or anywhere in our half
// during a penalty shoot-out.
constexpr _Region CATCH_REGION = {-CZorvStatics::PITCH_HALF_LENGTH, -37.65, -14.112, 14.112};
constexpr _Region PENALTY_CATCH_REGION = {-CZorvStatics::PITCH_HALF_LENGTH, 0.0,
                                          -CZorvStatics::PITCH_HALF_WIDTH, CZorvStatics::PITCH_HALF_WIDTH};
// Beyond this distance from the goalie and from our goal the ball is no hurry.
constexpr double FAR_BALL_DIST = 26.25;

// Where the goalie stays before their penalty kick is taken: within
// pen_max_goalie_dist_x (14 m) of the goal line and the goal's width, less a
// margin; beyond it the referee puts him back.
constexpr double PENALTY_BOX_MAX_X = -CZorvStatics::PITCH_HALF_LENGTH + 14.0 - 1.0;
constexpr double PENALTY_BOX_MAX_Y = 14.02 / 2.0 - 0.5;

// Their penalty kick is being set up or waits for its taker.
bool their_penalty_kick_to_come(_PlayMode m, _Side init_side) {
  const bool left = init_side == SIDE_LEFT;
  return m == CZorvStatics::play_mode_value(left ? "penalty_setup_r" : "penalty_setup_l") ||
         m == CZorvStatics::play_mode_value(left ? "penalty_ready_r" : "penalty_ready_l");
}

// Facing the play, the goalie stands this much short of square to the line from
// the ball to our goal, turned toward the ball: square, the ball lay at the edge
// of the neck's reach (90 degrees), and watching it turned the body to it, and
// facing the play turned it back, cycle after cycle.
constexpr double FACE_TOWARD_BALL = 15.0;
// On his spot the goalie corrects by a dash an offset along his body larger
// than this (metres), with a power of at least the second figure; below both a
// turn holds his body.
constexpr double HOLD_SPOT_MARGIN = 0.05;
constexpr double HOLD_SPOT_MIN_POWER = 5.0;

bool missing_index(const _KeepBall* kb) {
  return kb->index == KEEP_BALL_NO_PLAYER;
}

// An opponent this near the ball has it at his feet: a dribbler kicks it a
// metre or two ahead and runs after it, so that the estimates count cycles for
// a ball that is his.
constexpr double OPP_ON_BALL_DIST = 2.0;
// Cycles by which the goalie's estimate must beat the first opponent's before
// he leaves his line in the catch region: the estimates of a ball rolling
// toward an opponent running after it came out a cycle either way from one
// cycle to the next.
constexpr int SURE_LEAD_CYCLES = 2;
// Opponents seen at most this many cycles ago count as where they were seen.
constexpr int OPP_ON_BALL_AGE = 3;

bool opp_on_ball(const _WorldModel* wm, _Pos ball) {
  for (const _PlayerModel& opp : wm->opps) {
    if (opp.pos.time == UNKNOWN_TIME || opp.pos.time < wm->time - OPP_ON_BALL_AGE) {
      continue;
    }
    if (CZorvUtility::pp_square_dist(opp.pos.value, ball) <= OPP_ON_BALL_DIST * OPP_ON_BALL_DIST) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool CZorvSkills::goalie_face_the_game(_CommandsArray* commands, double bisector) {
  CZorvClassPointers* p = m_pClassPointers;
  const CZorvUtility* u = p->GetUtilityPointer();
  const CZorvInfo* info = p->GetInfoPointer();
  const double square = 90.0 + FACE_TOWARD_BALL;
  // The side of the ball's line he faces: by where the ball lies across, unless
  // the other side is the smaller turn. Both keep the ball in the neck's reach;
  // by the ball alone, a ball straight in front of him, now a little to one side
  // and then to the other, turned him about each time.
  const double side = info->get_pos().y < info->get_ball_pos().y ? square : -square;
  const double body = info->get_body_angle();
  double moment = u->sub_dir(u->add_dir(bisector, side), body);
  const double other = u->sub_dir(u->add_dir(bisector, -side), body);
  if (std::fabs(other) < std::fabs(moment)) {
    moment = other;
  }
  if (p->GetConditionsPointer()->is_turn_have_effect(moment, CZorvStatics::SECURE_TURN_DIR_THRESHOLD)) {
    return append_turn(commands, moment, 1);
  }
  return false;
}

bool CZorvSkills::goalie_hold_the_spot(_CommandsArray* commands, _Pos target, double bisector) {
  CZorvClassPointers* p = m_pClassPointers;
  const CZorvUtility* u = p->GetUtilityPointer();
  CZorvInfo* info = p->GetInfoPointer();
  if (commands == nullptr) {
    return false;
  }
  // Facing the play he stands across the line from the ball to the goal, so
  // that his spot, moving with the ball, moves along his body: a dash forward
  // or back keeps him on it.
  const _Pos next = info->get_next_self_position(commands);
  const double body = info->get_body_angle();
  const double along =
      (target.x - next.x) * std::cos(body * DEG_TO_RAD) + (target.y - next.y) * std::sin(body * DEG_TO_RAD);
  if (std::fabs(along) > HOLD_SPOT_MARGIN) {
    const double power = dash_power_for_speed(keep_stamina_safe(along), info->get_player_type());
    const double max_power = p->GetCachePointer()->get_dash_power_max();
    if (std::fabs(power) >= HOLD_SPOT_MIN_POWER) {
      return append_dash(commands, std::clamp(power, -max_power, max_power), 1);
    }
  }
  // On his spot: a turn of what is left to face the play holds the body.
  const double square = 90.0 + FACE_TOWARD_BALL;
  const double side = info->get_pos().y < info->get_ball_pos().y ? square : -square;
  double moment = u->sub_dir(u->add_dir(bisector, side), body);
  const double other = u->sub_dir(u->add_dir(bisector, -side), body);
  if (std::fabs(other) < std::fabs(moment)) {
    moment = other;
  }
  return append_turn(commands, moment, 1);
}

double CZorvSkills::goalie_neck_turn_after(const _CommandsArray* commands, const _Command& command) const {
  CZorvClassPointers* p = m_pClassPointers;
  const CZorvUtility* u = p->GetUtilityPointer();
  const CZorvInfo* info = p->GetInfoPointer();
  const _Pos self = info->get_next_self_position(commands);
  const _Pos ball = info->get_next_ball_position(commands);
  double body = info->get_body_angle();
  if (command.name == COMMAND_TURN) {
    body = u->add_dir(body, get_effective_turn(command.dir));
  }
  return u->sub_dir(u->pp_dir(self, ball), body) - info->get_head_angle();
}

bool CZorvSkills::goalie_move(_CommandsArray* commands, _Pos target, double speed, bool sustainable,
                              bool urgent, double bisector, double* view_angle) {
  CZorvClassPointers* p = m_pClassPointers;
  const CZorvConditions* c = p->GetConditionsPointer();
  CZorvInfo* info = p->GetInfoPointer();
  if (CZorvConditions::is_equal_to(info->get_pos(), target, 0.6)) {
    return goalie_face_the_game(commands, bisector) || goalie_hold_the_spot(commands, target, bisector);
  }
  if (commands == nullptr) {
    return false;
  }
  if (c->is_receiving_see_info_next_cycle() && !urgent) {
    // Two ways there, each tried alone in the array and taken out again; each
    // keeps its own command.
    const double view = info->get_view_angle(info->get_view_width());
    const double wide_margin = (view - 10.0) / 2.0;
    struct _Candidate {
      bool produced;
      bool wide;
      _Command command;
    } candidates[2] = {};
    const int count = commands->count;
    for (int n = 0; n < 2; n++) {
      if (n == 1 && !sustainable) {
        break;
      }
      if (n == 0) {
        DoGoToPosition(commands, target, speed, 5.0, 0, 0, NO_LIMIT_VALUE, false, 1);
      } else {
        // Backward, at the speed whose power is still sustainable.
        DoGoToPosition(commands, target, speed * CZorvStatics::DASH_BACK_RATE, 5.0, NO_LIMIT_VALUE, 0, 0,
                       false, 1);
      }
      if (commands->count > count) {
        candidates[n].produced = true;
        candidates[n].command = commands->commands[count];
      }
      commands->count = count;
    }
    // The forward run first, unless it begins by turning his back on where he
    // faced and the backward one is there: with a far ball behind his target
    // he turned toward the target, the ball still in view by the fraction of
    // the turn his speed let him make, then back to the ball the next cycle,
    // over and over.
    const _Command& forward = candidates[0].command;
    const bool turns_away = candidates[0].produced && turns_his_back(forward) && candidates[1].produced;
    const int order[2] = {turns_away ? 1 : 0, turns_away ? 0 : 1};
    for (int n : order) {
      _Candidate& candidate = candidates[n];
      if (!candidate.produced) {
        continue;
      }
      _Command* slot = append_command(commands);
      if (slot == nullptr) {
        return false;
      }
      *slot = candidate.command;
      const double neck_turn = goalie_neck_turn_after(commands, candidate.command);
      if (c->is_possible_turn_neck_with_dir(neck_turn, 0.0)) {
        return true;
      }
      candidate.wide = view != UNKNOWN_VALUE && c->is_possible_turn_neck_with_dir(neck_turn, wide_margin);
      commands->count = count;
    }
    for (int n : order) {
      const _Candidate& candidate = candidates[n];
      if (candidate.produced && candidate.wide) {
        _Command* slot = append_command(commands);
        if (slot != nullptr) {
          *slot = candidate.command;
        }
        *view_angle = view - 10.0;
        return true;
      }
    }
    for (int n : order) {
      const _Candidate& candidate = candidates[n];
      if (candidate.produced) {
        _Command* slot = append_command(commands);
        if (slot != nullptr) {
          *slot = candidate.command;
        }
        return true;
      }
    }
    return goalie_face_the_game(commands, bisector) || goalie_hold_the_spot(commands, target, bisector);
  }
  if (!urgent && sustainable) {
    // No see comes next cycle, so the view does not choose between the two
    // ways; at the sustainable pace the forward run still gives way to the
    // backward one when it begins by turning his back on where he faced. At
    // each kick-off he turned toward a spot a metre behind him, and in the next
    // cycle, a see's, the view turned him straight back to run there backward.
    const int count = commands->count;
    DoGoToPosition(commands, target, speed, 5.0, 0, 0, NO_LIMIT_VALUE, false, 1);
    const bool turns_away = commands->count > count && turns_his_back(commands->commands[count]);
    commands->count = count;
    if (turns_away && DoGoToPosition(commands, target, speed, 5.0, NO_LIMIT_VALUE, 0, 0, sustainable, 1)) {
      return true;
    }
    commands->count = count;
  }
  if (DoGoToPosition(commands, target, speed, 5.0, NO_LIMIT_VALUE, 0, NO_LIMIT_VALUE, sustainable, 1)) {
    return true;
  }
  // Near enough for the run to see nothing to do (within his reach of a ball
  // lying there): not yet on the spot, he still holds it.
  return goalie_face_the_game(commands, bisector) || goalie_hold_the_spot(commands, target, bisector);
}

CZorvSkills::_GoalieChoice CZorvSkills::goalie_choice() {
  CZorvClassPointers* p = m_pClassPointers;
  const CZorvConditions* c = p->GetConditionsPointer();
  const CZorvUtility* u = p->GetUtilityPointer();
  CZorvInfo* info = p->GetInfoPointer();
  CZorvCache* cache = p->GetCachePointer();
  const CZorvStrategy* strategy = p->GetStrategyPointer();
  const int me = info->get_unum() - 1;
  const bool penalty = info->get_penalty_play_mode();
  const bool before_penalty_kick =
      penalty &&
      their_penalty_kick_to_come(p->GetWorldModelPointer()->get_world_model()->play_mode_info.play_mode,
                                 info->get_init_side());
  _GoalieChoice choice;

  // 1. The ball next cycle and the goal mouth widened by 2 m on each side.
  const _Pos b = CZorvUtility::normalized_pos_inside_pitch(cache->get_next_ball_pos_without_kick());
  const _Pos top = {CZorvStatics::SELF_GOAL_TOP_POS.x, CZorvStatics::SELF_GOAL_TOP_POS.y - 2.0};
  const _Pos bottom = {CZorvStatics::SELF_GOAL_BOTTOM_POS.x, CZorvStatics::SELF_GOAL_BOTTOM_POS.y + 2.0};
  const double home_x = cache->get_action_state() == ACTION_STATE_DEFENCE
                            ? strategy->GetTmatePositionWhenDefends(b, me).x
                            : strategy->GetTmatePositionWhenAttacks(b, me).x;
  const double bisector = u->get_bisector_dir(b, top, bottom);
  double speed = get_speed_dash_max_of_self();
  choice.ball = b;
  choice.bisector = bisector;

  // 2. Facts.
  const std::vector<_KeepBall>* keepers = cache->get_tmates_to_keep_ball();
  int k = -1;
  const bool keeper =
      c->is_reach_self_to_keep_ball(keepers, &k) && k >= 0 && k < static_cast<int>(keepers->size());
  const _KeepBall* own = keeper ? &(*keepers)[k] : nullptr;
  const _Region region = penalty ? PENALTY_CATCH_REGION : CATCH_REGION;
  const bool in_region = CZorvConditions::is_pos_in_region(own != nullptr ? own->ball_pos : b, region, 0.0);
  const double ball_dir = info->get_ball_speed_dir();
  const _Pos top_r = CZorvUtility::rotate(b, top, -ball_dir);
  const _Pos bottom_r = CZorvUtility::rotate(b, bottom, -ball_dir);
  const bool in_mouth = bottom_r.y <= b.y && b.y <= top_r.y;
  const bool near = CZorvUtility::pp_square_dist(b, CZorvStatics::SELF_GOAL_CENTER_POS) <= 256.0;
  const bool free_play =
      !(cache->get_now_or_later_our_kick() || cache->get_now_or_later_opp_kick()) || c->is_our_goal_kick();
  choice.in_region = in_region;
  choice.in_mouth = in_mouth;
  choice.free_play = free_play;

  // 3. The first of each side to the ball.
  _KeepBall* f = cache->get_first_tmate_to_keep_ball();
  const int t = cache->get_first_tmate_to_keep_ball_cycles();
  const _KeepBall* g = cache->get_first_opp_to_keep_ball();
  const int o = cache->get_first_opp_to_keep_ball_cycles();
  const bool f_goalie = !missing_index(f) && f->team == 0 && f->index == me;
  const bool some_missing = missing_index(f) || missing_index(g);
  const bool wide = f_goalie &&
                    (missing_index(g) || !CZorvConditions::is_pos_in_region(
                                             g->ball_pos, CZorvStatics::EXTENDED_PITCH_AREA, 0.0)) &&
                    std::fabs(f->ball_pos.y) > 20.16;
  choice.tmate_cycles = t;
  choice.opp_cycles = o;
  choice.first_is_goalie = f_goalie;

  // 4. The ball, or a position on the line from the ball to the goal.
  double a = bisector;
  bool along_path = false;
  if (free_play && !before_penalty_kick && (f_goalie || (penalty && in_region))) {
    const int m = c->is_pos_in_our_penalty_area(f->ball_pos, 0.0) ? -2 : -1;
    // In the catch region he leaves his line only for a ball he is sure to
    // meet first: chasing a dribbler there, counted as slower than he by a
    // ball just kicked ahead, he ran out to him and the shot passed beside.
    // (Outside the region an opponent sooner by a cycle or two does not stop
    // him: there the ball is not yet at our goal.)
    const bool sooner =
        in_region && !penalty
            ? o <= t + SURE_LEAD_CYCLES || opp_on_ball(p->GetWorldModelPointer()->get_world_model(), b)
            : o < t + m && !in_region;
    if (!sooner && !wide) {
      // In a penalty shoot-out our goalie goes by his own estimate, which he
      // has only when he is among those who reach the ball.
      if (f_goalie || keeper) {
        choice.rule = _GoalieChoice::GOALIE_RULE_TO_BALL;
        choice.record = f_goalie ? *f : (*keepers)[k];
        return choice;
      }
    } else {
      choice.rule = wide ? _GoalieChoice::GOALIE_RULE_WIDE : _GoalieChoice::GOALIE_RULE_OPP_SOONER;
    }
  } else if (in_mouth && free_play && some_missing) {
    a = ball_dir;
    along_path = true;
    choice.rule = _GoalieChoice::GOALIE_RULE_ALONG_PATH;
  }

  // 5. The spot: on the line from the ball in direction a, as deep as the
  // formation puts the goalie, less how far the crossing is off centre.
  double dist = 0.0;
  _Pos x = u->get_intersection_pos(b, top, bottom, a, &dist);
  if (x.x == UNKNOWN_VALUE) {
    x.x = -CZorvStatics::PITCH_HALF_LENGTH;
  }
  if (x.y == UNKNOWN_VALUE) {
    x.y = 0.0;
  }
  double depth = (home_x + CZorvStatics::PITCH_HALF_LENGTH) - std::fabs(x.y);
  if (depth < 9.0) {
    depth = 3.0;
  }
  if (along_path && std::fabs(a - ball_dir) <= CZorvUtility::EPSILON) {
    depth = 0.0;
  }
  _Pos target = CZorvUtility::get_pos_relative_to_pos(x, depth, a + 180.0);

  // 6. Out of the area kept free at their set piece.
  if (c->is_or_will_be_opp_kick()) {
    target = u->get_pos_most_close_to_target_pos_in_given_dir_out_of_restricted_area(
        info->get_pos(), info->get_ball_pos(), target, c->is_opp_goal_kick(), 1.0);
  }

  // Before their penalty kick: inside the box the referee allows.
  if (before_penalty_kick) {
    target.x = std::clamp(target.x, -CZorvStatics::PITCH_HALF_LENGTH, PENALTY_BOX_MAX_X);
    target.y = std::clamp(target.y, -PENALTY_BOX_MAX_Y, PENALTY_BOX_MAX_Y);
  }

  // 7. The pace.
  // Before their penalty kick a goalie outside that box runs to it (from the
  // far side of the pitch, after our own kick, a walk takes longer than the
  // setup): the ball on the mark is far, but the referee's placing is not.
  const _Pos here = info->get_pos();
  const bool out_of_box =
      before_penalty_kick && (here.x > PENALTY_BOX_MAX_X || std::fabs(here.y) > PENALTY_BOX_MAX_Y);
  const bool far = CZorvUtility::pp_dist(b, here) > FAR_BALL_DIST &&
                   CZorvUtility::pp_dist(b, CZorvStatics::SELF_GOAL_CENTER_POS) > FAR_BALL_DIST &&
                   !out_of_box;
  if (far) {
    speed = get_sustainable_speed(true);
  }
  choice.target = target;
  choice.direction = a;
  choice.speed = speed;
  choice.sustainable = far;
  choice.urgent = ((in_mouth && some_missing) || near) && free_play;
  return choice;
}

bool CZorvSkills::DoCatchBall(_CommandsArray* commands) {
  m_GoalieChoice = goalie_choice();
  _GoalieChoice& choice = m_GoalieChoice;
  if (choice.rule == _GoalieChoice::GOALIE_RULE_TO_BALL) {
    DoGoToBall(commands, &choice.record, 1);
    return true;
  }
  // His move to the chosen spot: facing the game or holding it once there.
  return goalie_move(commands, choice.target, choice.speed, choice.sustainable, choice.urgent,
                     choice.bisector, &choice.view_angle);
}

bool CZorvSkills::DoCatchBallOld(_CommandsArray* commands) {
  clear_goalie_choice();
  CZorvClassPointers* p = m_pClassPointers;
  const CZorvConditions* c = p->GetConditionsPointer();
  const CZorvUtility* u = p->GetUtilityPointer();
  CZorvInfo* info = p->GetInfoPointer();
  CZorvCache* cache = p->GetCachePointer();
  const CZorvStrategy* strategy = p->GetStrategyPointer();
  const int me = info->get_unum() - 1;
  const _Pos ball = info->get_ball_pos();
  const _Pos vel = info->get_ball_speed();
  const double bisector =
      u->get_bisector_dir(ball, CZorvStatics::SELF_GOAL_TOP_POS, CZorvStatics::SELF_GOAL_BOTTOM_POS);
  double speed = get_speed_dash_max_of_self();

  // Going for the ball: first to it, or second behind a faster opponent, and
  // the meeting point in front of our goal.
  const std::vector<_KeepBall>* keepers = cache->get_tmates_to_keep_ball();
  int k = -1;
  const int rank = c->is_reach_self_to_keep_ball(keepers, &k, 2, true, 0);
  const bool keeper = rank != 0 && k >= 0 && k < static_cast<int>(keepers->size());
  const int o = cache->get_first_opp_to_keep_ball_cycles();
  const int t = cache->get_first_tmate_to_keep_ball_cycles();
  if (keeper && (rank == 1 || o < t) &&
      CZorvConditions::is_pos_in_region((*keepers)[k].ball_pos, CATCH_REGION, 0.0)) {
    _KeepBall r = (*keepers)[k];
    DoGoToBall(commands, &r, 1);
    return true;
  }

  // The reference point: where the first opponent meets the ball when he is
  // sooner than us, else the ball next cycle.
  _Pos ref = {ball.x + vel.x, ball.y + vel.y};
  const _KeepBall* g = cache->get_first_opp_to_keep_ball();
  if (!missing_index(g) && c->is_reach_self_to_keep_ball(keepers, &k, 2, false, 0) == 0) {
    ref = g->ball_pos;
  }
  _Pos target = {};
  double dist = 0.0;
  const _Pos cross =
      u->get_intersection_pos(ref, CZorvStatics::SELF_GOAL_TOP_POS, CZorvStatics::SELF_GOAL_BOTTOM_POS,
                              CZorvUtility::speed_value(vel) > 0.0 ? u->speed_dir(vel) : bisector, &dist);
  const bool enters = cross.x != UNKNOWN_VALUE && dist >= 0.0 &&
                      std::fabs(cross.y) <= CZorvStatics::SELF_GOAL_BOTTOM_POS.y &&
                      CZorvUtility::speed_value(vel) > 0.0;
  if (enters && dist <= FAR_BALL_DIST) {
    target = cross;
  } else if (ref.x > -17.5) {
    target = cache->get_action_state() == ACTION_STATE_DEFENCE
                 ? strategy->GetTmatePositionWhenDefends(ref, me)
                 : strategy->GetTmatePositionWhenAttacks(ref, me);
  } else {
    target = p->GetCalculatePositionsPointer()->calc_goalie_position(ref);
  }
  const bool far = CZorvUtility::pp_dist(ball, info->get_pos()) > FAR_BALL_DIST &&
                   CZorvUtility::pp_dist(ball, CZorvStatics::SELF_GOAL_CENTER_POS) > FAR_BALL_DIST;
  if (far) {
    speed = get_sustainable_speed(true);
  }
  return goalie_move(commands, target, speed, far, false, bisector, &m_GoalieChoice.view_angle);
}
