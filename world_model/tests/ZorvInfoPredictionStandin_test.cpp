// The one-cycle prediction against the stand-in's noise-free physics, driven in
// process: each state and command gives exactly the stand-in's next state, and
// the decay series give its states over 20 cycles of inertia.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "server/ZorvBasicCommands.h"
#include "tools/standin/StandinCommand.h"
#include "tools/standin/StandinField.h"
#include "world_model/tests/ZorvInfoPrediction_support.h"

namespace {

constexpr double EXACT = 1e-12;

// Our rig with the server's default parameters, and the three values in which the
// stand-in, like the recorded server, differs from them: no back tackle power,
// a speed limit of 1.05 and a stamina of 8000.
struct StandinPrediction : ::testing::Test {
  PredictionRig rig;
  standin::CStandinField field;
  StandinPrediction() {
    std::string text = "(server_param (max_back_tackle_power 0)(player_speed_max 1.05)(stamina_max 8000))";
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    rig.params->GetServerParameters(buffer.data());
    field.Enter(0, 0, 1, false);
  }
  // The same state in both: our player 1 is the stand-in's slot 0.
  void place(_Pos pos, _Pos vel, double body, _Pos ball, _Pos ball_vel, double stamina = 8000.0) {
    standin::SFieldPlayer& p = field.player(0);
    p.pos = {pos.x, pos.y};
    p.vel = {vel.x, vel.y};
    p.body = body;
    p.stamina = stamina;
    p.effort = 1.0;
    field.PlaceBall(ball.x, ball.y);
    field.ball().vel = {ball_vel.x, ball_vel.y};
    rig.set_self(pos, vel, body, 0);
    rig.set_ball(ball, ball_vel);
    rig.info->set_stamina(stamina);
  }
};

_CommandsArray one_command(_CommandName name, double power, double dir) {
  _CommandsArray commands = {};
  commands.count = 1;
  commands.commands[0].name = name;
  commands.commands[0].power = power;
  commands.commands[0].dir = dir;
  return commands;
}

// A dash as the player sends it: our text of the command, read by the stand-in's
// parser and played on its field.
void send_dash(CZorvBasicCommands* texts, standin::CStandinField* field, double power) {
  std::string_view rest = texts->get_formated_com_dash(power);
  standin::SCommand parsed;
  ASSERT_EQ(standin::ParseCommand(rest, false, &parsed), standin::EParse::Ok) << power;
  ASSERT_EQ(parsed.kind, standin::ECommand::Dash);
  field->Dash(0, parsed.a, parsed.has_b ? parsed.b : 0.0);
}

}  // namespace

TEST_F(StandinPrediction, DashForwardAndBackwardAtPowersAndStaminaLevels) {
  // sign != 0 asks for the strongest safe dash at that stamina in that sense:
  // the power a skill derives from get_speed_dash_max.
  struct Row {
    const char* what;
    _Pos vel;
    double body;
    double power;
    double stamina;
    double sign;
  } rows[] = {
      {"full power from rest", {0, 0}, 0, 100, 8000, 0},
      {"half power while moving aside", {0.3, 0.1}, 30, 50, 8000, 0},
      {"full power at speed: clipped at player_speed_max", {0.9, 0.2}, 10, 100, 8000, 0},
      {"a backward dash, sent as (dash 60 180)", {0.2, 0}, 0, -60, 8000, 0},
      {"a backward dash while moving aside", {0.3, -0.2}, 135, -100, 8000, 0},
      {"a backward dash beyond max_power: clamped", {0, 0}, 0, -150, 8000, 0},
      {"strongest safe dash, rested", {0, 0}, -45, 0, 8000, 1},
      {"strongest safe dash, 49 above the threshold", {0.1, 0}, 0, 0, 2450, 1},
      {"strongest safe dash, below the threshold: no dash at all", {0.3, 0}, 0, 0, 2000, 1},
      {"strongest safe backward dash, rested", {0, 0}, 60, 0, 8000, -1},
      {"strongest safe backward dash, 49 above the threshold", {-0.1, 0}, 0, 0, 2450, -1},
      {"strongest safe backward dash, below the threshold", {-0.3, 0}, 0, 0, 2000, -1},
  };
  const CZorvParameters* params = rig.params;
  const double rate = params->get_h_effort_max(0) * params->get_h_dash_power_rate(0);
  for (const Row& r : rows) {
    place({10, -5}, r.vel, r.body, {30, 20}, {0, 0}, r.stamina);
    double power = r.power;
    if (r.sign != 0) {
      double gain = rig.info->get_speed_dash_max(0, r.stamina, r.sign);
      // stamina - 0.3 * 8000 - 1, at most 100, whichever the sense; backward
      // the same power pushes 0.7 of it.
      const double push = r.sign > 0 ? 1.0 : 0.7;
      EXPECT_NEAR(gain, r.sign * push * 0.006 * std::clamp(r.stamina - 2401, 0.0, 100.0), 1e-12) << r.what;
      power = gain / (rate * push);
    }
    _CommandsArray c = one_command(COMMAND_DASH, power, 0);
    _Pos np = rig.info->get_next_self_position(&c);
    send_dash(rig.basic_commands, &field, power);
    // The stamina the stand-in charges: the magnitude of the power as sent (a
    // tenth), at most max_power.
    const double sent = std::min(std::round(std::fabs(power) * 10.0) / 10.0, 100.0);
    EXPECT_NEAR(field.player(0).stamina, r.stamina - sent, 1e-9) << r.what;
    field.Step(true, false);
    const standin::SFieldPlayer& p = field.player(0);
    // The text carries a tenth of the power: within 0.05 * 0.006 of the push.
    const double text = 0.05 * rate;
    EXPECT_NEAR(np.x, p.pos.x, text) << r.what;
    EXPECT_NEAR(np.y, p.pos.y, text) << r.what;
    double decay = params->get_h_player_decay(0);
    EXPECT_NEAR((np.x - 10) * decay, p.vel.x, text) << r.what;
    EXPECT_NEAR((np.y + 5) * decay, p.vel.y, text) << r.what;
  }
}

TEST_F(StandinPrediction, TurnWithSpeedAndTheInertiaOfTheTurningPlayer) {
  struct Row {
    _Pos vel;
    double body;
    double moment;
  } rows[] = {{{0.4, 0}, 0, 60}, {{0.1, -0.15}, 170, 90}, {{0, 0}, -20, -180}, {{0.3, 0.3}, 45, -75}};
  for (const Row& r : rows) {
    place({0, 0}, r.vel, r.body, {5, 5}, {0, 0});
    double speed = std::hypot(r.vel.x, r.vel.y);
    double turned = r.moment >= 0 ? r.moment / 180.0 * rig.info->get_max_turn_dir(speed, 0)
                                  : r.moment / -180.0 * rig.info->get_min_turn_dir(speed, 0);
    _CommandsArray c = one_command(COMMAND_TURN, 0, r.moment);
    _Pos np = rig.info->get_next_self_position(&c);
    _Pos nv = rig.info->get_next_self_speed_without_dash();
    field.Turn(0, r.moment);
    field.Step(true, false);
    const standin::SFieldPlayer& p = field.player(0);
    EXPECT_NEAR(rig.utility->sub_dir(rig.utility->add_dir(r.body, turned), p.body), 0.0, 1e-9) << r.moment;
    EXPECT_NEAR(np.x, p.pos.x, EXACT);
    EXPECT_NEAR(np.y, p.pos.y, EXACT);
    EXPECT_NEAR(nv.x, p.vel.x, EXACT);
    EXPECT_NEAR(nv.y, p.vel.y, EXACT);
  }
}

TEST_F(StandinPrediction, KickOfAMovingBallAtSeveralRelativePositions) {
  struct Row {
    const char* what;
    _Pos ball;  // relative to the player at (0, 0), body 20
    _Pos ball_vel;
    double power;
    double dir;
  } rows[] = {
      {"touching, straight ahead", {0.385, 0.0}, {0.5, -0.3}, 100, 0},
      {"at half the margin, to the side", {0.0, 0.735}, {-0.2, 0.4}, 60, 45},
      {"behind, near the edge", {-1.0, 0.2}, {0.1, 0.1}, 80, -120},
      {"a fast ball: the result is clipped at ball_speed_max", {0.5, 0.1}, {2.6, 0.0}, 100, -20},
      {"out of reach: the kick changes nothing", {1.2, 0.0}, {0.3, 0.0}, 100, 90},
  };
  const CZorvParameters* params = rig.params;
  for (const Row& r : rows) {
    place({0, 0}, {0.1, 0}, 20, r.ball, r.ball_vel);
    _CommandsArray c = one_command(COMMAND_KICK, r.power, r.dir);
    _Pos nb = rig.info->get_next_ball_position(&c);
    _Pos nv = rig.info->get_next_ball_speed(&c);
    field.Kick(0, r.power, r.dir);
    field.Step(true, false);
    const standin::SBall& b = field.ball();
    EXPECT_NEAR(nb.x, b.pos.x, EXACT) << r.what;
    EXPECT_NEAR(nb.y, b.pos.y, EXACT) << r.what;
    EXPECT_NEAR(nv.x * params->get_ball_decay(), b.vel.x, EXACT) << r.what;
    EXPECT_NEAR(nv.y * params->get_ball_decay(), b.vel.y, EXACT) << r.what;
  }
}

TEST_F(StandinPrediction, TackleCatchAndCollision) {
  const CZorvParameters* params = rig.params;
  // Tackles of a ball 1 m ahead and a little aside: forward, and at 60 degrees
  // (the power falls to 2/3 of the full one).
  for (double angle : {0.0, 60.0, -150.0}) {
    place({0, 0}, {0, 0}, 0, {1.0, 0.3}, {0.1, 0.0});
    EXPECT_LT(rig.info->get_tackle_fail_probability({0, 0}, {1.0, 0.3}, 0), 0.5);
    _CommandsArray c = one_command(COMMAND_TACKLE, 0, angle);
    _Pos nb = rig.info->get_next_ball_position(&c);
    _Pos nv = rig.info->get_next_ball_speed(&c);
    ASSERT_TRUE(field.Tackle(0, angle));
    field.Step(true, false);
    EXPECT_NEAR(nb.x, field.ball().pos.x, EXACT) << angle;
    EXPECT_NEAR(nb.y, field.ball().pos.y, EXACT) << angle;
    EXPECT_NEAR(nv.x * params->get_ball_decay(), field.ball().vel.x, EXACT) << angle;
    EXPECT_NEAR(nv.y * params->get_ball_decay(), field.ball().vel.y, EXACT) << angle;
  }
  // A goalie's catch of a ball on its body line at the collision distance: it
  // stays, the ball stops in front of it.
  field.Leave(0);
  field.Enter(0, 0, 1, true);
  double keep = params->get_player_size() + params->get_ball_size();
  place({-45, 3}, {0, 0}, 30, {-45 + keep * std::cos(M_PI / 6), 3 + keep * std::sin(M_PI / 6)}, {-0.8, 0.2});
  _CommandsArray c = one_command(COMMAND_CATCH, 0, 0);
  _Pos np = rig.info->get_next_self_position(&c);
  _Pos nb = rig.info->get_next_ball_position(&c);
  _Pos nv = rig.info->get_next_ball_speed(&c);
  ASSERT_EQ(field.Catch(0, 0), standin::ECatch::Caught);
  field.Step(true, false);
  EXPECT_NEAR(np.x, field.player(0).pos.x, 1e-9);
  EXPECT_NEAR(np.y, field.player(0).pos.y, 1e-9);
  EXPECT_NEAR(nb.x, field.ball().pos.x, 1e-9);
  EXPECT_NEAR(nb.y, field.ball().pos.y, 1e-9);
  EXPECT_EQ(nv.x, 0.0);
  EXPECT_EQ(nv.y, 0.0);
  // A dash into a still ball: the predicted positions overlap exactly when the
  // stand-in's collision of ball and player happens.
  field.Leave(0);
  field.Enter(0, 0, 1, false);
  for (double ahead : {0.5, 0.9, 1.3}) {
    place({0, 0}, {0, 0}, 0, {ahead, 0.0}, {0, 0});
    _CommandsArray d = one_command(COMMAND_DASH, 100, 0);
    _Pos self = rig.info->get_next_self_position(&d);
    _Pos ball = rig.info->get_next_ball_position(&d);
    bool predicted = CZorvUtility::pp_dist(self, ball) < params->get_collision_area();
    field.Dash(0, 100, 0);
    field.Step(true, false);
    field.ResolveCollisions(true);
    EXPECT_EQ(predicted, field.player(0).collided_ball) << ahead;
  }
}

TEST_F(StandinPrediction, TwentyCyclesOfInertiaAndOfDashingFollowTheDecaySeries) {
  const CZorvParameters* params = rig.params;
  place({-20, 10}, {0.8, -0.3}, 0, {0, 0}, {2.0, 1.0});
  _Pos start_ball = {0, 0};
  for (int n = 1; n <= 20; n++) {
    _Pos nb = rig.info->get_next_ball_pos_without_kick();
    _Pos nbv = rig.info->get_next_ball_speed_without_kick();
    _Pos np = rig.info->get_next_self_pos_without_dash();
    _Pos npv = rig.info->get_next_self_speed_without_dash();
    field.Step(true, false);
    const standin::SBall& b = field.ball();
    const standin::SFieldPlayer& p = field.player(0);
    ASSERT_NEAR(nb.x, b.pos.x, 1e-9) << n;
    ASSERT_NEAR(nb.y, b.pos.y, 1e-9) << n;
    ASSERT_NEAR(np.x, p.pos.x, 1e-9) << n;
    ASSERT_NEAR(np.y, p.pos.y, 1e-9) << n;
    EXPECT_NEAR(rig.info->get_distance_made_by_ball_with_speed_in_cycles(std::hypot(2.0, 1.0), n),
                CZorvUtility::pp_dist(start_ball, {b.pos.x, b.pos.y}), 1e-9)
        << n;
    rig.set_ball(nb, nbv);
    rig.set_self(np, npv, 0, 0);
  }
  // Twenty full dashes from rest: the speed gain per cycle is constant while the
  // stamina stays high.
  place({-40, 0}, {0, 0}, 0, {30, 30}, {0, 0});
  double a = 100 * params->get_h_dash_power_rate(0) * params->get_h_effort_max(0);
  for (int n = 1; n <= 20; n++) {
    field.Dash(0, 100, 0);
    field.Step(true, false);
    field.UpdateStamina();
    const standin::SFieldPlayer& p = field.player(0);
    EXPECT_NEAR(rig.info->get_distance_made_by_player_with_speed_in_cycles(0, a, n, 0.0), p.pos.x + 40, 1e-9)
        << n;
    EXPECT_NEAR(rig.info->get_player_speed_after_cycles(0, a, n, 0.0), p.vel.x, 1e-9) << n;
    EXPECT_NEAR(rig.info->get_distance_made_by_player_with_speed_and_stamina_in_cycles(0, a, 8000, n, false),
                p.pos.x + 40, 1e-9)
        << n;
  }
}
