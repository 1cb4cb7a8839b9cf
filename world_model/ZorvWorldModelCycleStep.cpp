// The one-cycle prediction of the world model.

#include "world_model/ZorvWorldModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvCommandsList.h"
#include "server/ZorvParameters.h"
#include "server/ZorvSensorInfo.h"
#include "world_model/ZorvInfo.h"

namespace {

template <class T>
void carry_pair(const _Pair<T>& from, _Pair<T>* to) {
  to->time = from.time;
  if (is_known_time(from.time)) {
    to->value = from.value;
  }
}

void carry_player(const _PlayerModel& from, _PlayerModel* to) {
  carry_pair(from.view_cone, &to->view_cone);
  carry_pair(from.visibility, &to->visibility);
  carry_pair(from.type, &to->type);
  carry_pair(from.pos, &to->pos);
  carry_pair(from.vel, &to->vel);
  carry_pair(from.body_angle, &to->body_angle);
  carry_pair(from.head_angle, &to->head_angle);
  carry_pair(from.catch_info, &to->catch_info);
  carry_pair(from.tackle_info, &to->tackle_info);
  carry_pair(from.arm_info, &to->arm_info);
  carry_pair(from.focus_info, &to->focus_info);
  carry_pair(from.view_width_with_see, &to->view_width_with_see);
  carry_pair(from.view_width, &to->view_width);
  carry_pair(from.view_quality, &to->view_quality);
  carry_pair(from.stamina, &to->stamina);
  carry_pair(from.effort, &to->effort);
  carry_pair(from.recovery, &to->recovery);
  // The collision bits belong to one sense_body: the record being built has
  // none until its own sense_body is merged (the slot still holds those of the
  // cycle ten records ago).
  to->collision.time = UNKNOWN_TIME;
}

// The player's type as an index of the per-type tables: 19 (not yet known)
// while the type was never set or holds a value outside 0..19.
_PlayerType type_of(const _PlayerModel& player) {
  if (!is_known_time(player.type.time) || player.type.value < 0 || player.type.value > PLAYER_TYPE_UNKNOWN) {
    return PLAYER_TYPE_UNKNOWN;
  }
  return player.type.value;
}

// A player seen moving runs on for this many cycles after the see that gave
// his velocity, and only at this speed (m/cycle) or more.
constexpr int RUN_ON_CYCLES = 3;
constexpr double RUN_ON_MIN_SPEED = 0.1;

}  // namespace

void CZorvWorldModel::make_world_model_with_cycle_step(_WorldModel* prev, _WorldModel* cur,
                                                       _SenseBodyInfo* sense_body) {
  if (prev == nullptr || cur == nullptr || prev == cur) {
    return;
  }
  carry_forward(prev, cur);

  // The own entry, when the uniform number is one of the eleven (before the
  // init reply it is UNKNOWN_VALUE and there is no own entry to predict).
  const int unum = m_pClassPointers->GetInfoPointer()->get_unum();
  const int self = (unum >= 1 && unum <= 11) ? unum - 1 : -1;

  if (self >= 0 && sense_body != nullptr) {
    apply_main_command(prev, cur, sense_body, self);
    apply_other_commands(prev, cur, sense_body, self);
  }
  apply_inertia(cur, self);
  if (self >= 0) {
    count_down_timers(prev, cur, self);
  }
  apply_stamina_model(cur, self);
}

void CZorvWorldModel::carry_forward(const _WorldModel* prev, _WorldModel* cur) {
  carry_pair(prev->ball_view_cone, &cur->ball_view_cone);
  carry_pair(prev->ball_visibility, &cur->ball_visibility);
  carry_pair(prev->ball_pos, &cur->ball_pos);
  carry_pair(prev->ball_vel, &cur->ball_vel);
  for (int i = 0; i < 11; i++) {
    cur->tmates[i].last_update_time = prev->tmates[i].last_update_time;
    carry_player(prev->tmates[i], &cur->tmates[i]);
    carry_player(prev->opps[i], &cur->opps[i]);
  }
}

namespace {

// A command of the previous cycle counts as executed when it was sent in that
// cycle and the server's count for it rose above the one merged before.
struct _Confirmation {
  CZorvCommandsList* commands;
  int time;
  int cycle;

  bool executed(_CommandName name, int server_count, int merged_count, _Command* out) const {
    return commands->was_command(time, cycle, name, out) && server_count > merged_count;
  }
};

// Whether the server counted a body command of the confirmation's cycle, and
// whether one was sent in it.
bool body_counted(const _Confirmation& c, const _CommandsCounter& n, const CZorvInfo* info) {
  return c.executed(COMMAND_CATCH, n.catch_, info->get_catch_counter(), nullptr) ||
         c.executed(COMMAND_DASH, n.dash, info->get_dash_counter(), nullptr) ||
         c.executed(COMMAND_KICK, n.kick, info->get_kick_counter(), nullptr) ||
         c.executed(COMMAND_MOVE, n.move, info->get_move_counter(), nullptr) ||
         c.executed(COMMAND_TACKLE, n.tackle, info->get_tackle_counter(), nullptr) ||
         c.executed(COMMAND_TURN, n.turn, info->get_turn_counter(), nullptr);
}

bool body_sent(const _Confirmation& c) {
  for (_CommandName name :
       {COMMAND_CATCH, COMMAND_DASH, COMMAND_KICK, COMMAND_MOVE, COMMAND_TACKLE, COMMAND_TURN}) {
    if (c.commands->was_command(c.time, c.cycle, name, nullptr)) {
      return true;
    }
  }
  return false;
}

// A datagram the server counted nothing of: it held a body command and another
// that the server counts whatever the body command's fate (attention, say, arm,
// neck), and none of them counted. A body command refused alone (the freeze after
// a tackle, a catch out of reach) leaves the others counted.
bool datagram_uncounted(const _Confirmation& c, const _CommandsCounter& n, const CZorvInfo* info) {
  if (!body_sent(c) || body_counted(c, n, info)) {
    return false;
  }
  const struct {
    _CommandName name;
    int server;
    int merged;
  } others[] = {{COMMAND_ATTENTION_TO, n.attention_to, info->get_attention_to_counter()},
                {COMMAND_SAY, n.say, info->get_say_counter()},
                {COMMAND_POINT_TO, n.point_to, info->get_point_to_counter()},
                {COMMAND_TURN_NECK, n.turn_neck, info->get_turn_neck_counter()}};
  bool sent = false;
  for (const auto& o : others) {
    if (c.commands->was_command(c.time, c.cycle, o.name, nullptr)) {
      if (o.server > o.merged) {
        return false;
      }
      sent = true;
    }
  }
  return sent;
}

// Whether the server took up a catch sent in prev's cycle: in play_on or the
// shoot-out, with no catch ban running.
bool catch_allowed(const _WorldModel* prev, int self, bool shoot_out) {
  const _Pair<_CatchInfo>& ban = prev->tmates[self].catch_info;
  const bool mode = prev->play_mode_info.play_mode == PLAY_MODE_PLAY_ON || shoot_out;
  return mode && (!is_known_time(ban.time) || ban.value < 1);
}

}  // namespace

void CZorvWorldModel::apply_main_command(const _WorldModel* prev, _WorldModel* cur,
                                         const _SenseBodyInfo* sense_body, int self) {
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  CZorvUtility* util = m_pClassPointers->GetUtilityPointer();
  CZorvCommandsList* commands = m_pClassPointers->GetCommandsListPointer();
  const _CommandsCounter& counts = sense_body->counts;
  _Confirmation confirm = {commands, prev->time, prev->cycle};
  // The server takes the first body command it receives in a cycle: a datagram
  // of the cycle before that came late took the place of prev's own.
  const _LateDatagram& l = m_LateDatagram;
  const _Confirmation late = {commands, l.time, l.cycle};
  const bool late_counted = is_known_time(l.time) && l.next_time == prev->time &&
                            l.next_cycle == prev->cycle && body_counted(late, counts, info);
  m_LateDatagram = {UNKNOWN_TIME, UNKNOWN_TIME, UNKNOWN_TIME, UNKNOWN_TIME};
  if (late_counted) {
    confirm = late;
  } else if (datagram_uncounted(confirm, counts, info)) {
    m_LateDatagram = {prev->time, prev->cycle, cur->time, cur->cycle};
  }
  _PlayerModel& me = cur->tmates[self];
  _LastKicker* last_kicker = m_pClassPointers->GetStrategyPointer()->GetLastKicker();
  _Command cmd = {};

  auto touch_ball = [&]() {
    *last_kicker = {prev->time, prev->cycle, 0, self};
    set_ball_vel_origin(cur, BALL_VEL_OWN_TOUCH);
  };
  const bool self_placed = is_known_time(me.pos.time) && is_known_time(me.body_angle.time);
  const bool ball_placed = is_known_time(cur->ball_pos.time) && is_known_time(cur->ball_vel.time);

  if (confirm.executed(COMMAND_CATCH, counts.catch_, info->get_catch_counter(), &cmd)) {
    touch_ball();
    if (self_placed) {
      // The server turns the goalie toward the ball he caught and holds it in
      // front of him.
      if (is_known_time(cur->ball_pos.time) &&
          CZorvUtility::pp_dist(me.pos.value, cur->ball_pos.value) > 0.0) {
        me.body_angle.value = util->pp_dir(me.pos.value, cur->ball_pos.value);
        info->set_body_angle(me.body_angle.value);
      }
      const _Pos u = CZorvUtility::polar(1.0, me.body_angle.value);
      const double reach = params->get_player_size() + params->get_ball_size();
      cur->ball_pos.value = {me.pos.value.x + reach * u.x, me.pos.value.y + reach * u.y};
    }
    cur->ball_vel.value = {0.0, 0.0};
    me.vel.value = {0.0, 0.0};
    me.catch_info = {prev->time, params->get_catch_ban_cycle()};
  } else if (confirm.executed(COMMAND_DASH, counts.dash, info->get_dash_counter(), &cmd)) {
    if (is_known_time(me.body_angle.time) && is_known_time(me.vel.time)) {
      const _PlayerType t = info->get_player_type();
      // A negative power went out as a backward dash: DASH_BACK_RATE of it, against the body.
      const double accel = CZorvStatics::dash_power_push(cmd.power) * cmd.power *
                           params->get_h_dash_power_rate(t) * params->get_h_effort_max(t);
      const _Pos u = CZorvUtility::polar(1.0, me.body_angle.value);
      me.vel.value =
          util->normalized_player_speed({me.vel.value.x + accel * u.x, me.vel.value.y + accel * u.y}, 1.0);
    }
    // Either way the dash costs its power's magnitude.
    double stamina = info->get_stamina();
    stamina -= std::fabs(cmd.power);
    info->set_stamina(util->normalized_stamina(stamina));
  } else if (confirm.executed(COMMAND_KICK, counts.kick, info->get_kick_counter(), &cmd)) {
    touch_ball();
    // The server counts a kick of a ball out of reach but leaves the ball as it
    // was: the prediction's reach rule.
    const double body = me.body_angle.value;
    double rate = 0.0;
    if (self_placed && ball_placed &&
        info->get_kick_rate(me.pos.value, body, cur->ball_pos.value, type_of(me), &rate)) {
      const double effect = util->normalized_power(cmd.power) * rate;
      const _Pos u = CZorvUtility::polar(1.0, util->add_dir(body, cmd.dir));
      const _Pos v = {cur->ball_vel.value.x + effect * u.x, cur->ball_vel.value.y + effect * u.y};
      cur->ball_vel.value = util->normalized_ball_speed(v, 1.0);
    }
  } else if (confirm.executed(COMMAND_MOVE, counts.move, info->get_move_counter(), &cmd)) {
    for (int i = 0; i < 11; i++) {
      if (m_TmateTrackerModes[i] == BODY_FROM_MOVEMENT) {
        m_TmateTrackers[i].observer = {cmd.x, cmd.y};
      }
      if (m_OppTrackerModes[i] == BODY_FROM_MOVEMENT) {
        m_OppTrackers[i].observer = {cmd.x, cmd.y};
      }
    }
    me.pos.value = {cmd.x, cmd.y};
    me.vel.value = {0.0, 0.0};
  } else if (confirm.executed(COMMAND_TACKLE, counts.tackle, info->get_tackle_counter(), &cmd)) {
    touch_ball();
    me.tackle_info.value = params->get_tackle_cycles();
    if (self_placed && ball_placed) {
      const double body = me.body_angle.value;
      const double back = params->get_max_back_tackle_power();
      double power = params->get_tackle_power_rate() *
                     (back + (params->get_max_tackle_power() - back) * (1.0 - std::fabs(cmd.dir) / 180.0));
      const double rel = util->sub_dir(util->pp_dir(me.pos.value, cur->ball_pos.value), body);
      power *= 1.0 - 0.5 * std::fabs(rel) / 180.0;
      const _Pos u = CZorvUtility::polar(1.0, util->add_dir(body, cmd.dir));
      const _Pos v = {cur->ball_vel.value.x + power * u.x, cur->ball_vel.value.y + power * u.y};
      cur->ball_vel.value = util->normalized_ball_speed(v, 1.0);
    }
  } else if (confirm.executed(COMMAND_TURN, counts.turn, info->get_turn_counter(), &cmd)) {
    if (is_known_time(me.body_angle.time) && is_known_time(me.vel.time)) {
      const double inertia = params->get_h_inertia_moment(type_of(me));
      const double speed = util->speed_value(me.vel.value);
      me.body_angle.value = util->add_dir(me.body_angle.value, cmd.dir / (1.0 + inertia * speed));
      info->set_body_angle(me.body_angle.value);
    }
  } else if (catch_allowed(prev, self, info->get_penalty_play_mode()) &&
             confirm.commands->was_command(prev->time, prev->cycle, COMMAND_CATCH, &cmd)) {
    // A catch with the ball beyond the catch area fails and is not counted, but
    // the server bans the next catches all the same.
    me.catch_info = {prev->time, params->get_catch_ban_cycle()};
  }
}

void CZorvWorldModel::apply_other_commands(const _WorldModel* prev, _WorldModel* cur,
                                           const _SenseBodyInfo* sense_body, int self) {
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  CZorvUtility* util = m_pClassPointers->GetUtilityPointer();
  CZorvCommandsList* commands = m_pClassPointers->GetCommandsListPointer();
  const _Confirmation confirm = {commands, prev->time, prev->cycle};
  // The receive loop sends its change_view when the new cycle's sense_body
  // arrives: it is looked up in the cycle being built.
  const _Confirmation confirm_now = {commands, cur->time, cur->cycle};
  const _CommandsCounter& counts = sense_body->counts;
  _PlayerModel& me = cur->tmates[self];
  _Command cmd = {};

  if (confirm.executed(COMMAND_ATTENTION_TO, counts.attention_to, info->get_attention_to_counter(), &cmd)) {
    _FocusInfo focus = {};
    std::strncpy(focus.side, cmd.team, sizeof(focus.side) - 1);
    focus.unum = cmd.unum;
    me.focus_info.value = focus;
    info->set_focus_info(focus);
  }
  if (confirm_now.executed(COMMAND_CHANGE_VIEW, counts.change_view, info->get_change_view_counter(), &cmd)) {
    me.view_width.value = cmd.width;
    me.view_quality.value = cmd.quality;
    info->set_view_width(cmd.width);
    info->set_view_quality(cmd.quality);
  }
  if (confirm.executed(COMMAND_POINT_TO, counts.point_to, info->get_point_to_counter(), &cmd)) {
    _ArmInfo& arm = me.arm_info.value;
    arm.target[0] = cmd.dist;
    arm.target[1] = cmd.dir;
    if (cmd.dist == 0.0 && cmd.dir == 0.0) {
      arm.expires = 0;
      arm.movable = 0;
    } else {
      arm.expires = params->get_point_to_duration();
      arm.movable = params->get_point_to_ban();
    }
  }
  if (confirm.executed(COMMAND_TURN_NECK, counts.turn_neck, info->get_turn_neck_counter(), &cmd)) {
    if (is_known_time(me.head_angle.time)) {
      me.head_angle.value = util->add_dir(me.head_angle.value, cmd.dir);
      info->set_head_angle(me.head_angle.value);
    }
  }
}

void CZorvWorldModel::apply_inertia(_WorldModel* cur, int self) {
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  CZorvUtility* util = m_pClassPointers->GetUtilityPointer();

  if (is_known_time(cur->ball_vel.time)) {
    _Pos& vel = cur->ball_vel.value;
    if (is_known_time(cur->ball_pos.time)) {
      cur->ball_pos.value.x += vel.x;
      cur->ball_pos.value.y += vel.y;
      info->set_ball_pos(cur->ball_pos.value);
    }
    const double decay = params->get_ball_decay();
    vel = {vel.x * decay, vel.y * decay};
    info->set_ball_speed(vel);
    info->set_ball_speed_value(util->speed_value(vel));
    info->set_ball_speed_dir(util->speed_dir(vel));
  }

  for (int i = 0; i < 11; i++) {
    if (m_TmateTrackerModes[i] == BODY_FROM_MOVEMENT) {
      _BodyTracker& tr = m_TmateTrackers[i];
      const double decay = params->get_h_player_decay(type_of(cur->tmates[i]));
      tr.pos = {tr.pos.x + tr.vel.x, tr.pos.y + tr.vel.y};
      tr.vel = {tr.vel.x * decay, tr.vel.y * decay};
    }
    if (m_OppTrackerModes[i] == BODY_FROM_MOVEMENT) {
      _BodyTracker& tr = m_OppTrackers[i];
      const double decay = params->get_h_player_decay(type_of(cur->opps[i]));
      tr.pos = {tr.pos.x + tr.vel.x, tr.pos.y + tr.vel.y};
      tr.vel = {tr.vel.x * decay, tr.vel.y * decay};
    }

    _PlayerModel& mate = cur->tmates[i];
    if (i != self && runs_on(cur, TEAM_OUR, &mate)) {
      // Placed by the run; the velocity stays as seen.
    } else if (is_known_time(mate.vel.time)) {
      const _Pos v = mate.vel.value;
      if (is_known_time(mate.pos.time)) {
        mate.pos.value = {mate.pos.value.x + v.x, mate.pos.value.y + v.y};
        if (i == self) {
          // The trackers measure from our own position: it moves with us.
          for (int k = 0; k < 11; k++) {
            if (m_TmateTrackerModes[k] == BODY_FROM_MOVEMENT) {
              m_TmateTrackers[k].observer = {m_TmateTrackers[k].observer.x + v.x,
                                             m_TmateTrackers[k].observer.y + v.y};
            }
            if (m_OppTrackerModes[k] == BODY_FROM_MOVEMENT) {
              m_OppTrackers[k].observer = {m_OppTrackers[k].observer.x + v.x,
                                           m_OppTrackers[k].observer.y + v.y};
            }
          }
          info->set_pos(mate.pos.value);
        }
      }
      const double decay = params->get_h_player_decay(type_of(mate));
      mate.vel.value = {v.x * decay, v.y * decay};
      if (i == self) {
        info->set_speed(mate.vel.value);
        info->set_speed_value(util->speed_value(mate.vel.value));
        info->set_speed_dir(util->speed_dir(mate.vel.value));
      }
    }

    _PlayerModel& opp = cur->opps[i];
    if (runs_on(cur, TEAM_OPP, &opp)) {
      // Placed by the run; the velocity stays as seen.
    } else if (is_known_time(opp.vel.time)) {
      if (is_known_time(opp.pos.time)) {
        opp.pos.value = {opp.pos.value.x + opp.vel.value.x, opp.pos.value.y + opp.vel.value.y};
      }
      const double decay = params->get_h_player_decay(type_of(opp));
      opp.vel.value = {opp.vel.value.x * decay, opp.vel.value.y * decay};
    }
  }
}

bool CZorvWorldModel::runs_on(const _WorldModel* cur, _WhichTeam team, _PlayerModel* player) const {
  if (!is_known_time(player->vel.time) || !is_known_time(player->pos.time)) {
    return false;
  }
  const int since = cur->time - player->vel.time;
  const _Pos v = player->vel.value;
  const double speed = CZorvUtility::speed_value(v);
  if (since < 1 || since > RUN_ON_CYCLES || !(speed >= RUN_ON_MIN_SPEED) || !std::isfinite(speed)) {
    return false;
  }
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  const _PlayerType t = type_of(*player);
  const double decay = params->get_h_player_decay(t);
  // The see gives the velocity after the cycle's decay: an opponent who keeps
  // dashing moves v / decay a cycle (at most his top speed) and is seen at v
  // again. Our own players' runs are shorter (they stop at their places): a
  // teammate moves v a cycle, which fits the recorded matches better.
  _Pos step = v;
  if (team == TEAM_OPP && decay > 0.0) {
    const double cap = params->get_h_player_speed_max(t);
    step = CZorvUtility::scaled(v, std::min(1.0 / decay, cap / speed));
  }
  const _Pos to = {player->pos.value.x + step.x, player->pos.value.y + step.y};
  // A run that reaches the ball ends there: the player stops to play it.
  if (is_known_time(cur->ball_pos.time) &&
      CZorvUtility::pp_dist(to, cur->ball_pos.value) < params->get_h_kickable_area(t)) {
    return false;
  }
  player->pos.value = to;
  return true;
}

void CZorvWorldModel::count_down_timers(const _WorldModel* prev, _WorldModel* cur, int self) {
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  CZorvUtility* util = m_pClassPointers->GetUtilityPointer();
  _PlayerModel& me = cur->tmates[self];

  if (is_known_time(me.catch_info.time)) {
    if (me.catch_info.value > 0) {
      me.catch_info.value--;
    }
    info->set_catch_info(me.catch_info.value);
  }
  if (is_known_time(me.tackle_info.time)) {
    if (me.tackle_info.value > 0) {
      me.tackle_info.value--;
    }
    info->set_tackle_info(me.tackle_info.value);
  }

  if (is_known_time(me.arm_info.time)) {
    _ArmInfo& arm = me.arm_info.value;
    if (arm.expires == 0 && arm.movable == 0) {
      arm.target[0] = 0.0;
      arm.target[1] = 0.0;
    } else {
      // The pointed spot stays where it is on the field; its distance and
      // direction follow our own movement.
      const _PlayerModel& was = prev->tmates[self];
      const bool placed = is_known_time(was.pos.time) && is_known_time(was.body_angle.time) &&
                          is_known_time(was.head_angle.time) && is_known_time(me.pos.time) &&
                          is_known_time(me.body_angle.time) && is_known_time(me.head_angle.time);
      if (placed) {
        const double a =
            util->add_dir(util->add_dir(was.body_angle.value, was.head_angle.value), arm.target[1]);
        const _Pos u = CZorvUtility::polar(1.0, a);
        const _Pos spot = {was.pos.value.x + arm.target[0] * u.x, was.pos.value.y + arm.target[0] * u.y};
        arm.target[0] = util->pp_dist(me.pos.value, spot);
        arm.target[1] = util->sub_dir(util->pp_dir(me.pos.value, spot),
                                      util->add_dir(me.body_angle.value, me.head_angle.value));
      }
      if (arm.expires > 0) {
        arm.expires--;
      }
      if (arm.movable > 0) {
        arm.movable--;
      }
    }
    info->set_arm_info(arm);
  }
}

void CZorvWorldModel::apply_stamina_model(_WorldModel* cur, int self) {
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  const _PlayerType t = info->get_player_type();
  const double stamina_max = params->get_stamina_max();
  double stamina = info->get_stamina();
  double effort = info->get_effort();
  double recovery = info->get_recovery();

  if (stamina <= params->get_recover_dec_thr() * stamina_max && recovery > params->get_recover_min()) {
    recovery -= params->get_recover_dec();
    if (recovery < params->get_recover_min()) {
      recovery = params->get_recover_min();
    }
  }
  if (stamina <= params->get_effort_dec_thr() * stamina_max && effort > params->get_h_effort_min(t)) {
    effort -= params->get_effort_dec();
    if (effort < params->get_h_effort_min(t)) {
      effort = params->get_h_effort_min(t);
    }
  }
  if (stamina >= params->get_effort_inc_thr() * stamina_max && effort < params->get_h_effort_max(t)) {
    effort += params->get_effort_inc();
    if (effort > params->get_h_effort_max(t)) {
      effort = params->get_h_effort_max(t);
    }
  }
  if (stamina < stamina_max) {
    stamina += recovery * params->get_h_stamina_inc_max(t);
    if (stamina > stamina_max) {
      stamina = stamina_max;
    }
  }
  info->set_recovery(recovery);
  info->set_effort(effort);
  info->set_stamina(stamina);

  if (self >= 0) {
    cur->tmates[self].recovery.value = recovery;
    cur->tmates[self].effort.value = effort;
    cur->tmates[self].stamina.value = stamina;
  }
}
