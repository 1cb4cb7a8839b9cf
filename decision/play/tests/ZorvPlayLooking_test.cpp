/*
 * Checks parts of the looking decision in two ways. Four tests feed tables of inputs straight to
 * static CZorvPlay functions; the last two build a fresh SkillsRig for each row, place the player
 * and the ball, run one Play() and read the outcome from the command array or from the shared
 * CZorvStatics::SECURE_TIME. That static outlives the rigs, so the test that overwrites it sets it
 * again at its end.
 */
#include <gtest/gtest.h>

#include "decision/play/ZorvPlay.h"
#include "decision/play/tests/ZorvPlayCommands_support.h"
#include "decision/skills/tests/ZorvSkillsRig_support.h"
#include "frame/ZorvStatics.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvInfo.h"

TEST(PlayLooking, TheNeckSweepGoesAheadThenMinusThenPlusNinety) {
  struct Row {
    int mode;
    double neck;
    double moment;
    int next;
  };
  // The moment is the target angle less the present neck angle: in mode 1 with the neck at 30, -90
  // - 30 = -120.
  const Row rows[] = {
      {0, 30.0, -30.0, 1}, {1, 30.0, -120.0, 2}, {2, 30.0, 60.0, 0},
      {0, 0.0, 0.0, 1},    {1, -90.0, 0.0, 2},   {2, 90.0, 0.0, 0},
  };
  for (const Row& row : rows) {
    int mode = row.mode;
    EXPECT_DOUBLE_EQ(CZorvPlay::neck_sweep_moment(&mode, row.neck), row.moment)
        << row.mode << " " << row.neck;
    EXPECT_EQ(mode, row.next);
  }
}

TEST(PlayLooking, StaleInformationOrTheirSetPieceMakesALookAround) {
  struct Row {
    int own_age;
    int ball_age;
    int turn_cycles;
    bool around;
    bool forced;
  };
  // Ages of 10 and 20 are still fresh, 11 and 21 are stale; turn_cycles forces the look only from
  // 1 to 4.
  const Row rows[] = {
      {0, 0, 0, false, false}, {10, 20, 0, false, false}, {11, 0, 0, true, false},
      {0, 21, 0, true, false}, {0, 0, 1, true, true},     {0, 0, 4, true, true},
      {0, 0, 5, false, false}, {0, 0, -1, false, false},  {1000000, 0, 0, true, false},
  };
  for (const Row& row : rows) {
    // Starts as the opposite of the expected value, so the check fails unless the call writes the
    // flag, false included.
    bool forced = !row.forced;
    EXPECT_EQ(CZorvPlay::look_around_needed(row.own_age, row.ball_age, row.turn_cycles, &forced), row.around)
        << row.own_age << " " << row.ball_age << " " << row.turn_cycles;
    EXPECT_EQ(forced, row.forced);
  }
}

TEST(PlayLooking, TheSayWeightOfTheBallGrowsWithItsDistance) {
  struct Row {
    double r;
    double factor;
  };
  // The factor is 138.957 / (138.957 - r): 1 at no distance, about 1.56 at 50 m.
  const Row rows[] = {{0.0, 1.0},
                      {3.0, 138.95682782792647 / 135.95682782792647},
                      {50.0, 138.95682782792647 / 88.95682782792647}};
  for (const Row& row : rows) {
    EXPECT_DOUBLE_EQ(CZorvPlay::say_ball_weight_factor(row.r), row.factor) << row.r;
  }
  EXPECT_NEAR(CZorvPlay::say_ball_weight_factor(3.0), 1.022, 5e-4);
}

TEST(PlayLooking, TheTimingMarginAtItsBoundary) {
  struct Row {
    double distance;
    int margin;
  };
  // Kickable area 1.085 and the 0.1 m margin: 1.185 is still kickable.
  const Row rows[] = {{0.0, 30}, {1.185, 30}, {1.18500001, 10}, {40.0, 10}};
  for (const Row& row : rows) {
    EXPECT_EQ(CZorvPlay::timing_margin(row.distance, 1.085), row.margin) << row.distance;
  }
}

TEST(PlayLooking, PointingIsSwitchedOffOnceTheArmMayMoveAndStillPoints) {
  struct Row {
    int movable;
    int expires;
    int pointto_off;
  };
  // The off command needs both movable at 0 and expires above 0; the other rows each break one
  // condition or both.
  const Row rows[] = {{0, 5, 1}, {1, 5, 0}, {0, 0, 0}, {3, 0, 0}};
  for (const Row& row : rows) {
    SkillsRig rig(7);
    rig.set_self({-10.0, 0.0}, {0.0, 0.0}, 0.0);
    rig.set_ball({20.0, 0.0});
    rig.registry()->GetInfoPointer()->set_arm_info({row.movable, row.expires, {0.0, 0.0}});
    CZorvPlay* play = rig.registry()->GetPlayPointer();
    play->Play();
    EXPECT_EQ(count_of(*play->GetCommandsArray(), COMMAND_POINT_TO_OFF), row.pointto_off)
        << row.movable << " " << row.expires;
  }
}

TEST(PlayLooking, TheDecisionSetsTheSharedTimingMarginFromTheNextCycle) {
  struct Row {
    _Pos ball;
    int margin;
  };
  // Standing at (-10, 0): a ball 0.5 m ahead stays kickable, one 20 m away does not.
  const Row rows[] = {{{-9.5, 0.0}, 30}, {{10.0, 0.0}, 10}};
  for (const Row& row : rows) {
    SkillsRig rig(7);
    rig.set_self({-10.0, 0.0}, {0.0, 0.0}, 0.0);
    rig.set_ball(row.ball);
    rig.set_play_mode("half_time");  // no body command: the ball stays put
    // Neither expected margin is -1, so a value left from an earlier row cannot pass.
    CZorvStatics::SECURE_TIME.store(-1);
    rig.registry()->GetPlayPointer()->Play();
    EXPECT_EQ(CZorvStatics::SECURE_TIME.load(), row.margin) << row.ball.x;
  }
  CZorvStatics::SECURE_TIME.store(30);
}
