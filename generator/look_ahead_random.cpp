#include "generator/look_ahead_random.h"

#include <cstring>

namespace yarrowin {

UniformRandom LookAheadRandom::Here() const {
  UniformRandom here;
  here.SetEngine(Pcg32::At(at_ < end_ ? states_[at_] : lanes_[0], increment_));
  return here;
}

void LookAheadRandom::MoveTo(const UniformRandom& random) {
  const Pcg32& engine = random.engine();
  increment_ = engine.increment();
  // One step is state * m + c; k steps are state * m^k + c * (m^(k-1) + ... + 1).
  std::uint64_t multiplier = 1;
  std::uint64_t increment = 0;
  for (std::size_t lane = 0; lane < kLanes; ++lane) {
    lanes_[lane] = engine.state() * multiplier + increment;
    increment = increment * Pcg32::kMultiplier + increment_;
    multiplier *= Pcg32::kMultiplier;
  }
  lane_multiplier_ = multiplier;
  lane_increment_ = increment;
  at_ = 0;
  end_ = 0;
}

void LookAheadRandom::Refill() {
  const std::size_t kept = end_ - at_;
  std::memmove(outputs_.data(), outputs_.data() + at_, kept * sizeof outputs_[0]);
  std::memmove(states_.data(), states_.data() + at_, kept * sizeof states_[0]);
  at_ = 0;
  end_ = kept;
  // Each lane's steps depend only on its own, so the lanes' steps overlap in the processor.
  std::array<std::uint64_t, kLanes> lanes = lanes_;
  const std::uint64_t multiplier = lane_multiplier_;
  const std::uint64_t increment = lane_increment_;
  for (; end_ + kLanes <= kWindow; end_ += kLanes) {
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
      states_[end_ + lane] = lanes[lane];
      outputs_[end_ + lane] = Pcg32::Output(lanes[lane]);
      lanes[lane] = lanes[lane] * multiplier + increment;
    }
  }
  lanes_ = lanes;
}

}  // namespace yarrowin
