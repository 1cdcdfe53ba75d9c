#include "generator/random_source.h"

#include <chrono>

namespace yarrowin {

void UniformRandom::Seed(std::uint64_t seed) {
  std::seed_seq seq{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)};
  engine_.seed(seq);
}

void UniformRandom::SeedFromClock() {
  Seed(static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

std::int32_t UniformRandom::RandomIndex(std::int32_t n) {
  if (n <= 1) return 0;
  std::uniform_int_distribution<std::int32_t> pick(0, n - 1);
  return pick(engine_);
}

}  // namespace yarrowin
