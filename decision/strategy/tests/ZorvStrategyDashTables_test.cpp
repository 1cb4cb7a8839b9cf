// The per-type dash tables, their maxima and the secure passing map, on the
// parameters of a real server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "decision/strategy/tests/ZorvStrategyRig_support.h"

namespace {

constexpr double DIAGONAL = CZorvStrategy::DASH_TABLE_DISTANCE;

// The start-up's order of calls.
void fill_tables(CZorvStrategy* s) {
  s->SetDashesDistanceArray();
  s->SetAdditionalCyclesArray(0);
  s->SetDistanceAverageInOneCycle(3, 1);
  s->SetKickableAreaDifference(0);
}

void set_text(CZorvParameters* p, const char* kind, int entry, const std::string& text) {
  std::string t = text;
  if (std::string(kind) == "server") {
    p->GetServerParameters(t.data());
  } else if (std::string(kind) == "player") {
    p->GetPlayerParameters(t.data());
  } else {
    p->GetPlayerTypeParameters(t.data(), entry);
  }
}

TEST(DashTables, EveryRecordedTypeStartsAtZeroRisesAndEndsAtTheDiagonal) {
  StrategyRig rig;
  ASSERT_TRUE(rig.load_recorded_parameters());
  fill_tables(rig.strategy);
  for (int t = 0; t < 18; t++) {
    for (bool forward : {true, false}) {
      SCOPED_TRACE("type " + std::to_string(t) + (forward ? " forward" : " backward"));
      const std::vector<double>& table = forward ? rig.strategy->GetForwardDashesDistanceArray(t)
                                                 : rig.strategy->GetBackwardDashesDistanceArray(t);
      ASSERT_GE(table.size(), 2u);
      EXPECT_EQ(table[0], 0.0);
      for (size_t n = 1; n < table.size(); n++) {
        EXPECT_GT(table[n], table[n - 1]) << n;
      }
      for (size_t n = 0; n + 1 < table.size(); n++) {
        EXPECT_LT(table[n], DIAGONAL) << n;
      }
      EXPECT_GE(table.back(), DIAGONAL);
    }
    // A backward dash pushes 0.7 of the same power: never farther than forward.
    const std::vector<double>& f = rig.strategy->GetForwardDashesDistanceArray(t);
    const std::vector<double>& b = rig.strategy->GetBackwardDashesDistanceArray(t);
    EXPECT_GE(b.size(), f.size()) << t;
  }
}

// Type 0 of the recordings: dash_power_rate 0.006, effort_max 1, decay 0.4,
// player_speed_max 1.05, stamina 8000 of which 2401 may not be used.
TEST(DashTables, HandComputedFirstEntriesOfTheDefaultType) {
  StrategyRig rig;
  ASSERT_TRUE(rig.load_recorded_parameters());
  fill_tables(rig.strategy);
  const std::vector<double>& f = rig.strategy->GetForwardDashesDistanceArray(0);
  // Speeds 0.6, 0.6 + 0.24 = 0.84, 0.6 + 0.336 = 0.936: distances 0.6, 1.44, 2.376.
  EXPECT_NEAR(f[1], 0.6, 1e-12);
  EXPECT_NEAR(f[2], 1.44, 1e-12);
  EXPECT_NEAR(f[3], 2.376, 1e-12);
  // Backward at 180 degrees: 0.7 of the push for the same power, 0.42 a dash;
  // speeds 0.42, 0.588, 0.6552.
  const std::vector<double>& b = rig.strategy->GetBackwardDashesDistanceArray(0);
  EXPECT_NEAR(b[1], 0.42, 1e-12);
  EXPECT_NEAR(b[2], 1.008, 1e-12);
  EXPECT_NEAR(b[3], 1.6632, 1e-12);
  // Three dashes and a rest: speeds 0.6, 0.84, 0.936 and 0.3744 over 4 cycles.
  EXPECT_NEAR(rig.strategy->GetDistanceAverageInOneCycle(0), (0.6 + 0.84 + 0.936 + 0.3744) / 4.0, 1e-12);
  EXPECT_EQ(rig.strategy->GetKickableAreaDifference(0), 0.0);
}

TEST(DashTables, AdditionalCyclesAgainstTheDefaultType) {
  StrategyRig rig;
  ASSERT_TRUE(rig.load_recorded_parameters());
  fill_tables(rig.strategy);
  const std::vector<double>& reference = rig.strategy->GetForwardDashesDistanceArray(0);
  for (size_t n = 0; n < reference.size(); n++) {
    EXPECT_EQ(rig.strategy->GetAdditionalCycles(0, static_cast<int>(n)), 0) << n;
  }
  // Each entry is the nearer dash count of type 0 for the same distance, minus n.
  for (int t = 1; t < 18; t++) {
    const std::vector<double>& own = rig.strategy->GetForwardDashesDistanceArray(t);
    for (size_t n = 1; n < own.size(); n++) {
      int extra = rig.strategy->GetAdditionalCycles(t, static_cast<int>(n));
      int k = static_cast<int>(n) + extra;
      ASSERT_GE(k, 0);
      ASSERT_LT(k, static_cast<int>(reference.size()));
      double lo = k > 0 ? (reference[k - 1] + reference[k]) / 2.0 : 0.0;
      double hi = k + 1 < static_cast<int>(reference.size()) ? (reference[k] + reference[k + 1]) / 2.0 : 1e9;
      EXPECT_GT(own[n], lo) << "type " << t << " entry " << n;
      EXPECT_LE(own[n], hi) << "type " << t << " entry " << n;
    }
  }
  // Out of range: n past the end or negative reads entry 0, a type outside the
  // table reads type 0's.
  EXPECT_EQ(rig.strategy->GetAdditionalCycles(5, 1000), 0);
  EXPECT_EQ(rig.strategy->GetAdditionalCycles(5, -1), 0);
  EXPECT_EQ(rig.strategy->GetAdditionalCycles(19, 3), rig.strategy->GetAdditionalCycles(0, 3));
  EXPECT_EQ(&rig.strategy->GetForwardDashesDistanceArray(19),
            &rig.strategy->GetForwardDashesDistanceArray(0));
  EXPECT_EQ(&rig.strategy->GetBackwardDashesDistanceArray(-1),
            &rig.strategy->GetBackwardDashesDistanceArray(0));
}

TEST(DashTables, MaximaOverOurPlayersAndOverEveryType) {
  StrategyRig rig;
  ASSERT_TRUE(rig.load_recorded_parameters());
  fill_tables(rig.strategy);
  CZorvStrategy* s = rig.strategy;
  double best_average = -32768.0;
  double best_kickable = -32768.0;
  for (int t = 0; t < 18; t++) {
    best_average = std::max(best_average, s->GetDistanceAverageInOneCycle(t));
    best_kickable = std::max(best_kickable, s->GetKickableAreaDifference(t));
  }
  EXPECT_EQ(s->GetMaxOfDistanceAverageInOneCycle(false), best_average);
  EXPECT_EQ(s->GetMaxOfKickableAreaDifference(false), best_kickable);
  EXPECT_GE(s->GetMaxOfKickableAreaDifference(false), 0.0);

  // Ours: a goalie (18) and unknown types (19) count as type 0.
  _WorldModel* wm = rig.world->get_world_model();
  for (int i = 0; i < 11; i++) {
    wm->tmates[i].type = {0, 19};
  }
  wm->tmates[0].type = {0, 18};
  EXPECT_EQ(s->GetMaxOfKickableAreaDifference(true), 0.0);
  EXPECT_EQ(s->GetMaxOfDistanceAverageInOneCycle(true), s->GetDistanceAverageInOneCycle(0));
  EXPECT_EQ(s->GetMaxOfAdditionalCycles(10, true), 0);
  wm->tmates[4].type = {0, 7};
  EXPECT_EQ(s->GetMaxOfKickableAreaDifference(true), std::max(0.0, s->GetKickableAreaDifference(7)));
  EXPECT_EQ(s->GetMaxOfAdditionalCycles(10, true), std::max(0, s->GetAdditionalCycles(7, 10)));
}

// Types at or beyond the server's announced count read type 0's tables.
TEST(DashTables, ATypeIsValidBelowTheAnnouncedCountAndTheTableSize) {
  StrategyRig rig;
  ASSERT_TRUE(rig.load_recorded_parameters());
  set_text(rig.params, "player", 0, "(player_param (player_types 10))");
  fill_tables(rig.strategy);
  CZorvStrategy* s = rig.strategy;
  EXPECT_TRUE(s->is_valid_player_type(9));
  EXPECT_FALSE(s->is_valid_player_type(10));
  EXPECT_FALSE(s->is_valid_player_type(18));
  EXPECT_FALSE(s->is_valid_player_type(-1));
  EXPECT_EQ(&s->GetForwardDashesDistanceArray(12), &s->GetForwardDashesDistanceArray(0));
  EXPECT_NE(&s->GetForwardDashesDistanceArray(9), &s->GetForwardDashesDistanceArray(0));
  EXPECT_EQ(s->GetDistanceAverageInOneCycle(15), s->GetDistanceAverageInOneCycle(0));
}

// Parameters under which a dash gains nothing, or gains less and less, still end
// the table: at the first dash that adds no distance or at the fixed length.
TEST(DashTables, ParametersThatGainNothingStillEndTheLoop) {
  struct Case {
    const char* name;
    const char* kind;
    const char* text;
    size_t forward_size;  // 0: only bounded by the fixed length
  };
  const Case cases[] = {
      // 0 itself is refused by the store; the least values above it gain almost
      // nothing, and the fixed length ends the table.
      {"zero dash power rate", "type", "(player_type (id 3)(dash_power_rate 1e-300))", 0},
      {"zero effort", "type", "(player_type (id 3)(effort_max 1e-300))", 0},
      {"no stamina", "server", "(server_param (stamina_max 1e-300))", 0},
      {"no stamina recovery: the speed decays towards nothing", "type",
       "(player_type (id 3)(stamina_inc_max 0))", 0},
      {"zero max power", "server", "(server_param (maxpower 1e-300))", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StrategyRig rig;
    ASSERT_TRUE(rig.load_recorded_parameters());
    set_text(rig.params, c.kind, 3, c.text);
    fill_tables(rig.strategy);
    const std::vector<double>& f = rig.strategy->GetForwardDashesDistanceArray(3);
    const std::vector<double>& b = rig.strategy->GetBackwardDashesDistanceArray(3);
    if (c.forward_size != 0) {
      EXPECT_EQ(f.size(), c.forward_size);
    }
    EXPECT_LE(f.size(), static_cast<size_t>(CZorvStrategy::DASH_TABLE_MAX_ENTRIES));
    EXPECT_LE(b.size(), static_cast<size_t>(CZorvStrategy::DASH_TABLE_MAX_ENTRIES));
    EXPECT_EQ(f[0], 0.0);
    for (size_t n = 1; n < f.size(); n++) {
      ASSERT_GT(f[n], f[n - 1]);
    }
    // The other queries still answer from the short table.
    EXPECT_EQ(rig.strategy->GetAdditionalCycles(3, 2000), 0);
    for (size_t n = 0; n < f.size(); n++) {
      rig.strategy->GetAdditionalCycles(3, static_cast<int>(n));
    }
  }
}

TEST(SecurePassingMap, CornersAndLookUps) {
  StrategyRig rig;
  CZorvStrategy* s = rig.strategy;
  // Our goal line: 0.5 in the centre, 0.75 at the touch line; theirs 1.0, 0.95.
  EXPECT_DOUBLE_EQ(s->GetSecurePassingValue({-52.5, 0.0}), 0.5);
  EXPECT_DOUBLE_EQ(s->GetSecurePassingValue({-52.5, 34.0}), 0.75);
  EXPECT_DOUBLE_EQ(s->GetSecurePassingValue({-52.5, -34.0}), 0.75);
  EXPECT_DOUBLE_EQ(s->GetSecurePassingValue({52.5, 0.0}), 1.0);
  EXPECT_DOUBLE_EQ(s->GetSecurePassingValue({52.5, 34.0}), 0.95);
  // Off the pitch reads the nearest cell on it; a position that is not finite
  // reads our goal's centre.
  EXPECT_DOUBLE_EQ(s->GetSecurePassingValue({80.0, -50.0}), 0.95);
  EXPECT_DOUBLE_EQ(s->GetSecurePassingValue({std::nan(""), 0.0}), 0.5);
  for (double x = -52.5; x < 52.0; x += 1.0) {
    EXPECT_LT(s->GetSecurePassingValue({x, 0.0}), s->GetSecurePassingValue({x + 1.0, 0.0}));
  }
}

}  // namespace
