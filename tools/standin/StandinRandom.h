// The stand-in's random draws: a seeded generator for the server's noise, or, with
// noise off, fixed answers (no noise, and an event of probability p happens when p is at
// least one half), so a match without noise is the same every run.
#pragma once

#include <cstdint>
#include <random>

namespace standin {

class CStandinRandom {
 public:
  // Noise on with the seed, or off.
  void Seed(bool on, std::uint64_t seed) {
    on_ = on;
    engine_.seed(seed);
  }
  bool on() const { return on_; }

  // Uniform in [lo, hi); with noise off the midpoint, which is zero for the symmetric
  // ranges of the noise terms.
  double Uniform(double lo, double hi) {
    if (!on_) {
      return (lo + hi) / 2;
    }
    // 53 random bits, the same on every platform (std's distributions are not).
    double u = static_cast<double>(engine_() >> 11) * 0x1.0p-53;
    return lo + (hi - lo) * u;
  }
  // Whether an event of probability p happens.
  bool Chance(double p) {
    if (!on_) {
      return p >= 0.5;
    }
    return Uniform(0, 1) < p;
  }
  // A whole number from 0 to n - 1 (0 with noise off).
  int Pick(int n) {
    if (!on_ || n <= 1) {
      return 0;
    }
    int k = static_cast<int>(Uniform(0, 1) * n);
    return k < n ? k : n - 1;
  }

 private:
  bool on_ = false;
  std::mt19937_64 engine_{0};
};

}  // namespace standin
