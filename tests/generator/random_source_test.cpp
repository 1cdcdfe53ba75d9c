#include "generator/random_source.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <vector>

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

TEST(Pcg32Test, GivesThePublishedSequenceOfTheReferenceImplementation) {
  // The first outputs of the reference pcg32 demo for seed 42 on stream 54.
  Pcg32 engine(42, 54);
  const std::vector<std::uint32_t> expected = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                               0x83d2f293, 0xbfa4784b, 0xcbed606e};
  std::vector<std::uint32_t> drawn;
  for (std::size_t i = 0; i < expected.size(); ++i) drawn.push_back(engine.Next());
  EXPECT_EQ(drawn, expected);
}

TEST(UniformRandomTest, AFixedSeedGivesAFixedSequence) {
  // A list made with a fixed seed must come out the same on every platform and library:
  // these are the draws that the program's generator gives for seed 2026.
  UniformRandom random;
  random.Seed(2026);
  std::vector<std::int32_t> drawn;
  for (const std::int32_t n : {2, 3, 6, 10, 1000, 1000000, 2147483647}) {
    drawn.push_back(random.RandomIndex(n));
  }
  EXPECT_EQ(drawn, (std::vector<std::int32_t>{0, 1, 1, 6, 983, 284536, 880997254}));
}

// Every 8-bit input once: an unbiased draw gives each value in 0 to n-1 equally often, and
// the inputs it rejects are exactly the 256 mod n that would make some value more likely.
TEST(BoundedDrawTest, EveryValueEquallyOftenOverAllInputs) {
  for (int n = 1; n < 256; ++n) {
    std::map<int, int> results;
    int rejected = 0;
    for (int x = 0; x < 256; ++x) {
      int calls = 0;
      // The first call hands in x; a rejected x shows as a second call.
      const auto next = [&]() -> std::uint8_t {
        return static_cast<std::uint8_t>(calls++ == 0 ? x : 255);
      };
      const int value =
          BoundedDraw<std::uint8_t, std::uint16_t>(static_cast<std::uint8_t>(n), next);
      if (calls > 1) {
        ++rejected;
        continue;
      }
      ASSERT_LT(value, n);
      ++results[value];
    }
    EXPECT_EQ(rejected, 256 % n) << "n " << n;
    ASSERT_EQ(results.size(), static_cast<std::size_t>(n)) << "n " << n;
    for (const auto& [value, count] : results) {
      EXPECT_EQ(count, 256 / n) << "n " << n << " value " << value;
    }
  }
}

TEST(BoundedDrawTest, DrawsAgainUntilAnInputIsAccepted) {
  // For n = 3 in 32 bits, 2^32 mod 3 = 1: only the input 0 is rejected.
  std::vector<std::uint32_t> inputs = {0, 0, 0xFFFFFFFFu};
  std::size_t at = 0;
  const auto next = [&] { return inputs.at(at++); };
  EXPECT_EQ((BoundedDraw<std::uint32_t, std::uint64_t>(3u, next)), 2u);
  EXPECT_EQ(at, 3u);
}

}  // namespace
}  // namespace yarrowin
