#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "generator/random_source.h"

namespace yarrowin::testing {

/// A random source that hands out scripted values and records every draw as (n, value).
/// A draw past the script throws Exhausted; a scripted value outside 0 to n-1 fails the test.
/// A copy carries the script left and the draws made.
class ScriptedRandom final : public RandomSource {
 public:
  struct Exhausted : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  explicit ScriptedRandom(std::vector<std::int32_t> script = {})
      : script_(script.begin(), script.end()) {}

  /// Adds values to the end of the script.
  void Push(std::initializer_list<std::int32_t> values) {
    script_.insert(script_.end(), values.begin(), values.end());
  }

  std::int32_t RandomIndex(std::int32_t n) override {
    // Throwing ends the code under test, which may otherwise draw for ever.
    if (script_.empty()) throw Exhausted("unscripted draw RandomIndex(" + std::to_string(n) + ")");
    std::int32_t value = script_.front();
    script_.pop_front();
    EXPECT_TRUE(value >= 0 && value < n) << "scripted " << value << " for RandomIndex(" << n << ")";
    if (value < 0 || value >= n) value = 0;
    draws_.emplace_back(n, value);
    return value;
  }

  std::unique_ptr<RandomSource> Copy() const override {
    return std::make_unique<ScriptedRandom>(*this);
  }
  void CopyFrom(const RandomSource& other) override {
    *this = dynamic_cast<const ScriptedRandom&>(other);
  }

  /// Every draw so far as (n, value returned).
  const std::vector<std::pair<std::int32_t, std::int32_t>>& draws() const { return draws_; }
  /// How many scripted values are still unused.
  std::size_t left() const { return script_.size(); }

 private:
  std::deque<std::int32_t> script_;
  std::vector<std::pair<std::int32_t, std::int32_t>> draws_;
};

}  // namespace yarrowin::testing
