/*
 * Checks the event's two modes: with auto-reset a set satisfies one wait, even one that starts
 * later, while with manual reset the event stays signalled. Timed waits use deadlines, and the
 * threaded test passes control back and forth through a second event.
 */
#include "frame/ZorvLinuxEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <thread>

namespace {

// Builds an absolute time on the realtime clock, not a duration, so each timed wait needs a new
// one.
timespec deadline_after_milliseconds(int milliseconds) {
  timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  t.tv_nsec += static_cast<long>(milliseconds) * 1000000L;
  // The nanoseconds must stay below one second, so the excess is carried over: 980 ms plus 50 ms
  // becomes one second and 30 ms.
  t.tv_sec += t.tv_nsec / 1000000000L;
  t.tv_nsec %= 1000000000L;
  return t;
}

}  // namespace

TEST(LinuxEvent, AutoResetKeepsASetForTheNextWaitAndConsumesIt) {
  ZorvLinuxEvent event;
  event.init(false, false);
  const timespec soon = deadline_after_milliseconds(50);
  EXPECT_EQ(event.WaitEvent(&soon), ETIMEDOUT);  // not signalled
  SetEvent(event);
  EXPECT_EQ(event.WaitEvent(nullptr), 0);  // the set was kept while nobody waited
  const timespec again = deadline_after_milliseconds(50);
  EXPECT_EQ(event.WaitEvent(&again), ETIMEDOUT);  // and consumed by that wait
  event.destroy();
}

TEST(LinuxEvent, ManualResetStaysSignalled) {
  ZorvLinuxEvent event;
  event.init(true, true);
  EXPECT_EQ(event.WaitEvent(nullptr), 0);
  EXPECT_EQ(event.WaitEvent(nullptr), 0);
  event.destroy();
  event.destroy();  // a second destroy does nothing
}

TEST(LinuxEvent, SetFromAnotherThreadWakesEachWaitOnce) {
  ZorvLinuxEvent event;
  event.init(false, false);
  constexpr int ROUNDS = 200;
  std::atomic<int> woken{0};
  ZorvLinuxEvent done;
  done.init(false, false);
  std::thread waiter([&] {
    for (int i = 0; i < ROUNDS; ++i) {
      EXPECT_EQ(event.WaitEvent(nullptr), 0);
      ++woken;
      SetEvent(done);
    }
  });
  for (int i = 0; i < ROUNDS; ++i) {
    SetEvent(event);
    // Waiting for done before the next set keeps the threads in step; two sets in a row could
    // otherwise merge into one wake-up.
    EXPECT_EQ(done.WaitEvent(nullptr), 0);  // one wake-up per set
    EXPECT_EQ(woken.load(), i + 1);
  }
  waiter.join();
  event.destroy();
  done.destroy();
}
