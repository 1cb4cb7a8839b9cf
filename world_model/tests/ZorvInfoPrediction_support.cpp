/*
 * Puts player 1 and the ball into both the world model's timed records and the info store, so the
 * two agree. The constructor fixes the player number and the cycle, and the setters stamp their
 * records with the world model's current time. Loading recorded parameters is a separate, optional
 * step.
 */
#include "world_model/tests/ZorvInfoPrediction_support.h"

#include <cstdlib>
#include <vector>

PredictionRig::PredictionRig() {
  info->set_unum(1);
  _WorldModel* wm = world->get_world_model();
  wm->time = 1;
}

void PredictionRig::load_recorded_parameters(const std::string& file) {
  std::vector<std::string> messages = recorded_messages(file);
  auto text = [](const std::string& s) {
    std::vector<char> t(s.begin(), s.end());
    t.push_back('\0');
    return t;
  };
  int types = 0;
  for (const std::string& m : messages) {
    std::vector<char> t = text(m);
    if (m.rfind("(server_param ", 0) == 0) {
      params->GetServerParameters(t.data());
    } else if (m.rfind("(player_param ", 0) == 0) {
      params->GetPlayerParameters(t.data());
    } else if (m.rfind("(player_type ", 0) == 0 && types < 18) {
      size_t at = m.find("(kickable_margin ");
      // 17 is the length of "(kickable_margin ", so strtod starts at the number; a message without
      // the field gives 0.7.
      raw_kickable_margin[types] = at == std::string::npos ? 0.7 : std::strtod(m.c_str() + at + 17, nullptr);
      // The slot is the order of arrival, 0 to 17; the increment comes last because the margin
      // above uses the same index.
      params->GetPlayerTypeParameters(t.data(), types++);
    }
    if (types == 18) {
      break;
    }
  }
}

void PredictionRig::set_self(_Pos pos, _Pos vel, double body, _PlayerType type) {
  _WorldModel* wm = world->get_world_model();
  _PlayerModel& self = wm->tmates[0];
  self.pos = {wm->time, pos};
  self.vel = {wm->time, vel};
  self.body_angle = {wm->time, body};
  self.head_angle = {wm->time, 0.0};
  self.type = {wm->time, type};
  info->set_player_type(type);
  info->set_pos(pos);
  info->set_speed(vel);
  info->set_body_angle(body);
}

void PredictionRig::set_self(const TruthPlayer& p, const TruthStep& step) {
  set_self({p.x, p.y}, {p.vx, p.vy}, p.body, p.type);
  // Also replaces a ball placed before this call.
  set_ball(step);
}

void PredictionRig::set_ball(_Pos pos, _Pos vel) {
  _WorldModel* wm = world->get_world_model();
  wm->ball_pos = {wm->time, pos};
  wm->ball_vel = {wm->time, vel};
  info->set_ball_pos(pos);
  info->set_ball_speed(vel);
}

void PredictionRig::set_ball(const TruthStep& step) {
  set_ball({step.ball_x, step.ball_y}, {step.ball_vx, step.ball_vy});
}
