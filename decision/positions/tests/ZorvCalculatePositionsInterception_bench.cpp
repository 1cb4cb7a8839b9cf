// The interception searches as the decision runs them every cycle, on the states
// of the recorded match (the server's own record of every step): first the
// opponents (no turn tolerance, no backward try), then the teammates with the
// backward try bounded by the opponents' cycles. Each iteration is one cycle's
// state; the counters give the median and the largest time of one cycle's
// searches (and the 99th percentile), in microseconds, over the whole match.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "decision/positions/tests/ZorvInterceptionMatch_support.h"
#include "frame/ZorvStatics.h"

namespace {

constexpr int SELF = 9;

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
  size_t done = 0;
  for (auto _ : state) {
    state.PauseTiming();
    load_match_state(&rig, states[i], SELF);
    if (!opps) {
      search(&rig, true, false);
    }
    state.ResumeTiming();
    double start = thread_micros();
    search(&rig, opps, tmates);
    double end = thread_micros();
    // The first pass over the match warms the caches up; it is not counted.
    if (done >= states.size()) {
      micros.push_back(end - start);
    }
    benchmark::DoNotOptimize(rig.cache->get_first_tmate_to_keep_ball()->dash_cycles);
    i = (i + 1) % states.size();
    done++;
  }
  if (micros.empty()) {
    return;
  }
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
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
