// One cycle of the world model's work on the receive thread that this part
// owns: the cycle step from the previous record to the new one, then one
// localisation from a see. Runs over the recorded match's sense_body and see
// messages (one pair per iteration, in match order); it runs inside the
// cycle's close, so it must stay far below a millisecond.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "world_model/tests/ZorvWorldModelRig_support.h"

namespace {

struct RecordedCycle {
  _SenseBodyInfo sense_body;
  std::unique_ptr<_SeeInfo> see;
};

std::vector<RecordedCycle> load_cycles(WorldModelRig* rig) {
  std::vector<RecordedCycle> cycles;
  auto sensor = std::make_unique<_SensorInfo>();
  _SenseBodyInfo last = empty_sense_body(0);
  for (const std::string& m : recorded_messages("match_player.tsv")) {
    std::vector<char> text(m.begin(), m.end());
    text.push_back('\0');
    if (m.rfind("(sense_body ", 0) == 0) {
      if (rig->scan->scan_info(text.data(), sensor.get(), rig->info->get_our_team_name_with_quotes())) {
        last = sensor->sense_body;
      }
    } else if (m.rfind("(see ", 0) == 0) {
      if (rig->scan->scan_info(text.data(), sensor.get(), rig->info->get_our_team_name_with_quotes())) {
        RecordedCycle c;
        c.sense_body = last;
        c.see = std::make_unique<_SeeInfo>(sensor->see);
        cycles.push_back(std::move(c));
      }
    }
  }
  return cycles;
}

void BM_CycleStepAndLocalisation(benchmark::State& state) {
  WorldModelRig rig;
  rig.info->set_unum(9);
  rig.info->set_init_side(0);
  rig.info->set_current_side(0);
  rig.info->set_player_type(0);
  rig.info->set_our_team_name("Zorv");
  rig.info->set_our_team_name_with_quotes("Zorv");
  const std::vector<RecordedCycle> cycles = load_cycles(&rig);
  if (cycles.empty()) {
    state.SkipWithError("no recorded see");
    return;
  }
  // A model with the ball and every player placed and moving, so that every
  // branch of the prediction runs.
  _WorldModel* first = rig.world->get_world_model(0);
  first->time = 0;
  first->cycle = 0;
  first->ball_pos = {0, {1.0, 2.0}};
  first->ball_vel = {0, {0.5, -0.3}};
  for (int i = 0; i < 11; i++) {
    for (_PlayerModel* p : {&first->tmates[i], &first->opps[i]}) {
      p->type = {0, i % 18};
      p->pos = {0, {-10.0 + i, 5.0 - i}};
      p->vel = {0, {0.1, 0.2}};
      p->body_angle = {0, 10.0 * i};
      p->head_angle = {0, 0.0};
      p->visibility = {0, 1};
    }
  }
  first->tmates[8].arm_info = {0, {2, 10, {10.0, 20.0}}};

  _PlayerState localisation = {-32768.0, -32768.0, 0.0, 0.0, -32768.0};
  _Pos errors;
  size_t k = 0;
  int index = 0;
  int time = 0;
  for (auto _ : state) {
    const RecordedCycle& c = cycles[k];
    _WorldModel* prev = rig.world->get_world_model(index);
    index = (index + 1) % 10;
    _WorldModel* cur = rig.world->get_world_model(index);
    cur->time = ++time;
    cur->cycle = 0;
    rig.world->make_world_model_with_cycle_step(prev, cur, const_cast<_SenseBodyInfo*>(&c.sense_body));
    const bool ok = rig.positions->estimate_current_pos(c.see.get(), 0, &localisation, &errors);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(cur);
    k = (k + 1) % cycles.size();
  }
  state.counters["sees"] = static_cast<double>(cycles.size());
}

BENCHMARK(BM_CycleStepAndLocalisation)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
