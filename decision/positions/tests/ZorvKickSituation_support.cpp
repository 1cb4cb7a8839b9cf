/*
 * Sets up one moment of a match by writing straight into the world model, the agent info and the
 * cache, so that kick code can be run without a server. The constructor fixes the clock and the
 * defaults, and the placing methods then put players and ball into the model. The own player and
 * the ball are also written to the info, and both copies have to agree. The placing methods leave
 * the cache alone, so derive has to run after the last of them. For a model built elsewhere,
 * derive_from_world_model fills the info from it and then ends in derive.
 */
#include "decision/positions/tests/ZorvKickSituation_support.h"

#include <algorithm>
#include <cmath>

#include "decision/conditions/ZorvConditions.h"
#include "decision/positions/ZorvCalculatePositions.h"
#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvWorldModel.h"

namespace {

_WorldModel* model(CZorvClassPointers* p) {
  return p->GetWorldModelPointer()->get_world_model();
}

// One time stamps position, velocity, body, type and visibility alike: seen = 60 makes all of them
// 40 cycles old at NOW. The zero velocity counts as seen, while the tackle stays unknown.
void place(_PlayerModel* player, _Pos pos, double body, _PlayerType type, int seen) {
  player->pos = {seen, pos};
  player->vel = {seen, {0.0, 0.0}};
  player->body_angle = {seen, body};
  player->type = {seen, type};
  player->visibility = {seen, VISIBILITY_PLAYER_SEEN};
  player->tackle_info = {UNKNOWN_TIME, 0};
}

}  // namespace

KickSituation::KickSituation(CZorvClassPointers* registry, int number) : p(registry), unum(number) {
  // The per-type tables, as the start-up computes them once the parameters are in.
  CZorvStrategy* strategy = p->GetStrategyPointer();
  strategy->SetDashesDistanceArray();
  strategy->SetAdditionalCyclesArray(0);
  strategy->SetDistanceAverageInOneCycle(3, 1);
  strategy->SetKickableAreaDifference(0);
  p->GetInfoPointer()->set_unum(unum);
  p->GetInfoPointer()->set_init_side(0);
  p->GetWorldModelPointer()->init_world_model();
  _WorldModel* wm = model(p);
  // Written after init_world_model, so that whatever it leaves in the clock is replaced. Entries
  // stamped NOW then have age 0.
  wm->time = NOW;
  wm->cycle = 0;
  play_mode("play_on");
  // derive does not touch these three values, so they hold for a situation placed by hand;
  // derive_from_world_model replaces them.
  p->GetCachePointer()->set_count_of_unknown_opp_player_types(0);
  p->GetCachePointer()->set_dash_power_max(100.0);
  p->GetCachePointer()->set_opp_offside_line(52.5);
}

void KickSituation::self_at(_Pos pos, double body, _PlayerType type, _Pos vel) {
  _PlayerModel* me = &model(p)->tmates[unum - 1];
  place(me, pos, body, type, NOW);
  // place has just zeroed the velocity, so the own one must be written after it.
  me->vel.value = vel;
  me->stamina = {UNKNOWN_TIME, 8000.0};
  CZorvInfo* info = p->GetInfoPointer();
  info->set_player_type(type);
  info->set_pos(pos);
  info->set_speed(vel);
  info->set_body_angle(body);
}

void KickSituation::ball_at(_Pos pos, _Pos vel) {
  _WorldModel* wm = model(p);
  wm->ball_pos = {NOW, pos};
  wm->ball_vel = {NOW, vel};
  wm->ball_visibility = {NOW, VISIBILITY_BALL_SEEN};
  CZorvInfo* info = p->GetInfoPointer();
  info->set_ball_pos(pos);
  info->set_ball_speed(vel);
  info->set_ball_speed_value(CZorvUtility::speed_value(vel));
  info->set_ball_speed_dir(p->GetUtilityPointer()->speed_dir(vel));
}

// The index counts from 0, unlike unum: index 3 is number 4. Index unum - 1 is our own player,
// whose info copy would not follow a change made here.
void KickSituation::tmate_at(int index, _Pos pos, double body, _PlayerType type, int seen) {
  place(&model(p)->tmates[index], pos, body, type, seen);
}

void KickSituation::opp_at(int index, _Pos pos, double body, _PlayerType type, int seen) {
  place(&model(p)->opps[index], pos, body, type, seen);
}

void KickSituation::play_mode(const char* name) {
  model(p)->play_mode_info = {NOW, CZorvStatics::play_mode_value(name)};
}

void KickSituation::derive_from_world_model() {
  _WorldModel* wm = model(p);
  const _PlayerModel& me = wm->tmates[unum - 1];
  CZorvInfo* info = p->GetInfoPointer();
  info->set_pos(me.pos.value);
  // A velocity or type never seen falls back to zero; position and body angle are taken as they
  // stand.
  info->set_speed(me.vel.time != UNKNOWN_TIME ? me.vel.value : _Pos{0.0, 0.0});
  info->set_body_angle(me.body_angle.value);
  info->set_player_type(me.type.time != UNKNOWN_TIME ? me.type.value : 0);
  _Pos vel = wm->ball_vel.time != UNKNOWN_TIME ? wm->ball_vel.value : _Pos{0.0, 0.0};
  info->set_ball_pos(wm->ball_pos.value);
  info->set_ball_speed(vel);
  info->set_ball_speed_value(CZorvUtility::speed_value(vel));
  info->set_ball_speed_dir(p->GetUtilityPointer()->speed_dir(vel));
  CZorvCache* cache = p->GetCachePointer();
  CZorvConditions* conditions = p->GetConditionsPointer();
  cache->set_count_of_unknown_opp_player_types(info->get_count_of_unknown_opp_player_types());
  cache->set_now_or_later_our_kick(conditions->is_or_will_be_our_kick());
  cache->set_our_indirect_free_kick(conditions->is_our_indirect_free_kick());
  cache->set_dash_power_max(info->get_dash_power_max());
  cache->set_opp_offside_line(p->GetCalculatePositionsPointer()->calc_opp_offside_line(1));
  // Must come last, since derive reads the ball and the own position from the info filled above.
  derive();
}

void KickSituation::derive() {
  _WorldModel* wm = model(p);
  CZorvCache* cache = p->GetCachePointer();
  CZorvInfo* info = p->GetInfoPointer();
  _Pos ball = info->get_ball_pos();
  _Pos self = info->get_pos();

  auto order = [&](const _PlayerModel* players, int* count, int* index) {
    *count = 0;
    for (int i = 0; i < 11; i++) {
      // With the time at 100 the limit is 0, so a player seen at 0 still counts. Our own player is
      // not left out of the teammates' order.
      if (players[i].pos.time != UNKNOWN_TIME && players[i].visibility.time >= wm->time - 100) {
        index[(*count)++] = i;
      }
    }
    // Squares sort like the distances themselves, and equal ones keep the lower index first:
    // distances 3, 1, 3 give the order 1, 0, 2.
    std::stable_sort(index, index + *count, [&](int a, int b) {
      return CZorvUtility::pp_square_dist(players[a].pos.value, ball) <
             CZorvUtility::pp_square_dist(players[b].pos.value, ball);
    });
  };
  _OrderOfTmatesArray* tmates = cache->get_order_of_tmates_near_to_ball();
  order(wm->tmates, &tmates->count, tmates->index);
  _OrderOfOppsArray* opps = cache->get_order_of_opps_near_to_ball();
  order(wm->opps, &opps->count, opps->index);

  // The next-cycle figures and facts as the decision's preparation stores them.
  CZorvConditions* conditions = p->GetConditionsPointer();
  cache->set_ball_speed_max_from_kick(info->get_ball_speed_max_from_kick(ball, self, info->get_body_angle()));
  cache->set_next_self_pos_without_dash(info->get_next_self_pos_without_dash());
  cache->set_next_self_speed_without_dash(info->get_next_self_speed_without_dash());
  cache->set_next_ball_pos_without_kick(info->get_next_ball_pos_without_kick());
  cache->set_next_ball_speed_without_kick(info->get_next_ball_speed_without_kick());
  // The opponents' reach gets the fixed margin only while their types are mostly known; otherwise
  // the strategy's largest kickable area difference is used.
  double margin = cache->opp_player_types_mostly_known()
                      ? CZorvStatics::OPP_SECURE_MARGIN_DIST
                      : p->GetStrategyPointer()->GetMaxOfKickableAreaDifference(true);
  cache->set_ball_in_opp_kickable_area_next_cycle(
      conditions->is_ball_in_opp_kickable_area_next_cycle(margin));
  // The four own-player tests below share this margin, whichever one the opponents were given.
  const double m = CZorvStatics::SECURE_MARGIN_DIST;
  cache->set_ball_in_self_collision_area_next_cycle(conditions->is_ball_in_self_collision_area_next_cycle(m));
  cache->set_ball_in_self_collision_area_without_dash_next_cycle(
      conditions->is_ball_in_self_collision_area_without_dash_next_cycle(m));
  cache->set_ball_in_self_kickable_area_next_cycle(conditions->is_ball_in_self_kickable_area_next_cycle(m));
  cache->set_ball_in_self_kickable_area_without_dash_next_cycle(
      conditions->is_ball_in_self_kickable_area_without_dash_next_cycle(m));
  cache->set_ball_in_our_penalty_area(conditions->is_ball_in_our_penalty_area());
}
