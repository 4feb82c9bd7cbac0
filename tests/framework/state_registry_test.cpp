/*
 * Checks that a registry keyed by type takes one object per type, returns false for a second, and
 * throws when asked for a type it lacks.
 */
#include "framework/state_registry.h"

#include <gtest/gtest.h>

namespace {
struct Counter {
  int n = 0;
};
}  // namespace

TEST(StateRegistry, OneInstancePerTypeLookedUpByType) {
  lq::fw::StateRegistry reg;
  EXPECT_TRUE(reg.manage(std::make_shared<Counter>()));
  EXPECT_FALSE(reg.manage(std::make_shared<Counter>()));
  reg.get<Counter>().n = 3;
  EXPECT_EQ(reg.get<Counter>().n, 3);
  EXPECT_TRUE(reg.has<Counter>());
  EXPECT_FALSE(reg.has<int>());
  EXPECT_THROW(reg.get<int>(), std::logic_error);
}
