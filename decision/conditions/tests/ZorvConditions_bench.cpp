// The predictions and lines a decision asks most, per call, on the states of
// the recorded match (one truth step per iteration, in match order): the next
// ball and own positions under a kick or a dash, the kick that sends the ball
// in a direction, the tackle failure probability, and the three offside lines.
// Placing a state in the world model is part of each timed iteration (timer
// pauses would cost more than the calls); BM_PlaceState times it alone.

#include <benchmark/benchmark.h>

#include <vector>

#include "decision/conditions/tests/ZorvConditionsRig_support.h"
#include "tests/ZorvRecorded_support.h"

namespace {

struct State {
  _Pos self, self_vel, ball, ball_vel;
  double body;
  _Pos opps[11], tmates[11];
};

std::vector<State> load_states() {
  std::vector<State> states;
  for (const auto& [time, steps] : load_truth_file("truth/match_setplays_truth.tsv")) {
    const TruthStep& s = steps[0];
    State st = {};
    st.ball = {s.ball_x, s.ball_y};
    st.ball_vel = {s.ball_vx, s.ball_vy};
    for (const TruthPlayer& p : s.players) {
      if (p.unum < 1 || p.unum > 11) {
        continue;
      }
      (p.side == 0 ? st.tmates : st.opps)[p.unum - 1] = {p.x, p.y};
      if (p.side == 0 && p.unum == 9) {
        st.self = {p.x, p.y};
        st.self_vel = {p.vx, p.vy};
        st.body = p.body;
      }
    }
    states.push_back(st);
  }
  return states;
}

struct BenchRig {
  ConditionsRig rig{9};
  std::vector<State> states = load_states();
  size_t next = 0;
  const State& place() {
    const State& s = states[next++ % states.size()];
    rig.self(s.self, s.self_vel, s.body);
    rig.ball(s.ball, s.ball_vel);
    for (int i = 0; i < 11; i++) {
      rig.wm()->opps[i].pos = {rig.wm()->time, s.opps[i]};
      rig.wm()->opps[i].visibility = {rig.wm()->time, VISIBILITY_PLAYER_SEEN};
      if (i != 8) {
        rig.wm()->tmates[i].pos = {rig.wm()->time, s.tmates[i]};
        rig.wm()->tmates[i].visibility = {rig.wm()->time, VISIBILITY_PLAYER_SEEN};
      }
    }
    return s;
  }
};

void BM_PlaceState(benchmark::State& state) {
  BenchRig b;
  for (auto _ : state) {
    benchmark::DoNotOptimize(b.place());
  }
}
BENCHMARK(BM_PlaceState);

void BM_NextBallPositionUnderAKick(benchmark::State& state) {
  BenchRig b;
  _CommandsArray commands = {};
  commands.count = 2;
  commands.commands[0].name = COMMAND_TURN_NECK;
  commands.commands[1].name = COMMAND_KICK;
  commands.commands[1].power = 80;
  commands.commands[1].dir = 30;
  for (auto _ : state) {
    b.place();
    benchmark::DoNotOptimize(b.rig.info->get_next_ball_position(&commands));
  }
}
BENCHMARK(BM_NextBallPositionUnderAKick);

void BM_NextSelfPositionUnderADash(benchmark::State& state) {
  BenchRig b;
  _CommandsArray commands = {};
  commands.count = 1;
  commands.commands[0].name = COMMAND_DASH;
  commands.commands[0].power = 100;
  for (auto _ : state) {
    b.place();
    benchmark::DoNotOptimize(b.rig.info->get_next_self_position(&commands));
  }
}
BENCHMARK(BM_NextSelfPositionUnderADash);

void BM_KickSpeedInADirection(benchmark::State& state) {
  BenchRig b;
  double dir = -180;
  for (auto _ : state) {
    const State& s = b.states[b.next++ % b.states.size()];
    dir = dir >= 180 ? -180 : dir + 7;
    _Pos kick, result;
    benchmark::DoNotOptimize(b.rig.info->get_ball_speed_to_kick_in_dir(dir, s.ball_vel, 2.0, &kick, &result));
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_KickSpeedInADirection);

void BM_TackleFailProbability(benchmark::State& state) {
  BenchRig b;
  for (auto _ : state) {
    const State& s = b.states[b.next++ % b.states.size()];
    benchmark::DoNotOptimize(b.rig.info->get_tackle_fail_probability(s.self, s.ball, s.body));
  }
}
BENCHMARK(BM_TackleFailProbability);

void BM_OffsideLines(benchmark::State& state) {
  BenchRig b;
  for (auto _ : state) {
    b.place();
    CZorvCalculatePositions& c = *b.rig.calculate;
    double ours = c.calc_our_offside_line(0);
    benchmark::DoNotOptimize(c.calc_opp_offside_line(1));
    benchmark::DoNotOptimize(c.calc_our_next_offside_line(ours));
  }
}
BENCHMARK(BM_OffsideLines);

}  // namespace
