// The see merge's player steps on a recorded see's landmarks with players
// added: body-direction trackers, objects marked lost that should have been
// seen, pointing and tackling marks, and a see dropped whole when the player
// cannot localise himself.

#include <gtest/gtest.h>

#include <cmath>

#include "world_model/tests/ZorvWorldModelReplay_support.h"

namespace {

constexpr int SELF = 8;  // uniform number 9
constexpr double NONE = -32768.0;

// The recorded see with its landmarks only; the player where it places him,
// facing H, his prediction there already (no own displacement).
struct SeeRig {
  ReplayRig rig;
  _SeeInfo see = {};
  int t = 0;
  _WorldModel* prev = nullptr;
  _WorldModel* cur = nullptr;
  _SenseBodyInfo sb = {};
  _Pos P = {};
  double H = 0.0;

  SeeRig() {
    EXPECT_TRUE(rig.first_recorded_see(&see));
    int n = 0;
    for (int i = 0; i < see.count; i++) {
      if (see.objects[i].kind != SEE_BALL && see.objects[i].kind != SEE_PLAYER) {
        see.objects[n++] = see.objects[i];
      }
    }
    see.count = n;
    t = see.time;
    prev = rig.world->get_world_model(9);
    cur = rig.world->get_world_model();
    prev->time = t - 1;
    cur->time = t;
    cur->tmates[SELF].head_angle = {t - 1, 0.0};
    sb = empty_sense_body(t);
    _WorldModel probe = *cur;
    rig.world->make_world_model_with_see_info(prev, &probe, &sb, &see);
    EXPECT_EQ(probe.tmates[SELF].pos.time, t);
    P = probe.tmates[SELF].pos.value;
    H = rig.utility->add_dir(probe.tmates[SELF].body_angle.value, probe.tmates[SELF].head_angle.value);
    cur->tmates[SELF].pos = {t - 1, P};
    cur->tmates[SELF].body_angle = {t - 1, probe.tmates[SELF].body_angle.value};
  }

  // The absolute position seen at distance dist and direction dir from the head.
  _Pos at(double dir, double dist) const {
    const double a = rig.utility->add_dir(dir, H) * DEG_TO_RAD;
    return {P.x + dist * std::cos(a), P.y + dist * std::sin(a)};
  }
  // A player of side id (0 ours, 1 theirs) and number unum seen at q.
  _SeeObject& add_player(int id, int unum, _Pos q, int close) {
    _SeeObject& o = see.objects[see.count++];
    o = {};
    o.kind = SEE_PLAYER;
    o.id = id;
    o.unum = unum;
    o.type = PLAYER_TYPE_UNKNOWN;
    o.close = close;
    o.dist = CZorvUtility::pp_dist(P, q);
    o.dir = rig.utility->sub_dir(rig.utility->pp_dir(P, q), H);
    o.dist_change = o.dir_change = o.body_dir = o.head_dir = o.point_dir = NONE;
    return o;
  }
  // Opponent index i known last cycle at o (the prediction of this one).
  void opp_predicted(int i, _Pos o, double body, int body_time) {
    _PlayerModel& q = cur->opps[i];
    q.pos = {t - 1, o};
    q.vel = {t - 1, {0.0, 0.0}};
    q.type = {t - 1, PLAYER_TYPE_DEFAULT};
    q.visibility = {t - 1, VISIBILITY_PLAYER_SEEN};
    q.body_angle = {body_time, body};
    prev->opps[i] = q;
  }
  void merge() {
    rig.world->make_world_model_with_see_info(prev, cur, &sb, &see);
    ASSERT_LT(CZorvUtility::pp_dist(cur->tmates[SELF].pos.value, P), 1e-9) << "the see moved the player";
  }
};

}  // namespace

// The body direction of a seen opponent: seen, or from his movement while he is
// felt close by.
TEST(SeeMergePlayers, BodyDirectionTrackers) {
  const struct {
    const char* what;
    int close;
    double moved;     // metres along +y since the prediction
    bool body_given;  // seen with body 30 and head 50 degrees off our head
    bool prev_body;   // his body direction was known in the previous cycle
    _BodyTrackerMode mode_before, mode_after;
    bool body_now;  // the body direction's time becomes the see's (else it stays)
    double body;    // absolute, NAN: our head + 30
  } cases[] = {
      {"seen with his body direction", 0, 0.0, true, true, BODY_NOT_TRACKED, BODY_SEEN, true, NAN},
      {"felt moving after a cycle without body", 1, 0.5, false, false, BODY_SEEN, BODY_FROM_MOVEMENT, true,
       90.0},
      // The tracker began 1 m below him: his way since then runs along +y.
      {"felt moving, tracked from movement", 1, 0.5, false, true, BODY_FROM_MOVEMENT, BODY_FROM_MOVEMENT,
       true, 90.0},
      {"felt moving, his body seen before", 1, 0.5, false, true, BODY_SEEN, BODY_SEEN, true, 45.0},
      {"felt, hardly moved", 1, 0.1, false, false, BODY_SEEN, BODY_SEEN, false, 45.0},
      {"seen far without body", 0, 0.5, false, false, BODY_SEEN, BODY_SEEN, false, 45.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SeeRig r;
    const int i = 3;
    const _Pos q = r.at(20.0, c.close == 1 ? 1.5 : 12.0);
    r.opp_predicted(i, {q.x, q.y - c.moved}, 45.0, c.prev_body ? r.t - 1 : r.t - 5);
    *r.rig.world->get_body_tracker(1, i) = {r.P, {q.x, q.y - 1.0}, {0.0, 0.0}};
    *r.rig.world->get_body_tracker_mode(1, i) = c.mode_before;
    _SeeObject& o = r.add_player(1, i + 1, q, c.close);
    if (c.body_given) {
      o.body_dir = 30.0;
      o.head_dir = 50.0;
    }
    r.merge();
    const _PlayerModel& p = r.cur->opps[i];
    EXPECT_EQ(*r.rig.world->get_body_tracker_mode(1, i), c.mode_after);
    EXPECT_EQ(p.body_angle.time, c.body_now ? r.t : r.prev->opps[i].body_angle.time);
    const double body = std::isnan(c.body) ? r.rig.utility->add_dir(30.0, r.H) : c.body;
    EXPECT_NEAR(r.rig.utility->sub_dir(p.body_angle.value, body), 0.0, 1e-6);
    if (c.body_given) {
      EXPECT_EQ(p.head_angle.time, r.t);
      EXPECT_NEAR(p.head_angle.value, 20.0, 1e-9);
    }
    if (c.mode_before != BODY_FROM_MOVEMENT && c.mode_after == BODY_FROM_MOVEMENT) {
      // The tracker restarts from here: our position and his.
      const _BodyTracker& tracker = *r.rig.world->get_body_tracker(1, i);
      EXPECT_NEAR(tracker.observer.x, r.P.x, 1e-9);
      EXPECT_NEAR(tracker.pos.x, q.x, 1e-6);
      EXPECT_NEAR(tracker.pos.y, q.y, 1e-6);
    }
  }
}

// What the see should have shown and did not is lost; its time stays.
TEST(SeeMergePlayers, UnseenObjectsInViewAreMarkedLost) {
  SeeRig r;
  const int t = r.t;
  const auto known = [&](_PlayerModel* p, _Pos at, int vis_time, _Visibility vis) {
    p->pos = {t - 1, at};
    p->visibility = {vis_time, vis};
  };
  known(&r.cur->tmates[1], r.at(0.0, 10.0), t - 1, VISIBILITY_PLAYER_SEEN);   // ahead: lost
  known(&r.cur->opps[4], r.at(180.0, 20.0), t - 1, VISIBILITY_PLAYER_SEEN);   // behind, far: kept
  known(&r.cur->opps[5], r.at(180.0, 1.5), t - 1, VISIBILITY_PLAYER_SEEN);    // behind, felt: lost
  known(&r.cur->opps[6], r.at(0.0, 8.0), t - 30, VISIBILITY_LOST);            // lost before: untouched
  known(&r.cur->opps[7], r.at(5.0, 9.0), t - 1, VISIBILITY_NUMBER_INFERRED);  // seen below: kept
  r.add_player(1, 8, r.at(5.0, 9.0), 0);
  r.cur->ball_pos = {t - 1, r.at(-10.0, 15.0)};
  r.cur->ball_visibility = {t - 1, VISIBILITY_BALL_SEEN};
  r.merge();
  const struct {
    const char* what;
    const _Pair<_Visibility>& vis;
    _Visibility value;
    int time;
  } rows[] = {
      {"teammate ahead", r.cur->tmates[1].visibility, VISIBILITY_LOST, t - 1},
      {"opponent behind, far", r.cur->opps[4].visibility, VISIBILITY_PLAYER_SEEN, t - 1},
      {"opponent behind, within the visible distance", r.cur->opps[5].visibility, VISIBILITY_LOST, t - 1},
      {"opponent lost before", r.cur->opps[6].visibility, VISIBILITY_LOST, t - 30},
      {"opponent seen", r.cur->opps[7].visibility, VISIBILITY_PLAYER_SEEN, t},
      {"ball ahead", r.cur->ball_visibility, VISIBILITY_LOST, t - 1},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.vis.value, row.value) << row.what;
    EXPECT_EQ(row.vis.time, row.time) << row.what;
  }
}

// A pointing arm is kept relative to the pointer's head once his body and
// head are known. A tackling mark shows while the freeze runs: the first see
// of it dates the tackle, cycles left unknown, and the later sees of the same
// freeze (within tackle_cycles, 10) keep that date.
TEST(SeeMergePlayers, PointingAndTacklingMarks) {
  const struct {
    const char* what;
    bool body_and_head;  // seen with body 30 and head 50 degrees off our head
    double point;        // degrees off our head, NONE when not pointing
    bool tackling;
    int tackle_before;  // cycles before the see of the tackle record kept (with 7 left); 0 none
    bool arm_set;
    int tackle_after;  // cycles before the see of the tackle record after it; -1 this see
  } cases[] = {
      {"pointing, body and head seen", true, 70.0, false, 1, true, 1},
      {"pointing, his head never known", false, 70.0, false, 1, false, 1},
      {"tackling, first seen", true, NONE, true, 0, false, -1},
      {"tackling, the freeze seen 9 cycles before", true, NONE, true, 9, false, 9},
      {"tackling, a mark 10 cycles before: a new tackle", true, NONE, true, 10, false, -1},
      {"neither", true, NONE, false, 1, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SeeRig r;
    const int i = 2;
    const _Pos q = r.at(10.0, 8.0);
    r.opp_predicted(i, q, 0.0, r.t - 1);
    r.cur->opps[i].head_angle = {UNKNOWN_TIME, 0.0};
    r.cur->opps[i].arm_info = {UNKNOWN_TIME, {}};
    r.cur->opps[i].tackle_info = {c.tackle_before > 0 ? r.t - c.tackle_before : UNKNOWN_TIME, 7};
    _SeeObject& o = r.add_player(1, i + 1, q, 0);
    if (c.body_and_head) {
      o.body_dir = 30.0;
      o.head_dir = 50.0;
    }
    o.point_dir = c.point;
    o.tackling = c.tackling ? 1 : 0;
    r.merge();
    const _PlayerModel& p = r.cur->opps[i];
    EXPECT_EQ(p.arm_info.time == r.t, c.arm_set);
    if (c.arm_set) {
      EXPECT_EQ(p.arm_info.value.movable, UNKNOWN_VALUE);
      EXPECT_EQ(p.arm_info.value.expires, UNKNOWN_VALUE);
      EXPECT_EQ(p.arm_info.value.target[0], NONE);
      // 70 degrees off our head is 20 degrees off his (his head 50 off ours).
      EXPECT_NEAR(p.arm_info.value.target[1], 20.0, 1e-9);
    }
    EXPECT_EQ(p.tackle_info.time, r.t - (c.tackle_after < 0 ? 0 : c.tackle_after));
    EXPECT_EQ(p.tackle_info.value, c.tackle_after < 0 ? UNKNOWN_VALUE : 7);
  }
}

// Without landmarks the player cannot place himself: he is marked lost and
// nothing else of the see is used.
TEST(SeeMergePlayers, AFailedLocalisationDropsTheSee) {
  SeeRig r;
  const int t = r.t;
  const _Pos q = r.at(10.0, 8.0);
  r.opp_predicted(2, {q.x - 1.0, q.y}, 0.0, t - 1);
  r.cur->ball_pos = {t - 1, {0.0, 0.0}};
  r.cur->ball_visibility = {t - 1, VISIBILITY_BALL_SEEN};
  r.cur->tmates[SELF].visibility = {t - 1, VISIBILITY_PLAYER_SEEN};
  r.see.count = 0;
  r.add_player(1, 3, q, 0);
  _SeeObject& ball = r.see.objects[r.see.count++];
  ball = r.see.objects[0];
  ball.kind = SEE_BALL;
  ball.unum = -32768;
  r.rig.world->make_world_model_with_see_info(r.prev, r.cur, &r.sb, &r.see);
  EXPECT_EQ(r.cur->tmates[SELF].visibility.value, VISIBILITY_LOST);
  EXPECT_EQ(r.cur->tmates[SELF].visibility.time, t - 1);
  EXPECT_EQ(r.cur->tmates[SELF].pos.time, t - 1);
  EXPECT_EQ(r.cur->opps[2].pos.time, t - 1);
  EXPECT_EQ(r.cur->opps[2].pos.value.x, q.x - 1.0);
  EXPECT_EQ(r.cur->ball_pos.time, t - 1);
  EXPECT_EQ(r.cur->ball_visibility.value, VISIBILITY_BALL_SEEN);
}

// Opponents seen without number: the server lists a side's players in
// increasing number, so the numbers given rise along the see, at the least
// total distance from the records; the nearest record for each in turn would
// swap two of them.
TEST(SeeMergePlayers, NumbersInferredRiseInTheOrderOfTheSee) {
  const struct {
    const char* what;
    double near_first;    // where record 2 (else 3) stands: metres from the first sighting toward the second
    bool two_near_first;  // record 2 near the first sighting, 3 near the second; else the other way
    _Range first_range, second_range;
    int first, second;  // numbers given, UNKNOWN_VALUE for none
  } cases[] = {
      {"records in the see's order", 0.5, true, {1, 10}, {2, 11}, 2, 3},
      {"records swapped: the order wins over the nearest", 0.5, false, {1, 10}, {2, 11}, 2, 3},
      {"one number for two: the nearer takes it", 0.5, true, {3, 3}, {3, 3}, UNKNOWN_VALUE, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SeeRig r;
    const _Pos s1 = r.at(0.0, 20.0);
    const _Pos s2 = r.at(8.0, 20.0);
    const double gap = CZorvUtility::pp_dist(s1, s2);
    const _Pos toward = {(s2.x - s1.x) / gap, (s2.y - s1.y) / gap};
    const _Pos near1 = {s1.x + c.near_first * toward.x, s1.y + c.near_first * toward.y};
    const _Pos near2 = {s2.x - c.near_first * toward.x, s2.y - c.near_first * toward.y};
    r.opp_predicted(1, c.two_near_first ? near1 : near2, 0.0, r.t - 1);
    r.opp_predicted(2, c.two_near_first ? near2 : near1, 0.0, r.t - 1);
    _SeeObject& o1 = r.add_player(1, UNKNOWN_VALUE, s1, 0);
    o1.opp = c.first_range;
    _SeeObject& o2 = r.add_player(1, UNKNOWN_VALUE, s2, 0);
    o2.opp = c.second_range;
    r.merge();
    auto given = [&](_Pos s) {
      for (int k = 0; k < 11; k++) {
        if (r.cur->opps[k].pos.time == r.t && CZorvUtility::pp_dist(r.cur->opps[k].pos.value, s) < 1e-6) {
          EXPECT_EQ(r.cur->opps[k].visibility.value, VISIBILITY_NUMBER_INFERRED);
          return k + 1;
        }
      }
      return UNKNOWN_VALUE;
    };
    EXPECT_EQ(given(s1), c.first);
    EXPECT_EQ(given(s2), c.second);
  }
}

// Players seen without side keep the see's order too: ours (the left side's)
// before theirs. The first sighting nearest an opponent's record and the second
// nearest a teammate's cannot be that opponent and that teammate.
TEST(SeeMergePlayers, PlayersWithoutSideKeepTheOrderOfTheSides) {
  SeeRig r;
  const _Pos s1 = r.at(0.0, 20.0);
  const _Pos s2 = r.at(8.0, 20.0);
  const _Pos toward = {(s2.x - s1.x) / CZorvUtility::pp_dist(s1, s2),
                       (s2.y - s1.y) / CZorvUtility::pp_dist(s1, s2)};
  r.opp_predicted(1, {s1.x + 0.5 * toward.x, s1.y + 0.5 * toward.y}, 0.0, r.t - 1);
  _PlayerModel& mate = r.cur->tmates[4];
  mate.pos = {r.t - 1, {s2.x - 0.5 * toward.x, s2.y - 0.5 * toward.y}};
  mate.vel = {r.t - 1, {0.0, 0.0}};
  mate.type = {r.t - 1, PLAYER_TYPE_DEFAULT};
  mate.visibility = {r.t - 1, VISIBILITY_PLAYER_SEEN};
  r.prev->tmates[4] = mate;
  for (_Pos s : {s1, s2}) {
    _SeeObject& o = r.add_player(2, UNKNOWN_VALUE, s, 0);
    o.our = o.opp = {1, 11};
  }
  r.merge();
  EXPECT_EQ(r.cur->tmates[4].visibility.value, VISIBILITY_TEAM_INFERRED);
  EXPECT_LT(CZorvUtility::pp_dist(r.cur->tmates[4].pos.value, s1), 1e-6);
  EXPECT_EQ(r.cur->opps[1].visibility.value, VISIBILITY_TEAM_INFERRED);
  EXPECT_LT(CZorvUtility::pp_dist(r.cur->opps[1].pos.value, s2), 1e-6);
}

// An opponent seen 45 m away without number, and records of opponents near the
// sighting: one along the line of sight, one across it. Along it the see's
// distance is good to some 2.5 m, across it to 0.4 m: a record 2.2 m along lies
// within the see's rounding, one 1.8 m across does not, though it is nearer.
// Where both lie within it, or both outside, the nearer one wins. A record 30 m
// across, seen long ago, still costs about its distance against the fixed price
// of a number never seen.
TEST(SeeMergePlayers, ASightingIsGivenTheRecordItsRoundingLeavesNearest) {
  const struct {
    const char* what;
    double along;   // metres of record 2 from the sighting along the line of sight; 0: no record 2
    double across;  // metres of record 3 from it across the line of sight
    int seen_ago;
    int given;
  } cases[] = {
      {"along within the rounding, across beyond it", 2.2, 1.8, 5, 2},
      {"along beyond the rounding", 4.0, 1.8, 5, 3},
      {"both within the rounding", 1.0, 0.4, 5, 3},
      {"far across, against numbers never seen", 0.0, 30.0, 40, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SeeRig r;
    const _Pos s = r.at(0.0, 45.0);
    const _Pos u = {(s.x - r.P.x) / 45.0, (s.y - r.P.y) / 45.0};
    auto known = [&](int i, _Pos at) {
      r.opp_predicted(i, at, 0.0, r.t - 1);
      r.cur->opps[i].visibility.time = r.prev->opps[i].visibility.time = r.t - c.seen_ago;
    };
    if (c.along > 0.0) {
      known(1, {s.x + c.along * u.x, s.y + c.along * u.y});
    }
    known(2, {s.x - c.across * u.y, s.y + c.across * u.x});
    _SeeObject& o = r.add_player(1, UNKNOWN_VALUE, s, 0);
    o.opp = {1, 11};
    r.merge();
    int given = UNKNOWN_VALUE;
    for (int k = 0; k < 11; k++) {
      if (r.cur->opps[k].pos.time == r.t && CZorvUtility::pp_dist(r.cur->opps[k].pos.value, s) < 1e-6) {
        given = k + 1;
      }
    }
    EXPECT_EQ(given, c.given);
  }
}
