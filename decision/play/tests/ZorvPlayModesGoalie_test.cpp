// The goalie's catch and his holding sequence, through Play: the direction of
// the catch, the conditions that forbid it, and the moves and the turn while he
// holds the ball, and his view wish on the way to his spot reaching the looking.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "decision/play/ZorvPlay.h"
#include "decision/skills/ZorvSkills.h"
#include "decision/skills/tests/ZorvSkillsRig_support.h"
#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "server/ZorvPlayMode.h"
#include "world_model/ZorvInfo.h"

namespace {

constexpr _Pos GOALIE_AT = {-48.0, 0.0};

_Pos seen_from(_Pos from, double dir, double dist) {
  return {from.x + dist * std::cos(dir * DEG_TO_RAD), from.y + dist * std::sin(dir * DEG_TO_RAD)};
}

// The first command of the array that is not a look, a say or a pointing one.
constexpr unsigned BODY_COMMANDS =
    BALL_COMMANDS_MASK | command_bit(COMMAND_DASH) | command_bit(COMMAND_MOVE) | command_bit(COMMAND_TURN);
const _Command* body_command(const _CommandsArray& commands) {
  for (int k = 0; k < commands.count; k++) {
    if (is_command_in(BODY_COMMANDS, commands.commands[k].name)) {
      return &commands.commands[k];
    }
  }
  return nullptr;
}

// Our goalie in our penalty area facing `body`, the ball still at `ball`, the
// last touch theirs.
struct GoalieRig {
  explicit GoalieRig(double body, _Pos ball) : body(body), ball(ball) {
    rig.set_play_mode("play_on");
    rig.registry()->GetPlayModePointer()->analyze_play_mode("play_on", rig.time());
    refresh();
  }
  // Our own record and the ball seen in this cycle.
  void refresh() {
    rig.set_self(GOALIE_AT, {0.0, 0.0}, body, 0.0, 8000.0, PLAYER_TYPE_GOALIE);
    rig.set_ball(ball);
    *rig.registry()->GetStrategyPointer()->GetLastKicker() = {rig.time() - 1, 0, TEAM_OPP, 9};
    rig.order_players();
  }
  const _Command* decide() {
    CZorvPlay* play = rig.registry()->GetPlayPointer();
    play->Play();
    return body_command(*play->GetCommandsArray());
  }
  SkillsRig rig{1};
  double body;
  _Pos ball;
};

}  // namespace

// The catch is turned toward the body axis by the half-angle of the catchable
// rectangle: atan(w / 2 / l), 22.62 degrees with the server's 1.0 and 1.2.
TEST(PlayModesGoalie, TheCatchTurnsTowardTheBodyAxis) {
  const struct {
    double body;
    double ball_dir;  // field direction from the goalie to the ball
    double catch_dir;
  } cases[] = {
      {0.0, 10.0, 10.0 - 22.62},     {0.0, -10.0, -10.0 + 22.62},    {0.0, 0.0, -22.62},
      {0.0, 90.0, 90.0 - 22.62},     {90.0, 100.0, 10.0 - 22.62},    {90.0, 60.0, -30.0 + 22.62},
      {170.0, -170.0, 20.0 - 22.62}, {-170.0, 170.0, -20.0 + 22.62}, {0.0, 180.0, 180.0 - 22.62},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "body " << c.body << ", ball at " << c.ball_dir);
    GoalieRig g(c.body, seen_from(GOALIE_AT, c.ball_dir, 0.8));
    const CZorvParameters* params = g.rig.registry()->GetParametersPointer();
    ASSERT_NEAR(std::atan(params->get_catchable_area_w() / 2 / params->get_catchable_area_l()) * RAD_TO_DEG,
                22.62, 0.005);
    const _Command* body = g.decide();
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->name, COMMAND_CATCH);
    EXPECT_NEAR(body->dir, c.catch_dir, 0.005);
    EXPECT_EQ(body->importance, 2);
  }
}

TEST(PlayModesGoalie, WhatForbidsTheCatch) {
  const struct {
    const char* what;
    _Pos ball;
    int ban;
    bool our_touch;
    const char* mode;
    bool caught;
  } cases[] = {
      {"in reach, in our area", {-47.2, 0.0}, 0, false, "play_on", true},
      {"a catch ban", {-47.2, 0.0}, 1, false, "play_on", false},
      {"our own last touch", {-47.2, 0.0}, 0, true, "play_on", false},
      {"beyond the catchable area", {-46.0, 0.0}, 0, false, "play_on", false},
      {"out of our penalty area", {-35.2, 0.0}, 0, false, "play_on", false},
      {"not in play_on", {-47.2, 0.0}, 0, false, "free_kick_r", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GoalieRig g(0.0, c.ball);
    if (c.ball.x > -36.0) {
      // Out of the area: the goalie stands there too, the ball as near.
      g.rig.set_self({c.ball.x - 0.8, 0.0}, {0.0, 0.0}, 0.0, 0.0, 8000.0, PLAYER_TYPE_GOALIE);
    }
    g.rig.registry()->GetInfoPointer()->set_catch_info(c.ban);
    if (c.our_touch) {
      *g.rig.registry()->GetStrategyPointer()->GetLastKicker() = {g.rig.time() - 1, 0, TEAM_OUR, 4};
    }
    g.rig.set_play_mode(c.mode);
    const _Command* body = g.decide();
    EXPECT_EQ(body != nullptr && body->name == COMMAND_CATCH, c.caught);
  }
}

// Holding the ball after his catch: a move to (-41, 0) in the first cycle, a
// turn to face +x in the second, a move to (-46, 0) in the fiftieth, and the
// ordinary decision in between.
TEST(PlayModesGoalie, TheHoldingSequence) {
  const struct {
    const char* what;
    bool penalty;  // the shoot-out's modes, in which the catch is not bound to play_on
    int ban;
    std::vector<int> moves_at;
  } cases[] = {
      {"after the referee's goalie_catch_ball", false, 0, {1, 50}},
      // In the shoot-out the ball in hand would be caught again but for the ban.
      {"in the shoot-out, the catch banned", true, 1, {1, 50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GoalieRig g(30.0, seen_from(GOALIE_AT, 30.0, 0.5));
    g.rig.registry()->GetPlayModePointer()->analyze_play_mode("goalie_catch_ball_l", g.rig.time());
    g.rig.set_play_mode("goalie_catch_ball_l");
    g.rig.registry()->GetInfoPointer()->set_penalty_play_mode(c.penalty);
    g.rig.registry()->GetInfoPointer()->set_catch_info(c.ban);
    for (int cycle = 1; cycle <= 52; cycle++) {
      SCOPED_TRACE(cycle);
      g.refresh();
      const _Command* body = g.decide();
      const bool moved = body != nullptr && body->name == COMMAND_MOVE && body->y == 0.0 &&
                         (body->x == -41.0 || body->x == -46.0);
      if (cycle == 1 || cycle == 50) {
        ASSERT_TRUE(moved);
        EXPECT_EQ(body->x, cycle == 1 ? -41.0 : -46.0);
      } else if (cycle == 2) {
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->name, COMMAND_TURN);
        EXPECT_DOUBLE_EQ(body->dir, -30.0);
      } else {
        EXPECT_FALSE(moved);
        EXPECT_FALSE(body != nullptr && body->name == COMMAND_CATCH);
      }
      g.rig.next_cycle();
    }
    EXPECT_EQ(g.rig.registry()->GetPlayPointer()->GetPlayState().catch_cycles, 52);
    g.rig.registry()->GetInfoPointer()->set_penalty_play_mode(false);
  }
  // Without the ban the shoot-out's held ball is caught again, which starts
  // the count afresh.
  GoalieRig g(30.0, seen_from(GOALIE_AT, 30.0, 0.5));
  g.rig.registry()->GetPlayModePointer()->analyze_play_mode("goalie_catch_ball_l", g.rig.time());
  g.rig.set_play_mode("goalie_catch_ball_l");
  g.rig.registry()->GetInfoPointer()->set_penalty_play_mode(true);
  g.rig.registry()->GetInfoPointer()->set_catch_info(0);
  const _Command* body = g.decide();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->name, COMMAND_CATCH);
  EXPECT_EQ(g.rig.registry()->GetPlayPointer()->GetPlayState().catch_cycles, 0);
  g.rig.registry()->GetInfoPointer()->set_penalty_play_mode(false);
}

// On his way back to his spot with a narrow view, the goalie's positioning may
// keep the ball in sight only with a view a little narrower than his own; the
// wish travels in his choice's record and the play hands it to this cycle's
// looking. Without it the looking has no view angle of its own (0).
TEST(PlayModesGoalie, HisViewWishReachesTheLooking) {
  struct Row {
    double body;
    _Pos ball;
    bool wish;
  };
  const std::vector<Row> rows = {
      {90.0, {-20.0, 0.0}, true},
      {-120.0, {20.0, -25.0}, true},
      {90.0, {0.0, 0.0}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.body << " " << row.ball.x << " " << row.ball.y);
    SkillsRig rig(1);
    CZorvClassPointers* p = rig.registry();
    CZorvInfo* info = p->GetInfoPointer();
    info->set_view_width(VIEW_WIDTH_NARROW);
    rig.set_self({-45.0, 8.0}, {0.0, 0.0}, row.body, 0.0, 8000.0, PLAYER_TYPE_GOALIE);
    rig.set_ball(row.ball);
    rig.set_tmate(5, {row.ball.x - 1.0, row.ball.y});
    rig.order_players();
    CZorvPlay* play = p->GetPlayPointer();
    play->Play();
    const double wished = p->GetSkillsPointer()->get_goalie_choice().view_angle;
    if (row.wish) {
      EXPECT_EQ(wished, info->get_view_angle(VIEW_WIDTH_NARROW) - 10.0);
      EXPECT_EQ(play->GetViewAngle(), wished);
    } else {
      EXPECT_EQ(wished, UNKNOWN_VALUE);
      EXPECT_EQ(play->GetViewAngle(), 0.0);
    }
  }
}
