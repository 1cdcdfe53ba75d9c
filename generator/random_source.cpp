#include "generator/random_source.h"

#include <chrono>

namespace yarrowin {

Pcg32::Pcg32(std::uint64_t seed, std::uint64_t stream) : increment_((stream << 1u) | 1u) {
  // The seeding of the reference implementation, so its published sequences hold here.
  Next();
  state_ += seed;
  Next();
}

void UniformRandom::Seed(std::uint64_t seed) { engine_ = Pcg32(seed, kStream); }

void UniformRandom::SeedFromClock() {
  Seed(static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

}  // namespace yarrowin
