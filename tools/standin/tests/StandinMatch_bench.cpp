// The stand-in's clock under a full load: 22 players and 2 online coaches over a short
// match on loopback. Reports how late each step's messages went out (mean, p99, max) and
// the error of the step interval; run it pinned to two cores (taskset -c 0,1) to see the
// figure of a 2-core machine.
#include <benchmark/benchmark.h>

#include "tools/standin/tests/StandinMatch_support.h"

static void BM_StandinMatch(benchmark::State& state) {
  for (auto _ : state) {
    standin::test::SMatchResult r = standin::test::RunMatch(static_cast<int>(state.range(0)), 2);
    state.counters["steps"] = static_cast<double>(r.steps);
    state.counters["late_mean_ms"] = r.stats.mean_late_ms;
    state.counters["late_p99_ms"] = r.stats.p99_late_ms;
    state.counters["late_max_ms"] = r.stats.max_late_ms;
    state.counters["interval_err_p99_ms"] = r.stats.p99_interval_error_ms;
    state.counters["interval_err_max_ms"] = r.stats.max_interval_error_ms;
    state.counters["min_sense_bodies"] = r.min_sense_bodies;
  }
}
BENCHMARK(BM_StandinMatch)->Arg(300)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
