// The strategy's start-up tables for the 18 recorded types, and the formation
// positions of all eleven slots, which the decision and the world model ask
// many times per cycle.

#include <benchmark/benchmark.h>

#include "decision/tests/ZorvStrategyRig_support.h"

namespace {

// The start-up's four calls, after the parameters of a real server.
void BM_DashTablesSetUpFor18Types(benchmark::State& state) {
  StrategyRig rig;
  if (!rig.load_recorded_parameters()) {
    state.SkipWithError("params_v12.txt not read");
    return;
  }
  for (auto _ : state) {
    rig.strategy->SetDashesDistanceArray();
    rig.strategy->SetAdditionalCyclesArray(0);
    rig.strategy->SetDistanceAverageInOneCycle(3, 1);
    rig.strategy->SetKickableAreaDifference(0);
    benchmark::DoNotOptimize(rig.strategy->GetAdditionalCycles(17, 10));
  }
}
BENCHMARK(BM_DashTablesSetUpFor18Types)->Unit(benchmark::kMicrosecond);

}  // namespace
