// Optimised keeping as the keep-ball skill runs it, on the states of the recorded
// match: our own interception of the ball (the stamina-and-turn model from the
// world model), then the search for a later, safer meeting point. Each iteration
// is one cycle's state; the counters give the median and the largest time of the
// optimisation alone, in microseconds, and how often it replaced the record.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "decision/positions/tests/ZorvInterceptionMatch_support.h"
#include "frame/ZorvStatics.h"

namespace {

constexpr int SELF = 9;

// The recorded step, with the first opponent to the ball estimated as the
// decision does before the keep-ball skill runs.
void load_state(InterceptionRig* rig, const TruthStep& step) {
  load_match_state(rig, step, SELF);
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
  size_t done = 0;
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
    double start = thread_micros();
    bool better = reached && rig.calculate->calc_optimized_keeping(&kb);
    double end = thread_micros();
    // The first pass over the match warms the caches up; it is not counted.
    if (reached && done >= states.size()) {
      micros.push_back(end - start);
    }
    replaced += better ? 1 : 0;
    benchmark::DoNotOptimize(kb.dash_cycles);
    i = (i + 1) % states.size();
    done++;
  }
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros.empty() ? 0.0 : micros[micros.size() / 2];
  state.counters["p99_us"] = micros.empty() ? 0.0 : micros[micros.size() * 99 / 100];
  state.counters["max_us"] = micros.empty() ? 0.0 : micros.back();
  state.counters["replaced"] = replaced;
  state.counters["estimates"] = static_cast<double>(micros.size());
}

}  // namespace

BENCHMARK(BM_OptimisedKeeping)->Iterations(3000);
