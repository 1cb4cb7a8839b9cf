/*
 * Hammers one CZorvInfo from a writer thread while the test's own thread reads it, first with
 * single values and then with records of several fields. The values written obey simple relations,
 * so a reader can recognise a bad mix without knowing which round it sees. After the race, the
 * last round's values must be in place.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

#include "world_model/ZorvInfo.h"

namespace {

// Runs write(i) for i = 0..rounds-1 on a second thread while read() runs on
// this one until the writer is done.
void race(int rounds, const std::function<void(int)>& write, const std::function<void()>& read) {
  // Raised only after the last write. A writer that finishes before the first check leaves read()
  // uncalled; the join lets callers inspect the final values.
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < rounds; ++i) {
      write(i);
    }
    done = true;
  });
  while (!done) {
    read();
  }
  writer.join();
}

constexpr int ROUNDS = 20000;

}  // namespace

// The receive thread rewrites the physical state every cycle while the decision
// thread reads it. Under ThreadSanitizer these show the store race-free.
TEST(InfoConcurrency, SingleValuesWrittenOnOneThreadAreReadOnAnother) {
  CZorvInfo info(nullptr);
  // Only the reading lambda changes these, and it runs on the test's own thread, so they need no
  // atomics.
  int bad = 0;
  double sum = 0.0;
  race(
      ROUNDS,
      [&](int i) {
        info.set_stamina(i);
        info.set_effort(1.0);
        info.set_body_angle(i);
        info.set_head_angle(-i);
        info.set_speed_value(i);
        info.set_view_width(i % 3);
        info.set_player_type(i % 18);
        info.set_unum(i % 11 + 1);
        info.set_current_side(i % 2);
      },
      [&] {
        bad += info.get_effort() != 1.0;
        // Fetched once so that both comparisons judge the same sample; a second call could return
        // a later write.
        const int width = info.get_view_width();
        bad += width < 0 || width > 2;
        sum += info.get_stamina() + info.get_body_angle() + info.get_head_angle() + info.get_speed_value() +
               info.get_player_type() + info.get_unum() + info.get_current_side();
      });
  EXPECT_EQ(bad, 0);
  EXPECT_TRUE(std::isfinite(sum));
  EXPECT_EQ(info.get_stamina(), ROUNDS - 1.0);
}

TEST(InfoConcurrency, RecordsAreNeverReadHalfOldHalfNew) {
  CZorvInfo info(nullptr);
  int torn = 0;
  race(
      ROUNDS,
      [&](int i) {
        // Each record carries its own check: round 5 stores {5, -5}, so a mix with round 4, such
        // as {5, -4}, breaks the relation.
        const double v = static_cast<double>(i);
        info.set_pos({v, -v});
        info.set_ball_pos({2.0 * v, -2.0 * v});
        info.set_arm_info({i, i, {v, -v}});
        info.set_dash_counter(i);
      },
      [&] {
        const _Pos pos = info.get_pos();
        const _Pos ball = info.get_ball_pos();
        const _ArmInfo arm = info.get_arm_info();
        // Before the first write both coordinates are -32768, which breaks y == -x without any
        // tearing, hence the exemption. Ball and arm have none, so their starting values must
        // already satisfy their relations.
        torn += pos.y != -pos.x && pos.x != -32768.0;
        torn += ball.y != -ball.x;
        torn += arm.target[1] != -arm.target[0] || arm.movable != arm.expires;
        torn += info.get_dash_counter() < 0;
      });
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(info.get_pos().x, ROUNDS - 1.0);
  EXPECT_EQ(info.get_dash_counter(), ROUNDS - 1);
}
