// The interception searches as the decision runs them every cycle, on the states
// of the recorded match (the server's own record of every step): first the
// opponents (no turn tolerance, no backward try), then the teammates with the
// backward try bounded by the opponents' cycles. Each iteration is one cycle's
// state; the counters give the median and the largest time of one cycle's
// searches, in microseconds, over the whole match.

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

// One recorded step as this cycle's world model: ball and every player seen now,
// with velocity and body; our own stamina known; the orders by distance to the ball.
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
}

// The decision's per-cycle searches into the cache's two records.
void search(InterceptionRig* rig, bool opps, bool tmates) {
  if (opps) {
    rig->info->get_first_opp_to_keep_ball(rig->cache->get_first_opp_to_keep_ball(), 0.0, 0, 0);
  }
  if (tmates) {
    rig->info->get_first_tmate_to_keep_ball(rig->cache->get_first_tmate_to_keep_ball(), 0.0,
                                            CZorvStatics::MAX_BACKWARD_CYCLES,
                                            rig->cache->get_first_opp_to_keep_ball_cycles());
  }
}

void run(benchmark::State& state, bool opps, bool tmates) {
  InterceptionRig rig;
  rig.info->set_unum(SELF);
  const std::vector<TruthStep> states = match_states();
  if (states.empty()) {
    state.SkipWithError("no recorded match");
    return;
  }
  std::vector<double> micros;
  size_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    load_state(&rig, states[i]);
    if (!opps) {
      search(&rig, true, false);
    }
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    search(&rig, opps, tmates);
    auto end = std::chrono::steady_clock::now();
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    benchmark::DoNotOptimize(rig.cache->get_first_tmate_to_keep_ball()->dash_cycles);
    i = (i + 1) % states.size();
  }
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["max_us"] = micros.back();
  state.counters["states"] = static_cast<double>(states.size());
}

void BM_FirstOpponentAndTeammateToTheBall(benchmark::State& state) {
  run(state, true, true);
}
void BM_FirstOpponentToTheBall(benchmark::State& state) {
  run(state, true, false);
}
void BM_FirstTeammateToTheBall(benchmark::State& state) {
  run(state, false, true);
}

}  // namespace

BENCHMARK(BM_FirstOpponentAndTeammateToTheBall)->Iterations(6000);
BENCHMARK(BM_FirstOpponentToTheBall)->Iterations(6000);
BENCHMARK(BM_FirstTeammateToTheBall)->Iterations(6000);
