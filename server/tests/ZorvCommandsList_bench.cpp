#include <benchmark/benchmark.h>

#include <cstring>

#include "server/tests/ZorvCommandsList_support.h"

// Queueing and formatting one busy cycle: a body command, the neck, the view, the
// arm, the attention and a say, as the decision hands them over.
static void BM_QueueAndFormatFullCycle(benchmark::State& state) {
  CommandsListRig rig;
  rig.info.set_our_team_name("Zorv");
  rig.info.set_player_type(0);
  rig.info.set_speed_value(0.4);
  int t = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    rig.sense_body(++t);
    rig.list.Kick(87.3, -41.25);
    rig.list.Turn_Neck(35.5);
    rig.list.Change_View(1, 1);
    rig.list.Point_To(12.4, 33.3);
    rig.list.Attention_To("our", 7);
    rig.list.Say("ab(Z)c+-0");
    const char* datagram =
        rig.list.make_datagram(rig.cycles.get_current_time(), rig.cycles.get_current_cycle());
    benchmark::DoNotOptimize(datagram);
    bytes += strlen(datagram);
  }
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(t));
}
BENCHMARK(BM_QueueAndFormatFullCycle);

// Formatting only: ten commands already queued in the ring.
static void BM_FormatTenQueuedCommands(benchmark::State& state) {
  CommandsListRig rig;
  int t = 0;
  for (auto _ : state) {
    state.PauseTiming();
    rig.sense_body(++t);
    for (int i = 0; i < 10; ++i) {
      rig.list.Dash(10.0 * i + 0.25);
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(
        rig.list.make_datagram(rig.cycles.get_current_time(), rig.cycles.get_current_cycle()));
  }
}
BENCHMARK(BM_FormatTenQueuedCommands);
