#include <gtest/gtest.h>

#include <thread>

#include "frame/ZorvClassPointers.h"
#include "tests/ZorvPlayerObjects_support.h"
#include "world_model/ZorvCache.h"

// The decision thread writes the two values that the receive thread reads
// while it runs (the hear merge and the update driver); ThreadSanitizer sees
// every such pair of accesses here.
TEST(CacheSharedWithTheReceiveThread, KeepBallFlagAndUnknownTypesCountAreRaceFree) {
  CZorvPlayerObjects objects;
  CZorvClassPointers& registry = objects.registry();
  CZorvCache& cache = *registry.GetCachePointer();
  constexpr int rounds = 20000;
  std::thread decision([&] {
    for (int i = 0; i < rounds; i++) {
      cache.set_action_do_keep_ball(i % 2 == 0);
      cache.set_count_of_unknown_opp_player_types(i % 12);
    }
    cache.set_count_of_unknown_opp_player_types(3);
  });
  int seen_outside = 0;
  for (int i = 0; i < rounds; i++) {
    const int count = cache.get_count_of_unknown_opp_player_types();
    seen_outside += (count < 0 || count > 11) ? 1 : 0;
    (void)cache.get_action_do_keep_ball();
  }
  decision.join();
  EXPECT_EQ(seen_outside, 0);
  EXPECT_EQ(cache.get_count_of_unknown_opp_player_types(), 3);
}
