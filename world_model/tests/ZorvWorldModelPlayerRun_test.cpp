// An opponent seen running, predicted through the cycles nobody sees him.
#include <gtest/gtest.h>

#include <cmath>

#include "world_model/tests/ZorvWorldModelReplay_support.h"

namespace {

// Cycles 0 to 111 of a match against the bundled team, as our 11 saw them.
// Their 4 runs at about 0.77 m a cycle; the see of 108 gives him at 11 m with
// his changes ("((p "base" 4) 11 7 -0 -1.6 -91 -161)"), and the sees of 109 to
// 111 leave him out of the view. The truth is the server's record of those
// cycles; the model's move since the sighting must follow his run (a free
// coast moves him 0.5 m of the 2.4 he ran).
TEST(WorldModelPlayerRun, AnOpponentSeenRunningRunsOnWhileUnseen) {
  constexpr int SEEN = 108;
  constexpr int OPP = 3;  // their 4
  struct Truth {
    int time;
    _Pos pos;
  };
  const Truth truth[] = {{108, {-2.0883, 22.7182}},
                         {109, {-1.3342, 22.4943}},
                         {110, {-0.5649, 22.2621}},
                         {111, {0.193, 22.0148}}};
  ReplayRig rig(11);
  _Pos seen_at = {0.0, 0.0};
  int checked = 0;
  rig.replay(received_fixture_lines("base_l11_to111.tsv"), [&](int sub) {
    const _WorldModel* wm = rig.world->get_world_model();
    if (sub != 0 || wm->time < SEEN || wm->time > 111) {
      return;
    }
    const _PlayerModel& opp = wm->opps[OPP];
    SCOPED_TRACE(wm->time);
    if (wm->time == SEEN) {
      ASSERT_EQ(opp.pos.time, SEEN) << "seen in this cycle";
      ASSERT_EQ(opp.vel.time, SEEN) << "with his changes";
      seen_at = opp.pos.value;
      return;
    }
    ASSERT_EQ(opp.pos.time, SEEN) << "not seen since";
    const Truth& t = truth[wm->time - SEEN];
    const _Pos model_move = {opp.pos.value.x - seen_at.x, opp.pos.value.y - seen_at.y};
    const _Pos true_move = {t.pos.x - truth[0].pos.x, t.pos.y - truth[0].pos.y};
    // The see's velocity at 18 m: distChg and dirChg rounded, player_rand.
    EXPECT_LT(std::hypot(model_move.x - true_move.x, model_move.y - true_move.y),
              0.1 + 0.1 * (wm->time - SEEN))
        << "model moved " << model_move.x << " " << model_move.y << ", truth " << true_move.x << " "
        << true_move.y;
    checked++;
  });
  EXPECT_EQ(checked, 3);
}

}  // namespace
