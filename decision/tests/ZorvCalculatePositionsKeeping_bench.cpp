// Optimised keeping as the keep-ball skill runs it, on the states of the recorded
// match: our own interception of the ball (the stamina-and-turn model from the
// world model), then the search for a later, safer meeting point. Each iteration
// is one cycle's state; the counters give the median and the largest time of the
// optimisation alone, in microseconds, and how often it replaced the record.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "decision/tests/ZorvInterceptionRig_support.h"
#include "frame/ZorvStatics.h"
#include "tests/ZorvRecorded_support.h"

namespace {

constexpr int NOW = 100;
constexpr int SELF = 9;

std::vector<TruthStep> match_states() {
  std::vector<TruthStep> states;
  for (const auto& [time, steps] : load_match_truth()) {
    if (!steps.empty()) {
      states.push_back(steps.back());
    }
  }
  return states;
}

void load_state(InterceptionRig* rig, const TruthStep& step) {
  _WorldModel* wm = rig->world->get_world_model();
  wm->time = NOW;
  wm->ball_pos = {NOW, {step.ball_x, step.ball_y}};
  wm->ball_vel = {NOW, {step.ball_vx, step.ball_vy}};
  wm->ball_visibility = {NOW, VISIBILITY_BALL_SEEN};
  for (const TruthPlayer& p : step.players) {
    if (p.unum < 1 || p.unum > 11) {
      continue;
    }
    _PlayerModel& m = p.side == 0 ? wm->tmates[p.unum - 1] : wm->opps[p.unum - 1];
    m.pos = {NOW, {p.x, p.y}};
    m.vel = {NOW, {p.vx, p.vy}};
    m.body_angle = {NOW, p.body};
    m.visibility = {NOW, VISIBILITY_PLAYER_SEEN};
    m.type = {NOW, p.unum == 1 ? 18 : p.type};
    if (p.side == 0 && p.unum == SELF) {
      m.stamina = {NOW, 8000.0};
      rig->info->set_body_angle(p.body);
      rig->info->set_player_type(p.type);
    }
  }
  rig->cache->get_order_of_tmates_near_to_ball()->computed_at = -32768;
  rig->cache->get_order_of_opps_near_to_ball()->computed_at = -32768;
  rig->cache->set_order_of_tmates_near_to_ball();
  rig->cache->set_order_of_opps_near_to_ball();
  rig->info->get_first_opp_to_keep_ball(rig->cache->get_first_opp_to_keep_ball(), 0.0, 0, 0);
}

void BM_OptimisedKeeping(benchmark::State& state) {
  InterceptionRig rig;
  rig.info->set_unum(SELF);
  const std::vector<TruthStep> states = match_states();
  if (states.empty()) {
    state.SkipWithError("no recorded match");
    return;
  }
  std::vector<double> micros;
  int replaced = 0;
  size_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    load_state(&rig, states[i]);
    _KeepBall kb;
    kb.area = CZorvStatics::PITCH_AREA_WITH_MARK;
    rig.info->set_keep_ball_parameters(&kb, 0, SELF - 1, 10, 10, true, true, 0, 0, 0);
    kb.max_cycles = rig.table_size(kb.player_type);
    kb.radius -= CZorvStatics::SECURE_MARGIN_DIST;
    kb.reach = kb.radius;
    bool reached = rig.calculate->calc_position_to_keep_ball(&kb, nullptr, false);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    bool better = reached && rig.calculate->calc_optimized_keeping(&kb);
    auto end = std::chrono::steady_clock::now();
    if (reached) {
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    replaced += better ? 1 : 0;
    benchmark::DoNotOptimize(kb.dash_cycles);
    i = (i + 1) % states.size();
  }
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros.empty() ? 0.0 : micros[micros.size() / 2];
  state.counters["max_us"] = micros.empty() ? 0.0 : micros.back();
  state.counters["replaced"] = replaced;
  state.counters["estimates"] = static_cast<double>(micros.size());
}

}  // namespace

BENCHMARK(BM_OptimisedKeeping)->Iterations(3000);
