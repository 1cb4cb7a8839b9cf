#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "decision/conditions/ZorvConditions.h"
#include "decision/skills/ZorvSkills.h"
#include "decision/skills/tests/ZorvSkillsEstimates_support.h"
#include "decision/skills/tests/ZorvSkillsRig_support.h"
#include "decision/strategy/ZorvStrategy.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"

namespace {

// The interception estimates the decision prepares each cycle before the
// goalie's skill, in the state of a decision with the ball in play.
void prepare_estimates(SkillsRig& rig) {
  prepare_keeping_estimates(rig);
  rig.registry()->GetCachePointer()->set_action_state(1);
}

void sync_ball(SkillsRig& rig, FieldPlayer& fp) {
  const standin::SBall& ball = fp.field().ball();
  rig.set_ball({ball.pos.x, ball.pos.y}, {ball.vel.x, ball.vel.y});
}

struct Shot {
  _Pos from;
  _Pos aim;  // on our goal line
  double speed;
};

// Shots at our goal, the goalie starting at his formation position. He catches
// only inside our penalty area (the decision's rule); where the first estimate
// says he meets the ball there, he gets it within the estimate's cycles and one
// more, caught or within his reach.
TEST(ZorvSkillsGoalie, ShotsAreCaughtWhereTheEstimatesSay) {
  const Shot shots[] = {
      {{-30.0, 0.0}, {-52.5, 0.0}, 2.0},    {{-30.0, 10.0}, {-52.5, 3.0}, 2.5},
      {{-35.0, -15.0}, {-52.5, -5.0}, 2.2}, {{-25.0, 5.0}, {-52.5, 6.0}, 2.7},
      {{-40.0, 0.0}, {-52.5, -6.5}, 1.8},   {{-20.0, -8.0}, {-52.5, 2.0}, 1.5},
      {{-42.0, 12.0}, {-52.5, 0.0}, 2.4},   {{-30.0, 0.0}, {-52.5, 6.9}, 3.0},
  };
  int caught_count = 0;
  for (const Shot& s : shots) {
    SCOPED_TRACE(::testing::Message() << s.from.x << "," << s.from.y << " speed " << s.speed);
    SkillsRig rig(1);
    CZorvClassPointers* p = rig.registry();
    const _Pos home = p->GetStrategyPointer()->GetTmatePositionWhenDefends(s.from, 0);
    FieldPlayer fp(&rig, home, 0.0, 8000.0, 18);
    const double d = std::hypot(s.aim.x - s.from.x, s.aim.y - s.from.y);
    fp.field().ball().pos = {s.from.x, s.from.y};
    fp.field().ball().vel = {s.speed * (s.aim.x - s.from.x) / d, s.speed * (s.aim.y - s.from.y) / d};
    sync_ball(rig, fp);
    prepare_estimates(rig);
    const _KeepBall first = *p->GetCachePointer()->get_first_tmate_to_keep_ball();
    const bool reachable = first.index == 0 &&
                           CZorvConditions::is_pos_in_region(first.ball_pos, CZorvStatics::PENALTY_AREA, 0.0);
    const int predicted = first.dash_cycles + first.turn_cycles;
    bool caught = false;
    int reached_at = -1;
    for (int cycles = 0; cycles < 40 && !caught; cycles++) {
      const standin::SFieldPlayer& g = fp.player();
      const standin::SBall& ball = fp.field().ball();
      const double dist = std::hypot(ball.pos.x - g.pos.x, ball.pos.y - g.pos.y);
      if (dist <= p->GetParametersPointer()->get_catchable_area() && reached_at < 0) {
        reached_at = cycles;
      }
      const double rel = std::atan2(ball.pos.y - g.pos.y, ball.pos.x - g.pos.x) * 180.0 / M_PI - g.body;
      if (CZorvConditions::is_pos_in_region({g.pos.x, g.pos.y}, CZorvStatics::PENALTY_AREA, 0.0) &&
          fp.field().Catch(0, p->GetUtilityPointer()->normalize_dir(rel)) == standin::ECatch::Caught) {
        caught = true;
        break;
      }
      if (ball.pos.x < -52.5) {
        break;  // past the goal line
      }
      sync_ball(rig, fp);
      prepare_estimates(rig);
      _CommandsArray commands = empty_commands();
      commands.count = 0;
      p->GetSkillsPointer()->DoCatchBall(&commands);
      fp.play(commands);
    }
    if (reachable) {
      EXPECT_GE(reached_at, 0) << "predicted " << predicted;
      EXPECT_LE(reached_at, predicted + 1);
    }
    caught_count += caught ? 1 : 0;
  }
  EXPECT_GE(caught_count, 6);
}

// For a grid of still balls in front of our goal, the goalie settles between
// the ball and the centre of our goal.
TEST(ZorvSkillsGoalie, PositioningPutsTheGoalieBetweenBallAndGoal) {
  for (double x = -45.0; x <= 30.0; x += 15.0) {
    for (double y = -30.0; y <= 30.0; y += 15.0) {
      SCOPED_TRACE(::testing::Message() << "ball " << x << "," << y);
      SkillsRig rig(1);
      CZorvClassPointers* p = rig.registry();
      FieldPlayer fp(&rig, {-50.0, 0.0}, 0.0, 8000.0, 18);
      fp.field().ball().pos = {x, y};
      // A teammate of ours is first to the ball: the goalie keeps his place.
      rig.set_tmate(5, {x + 0.5, y});
      for (int cycle = 0; cycle < 60; cycle++) {
        sync_ball(rig, fp);
        rig.set_tmate(5, {x + 0.5, y});
        prepare_estimates(rig);
        _CommandsArray commands = empty_commands();
        commands.count = 0;
        p->GetSkillsPointer()->DoCatchBall(&commands);
        fp.play(commands);
      }
      const _Pos g = {fp.player().pos.x, fp.player().pos.y};
      const _Pos goal = CZorvStatics::SELF_GOAL_CENTER_POS;
      EXPECT_GE(g.x, -52.5);
      EXPECT_LT(CZorvUtility::pp_dist(g, {x, y}), CZorvUtility::pp_dist(goal, {x, y}));
      // Near the line from the ball to the goal mouth.
      const _Pos foot = CZorvUtility::get_height(g, {x, y}, goal);
      EXPECT_LT(CZorvUtility::pp_dist(g, foot), 4.0);
      EXPECT_TRUE(CZorvConditions::is_pos_in_region(g, CZorvStatics::PENALTY_AREA, 0.0));
    }
  }
}

TEST(ZorvSkillsGoalie, OnTheSpotItOnlyFacesThePlay) {
  SkillsRig rig(1);
  CZorvClassPointers* p = rig.registry();
  CZorvSkills* skills = p->GetSkillsPointer();
  rig.set_ball({0.0, 0.0});
  rig.set_tmate(5, {0.5, 0.0});
  rig.set_self({-50.0, 0.0}, {0.0, 0.0}, 0.0, 0.0, 8000.0, 18);
  prepare_estimates(rig);
  _CommandsArray commands = empty_commands();
  commands.count = 0;
  ASSERT_TRUE(skills->DoCatchBall(&commands));
  // Find where it wants to stand by following its commands on the field.
  FieldPlayer fp(&rig, {-50.0, 0.0}, 0.0, 8000.0, 18);
  fp.field().ball().pos = {0.0, 0.0};
  for (int cycle = 0; cycle < 60; cycle++) {
    sync_ball(rig, fp);
    rig.set_tmate(5, {0.5, 0.0});
    prepare_estimates(rig);
    commands = empty_commands();
    commands.count = 0;
    skills->DoCatchBall(&commands);
    fp.play(commands);
  }
  // Now on the spot: facing the play, across the bisector (180 here) turned 15
  // degrees toward the ball, by a turn; already facing so, he holds the spot
  // with a body command all the same: a dash along his body onto it, or a
  // turn of what is left (half the cycles of a match went without one).
  sync_ball(rig, fp);
  prepare_estimates(rig);
  // With the ball level with him, he faces the bisector less 105 degrees.
  rig.set_self({fp.player().pos.x, fp.player().pos.y}, {0.0, 0.0}, 75.0, 0.0, 8000.0, 18);
  commands = empty_commands();
  commands.count = 0;
  EXPECT_TRUE(skills->DoCatchBall(&commands));
  ASSERT_EQ(commands.count, 1);
  const _Command& hold = commands.commands[0];
  EXPECT_TRUE(hold.name == COMMAND_DASH || (hold.name == COMMAND_TURN && std::fabs(hold.dir) < 5.0))
      << hold.name << " " << hold.dir;
  commands = empty_commands();
  commands.count = 0;
  rig.set_self({fp.player().pos.x, fp.player().pos.y}, {0.0, 0.0}, 0.0, 0.0, 8000.0, 18);
  EXPECT_TRUE(skills->DoCatchBall(&commands));
  ASSERT_EQ(commands.count, 1);
  EXPECT_EQ(commands.commands[0].name, COMMAND_TURN);
  EXPECT_NEAR(std::fabs(commands.commands[0].dir), 75.0, 1e-6);
}

// Facing the play, the goalie stood square to the line from the ball to the
// goal, so the ball lay at the very edge of his neck's reach (90 degrees): in a
// match the watching step turned his body to the ball and the next cycle's
// facing turned it back, a turn each way cycle after cycle (over a hundred pairs
// of opposite turns a match, each goalie). Rows: a teammate carries the ball
// across the pitch in front of our goal, near or far, either way, or sways it
// from side to side straight in front of him; the goalie follows it and watches
// it. Once settled he keeps the ball within his neck's reach with room to spare,
// and never turns one way and straight back.
TEST(ZorvSkillsGoalie, FacingThePlayKeepsTheBallWithinTheNecksReach) {
  struct Row {
    _Pos ball;
    double vy;      // the carrier's pace across the pitch
    double wobble;  // and a sway from side to side, every other cycle
  };
  const Row rows[] = {
      {{-25.0, -12.0}, 0.3, 0.0},
      {{-25.0, 12.0}, -0.3, 0.0},
      {{0.0, -20.0}, 0.4, 0.0},
      {{0.0, 20.0}, -0.4, 0.0},
      {{-35.0, -8.0}, 0.2, 0.0},
      {{-35.0, 8.0}, -0.2, 0.0},
      // Straight in front of him, a little to one side and then the other.
      {{-30.0, 0.0}, 0.0, 0.6},
      {{-15.0, 0.0}, 0.0, 1.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "ball " << row.ball.x << "," << row.ball.y << " pace " << row.vy);
    SkillsRig rig(1);
    CZorvClassPointers* p = rig.registry();
    CZorvSkills* skills = p->GetSkillsPointer();
    const CZorvUtility* u = p->GetUtilityPointer();
    FieldPlayer fp(&rig, {-50.0, 0.0}, 0.0, 8000.0, 18);
    _Pos ball = row.ball;
    int back_and_forth = 0;  // a big turn right after a big turn the other way
    double last_turn = 0.0;
    double worst = 0.0;
    for (int cycle = 0; cycle < 60; cycle++) {
      ball.y += row.vy + (cycle % 2 == 0 ? row.wobble : -row.wobble);
      fp.field().ball().pos = {ball.x, ball.y};
      sync_ball(rig, fp);
      rig.set_tmate(5, {ball.x + 0.5, ball.y});
      prepare_estimates(rig);
      _CommandsArray commands = empty_commands();
      commands.count = 0;
      skills->DoCatchBall(&commands);
      skills->DoLookSmart(&commands, u->pp_dir(p->GetInfoPointer()->get_pos(), ball), 1);
      double turn = 0.0;
      for (int k = 0; k < commands.count; k++) {
        if (commands.commands[k].name == COMMAND_TURN) {
          turn = commands.commands[k].dir;
        }
      }
      fp.play(commands);
      if (cycle >= 20) {
        back_and_forth += std::fabs(turn) > 30.0 && std::fabs(last_turn) > 30.0 && turn * last_turn < 0.0;
        const standin::SFieldPlayer& g = fp.player();
        const double rel = u->sub_dir(u->pp_dir({g.pos.x, g.pos.y}, ball), g.body);
        worst = std::max(worst, std::fabs(rel));
      }
      last_turn = turn;
    }
    EXPECT_EQ(back_and_forth, 0);
    EXPECT_LT(worst, p->GetParametersPointer()->get_max_neck_ang() - 5.0);
  }
}

// In a penalty shoot-out the goalie goes by his own keeper record; when he has
// none (not among those who reach the ball) no record at index -1 is read: he
// takes his position.
TEST(ZorvSkillsGoalie, PenaltyWithoutOwnKeeperRecordTakesAPosition) {
  SkillsRig rig(1);
  CZorvClassPointers* p = rig.registry();
  CZorvCache* cache = p->GetCachePointer();
  p->GetInfoPointer()->set_penalty_play_mode(true);
  rig.set_self({-50.0, 0.0}, {0.0, 0.0}, 0.0, 0.0, 8000.0, 18);
  rig.set_ball({-40.0, 5.0});
  cache->set_next_ball_pos_without_kick({-40.0, 5.0});
  _KeepBall* f = cache->get_first_tmate_to_keep_ball();
  *f = _KeepBall();
  f->team = 0;
  f->index = 5;
  f->ball_pos = {-40.0, 5.0};
  cache->get_tmates_to_keep_ball()->clear();
  _CommandsArray commands = empty_commands();
  commands.count = 0;
  EXPECT_TRUE(p->GetSkillsPointer()->DoCatchBall(&commands));
  ASSERT_EQ(commands.count, 1);
  EXPECT_TRUE(commands.commands[0].name == COMMAND_DASH || commands.commands[0].name == COMMAND_TURN);
}

// With the ball far away the goalie tries a forward and a backward move. Going
// back to his spot forward would turn the ball out of his neck's reach; the
// backward move keeps it in view, so that one is kept, as its own command. With
// no see coming next cycle (a wide view) the view does not choose, and the
// forward run, which begins with a half turn, still gives way: at each kick-off
// he turned his back to the play toward a spot behind him, and in the next
// cycle, a see's, turned straight back to run there backward.
TEST(ZorvSkillsGoalie, TheBackwardCandidateKeepsTheBallInView) {
  for (const _ViewWidth width : {VIEW_WIDTH_NARROW, VIEW_WIDTH_WIDE}) {
    SCOPED_TRACE(testing::Message() << "view width " << width);
    SkillsRig rig(1);
    CZorvClassPointers* p = rig.registry();
    CZorvCache* cache = p->GetCachePointer();
    p->GetInfoPointer()->set_view_width(width);
    ASSERT_EQ(p->GetConditionsPointer()->is_receiving_see_info_next_cycle(), width == VIEW_WIDTH_NARROW);
    rig.set_self({-40.0, 0.0}, {0.0, 0.0}, 0.0, 0.0, 8000.0, 18);
    rig.set_ball({20.0, 5.0});
    rig.set_tmate(5, {19.0, 5.0});
    prepare_estimates(rig);
    ASSERT_EQ(cache->get_first_tmate_to_keep_ball()->index, 5);
    _CommandsArray commands = empty_commands();
    commands.count = 0;
    ASSERT_TRUE(p->GetSkillsPointer()->DoCatchBall(&commands));
    ASSERT_EQ(commands.count, 1);
    EXPECT_EQ(commands.commands[0].name, COMMAND_DASH);
    EXPECT_LT(commands.commands[0].power, 0.0);
    // At 0.7 of the sustainable speed: a backward dash pushes 0.7 of its power,
    // so this is the sustainable speed's own power, what recovery brings back.
    const double sustainable = p->GetSkillsPointer()->get_sustainable_speed(true);
    EXPECT_NEAR(commands.commands[0].power, -sustainable * 0.7 / (0.7 * 0.006), 1e-6);
    // Played as it is sent, it lands where the world model predicts it.
    const _Pos predicted = p->GetInfoPointer()->get_next_self_position(&commands);
    FieldPlayer fp(&rig, {-40.0, 0.0}, 0.0, 8000.0, 18);
    const double after = fp.play(commands);
    EXPECT_EQ(fp.sent().back().substr(fp.sent().back().size() - 5), " 180)");
    EXPECT_NEAR(after, 8000.0 - 45.0, 0.05);
    // The text carries a tenth of the power.
    EXPECT_NEAR(fp.player().pos.x, predicted.x, 0.05 * 0.7 * 0.006);
    EXPECT_NEAR(fp.player().pos.y, predicted.y, 1e-12);
    EXPECT_LT(fp.player().pos.x, -40.0);
  }
}

}  // namespace

// Before their penalty kick is taken (setup and ready) the goalie keeps within
// 14 m of his goal line and the goal's width, where the referee lets him be: he
// went for the ball on the mark in the ready time and the referee kept putting
// him back. Once the kick is taken he may go for it. Each row: the mode, the
// goalie's spot; whether his next position comes nearer the ball than he is.
TEST(ZorvSkillsGoalie, BeforeTheirPenaltyKickTheGoalieKeepsToHisLine) {
  struct Row {
    const char* mode;
    _Pos own;
    bool toward_ball;
  };
  const std::vector<Row> rows = {
      {"penalty_ready_r", {-36.0, 0.0}, false},  // beyond the 14 m: back
      {"penalty_setup_r", {-36.0, 0.0}, false},
      {"penalty_ready_r", {-45.0, 9.0}, false},  // beside the goal: not out for the ball
      {"penalty_taken_r", {-36.0, 0.0}, true},   // the kick is taken: out for the ball
  };
  for (const Row& row : rows) {
    SkillsRig rig(1);
    CZorvClassPointers* p = rig.registry();
    CZorvCache* cache = p->GetCachePointer();
    CZorvInfo* info = p->GetInfoPointer();
    info->set_penalty_play_mode(true);
    rig.set_play_mode(row.mode);
    const _Pos ball = {-52.5 + 42.5, 0.0};  // their taker's mark
    rig.set_self(row.own, {0.0, 0.0}, 0.0, 0.0, 8000.0, 18);
    rig.set_ball(ball);
    rig.set_opp(9, {ball.x + 3.0, 0.0});  // their taker behind the ball
    prepare_estimates(rig);
    cache->set_action_state(0);
    _CommandsArray commands = empty_commands();
    commands.count = 0;
    p->GetSkillsPointer()->DoCatchBall(&commands);
    const _Pos next = info->get_next_self_position(&commands);
    const bool nearer = CZorvUtility::pp_dist(next, ball) < CZorvUtility::pp_dist(row.own, ball) - 0.05;
    EXPECT_EQ(nearer, row.toward_ball)
        << row.mode << " at " << row.own.x << "," << row.own.y << ": next " << next.x << "," << next.y;
  }
}

// Before their penalty kick a goalie outside the box the referee allows runs to
// it, though the ball on the mark is far: from beside the goal line (where he
// waited at our kick) or from up the pitch a walk takes longer than the setup,
// and the referee put him into his goal. Inside the box a far ball leaves him
// at his sustainable pace.
TEST(ZorvSkillsGoalie, BeforeTheirPenaltyKickAGoalieOutsideTheBoxRuns) {
  struct Row {
    const char* mode;
    _Pos own;
    bool runs;
  };
  const std::vector<Row> rows = {
      {"penalty_setup_r", {-55.5, 25.0}, true},  // his spot at our kick
      {"penalty_setup_r", {-20.0, -25.0}, true},
      {"penalty_setup_r", {-51.0, 6.0}, false},  // in the box: his own pace
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    // Facing where he goes: the first command turns him there, the dash is
    // the one after it.
    double body = 0.0;
    _CommandsArray commands = empty_commands();
    for (int attempt = 0; attempt < 3; attempt++) {
      SkillsRig rig(1);
      CZorvClassPointers* p = rig.registry();
      p->GetInfoPointer()->set_penalty_play_mode(true);
      rig.set_play_mode(row.mode);
      const _Pos ball = {-52.5 + 42.5, 0.0};
      rig.set_self(row.own, {0.0, 0.0}, body, 0.0, 8000.0, 18);
      rig.set_ball(ball);
      rig.set_opp(9, {ball.x + 3.0, 0.0});
      prepare_estimates(rig);
      p->GetCachePointer()->set_action_state(0);
      commands = empty_commands();
      commands.count = 0;
      p->GetSkillsPointer()->DoCatchBall(&commands);
      ASSERT_GE(commands.count, 1);
      if (commands.commands[0].name != COMMAND_TURN) {
        break;
      }
      body = p->GetUtilityPointer()->add_dir(body, commands.commands[0].dir);
    }
    ASSERT_EQ(commands.commands[0].name, COMMAND_DASH);
    EXPECT_EQ(commands.commands[0].power > 99.0, row.runs) << commands.commands[0].power;
  }
}
