// The angle to watch, the free spot about the player and the goalie's
// positioning, per call, on states of the recorded match (the server's own
// record of it, match_truth.tsv).

#include <benchmark/benchmark.h>

#include <map>
#include <vector>

#include "decision/positions/ZorvCalculatePositions.h"
#include "decision/skills/ZorvSkills.h"
#include "decision/skills/tests/ZorvSkillsEstimates_support.h"
#include "decision/skills/tests/ZorvSkillsRig_support.h"
#include "tests/ZorvRecorded_support.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvMessage.h"
#include "world_model/ZorvWorldModel.h"

namespace {

// One state as the decision finds it: the model and the cache's facts.
struct State {
  _WorldModel wm;
  _OrderOfTmatesArray tmates;
  _OrderOfOppsArray opps;
  _Pos next_ball;
  _KeepBall first_tmate;
  _KeepBall first_opp;
  std::vector<_KeepBall> keepers;
};

// Every 20th time of the recorded match, seen from our number unum.
std::vector<State> recorded_states(SkillsRig& rig, int unum) {
  std::vector<State> states;
  const std::map<int, std::vector<TruthStep>> truth = load_match_truth();
  CZorvClassPointers* p = rig.registry();
  CZorvCache* cache = p->GetCachePointer();
  for (const auto& [time, steps] : truth) {
    if (time % 20 != 0 || steps.empty()) {
      continue;
    }
    const TruthStep& s = steps.front();
    rig.set_ball({s.ball_x, s.ball_y}, {s.ball_vx, s.ball_vy});
    bool self_seen = false;
    for (const TruthPlayer& tp : s.players) {
      if (tp.unum < 1 || tp.unum > 11) {
        continue;
      }
      const int type = tp.unum == 1 ? 18 : tp.type;
      if (tp.side == 0 && tp.unum == unum) {
        rig.set_self({tp.x, tp.y}, {tp.vx, tp.vy}, tp.body, tp.neck, 8000.0, type);
        self_seen = true;
      } else if (tp.side == 0) {
        rig.set_tmate(tp.unum - 1, {tp.x, tp.y}, type, 2);
      } else {
        rig.set_opp(tp.unum - 1, {tp.x, tp.y}, type, 3, {tp.vx, tp.vy});
      }
    }
    if (!self_seen) {
      continue;
    }
    prepare_keeping_estimates(rig);
    states.push_back({*rig.wm(), *cache->get_order_of_tmates_near_to_ball(),
                      *cache->get_order_of_opps_near_to_ball(), cache->get_next_ball_pos_without_kick(),
                      *cache->get_first_tmate_to_keep_ball(), *cache->get_first_opp_to_keep_ball(),
                      *cache->get_tmates_to_keep_ball()});
  }
  return states;
}

// Puts a state in place: the model, the agent store's own copy and the cache.
void use(SkillsRig& rig, const State& s) {
  CZorvClassPointers* p = rig.registry();
  CZorvCache* cache = p->GetCachePointer();
  CZorvInfo* info = p->GetInfoPointer();
  *rig.wm() = s.wm;
  const _PlayerModel& me = s.wm.tmates[rig.self()];
  info->set_pos(me.pos.value);
  info->set_speed(me.vel.value);
  info->set_body_angle(me.body_angle.value);
  info->set_head_angle(me.head_angle.value);
  info->set_ball_pos(s.wm.ball_pos.value);
  info->set_ball_speed(s.wm.ball_vel.value);
  *cache->get_order_of_tmates_near_to_ball() = s.tmates;
  *cache->get_order_of_opps_near_to_ball() = s.opps;
  cache->set_next_ball_pos_without_kick(s.next_ball);
  *cache->get_first_tmate_to_keep_ball() = s.first_tmate;
  *cache->get_first_opp_to_keep_ball() = s.first_opp;
  *cache->get_tmates_to_keep_ball() = s.keepers;
}

// Times call once per iteration over the recorded states, each put in place
// first, seen from the rig's own number.
template <typename Call>
void over_states(benchmark::State& state, SkillsRig& rig, Call call) {
  const std::vector<State> states = recorded_states(rig, rig.self() + 1);
  if (states.empty()) {
    state.SkipWithError("match_truth.tsv not read");
    return;
  }
  size_t n = 0;
  for (auto _ : state) {
    use(rig, states[n++ % states.size()]);
    call();
  }
  state.counters["states"] = static_cast<double>(states.size());
}

void BM_AngleToWatch(benchmark::State& state) {
  SkillsRig rig(9);
  CZorvCalculatePositions* calc = rig.registry()->GetCalculatePositionsPointer();
  const _ObjectsImportance w = unit_weights();
  _CommandsArray commands = empty_commands();
  commands.count = 0;
  over_states(state, rig, [&] { benchmark::DoNotOptimize(calc->calc_angle_to_watch(&commands, 90.0, &w)); });
}
BENCHMARK(BM_AngleToWatch)->Unit(benchmark::kMicrosecond);

void BM_OptimalFreePos(benchmark::State& state) {
  SkillsRig rig(9);
  CZorvCalculatePositions* calc = rig.registry()->GetCalculatePositionsPointer();
  over_states(state, rig, [&] {
    _Pos out = {};
    // A wide margin, so that the opponents near the ball are counted.
    benchmark::DoNotOptimize(calc->calc_optimal_free_pos(&out, 3.0, 0.0));
    benchmark::DoNotOptimize(out);
  });
}
BENCHMARK(BM_OptimalFreePos)->Unit(benchmark::kMicrosecond);

void BM_GoaliePositioning(benchmark::State& state) {
  SkillsRig rig(1);
  CZorvSkills* skills = rig.registry()->GetSkillsPointer();
  over_states(state, rig, [&] {
    _CommandsArray commands = empty_commands();
    commands.count = 0;
    benchmark::DoNotOptimize(skills->DoCatchBall(&commands));
  });
}
BENCHMARK(BM_GoaliePositioning)->Unit(benchmark::kMicrosecond);

}  // namespace
