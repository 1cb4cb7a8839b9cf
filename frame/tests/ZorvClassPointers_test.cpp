/*
 * Checks that three getters of a new registry return null, and that an object registered by
 * pointer comes back as the same object while the cache entry stays null.
 */
#include "frame/ZorvClassPointers.h"

#include <gtest/gtest.h>

#include "world_model/ZorvInfo.h"

TEST(ClassPointers, FreshRegistryIsEmptyAndRegisteredObjectIsSharedThroughIt) {
  CZorvClassPointers registry;
  EXPECT_EQ(registry.GetInfoPointer(), nullptr);
  EXPECT_EQ(registry.GetWorldModelPointer(), nullptr);
  EXPECT_EQ(registry.GetParametersPointer(), nullptr);
  CZorvInfo info(&registry);
  registry.SetInfoPointer(&info);
  const CZorvClassPointers& seen = registry;
  EXPECT_EQ(seen.GetInfoPointer(), &info);
  EXPECT_EQ(seen.GetCachePointer(), nullptr);
}
