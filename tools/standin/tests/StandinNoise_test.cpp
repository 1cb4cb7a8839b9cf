// The server's noise on the stand-in's field, seeded: over many cycles the ball's, a
// player's, a kick's and a turn's noise have the spread the parameters give. A noise
// vector of length uniform in [0, m] in a uniform direction has a mean length of m/2,
// a length deviation of m/sqrt(12), and components of mean 0 and deviation m/sqrt(6).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tools/standin/StandinField.h"

namespace standin::test {
namespace {

constexpr int kDraws = 20000;

struct SSpread {
  double mean_length = 0, sd_length = 0, mean_x = 0, sd_x = 0, mean_y = 0, sd_y = 0;
};

SSpread Spread(const std::vector<SVector>& v) {
  SSpread s;
  double n = static_cast<double>(v.size());
  for (const SVector& d : v) {
    s.mean_length += std::hypot(d.x, d.y) / n;
    s.mean_x += d.x / n;
    s.mean_y += d.y / n;
  }
  for (const SVector& d : v) {
    s.sd_length += std::pow(std::hypot(d.x, d.y) - s.mean_length, 2) / n;
    s.sd_x += std::pow(d.x - s.mean_x, 2) / n;
    s.sd_y += std::pow(d.y - s.mean_y, 2) / n;
  }
  s.sd_length = std::sqrt(s.sd_length);
  s.sd_x = std::sqrt(s.sd_x);
  s.sd_y = std::sqrt(s.sd_y);
  return s;
}

// The spread against the formulas for noise of at most m: within 3 % of m for the means
// (about six standard errors with 20000 draws) and 3 % of the deviations.
void ExpectSpread(const SSpread& s, double m) {
  EXPECT_NEAR(s.mean_length, m / 2, 0.03 * m);
  EXPECT_NEAR(s.sd_length, m / std::sqrt(12.0), 0.03 * m / std::sqrt(12.0));
  EXPECT_NEAR(s.mean_x, 0, 0.03 * m);
  EXPECT_NEAR(s.mean_y, 0, 0.03 * m);
  EXPECT_NEAR(s.sd_x, m / std::sqrt(6.0), 0.03 * m / std::sqrt(6.0));
  EXPECT_NEAR(s.sd_y, m / std::sqrt(6.0), 0.03 * m / std::sqrt(6.0));
}

TEST(StandinNoise, TheBallAndAPlayerMoveWithTheirRandFactorTimesTheirSpeed) {
  struct Case {
    const char* label;
    bool ball;
    SVector vel;
    double max;  // rand * |v|
  };
  const Case cases[] = {
      {"the ball at 1 m a cycle: ball_rand 0.05", true, {1, 0}, 0.05},
      {"the ball at 2.5 m a cycle, slanting", true, {1.5, -2}, 0.05 * 2.5},
      {"a player at 0.5 m a cycle: player_rand 0.1", false, {0, 0.5}, 0.1 * 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CStandinField f;
    f.SetNoise(true, 20261216);
    f.Enter(0, 0, 1, false);
    std::vector<SVector> noise;
    for (int i = 0; i < kDraws; ++i) {
      f.player(0).pos = {-30, 0};
      f.player(0).vel = c.ball ? SVector{} : c.vel;
      f.PlaceBall(0, 0);
      if (c.ball) {
        f.ball().vel = c.vel;
      }
      f.Step(true, false);
      SVector at = c.ball ? f.ball().pos : SVector{f.player(0).pos.x + 30, f.player(0).pos.y};
      noise.push_back({at.x - c.vel.x, at.y - c.vel.y});
    }
    ExpectSpread(Spread(noise), c.max);
  }
}

// Noise on with the seed and the left team's player 1 on the field.
void EnterNoisy(CStandinField& f, unsigned long long seed) {
  f.SetNoise(true, seed);
  f.Enter(0, 0, 1, false);
}

// The ball's place in the kick's noise, for a ball at `ball` from a type-0 player
// facing +x: the direction from the body and the distance past touching, each as a
// share of its largest value.
double PlaceRate(SVector ball) {
  const double dist_ball = std::hypot(ball.x, ball.y) - 0.385;
  const double dir_diff = std::fabs(std::atan2(ball.y, ball.x));
  return 0.5 + 0.25 * (dir_diff / M_PI + dist_ball / 0.7);
}

TEST(StandinNoise, AKicksNoiseGrowsWithThePowerAndTheBallsAwkwardPlace) {
  struct Case {
    const char* label;
    double power;
    SVector ball;   // relative to the kicker, who faces +x
    double ball_v;  // the ball's speed before the kick
  };
  const Case cases[] = {
      {"full power, the ball just ahead", 100, {0.385 + 0.1, 0}, 0},
      {"half power, the ball aside at the margin's edge", 50, {0, 0.385 + 0.6}, 0},
      {"full power at a rolling ball", 100, {0.385 + 0.1, 0}, 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CStandinField f;
    EnterNoisy(f, 7);
    const double dist_ball = std::hypot(c.ball.x, c.ball.y) - 0.385;
    const double dir_diff = std::fabs(std::atan2(c.ball.y, c.ball.x));
    const double eff = c.power * 0.027 * (1 - 0.25 * dir_diff / M_PI - 0.25 * dist_ball / 0.7);
    const double max =
        0.1 * c.power / 100 *
        ((0.5 + 0.25 * (dir_diff / M_PI + dist_ball / 0.7)) + (0.5 + 0.5 * c.ball_v / (3.0 * 0.94)));
    std::vector<SVector> noise;
    for (int i = 0; i < kDraws; ++i) {
      f.player(0).pos = {0, 0};
      f.player(0).body = 0;
      f.PlaceBall(c.ball.x, c.ball.y);
      f.ball().vel = {0, c.ball_v};
      ASSERT_TRUE(f.Kick(0, c.power, 0));
      noise.push_back({f.ball().accel.x - eff, f.ball().accel.y});
    }
    ExpectSpread(Spread(noise), max);
  }
}

TEST(StandinNoise, ATacklesPushHasTwiceTheKicksNoiseAtItsShareOfThePower) {
  struct Case {
    const char* label;
    double angle;  // the tackle's direction from the body
    SVector ball;  // relative to the tackler, who faces +x
  };
  const Case cases[] = {
      {"straight ahead, the ball a metre away", 0, {1.0, 0}},
      {"sideways at half power", 90, {1.0, 0}},
      {"the ball aside, near the tackle's reach", 0, {1.2, 0.8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CStandinField f;
    EnterNoisy(f, 11);
    const double share = 1 - std::fabs(c.angle) / 180;
    const double eff = 100 * share * 0.027 * (1 - 0.5 * std::fabs(std::atan2(c.ball.y, c.ball.x)) / M_PI);
    const double max = 2 * 0.1 * share * (PlaceRate(c.ball) + 0.5);
    std::vector<SVector> noise;
    for (int i = 0; i < kDraws && !HasFailure(); ++i) {
      f.player(0).pos = {0, 0};
      f.player(0).body = 0;
      f.PlaceBall(c.ball.x, c.ball.y);
      f.ball().vel = {};
      if (!f.Tackle(0, c.angle)) {
        continue;  // the tackle's own draw failed
      }
      const double a = c.angle * M_PI / 180;
      noise.push_back({f.ball().accel.x - eff * std::cos(a), f.ball().accel.y - eff * std::sin(a)});
    }
    ASSERT_GT(noise.size(), kDraws / 2u);
    ExpectSpread(Spread(noise), max);
  }
  // Without noise the push is exact.
  CStandinField f;
  f.Enter(0, 0, 1, false);
  f.player(0).pos = {0, 0};
  f.player(0).body = 0;
  f.PlaceBall(1.0, 0);
  ASSERT_TRUE(f.Tackle(0, 0));
  EXPECT_DOUBLE_EQ(f.ball().accel.x, 2.7);
  EXPECT_DOUBLE_EQ(f.ball().accel.y, 0);
}

TEST(StandinNoise, ATurnIsScaledByOnePlusAUniformTenthAndNoiseOffIsExact) {
  CStandinField f;
  f.SetNoise(true, 99);
  f.Enter(0, 0, 1, false);
  double sum = 0, sum2 = 0;
  for (int i = 0; i < kDraws; ++i) {
    f.player(0).body = 0;
    f.player(0).vel = {};
    f.Turn(0, 60);
    f.Step(false, false);
    sum += f.player(0).body;
    sum2 += f.player(0).body * f.player(0).body;
  }
  double mean = sum / kDraws;
  double sd = std::sqrt(sum2 / kDraws - mean * mean);
  EXPECT_NEAR(mean, 60, 0.03 * 6);
  EXPECT_NEAR(sd, 60 * 0.2 / std::sqrt(12.0), 0.03 * 60 * 0.2 / std::sqrt(12.0));

  // The same seed draws the same noise; without noise a step is exact.
  CStandinField a, b, off;
  a.SetNoise(true, 5);
  b.SetNoise(true, 5);
  for (CStandinField* g : {&a, &b, &off}) {
    g->PlaceBall(0, 0);
    g->ball().vel = {2, 1};
    for (int i = 0; i < 50; ++i) {
      g->Step(true, false);
    }
  }
  EXPECT_EQ(a.ball().pos.x, b.ball().pos.x);
  EXPECT_EQ(a.ball().pos.y, b.ball().pos.y);
  EXPECT_NE(a.ball().pos.x, off.ball().pos.x);
  EXPECT_NEAR(off.ball().pos.x, 2 * (1 - std::pow(0.94, 50)) / 0.06, 1e-9);
}

}  // namespace
}  // namespace standin::test
