// The end of the per-cycle decision: looking, the say message, pointing off, sending, and the timing margin
// of the next cycle's see wait.
#include "decision/play/ZorvPlay.h"

#include <cmath>
#include <cstdio>

#include "decision/conditions/ZorvConditions.h"
#include "decision/positions/ZorvCalculatePositions.h"
#include "decision/skills/ZorvSkills.h"
#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "server/ZorvSensorInfo.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvMessage.h"
#include "world_model/ZorvWorldModel.h"

namespace {

// Ages (cycles) beyond which the player looks around whatever it watches.
constexpr int LOOK_AROUND_OWN_AGE = 10;
constexpr int LOOK_AROUND_BALL_AGE = 20;
// Ball position or velocity age from which the ball weight is raised.
constexpr int STALE_BALL_AGE = 2;
// Margin around the opponents' penalty area for watching their goalie.
constexpr double OPP_GOALIE_WATCH_MARGIN = 5.0;
// A look about the ball: the players within this distance of it, unseen for
// this many cycles or more.
constexpr double ABOUT_BALL_DISTANCE = 20.0;
constexpr int ABOUT_BALL_STALE_AGE = 3;
// A ball that will be this much within the visible distance next cycle is
// seen wherever the player looks.
constexpr double ABOUT_BALL_FELT_MARGIN = 0.5;
// The ball's weight in it, against the least of those players'.
constexpr double ABOUT_BALL_BALL_SHARE = 1e-6;
// The view cone less this (degrees), as the cycle's own view angle.
constexpr double ABOUT_BALL_VIEW_MARGIN = 10.0;
// A look at the offside line: its holder unseen for this many cycles or more.
// A forward facing the ball runs with the defenders behind him, and one left
// unseen for 30 cycles held the line 30 m from where he stood.
constexpr int OFFSIDE_LINE_STALE_AGE = 10;

_Command plain_command(_CommandName name) {
  _Command command = {};
  command.time = UNKNOWN_VALUE;
  command.cycle = UNKNOWN_VALUE;
  command.name = name;
  command.importance = 1;
  return command;
}

}  // namespace

double CZorvPlay::neck_sweep_moment(int* turn_mode, double neck) {
  double moment;
  switch (*turn_mode) {
    case 1:
      moment = -90.0 - neck;
      *turn_mode = 2;
      break;
    case 2:
      moment = 90.0 - neck;
      *turn_mode = 0;
      break;
    default:
      moment = -neck;
      *turn_mode = 1;
      break;
  }
  return moment;
}

bool CZorvPlay::look_around_needed(int own_age, int ball_age, int turn_cycles, bool* forced) {
  *forced = turn_cycles >= 1 && turn_cycles <= 4;
  return own_age > LOOK_AROUND_OWN_AGE || ball_age > LOOK_AROUND_BALL_AGE || *forced;
}

double CZorvPlay::say_ball_weight_factor(double r) {
  return CZorvStatics::PITCH_DIST_MAX_WITH_MARK / (CZorvStatics::PITCH_DIST_MAX_WITH_MARK - r);
}

int CZorvPlay::timing_margin(double next_distance, double kickable_area) {
  return next_distance > kickable_area + CZorvStatics::SECURE_MARGIN_DIST ? 10 : 30;
}

bool CZorvPlay::about_ball_weights(const _WorldModel* wm, int self, const _ObjectsImportance& watch,
                                   _ObjectsImportance* about) {
  *about = {};
  if (wm->ball_pos.time == UNKNOWN_TIME) {
    return false;
  }
  bool any = false;
  auto take = [&](const _PlayerModel& m, double weight, double* out) {
    if (m.pos.time == UNKNOWN_TIME || m.visibility.time == UNKNOWN_TIME ||
        static_cast<long long>(wm->time) - m.visibility.time < ABOUT_BALL_STALE_AGE ||
        CZorvUtility::pp_dist(m.pos.value, wm->ball_pos.value) > ABOUT_BALL_DISTANCE) {
      return;
    }
    *out = weight;
    any = any || weight > 0.0;
  };
  double least = 0.0;
  for (int k = 0; k < 11; k++) {
    if (k != self) {
      take(wm->tmates[k], watch.tmates[k], &about->tmates[k]);
    }
    take(wm->opps[k], watch.opps[k], &about->opps[k]);
  }
  for (int k = 0; k < 11; k++) {
    for (const double w : {about->tmates[k], about->opps[k]}) {
      if (w > 0.0 && (least == 0.0 || w < least)) {
        least = w;
      }
    }
  }
  // The ball only decides between views that hold the same players.
  about->ball = least * ABOUT_BALL_BALL_SHARE;
  return any;
}

bool CZorvPlay::offside_line_weights(const _WorldModel* wm, const _ObjectsImportance& watch,
                                     _ObjectsImportance* line) {
  *line = {};
  const int k = CZorvCalculatePositions::opp_offside_line_holder(wm);
  if (k < 0 || wm->ball_pos.time == UNKNOWN_TIME) {
    return false;
  }
  const _PlayerModel& holder = wm->opps[k];
  if (holder.pos.time == UNKNOWN_TIME || holder.visibility.time == UNKNOWN_TIME ||
      static_cast<long long>(wm->time) - holder.visibility.time < OFFSIDE_LINE_STALE_AGE ||
      !(holder.pos.value.x > wm->ball_pos.value.x)) {
    return false;
  }
  line->opps[k] = watch.opps[k] > 1.0 ? watch.opps[k] : 1.0;
  line->ball = line->opps[k] * ABOUT_BALL_BALL_SHARE;
  return true;
}

void CZorvPlay::look() {
  CZorvClassPointers* p = m_pClassPointers;
  CZorvConditions* conditions = p->GetConditionsPointer();
  if (!conditions->is_receiving_see_info_next_cycle()) {
    return;
  }
  CZorvInfo* info = p->GetInfoPointer();
  CZorvCache* cache = p->GetCachePointer();
  CZorvSkills* skills = p->GetSkillsPointer();
  const CZorvParameters* params = p->GetParametersPointer();
  const _WorldModel* wm = p->GetWorldModelPointer()->get_world_model();
  const int unum = info->get_unum();
  if (unum < 1 || unum > 11) {
    return;
  }
  const _PlayerModel& self = wm->tmates[unum - 1];

  bool forced = false;
  // Ages in 64 bits: a time may be the UNKNOWN_VALUE marker.
  const long long own_age = static_cast<long long>(wm->time) - self.visibility.time;
  const long long ball_age = static_cast<long long>(wm->time) - wm->ball_visibility.time;
  if (look_around_needed(own_age > 1000000 ? 1000000 : static_cast<int>(own_age),
                         ball_age > 1000000 ? 1000000 : static_cast<int>(ball_age), m_PlayState.turn_cycles,
                         &forced)) {
    skills->DoLookAround(&m_Commands, 1, forced);
    return;
  }
  const double visible = params->get_visible_distance();
  const double d = CZorvUtility::pp_dist(info->get_next_self_position(&m_Commands),
                                         info->get_next_ball_position(&m_Commands));
  if (static_cast<long long>(wm->time) - wm->ball_pos.time >= STALE_BALL_AGE && d > visible) {
    m_WatchWeights.ball *= CZorvStatics::PITCH_DIST_MAX_WITH_MARK;
  } else if (static_cast<long long>(wm->time) - wm->ball_vel.time >= STALE_BALL_AGE && d <= visible) {
    m_WatchWeights.ball *= FAR_BALL_IMPORTANCE_FACTOR;
  }
  if (cache->get_action_state() == ACTION_STATE_DEFENCE &&
      conditions->is_opp_near_to_pos(wm->ball_pos.value, visible, false)) {
    m_WatchWeights.ball *= FAR_BALL_IMPORTANCE_FACTOR;
  }
  if (conditions->is_pos_in_opp_penalty_area(self.pos.value, OPP_GOALIE_WATCH_MARGIN) && d <= visible) {
    for (int k = 0; k < 11; k++) {
      const _PlayerModel& opp = wm->opps[k];
      if (opp.type.value != PLAYER_TYPE_GOALIE) {
        continue;
      }
      if (static_cast<long long>(opp.visibility.time) < static_cast<long long>(wm->time) - 1) {
        m_WatchWeights.opps[k] *= FAR_BALL_IMPORTANCE_FACTOR;
      }
      if (opp.visibility.value == VISIBILITY_LOST) {
        SetViewAngle(0.0);
      }
      break;
    }
  }
  if (wm->ball_visibility.value == VISIBILITY_LOST) {
    SetViewAngle(0.0);
  }
  CZorvCalculatePositions* positions = p->GetCalculatePositionsPointer();
  double a = UNKNOWN_VALUE;
  // The ball in the last see with its motion, and nobody at it next cycle or
  // the ball within the visible distance next cycle (seen wherever the player
  // looks): the next see may go to the players about the ball not seen for a
  // while, with the ball too where the view holds both. A narrow view so
  // turned misses the ball for one see at most, since the look after that see
  // has the ball out of it and goes back to it; a wider view, whose sees come
  // less often, must still hold the ball.
  const int last_see = p->GetSensorInfoPointer()->get_see_info()->time;
  const bool ball_fresh = last_see != UNKNOWN_TIME && wm->ball_view_cone.time == last_see &&
                          wm->ball_vel.time == last_see && wm->time - last_see <= 1;
  // A defender's narrowed view (0: the ball straight ahead) is widened for the
  // look about the ball to the cone of its width, and must hold the ball.
  double about_view = GetViewAngle();
  bool about_holds_ball = info->get_view_width() != VIEW_WIDTH_NARROW;
  if (about_view <= 0.0 && info->get_player_type() != PLAYER_TYPE_GOALIE &&
      CZorvConditions::is_defender(info->get_player_role_when_defends())) {
    about_view = info->get_view_angle(info->get_view_width()) - ABOUT_BALL_VIEW_MARGIN;
    about_holds_ball = true;
  }
  const bool ball_calm =
      wm->play_mode_info.play_mode == PLAY_MODE_PLAY_ON && ball_fresh &&
      (d <= visible - ABOUT_BALL_FELT_MARGIN ||
       (cache->get_first_opp_to_keep_ball_cycles() > 1 && cache->get_first_tmate_to_keep_ball_cycles() > 1));
  // A view turned away from the ball still holds it where its sees come less
  // often than every cycle.
  auto holding_ball = [&](double angle, double view) {
    if (angle == UNKNOWN_VALUE) {
      return angle;
    }
    const CZorvUtility* u = p->GetUtilityPointer();
    const double to_ball =
        u->pp_dir(info->get_next_self_position(&m_Commands), info->get_next_ball_position(&m_Commands));
    return std::fabs(u->sub_dir(to_ball, angle)) > view / 2.0 ? UNKNOWN_VALUE : angle;
  };
  // The same calm lets a midfielder or forward look at the defender holding
  // the offside line when he has not been seen for a while, before the look
  // about the ball.
  _ObjectsImportance line = {};
  if (ball_calm && GetViewAngle() > 0.0 && info->get_player_type() != PLAYER_TYPE_GOALIE &&
      !CZorvConditions::is_defender(info->get_player_role_when_defends()) &&
      offside_line_weights(wm, m_WatchWeights, &line)) {
    a = positions->calc_angle_to_watch(&m_Commands, GetViewAngle(), &line);
    if (info->get_view_width() != VIEW_WIDTH_NARROW) {
      a = holding_ball(a, GetViewAngle());
    }
  }
  _ObjectsImportance about = {};
  if (a == UNKNOWN_VALUE && ball_calm && about_view > 0.0 &&
      about_ball_weights(wm, unum - 1, m_WatchWeights, &about)) {
    a = positions->calc_angle_to_watch(&m_Commands, about_view, &about);
    if (about_holds_ball) {
      a = holding_ball(a, about_view);
    }
  }
  if (a == UNKNOWN_VALUE) {
    a = positions->calc_angle_to_watch(&m_Commands, GetViewAngle(), &m_WatchWeights);
  }
  if (a == UNKNOWN_VALUE) {
    const double moment = neck_sweep_moment(&m_PlayState.turn_mode, self.head_angle.value);
    if (conditions->is_turn_neck_have_effect(moment, CZorvStatics::SECURE_TURN_NECK_DIR_THRESHOLD)) {
      _Command neck = plain_command(COMMAND_TURN_NECK);
      neck.dir = moment;
      append_command(neck);
    }
    return;
  }
  skills->DoLookSmart(&m_Commands, a, 1);
}

void CZorvPlay::say_and_point() {
  CZorvClassPointers* p = m_pClassPointers;
  CZorvInfo* info = p->GetInfoPointer();
  CZorvConditions* conditions = p->GetConditionsPointer();
  CZorvMessage* message = p->GetMessagePointer();
  const _WorldModel* wm = p->GetWorldModelPointer()->get_world_model();

  const _Pos ball = info->get_ball_pos();
  if ((wm->ball_visibility.time == wm->time ||
       conditions->is_one_main_command_which_change_ball_state_this_cycle(&m_Commands)) &&
      conditions->is_pos_in_visible_distance(ball, 0.0)) {
    m_SayWeights.ball *= say_ball_weight_factor(CZorvUtility::pp_dist(info->get_pos(), ball));
  }
  if (message->make_say_model(&m_Commands, &m_SayWeights)) {
    _ShiftRolesStrategy* shift = p->GetStrategyPointer()->GetShiftRolesStrategy();
    if ((shift->flags & SHIFT_ROLES_SAY_REQUEST) != 0) {
      shift->flags =
          static_cast<uint8_t>((shift->flags & ~SHIFT_ROLES_SAY_REQUEST) | SHIFT_ROLES_ATTEND_PARTNER);
    } else if ((shift->flags & SHIFT_ROLES_SAY_ACCEPTANCE) != 0) {
      shift->flags = static_cast<uint8_t>(shift->flags & ~SHIFT_ROLES_SAY_ACCEPTANCE);
    }
    _Command say = plain_command(COMMAND_SAY);
    // The message is at most 10 characters; the copy is cut to the say text's room.
    snprintf(say.say_text, sizeof(say.say_text), "%s", message->get_say_message());
    append_command(say);
  }
  const _ArmInfo arm = info->get_arm_info();
  if (!conditions->is_this_command_this_cycle(&m_Commands, COMMAND_POINT_TO) &&
      !conditions->is_this_command_this_cycle(&m_Commands, COMMAND_POINT_TO_OFF) && arm.movable == 0 &&
      arm.expires > 0) {
    append_command(plain_command(COMMAND_POINT_TO_OFF));
  }
  ExecuteCommands();
}

void CZorvPlay::set_timing_margin() {
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const double d = CZorvUtility::pp_dist(info->get_next_ball_position(&m_Commands),
                                         info->get_next_self_position(&m_Commands));
  const double kickable =
      m_pClassPointers->GetParametersPointer()->get_h_kickable_area(info->get_player_type());
  CZorvStatics::SECURE_TIME.store(timing_margin(d, kickable));
}
