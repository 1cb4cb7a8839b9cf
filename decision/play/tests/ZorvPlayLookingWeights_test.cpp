// The looking step's weights, through Play: which way the player looks when
// the ball's information is stale, near the opponents' goalie, and the view
// angle dropped for a lost ball or a lost goalie. The body decision is off
// (half_time), so the look comes from these weights alone.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "decision/play/ZorvPlay.h"
#include "decision/skills/tests/ZorvSkillsRig_support.h"
#include "frame/ZorvSignal.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvSensorInfo.h"
#include "world_model/ZorvInfo.h"

namespace {

_Pos seen_from(_Pos from, double dir, double dist) {
  return {from.x + dist * std::cos(dir * DEG_TO_RAD), from.y + dist * std::sin(dir * DEG_TO_RAD)};
}

struct Seen {
  double dir;   // from us
  double dist;  // metres
  int age;      // cycles since seen
};

struct Look {
  bool looked;  // a neck (or body) turn was sent
  double dir;   // the absolute direction of the view afterwards
  double view_angle;
};

// We stand at `self` facing +x with the neck straight; the ball and three
// opponents around us; one decision in half_time after the first one.
struct LookRig {
  SkillsRig rig;
  _Pos self;

  explicit LookRig(_Pos at, int unum = 7) : rig(unum), self(at) {
    rig.set_self(self, {0.0, 0.0}, 0.0);
    rig.set_play_mode("half_time");
    // The first decision asks for the start-up commands instead of looking.
    rig.registry()->GetPlayPointer()->Play();
  }
  void ball(Seen b, int vel_age) {
    rig.set_ball(seen_from(self, b.dir, b.dist), {0.0, 0.0}, b.age);
    rig.wm()->ball_vel.time = rig.time() - vel_age;
  }
  void opp(int i, Seen o, _PlayerType type = PLAYER_TYPE_DEFAULT) {
    rig.set_opp(i, seen_from(self, o.dir, o.dist), type, o.age);
  }
  // see_now: a see has just come in this cycle, so that the next cycle's
  // width is the narrow one.
  Look decide(bool see_now = false) {
    rig.order_players();
    // The last see three cycles back: whatever width the decision chooses, a
    // see comes next cycle, so the looking step runs.
    for (int k = 0; k < 3; k++) {
      rig.registry()->GetSignalPointer()->SenseBodySignal(rig.time());
    }
    if (see_now) {
      rig.registry()->GetSignalPointer()->SeeSignal(rig.time());
    }
    CZorvPlay* play = rig.registry()->GetPlayPointer();
    play->Play();
    const _CommandsArray& commands = *play->GetCommandsArray();
    Look look = {false, 0.0, play->GetViewAngle()};
    for (int k = 0; k < commands.count; k++) {
      const _Command& c = commands.commands[k];
      if (c.name == COMMAND_TURN || c.name == COMMAND_TURN_NECK) {
        look.looked = true;
        look.dir += c.dir;  // at rest a turn turns the body by its moment
      }
    }
    return look;
  }
};

// Which side of the body axis the decision's view goes to: -1, 0 (straight
// on, or no look at all) or 1.
int looked_side(LookRig* r) {
  const Look look = r->decide();
  EXPECT_TRUE(look.looked);
  if (!look.looked || std::fabs(look.dir) < 1.0) {
    return 0;
  }
  return look.dir > 0 ? 1 : -1;
}

}  // namespace

// The ball at -90 degrees, three opponents about +90 degrees 6 m away seen 5
// cycles ago (no view, not even the wide one, holds both): alone their weight
// is above the ball's, so the view goes to the ball's side only when its
// weight is raised.
TEST(PlayLookingWeights, AStaleBallDrawsTheView) {
  const struct {
    const char* what;
    Seen ball;
    int vel_age;
    int side;
  } cases[] = {
      // Out of sight, its position 5 cycles old: times 138.96.
      {"out of sight, seen 5 cycles ago", {-90.0, 20.0, 5}, 5, -1},
      // Within the visible distance it is felt (divided by 138.96) unless its
      // velocity is old too: times 19309.
      {"felt, its velocity 5 cycles old", {-90.0, 2.5, 5}, 5, -1},
      {"felt, its velocity fresh", {-90.0, 2.5, 5}, 0, 1},
      // Seen a cycle ago: no raise, and its age is small.
      {"out of sight, seen a cycle ago", {-90.0, 20.0, 1}, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LookRig r({-10.0, 0.0});
    r.ball(c.ball, c.vel_age);
    for (int i = 0; i < 3; i++) {
      r.opp(i, {89.0 + i, 6.0, 5});
    }
    EXPECT_EQ(looked_side(&r), c.side);
  }
}

// Standing in front of the opponents' penalty area with the ball at our feet:
// their goalie, not seen for 3 cycles, outweighs three field players.
TEST(PlayLookingWeights, TheirGoalieNearTheirGoal) {
  const struct {
    const char* what;
    _Pos self;
    int goalie_age;
    double ball_dist;
    int side;
  } cases[] = {
      {"goalie unseen for 3 cycles, ball at hand", {40.0, 10.0}, 3, 1.0, -1},
      {"goalie seen a cycle ago", {40.0, 10.0}, 1, 1.0, 1},
      {"the ball out of sight: no raise", {40.0, 10.0}, 3, 8.0, 1},
      {"far from their penalty area: no raise", {10.0, 10.0}, 3, 1.0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LookRig r(c.self);
    r.ball({180.0, c.ball_dist, 0}, 0);
    r.opp(0, {-90.0, 10.0, c.goalie_age}, PLAYER_TYPE_GOALIE);
    for (int i = 1; i < 4; i++) {
      r.opp(i, {88.0 + i, 6.0, 3});
    }
    EXPECT_EQ(looked_side(&r), c.side);
  }
}

// A lost ball, or their goalie lost while we stand near their goal, narrows
// the view angle of the looking step to 0.
TEST(PlayLookingWeights, TheViewAngleForALostBallOrGoalie) {
  const struct {
    const char* what;
    bool ball_lost;
    bool goalie_lost;
    bool zero;
  } cases[] = {
      {"ball and goalie seen", false, false, false},
      {"the ball lost", true, false, true},
      {"their goalie lost", false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LookRig r({40.0, 10.0});
    r.ball({0.0, 1.0, 0}, 0);
    r.opp(0, {-60.0, 10.0, 0}, PLAYER_TYPE_GOALIE);
    if (c.ball_lost) {
      r.rig.wm()->ball_visibility = {r.rig.time(), VISIBILITY_LOST};
    }
    if (c.goalie_lost) {
      r.rig.lose_opp(0, 0);
    }
    const Look look = r.decide();
    EXPECT_EQ(look.view_angle == 0.0, c.zero) << look.view_angle;
  }
}

// Which players a look about the ball watches: within 20 m of the ball, unseen
// for 3 cycles or more, never ourselves; their weights as the decision raised
// them, everyone else's 0.
TEST(PlayLookingWeights, ALookAboutTheBallWatchesItsStalePlayers) {
  SkillsRig rig;  // we are number 7 (index 6)
  const _Pos ball = {0.0, 0.0};
  const struct {
    const char* what;
    bool opp;
    int i;
    _Pos at;
    int age;
    bool watched;
  } rows[] = {
      {"opponent 10 m off, 5 cycles unseen", true, 0, {10.0, 0.0}, 5, true},
      {"teammate at 19.9 m, 3 cycles unseen", false, 1, {-19.9, 0.0}, 3, true},
      {"opponent beyond 20 m", true, 1, {20.5, 0.0}, 8, false},
      {"opponent seen 2 cycles ago", true, 2, {5.0, 5.0}, 2, false},
      {"ourselves", false, 6, {3.0, 0.0}, 9, false},
  };
  for (const auto& row : rows) {
    if (row.opp) {
      rig.set_opp(row.i, row.at, PLAYER_TYPE_DEFAULT, row.age);
    } else {
      rig.set_tmate(row.i, row.at, PLAYER_TYPE_DEFAULT, row.age);
    }
  }
  rig.set_ball(ball);
  _ObjectsImportance watch = {};
  watch.ball = 5.0;
  for (int k = 0; k < 11; k++) {
    watch.tmates[k] = 1.0;
    watch.opps[k] = 2.0;
  }
  watch.opps[0] = 19309.0;
  _ObjectsImportance about = {};
  ASSERT_TRUE(CZorvPlay::about_ball_weights(rig.wm(), 6, watch, &about));
  // The ball only breaks ties: a millionth of the least weight watched.
  EXPECT_DOUBLE_EQ(about.ball, 1e-6);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const double got = row.opp ? about.opps[row.i] : about.tmates[row.i];
    const double raised = row.opp ? watch.opps[row.i] : watch.tmates[row.i];
    EXPECT_EQ(got, row.watched ? raised : 0.0);
  }
  // Nobody stale about the ball, or no ball: no look about it.
  rig.set_opp(0, {10.0, 0.0}, PLAYER_TYPE_DEFAULT, 0);
  rig.set_tmate(1, {-19.9, 0.0}, PLAYER_TYPE_DEFAULT, 1);
  EXPECT_FALSE(CZorvPlay::about_ball_weights(rig.wm(), 6, watch, &about));
  rig.set_opp(0, {10.0, 0.0}, PLAYER_TYPE_DEFAULT, 5);
  rig.wm()->ball_pos.time = UNKNOWN_TIME;
  EXPECT_FALSE(CZorvPlay::about_ball_weights(rig.wm(), 6, watch, &about));
}

// In play, with the ball 4.5 m away (a narrow view, a see every cycle) seen in
// this cycle's see with its motion, the next see goes to an opponent near the
// ball unseen for 6 cycles, 70 degrees beside it; with the ball not in this
// see, or an opponent at it beyond the visible distance, the view stays on the
// ball.
TEST(PlayLookingWeights, TheViewLeavesAFreshBallForItsStalePlayersOneSeeAtATime) {
  const struct {
    const char* what;
    int ball_age;
    bool opp_at_ball;
    bool to_opp;
    double ball_dist = 4.5;
  } cases[] = {
      {"the ball in this see", 0, false, true},
      {"the ball in the see before", 1, false, false},
      {"an opponent at the ball", 0, true, false},
      // Within the visible distance the ball is seen wherever we look.
      {"an opponent at the ball, the ball 2 m away", 0, true, true, 2.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LookRig r({-10.0, 0.0});
    r.rig.set_play_mode("play_on");
    r.rig.registry()->GetSensorInfoPointer()->get_see_info()->time = r.rig.time();
    r.ball({30.0, c.ball_dist, c.ball_age}, c.ball_age);
    r.opp(0, {100.0, 8.0, 6});
    // Their nearest other player at the ball, or far from it.
    r.opp(1, c.opp_at_ball ? Seen{30.0, c.ball_dist + 0.5, 0} : Seen{180.0, 30.0, 0});
    const Look look = r.decide(true);
    EXPECT_TRUE(look.looked);
    EXPECT_LT(look.view_angle, 60.0);
    // Where the view goes: to the opponent, or within half a view of the ball.
    if (c.to_opp) {
      EXPECT_NEAR(look.dir, 100.0, 10.0);
    } else {
      EXPECT_NEAR(look.dir, 30.0, 25.0);
    }
  }
}

// A defender narrows his view angle to 0 (the ball straight ahead); in play,
// with the ball in this see, a look about the ball still goes to an opponent
// near it unseen for 6 cycles, within the cone of the view's width that holds
// the ball too. A midfielder's cone does the same; without the look the
// defender's view would go to the heavier object alone.
TEST(PlayLookingWeights, ADefendersLookAboutTheBallHoldsTheBallAndItsStalePlayers) {
  for (const int unum : {3, 7}) {
    SCOPED_TRACE(unum);
    LookRig r({-30.0, 0.0}, unum);
    r.rig.set_play_mode("play_on");
    r.rig.registry()->GetSensorInfoPointer()->get_see_info()->time = r.rig.time();
    r.ball({20.0, 15.0, 0}, 0);
    r.opp(0, {90.0, 12.0, 6});
    r.opp(1, {180.0, 30.0, 0});
    const Look look = r.decide();
    EXPECT_TRUE(look.looked);
    if (unum == 3) {
      EXPECT_EQ(look.view_angle, 0.0);
    }
    // Between the two, not on either alone.
    EXPECT_GT(look.dir, 25.0);
    EXPECT_LT(look.dir, 85.0);
  }
}

// Which opponent a look at the offside line watches: the second last toward
// their goal among those the line counts, ahead of the ball and unseen for 10
// cycles or more; his weight as the decision raised it (at least 1), everyone
// else's 0.
TEST(PlayLookingWeights, ALookAtTheOffsideLineWatchesItsStaleHolder) {
  const struct {
    const char* what;
    int holder_age;
    bool holder_lost;
    double ball_x;
    bool watched;
  } rows[] = {
      {"unseen for 12 cycles", 12, false, 0.0, true},
      {"unseen for 10 cycles", 10, false, 0.0, true},
      {"seen 9 cycles ago", 9, false, 0.0, false},
      {"the ball beyond him", 12, false, 35.0, false},
      // Lost long ago he no longer counts: the line is their 3, seen just now.
      {"lost", 12, true, 0.0, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    SkillsRig rig(9);
    rig.set_ball({row.ball_x, 0.0});
    rig.set_opp(0, {50.0, 0.0}, PLAYER_TYPE_GOALIE, 0);
    rig.set_opp(1, {30.0, 10.0}, PLAYER_TYPE_DEFAULT, row.holder_age);
    rig.set_opp(2, {25.0, -5.0}, PLAYER_TYPE_DEFAULT, 0);
    if (row.holder_lost) {
      rig.lose_opp(1, row.holder_age);
    }
    _ObjectsImportance watch = {};
    for (int k = 0; k < 11; k++) {
      watch.opps[k] = 0.5;
    }
    watch.opps[1] = 7.0;
    _ObjectsImportance line = {};
    ASSERT_EQ(CZorvPlay::offside_line_weights(rig.wm(), watch, &line), row.watched);
    if (row.watched) {
      EXPECT_EQ(line.opps[1], 7.0);
      EXPECT_DOUBLE_EQ(line.ball, 7e-6);
      EXPECT_EQ(line.opps[0] + line.opps[2], 0.0);
    }
  }
  // A holder the decision does not weigh still counts 1.
  SkillsRig rig(9);
  rig.set_ball({0.0, 0.0});
  rig.set_opp(0, {50.0, 0.0}, PLAYER_TYPE_GOALIE, 0);
  rig.set_opp(1, {30.0, 10.0}, PLAYER_TYPE_DEFAULT, 15);
  _ObjectsImportance line = {};
  ASSERT_TRUE(CZorvPlay::offside_line_weights(rig.wm(), _ObjectsImportance{}, &line));
  EXPECT_EQ(line.opps[1], 1.0);
}

// In play, with the ball 4.5 m away seen in this see and nobody at it, a
// forward's next see goes to the defender holding the offside line, unseen
// for 12 cycles 40 degrees to his left, though no view holds both; a defender
// keeps to the ball, and so does the forward when that defender was seen 5
// cycles ago.
TEST(PlayLookingWeights, AForwardLooksAtTheStaleDefenderHoldingTheOffsideLine) {
  const struct {
    int unum;
    int holder_age;
    bool to_holder;
  } cases[] = {{9, 12, true}, {9, 5, false}, {3, 12, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.unum) + ", holder seen " + std::to_string(c.holder_age) + " cycles ago");
    LookRig r({10.0, 0.0}, c.unum);
    r.rig.set_play_mode("play_on");
    r.rig.registry()->GetSensorInfoPointer()->get_see_info()->time = r.rig.time();
    r.ball({-60.0, 4.5, 0}, 0);
    r.opp(0, {0.0, 35.0, 0}, PLAYER_TYPE_GOALIE);
    r.opp(1, {40.0, 20.0, c.holder_age});
    const Look look = r.decide(true);
    EXPECT_TRUE(look.looked);
    if (c.to_holder) {
      EXPECT_NEAR(look.dir, 40.0, 30.0);
    } else {
      EXPECT_LT(look.dir, 0.0);
    }
  }
}
