#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "generator/random_source.h"

namespace yarrowin {

/// The program's generator with its next outputs made in advance: a draw may look at the
/// outputs it would take before it takes any, so that it need not decide step by step which
/// to take next. The outputs are made many at a time, several steps of the sequence side by
/// side (each a few steps ahead of the one before it), where the generator makes one step
/// after the other. Its draws are those of the generator it started from, value for value.
class LookAheadRandom {
 public:
  /// How many outputs Ahead shows.
  static constexpr std::size_t kAhead = 16;

  /// Stands where `random` stands.
  explicit LookAheadRandom(const UniformRandom& random) { MoveTo(random); }

  /// As UniformRandom::RandomIndex: a uniform integer in 0 to n-1 (n at least 1), drawing on
  /// from where this stands.
  std::int32_t RandomIndex(std::int32_t n) {
    if (n <= 1) return 0;
    return static_cast<std::int32_t>(BoundedDraw<std::uint32_t, std::uint64_t>(
        static_cast<std::uint32_t>(n), [this] { return Next(); }));
  }
  /// The next kAhead outputs from where this stands, the next first; none is taken.
  const std::uint32_t* Ahead() {
    if (end_ - at_ < kAhead) Refill();
    return outputs_.data() + at_;
  }
  /// Takes the first `count` outputs that Ahead showed, as draws would have (at most kAhead).
  void Take(std::size_t count) { at_ += count; }

  /// The generator where this stands.
  UniformRandom Here() const;
  /// Stands where `random` stands.
  void MoveTo(const UniformRandom& random);

 private:
  // Steps side by side: lane i makes the outputs at i, i + kLanes, ... of each refill.
  static constexpr std::size_t kLanes = 4;
  // Outputs made at most at a time: a few kilobytes, in the processor's nearest cache.
  static constexpr std::size_t kWindow = 512;

  std::uint32_t Next() {
    if (at_ == end_) Refill();
    return outputs_[at_++];
  }
  // Keeps the outputs not yet taken and makes as many more as there is room for.
  void Refill();

  std::uint64_t increment_ = 0;
  // k steps of the generator at once, for k up to kWindow: the state times multipliers_[k]
  // plus increments_[k].
  std::array<std::uint64_t, kWindow + 1> multipliers_{};
  std::array<std::uint64_t, kWindow + 1> increments_{};
  // The state the first output made was made from.
  std::uint64_t first_state_ = 0;
  // The states of the next kLanes outputs to be made, the one at end_ first.
  std::array<std::uint64_t, kLanes> lanes_{};
  std::size_t at_ = 0;
  std::size_t end_ = 0;
  // The outputs made; those from at_ to end_ are to come.
  std::array<std::uint32_t, kWindow> outputs_{};
};

}  // namespace yarrowin
