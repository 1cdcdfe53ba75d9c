#pragma once

#include <cstdint>
#include <limits>
#include <memory>

namespace yarrowin {

/// Where the random draws of the catalogue and the run come from.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  /// A uniform integer in 0 to n-1; n is at least 1.
  virtual std::int32_t RandomIndex(std::int32_t n) = 0;
  /// A source of its own that draws on from where this one is now: the same values, apart
  /// from this one.
  virtual std::unique_ptr<RandomSource> Copy() const = 0;
  /// Puts this source where `other`, a Copy of it or of such a copy, is now.
  virtual void CopyFrom(const RandomSource& other) = 0;
};

/// PCG32 (XSH RR, 64-bit state): small, fast, and the same sequence on every platform and
/// standard library, so a fixed seed gives the same list everywhere.
class Pcg32 {
 public:
  /// Each step takes the state to state * kMultiplier + increment().
  static constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;

  /// The sequence of `seed` on stream `stream` (streams give unrelated sequences).
  Pcg32(std::uint64_t seed, std::uint64_t stream);
  /// The generator that stands at `state` on the stream of `increment` (odd), as state() and
  /// increment() tell them.
  static Pcg32 At(std::uint64_t state, std::uint64_t increment) {
    Pcg32 engine;
    engine.state_ = state;
    engine.increment_ = increment;
    return engine;
  }
  /// The next uniform 32-bit value.
  std::uint32_t Next() {
    const std::uint64_t old = state_;
    state_ = old * kMultiplier + increment_;
    return Output(old);
  }
  /// What Next gives where the generator stands at `state`.
  static std::uint32_t Output(std::uint64_t state) {
    const auto shifted = static_cast<std::uint32_t>(((state >> 18u) ^ state) >> 27u);
    const auto rotation = static_cast<std::uint32_t>(state >> 59u);
    return (shifted >> rotation) | (shifted << ((0u - rotation) & 31u));
  }
  /// Where the generator stands in its sequence.
  std::uint64_t state() const { return state_; }
  /// What each step adds: the stream.
  std::uint64_t increment() const { return increment_; }

 private:
  Pcg32() = default;
  std::uint64_t state_ = 0;
  std::uint64_t increment_ = 0;
};

/// A uniform value in 0 to n-1 (n at least 1) from uniform `Word`s drawn by `next`, by Lemire's
/// multiply-and-reject method: without bias, and without a division for nearly every draw.
/// `Wide` holds the product of two `Word`s.
template <typename Word, typename Wide, typename Next>
Word BoundedDraw(Word n, Next&& next) {
  constexpr int kBits = std::numeric_limits<Word>::digits;
  Wide product = static_cast<Wide>(next()) * n;
  auto low = static_cast<Word>(product);
  if (low < n) {
    // 2^kBits mod n: the low products below it belong to the values drawn once too often.
    const auto threshold = static_cast<Word>(static_cast<Word>(static_cast<Word>(0) - n) % n);
    while (low < threshold) {
      product = static_cast<Wide>(next()) * n;
      low = static_cast<Word>(product);
    }
  }
  return static_cast<Word>(product >> kBits);
}

/// The program's one generator: PCG32 with unbiased bounded draws.
class UniformRandom final : public RandomSource {
 public:
  /// Restarts the sequence from `seed`.
  void Seed(std::uint64_t seed);
  /// Restarts the sequence from the system clock, so each start gives other lists.
  void SeedFromClock();
  std::int32_t RandomIndex(std::int32_t n) override {
    if (n <= 1) return 0;
    return static_cast<std::int32_t>(BoundedDraw<std::uint32_t, std::uint64_t>(
        static_cast<std::uint32_t>(n), [this] { return engine_.Next(); }));
  }
  std::unique_ptr<RandomSource> Copy() const override {
    return std::make_unique<UniformRandom>(*this);
  }
  void CopyFrom(const RandomSource& other) override {
    *this = dynamic_cast<const UniformRandom&>(other);
  }
  /// The engine beneath.
  const Pcg32& engine() const { return engine_; }
  /// Draws on from where `engine` stands.
  void SetEngine(const Pcg32& engine) { engine_ = engine; }

 private:
  static constexpr std::uint64_t kStream = 0x59617272'6f77696eULL;
  Pcg32 engine_{0, kStream};
};

}  // namespace yarrowin
