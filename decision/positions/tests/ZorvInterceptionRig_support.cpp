/*
 * Builds the objects for the interception estimates from recorded parameter messages. The
 * constructor feeds the messages to the parameters first, then derives the strategy's tables, and
 * finally sets clock and world model to the same time; record and table_size read the results.
 */
#include "decision/positions/tests/ZorvInterceptionRig_support.h"

#include <string>
#include <vector>

#include "frame/ZorvStatics.h"
#include "tests/ZorvRecorded_support.h"

namespace {

// The parsers get a writable, zero-terminated copy, leaving the recorded strings untouched.
std::vector<char> text_of(const std::string& s) {
  std::vector<char> text(s.begin(), s.end());
  text.push_back('\0');
  return text;
}

}  // namespace

InterceptionRig::InterceptionRig() {
  std::vector<std::string> messages = recorded_messages("params_v12.txt");
  // Messages 1 and 2 hold server and player parameters and 3 to 20 the 18 types, hence at least
  // 21; with fewer, none is parsed.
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
  // Radius and reach both follow the type passed in, not a type stored in the world model.
  kb.radius = params->get_h_kickable_area(type);
  kb.reach = kb.radius;
  kb.max_cycles = 100;
  return kb;
}

int InterceptionRig::table_size(_PlayerType type) const {
  return static_cast<int>(strategy->GetForwardDashesDistanceArray(type).size());
}
