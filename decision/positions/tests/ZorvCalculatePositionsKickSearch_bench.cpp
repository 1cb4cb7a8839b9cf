// Time of the whole kick decision per search on the recorded match's kickable
// cycles (the recording player with the ball in its kickable area). Each
// iteration restores one situation and runs the search, cycling through all of
// them; the clock restarts before each search, so the time budget (simulator
// step minus receive step) counts from the search's start. Reported: the median
// and the maximum per search and how many searches ran into the budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "decision/positions/tests/ZorvKickRecorded_support.h"
#include "server/ZorvParameters.h"
#include "tests/ZorvRecorded_support.h"

namespace {

void kick_search_recorded(benchmark::State& state) {
  static KickReplay replay;
  if (replay.kickable.empty()) {
    state.SkipWithError("no kickable cycle in the recording");
    return;
  }
  const int budget = replay.params->get_simulation_step() - replay.params->get_receive_step();
  std::vector<double> ms;
  int budget_ends = 0;
  size_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    replay.restore(i);
    replay.signal->SetClock(nullptr);
    _KeepBall out = {};
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    int result = replay.calculations->calc_kickable_pos(&out, nullptr);
    auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(out);
    ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    if (replay.signal->GetElapsedTime() > budget) {
      budget_ends++;
    }
    if (++i == replay.kickable.size()) {
      i = 0;
    }
  }
  state.counters["situations"] = static_cast<double>(replay.kickable.size());
  state.counters["median_ms"] = percentile(ms, 0.5);
  state.counters["max_ms"] = ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end());
  state.counters["budget_ends"] = budget_ends;
  state.counters["budget_ms"] = budget;
}
BENCHMARK(kick_search_recorded)->Unit(benchmark::kMillisecond)->Iterations(230);

}  // namespace
