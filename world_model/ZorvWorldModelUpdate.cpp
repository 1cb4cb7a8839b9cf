// The per-cycle update driver, the over-time information, and the merges of a
// teammate's message and of the fullstate.

#include "world_model/ZorvWorldModel.h"

#include <cstring>

#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvClassPointers.h"
#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "server/ZorvPlayMode.h"
#include "server/ZorvScoreInfo.h"
#include "server/ZorvSensorInfo.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvMessage.h"

void CZorvWorldModel::make_world_model() {
  std::lock_guard<std::mutex> ring_lock(m_RingMutex);
  CZorvCyclesInfo* cycles = m_pClassPointers->GetCyclesInfoPointer();
  CZorvSensorInfo* sensors = m_pClassPointers->GetSensorInfoPointer();
  int time = 0;
  int cycle = 0;
  cycles->get_current_time_and_cycle(time, cycle);
  const _PlayModeInfo play_mode = m_pClassPointers->GetPlayModePointer()->get_play_mode_info();
  const _ScoreInfo score = m_pClassPointers->GetScoreInfoPointer()->get_score_info();
  _HearInfo* hear = sensors->get_hear_info();
  _SenseBodyInfo* sense_body = sensors->get_sensebody_info();
  _SeeInfo* see = sensors->get_see_info();
  _FullStateInfo* fullstate = sensors->get_fullstate_info();

  const int total = cycles->get_total_cycles();
  const int n = total - m_iProcessedCycles;
  if (n <= 0) {
    return;
  }
  // What came over time in the cycles since the last call goes into its own record
  // first, so that the steps below carry it forward.
  merge_over_time_information();

  _WorldModel* prev = nullptr;
  _WorldModel* cur = get_world_model();
  for (int k = 1; k <= n; k++) {
    prev = cur;
    m_iCurrentIndex = (m_iCurrentIndex + 1) % RING_SIZE;
    cur = &m_Ring[m_iCurrentIndex];
    if (k == n) {
      cur->time = time;
      cur->cycle = cycle;
      cur->play_mode_info = play_mode;
      cur->score_info = score;
      if (sensors->is_received_hear_info_this_cycle()) {
        make_world_model_with_hear_info(prev, hear);
      }
    } else {
      // A missed cycle: its time and sub-cycle follow from the one before.
      if (prev->cycle == cycles->get_cycles_between(prev->time, prev->time)) {
        cur->time = prev->time + 1;
        cur->cycle = 0;
      } else {
        cur->time = prev->time;
        cur->cycle = prev->cycle + 1;
      }
      cur->play_mode_info = prev->play_mode_info;
      cur->score_info = prev->score_info;
    }
    make_world_model_with_cycle_step(prev, cur, sense_body);
  }
  apply_pending_player_types(cur);
  if (sensors->is_received_sensebody_info_this_cycle()) {
    make_world_model_with_sensebody_info(cur, sense_body);
  }
  if (sensors->is_received_see_info_this_cycle()) {
    make_world_model_with_see_info(prev, cur, sense_body, see);
  }
  if (sensors->is_received_fullstate_info_this_cycle()) {
    make_world_model_with_fullstate_info(cur, fullstate);
  }
  make_world_model_with_strategy_file(cur);
  make_correction_of_movable_objects_world_model(cur);
  if (m_pClassPointers->GetCachePointer()->opp_player_types_mostly_known()) {
    make_world_model_with_coach_hear_info(cur);
  }
  m_iProcessedCycles = total;
}

void CZorvWorldModel::make_world_model_with_over_time_info() {
  CZorvSensorInfo* sensors = m_pClassPointers->GetSensorInfoPointer();
  if (sensors->is_received_hear_info_over_time_this_cycle() && !sensors->is_received_hear_info_this_cycle()) {
    // Decoded now, while the cycle bookkeeping still stands at the hear's cycle.
    CZorvMessage* message = m_pClassPointers->GetMessagePointer();
    if (message->make_hear_model(sensors->get_hear_info_over_time())) {
      const CZorvCyclesInfo* cycles = m_pClassPointers->GetCyclesInfoPointer();
      m_OverTimeHearModel = *message->get_hear_model();
      m_iOverTimeHearTime = cycles->get_last_time();
      m_iOverTimeHearCycle = cycles->get_last_cycle();
      m_bOverTimeHear = true;
    }
  }
  if (sensors->is_received_see_info_over_time_this_cycle() && !sensors->is_received_see_info_this_cycle()) {
    m_OverTimeSee = *sensors->get_see_info_over_time();
    m_OverTimeSeeSenseBody = *sensors->get_sensebody_info();
    // The parser set the view width from this see; the next see may change it
    // before the merge.
    m_OverTimeSeePlayMode = m_pClassPointers->GetPlayModePointer()->get_play_mode_info();
    m_OverTimeSeeViewWidth = m_pClassPointers->GetInfoPointer()->get_view_width_with_see_info();
    m_bOverTimeSee = true;
  }
}

void CZorvWorldModel::merge_over_time_information() {
  _WorldModel* cur = get_world_model();
  _WorldModel* before = get_world_model(m_iCurrentIndex + RING_SIZE - 1);
  if (m_bOverTimeHear) {
    m_bOverTimeHear = false;
    // Into the record of the cycle the message describes, when the ring still
    // holds it as the current record or the one before.
    for (_WorldModel* wm : {cur, before}) {
      if (wm->time == m_iOverTimeHearTime && wm->cycle == m_iOverTimeHearCycle) {
        merge_hear_model(wm, &m_OverTimeHearModel, m_iOverTimeHearTime, m_iOverTimeHearCycle);
        break;
      }
    }
  }
  if (m_bOverTimeSee) {
    m_bOverTimeSee = false;
    // A see belongs to the record of its time; when the decision was busy and
    // that record was never built, the see is dropped.
    // It is judged by its own cycle: the mode announced by then (a mode
    // announced later, before the next sense_body, belongs to the next cycle:
    // then the mode of the see's record) and the width it was taken with.
    if (cur->time == m_OverTimeSee.time) {
      const _PlayMode mode = m_OverTimeSeePlayMode.time <= m_OverTimeSee.time
                                 ? m_OverTimeSeePlayMode.play_mode
                                 : cur->play_mode_info.play_mode;
      merge_see(before, cur, &m_OverTimeSeeSenseBody, &m_OverTimeSee, {mode, m_OverTimeSeeViewWidth});
    }
  }
}

void CZorvWorldModel::make_world_model_with_hear_info(_WorldModel* wm, _HearInfo* hear) {
  if (wm == nullptr || hear == nullptr) {
    return;
  }
  CZorvMessage* message = m_pClassPointers->GetMessagePointer();
  if (!message->make_hear_model(hear)) {
    return;
  }
  const CZorvCyclesInfo* cycles = m_pClassPointers->GetCyclesInfoPointer();
  merge_hear_model(wm, message->get_hear_model(), cycles->get_last_time(), cycles->get_last_cycle());
}

void CZorvWorldModel::merge_hear_model(_WorldModel* wm, const _MessageModel* model, int last_time,
                                       int last_cycle) {
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const int unum = info->get_unum();
  auto fresh = [last_time, last_cycle](const _MessageEntry& e) {
    return e.time == last_time && e.cycle == last_cycle && e.teller >= 1 && e.teller <= 11;
  };
  const bool objects = (model->parts & MESSAGE_OBJECTS_PART) != 0 && unum >= 1 && unum <= 11;
  // The ball-changed bit is the teller's claim to have caught, kicked or
  // tackled, not a touch the server confirmed. When we saw the ball ourselves
  // in that cycle and the ball he tells lies farther from our sighting than the
  // two errors allow, he acted on a ball that was no longer there (his model's
  // prediction): the touch is refused, and so are his ball and the velocity his
  // kick would have given it.
  bool contradicted = false;
  if (objects && fresh(model->ball_changed) && fresh(model->ball_pos) && wm->ball_pos.time == last_time &&
      wm->ball_visibility.time == last_time && wm->ball_visibility.value == VISIBILITY_BALL_SEEN) {
    const double range = CZorvUtility::pp_dist(wm->tmates[unum - 1].pos.value, wm->ball_pos.value);
    contradicted = CZorvUtility::pp_dist(model->ball_pos.value, wm->ball_pos.value) >
                   CZorvStatics::HEARD_POS_ERROR + CZorvStatics::SEEN_BALL_POS_ERROR +
                       CZorvStatics::SEEN_BALL_ERROR_RATE * range;
  }
  if (fresh(model->ball_changed) && !contradicted) {
    *m_pClassPointers->GetStrategyPointer()->GetLastKicker() = {last_time, last_cycle, TEAM_OUR,
                                                                model->ball_changed.teller - 1};
  }
  if (!objects) {
    return;
  }
  const double visible = m_pClassPointers->GetParametersPointer()->get_visible_distance();
  const _Pos self = wm->tmates[unum - 1].pos.value;
  auto teller_pos = [wm](const _MessageEntry& e) { return wm->tmates[e.teller - 1].pos.value; };
  // Refused when the entry describes what we placed ourselves in that cycle and
  // we stand nearer to it than the teller.
  auto refused = [&](const _MessageEntry& e, int32_t our_time, _Pos ours) {
    return our_time == last_time &&
           CZorvUtility::pp_dist(self, ours) < CZorvUtility::pp_dist(teller_pos(e), ours);
  };

  const _Pos ball = wm->ball_pos.value;
  bool overwrite = !is_known_time(wm->ball_pos.time) || CZorvUtility::pp_dist(self, ball) > visible ||
                   wm->ball_visibility.value == VISIBILITY_LOST;
  if (overwrite && m_pClassPointers->GetCachePointer()->get_action_do_keep_ball() && fresh(model->ball_pos)) {
    _Pos teller = teller_pos(model->ball_pos);
    const _MessageEntry& own = model->tmates[model->ball_pos.teller - 1];
    if (fresh(own)) {
      teller = own.value;
    }
    if (CZorvUtility::pp_dist(teller, model->ball_pos.value) > visible && is_known_time(wm->ball_pos.time) &&
        CZorvUtility::pp_dist(ball, model->ball_pos.value) <= 3.0) {
      overwrite = false;
    }
  }
  if (fresh(model->ball_pos) && !contradicted && !refused(model->ball_pos, wm->ball_pos.time, ball)) {
    wm->ball_visibility = {last_time, VISIBILITY_BALL_SEEN};
    info->set_ball_visibility(VISIBILITY_BALL_SEEN);
    wm->ball_pos.time = last_time;
    if (overwrite) {
      wm->ball_pos.value = model->ball_pos.value;
      info->set_ball_pos(model->ball_pos.value);
    }
  }
  if (fresh(model->ball_vel) && !contradicted && !refused(model->ball_vel, wm->ball_vel.time, ball)) {
    wm->ball_vel.time = last_time;
    if (overwrite) {
      wm->ball_vel.value = model->ball_vel.value;
      set_ball_speed_info(model->ball_vel.value);
      set_ball_vel_origin(wm, BALL_VEL_HEARD);
    }
  }
  for (int i = 0; i < 11; i++) {
    const _MessageEntry& e = model->tmates[i];
    _PlayerModel& mate = wm->tmates[i];
    if (i == unum - 1 || !fresh(e) || refused(e, mate.pos.time, mate.pos.value)) {
      continue;
    }
    mate.last_update_time = last_time;
    mate.visibility = {last_time, VISIBILITY_PLAYER_SEEN};
    mate.pos = {last_time, e.value};
  }
  for (int i = 0; i < 11; i++) {
    const _MessageEntry& e = model->opps[i];
    _PlayerModel& opp = wm->opps[i];
    if (!fresh(e) || refused(e, opp.pos.time, opp.pos.value)) {
      continue;
    }
    opp.visibility = {last_time, VISIBILITY_PLAYER_SEEN};
    opp.pos = {last_time, e.value};
  }
}

void CZorvWorldModel::make_world_model_with_fullstate_info(_WorldModel* wm, _FullStateInfo* fullstate) {
  if (wm == nullptr || fullstate == nullptr) {
    return;
  }
  CZorvInfo* info = m_pClassPointers->GetInfoPointer();
  const CZorvUtility* utility = m_pClassPointers->GetUtilityPointer();
  const int unum = info->get_unum();
  const int T = fullstate->time;
  const int count = clamped_count(fullstate->count, FULLSTATE_OBJECTS);
  for (int i = 0; i < count; i++) {
    const _FullStateObject& o = fullstate->objects[i];
    if (o.kind == FULLSTATE_OBJECT_BALL) {
      wm->ball_visibility = {T, VISIBILITY_BALL_SEEN};
      info->set_ball_visibility(VISIBILITY_BALL_SEEN);
      wm->ball_pos = {T, {o.x, o.y}};
      info->set_ball_pos(wm->ball_pos.value);
      wm->ball_vel = {T, {o.vx, o.vy}};
      set_ball_speed_info(wm->ball_vel.value);
      set_ball_vel_origin(wm, BALL_VEL_FULLSTATE);
      continue;
    }
    if (o.kind != FULLSTATE_OBJECT_PLAYER || (o.side != TEAM_OUR && o.side != TEAM_OPP) || o.unum < 1 ||
        o.unum > 11) {
      continue;
    }
    _PlayerModel& p = o.side == TEAM_OUR ? wm->tmates[o.unum - 1] : wm->opps[o.unum - 1];
    const bool self = o.side == TEAM_OUR && o.unum == unum;
    if (o.side == TEAM_OUR) {
      p.last_update_time = T;
    }
    p.visibility = {T, VISIBILITY_PLAYER_SEEN};
    p.type = {T, o.type};
    p.pos = {T, {o.x, o.y}};
    p.vel = {T, {o.vx, o.vy}};
    p.body_angle = {T, o.body};
    p.head_angle = {T, o.neck};
    if (!self) {
      p.arm_info = {T, {UNKNOWN_VALUE, UNKNOWN_VALUE, {o.point_dist, o.point_dir}}};
    }
    p.stamina = {T, o.stamina};
    p.effort = {T, o.effort};
    p.recovery = {T, o.recovery};
    if (self) {
      info->set_player_visibility(VISIBILITY_PLAYER_SEEN);
      info->set_player_type(o.type);
      info->set_pos(p.pos.value);
      info->set_speed(p.vel.value);
      info->set_speed_value(CZorvUtility::speed_value(p.vel.value));
      info->set_speed_dir(utility->speed_dir(p.vel.value));
      info->set_body_angle(o.body);
      info->set_head_angle(o.neck);
      info->set_stamina(o.stamina);
      info->set_effort(o.effort);
      info->set_recovery(o.recovery);
    }
  }
}

void CZorvWorldModel::make_world_model_with_coach_hear_info(_WorldModel* wm) {
  if (wm == nullptr) {
    return;
  }
  CZorvStrategy* strategy = m_pClassPointers->GetStrategyPointer();
  for (int i = 0; i < 11; i++) {
    _OppPlayerTypeFromCoach* told = strategy->GetOppPlayerTypeFromCoach(i);
    if (told->received) {
      told->received = false;
      wm->opps[i].type = {told->time, told->type};
    }
  }
}

void CZorvWorldModel::set_player_type_change(bool ours, int unum, _PlayerType type, int32_t time) {
  if (unum < 1 || unum > 11) {
    return;
  }
  // The decision may be reading the current record: the change waits for the
  // next model, which the receive thread (the one writing here) builds only
  // while the decision is idle.
  m_PendingTypes[ours ? 0 : 1][unum - 1] = {time, type};
}

void CZorvWorldModel::apply_pending_player_types(_WorldModel* cur) {
  for (int team = 0; team < 2; team++) {
    for (int i = 0; i < 11; i++) {
      _Pair<_PlayerType>& pending = m_PendingTypes[team][i];
      if (pending.time != UNKNOWN_TIME) {
        (team == 0 ? cur->tmates : cur->opps)[i].type = pending;
        pending = {UNKNOWN_TIME, 0};
      }
    }
  }
}
