/*
 * Turns the recorded match into world model states and times work on them. match_states picks the
 * states, load_match_state writes one into a rig, and thread_micros is read before and after the
 * measured work. Every state is loaded at the same fixed time, so results cached by time have to
 * be renewed on each load.
 */
#include "decision/positions/tests/ZorvInterceptionMatch_support.h"

#include <ctime>

#include "frame/ZorvStatics.h"

double thread_micros() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

std::vector<TruthStep> match_states() {
  std::vector<TruthStep> states;
  for (const auto& [time, steps] : load_match_truth()) {
    // Times without steps are skipped, so an index in the result is not a match time.
    if (!steps.empty()) {
      states.push_back(steps.back());
    }
  }
  return states;
}

void load_match_state(InterceptionRig* rig, const TruthStep& step, int self) {
  constexpr int NOW = MATCH_STATE_NOW;
  _WorldModel* wm = rig->world->get_world_model();
  wm->time = NOW;
  wm->ball_pos = {NOW, {step.ball_x, step.ball_y}};
  wm->ball_vel = {NOW, {step.ball_vx, step.ball_vy}};
  wm->ball_visibility = {NOW, VISIBILITY_BALL_SEEN};
  for (const TruthPlayer& p : step.players) {
    // The number minus one indexes the eleven slots, so anything outside 1 to 11 must be dropped.
    if (p.unum < 1 || p.unum > 11) {
      continue;
    }
    _PlayerModel& m = p.side == 0 ? wm->tmates[p.unum - 1] : wm->opps[p.unum - 1];
    m.pos = {NOW, {p.x, p.y}};
    m.vel = {NOW, {p.vx, p.vy}};
    m.body_angle = {NOW, p.body};
    m.visibility = {NOW, VISIBILITY_PLAYER_SEEN};
    m.type = {NOW, p.unum == 1 ? PLAYER_TYPE_GOALIE : p.type};
    if (p.side == 0 && p.unum == self) {
      m.stamina = {NOW, 8000.0};
      rig->info->set_body_angle(p.body);
      rig->info->set_player_type(p.type);
    }
  }
  // The previous load stamped these orders with the same time, so the stamps are cleared before
  // recomputing, after all positions are written.
  rig->cache->get_order_of_tmates_near_to_ball()->computed_at = UNKNOWN_VALUE;
  rig->cache->get_order_of_opps_near_to_ball()->computed_at = UNKNOWN_VALUE;
  rig->cache->set_order_of_tmates_near_to_ball();
  rig->cache->set_order_of_opps_near_to_ball();
}
