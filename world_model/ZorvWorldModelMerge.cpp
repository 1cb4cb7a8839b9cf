// The merges of the cycle's body sensation and visual information into the
// current record.
#include "world_model/ZorvWorldModel.h"

#include <cmath>
#include <cstdio>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "server/ZorvPlayMode.h"
#include "server/ZorvSensorInfo.h"
#include "server/ZorvSensorRecords.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvPositions.h"

namespace {

// The play modes that follow a goal or a decided penalty: the ball may then lie
// beyond the goal line.
bool ball_may_be_out(_PlayMode mode) {
  return mode == CZorvStatics::play_mode_value("goal_l") || mode == CZorvStatics::play_mode_value("goal_r") ||
         mode == CZorvStatics::play_mode_value("penalty_miss_l") ||
         mode == CZorvStatics::play_mode_value("penalty_miss_r") ||
         mode == CZorvStatics::play_mode_value("penalty_score_l") ||
         mode == CZorvStatics::play_mode_value("penalty_score_r");
}

// Kick-ins and corner kicks: the ball lies on a line (or a metre inside the
// corner), so about half of its sightings fall beyond it.
bool ball_on_a_line(_PlayMode mode) {
  return mode == CZorvStatics::play_mode_value("kick_in_l") ||
         mode == CZorvStatics::play_mode_value("kick_in_r") ||
         mode == CZorvStatics::play_mode_value("corner_kick_l") ||
         mode == CZorvStatics::play_mode_value("corner_kick_r");
}

// How far a ball seen at distance d (as the see gives it) may lie from where
// the see puts it: the distance is rounded in steps of quantize_step of its
// logarithm and then to 0.1 m, the direction to a whole degree.
double seen_ball_error(double d, double quantize_step) {
  const double radial = (d + 0.05) * (std::exp(quantize_step / 2.0) - 1.0) + 0.05;
  const double lateral = (d + radial) * std::sin(0.5 * DEG_TO_RAD);
  return radial + lateral;
}

// How far a ball seen at distance d may lie from where the see puts it, along
// the line of sight (radial) and across it (lateral); as seen_ball_error.
double seen_ball_radial_error(double d, double quantize_step) {
  return (d + 0.05) * (std::exp(quantize_step / 2.0) - 1.0) + 0.05;
}

double seen_ball_lateral_error(double d, double quantize_step) {
  return (d + seen_ball_radial_error(d, quantize_step)) * std::sin(0.5 * DEG_TO_RAD);
}

// A ball that would lie off the pitch moves the player instead; not while the
// ball may lie beyond the goal line or lies on a line by the rules, nor for an
// overshoot that the rounding of the seen distance and direction explains. The
// first ball of the see is judged, placed from the localised state.
void correct_self_by_ball_off_pitch(const _SeeInfo* see, int count, _PlayMode mode,
                                    const CZorvUtility* utility, double dist_qstep, _PlayerState* state) {
  if (ball_may_be_out(mode) || ball_on_a_line(mode)) {
    return;
  }
  for (int i = 0; i < count; i++) {
    const _SeeObject& o = see->objects[i];
    if (o.kind != SEE_BALL) {
      continue;
    }
    if (is_known_value(o.dist) && is_known_value(o.dir)) {
      _Pos r = CZorvUtility::polar(o.dist, utility->add_dir(o.dir, state->head_dir));
      _Pos b = {state->x + r.x, state->y + r.y};
      _Pos c = CZorvUtility::normalized_pos_inside_pitch(b);
      const double overshoot = std::hypot(c.x - b.x, c.y - b.y);
      if (overshoot > 1e-10 && overshoot > seen_ball_error(o.dist, dist_qstep)) {
        state->x += c.x - b.x;
        state->y += c.y - b.y;
      }
    }
    return;
  }
}

}  // namespace

void CZorvWorldModel::make_world_model_with_sensebody_info(_WorldModel* cur, _SenseBodyInfo* sense_body) {
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const int unum = info->get_unum();
  if (cur == nullptr || sense_body == nullptr || unum < 1 || unum > 11) {
    return;
  }
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  const int t = sense_body->time;
  _PlayerModel& self = cur->tmates[unum - 1];

  _ArmInfo arm = {sense_body->arm_movable,
                  sense_body->arm_expires,
                  {sense_body->arm_target[0], sense_body->arm_target[1]}};
  _FocusInfo focus = {};
  std::snprintf(focus.side, sizeof(focus.side), "%s", sense_body->focus_side);
  focus.unum = sense_body->focus_unum;

  self.view_quality = {t, sense_body->view_quality};
  self.view_width = {t, sense_body->view_width};
  self.stamina = {t, sense_body->stamina};
  self.effort = {t, sense_body->effort};
  self.head_angle = {t, sense_body->head_angle};
  self.arm_info = {t, arm};
  self.focus_info = {t, focus};
  self.tackle_info = {t, sense_body->tackle_expires};
  self.collision = {t, sense_body->collision};

  const _CommandsCounter& n = sense_body->counts;
  info->set_old_say_counter(info->get_say_counter());
  info->set_view_quality(sense_body->view_quality);
  info->set_view_width(sense_body->view_width);
  info->set_stamina(sense_body->stamina);
  info->set_effort(sense_body->effort);
  info->set_speed_value(sense_body->speed_amount);
  info->set_head_angle(sense_body->head_angle);
  info->set_kick_counter(n.kick);
  info->set_dash_counter(n.dash);
  info->set_turn_counter(n.turn);
  info->set_say_counter(n.say);
  info->set_turn_neck_counter(n.turn_neck);
  info->set_catch_counter(n.catch_);
  info->set_move_counter(n.move);
  info->set_change_view_counter(n.change_view);
  info->set_arm_info(arm);
  info->set_point_to_counter(n.point_to);
  info->set_focus_info(focus);
  info->set_attention_to_counter(n.attention_to);
  info->set_tackle_info(sense_body->tackle_expires);
  info->set_tackle_counter(n.tackle);
  info->set_collision_type(sense_body->collision);

  // Without a see in this cycle the collisions are applied here; with one, the
  // see merge applies them to the objects it felt.
  if (!m_pClassPointers->GetSensorInfoPointer()->is_received_see_info_this_cycle()) {
    if ((sense_body->collision & COLLISION_BALL) != 0 && is_known_time(cur->ball_vel.time)) {
      cur->ball_vel.value = CZorvUtility::scaled(cur->ball_vel.value, -0.1);
      // The ball speed the decision reads takes the rebound too, as in the see
      // merge: the kick skills would otherwise plan on the velocity before it.
      set_ball_speed_info(cur->ball_vel.value);
      set_ball_vel_origin(cur, BALL_VEL_REBOUND);
    }
    if ((sense_body->collision & COLLISION_PLAYER) != 0 && is_known_time(self.pos.time)) {
      int tmate = UNKNOWN_VALUE;
      int opp = UNKNOWN_VALUE;
      info->get_player_most_near_to_pos(self.pos.value, &tmate, &opp);
      _PlayerModel* other =
          opp != UNKNOWN_VALUE ? &cur->opps[opp] : (tmate != UNKNOWN_VALUE ? &cur->tmates[tmate] : nullptr);
      if (other != nullptr && is_known_time(other->vel.time)) {
        other->vel.value = CZorvUtility::scaled(other->vel.value, -0.1);
      }
    }
  }

  if (is_known_time(self.body_angle.time)) {
    double d = utility->add_dir(utility->add_dir(self.body_angle.value, self.head_angle.value),
                                sense_body->speed_dir);
    self.vel = {t, CZorvUtility::polar(sense_body->speed_amount, d)};
    info->set_speed(self.vel.value);
    info->set_speed_dir(d);
  }
}

void CZorvWorldModel::make_world_model_with_see_info(_WorldModel* prev, _WorldModel* cur,
                                                     _SenseBodyInfo* sense_body, _SeeInfo* see) {
  // A see of this cycle: the mode now in force and the width the parser took from it.
  const _SeeCycle cycle = {m_pClassPointers->GetPlayModePointer()->get_play_mode_info().play_mode,
                           m_pClassPointers->GetInfoPointer()->get_view_width_with_see_info()};
  merge_see(prev, cur, sense_body, see, cycle);
}

bool CZorvWorldModel::should_have_been_seen(const _WorldModel* wm, _Pos p, _ViewWidth width) const {
  const CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const int unum = info->get_unum();
  if (unum < 1 || unum > 11) {
    return false;
  }
  const _PlayerModel& self = wm->tmates[unum - 1];
  const double visible = m_pClassPointers->GetParametersPointer()->get_visible_distance();
  if (CZorvUtility::pp_dist(self.pos.value, p) <= visible - CZorvStatics::SECURE_MARGIN_DIST) {
    return true;
  }
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  const double angle = info->get_view_angle(width);
  const double neck = utility->add_dir(self.body_angle.value, self.head_angle.value);
  const double rel = utility->sub_dir(utility->pp_dir(self.pos.value, p), neck);
  return angle >= 0.0 && std::fabs(rel) <= angle / 2.0 - 5.0;
}

void CZorvWorldModel::merge_see(_WorldModel* prev, _WorldModel* cur, _SenseBodyInfo* sense_body,
                                _SeeInfo* see, const _SeeCycle& cycle) {
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const int unum = info->get_unum();
  if (prev == nullptr || cur == nullptr || sense_body == nullptr || see == nullptr || unum < 1 || unum > 11) {
    return;
  }
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  const int t = see->time;
  const int count = clamped_count(see->count, SEE_OBJECTS);
  _PlayerModel& self = cur->tmates[unum - 1];

  _SeeMerge merge = {};
  merge.t = t;
  merge.prev = prev;
  merge.cur = cur;

  // Localise from the landmarks, starting from the cycle step's prediction; a
  // failed localisation drops the whole see.
  _PlayerState state = {};
  state.x = is_known_time(self.pos.time) ? self.pos.value.x : UNKNOWN_VALUE;
  state.y = is_known_time(self.pos.time) ? self.pos.value.y : UNKNOWN_VALUE;
  state.head_dir = is_known_time(self.body_angle.time)
                       ? utility->add_dir(self.body_angle.value, sense_body->head_angle)
                       : UNKNOWN_VALUE;
  _Pos errors = {};
  if (!m_pClassPointers->GetPositionsPointer()->estimate_current_pos(see, info->get_current_side(), &state,
                                                                     &errors)) {
    self.visibility.value = VISIBILITY_LOST;
    return;
  }
  correct_self_by_ball_off_pitch(see, count, cycle.play_mode, utility,
                                 m_pClassPointers->GetParametersPointer()->get_dist_qstep(), &state);
  merge_seen_self(merge, sense_body, {state.x, state.y}, state.head_dir, cycle.view_width);
  const bool ball_seen = merge_seen_ball_and_numbered_players(merge, see, count);
  merge_identified_players(merge, see, count);
  mark_unseen_lost(merge, ball_seen, cycle.view_width);
  rebound_felt_collisions(cur, sense_body, t, self.pos.value);
}

void CZorvWorldModel::merge_seen_self(_SeeMerge& merge, const _SenseBodyInfo* sense_body, _Pos pos,
                                      double head_dir, _ViewWidth view_width) {
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  const int unum = info->get_unum();
  const int t = merge.t;
  _PlayerModel& self = merge.cur->tmates[unum - 1];
  merge.taken_ours[unum - 1] = true;
  self.last_update_time = t;
  self.view_cone = {t, info->get_player_view_cone()};
  self.visibility = {t, info->get_player_visibility()};
  self.type = {t, info->get_player_type()};
  merge.displacement_known = is_known_time(self.pos.time);
  const _Pos old = self.pos.value;
  self.pos = {t, pos};
  merge.displacement = merge.displacement_known ? _Pos{pos.x - old.x, pos.y - old.y} : _Pos{0.0, 0.0};
  self.vel = {
      t, CZorvUtility::polar(sense_body->speed_amount, utility->add_dir(head_dir, sense_body->speed_dir))};
  self.body_angle = {t, utility->sub_dir(head_dir, sense_body->head_angle)};
  self.view_width_with_see = {t, view_width};
  info->set_pos(self.pos.value);
  info->set_body_angle(self.body_angle.value);
  info->set_speed(self.vel.value);
  info->set_speed_value(CZorvUtility::speed_value(self.vel.value));
  info->set_speed_dir(utility->speed_dir(self.vel.value));
  merge.self_pos = self.pos.value;
  merge.self_vel = self.vel.value;
  merge.head = utility->add_dir(self.body_angle.value, self.head_angle.value);
}

bool CZorvWorldModel::merge_seen_ball_and_numbered_players(_SeeMerge& merge, const _SeeInfo* see, int count) {
  bool ball_seen = false;
  for (int i = 0; i < count; i++) {
    const _SeeObject& o = see->objects[i];
    if (!is_known_value(o.dist) || !is_known_value(o.dir)) {
      continue;
    }
    if (o.kind == SEE_BALL) {
      ball_seen = true;
      merge_seen_ball(merge, o);
    } else if (o.kind == SEE_PLAYER && (o.id == 0 || o.id == 1) && o.unum >= 1 && o.unum <= 11) {
      merge_seen_player(merge, o, o.id, o.unum, VISIBILITY_PLAYER_SEEN);
    }
  }
  return ball_seen;
}

void CZorvWorldModel::merge_identified_players(_SeeMerge& merge, const _SeeInfo* see, int count) {
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  // Every player seen without number at once: their places rise in the order
  // of the see.
  int index[SEE_OBJECTS];
  _SeenPlayer seen[SEE_OBJECTS] = {};
  _WhichTeam teams[SEE_OBJECTS];
  int numbers[SEE_OBJECTS];
  int n = 0;
  for (int i = 0; i < count; i++) {
    const _SeeObject& o = see->objects[i];
    if (o.kind != SEE_PLAYER || !is_known_value(o.dist) || !is_known_value(o.dir)) {
      continue;
    }
    if (o.id == TEAM_UNDECIDED || ((o.id == TEAM_OUR || o.id == TEAM_OPP) && o.unum == UNKNOWN_VALUE)) {
      const _Pos r = CZorvUtility::polar(o.dist, utility->add_dir(o.dir, merge.head));
      index[n] = i;
      seen[n] = {o.id, {merge.self_pos.x + r.x, merge.self_pos.y + r.y}, o.our, o.opp};
      n++;
    }
  }
  identify_players_in_order(seen, n, merge.cur, merge.taken_ours, merge.taken_opps, teams, numbers);
  for (int j = 0; j < n; j++) {
    if (numbers[j] != UNKNOWN_VALUE) {
      merge_seen_player(
          merge, see->objects[index[j]], teams[j], numbers[j],
          seen[j].team != TEAM_UNDECIDED ? VISIBILITY_NUMBER_INFERRED : VISIBILITY_TEAM_INFERRED);
    }
  }
}

void CZorvWorldModel::mark_unseen_lost(const _SeeMerge& merge, bool ball_seen, _ViewWidth view_width) {
  _WorldModel* cur = merge.cur;
  if (!ball_seen && cur->ball_visibility.value != VISIBILITY_LOST && is_known_time(cur->ball_pos.time) &&
      should_have_been_seen(cur, cur->ball_pos.value, view_width)) {
    cur->ball_visibility.value = VISIBILITY_LOST;
    m_pClassPointers->GetInfoPointer()->set_ball_visibility(VISIBILITY_LOST);
  }
  for (int i = 0; i < 11; i++) {
    _PlayerModel& mate = cur->tmates[i];
    if (!merge.taken_ours[i] && mate.visibility.value != VISIBILITY_LOST && is_known_time(mate.pos.time) &&
        should_have_been_seen(cur, mate.pos.value, view_width)) {
      mate.visibility.value = VISIBILITY_LOST;
    }
  }
  for (int i = 0; i < 11; i++) {
    _PlayerModel& opp = cur->opps[i];
    if (!merge.taken_opps[i] && opp.visibility.value != VISIBILITY_LOST && is_known_time(opp.pos.time) &&
        should_have_been_seen(cur, opp.pos.value, view_width)) {
      opp.visibility.value = VISIBILITY_LOST;
    }
  }
}

void CZorvWorldModel::rebound_felt_collisions(_WorldModel* cur, const _SenseBodyInfo* sense_body, int t,
                                              _Pos self_pos) {
  if ((sense_body->collision & COLLISION_BALL) != 0 && cur->ball_view_cone.time == t &&
      cur->ball_view_cone.value == VIEW_CONE_CLOSE && is_known_time(cur->ball_vel.time)) {
    cur->ball_vel.value = CZorvUtility::scaled(cur->ball_vel.value, -0.1);
    set_ball_speed_info(cur->ball_vel.value);
    set_ball_vel_origin(cur, BALL_VEL_REBOUND);
  }
  if ((sense_body->collision & COLLISION_PLAYER) != 0) {
    int tmate = UNKNOWN_VALUE;
    int opp = UNKNOWN_VALUE;
    m_pClassPointers->GetInfoPointer()->get_player_most_near_to_pos(self_pos, &tmate, &opp);
    auto felt = [t](const _PlayerModel& p) {
      return p.view_cone.time == t && p.view_cone.value == VIEW_CONE_CLOSE && is_known_time(p.vel.time);
    };
    if (opp != UNKNOWN_VALUE && felt(cur->opps[opp])) {
      cur->opps[opp].vel.value = CZorvUtility::scaled(cur->opps[opp].vel.value, -0.1);
    } else if (tmate != UNKNOWN_VALUE && felt(cur->tmates[tmate])) {
      cur->tmates[tmate].vel.value = CZorvUtility::scaled(cur->tmates[tmate].vel.value, -0.1);
    }
  }
}

void CZorvWorldModel::set_ball_speed_info(_Pos vel) {
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  info->set_ball_speed(vel);
  info->set_ball_speed_value(CZorvUtility::speed_value(vel));
  info->set_ball_speed_dir(m_pClassPointers->GetUtilityPointer()->speed_dir(vel));
}

// The velocity from the distance and direction changes: the own velocity plus
// the radial and tangential parts of the relative motion. False when the
// distance is zero.
static bool velocity_from_changes(_Pos self_vel, _Pos rel, double dist, double dist_change, double dir_change,
                                  _Pos* vel) {
  if (!(dist > 0.0)) {
    return false;
  }
  *vel = {self_vel.x + rel.x * dist_change / dist - rel.y * dir_change * DEG_TO_RAD,
          self_vel.y + rel.y * dist_change / dist + rel.x * dir_change * DEG_TO_RAD};
  return true;
}

void CZorvWorldModel::merge_seen_ball(_SeeMerge& merge, const _SeeObject& o) {
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  const double decay = m_pClassPointers->GetParametersPointer()->get_ball_decay();
  _WorldModel* cur = merge.cur;
  const int t = merge.t;
  _Pos r = CZorvUtility::polar(o.dist, utility->add_dir(o.dir, merge.head));
  _Pos pos = {merge.self_pos.x + r.x, merge.self_pos.y + r.y};

  cur->ball_view_cone = {t, o.close};
  info->set_ball_view_cone(o.close);
  cur->ball_visibility = {t, VISIBILITY_BALL_SEEN};
  info->set_ball_visibility(VISIBILITY_BALL_SEEN);
  const bool old_known = is_known_time(cur->ball_pos.time);
  const _Pos old = cur->ball_pos.value;
  cur->ball_pos = {t, pos};
  info->set_ball_pos(pos);

  const _BallSighting sighting = {t, cur->play_mode_info.play_mode, pos, o.dist,
                                  utility->add_dir(o.dir, merge.head)};
  _Pos vel;
  if (is_known_value(o.dist_change) && is_known_value(o.dir_change) &&
      velocity_from_changes(merge.self_vel, r, o.dist, o.dist_change, o.dir_change, &vel)) {
    cur->ball_vel = {t, utility->normalized_ball_speed(vel, decay)};
    set_ball_speed_info(cur->ball_vel.value);
    set_ball_vel_origin(cur, BALL_VEL_SEEN_CHANGES);
  } else if (o.close != 1 &&
             velocity_from_sightings(
                 sighting, is_known_time(cur->ball_vel.time) ? cur->ball_vel.value : CZorvStatics::ZERO_SPEED,
                 &vel)) {
    cur->ball_vel = {t, utility->normalized_ball_speed(vel, decay)};
    set_ball_speed_info(cur->ball_vel.value);
    set_ball_vel_origin(cur, BALL_VEL_SEEN_SIGHTINGS, m_iBallVelSince);
  } else if (o.close == 1 && merge.displacement_known) {
    _Pos z = {pos.x - merge.displacement.x, pos.y - merge.displacement.y};
    cur->ball_vel.time = t;
    const _WorldModel* prev = merge.prev;
    if (old_known && CZorvUtility::pp_dist(old, z) > 0.3 && prev->ball_view_cone.time >= t - 1 &&
        is_known_time(prev->ball_pos.time)) {
      vel = {(z.x - prev->ball_pos.value.x) * decay, (z.y - prev->ball_pos.value.y) * decay};
      cur->ball_vel.value = utility->normalized_ball_speed(vel, decay);
      set_ball_speed_info(cur->ball_vel.value);
      set_ball_vel_origin(cur, BALL_VEL_SEEN_DISPLACEMENT);
    }
  }
  add_ball_sighting(sighting);
}

void CZorvWorldModel::add_ball_sighting(const _BallSighting& now) {
  // A sighting beyond any pitch (a hostile see) is not kept.
  if (!std::isfinite(now.pos.x) || !std::isfinite(now.pos.y) || !std::isfinite(now.dist) ||
      !std::isfinite(now.dir)) {
    return;
  }
  int kept = 0;
  for (int i = 0; i < m_iBallSightings; i++) {
    const _BallSighting& s = m_BallSightings[i];
    if (s.play_mode == now.play_mode && s.time < now.time && now.time - s.time <= MAX_SIGHTINGS_CYCLES) {
      m_BallSightings[kept++] = s;
    }
  }
  m_BallSightings[kept++] = now;
  m_iBallSightings = kept;
}

namespace {

// The velocity now of a ball that moved freely from sighting a to sighting b, k
// cycles later: it moved v (1 + decay + ... + decay^(k-1)) and its velocity is
// v decay^k afterwards, so the velocity is the move times this factor.
double sightings_factor(double decay, int k) {
  const double dk = std::pow(decay, k);
  return (1.0 - decay) * dk / (1.0 - dk);
}

}  // namespace

bool CZorvWorldModel::velocity_from_sightings(const _BallSighting& now, _Pos model_vel, _Pos* vel) {
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  const double decay = params->get_ball_decay();
  const double q = params->get_dist_qstep();
  // A sighting beyond any pitch (a hostile see) judges nothing.
  auto placed = [](const _BallSighting& s) {
    return std::isfinite(s.pos.x) && std::isfinite(s.pos.y) && std::isfinite(s.dist) && std::isfinite(s.dir);
  };
  if (!(decay > 0.0 && decay < 1.0) || !placed(now) || !std::isfinite(model_vel.x) ||
      !std::isfinite(model_vel.y)) {
    return false;
  }
  // Whether velocity v (now), run back to sighting a, would not have carried
  // the ball to this one within the rounding of the two: along this see's line
  // of sight and across it, a's errors along and across its own line turned
  // into this one.
  auto contradicted = [&](const _BallSighting& a, _Pos v) {
    const double c = sightings_factor(decay, now.time - a.time);
    const _Pos miss = {now.pos.x - a.pos.x - v.x / c, now.pos.y - a.pos.y - v.y / c};
    const _Pos u = CZorvUtility::polar(1.0, now.dir);
    const _Pos ua = CZorvUtility::polar(1.0, a.dir);
    const double along = std::fabs(u.x * ua.x + u.y * ua.y);
    const double across = std::fabs(u.x * ua.y - u.y * ua.x);
    const double radial = seen_ball_radial_error(a.dist, q);
    const double lateral = seen_ball_lateral_error(a.dist, q);
    const double bound_along =
        seen_ball_radial_error(now.dist, q) + radial * along + lateral * across + SIGHTINGS_SELF_ERROR;
    const double bound_across =
        seen_ball_lateral_error(now.dist, q) + radial * across + lateral * along + SIGHTINGS_SELF_ERROR;
    return std::fabs(miss.x * u.x + miss.y * u.y) > bound_along ||
           std::fabs(miss.y * u.x - miss.x * u.y) > bound_across;
  };
  auto implied = [&](const _BallSighting& a) {
    const double c = sightings_factor(decay, now.time - a.time);
    return _Pos{(now.pos.x - a.pos.x) * c, (now.pos.y - a.pos.y) * c};
  };
  // The sightings that can judge: of this play mode, within the cycles kept,
  // before this one; the last, and the first since the velocity began.
  int from = -1;
  int last = -1;
  int first = -1;
  for (int i = 0; i < m_iBallSightings; i++) {
    const _BallSighting& s = m_BallSightings[i];
    if (s.play_mode != now.play_mode || s.time >= now.time || now.time - s.time > MAX_SIGHTINGS_CYCLES) {
      continue;
    }
    from = from < 0 ? i : from;
    last = i;
    if (first < 0 && is_known_time(m_iBallVelSince) && s.time >= m_iBallVelSince) {
      first = i;
    }
  }
  if (last < 0) {
    return false;
  }
  const _BallSighting& judge = m_BallSightings[first >= 0 ? first : last];
  const bool renew = m_BallVelOrigin.source == BALL_VEL_SEEN_SIGHTINGS && first >= 0 && first != last;
  if (!renew && !contradicted(m_BallSightings[last], model_vel) && !contradicted(judge, model_vel)) {
    // The sightings agree with the model's velocity and show the ball moving
    // (a still ball would not be where it is seen): this see observes it.
    if (contradicted(judge, CZorvStatics::ZERO_SPEED)) {
      *vel = model_vel;
      return true;
    }
    return false;
  }
  // The velocity of the longest free motion the sightings show: from the
  // oldest sighting whose velocity every later one agrees with (a touch
  // between makes them disagree). The model's own touches and rebounds are
  // known: nothing before them.
  const bool known_change =
      m_BallVelOrigin.source == BALL_VEL_OWN_TOUCH || m_BallVelOrigin.source == BALL_VEL_REBOUND;
  int a = last;
  for (int i = from; i < last; i++) {
    if (known_change && m_BallSightings[i].time < m_iBallVelSince) {
      continue;
    }
    const _Pos v = implied(m_BallSightings[i]);
    bool agreed = true;
    for (int b = i + 1; b <= last && agreed; b++) {
      agreed = !contradicted(m_BallSightings[b], v);
    }
    if (agreed) {
      a = i;
      break;
    }
  }
  *vel = implied(m_BallSightings[a]);
  m_iBallVelSince = m_BallSightings[a].time;
  return true;
}

void CZorvWorldModel::merge_seen_player(_SeeMerge& merge, const _SeeObject& o, _WhichTeam team, int number,
                                        _Visibility visibility) {
  if ((team != 0 && team != 1) || number < 1 || number > 11) {
    return;
  }
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  const CZorvParameters* params = m_pClassPointers->GetParametersPointer();
  const int t = merge.t;
  const int index = number - 1;
  _PlayerModel& q = team == 0 ? merge.cur->tmates[index] : merge.cur->opps[index];
  const _PlayerModel& before = team == 0 ? merge.prev->tmates[index] : merge.prev->opps[index];
  _BodyTracker* tracker = get_body_tracker(team, index);
  _BodyTrackerMode* mode = get_body_tracker_mode(team, index);

  // Identity and position.
  (team == 0 ? merge.taken_ours : merge.taken_opps)[index] = true;
  if (team == 0) {
    q.last_update_time = t;
  }
  const double h = utility->add_dir(o.dir, merge.head);
  _Pos r = CZorvUtility::polar(o.dist, h);
  _Pos p = {merge.self_pos.x + r.x, merge.self_pos.y + r.y};
  q.view_cone = {t, o.close};
  q.visibility = {t, visibility};
  const bool old_known = is_known_time(q.pos.time);
  const _Pos old = q.pos.value;
  q.pos = {t, p};
  if (o.type != PLAYER_TYPE_UNKNOWN) {
    q.type = {t, o.type};
  }

  // Velocity.
  const double k = params->get_h_player_decay(q.type.value);
  const _Pos z = {p.x - merge.displacement.x, p.y - merge.displacement.y};
  const bool moved = merge.displacement_known && old_known && CZorvUtility::pp_dist(old, z) > 0.2;
  _Pos vel;
  if (is_known_value(o.dist_change) && is_known_value(o.dir_change) &&
      velocity_from_changes(merge.self_vel, r, o.dist, o.dist_change, o.dir_change, &vel)) {
    q.vel = {t, utility->normalized_player_speed(vel, k)};
  } else if (o.close == 1 && merge.displacement_known) {
    q.vel.time = t;
    if (moved && is_known_time(before.pos.time)) {
      vel = {(z.x - before.pos.value.x) * k, (z.y - before.pos.value.y) * k};
      q.vel.value = utility->normalized_player_speed(vel, k);
    }
  }

  // Body direction, seen or from the movement.
  if (is_known_value(o.body_dir)) {
    *mode = BODY_SEEN;
    q.body_angle = {t, utility->add_dir(o.body_dir, merge.head)};
    if (is_known_value(o.head_dir)) {
      q.head_angle = {t, utility->sub_dir(utility->add_dir(o.head_dir, merge.head), q.body_angle.value)};
    }
  } else if (o.close == 1 && moved) {
    q.body_angle.time = t;
    if (!is_known_time(before.body_angle.time) || before.body_angle.time < merge.prev->time) {
      *mode = BODY_FROM_MOVEMENT;
      *tracker = {merge.self_pos, q.pos.value, q.vel.value};
      q.body_angle.value = utility->pp_dir(old, z);
    } else if (*mode == BODY_FROM_MOVEMENT) {
      _Pos s = CZorvUtility::polar(o.dist, h);
      s = {tracker->observer.x + s.x, tracker->observer.y + s.y};
      q.body_angle.value = utility->pp_dir(tracker->pos, s);
    }
  }

  // Pointing and tackling.
  if (is_known_value(o.point_dir) && is_known_time(q.body_angle.time) && is_known_time(q.head_angle.time)) {
    _ArmInfo arm = {UNKNOWN_VALUE, UNKNOWN_VALUE, {UNKNOWN_VALUE, 0.0}};
    arm.target[1] = utility->sub_dir(utility->add_dir(o.point_dir, merge.head),
                                     utility->add_dir(q.body_angle.value, q.head_angle.value));
    q.arm_info = {t, arm};
  }
  // The marker shows while his tackle's freeze runs, which ends within
  // tackle_cycles of the first see that showed it: the later sees of the same
  // freeze keep that time.
  if (o.tackling != 0 &&
      !(is_known_time(q.tackle_info.time) && q.tackle_info.time <= t &&
        t - q.tackle_info.time < m_pClassPointers->GetParametersPointer()->get_tackle_cycles())) {
    q.tackle_info = {t, UNKNOWN_VALUE};
  }
}
