/*
 * Builds the decision objects one after another, registering each before the next is made, then
 * fills the strategy tables from the loaded parameters and sets clock and world model to the same
 * time. The dash simulation here works from the parameters alone, apart from those tables, and
 * yields the table length that callers use as a cycle limit.
 */
#include "decision/tests/ZorvInterceptionRig_support.h"

#include <string>
#include <vector>

#include "frame/ZorvStatics.h"
#include "tests/ZorvRecorded_support.h"

namespace {

// A vector's data() carries no terminator, so the NUL is added by hand.
std::vector<char> text_of(const std::string& s) {
  std::vector<char> text(s.begin(), s.end());
  text.push_back('\0');
  return text;
}

}  // namespace

InterceptionRig::InterceptionRig() {
  params = std::make_unique<CZorvParameters>(&registry);
  registry.SetParametersPointer(params.get());
  std::vector<std::string> messages = recorded_messages("params_v12.txt");
  // Message 0 is skipped, 1 is the server's, 2 the player's and 3 to 20 the 18 types, hence at
  // least 21. With fewer, none is parsed.
  if (messages.size() >= 21) {
    auto server = text_of(messages[1]);
    params->GetServerParameters(server.data());
    auto player = text_of(messages[2]);
    params->GetPlayerParameters(player.data());
    for (int k = 0; k < 18; ++k) {
      auto type = text_of(messages[3 + k]);
      params->GetPlayerTypeParameters(type.data(), k);
    }
  }
  utility = std::make_unique<CZorvUtility>(&registry);
  registry.SetUtilityPointer(utility.get());
  info = std::make_unique<CZorvInfo>(&registry);
  registry.SetInfoPointer(info.get());
  time = std::make_unique<CZorvTime>(&registry);
  registry.SetTimePointer(time.get());
  cycles = std::make_unique<CZorvCyclesInfo>(&registry);
  registry.SetCyclesInfoPointer(cycles.get());
  strategy = std::make_unique<CZorvStrategy>(&registry);
  registry.SetStrategyPointer(strategy.get());
  world = std::make_unique<CZorvWorldModel>(&registry);
  registry.SetWorldModelPointer(world.get());
  cache = std::make_unique<CZorvCache>(&registry);
  registry.SetCachePointer(cache.get());
  conditions = std::make_unique<CZorvConditions>(&registry);
  registry.SetConditionsPointer(conditions.get());
  calculate = std::make_unique<CZorvCalculatePositions>(&registry);
  registry.SetCalculatePositionsPointer(calculate.get());
  world->init_world_model();
  strategy->SetDashesDistanceArray();
  strategy->SetAdditionalCyclesArray(0);
  strategy->SetDistanceAverageInOneCycle(3, 1);
  strategy->SetKickableAreaDifference(0);
  time->set_time(100);
  cycles->cycle();
  world->get_world_model()->time = 100;
  info->set_unum(1);
}

// Stamina starts full. The radius has no safety margin taken off; a caller that wants one
// subtracts it and sets reach again.
_KeepBall InterceptionRig::record(int model, _PlayerType type, _Pos player, double body, _Pos ball,
                                  _Pos ball_vel) const {
  _KeepBall kb;
  kb.model = model;
  kb.team = 0;
  kb.index = 0;
  kb.player_type = type;
  kb.area = CZorvStatics::PITCH_AREA_WITH_MARK;
  kb.player_pos = player;
  kb.body_dir = body;
  kb.stamina = params->get_stamina_max();
  kb.ball_pos = ball;
  kb.ball_vel = ball_vel;
  kb.radius = params->get_h_kickable_area(type);
  kb.reach = kb.radius;
  kb.max_cycles = 100;
  return kb;
}

double InterceptionRig::table(_PlayerType type, int n, bool backward) const {
  // Full-power dashes from rest, as the dash tables are defined.
  int t = type;
  double factor = backward ? 2.0 : 1.0;
  // The floor lies one unit above the recovery threshold, and each dash is cut to the stamina
  // above it.
  double thr = params->get_recover_dec_thr() * params->get_stamina_max() + 1.0;
  double stamina = params->get_stamina_max();
  double speed = 0.0;
  double distance = 0.0;
  for (int i = 0; i < n; i++) {
    double power =
        params->get_max_power() * factor > stamina - thr ? stamina - thr : params->get_max_power() * factor;
    double dash_power = power / factor;
    speed += params->get_h_dash_power_rate(t) * dash_power * params->get_h_effort_max(t);
    utility->normalized_dash_speed_and_dash_power(t, &speed, &dash_power);
    // Distance grows before the decay: with a push of 0.6 and a decay of 0.4, the speeds 0.6, 0.84
    // and 0.936 sum to 0.6, 1.44 and 2.376.
    distance += speed;
    speed *= params->get_h_player_decay(t);
    stamina = utility->normalized_stamina(stamina - dash_power * factor + params->get_h_stamina_inc_max(t));
  }
  return distance;
}

// Finds the fewest dashes that reach the limit, then adds one because entry 0 stands for no dash.
// Every probe simulates again from rest. The parameters must be loaded, since the loop ends only
// if the distance keeps growing.
int InterceptionRig::table_size(_PlayerType type) const {
  int n = 0;
  while (table(type, n) < 138.95682782792647) {
    n++;
  }
  return n + 1;
}
