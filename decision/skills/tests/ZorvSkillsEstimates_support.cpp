/*
 * Fills a rig's cache from its world model, putting the player orders and the ball's next position
 * in place before the keeper search, and builds equal object weights.
 */
#include "decision/skills/tests/ZorvSkillsEstimates_support.h"

#include "frame/ZorvStatics.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"

_ObjectsImportance unit_weights() {
  _ObjectsImportance w = {};
  w.ball = 1.0;
  for (int i = 0; i < 11; i++) {
    w.tmates[i] = 1.0;
    w.opps[i] = 1.0;
  }
  return w;
}

void prepare_keeping_estimates(SkillsRig& rig) {
  CZorvClassPointers* p = rig.registry();
  CZorvCache* cache = p->GetCachePointer();
  rig.order_players();
  const _WorldModel* wm = rig.wm();
  const _Pos b = wm->ball_pos.value;
  const _Pos v = wm->ball_vel.value;
  // Adds one cycle's velocity without decay: a ball at (10, 0) moving (2, 1) gives (12, 1).
  cache->set_next_ball_pos_without_kick({b.x + v.x, b.y + v.y});
  rig.search_keep_ball();
}
