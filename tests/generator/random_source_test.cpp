#include "generator/random_source.h"

#include <gtest/gtest.h>

#include <array>

namespace yarrowin {
namespace {

TEST(UniformRandomTest, StaysInRangeAndReachesEveryIndex) {
  UniformRandom random;
  random.Seed(42);
  std::array<int, 6> seen{};
  for (int i = 0; i < 6000; ++i) {
    const std::int32_t index = random.RandomIndex(6);
    ASSERT_GE(index, 0);
    ASSERT_LT(index, 6);
    ++seen[static_cast<std::size_t>(index)];
  }
  // Roughly uniform: each of six values about 1000 times.
  for (int count : seen) EXPECT_GT(count, 800);
  EXPECT_EQ(random.RandomIndex(1), 0);
}

TEST(UniformRandomTest, SameSeedSameSequenceOtherSeedOther) {
  UniformRandom a, b, c;
  a.Seed(7);
  b.Seed(7);
  c.Seed(8);
  bool differs = false;
  for (int i = 0; i < 50; ++i) {
    const std::int32_t x = a.RandomIndex(1000);
    EXPECT_EQ(x, b.RandomIndex(1000));
    differs = differs || x != c.RandomIndex(1000);
  }
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace yarrowin
