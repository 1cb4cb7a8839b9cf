// Time of scan_info per recorded message, by kind. Each iteration parses one
// message (copied first, since parsing cuts the text in place), cycling through
// every message of that kind that player 9 received in the recorded match; run
// with --benchmark_repetitions to get the median.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "server/tests/ZorvScanInfo_support.h"

namespace {

std::vector<std::string> messages_of_kind(const char* kind) {
  std::vector<std::string> selected;
  for (const std::string& m : recorded_messages("match_player.tsv")) {
    if (message_kind(m) == kind) {
      selected.push_back(m);
    }
  }
  return selected;
}

void scan_kind(benchmark::State& state, const char* kind) {
  std::vector<std::string> messages = messages_of_kind(kind);
  ParserRig rig(0, 9);
  static _SensorInfo info;
  static char text[4097];
  size_t i = 0;
  size_t accepted = 0;
  for (auto _ : state) {
    const std::string& m = messages[i];
    std::memcpy(text, m.c_str(), m.size() + 1);
    accepted += rig.scan.scan_info(text, &info, rig.info.get_our_team_name_with_quotes());
    benchmark::DoNotOptimize(info);
    if (++i == messages.size()) {
      i = 0;
    }
  }
  if (accepted != static_cast<size_t>(state.iterations())) {
    state.SkipWithError("a recorded message was refused");
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["messages"] = static_cast<double>(messages.size());
}

void BM_ScanSee(benchmark::State& state) {
  scan_kind(state, "see");
}
void BM_ScanSenseBody(benchmark::State& state) {
  scan_kind(state, "sense_body");
}
void BM_ScanHear(benchmark::State& state) {
  scan_kind(state, "hear");
}

}  // namespace

BENCHMARK(BM_ScanSee)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ScanSenseBody)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ScanHear)->Repetitions(9)->ReportAggregatesOnly(true);
