#include "server/ZorvSensorInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

// The receive thread stores records while another thread takes copies: every
// copy is one whole record, never a mix of two.
TEST(SensorInfoThreads, CopiesTakenWhileTheReceiveThreadStoresAreWhole) {
  CZorvSensorInfo store(nullptr);
  std::atomic<bool> done{false};
  std::thread receive([&] {
    static _SeeInfo see;
    std::memset(&see, 0, sizeof(see));
    for (int t = 1; t <= 2000; ++t) {
      see.time = t;
      see.count = 81;
      for (_SeeObject& o : see.objects) {
        o.dist = t;
      }
      store.set_see_info(see);
      store.set_received_see_info_this_cycle(t % 2 == 0);
    }
    done = true;
  });
  static _SeeInfo copy;
  int checked = 0;
  int mixed = 0;
  while (!done || checked == 0) {
    store.copy_see_info(&copy);
    (void)store.is_received_see_info_this_cycle();
    if (copy.time > 0) {
      for (const _SeeObject& o : copy.objects) {
        mixed += o.dist != copy.time;
      }
    }
    ++checked;
  }
  receive.join();
  EXPECT_EQ(mixed, 0);
  store.copy_see_info(&copy);
  EXPECT_EQ(copy.time, 2000);
}
