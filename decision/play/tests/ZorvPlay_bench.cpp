// Time of the whole per-cycle decision on the recorded match's states: the
// recorded messages are replayed through the world model (each update timed),
// every closed cycle's model is kept, and each iteration restores one of them
// and runs Play (preparation, dispatch and behaviour, looking, say, sending,
// timing margin). Each cycle's clock starts as the receive loop starts it, at
// the cycle's sense_body, so that the kick search runs within its budget.
// Reported: median, 99th percentile and maximum of the decision, of the
// world-model update, and of the two added per cycle; the same figures of the
// decision for the cycles with the ball in our kickable area (the kick search)
// and for the others.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "decision/play/ZorvPlay.h"
#include "decision/positions/tests/ZorvKickSituation_support.h"
#include "frame/ZorvSignal.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "tests/ZorvRecorded_support.h"
#include "world_model/ZorvInfo.h"
#include "world_model/tests/ZorvWorldModelReplay_support.h"

namespace {

constexpr int RECORDING_UNUM = 9;

struct PlayReplay : ReplayRig {
  std::vector<_WorldModel> models;
  std::vector<double> update_ms;
  std::unique_ptr<KickSituation> situation;

  PlayReplay() {
    std::vector<double> ns;
    update_ns = &ns;
    replay(recorded_file("match_player.tsv"), [&](int) { models.push_back(*world->get_world_model()); });
    update_ns = nullptr;
    for (double v : ns) {
      update_ms.push_back(v / 1e6);
    }
    situation = std::make_unique<KickSituation>(&registry, RECORDING_UNUM);
  }
};

// The ball within our kickable area in the model of that cycle.
bool ball_kickable(const PlayReplay& replay, const _WorldModel& wm) {
  const _PlayerModel& self = wm.tmates[RECORDING_UNUM - 1];
  if (wm.ball_pos.time == UNKNOWN_TIME || self.pos.time == UNKNOWN_TIME) {
    return false;
  }
  const double area = replay.registry.GetParametersPointer()->get_h_kickable_area(
      replay.registry.GetInfoPointer()->get_player_type());
  return CZorvUtility::pp_square_dist(self.pos.value, wm.ball_pos.value) <= area * area;
}

double nth(std::vector<double> v, double q) {
  if (v.empty()) {
    return 0.0;
  }
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

void play_recorded(benchmark::State& state) {
  static PlayReplay replay;
  if (replay.models.empty()) {
    state.SkipWithError("no cycle in the recording");
    return;
  }
  CZorvPlay* play = replay.registry.GetPlayPointer();
  CZorvSignal* signal = replay.registry.GetSignalPointer();
  signal->SetClock(nullptr);
  std::vector<double> ms;
  std::vector<double> kickable_ms;
  std::vector<double> other_ms;
  std::vector<double> total;
  size_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const _WorldModel& wm = replay.models[i];
    *replay.world->get_world_model() = wm;
    replay.situation->derive_from_world_model();
    const bool kickable = ball_kickable(replay, wm);
    signal->SenseBodySignal(wm.time);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    play->Play();
    auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(play->GetCommandsArray()->count);
    const double d = std::chrono::duration<double, std::milli>(end - start).count();
    ms.push_back(d);
    (kickable ? kickable_ms : other_ms).push_back(d);
    total.push_back(d + (i < replay.update_ms.size() ? replay.update_ms[i] : 0.0));
    if (++i == replay.models.size()) {
      i = 0;
    }
  }
  state.counters["cycles"] = static_cast<double>(replay.models.size());
  state.counters["median_ms"] = nth(ms, 0.5);
  state.counters["p99_ms"] = nth(ms, 0.99);
  state.counters["max_ms"] = ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end());
  state.counters["kickable_cycles"] = static_cast<double>(kickable_ms.size());
  state.counters["kickable_median_ms"] = nth(kickable_ms, 0.5);
  state.counters["kickable_p99_ms"] = nth(kickable_ms, 0.99);
  state.counters["kickable_max_ms"] =
      kickable_ms.empty() ? 0.0 : *std::max_element(kickable_ms.begin(), kickable_ms.end());
  state.counters["other_median_ms"] = nth(other_ms, 0.5);
  state.counters["other_p99_ms"] = nth(other_ms, 0.99);
  state.counters["other_max_ms"] =
      other_ms.empty() ? 0.0 : *std::max_element(other_ms.begin(), other_ms.end());
  state.counters["update_median_ms"] = nth(replay.update_ms, 0.5);
  state.counters["update_p99_ms"] = nth(replay.update_ms, 0.99);
  state.counters["with_update_p99_ms"] = nth(total, 0.99);
  state.counters["with_update_max_ms"] = total.empty() ? 0.0 : *std::max_element(total.begin(), total.end());
}
BENCHMARK(play_recorded)->Unit(benchmark::kMillisecond)->Iterations(2000);

}  // namespace
