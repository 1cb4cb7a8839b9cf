#include <benchmark/benchmark.h>

#include <cstring>

#include "frame/ZorvClassPointers.h"
#include "frame/ZorvCyclesInfo.h"
#include "frame/ZorvTime.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvBasicCommands.h"
#include "server/ZorvCommandsList.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvInfo.h"

// Queueing and formatting one busy cycle: a body command, the neck, the view, the
// arm, the attention and a say, as the decision hands them over.
static void BM_QueueAndFormatFullCycle(benchmark::State& state) {
  CZorvClassPointers registry;
  CZorvParameters parameters(&registry);
  CZorvUtility utility(&registry);
  CZorvInfo info(&registry);
  CZorvTime time(&registry);
  CZorvCyclesInfo cycles(&registry);
  CZorvBasicCommands basic(&registry);
  CZorvCommandsList list(&registry);
  registry.SetParametersPointer(&parameters);
  registry.SetUtilityPointer(&utility);
  registry.SetInfoPointer(&info);
  registry.SetTimePointer(&time);
  registry.SetCyclesInfoPointer(&cycles);
  registry.SetBasicCommandsPointer(&basic);
  registry.SetCommandsListPointer(&list);
  info.set_our_team_name("Zorv");
  info.set_player_type(0);
  info.set_speed_value(0.4);
  int t = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    time.set_time(++t);
    cycles.cycle();
    list.Kick(87.3, -41.25);
    list.Turn_Neck(35.5);
    list.Change_View(1, 1);
    list.Point_To(12.4, 33.3);
    list.Attention_To("our", 7);
    list.Say("ab(Z)c+-0");
    const char* datagram = list.make_datagram(cycles.get_current_time(), cycles.get_current_cycle());
    benchmark::DoNotOptimize(datagram);
    bytes += strlen(datagram);
  }
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(t));
}
BENCHMARK(BM_QueueAndFormatFullCycle);

// Formatting only: ten commands already queued in the ring.
static void BM_FormatTenQueuedCommands(benchmark::State& state) {
  CZorvClassPointers registry;
  CZorvParameters parameters(&registry);
  CZorvUtility utility(&registry);
  CZorvInfo info(&registry);
  CZorvTime time(&registry);
  CZorvCyclesInfo cycles(&registry);
  CZorvBasicCommands basic(&registry);
  CZorvCommandsList list(&registry);
  registry.SetParametersPointer(&parameters);
  registry.SetUtilityPointer(&utility);
  registry.SetInfoPointer(&info);
  registry.SetTimePointer(&time);
  registry.SetCyclesInfoPointer(&cycles);
  registry.SetBasicCommandsPointer(&basic);
  registry.SetCommandsListPointer(&list);
  int t = 0;
  for (auto _ : state) {
    state.PauseTiming();
    time.set_time(++t);
    cycles.cycle();
    for (int i = 0; i < 10; ++i) {
      list.Dash(10.0 * i + 0.25);
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(list.make_datagram(cycles.get_current_time(), cycles.get_current_cycle()));
  }
}
BENCHMARK(BM_FormatTenQueuedCommands);
