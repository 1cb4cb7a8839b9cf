/*
 * Replays a recorded player's input and keeps the world models in which he could kick the ball,
 * judged by the server's record. restore then puts one of them back and derives the situation from
 * it.
 */
#include "decision/positions/tests/ZorvKickRecorded_support.h"

#include <cmath>
#include <map>

#include "decision/strategy/ZorvStrategy.h"
#include "server/ZorvParameters.h"

namespace {

constexpr int RECORDING_UNUM = 9;

}  // namespace

// Each object is registered before the next is built from the same registry. The situation comes
// last, after the replay.
KickReplay::KickReplay() {
  signal = std::make_unique<CZorvSignal>(&registry);
  registry.SetSignalPointer(signal.get());
  calculations = std::make_unique<CZorvCalculatePositions>(&registry);
  registry.SetCalculatePositionsPointer(calculations.get());
  skills = std::make_unique<CZorvSkills>(&registry);
  registry.SetSkillsPointer(skills.get());

  const std::map<int, std::vector<TruthStep>> truth = load_match_truth();
  replay(recorded_file("match_player.tsv"), [&](int sub) {
    models++;
    const _WorldModel* wm = world->get_world_model();
    const auto it = truth.find(wm->time);
    // Models without a matching recorded step are counted but not kept. The sub index picks the
    // step within one time: sub 1 needs at least two steps.
    if (it == truth.end() || sub < 0 || sub >= static_cast<int>(it->second.size())) {
      return;
    }
    const TruthStep& step = it->second[static_cast<size_t>(sub)];
    for (const TruthPlayer& t : step.players) {
      if (t.side != 0 || t.unum != RECORDING_UNUM) {
        continue;
      }
      double d = std::hypot(t.x - step.ball_x, t.y - step.ball_y);
      if (d <= params->get_h_kickable_area(t.type) &&
          wm->tmates[RECORDING_UNUM - 1].pos.time != UNKNOWN_TIME && wm->ball_pos.time != UNKNOWN_TIME) {
        // Stores a copy, because the replay goes on changing the live model.
        kickable.push_back(*wm);
      }
    }
  });
  // The start-up's per-type tables, then the situation on the replayed models.
  situation = std::make_unique<KickSituation>(&registry, RECORDING_UNUM);
}

// The index must be below kickable.size(). Deriving follows the copy, since it reads the restored
// model.
void KickReplay::restore(size_t i) {
  *world->get_world_model() = kickable[i];
  situation->derive_from_world_model();
}
