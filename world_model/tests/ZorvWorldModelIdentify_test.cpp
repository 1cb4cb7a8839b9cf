// Which entry a player seen without number or side is given.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world_model/tests/ZorvWorldModelRig_support.h"

namespace {

struct Known {
  int side;  // 0 ours, 1 theirs
  int unum;
  _Pos pos;
  int seen_at;  // visibility time
  _PlayerType type;
};

TEST(IdentifyPlayer, CandidatesByReachThenUnseenThenNearest) {
  struct Case {
    const char* name;
    _Pos pos;
    _WhichTeam team;
    std::vector<Known> known;
    bool all_taken;
    bool history;  // everyone else seen one cycle ago far away (opponent 1 their goalie)
    int only_opp;  // when not -1, every other opponent number is taken
    bool found;
    _WhichTeam out_team;
    int out_unum;
  };
  // Self (9) stands at the origin; the model is at time 100.
  const Case cases[] = {
      {"every number taken", {5, 5}, 1, {}, true, false, -1, false, 1, -32768},
      {"two reachable at one distance: the lower number",
       {10, 0},
       1,
       {{1, 3, {10, 2}, 98, 0}, {1, 2, {10, -2}, 98, 0}},
       false,
       true,
       -1,
       true,
       1,
       2},
      {"a reachable one before the unseen",
       {10, 0},
       1,
       {{1, 7, {12, 0}, 99, 0}},
       false,
       false,
       -1,
       true,
       1,
       7},
      {"no side, x > 0: the lowest unseen opponent", {10, 0}, 2, {}, false, false, -1, true, 1, 1},
      {"no side, x = 0: the lowest unseen teammate", {0, 10}, 2, {}, false, false, -1, true, 0, 1},
      {"unreachable goalie never chosen", {40, 0}, 1, {}, false, true, 1, false, 1, -32768},
      {"unreachable field player chosen last",
       {40, 0},
       1,
       {{1, 4, {-40, 0}, 99, 0}},
       false,
       true,
       4,
       true,
       1,
       4},
      {"seen this cycle, within the tolerance",
       {10.3, 0},
       0,
       {{0, 5, {10, 0}, 100, 0}},
       false,
       true,
       -1,
       true,
       0,
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorldModelRig rig;
    rig.info->set_unum(9);
    rig.sense_body_at(100);
    _WorldModel* wm = rig.world->get_world_model();
    wm->time = 100;
    wm->tmates[8].pos = {100, {0.0, 0.0}};
    wm->tmates[8].visibility = {100, 1};
    bool taken_ours[11] = {};
    bool taken_opps[11] = {};
    taken_ours[8] = true;
    // Everyone seen long ago far away, unless the case says otherwise.
    for (int i = 0; i < 11; i++) {
      for (_PlayerModel* p : {&wm->tmates[i], &wm->opps[i]}) {
        if (p == &wm->tmates[8]) {
          continue;
        }
        if (c.history) {
          p->visibility = {99, 1};
          p->pos = {99, {-50.0, 30.0}};
          p->type = {99, p == &wm->opps[0] ? 18 : 0};
        }
      }
      taken_ours[i] = taken_ours[i] || c.all_taken;
      taken_opps[i] = c.all_taken;
    }
    for (const Known& k : c.known) {
      _PlayerModel& p = k.side == 0 ? wm->tmates[k.unum - 1] : wm->opps[k.unum - 1];
      p.visibility = {k.seen_at, 1};
      p.pos = {k.seen_at, k.pos};
      p.type = {k.seen_at, k.type};
    }
    if (c.only_opp != -1) {
      for (int i = 0; i < 11; i++) {
        taken_opps[i] = i != c.only_opp - 1;
      }
    }
    _Range all = {1, 11};
    _WhichTeam team = -1;
    int unum = 0;
    EXPECT_EQ(rig.world->identify_player(c.pos, c.team, wm, &all, &all, taken_ours, taken_opps, &team, &unum),
              c.found);
    EXPECT_EQ(team, c.out_team);
    EXPECT_EQ(unum, c.out_unum);
  }
  // Opponent 2 seen this cycle at (11, 20): no cycle has passed, so he is
  // reachable only within the observation tolerance (1/20 of both distances
  // from the observer).
  WorldModelRig rig;
  rig.info->set_unum(9);
  rig.sense_body_at(100);
  _WorldModel* wm = rig.world->get_world_model();
  wm->time = 100;
  wm->tmates[8].pos = {100, {0.0, 0.0}};
  for (int i = 0; i < 11; i++) {
    wm->opps[i].visibility = {100, 1};
    wm->opps[i].pos = {100, {10.0 + i, 20.0}};
    wm->opps[i].type = {100, i == 0 ? 18 : 0};
  }
  bool none[11] = {};
  _Range only2 = {2, 2};
  _WhichTeam team = -1;
  int unum = 0;
  EXPECT_TRUE(rig.world->identify_player({11.5, 20.0}, 1, wm, &only2, &only2, none, none, &team, &unum));
  EXPECT_EQ(unum, 2);  // 0.5 m from (11, 20), within its tolerance of 2.3 m: reachable
  EXPECT_TRUE(rig.world->identify_player({16.0, 20.0}, 1, wm, &only2, &only2, none, none, &team, &unum));
  EXPECT_EQ(unum, 2);  // 5 m away: unreachable, yet the only candidate, so chosen last
}

}  // namespace
