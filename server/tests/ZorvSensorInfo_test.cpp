/*
 * Fills one store through its setters, resets it with a single call, then reads it back to pin
 * down which state the reset wipes and which survives.
 */
#include "server/ZorvSensorInfo.h"

#include <gtest/gtest.h>

// The hear and see over-time records must outlive init_sensor_info: their times stay 12 and 11
// while the plain records' times drop to -32768. The see over-time flag is cleared all the same,
// so a false flag does not mean its record is empty.
TEST(SensorInfo, InitClearsTimesAndFlagsButNotTheOverTimeRecords) {
  CZorvSensorInfo store(nullptr);
  _HearInfo hear = {12, -30, SENDER_OUR, 7, "abc"};
  store.set_hear_info(hear);
  store.set_hear_info_over_time(hear);
  _SeeInfo see = {};
  see.time = 11;
  store.set_see_info(see);
  store.set_see_info_over_time(see);
  store.set_received_hear_info_this_cycle(true);
  store.set_received_see_info_over_time_this_cycle(true);
  store.set_received_fullstate_info_this_cycle(true);
  EXPECT_EQ(store.get_hear_info()->unum, 7);
  EXPECT_STREQ(store.get_hear_info()->message, "abc");
  store.init_sensor_info();
  EXPECT_EQ(store.get_hear_info()->time, -32768);
  EXPECT_EQ(store.get_see_info()->time, -32768);
  EXPECT_EQ(store.get_sensebody_info()->time, -32768);
  EXPECT_EQ(store.get_fullstate_info()->time, -32768);
  EXPECT_EQ(store.get_hear_info_over_time()->time, 12);
  EXPECT_EQ(store.get_see_info_over_time()->time, 11);
  EXPECT_FALSE(store.is_received_hear_info_this_cycle());
  EXPECT_FALSE(store.is_received_see_info_over_time_this_cycle());
  EXPECT_FALSE(store.is_received_fullstate_info_this_cycle());
}
