#include "decision/positions/ZorvCalculatePositions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "decision/skills/tests/ZorvSkillsEstimates_support.h"
#include "decision/skills/tests/ZorvSkillsRig_support.h"
#include "frame/ZorvStatics.h"
#include "server/ZorvParameters.h"
#include "world_model/ZorvInfo.h"
#include "world_model/ZorvMessage.h"

namespace {

_Pos at(double dir, double dist) {
  return {dist * std::cos(dir * M_PI / 180.0), dist * std::sin(dir * M_PI / 180.0)};
}

struct Object {
  double dir;  // from our position at the origin
  int seen;    // cycles ago
};

struct Case {
  const char* what;
  std::vector<Object> opps;
  int tackle;       // tackle cycles left
  int queued;       // a queued command: -1 none, else the importance of a turn of 90
  double view;      // view angle
  double expected;  // -32768: none
};

// The view of 60 degrees covers, relative to the body, the neck's reach ±90
// widened by half the view (±120), and by a whole turn while one can be added.
TEST(ZorvCalculatePositionsWatch, AngleToWatchTable) {
  const Case cases[] = {
      {"a single object", {{40.0, 3}}, 0, -1, 60.0, 40.0},
      {"a single object behind, a turn still possible", {{-150.0, 3}}, 0, -1, 60.0, -150.0},
      {"objects across ±180 make one window", {{175.0, 3}, {-175.0, 3}}, 0, -1, 60.0, 180.0},
      {"a cluster beats a single one", {{10.0, 3}, {20.0, 3}, {30.0, 3}, {-100.0, 3}}, 0, -1, 60.0, 20.0},
      {"the cluster's span sets the centre", {{-100.0, 3}, {-60.0, 3}, {10.0, 3}}, 0, -1, 60.0, -80.0},
      {"an unseen object beats one seen this cycle", {{-60.0, 0}, {60.0, 4}}, 0, -1, 60.0, 60.0},
      {"tackling: out of the neck's reach", {{-150.0, 3}}, 5, -1, 60.0, -32768.0},
      {"tackling: clamped to the neck's reach", {{115.0, 3}}, 5, -1, 60.0, 90.0},
      {"tackling: clamped on the other side", {{-118.0, 3}}, 5, -1, 60.0, -90.0},
      {"a queued turn of 90 moves the reach", {{-95.0, 3}}, 0, 1, 60.0, -32768.0},
      {"a queued turn of 90, body now at 90", {{150.0, 3}}, 0, 1, 60.0, 150.0},
      {"a queued turn that may be replaced widens again", {{-95.0, 3}}, 0, 0, 60.0, -95.0},
      {"nothing at all", {}, 0, -1, 60.0, -32768.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SkillsRig rig;
    CZorvClassPointers* p = rig.registry();
    rig.set_self({0.0, 0.0}, {0.0, 0.0}, 0.0);
    p->GetInfoPointer()->set_tackle_info(c.tackle);
    for (size_t i = 0; i < c.opps.size(); i++) {
      rig.set_opp(static_cast<int>(i), at(c.opps[i].dir, 20.0), 0, c.opps[i].seen);
    }
    _CommandsArray commands = empty_commands();
    commands.count = 0;
    if (c.queued >= 0) {
      _Command* turn = append_command(&commands);
      turn->name = COMMAND_TURN;
      turn->dir = 90.0;
      turn->importance = c.queued;
    }
    const _ObjectsImportance w = unit_weights();
    const double result = p->GetCalculatePositionsPointer()->calc_angle_to_watch(&commands, c.view, &w);
    if (c.expected == 180.0) {
      EXPECT_NEAR(std::fabs(result), 180.0, 1e-9);
    } else {
      EXPECT_NEAR(result, c.expected, 1e-9);
    }
  }
}

// Every number of a server_param at 1e300 but ball_speed_max: what the store
// takes of it made the cell of a direction a conversion out of the integer
// range (undefined; the sanitizer pass names it). The answer stays a direction
// or "none".
TEST(ZorvCalculatePositionsWatch, HugeServerValuesGiveADirectionOrNone) {
  SkillsRig rig;
  CZorvClassPointers* p = rig.registry();
  std::string message = "(server_param ";
  for (const _DoubleKey& key : SERVER_DOUBLE_KEYS) {
    if (std::string(key.name) != "ball_speed_max") {
      message += std::string("(") + key.name + " 1e300)";
    }
  }
  for (const _IntKey& key : SERVER_INT_KEYS) {
    message += std::string("(") + key.name + " 1e300)";
  }
  message += ")";
  std::vector<char> text(message.begin(), message.end());
  text.push_back('\0');
  testing::internal::CaptureStdout();
  p->GetParametersPointer()->GetServerParameters(text.data());
  testing::internal::GetCapturedStdout();
  const _ObjectsImportance w = unit_weights();
  // The model as such values leave it: positions and speeds beyond any pitch,
  // down to an opponent at infinity seen from a player about to be there too
  // (the direction between them is not a number).
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    _Pos self;
    _Pos vel;
    _Pos opp;
  } cases[] = {
      {{0.0, 0.0}, {0.0, 0.0}, at(-150.0, 1e300)},
      {{1e308, 1e308}, {1e308, 1e308}, {inf, inf}},
  };
  for (const Case& c : cases) {
    rig.set_self(c.self, c.vel, 0.0);
    rig.set_opp(0, at(40.0, 20.0), 0, 3);
    rig.set_opp(1, c.opp, 0, 3);
    _CommandsArray commands = empty_commands();
    commands.count = 0;
    const double result = p->GetCalculatePositionsPointer()->calc_angle_to_watch(&commands, 60.0, &w);
    EXPECT_TRUE(result == -32768.0 || (result >= -180.0 && result <= 180.0)) << result;
  }
}

TEST(ZorvCalculatePositionsWatch, MissingSelfMarkersAndTheLostGoalie) {
  SkillsRig rig;
  CZorvClassPointers* p = rig.registry();
  CZorvCalculatePositions* calc = p->GetCalculatePositionsPointer();
  const _ObjectsImportance w = unit_weights();
  _CommandsArray commands = empty_commands();
  commands.count = 0;
  rig.set_opp(0, at(40.0, 20.0));
  // Our own position never seen.
  EXPECT_EQ(calc->calc_angle_to_watch(&commands, 60.0, &w), -32768.0);
  rig.set_self({0.0, 0.0}, {0.0, 0.0}, 0.0);
  EXPECT_NEAR(calc->calc_angle_to_watch(&commands, 60.0, &w), 40.0, 1e-9);
  // A teammate at the missing marker is no object to look at.
  rig.wm()->opps[0].pos.time = UNKNOWN_TIME;
  rig.wm()->tmates[2].visibility = {rig.time() - 3, VISIBILITY_PLAYER_SEEN};
  rig.wm()->tmates[2].pos = {rig.time() - 3, CZorvStatics::UNKNOWN_POSITION};
  EXPECT_EQ(calc->calc_angle_to_watch(&commands, 60.0, &w), -32768.0);
  // An opponent lost for long no longer counts; a lost goalie is at his goal.
  rig.set_opp(4, at(-100.0, 20.0), 0, 30);
  rig.lose_opp(4, 20);
  EXPECT_EQ(calc->calc_angle_to_watch(&commands, 60.0, &w), -32768.0);
  rig.set_self({0.0, 20.0}, {0.0, 0.0}, 0.0);
  rig.set_opp(1, {40.0, 40.0}, 18, 50);
  rig.lose_opp(1, 40);
  const double toward_goal = std::atan2(-20.0, 52.5) * 180.0 / M_PI;
  EXPECT_NEAR(calc->calc_angle_to_watch(&commands, 60.0, &w), std::floor(toward_goal), 1e-9);
}

TEST(ZorvCalculatePositionsWatch, WindowOverCells) {
  SkillsRig rig;
  CZorvCalculatePositions* calc = rig.registry()->GetCalculatePositionsPointer();
  // The last element starts a window of its own, wrapping past 360.
  const CZorvCalculatePositions::_WatchCell wrap[] = {{5.0, 1.0}, {100.0, 1.5}, {355.0, 1.0}};
  EXPECT_NEAR(std::fabs(calc->best_watch_window(wrap, 3, 60.0)), 180.0, 1e-9);
  // One lap only: a view wider than the circle still counts each element once.
  const CZorvCalculatePositions::_WatchCell two[] = {{0.0, 1.0}, {10.0, 1.0}};
  EXPECT_NEAR(calc->best_watch_window(two, 2, 400.0), -175.0, 1e-9);
  EXPECT_EQ(calc->best_watch_window(two, 0, 60.0), -32768.0);
}

}  // namespace
