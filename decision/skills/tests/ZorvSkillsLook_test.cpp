#include <gtest/gtest.h>

#include <cmath>

#include "decision/play/ZorvPlay.h"
#include "decision/skills/ZorvSkills.h"
#include "decision/skills/tests/ZorvSkillsRig_support.h"
#include "frame/ZorvCyclesInfo.h"
#include "server/ZorvCommandsList.h"
#include "world_model/ZorvInfo.h"

namespace {

_CommandsArray with(_CommandName name, int importance, double value = 50.0) {
  _CommandsArray a = empty_commands();
  a.count = 0;
  _Command* c = append_command(&a);
  c->name = name;
  c->importance = importance;
  c->power = value;
  c->dir = name == COMMAND_TURN ? value : 0.0;
  return a;
}

struct Look {
  const char* what;
  _CommandName queued;  // COMMAND_UNKNOWN: nothing queued
  int importance;
  int tackle;
  double direction;  // world frame; our body at 0, neck at 0
  // What the array holds afterwards, in order.
  std::vector<_CommandName> names;
  std::vector<double> dirs;  // the turn and turn_neck angles, in that order
};

TEST(ZorvSkillsLook, LookSmartTable) {
  const Look cases[] = {
      {"inside the neck's reach: the neck only", COMMAND_UNKNOWN, 1, 0, 60.0, {COMMAND_TURN_NECK}, {60.0}},
      {"too small a neck turn: nothing", COMMAND_UNKNOWN, 1, 0, 3.0, {}, {}},
      {"behind: the body turns, the neck takes the rest",
       COMMAND_UNKNOWN,
       1,
       0,
       150.0,
       {COMMAND_TURN},
       {150.0}},
      {"a dash that may be replaced is cancelled",
       COMMAND_DASH,
       0,
       0,
       150.0,
       {COMMAND_UNKNOWN, COMMAND_TURN},
       {150.0}},
      {"a kick that must stay: nothing", COMMAND_KICK, 1, 0, 150.0, {COMMAND_KICK}, {}},
      {"a dash and a direction within reach: the neck",
       COMMAND_DASH,
       0,
       0,
       -70.0,
       {COMMAND_DASH, COMMAND_TURN_NECK},
       {-70.0}},
      {"a queued turn counts for the neck",
       COMMAND_TURN,
       1,
       0,
       100.0,
       {COMMAND_TURN, COMMAND_TURN_NECK},
       {50.0}},
      {"tackling: the neck only", COMMAND_UNKNOWN, 1, 5, 80.0, {COMMAND_TURN_NECK}, {80.0}},
      {"tackling, out of the neck's reach: nothing", COMMAND_UNKNOWN, 1, 5, 150.0, {}, {}},
  };
  for (const Look& c : cases) {
    SCOPED_TRACE(c.what);
    SkillsRig rig;
    CZorvSkills* skills = rig.registry()->GetSkillsPointer();
    rig.set_self({0.0, 0.0}, {0.0, 0.0}, 0.0);
    rig.registry()->GetInfoPointer()->set_tackle_info(c.tackle);
    _CommandsArray a = c.queued == COMMAND_UNKNOWN ? empty_commands() : with(c.queued, c.importance);
    if (c.queued == COMMAND_UNKNOWN) {
      a.count = 0;
    }
    skills->DoLookSmart(&a, c.direction, 1);
    ASSERT_EQ(a.count, static_cast<int>(c.names.size()));
    size_t d = 0;
    for (int i = 0; i < a.count; i++) {
      EXPECT_EQ(a.commands[i].name, c.names[i]) << i;
      const bool appended = c.queued == COMMAND_UNKNOWN || i > 0;
      if (appended && (a.commands[i].name == COMMAND_TURN || a.commands[i].name == COMMAND_TURN_NECK)) {
        ASSERT_LT(d, c.dirs.size());
        EXPECT_NEAR(a.commands[i].dir, c.dirs[d++], 1e-9) << i;
      }
    }
  }
}

// The cancelled dash stays in the array but is not sent.
TEST(ZorvSkillsLook, CancelledCommandIsNeverSent) {
  SkillsRig rig;
  CZorvClassPointers* p = rig.registry();
  rig.set_self({0.0, 0.0}, {0.0, 0.0}, 0.0);
  _CommandsArray a = with(COMMAND_DASH, 0, 80.0);
  p->GetSkillsPointer()->DoLookSmart(&a, 150.0, 1);
  ASSERT_EQ(a.commands[0].name, COMMAND_UNKNOWN);
  CZorvCommandsList* list = p->GetCommandsListPointer();
  list->ExecuteCommands(a);
  const int cycle = p->GetCyclesInfoPointer()->get_current_cycle();
  _Command out = {};
  EXPECT_FALSE(list->was_command(rig.time(), cycle, COMMAND_DASH, &out));
  EXPECT_TRUE(list->was_command(rig.time(), cycle, COMMAND_TURN, &out));
  EXPECT_EQ(list->GetCommandsCounter().dash, 0);
}

TEST(ZorvSkillsLook, LookAround) {
  SkillsRig rig;
  CZorvClassPointers* p = rig.registry();
  CZorvSkills* skills = p->GetSkillsPointer();
  CZorvInfo* info = p->GetInfoPointer();
  rig.set_self({0.0, 0.0}, {0.0, 0.0}, 0.0);
  _CommandsArray a = empty_commands();
  a.count = 0;
  // No see this cycle and not forced: nothing.
  skills->DoLookAround(&a, 1, false);
  EXPECT_EQ(a.count, 0);
  info->set_view_width_with_see_info(0);
  info->set_view_width(2);
  skills->DoLookAround(&a, 1, true);
  ASSERT_EQ(a.count, 1);
  EXPECT_EQ(a.commands[0].name, COMMAND_TURN);
  EXPECT_NEAR(a.commands[0].dir, (info->get_view_angle(0) + info->get_view_angle(2)) / 2.0 - 5.0, 1e-9);
  // With a body command queued, or tackling, or a width without an angle: nothing.
  skills->DoLookAround(&a, 1, true);
  EXPECT_EQ(a.count, 1);
  a.count = 0;
  info->set_tackle_info(3);
  skills->DoLookAround(&a, 1, true);
  EXPECT_EQ(a.count, 0);
  info->set_tackle_info(0);
  info->set_view_width(7);
  skills->DoLookAround(&a, 1, true);
  EXPECT_EQ(a.count, 0);
}

TEST(ZorvSkillsLook, DormantLooksTowardPositions) {
  SkillsRig rig;
  CZorvSkills* skills = rig.registry()->GetSkillsPointer();
  rig.set_self({0.0, 0.0}, {0.0, 0.0}, 0.0);
  rig.set_ball({10.0, 10.0});
  _CommandsArray a = empty_commands();
  a.count = 0;
  skills->DoLookToBall(&a, 1);
  ASSERT_EQ(a.count, 1);
  EXPECT_EQ(a.commands[0].name, COMMAND_TURN_NECK);
  EXPECT_NEAR(a.commands[0].dir, 45.0, 1e-9);
  // With a dash queued, a position behind cannot be looked at with the neck.
  a = with(COMMAND_DASH, 1);
  skills->DoLookToPosition(&a, {-10.0, 0.5}, 1);
  EXPECT_EQ(a.count, 1);
  a.count = 0;
  skills->DoLookToPosition(&a, {-10.0, 0.5}, 1);
  ASSERT_GE(a.count, 1);
  EXPECT_EQ(a.commands[0].name, COMMAND_TURN);
}

}  // namespace

// A neck moment may well exceed 90 degrees (from +27 to -90 is -117), but it
// must never reach past the neck's range of -90..90 relative to the body:
// the server would clamp the neck and the looking code would believe in a
// view it does not get. Over a grid of neck angles and directions, with and
// without a queued body turn, every turn_neck the looking code appends keeps
// the neck within range, and so does the neck sweep of the decision.
TEST(ZorvSkillsLook, EveryNeckMomentStaysWithinTheNecksRange) {
  const double necks[] = {-90.0, -60.0, -27.0, 0.0, 27.0, 60.0, 90.0};
  const double queued_turns[] = {0.0, 60.0, -60.0, 180.0};
  int necks_sent = 0;
  for (const double neck : necks) {
    for (const double turn : queued_turns) {
      for (double direction = -170.0; direction <= 180.0; direction += 20.0) {
        for (int what = 0; what < 2; what++) {
          SkillsRig rig;
          rig.set_self({0.0, 0.0}, {0.0, 0.0}, 0.0, neck);
          rig.set_ball(
              {10.0 * std::cos(direction * M_PI / 180.0), 10.0 * std::sin(direction * M_PI / 180.0)});
          CZorvSkills* skills = rig.registry()->GetSkillsPointer();
          _CommandsArray a = turn == 0.0 ? empty_commands() : with(COMMAND_TURN, 1, turn);
          if (turn == 0.0) {
            a.count = 0;
          }
          if (what == 0) {
            skills->DoLookSmart(&a, direction, 1);
          } else {
            skills->DoLookToBall(&a, 1);
          }
          for (int i = 0; i < a.count; i++) {
            if (a.commands[i].name == COMMAND_TURN_NECK) {
              necks_sent++;
              const double after = neck + a.commands[i].dir;
              EXPECT_LE(after, 90.0 + 1e-9) << neck << " " << turn << " " << direction << " " << what;
              EXPECT_GE(after, -90.0 - 1e-9) << neck << " " << turn << " " << direction << " " << what;
            }
          }
        }
      }
    }
    for (int turn_mode = 0; turn_mode < 3; turn_mode++) {
      int mode = turn_mode;
      const double after = neck + CZorvPlay::neck_sweep_moment(&mode, neck);
      EXPECT_LE(after, 90.0 + 1e-9) << neck << " sweep " << turn_mode;
      EXPECT_GE(after, -90.0 - 1e-9) << neck << " sweep " << turn_mode;
    }
  }
  EXPECT_GT(necks_sent, 100);
}

// The looking turns the body toward a direction beyond the neck's reach, but
// not back right after a large turn the other way: then only the neck turns,
// as far as it goes.
TEST(ZorvSkillsLook, LookSmartDoesNotTurnTheBodyBackAfterTheLastTurn) {
  for (const double last_turn : {0.0, -120.0}) {
    SCOPED_TRACE(last_turn);
    SkillsRig rig;
    rig.turn_then_next_cycle(last_turn);
    rig.set_self({0.0, 0.0}, {0.0, 0.0}, 0.0, 0.0);
    _CommandsArray commands = empty_commands();
    commands.count = 0;
    rig.registry()->GetSkillsPointer()->DoLookSmart(&commands, 150.0, 1);
    if (last_turn == 0.0) {
      ASSERT_GE(commands.count, 1);
      EXPECT_EQ(commands.commands[0].name, COMMAND_TURN);
      EXPECT_DOUBLE_EQ(commands.commands[0].dir, 150.0);
      continue;
    }
    ASSERT_EQ(commands.count, 1);
    EXPECT_EQ(commands.commands[0].name, COMMAND_TURN_NECK);
    EXPECT_DOUBLE_EQ(commands.commands[0].dir, 90.0);
    // A body command of importance 0 queued before: cancelled for a body turn
    // that then does not come, it is put back and stays the cycle's body command.
    commands.count = 0;
    rig.registry()->GetSkillsPointer()->DoFaceBall(&commands);
    rig.registry()->GetSkillsPointer()->DoLookSmart(&commands, 150.0, 1);
    ASSERT_EQ(commands.count, 1);
    EXPECT_EQ(commands.commands[0].name, COMMAND_TURN);
  }
}
