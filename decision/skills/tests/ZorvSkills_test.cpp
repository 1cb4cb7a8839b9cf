/*
 * Runs the skills against a small world built by SkillsRig and checks the commands they leave
 * behind. Each test sets up its own rig, places the player, ball or opponents it needs, and calls
 * the skills through the registry's pointers, so that they work on the state just set. The checks
 * cover three rules: a full command array is left untouched, the arm command appears only under
 * the right conditions and with the right distance and angle, and tiny server parameters still
 * give finite numbers.
 */
#include "decision/skills/ZorvSkills.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "decision/positions/ZorvCalculatePositions.h"
#include "decision/skills/tests/ZorvSkillsRig_support.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvCache.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvMessage.h"

namespace {

// Every skill on a full array: the eleventh command is refused, the array
// stays exactly as it was.
TEST(ZorvSkills, EverySkillRespectsTheFullArray) {
  using Skill = std::function<void(CZorvSkills*, _CommandsArray*, _ObjectsImportance*)>;
  // Each lambda fits one skill's own parameters to a common signature, so the loop can run them
  // all alike; skills that take no weights leave the third argument unnamed. A new skill is
  // covered only once it has a row here.
  const struct {
    const char* name;
    Skill run;
  } skills[] = {
      {"DoGoToPosition",
       [](CZorvSkills* s, _CommandsArray* a, _ObjectsImportance*) {
         s->DoGoToPosition(a, {0.0, 20.0}, 1.0, 5.0, 5, 0, 32767, false, 1);
       }},
      {"DoMoveWhenDefends",
       [](CZorvSkills* s, _CommandsArray* a, _ObjectsImportance* w) { s->DoMoveWhenDefends(a, w); }},
      {"DoMoveWhenAttacks",
       [](CZorvSkills* s, _CommandsArray* a, _ObjectsImportance* w) { s->DoMoveWhenAttacks(a, w); }},
      {"DoPressing", [](CZorvSkills* s, _CommandsArray* a, _ObjectsImportance* w) { s->DoPressing(a, w); }},
      {"DoLookAround",
       [](CZorvSkills* s, _CommandsArray* a, _ObjectsImportance*) { s->DoLookAround(a, 1, true); }},
      {"DoLookSmart",
       [](CZorvSkills* s, _CommandsArray* a, _ObjectsImportance*) { s->DoLookSmart(a, 150.0, 1); }},
      {"DoLookToBall", [](CZorvSkills* s, _CommandsArray* a, _ObjectsImportance*) { s->DoLookToBall(a, 1); }},
      {"DoKeepBall",
       [](CZorvSkills* s, _CommandsArray* a, _ObjectsImportance* w) { s->DoKeepBall(a, w, true); }},
      {"DoBlockOpp",
       [](CZorvSkills* s, _CommandsArray* a, _ObjectsImportance* w) { s->DoBlockOpp(a, w, false); }},
      {"DoCatchBall", [](CZorvSkills* s, _CommandsArray* a, _ObjectsImportance*) { s->DoCatchBall(a); }},
      {"DoCatchBallOld",
       [](CZorvSkills* s, _CommandsArray* a, _ObjectsImportance*) { s->DoCatchBallOld(a); }},
  };
  for (const auto& skill : skills) {
    // Adds the skill's name to a failure message; the comparison at the end of the loop could not
    // otherwise tell which row failed.
    SCOPED_TRACE(skill.name);
    // A fresh rig for each skill, so that nothing one skill stores in the world or cache can
    // change what the next one does.
    SkillsRig rig(4);
    CZorvClassPointers* p = rig.registry();
    rig.set_self({-20.0, 0.0}, {0.1, 0.0}, 0.0);
    rig.set_ball({-10.0, 8.0}, {-0.5, 0.0});
    rig.set_opp(2, {-12.0, 8.0});
    rig.order_players();
    p->GetInfoPointer()->set_arm_info({0, 3, {0.0, 0.0}});
    CZorvInfo* info = p->GetInfoPointer();
    CZorvCache* cache = p->GetCachePointer();
    // The keep-ball list is filled by hand, and its first entry is then copied to the cache's
    // separate slot. An empty list gives a default _KeepBall instead, because front() must not be
    // called on an empty container.
    info->get_tmates_to_keep_ball(cache->get_tmates_to_keep_ball(), 0.0, 5, 0, 32767);
    *cache->get_first_tmate_to_keep_ball() =
        cache->get_tmates_to_keep_ball()->empty() ? _KeepBall() : cache->get_tmates_to_keep_ball()->front();
    _CommandsArray commands = empty_commands();
    commands.count = COMMANDS_ARRAY_SIZE;
    // Copied after the count is set to the capacity, so the snapshot is the full array itself.
    const _CommandsArray before = commands;
    _ObjectsImportance weights = {};
    skill.run(p->GetSkillsPointer(), &commands, &weights);
    // Comparing the whole object catches an overwritten entry as well as a changed count.
    EXPECT_EQ(0, std::memcmp(&before, &commands, sizeof(commands)));
  }
}

// The arm points only at a known position, and only when it may move.
TEST(ZorvSkills, ArmRule) {
  SkillsRig rig;
  CZorvClassPointers* p = rig.registry();
  CZorvSkills* skills = p->GetSkillsPointer();
  CZorvInfo* info = p->GetInfoPointer();
  // With the opponent at (3, 4) this makes a 3-4-5 triangle, hence the distance 5. Body 90 plus
  // neck -30 faces 60 degrees, so the expected direction is 53.13 - 60 = -6.87.
  rig.set_self({0.0, 0.0}, {0.0, 0.0}, 90.0, -30.0);
  rig.set_opp(3, {3.0, 4.0});
  _CommandsArray commands = empty_commands();
  commands.count = 0;
  info->set_arm_info({0, 0, {0.0, 0.0}});
  skills->apply_arm_rule(&commands, 3);
  // ASSERT stops the test here when no command was added, since the next lines read entry 0.
  ASSERT_EQ(commands.count, 1);
  EXPECT_EQ(commands.commands[0].name, COMMAND_POINT_TO);
  EXPECT_NEAR(commands.commands[0].dist, 5.0, 1e-9);
  // Relative to the neck: 53.13 degrees in the field, body 90, neck -30.
  EXPECT_NEAR(commands.commands[0].dir, std::atan2(4.0, 3.0) * 180.0 / M_PI - 60.0, 1e-9);
  // Resetting the count is enough to start the next case: the old entry stays in memory but lies
  // beyond the count.
  commands.count = 0;
  // An opponent whose position was never known: no pointto at the marker.
  rig.wm()->opps[3].pos.time = UNKNOWN_TIME;
  skills->apply_arm_rule(&commands, 3);
  EXPECT_EQ(commands.count, 0);
  // The arm cannot move yet.
  rig.set_opp(3, {3.0, 4.0});
  // The opponent is known again, so only the arm's state can explain why no command follows.
  info->set_arm_info({2, 0, {0.0, 0.0}});
  skills->apply_arm_rule(&commands, 3);
  EXPECT_EQ(commands.count, 0);
  // No target: off only while it points.
  skills->apply_arm_rule(&commands, -32768);
  EXPECT_EQ(commands.count, 0);
  // The second value goes from 0 to 4 and the first back to 0; the same call without a target now
  // yields one command.
  info->set_arm_info({0, 4, {0.0, 0.0}});
  skills->apply_arm_rule(&commands, -32768);
  ASSERT_EQ(commands.count, 1);
  EXPECT_EQ(commands.commands[0].name, COMMAND_POINT_TO_OFF);
}

// Server parameters that divide may come as near 0 (0 itself is refused by the
// store): no skill or search turns that into a non-finite command or result.
TEST(ZorvSkills, ZeroParametersGiveFiniteResults) {
  SkillsRig rig;
  CZorvClassPointers* p = rig.registry();
  // A std::string gives the parser a mutable, NUL-terminated buffer through data(), which a
  // literal would not.
  std::string zeros = "(server_param (ball_speed_max 1e-300)(player_speed_max 1e-300)(ball_decay 1))";
  // Whatever the two loads print is held back from the test output until the capture is ended
  // below.
  testing::internal::CaptureStdout();
  p->GetParametersPointer()->GetServerParameters(zeros.data());
  // Two values of 1e-300 multiplied underflow to 0 in a double, so a divisor built from both the
  // rate and the effort is a true zero although neither parameter is.
  std::string type = "(player_type (id 0)(dash_power_rate 1e-300)(effort_max 1e-300))";
  p->GetParametersPointer()->GetPlayerTypeParameters(type.data(), 0);
  testing::internal::GetCapturedStdout();
  // Confirms that the tiny values were really stored; with defaults kept instead, the checks below
  // would prove nothing.
  ASSERT_EQ(p->GetParametersPointer()->get_ball_speed_max(), 1e-300);
  ASSERT_EQ(p->GetParametersPointer()->get_h_dash_power_rate(0), 1e-300);
  rig.set_self({0.0, 0.0}, {0.0, 0.0}, 0.0);
  rig.set_ball({20.0, 0.0}, {0.0, 0.0}, 3);
  rig.set_opp(1, {10.0, 10.0}, 0, 4);
  rig.order_players();
  _ObjectsImportance w = {};
  w.ball = 1.0;
  for (double& o : w.opps) {
    o = 1.0;
  }
  _CommandsArray commands = empty_commands();
  commands.count = 0;
  EXPECT_TRUE(std::isfinite(p->GetCalculatePositionsPointer()->calc_angle_to_watch(&commands, 90.0, &w)));
  p->GetSkillsPointer()->DoGoToPosition(&commands, {-10.0, 0.0}, 1.0, 5.0, 5, 0, 32767, true, 1);
  // The count is not reset between the two skills, so the loop below covers what both leave in the
  // array.
  p->GetSkillsPointer()->DoCatchBall(&commands);
  for (int i = 0; i < commands.count; i++) {
    // isfinite rejects NaN as well as both infinities.
    EXPECT_TRUE(std::isfinite(commands.commands[i].power));
    EXPECT_TRUE(std::isfinite(commands.commands[i].dir));
  }
}

}  // namespace
