// The whole per-cycle update (cycle step, sense_body, see and hear merges,
// identification) as the receive thread runs it at each cycle's close, over
// the recorded match. Each iteration replays the match; the counters give the
// median and the maximum of one update, in microseconds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "world_model/tests/ZorvWorldModelReplay_support.h"

namespace {

void BM_WorldModelUpdatePerCycle(benchmark::State& state) {
  const std::vector<RecordedLine> lines = recorded_file("match_player.tsv");
  std::vector<double> all;
  for (auto _ : state) {
    state.PauseTiming();
    ReplayRig rig;
    std::vector<double> ns;
    rig.update_ns = &ns;
    state.ResumeTiming();
    rig.replay(lines, [](int) {});
    all.insert(all.end(), ns.begin(), ns.end());
  }
  if (all.empty()) {
    state.SkipWithError("no cycle replayed");
    return;
  }
  std::sort(all.begin(), all.end());
  state.counters["cycles"] = static_cast<double>(all.size()) / static_cast<double>(state.iterations());
  state.counters["median_us"] = all[all.size() / 2] / 1000.0;
  state.counters["max_us"] = all.back() / 1000.0;
}
BENCHMARK(BM_WorldModelUpdatePerCycle)->Unit(benchmark::kMillisecond);

}  // namespace
