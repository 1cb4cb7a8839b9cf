/*
 * Builds a known starting state for the predicates and then fills it piece by piece. The
 * constructor prepares the tables, sets the clock to 100 and empties both distance orders; the
 * placing helpers then stamp their data with that clock, so it counts as seen now. The player and
 * the ball are written twice, to the world model and to the info store, and the two must agree.
 */
#include "decision/conditions/tests/ZorvConditionsRig_support.h"

#include <vector>

#include "decision/strategy/tests/ZorvStrategyRig_support.h"
#include "frame/ZorvStatics.h"

ConditionsRig::ConditionsRig(int unum) {
  world->init_world_model();
  // The per-type tables, as the start-up computes them after the parameters.
  strategy->SetDashesDistanceArray();
  strategy->SetAdditionalCyclesArray(0);
  strategy->SetDistanceAverageInOneCycle(3, 1);
  strategy->SetKickableAreaDifference(0);
  info->set_unum(unum);
  wm()->time = 100;
  cache->get_order_of_tmates_near_to_ball()->count = 0;
  cache->get_order_of_opps_near_to_ball()->count = 0;
}

namespace {

void place(_PlayerModel& m, int now, _Pos pos, _PlayerType type) {
  m.pos = {now, pos};
  m.vel = {now, {0.0, 0.0}};
  m.body_angle = {now, 0.0};
  m.head_angle = {now, 0.0};
  m.type = {now, type};
  m.visibility = {now, VISIBILITY_PLAYER_SEEN};
}

}  // namespace

void ConditionsRig::tmate(int index, _Pos pos, _PlayerType type) {
  place(wm()->tmates[index], wm()->time, pos, type);
  _OrderOfTmatesArray* order = cache->get_order_of_tmates_near_to_ball();
  // The order is not sorted: a test that depends on it places the nearest player first. Placing a
  // player twice lists it twice.
  order->index[order->count++] = index;
}

void ConditionsRig::opp(int index, _Pos pos, _PlayerType type) {
  place(wm()->opps[index], wm()->time, pos, type);
  _OrderOfOppsArray* order = cache->get_order_of_opps_near_to_ball();
  order->index[order->count++] = index;
}

// The index comes from the uniform number set in the constructor. place() zeroes velocity and
// body, so the given values must be written after it.
void ConditionsRig::self(_Pos pos, _Pos vel, double body) {
  int i = info->get_unum() - 1;
  _PlayerModel& m = wm()->tmates[i];
  place(m, wm()->time, pos, 0);
  m.vel = {wm()->time, vel};
  m.body_angle = {wm()->time, body};
  info->set_player_type(0);
  info->set_pos(pos);
  info->set_speed(vel);
  info->set_body_angle(body);
}

void ConditionsRig::ball(_Pos pos, _Pos vel) {
  wm()->ball_pos = {wm()->time, pos};
  wm()->ball_vel = {wm()->time, vel};
  wm()->ball_visibility = {wm()->time, VISIBILITY_BALL_SEEN};
  info->set_ball_pos(pos);
  info->set_ball_speed(vel);
}

// Only the visibility changes; the last position and its time stay.
void ConditionsRig::lose(_PlayerModel& m, int now, int age) {
  m.visibility = {now - age, VISIBILITY_LOST};
}

void ConditionsRig::set_mode(const char* name) {
  play_mode->set_play_mode_info({wm()->time, CZorvStatics::play_mode_value(name)});
}

void ConditionsRig::load_strategy(const std::string& text) {
  // A file of this process's own: tests run in parallel, in several builds at once.
  std::string path = write_temporary_file("conditions_zorvstrategy.conf", text);
  std::vector<char> buffer(path.begin(), path.end());
  // The vector copies the path without its terminator, which a C string needs.
  buffer.push_back('\0');
  strategy->LoadTeamStrategyFile(buffer.data());
}
