#include "decision/ZorvSkills.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "decision/ZorvCalculatePositions.h"
#include "decision/ZorvStrategy.h"
#include "decision/tests/ZorvSkillsRig_support.h"
#include "frame/ZorvStatics.h"
#include "frame/ZorvUtility.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvMessage.h"

namespace {

constexpr int NO_LIMIT = 32767;

// The interception estimate of the run to a target lying still, from the
// player's current state: turn and dash cycles, forward or facing away.
int estimate(SkillsRig& rig, _Pos target, double tolerance, bool backward, int max_cycles) {
  CZorvClassPointers* p = rig.registry();
  _KeepBall kb = {};
  kb.area = CZorvStatics::PITCH_AREA_WITH_MARK;
  kb.ball_pos = target;
  kb.turn_tolerance = tolerance;
  CZorvInfo* info = p->GetInfoPointer();
  info->set_keep_ball_parameters(&kb, 0, info->get_unum() - 1, 0, 0, false, true, 0, 0, 0);
  const CZorvStrategy* strategy = p->GetStrategyPointer();
  const size_t table = backward ? strategy->GetBackwardDashesDistanceArray(kb.player_type).size()
                                : strategy->GetForwardDashesDistanceArray(kb.player_type).size();
  kb.max_cycles = std::min(max_cycles, static_cast<int>(table));
  kb.radius -= CZorvStatics::SECURE_MARGIN_DIST;
  kb.reach = kb.radius;
  if (backward) {
    kb.body_dir = p->GetUtilityPointer()->add_dir(kb.body_dir, 180.0);
  }
  _KeepBallStrategy strategy_backward;
  strategy_backward.flags = KEEP_BALL_BACKWARD;
  if (!p->GetCalculatePositionsPointer()->calc_position_to_keep_ball(
          &kb, backward ? &strategy_backward : nullptr, false)) {
    return NO_LIMIT;
  }
  return kb.turn_cycles + kb.dash_cycles;
}

struct RunCase {
  const char* what;
  _Pos target;
  double body;
  double stamina;
  int type;
  int max_backward;  // 0: forward only
};

// A player sent to targets in every direction, near and far, at several
// stamina levels, arrives within the distance it aims for (its control radius
// less the safety margin) in no more cycles than estimated plus one, never
// dashing below the stamina it keeps safe.
TEST(ZorvSkillsMove, GoToPositionArrivesOnTheStandinField) {
  const RunCase cases[] = {
      {"in front, near", {3.0, 0.0}, 0.0, 8000.0, 0, 0},
      {"in front, far", {40.0, 0.0}, 0.0, 8000.0, 0, 0},
      {"beside", {0.0, 12.0}, 0.0, 8000.0, 0, 0},
      {"beside, other side", {0.0, -12.0}, 0.0, 8000.0, 3, 0},
      {"behind, far", {-30.0, 0.0}, 0.0, 8000.0, 0, 0},
      {"behind, far, backward allowed", {-30.0, 0.0}, 0.0, 8000.0, 0, 5},
      {"behind, near, backward allowed", {-2.5, 0.0}, 0.0, 8000.0, 0, 5},
      {"behind and aside, backward allowed, another type", {-2.0, -1.0}, 20.0, 8000.0, 7, 5},
      {"behind, backward allowed, half stamina", {-1.8, 0.6}, 0.0, 4000.0, 3, 5},
      {"behind, backward allowed, near the safe level", {-2.5, 0.0}, 0.0, 2600.0, 0, 5},
      {"across the pitch", {-45.0, 30.0}, 30.0, 8000.0, 5, 0},
      {"corner to corner", {50.0, -32.0}, 90.0, 8000.0, 12, 0},
      {"half stamina", {25.0, 10.0}, 0.0, 4000.0, 0, 0},
      {"near the safe level", {25.0, 10.0}, 0.0, 2600.0, 0, 0},
      {"below the safe level", {10.0, 0.0}, 0.0, 2300.0, 0, 0},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    SkillsRig rig;
    CZorvClassPointers* p = rig.registry();
    CZorvSkills* skills = p->GetSkillsPointer();
    FieldPlayer fp(&rig, {0.0, 0.0}, c.body, c.stamina, c.type);
    const CZorvParameters* params = p->GetParametersPointer();
    const double aim = params->get_h_kickable_area(c.type) - CZorvStatics::SECURE_MARGIN_DIST;
    const double safe = params->get_recover_dec_thr() * params->get_stamina_max();
    int predicted = estimate(rig, c.target, 5.0, false, NO_LIMIT);
    if (c.max_backward != 0) {
      predicted =
          std::min(predicted, estimate(rig, c.target, 5.0, true, std::min(c.max_backward, predicted)));
    }
    ASSERT_NE(predicted, NO_LIMIT);
    int cycles = 0;
    bool arrived = false;
    for (; cycles < 400; cycles++) {
      const double d = std::hypot(fp.player().pos.x - c.target.x, fp.player().pos.y - c.target.y);
      if (d <= aim) {
        arrived = true;
        break;
      }
      _CommandsArray commands = empty_commands();
      commands.count = 0;
      const double before = fp.player().stamina;
      skills->DoGoToPosition(&commands, c.target, params->get_h_speed_dash_max(c.type), 5.0, c.max_backward,
                             0, NO_LIMIT, false, 1);
      ASSERT_LE(commands.count, 1);
      const double after = fp.play(commands);
      if (commands.count == 1 && commands.commands[0].name == COMMAND_DASH) {
        // Below the safe level a dash spends only what recovery brought back.
        EXPECT_GE(after, std::min(before, safe)) << "cycle " << cycles;
      }
    }
    EXPECT_TRUE(arrived);
    if (c.stamina >= 4000.0) {
      // The estimate runs full dashes: where the stamina cuts them it is no bound.
      EXPECT_LE(cycles, predicted + 1) << "predicted " << predicted;
    }
  }
}

// Near behind, the backward run wins: no turn, a backward dash, and the body
// keeps facing where it faced. Far behind, it cannot make it in its few cycles
// and the player turns first. A backward dash pushes 0.7 of a forward one: at
// 4 m the turn and four forward dashes (0.6, 1.44, 2.376, 3.3504 past the
// 3.015 to cover) take five cycles, and so do five backward dashes (0.42,
// 1.008, 1.6632, 2.3453, 3.0381), which is no gain.
TEST(ZorvSkillsMove, BackwardRunWinsOnlyWhereItIsShorter) {
  struct Case {
    _Pos target;
    int max_backward;
    int min_for_backward;
    bool backward_expected;
  };
  const Case cases[] = {
      {{-2.5, 0.0}, 5, 0, true},   {{-2.5, 0.5}, 5, 0, true},
      {{-30.0, 0.0}, 5, 0, false}, {{-2.5, 0.0}, 0, 0, false},  // no backward cycles allowed
      {{-2.5, 0.0}, 5, 50, false},  // the forward run is shorter than the minimum for a retry
      {{-4.0, 0.0}, 5, 0, false},   // backward only ties the forward run
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.target.x << "," << c.target.y << " back " << c.max_backward);
    SkillsRig rig;
    CZorvSkills* skills = rig.registry()->GetSkillsPointer();
    FieldPlayer fp(&rig, {0.0, 0.0}, 0.0, 8000.0, 0);
    _CommandsArray commands = empty_commands();
    commands.count = 0;
    ASSERT_TRUE(skills->DoGoToPosition(&commands, c.target, 1.0, 5.0, c.max_backward, c.min_for_backward,
                                       NO_LIMIT, false, 1));
    ASSERT_EQ(commands.count, 1);
    if (c.backward_expected) {
      EXPECT_EQ(commands.commands[0].name, COMMAND_DASH);
      EXPECT_LT(commands.commands[0].power, 0.0);
      for (int k = 0; k < 10 && commands.count == 1; k++) {
        fp.play(commands);
        EXPECT_NEAR(fp.player().body, 0.0, 1e-9);
        commands = empty_commands();
        commands.count = 0;
        skills->DoGoToPosition(&commands, c.target, 1.0, 5.0, c.max_backward, c.min_for_backward, NO_LIMIT,
                               false, 1);
      }
      // The backward dash goes out turned round; later dashes may brake.
      ASSERT_FALSE(fp.sent().empty());
      EXPECT_EQ(fp.sent().front().substr(fp.sent().front().size() - 5), " 180)") << fp.sent().front();
      EXPECT_LE(std::hypot(fp.player().pos.x - c.target.x, fp.player().pos.y - c.target.y), 0.985 + 1e-9);
    } else {
      EXPECT_EQ(commands.commands[0].name, COMMAND_TURN);
    }
  }
}

TEST(ZorvSkillsMove, GoToPositionWithoutRunsOrEffectAppendsNothing) {
  SkillsRig rig;
  CZorvSkills* skills = rig.registry()->GetSkillsPointer();
  rig.set_self({0.0, 0.0}, {0.0, 0.0}, 0.0);
  _CommandsArray commands = empty_commands();
  commands.count = 0;
  EXPECT_FALSE(skills->DoGoToPosition(&commands, {10.0, 0.0}, 1.0, 5.0, 0, 0, 0, false, 1));
  EXPECT_EQ(commands.count, 0);
  // A speed so small that the dash power stays under the threshold.
  EXPECT_FALSE(skills->DoGoToPosition(&commands, {10.0, 0.0}, 0.05, 5.0, 0, 0, NO_LIMIT, false, 1));
  EXPECT_EQ(commands.count, 0);
  // The backward speed scaled to stay sustainable: 0.3 * 0.7 = 0.21, which a
  // backward dash of power 50 gives (0.7 * 50 * 0.006).
  rig.set_self({0.0, 0.0}, {0.0, 0.0}, 0.0);
  EXPECT_TRUE(skills->DoGoToPosition(&commands, {-2.5, 0.0}, 0.3, 5.0, 5, 0, NO_LIMIT, true, 0));
  ASSERT_EQ(commands.count, 1);
  EXPECT_NEAR(commands.commands[0].power, -50.0, 1e-6);
  EXPECT_EQ(commands.commands[0].importance, 0);
}

TEST(ZorvSkillsMove, GoToBallFollowsTheRecord) {
  SkillsRig rig;
  CZorvSkills* skills = rig.registry()->GetSkillsPointer();
  rig.set_self({0.0, 0.0}, {0.0, 0.0}, 0.0);
  _KeepBall kb = {};
  kb.player_type = 0;
  kb.player_pos = {0.0, 0.0};
  kb.ball_pos = {10.0, 0.0};
  kb.radius = 1.0;
  kb.turn_cycles = 1;
  kb.turn_angle = 40.0;
  _CommandsArray commands = empty_commands();
  commands.count = 0;
  EXPECT_TRUE(skills->DoGoToBall(&commands, &kb, 1));
  ASSERT_EQ(commands.count, 1);
  EXPECT_EQ(commands.commands[0].name, COMMAND_TURN);
  EXPECT_DOUBLE_EQ(commands.commands[0].dir, 40.0);
  kb.turn_angle = 3.0;  // no effect: the dash instead
  EXPECT_TRUE(skills->DoGoToBall(&commands, &kb, 1));
  ASSERT_EQ(commands.count, 2);
  EXPECT_EQ(commands.commands[1].name, COMMAND_DASH);
  EXPECT_NEAR(commands.commands[1].power, 100.0, 1e-6);
  EXPECT_FALSE(skills->DoGoToBall(&commands, nullptr, 1));
}

// The eleventh command is refused: a full array stays as it was and the skill
// reports that it did not act.
TEST(ZorvSkillsMove, FullArrayRefusesTheCommand) {
  SkillsRig rig;
  CZorvSkills* skills = rig.registry()->GetSkillsPointer();
  rig.set_self({0.0, 0.0}, {0.0, 0.0}, 0.0);
  _CommandsArray commands = empty_commands();
  commands.count = COMMANDS_ARRAY_SIZE;
  const _CommandsArray before = commands;
  // A dash that is not appended is no action; a turn counts as tried.
  EXPECT_FALSE(skills->DoGoToPosition(&commands, {10.0, 0.0}, 1.0, 5.0, 0, 0, NO_LIMIT, false, 1));
  skills->DoGoToPosition(&commands, {0.0, 10.0}, 1.0, 5.0, 0, 0, NO_LIMIT, false, 1);
  EXPECT_EQ(commands.count, COMMANDS_ARRAY_SIZE);
  EXPECT_EQ(0, std::memcmp(&before, &commands, sizeof(commands)));
}

TEST(ZorvSkillsMove, SpeedDashAndDormantMembers) {
  SkillsRig rig;
  CZorvSkills* skills = rig.registry()->GetSkillsPointer();
  EXPECT_EQ(skills->DoSpeedDash(1.0, 1).name, COMMAND_UNKNOWN);
  rig.set_self({0.0, 0.0}, {0.3, 0.4}, 0.0);
  const _Command c = skills->DoSpeedDash(1.0, 1);
  EXPECT_EQ(c.name, COMMAND_DASH);
  EXPECT_NEAR(c.power, (std::sqrt(1.0 - 0.16) - 0.3) / 0.006, 1e-9);
  // A negative gain is a backward dash: 0.7 of the push per unit of power.
  EXPECT_NEAR(skills->DoSpeedDash(-1.0, 1).power, (-std::sqrt(1.0 - 0.16) - 0.3) / (0.7 * 0.006), 1e-9);
  EXPECT_NEAR(skills->DoSpeedDash(0.2, 1).power, -0.3 / (0.7 * 0.006), 1e-9);
  _CommandsArray commands = empty_commands();
  commands.count = 0;
  EXPECT_FALSE(skills->DoDemarcate(&commands, nullptr));
  EXPECT_EQ(commands.count, 0);
}

TEST(ZorvSkillsMove, SustainableSpeedAndArmRule) {
  SkillsRig rig;
  CZorvClassPointers* p = rig.registry();
  CZorvSkills* skills = p->GetSkillsPointer();
  rig.set_self({0.0, 0.0}, {0.0, 0.0}, 0.0, 0.0, 8000.0);
  const double full = 45.0 * 0.006;
  EXPECT_NEAR(skills->get_sustainable_speed(false), full, 1e-12);
  rig.set_self({0.0, 0.0}, {0.0, 0.0}, 0.0, 0.0, 8000.0 - 1e-11);
  EXPECT_NEAR(skills->get_sustainable_speed(false), full, 1e-12);
  EXPECT_NEAR(skills->get_sustainable_speed(true), 0.8 * full, 1e-12);

  // Pressing without a target: a pointto off only while the arm still points.
  p->GetCachePointer()->set_our_offside_line(-60.0);
  p->GetStrategyPointer()->GetPressingStrategy()->active = false;
  _CommandsArray commands = empty_commands();
  commands.count = 0;
  _ObjectsImportance weights = {};
  p->GetInfoPointer()->set_arm_info({0, 3, {0.0, 0.0}});
  EXPECT_FALSE(skills->DoPressing(&commands, &weights));
  ASSERT_EQ(commands.count, 1);
  EXPECT_EQ(commands.commands[0].name, COMMAND_POINT_TO_OFF);
  commands.count = 0;
  p->GetInfoPointer()->set_arm_info({0, 0, {0.0, 0.0}});
  EXPECT_FALSE(skills->DoPressing(&commands, &weights));
  EXPECT_EQ(commands.count, 0);
}

}  // namespace
