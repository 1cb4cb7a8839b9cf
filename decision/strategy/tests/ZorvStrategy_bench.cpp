// The strategy's start-up tables for the 18 recorded types, and the formation
// positions of all eleven slots, which the decision and the world model ask
// many times per cycle.

#include <benchmark/benchmark.h>

#include <string>

#include "decision/strategy/tests/ZorvStrategyRig_support.h"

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

// The eleven attacking positions of the shipped formation for one ball position
// (per iteration: one call for every slot), the ball walking over the pitch.
void BM_FormationPositionsOfAllElevenSlots(benchmark::State& state) {
  StrategyRig rig;
  rig.strategy->LoadTeamStrategyFile((std::string(ZORV_BINARY_DIR) + "/zorvstrategy.conf").c_str());
  if (!rig.strategy->get_player_strategy_received(10)) {
    state.SkipWithError("the installed strategy file was not read");
    return;
  }
  _Pos ball = {-52.5, -34.0};
  for (auto _ : state) {
    ball.x = ball.x > 52.5 ? -52.5 : ball.x + 0.37;
    ball.y = ball.y > 34.0 ? -34.0 : ball.y + 0.23;
    for (int i = 0; i < 11; i++) {
      benchmark::DoNotOptimize(rig.strategy->GetTmatePositionWhenAttacks(ball, i));
    }
  }
}
BENCHMARK(BM_FormationPositionsOfAllElevenSlots);

}  // namespace
