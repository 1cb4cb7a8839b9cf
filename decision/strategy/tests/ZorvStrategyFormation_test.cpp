// Formation positions, the evenly spread positions and counts of the role
// lines, and the penalty order.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "decision/strategy/tests/ZorvStrategyRig_support.h"

namespace {

// The small fixture: one slot's limits for both states.
//   x: min 0.1, left third 0.2, right third 0.4, max 0.6; influence 0.1
//   y: min 0.2, top third 0.3, bottom third 0.7, max 0.8
const char* const FIXTURE_LIMITS =
    "x_influence_for_y_when_attacks : 0.1\n"
    "x_min_limit_when_attacks : 0.1\n"
    "x_left_third_when_attacks : 0.2\n"
    "x_right_third_when_attacks : 0.4\n"
    "x_max_limit_when_attacks : 0.6\n"
    "y_min_limit_when_attacks : 0.2\n"
    "y_top_third_when_attacks : 0.3\n"
    "y_bottom_third_when_attacks : 0.7\n"
    "y_max_limit_when_attacks : 0.8\n"
    // Defending: the same block moved back by 0.1 of the length, no influence.
    "x_influence_for_y_when_defends : 0\n"
    "x_min_limit_when_defends : 0.0\n"
    "x_left_third_when_defends : 0.1\n"
    "x_right_third_when_defends : 0.3\n"
    "x_max_limit_when_defends : 0.5\n"
    "y_min_limit_when_defends : 0.2\n"
    "y_top_third_when_defends : 0.3\n"
    "y_bottom_third_when_defends : 0.7\n"
    "y_max_limit_when_defends : 0.8\n";

TEST(Formation, PositionsForBallPositionsFromASmallFixture) {
  StrategyRig rig;
  std::string text = std::string("player_number : 5\n") + FIXTURE_LIMITS;
  rig.strategy->LoadTeamStrategyFile(write_temporary_file("formation", text).c_str());
  struct Case {
    const char* name;
    _Pos ball;
    double x, y;  // attacking
    double dx;    // defending x (its y has no influence: fy * 68 - 34)
  };
  // x = fx * 105 - 52.5; y = (0.1 * (cx + 52.5) / 105 + fy) * 68 - 34.
  const Case cases[] = {
      // fx = 0.2 + 0.2 * 17.5 / 35 = 0.3; fy = 0.3 + 0.4 * 17 / 34 = 0.5.
      {"centre spot", {0.0, 0.0}, -21.0, (0.05 + 0.5) * 68 - 34, -31.5},
      // The upper x band starts at 17.5: fx is the right third.
      {"x band edge 17.5", {17.5, 0.0}, 0.4 * 105 - 52.5, (0.1 * 70 / 105 + 0.5) * 68 - 34, 0.3 * 105 - 52.5},
      // -17.5 and -17 are still the middle bands: fx left third, fy top third.
      {"lower middle edges",
       {-17.5, -17.0},
       0.2 * 105 - 52.5,
       (0.1 * 35 / 105 + 0.3) * 68 - 34,
       0.1 * 105 - 52.5},
      // Just below them the lowest bands: fx = 0.1 + 0.1 * 34.9 / 35.
      {"lowest bands",
       {-17.6, -17.1},
       (0.1 + 0.1 * 34.9 / 35) * 105 - 52.5,
       (0.1 * 34.9 / 105 + 0.2 + 0.1 * 16.9 / 17) * 68 - 34,
       (0.0 + 0.1 * 34.9 / 35) * 105 - 52.5},
      // y band edge 17: fy is the bottom third.
      {"y band edge 17", {0.0, 17.0}, -21.0, (0.05 + 0.7) * 68 - 34, -31.5},
      // Beyond the lines: bands from 60 and 40, interpolation from 52.5 and 34,
      // full influence.
      {"ball off the pitch", {60.0, 40.0}, 0.6 * 105 - 52.5, (0.1 + 0.8) * 68 - 34, 0.5 * 105 - 52.5},
      {"ball at the far corner", {52.5, 34.0}, 0.6 * 105 - 52.5, (0.1 + 0.8) * 68 - 34, 0.5 * 105 - 52.5},
      {"ball behind our goal", {-60.0, -40.0}, 0.1 * 105 - 52.5, 0.2 * 68 - 34, -52.5},
      // A ball that is not a number counts as the centre spot.
      {"ball not a number", {std::nan(""), std::nan("")}, -21.0, (0.05 + 0.5) * 68 - 34, -31.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    _Pos a = rig.strategy->GetTmatePositionWhenAttacks(c.ball, 4);
    EXPECT_NEAR(a.x, c.x, 1e-9);
    EXPECT_NEAR(a.y, c.y, 1e-9);
    _Pos d = rig.strategy->GetTmatePositionWhenDefends(c.ball, 4);
    EXPECT_NEAR(d.x, c.dx, 1e-9);
  }
  // Through a role shift, player 0 reads slot 4.
  rig.strategy->ShiftRoles(0, 4);
  EXPECT_NEAR(rig.strategy->GetTmatePositionWhenAttacks({0.0, 0.0}, 0).x, -21.0, 1e-9);
  EXPECT_EQ(rig.strategy->GetTmatePositionWhenAttacks({0.0, 0.0}, 4).x, -52.5);
  rig.strategy->InitPlayersRoles();
  EXPECT_NEAR(rig.strategy->GetTmatePositionWhenAttacks({0.0, 0.0}, 4).x, -21.0, 1e-9);
}

std::string roles_file(const std::vector<const char*>& defends, const std::vector<const char*>& attacks) {
  std::string text;
  for (size_t i = 0; i < defends.size(); i++) {
    text += "player_number : " + std::to_string(i + 1) + "\n";
    text += std::string("player_role_when_defends : ") + defends[i] + "\n";
    text += std::string("player_role_when_attacks : ") + attacks[i] + "\n";
  }
  return text;
}

TEST(Formation, EvenlySpreadPositionsAndLineCounts) {
  StrategyRig rig;
  // Defending 4-3-3, attacking 2-5-3 (two defenders have no spread rule).
  std::vector<const char*> defends = {"GK", "LSB", "LB", "RB", "RSB", "LM", "CM", "RM", "LF", "CF", "RF"};
  std::vector<const char*> attacks = {"GK", "LB", "LSM", "RB", "RSM", "LM", "CM", "RM", "LF", "RF", "CF"};
  rig.strategy->LoadTeamStrategyFile(write_temporary_file("roles", roles_file(defends, attacks)).c_str());
  CZorvStrategy* s = rig.strategy;
  EXPECT_EQ(s->get_defenders_count(1), 4);
  EXPECT_EQ(s->get_midfielders_count(1), 3);
  EXPECT_EQ(s->get_offenders_count(1), 3);
  EXPECT_EQ(s->get_defenders_count(2), 4) << "any state but attack reads the defending roles";
  EXPECT_EQ(s->get_defenders_count(0), 2);
  EXPECT_EQ(s->get_midfielders_count(0), 5);
  EXPECT_EQ(s->get_offenders_count(0), 3);
  struct Case {
    int index;
    _ActionState state;
    double x, y;
  };
  const Case cases[] = {
      {0, 1, -44.25, 0.0},
      // Four defenders: steps of 17.
      {1, 1, -35.0, -25.5},
      {2, 1, -35.0, -8.5},
      {3, 1, -35.0, 8.5},
      {4, 1, -35.0, 25.5},
      // Three midfielders: steps of 68 / 3.
      {5, 1, 0.0, -68.0 / 3},
      {6, 1, 0.0, 0.0},
      {7, 1, 0.0, 68.0 / 3},
      {8, 1, 35.0, -68.0 / 3},
      {9, 1, 35.0, 0.0},
      {10, 1, 35.0, 68.0 / 3},
      // Attacking: two defenders have no rule; five midfielders in steps of 13.6.
      {1, 0, -35.0, -32768.0},
      {3, 0, -35.0, -32768.0},
      {2, 0, 0.0, -27.2},
      {5, 0, 0.0, -13.6},
      {7, 0, 0.0, 13.6},
      {4, 0, 0.0, 27.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("player " + std::to_string(c.index) + " state " + std::to_string(c.state));
    _Pos p = s->GetEquilibratedTmatePosition(c.index, c.state);
    EXPECT_NEAR(p.x, c.x, 1e-9);
    EXPECT_NEAR(p.y, c.y, 1e-9);
  }
  // An Unknown role has no position.
  StrategyRig empty;
  _Pos none = empty.strategy->GetEquilibratedTmatePosition(3, 0);
  EXPECT_EQ(none.x, -32768.0);
  EXPECT_EQ(none.y, -32768.0);
  EXPECT_EQ(CZorvStrategy::get_defenders_roles(true), 126);
  EXPECT_EQ(CZorvStrategy::get_defenders_roles(false), 110);
  EXPECT_EQ(CZorvStrategy::get_midfielders_roles(), 3968);
  EXPECT_EQ(CZorvStrategy::get_offenders_roles(), 28672);
}

TEST(PenaltyOrder, ByKickRandomnessWithTiesAndTypesOutsideTheTable) {
  struct Case {
    const char* name;
    std::vector<int> types;  // per player index
    std::vector<int> order;
  };
  // Recorded kick_rand: type 0 0.1, type 1 0.160326, type 2 about 0.06, ...; 18
  // (goalie), 19 and anything outside the table read the default entry, 0.1.
  const Case cases[] = {
      {"all equal: index order", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"goalie, unknown and outside types count as the last entry, a tie with type 0",
       {18, 19, 0, -5, 40, 0, 0, 0, 0, 0, 0},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StrategyRig rig;
    ASSERT_TRUE(rig.load_recorded_parameters());
    for (int i = 0; i < 11; i++) {
      rig.world->get_world_model()->tmates[i].type = {0, c.types[i]};
    }
    rig.strategy->SetOrderOfPenaltyTakers();
    for (int n = 0; n < 11; n++) {
      EXPECT_EQ(rig.strategy->GetPenaltyTaker(n), c.order[n]) << n;
    }
  }
  // Distinct types: the order follows kick_rand, lowest first; equal values
  // keep the lower index first.
  StrategyRig rig;
  ASSERT_TRUE(rig.load_recorded_parameters());
  const int types[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1};
  for (int i = 0; i < 11; i++) {
    rig.world->get_world_model()->tmates[i].type = {0, types[i]};
  }
  rig.strategy->SetOrderOfPenaltyTakers();
  std::vector<int> seen(11, 0);
  for (int n = 0; n < 11; n++) {
    int taker = rig.strategy->GetPenaltyTaker(n);
    ASSERT_GE(taker, 0);
    ASSERT_LT(taker, 11);
    seen[taker]++;
    if (n > 0) {
      int before = rig.strategy->GetPenaltyTaker(n - 1);
      double a = rig.params->get_h_kick_rand(types[before]);
      double b = rig.params->get_h_kick_rand(types[taker]);
      EXPECT_LE(a, b) << n;
      if (a == b) {
        EXPECT_LT(before, taker) << n;
      }
    }
  }
  for (int i = 0; i < 11; i++) {
    EXPECT_EQ(seen[i], 1) << "each player once: " << i;
  }
  // The taker wraps: 11 is the first again, negative counts wrap non-negatively.
  EXPECT_EQ(rig.strategy->GetPenaltyTaker(11), rig.strategy->GetPenaltyTaker(0));
  EXPECT_EQ(rig.strategy->GetPenaltyTaker(-1), rig.strategy->GetPenaltyTaker(10));
  EXPECT_EQ(rig.strategy->GetPenaltyTaker(-2147483647 - 1),
            rig.strategy->GetPenaltyTaker((-2147483647 - 1) % 11 + 11));
  EXPECT_EQ(rig.strategy->GetPenaltyTaker(2147483647), rig.strategy->GetPenaltyTaker(2147483647 % 11));
}

}  // namespace
