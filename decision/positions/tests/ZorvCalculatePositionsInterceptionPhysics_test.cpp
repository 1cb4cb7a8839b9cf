// The interception estimates played out on the stand-in's noise-free physics: a
// player who executes the plan of an estimate (its turns, then its dashes) must
// have the ball within its kickable area in the predicted cycle.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>

#include "decision/positions/ZorvCalculatePositions.h"
#include "decision/positions/tests/ZorvInterceptionRig_support.h"
#include "frame/ZorvStatics.h"
#include "server/ZorvBasicCommands.h"
#include "tools/standin/StandinCommand.h"
#include "tools/standin/StandinField.h"

namespace {

constexpr int CASES_PER_MODEL = 300;

struct Generated {
  _PlayerType type;
  _Pos player;
  _Pos player_vel;
  double body;
  double stamina;
  _Pos ball;
  _Pos ball_vel;
};

// Ball and player over the whole pitch, the ball within 25 m of the player.
Generated generate(std::mt19937& rng, const CZorvParameters& params) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  auto within = [&](double lo, double hi) { return lo + (hi - lo) * unit(rng); };
  Generated g;
  g.type = static_cast<_PlayerType>(rng() % 18);
  g.player = {within(-52.0, 52.0), within(-33.5, 33.5)};
  double speed = within(0.0, params.get_h_player_speed_max(g.type) * params.get_h_player_decay(g.type));
  double dir = within(-180.0, 180.0);
  g.player_vel = {speed * std::cos(dir * DEG_TO_RAD), speed * std::sin(dir * DEG_TO_RAD)};
  g.body = within(-180.0, 180.0);
  g.stamina = within(2000.0, 8000.0);
  double dist = within(0.0, 25.0);
  double at = within(-180.0, 180.0);
  g.ball = CZorvUtility::normalized_pos_inside_pitch(
      {g.player.x + dist * std::cos(at * DEG_TO_RAD), g.player.y + dist * std::sin(at * DEG_TO_RAD)});
  double ball_speed = within(0.0, 2.5);
  double ball_dir = within(-180.0, 180.0);
  g.ball_vel = {ball_speed * std::cos(ball_dir * DEG_TO_RAD), ball_speed * std::sin(ball_dir * DEG_TO_RAD)};
  return g;
}

bool has_turns(int model) {
  return model == KEEP_BALL_MODEL_DSIT || model == KEEP_BALL_MODEL_DIT || model == KEEP_BALL_MODEL_DT;
}
bool has_inertia(int model) {
  return model != KEEP_BALL_MODEL_DT && model != KEEP_BALL_MODEL_D;
}
bool has_stamina(int model) {
  return model == KEEP_BALL_MODEL_DSIT || model == KEEP_BALL_MODEL_DSI;
}

struct Outcome {
  double ball_distance;  // player to ball in the predicted cycle
  double kickable;       // the stand-in's kickable distance
  double position_gap;   // predicted against played player position
  bool tired;            // the played stamina fell to the server's effort threshold
  double ahead;          // the ball along the final run, from its end (negative: overrun)
  double aside;          // the ball across the final run
};

// Plays the plan of a successful estimate on the stand-in's field. A backward
// plan's record holds the direction of its run; the body faces the other way
// and every dash goes out as the player sends it, "(dash P 180)".
Outcome play(const InterceptionRig& rig, const Generated& g, const _KeepBall& kb, bool collisions,
             bool backward) {
  standin::CStandinField field;
  field.Enter(0, 0, 1, false);
  field.SetType(0, g.type);
  field.RestoreStamina(0);
  standin::SFieldPlayer& p = field.player(0);
  const int model = kb.model;
  p.pos = {g.player.x, g.player.y};
  p.vel = has_inertia(model) ? standin::SVector{g.player_vel.x, g.player_vel.y} : standin::SVector{};
  // A model that does not turn takes the player as facing its run already.
  const double facing = backward ? rig.utility->add_dir(kb.body_dir, 180.0) : kb.body_dir;
  p.body = has_turns(model) ? g.body : facing;
  p.stamina = has_stamina(model) ? g.stamina : rig.params->get_stamina_max();
  field.ball().pos = {g.ball.x, g.ball.y};
  field.ball().vel = {g.ball_vel.x, g.ball_vel.y};
  const double inertia = rig.params->get_h_inertia_moment(g.type);
  auto step = [&]() {
    field.Step(true, false);
    if (collisions) {
      field.ResolveCollisions(true);
    }
    field.UpdateStamina();
  };
  for (int i = 0; i < kb.turn_cycles; i++) {
    double need = rig.utility->sub_dir(facing, p.body);
    double moment = std::clamp(need * (1.0 + inertia * std::hypot(p.vel.x, p.vel.y)), -180.0, 180.0);
    field.Turn(0, moment);
    step();
  }
  const double thr = rig.params->get_recover_dec_thr() * rig.params->get_stamina_max() + 1.0;
  bool tired = false;
  for (int i = 0; i < kb.dash_cycles; i++) {
    double power = has_stamina(model) ? std::min(p.stamina - CZorvStatics::SECURE_STAMINA_THRESHOLD, 100.0)
                                      : std::min(p.stamina - thr, 100.0);
    if (backward) {
      std::string_view rest = rig.registry.GetBasicCommandsPointer()->get_formated_com_dash(-power);
      standin::SCommand sent;
      if (standin::ParseCommand(rest, false, &sent) == standin::EParse::Ok && sent.has_b) {
        field.Dash(0, sent.a, sent.b);
      }
    } else {
      field.Dash(0, power, 0.0);
    }
    step();
    tired = tired || p.stamina <= thr - 1.0;
  }
  Outcome o;
  o.tired = tired;
  _Pos rel = CZorvUtility::rotate(kb.player_pos, {field.ball().pos.x, field.ball().pos.y}, -kb.body_dir);
  o.ahead = rel.x - kb.player_pos.x;
  o.aside = std::fabs(rel.y - kb.player_pos.y);
  o.ball_distance = std::hypot(field.ball().pos.x - p.pos.x, field.ball().pos.y - p.pos.y);
  o.kickable = field.KickableDistance(0);
  o.position_gap = std::hypot(p.pos.x - kb.player_pos.x, p.pos.y - kb.player_pos.y);
  return o;
}

const char* model_name(int model) {
  static const char* names[] = {"none", "DSIT", "DIT", "DT", "DI", "D", "DSI"};
  return names[model];
}

struct Tally {
  int estimates = 0;
  int in_reach = 0;
  int exact = 0;
  double worst_position_gap = 0.0;
  double worst_excess = 0.0;  // beyond the kickable distance
  // Of the misses: the run went past the ball; the heading passed it aside.
  int overrun = 0;
  int aside = 0;
  // Plans whose stamina fell to the effort threshold, and their worst gap.
  int tired = 0;
  double worst_tired_gap = 0.0;
};

Tally play_model(const InterceptionRig& rig, int model, bool collisions, bool backward) {
  std::mt19937 rng(20261215u + model + (backward ? 100u : 0u));
  Tally tally;
  for (int i = 0; i < CASES_PER_MODEL; i++) {
    Generated g = generate(rng, *rig.params);
    // A backward run is set up as the searches do: the body turned round.
    const double body = has_turns(model) ? (backward ? rig.utility->add_dir(g.body, 180.0) : g.body) : 0.0;
    _KeepBall kb = rig.record(model, g.type, g.player, body, g.ball, g.ball_vel);
    kb.player_vel = has_inertia(model) ? g.player_vel : _Pos{0.0, 0.0};
    kb.stamina = g.stamina;
    kb.radius = rig.params->get_h_kickable_area(g.type) - CZorvStatics::SECURE_MARGIN_DIST;
    kb.reach = kb.radius;
    _KeepBallStrategy strategy;
    strategy.flags = KEEP_BALL_BACKWARD;
    kb.max_cycles = backward ? static_cast<int>(rig.strategy->GetBackwardDashesDistanceArray(g.type).size())
                             : rig.table_size(g.type);
    if (!rig.calculate->calc_position_to_keep_ball(&kb, backward ? &strategy : nullptr, false)) {
      continue;
    }
    tally.estimates++;
    Outcome o = play(rig, g, kb, collisions, backward);
    if (o.tired) {
      tally.tired++;
      tally.worst_tired_gap = std::max(tally.worst_tired_gap, o.position_gap);
      continue;
    }
    bool in_reach = o.ball_distance <= o.kickable;
    if (!in_reach) {
      (o.ahead < 0.0 && o.aside <= o.kickable ? tally.overrun : tally.aside)++;
    }
    tally.in_reach += in_reach ? 1 : 0;
    tally.exact += in_reach && o.position_gap < 1e-6 ? 1 : 0;
    tally.worst_position_gap = std::max(tally.worst_position_gap, o.position_gap);
    tally.worst_excess = std::max(tally.worst_excess, o.ball_distance - o.kickable);
  }
  return tally;
}

}  // namespace

// Per model, a few hundred generated cases: types 0..17 of the recorded
// parameters, ball and player over the whole pitch, the ball within 25 m rolling
// at up to 2.5 m per cycle, any body direction, speed up to the type's largest
// drift, stamina 2000..8000. A model that does not turn plays with its body along
// its final run; one without inertia starts at rest. Every successful estimate
// is played: its turns (each as far as the inertia lets it, toward the final
// direction), then its dashes along the body at the model's own power.
//
// What the figures show (printed per model):
// - The predicted position is exact (below 1e-6 m) whenever the played stamina
//   stays above the server's effort threshold (recover_dec_thr * stamina_max =
//   2400): the stamina models spend down to SECURE_STAMINA_THRESHOLD (1201),
//   below which the server lowers effort and recovery, which no model knows;
//   those plans ("tired") are counted apart.
// - A miss of an exact plan has two causes: the reach test bounds the run only
//   from below, so a ball coming toward the player is overrun when n dashes
//   carry him further than the distance plus the kickable area; and the turning
//   models accept a heading whose line passes within the radius (DSIT: at least
//   5 degrees), so a long run ends beside the ball.
// - The server's collisions push a player who ends on the ball by up to 0.19 m;
//   the ball stays kickable.
// Backward plans are played the same way: the record set up with the body
// turned round, the backward strategy, the body turned to face away from the
// final run and every dash sent at 180 degrees, where the server pushes 0.7 of
// the power for the power's stamina.
TEST(InterceptionPhysics, EstimatesPlayedOnTheStandinPhysics) {
  InterceptionRig rig;
  for (bool backward : {false, true}) {
    for (int model = KEEP_BALL_MODEL_DSIT; model <= KEEP_BALL_MODEL_DSI; model++) {
      SCOPED_TRACE(std::string(model_name(model)) + (backward ? " backward" : " forward"));
      Tally kinematic = play_model(rig, model, false, backward);
      Tally collided = play_model(rig, model, true, backward);
      for (const Tally* t : {&kinematic, &collided}) {
        const int fresh = t->estimates - t->tired;
        std::printf(
            "%-4s %-8s %-13s estimates %3d, tired %3d (worst gap %.2f m); of the %3d others: in reach "
            "%5.1f%%,"
            " exact %5.1f%%, worst position gap %.4f m, worst excess %.4f m, misses: overrun %d, aside %d\n",
            model_name(model), backward ? "backward" : "forward",
            t == &collided ? "collisions" : "no collisions", t->estimates, t->tired, t->worst_tired_gap,
            fresh, 100.0 * t->in_reach / std::max(1, fresh), 100.0 * t->exact / std::max(1, fresh),
            t->worst_position_gap, t->worst_excess, t->overrun, t->aside);
      }
      const int fresh = kinematic.estimates - kinematic.tired;
      EXPECT_GT(kinematic.estimates, CASES_PER_MODEL / 2);
      EXPECT_GT(fresh, CASES_PER_MODEL / 2);
      EXPECT_LT(kinematic.worst_position_gap, 1e-6);
      EXPECT_EQ(kinematic.exact, kinematic.in_reach);
      const double floor = model == KEEP_BALL_MODEL_DSIT ? 0.9 : 0.98;
      EXPECT_GE(kinematic.in_reach, floor * fresh);
      EXPECT_GE(collided.in_reach, kinematic.in_reach - 2);
      EXPECT_LT(collided.worst_position_gap, 0.25);
      // The misses' excess: a backward run is slower, so a ball rolling
      // toward the player closes more of the overrun's gap in the last cycle.
      const double excess = model == KEEP_BALL_MODEL_DSIT ? 2.5 : (backward ? 1.5 : 0.5);
      EXPECT_LT(kinematic.worst_excess, excess);
      if (!has_stamina(model)) {
        EXPECT_EQ(kinematic.tired, 0);
      }
    }
  }
}
