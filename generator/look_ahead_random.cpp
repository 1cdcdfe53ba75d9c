/*
 * Makes the generator's outputs in blocks, jumping many steps at once through tables of
 * multipliers and increments. MoveTo sets the start state and empties the window, which Refill
 * then fills from interleaved lanes. Here turns the read position back into a state, so
 * first_state_ must always match outputs_[0].
 */
#include "generator/look_ahead_random.h"

#include <cstring>

namespace yarrowin {

UniformRandom LookAheadRandom::Here() const {
  UniformRandom here;
  here.SetEngine(Pcg32::At(first_state_ * multipliers_[at_] + increments_[at_], increment_));
  return here;
}

void LookAheadRandom::MoveTo(const UniformRandom& random) {
  const Pcg32& engine = random.engine();
  // Built tables begin with multiplier 1 (zero steps), so a 0 there means they were never filled.
  if (engine.increment() != increment_ || multipliers_[0] == 0) {
    // One step is state * m + c; k steps are state * m^k + c * (m^(k-1) + ... + 1).
    increment_ = engine.increment();
    std::uint64_t multiplier = 1;
    std::uint64_t increment = 0;
    for (std::size_t steps = 0; steps <= kWindow; ++steps) {
      multipliers_[steps] = multiplier;
      increments_[steps] = increment;
      increment = increment * Pcg32::kMultiplier + increment_;
      multiplier *= Pcg32::kMultiplier;
    }
  }
  first_state_ = engine.state();
  for (std::size_t lane = 0; lane < kLanes; ++lane)
    lanes_[lane] = first_state_ * multipliers_[lane] + increments_[lane];
  at_ = 0;
  end_ = 0;
}

void LookAheadRandom::Refill() {
  const std::size_t kept = end_ - at_;
  // Needs the old at_, so it comes before the reset below.
  first_state_ = first_state_ * multipliers_[at_] + increments_[at_];
  std::memmove(outputs_.data(), outputs_.data() + at_, kept * sizeof outputs_[0]);
  at_ = 0;
  end_ = kept;
  // Each lane's steps depend only on its own, so the lanes' steps overlap in the processor.
  std::array<std::uint64_t, kLanes> lanes = lanes_;
  const std::uint64_t multiplier = multipliers_[kLanes];
  const std::uint64_t increment = increments_[kLanes];
  // With 15 outputs kept, 124 rounds end at 511: the window may stop up to three short of kWindow.
  for (; end_ + kLanes <= kWindow; end_ += kLanes) {
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
      outputs_[end_ + lane] = Pcg32::Output(lanes[lane]);
      lanes[lane] = lanes[lane] * multiplier + increment;
    }
  }
  lanes_ = lanes;
}

}  // namespace yarrowin
