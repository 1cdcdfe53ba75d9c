#pragma once

#include <cstdint>
#include <random>

namespace yarrowin {

/// Where the random draws of the catalogue and the run come from.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  /// A uniform integer in 0 to n-1; n is at least 1.
  virtual std::int32_t RandomIndex(std::int32_t n) = 0;
};

/// The program's one generator: uniform draws from a Mersenne Twister.
class UniformRandom final : public RandomSource {
 public:
  /// Restarts the sequence from `seed`.
  void Seed(std::uint64_t seed);
  /// Restarts the sequence from the system clock, so each start gives other lists.
  void SeedFromClock();
  std::int32_t RandomIndex(std::int32_t n) override;

 private:
  std::mt19937 engine_{5489u};
};

}  // namespace yarrowin
