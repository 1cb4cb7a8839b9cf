#include "decision/skills/ZorvSkills.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "decision/positions/ZorvCalculatePositions.h"
#include "decision/skills/tests/ZorvSkillsRig_support.h"
#include "decision/strategy/ZorvStrategy.h"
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

// The first role bit of a set of roles.
_PlayerRole first_role(_PlayerRole roles) {
  return roles & (~roles + 1);
}

enum class Line { Defender, Midfielder, Offender };

_PlayerRole role_of(Line line) {
  switch (line) {
    case Line::Defender:
      return first_role(CZorvStrategy::get_defenders_roles(true));
    case Line::Midfielder:
      return first_role(CZorvStrategy::get_midfielders_roles());
    case Line::Offender:
      break;
  }
  return first_role(CZorvStrategy::get_offenders_roles());
}

enum class Pace { Max, Seventy, Sustainable, Still };

// Short names for the case tables.
constexpr Line D = Line::Defender, M = Line::Midfielder, O = Line::Offender;
constexpr Pace full = Pace::Max, seventy = Pace::Seventy, sust = Pace::Sustainable, still = Pace::Still;

// The dash power that gives a pace's speed to a default player at full stamina.
double power_of(SkillsRig& rig, Pace pace) {
  CZorvClassPointers* p = rig.registry();
  const CZorvParameters* params = p->GetParametersPointer();
  CZorvSkills* skills = p->GetSkillsPointer();
  const double rate = params->get_h_dash_power_rate(0) * params->get_h_effort_max(0);
  switch (pace) {
    case Pace::Max:
      return skills->get_speed_dash_max_of_self() / rate;
    case Pace::Seventy:
      return 0.7 * skills->get_speed_dash_max_of_self() / rate;
    case Pace::Sustainable:
      return skills->get_sustainable_speed(false) / rate;
    case Pace::Still:
      break;
  }
  return 0.0;
}

// A formation move's case: the role that picks the rule, the ball, the
// opponents' offside line, their or our set piece coming, where the player
// stands relative to the target the rule gives (from which he faces it), and
// the pace the rule gives. Still: he stands on his target and nothing is sent.
struct FormationCase {
  const char* what;
  Line line;
  _Pos ball;
  double offside_line;
  bool set_piece;  // theirs for the defence, ours for the attack
  _Pos from;       // own position less the expected target
  Pace pace;
};

// Runs a formation move for a case: the player stands at target + from, faces
// the target, and the move must dash toward it at the case's pace (a target
// more than 15 degrees off would give a turn instead).
// The target both moves give: the formation position, a midfielder's x kept
// 9.15 m behind line (the opponents' offside line less 1 m), an offender's at it.
_Pos formation_target(Line role, _Pos f, double line) {
  switch (role) {
    case Line::Defender:
      return f;
    case Line::Midfielder:
      return {std::min(f.x, line - 9.15), f.y};
    case Line::Offender:
      break;
  }
  return {std::min(f.x, line), f.y};
}

void check_formation_move(const FormationCase& c, bool defends) {
  SCOPED_TRACE(c.what);
  SkillsRig rig;
  CZorvClassPointers* p = rig.registry();
  CZorvInfo* info = p->GetInfoPointer();
  CZorvCache* cache = p->GetCachePointer();
  CZorvStrategy* strategy = p->GetStrategyPointer();
  const CZorvUtility* u = p->GetUtilityPointer();
  if (defends) {
    info->set_player_role_when_defends(role_of(c.line));
    cache->set_now_or_later_opp_kick(c.set_piece);
  } else {
    info->set_player_role_when_attacks(role_of(c.line));
    cache->set_now_or_later_our_kick(c.set_piece);
  }
  cache->set_opp_offside_line(c.offside_line);
  cache->set_offside_trap(false);
  info->set_arm_info({0, 0, {0.0, 0.0}});
  rig.set_ball(c.ball);
  const _Pos formation = defends ? strategy->GetTmatePositionWhenDefends(c.ball, rig.self())
                                 : strategy->GetTmatePositionWhenAttacks(c.ball, rig.self());
  const _Pos target = formation_target(c.line, formation, c.offside_line - 1.0);
  const _Pos self = {target.x + c.from.x, target.y + c.from.y};
  rig.set_self(self, {0.0, 0.0}, u->pp_dir(self, target));
  _CommandsArray commands = empty_commands();
  commands.count = 0;
  _ObjectsImportance weights = {1.0, {}, {}};
  CZorvSkills* skills = p->GetSkillsPointer();
  EXPECT_TRUE(defends ? skills->DoMoveWhenDefends(&commands, &weights)
                      : skills->DoMoveWhenAttacks(&commands, &weights));
  if (c.pace == Pace::Still) {
    EXPECT_EQ(commands.count, 0);
    return;
  }
  ASSERT_EQ(commands.count, 1);
  EXPECT_EQ(commands.commands[0].name, COMMAND_DASH);
  EXPECT_NEAR(commands.commands[0].power, power_of(rig, c.pace), 1e-6);
}

// The formation move while the opponents have the ball, rule by rule: a
// defender's pace by where he stands and where the ball is, a midfielder kept
// 9.15 m behind the opponents' line and an offender at it, their pace by the
// ball, and the sustainable pace at their set piece.
TEST(ZorvSkillsMove, MoveWhenDefendsFollowsTheRulesOfItsRole) {
  // A far line leaves the formation target as it is.
  const double open = 52.5;
  const std::vector<FormationCase> cases = {
      {"defender behind his target: sustainable", D, {0.0, 0.0}, open, false, {-10.0, 0.0}, sust},
      {"defender beyond, ball close: full", D, {-20.0, 0.0}, open, false, {10.0, 0.0}, full},
      {"defender beyond, ball 9.15 m up: 0.7", D, {30.0, 0.0}, open, false, {10.0, 3.0}, seventy},
      {"defender, their set piece", D, {-20.0, 0.0}, open, true, {10.0, 0.0}, sust},
      {"defender on his target: nothing", D, {0.0, 0.0}, open, false, {0.5, 0.5}, still},
      {"midfielder, ball ahead", M, {0.0, 0.0}, open, false, {0.0, -10.0}, seventy},
      {"midfielder, ball 18.3 m behind", M, {-40.0, 0.0}, open, false, {30.0, 0.0}, sust},
      {"midfielder 9.15 m behind the line", M, {0.0, 0.0}, -10.0, false, {0.0, -10.0}, seventy},
      {"midfielder, their set piece", M, {0.0, 0.0}, open, true, {0.0, -10.0}, sust},
      {"offender, ball ahead", O, {20.0, 0.0}, open, false, {0.0, -10.0}, seventy},
      {"offender, ball 9.15 m behind", O, {-40.0, 0.0}, open, false, {20.0, 0.0}, sust},
      {"offender at the line", O, {0.0, 0.0}, -20.0, false, {0.0, -10.0}, seventy},
  };
  for (const FormationCase& c : cases) {
    check_formation_move(c, true);
  }
}

// The formation move while our side has the ball: a defender at the
// sustainable pace, a midfielder 9.15 m behind the line at 0.7 (sustainable
// when his target lies behind him), an offender at the line at full speed
// (0.7 once beyond it, sustainable back to a target behind him), and the
// sustainable pace at our set piece.
TEST(ZorvSkillsMove, MoveWhenAttacksFollowsTheRulesOfItsRole) {
  const double open = 52.5;
  const std::vector<FormationCase> cases = {
      {"defender: sustainable", D, {0.0, 0.0}, open, false, {-10.0, 0.0}, sust},
      {"midfielder going up", M, {0.0, 0.0}, open, false, {-10.0, 0.0}, seventy},
      {"midfielder going back", M, {0.0, 0.0}, open, false, {10.0, 0.0}, sust},
      {"midfielder behind the line", M, {0.0, 0.0}, 0.0, false, {0.0, -10.0}, seventy},
      {"offender going up", O, {0.0, 0.0}, open, false, {-10.0, 0.0}, full},
      {"offender going back", O, {0.0, 0.0}, open, false, {10.0, 0.0}, sust},
      {"offender held at the line", O, {0.0, 0.0}, -30.0, false, {-5.0, -10.0}, full},
      {"offender beyond the line", O, {0.0, 0.0}, -30.0, false, {5.0, -20.0}, seventy},
      {"midfielder, our set piece", M, {0.0, 0.0}, open, true, {-40.0, 0.0}, sust},
      {"defender on his target: nothing", D, {0.0, 0.0}, open, false, {0.5, -0.5}, still},
  };
  for (const FormationCase& c : cases) {
    check_formation_move(c, false);
  }
}

// An offender on his target turns to face the opponents' goal only while a
// teammate is within 3 m of the ball.
TEST(ZorvSkillsMove, MoveWhenAttacksFacesTheGoalOnlyWithATeammateAtTheBall) {
  for (const bool teammate_at_ball : {false, true}) {
    SkillsRig rig;
    CZorvClassPointers* p = rig.registry();
    p->GetInfoPointer()->set_player_role_when_attacks(role_of(Line::Offender));
    p->GetCachePointer()->set_opp_offside_line(52.5);
    const _Pos ball = {0.0, 0.0};
    rig.set_ball(ball);
    if (teammate_at_ball) {
      rig.set_tmate(rig.self() == 1 ? 2 : 1, {1.0, 1.0});  // a field player, not the goalie
    }
    const _Pos f = p->GetStrategyPointer()->GetTmatePositionWhenAttacks(ball, rig.self());
    rig.set_self(f, {0.0, 0.0}, 60.0);
    rig.order_players();
    _CommandsArray commands = empty_commands();
    commands.count = 0;
    EXPECT_TRUE(p->GetSkillsPointer()->DoMoveWhenAttacks(&commands, nullptr));
    if (!teammate_at_ball) {
      EXPECT_EQ(commands.count, 0);
      continue;
    }
    ASSERT_EQ(commands.count, 1);
    EXPECT_EQ(commands.commands[0].name, COMMAND_TURN);
    EXPECT_DOUBLE_EQ(commands.commands[0].dir, -60.0);
  }
}

// A player who turned away from a target last cycle and finds it behind him
// now runs backward to it (a step backward when it is too far for a backward
// run) instead of turning back (after a half turn whatever its sign); a turn
// the same way, a small one, or none at all leaves the turn. The goalie alike:
// running back to his spot, he sent a half turn that his speed cut short and
// another large turn straight after it.
TEST(ZorvSkillsMove, GoToPositionRunsBackwardRatherThanUndoingTheLastTurn) {
  struct Case {
    const char* what;
    double last_turn;
    _PlayerType type;
    _Pos target;
    _CommandName expected;
  };
  // Behind and a little to the right: the forward plan turns by about -170.
  const _Pos near = {-3.0, -0.5};
  const _Pos far = {-30.0, -5.0};
  const std::vector<Case> cases = {
      {"no turn last cycle", 0.0, 0, near, COMMAND_TURN},
      {"a turn the same way", -120.0, 0, near, COMMAND_TURN},
      {"a small turn the other way", 60.0, 0, near, COMMAND_TURN},
      {"a turn of 120 the other way", 120.0, 0, near, COMMAND_DASH},
      {"a half turn, which goes either way", -180.0, 0, near, COMMAND_DASH},
      {"beyond a backward run: a step backward first", 120.0, 0, far, COMMAND_DASH},
      {"the goalie", 120.0, PLAYER_TYPE_GOALIE, near, COMMAND_DASH},
      {"the goalie after a half turn", -180.0, PLAYER_TYPE_GOALIE, near, COMMAND_DASH},
      {"the goalie after no turn", 0.0, PLAYER_TYPE_GOALIE, near, COMMAND_TURN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SkillsRig rig;
    rig.turn_then_next_cycle(c.last_turn);
    rig.set_self({0.0, 0.0}, {0.0, 0.0}, 0.0, 0.0, 8000.0, c.type);
    _CommandsArray commands = empty_commands();
    commands.count = 0;
    EXPECT_TRUE(rig.registry()->GetSkillsPointer()->DoGoToPosition(&commands, c.target, 1.0, 15.0, 0, 0,
                                                                   NO_LIMIT, false, 1));
    ASSERT_EQ(commands.count, 1);
    EXPECT_EQ(commands.commands[0].name, c.expected);
    if (c.expected == COMMAND_TURN) {
      EXPECT_LT(commands.commands[0].dir, -90.0);
    } else {
      EXPECT_LT(commands.commands[0].power, 0.0);  // backward
    }
  }
}

// An interception's turn straight after a large turn the other way or a half
// turn. A blocker running at 0.2 m a cycle along his body (0 degrees) turned
// -169 (sent as -180, which turned him a third of it) and is asked for -111
// now: he stops first with a dash backward along his body, and turns round in
// full in the next cycle. Standing still there is nothing to stop: he steps
// backward toward the ball's point, which lies behind him, and turns in the
// next cycle (a formation move had turned him away from the ball and the race
// for it turned him straight back, three times in ten of a match's turns
// back). After no turn, a small one or a turn the same way he turns, and so
// does one carrying on a half turn his speed cut short, where the turn now goes
// round in full. The goalie alike.
TEST(ZorvSkillsMove, GoToBallStopsRatherThanTurningStraightBack) {
  enum Want { TURNS, STOPS, STEPS_BACK };
  struct Case {
    const char* what;
    double last_turn;
    _Pos vel;
    _PlayerType type;
    Want want;
  };
  const std::vector<Case> cases = {
      {"no turn last cycle", 0.0, {0.2, 0.0}, 0, TURNS},
      {"a half turn cut short at speed", -180.0, {0.2, 0.0}, 0, STOPS},
      {"a large turn the other way", 120.0, {0.2, 0.0}, 0, STOPS},
      {"a large turn the same way", -120.0, {0.08, 0.0}, 0, TURNS},
      {"a small turn the other way", 60.0, {0.2, 0.0}, 0, TURNS},
      {"standing still", 120.0, {0.0, 0.0}, 0, STEPS_BACK},
      {"a half turn standing still", 180.0, {0.0, 0.0}, 0, STEPS_BACK},
      // Cut to 103 degrees by his speed then, and carried on the same way: no turn
      // back, and at his speed now the turn goes round in full.
      {"a half turn cut short, carried on", -180.0, {0.06, 0.0}, 0, TURNS},
      {"the goalie", -180.0, {0.2, 0.0}, PLAYER_TYPE_GOALIE, STOPS},
      {"the goalie standing still", 120.0, {0.0, 0.0}, PLAYER_TYPE_GOALIE, STEPS_BACK},
      {"the goalie after a turn the same way", -120.0, {0.08, 0.0}, PLAYER_TYPE_GOALIE, TURNS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SkillsRig rig;
    rig.turn_then_next_cycle(c.last_turn);
    rig.set_self({0.0, 0.0}, c.vel, 0.0, 0.0, 8000.0, c.type);
    _KeepBall record = {};
    record.player_type = c.type;
    record.turn_cycles = 1;
    record.dash_cycles = 10;
    record.turn_angle = -111.0;
    _CommandsArray commands = empty_commands();
    commands.count = 0;
    EXPECT_TRUE(rig.registry()->GetSkillsPointer()->DoGoToBall(&commands, &record, 1));
    ASSERT_EQ(commands.count, 1);
    EXPECT_EQ(commands.commands[0].name, c.want == TURNS ? COMMAND_TURN : COMMAND_DASH);
    if (c.want == TURNS) {
      EXPECT_DOUBLE_EQ(commands.commands[0].dir, -111.0);
      continue;
    }
    // Played on the stand-in's field: the stopping dash leaves him without his
    // speed; the step backward moves him along his back, toward the ball's
    // point 111 degrees round.
    FieldPlayer player(&rig, {0.0, 0.0}, 0.0, 8000.0, c.type);
    player.field().player(0).vel = {c.vel.x, c.vel.y};
    player.play(commands);
    const double speed = std::hypot(player.player().vel.x, player.player().vel.y);
    if (c.want == STOPS) {
      EXPECT_LT(speed, 0.2 * 0.1);
    } else {
      EXPECT_LT(player.player().vel.x, 0.0);
      EXPECT_GT(speed, 0.1);
    }
  }
}

// The face-the-ball turn: toward a ball less than a right angle off the body,
// a turn of 0 for one farther round or straight ahead; importance 0 always.
// After a turn of the cycle before, at a walk (0.2 m a cycle: a turn goes out
// doubled): a player within a metre of his spot turned his body 104 degrees
// right to look round (sent as -180) and faced the ball 83 degrees to his left
// in the next cycle, a turn (sent as 166) that undoes the look's. A large turn
// the other way or a half turn holds the body (a turn of 0); a turn the same
// way, or a face turn small enough not to count as large, leaves the turn.
TEST(ZorvSkillsMove, FaceBallTurnsOnlyTowardABallInFrontAndNotStraightBack) {
  struct Case {
    _Pos ball;
    double last_turn;
    _Pos vel;
    double moment;
  };
  const _Pos left = {1.2, 10.0};  // 83 degrees left
  const _Pos walk = {0.2, 0.0};
  const std::vector<Case> cases = {{{10.0, 10.0}, 0.0, {0.0, 0.0}, 45.0},
                                   {{10.0, -10.0}, 0.0, {0.0, 0.0}, -45.0},
                                   {{10.0, 0.1}, 0.0, {0.0, 0.0}, 0.0},
                                   {{-10.0, 1.0}, 0.0, {0.0, 0.0}, 0.0},
                                   {{0.0, 10.0}, 0.0, {0.0, 0.0}, 0.0},
                                   {left, 0.0, walk, 83.2},
                                   {left, -180.0, walk, 0.0},
                                   {left, -120.0, walk, 0.0},
                                   {left, 120.0, walk, 83.2},
                                   {{10.0, 3.6}, -120.0, walk, 19.8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ball.x << " " << c.ball.y << " after " << c.last_turn);
    SkillsRig rig;
    rig.turn_then_next_cycle(c.last_turn);
    rig.set_self({0.0, 0.0}, c.vel, 0.0);
    rig.set_ball(c.ball);
    _CommandsArray commands = empty_commands();
    commands.count = 0;
    rig.registry()->GetSkillsPointer()->DoFaceBall(&commands);
    ASSERT_EQ(commands.count, 1);
    EXPECT_EQ(commands.commands[0].name, COMMAND_TURN);
    EXPECT_NEAR(commands.commands[0].dir, c.moment, 0.1);
    EXPECT_EQ(commands.commands[0].importance, 0);
  }
}

// One arm command a cycle: the pressing that finds no target and the formation
// move after it both switch the arm off, and only the first is appended.
TEST(ZorvSkillsMove, ArmIsSwitchedOffOnceACycle) {
  SkillsRig rig;
  CZorvClassPointers* p = rig.registry();
  p->GetCachePointer()->set_our_offside_line(-60.0);
  p->GetCachePointer()->set_opp_offside_line(52.5);
  p->GetStrategyPointer()->GetPressingStrategy()->active = false;
  p->GetInfoPointer()->set_player_role_when_defends(role_of(Line::Midfielder));
  p->GetInfoPointer()->set_arm_info({0, 3, {0.0, 0.0}});
  rig.set_self({-30.0, 0.0}, {0.0, 0.0}, 0.0);
  rig.set_ball({0.0, 0.0});
  _CommandsArray commands = empty_commands();
  commands.count = 0;
  _ObjectsImportance weights = {};
  CZorvSkills* skills = p->GetSkillsPointer();
  EXPECT_FALSE(skills->DoPressing(&commands, &weights));
  EXPECT_TRUE(skills->DoMoveWhenDefends(&commands, &weights));
  int offs = 0;
  for (int k = 0; k < commands.count; k++) {
    offs += commands.commands[k].name == COMMAND_POINT_TO_OFF ? 1 : 0;
  }
  EXPECT_EQ(offs, 1);
}

}  // namespace
