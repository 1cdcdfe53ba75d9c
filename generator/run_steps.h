#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "generator/catalogue.h"
#include "generator/line_output.h"
#include "generator/progress_sink.h"
#include "generator/random_source.h"

namespace yarrowin {

/// The draws for one bot, in this order: model with its skins, profile, name. `Random` is the
/// run's RandomSource, or the program's own generator, whose draws are then inlined.
template <typename Random>
LineOutput::Drawn DrawBot(ModelCatalogue& catalogue, std::size_t profiles, std::size_t names,
                          Random& random) {
  const ModelCatalogue::SkinIndex drawn = catalogue.ChooseSkinIndex(random);
  const auto profile =
      static_cast<std::uint32_t>(random.RandomIndex(static_cast<std::int32_t>(profiles)));
  const auto name =
      static_cast<std::uint32_t>(random.RandomIndex(static_cast<std::int32_t>(names)));
  return {static_cast<std::uint32_t>(drawn.model), static_cast<std::uint32_t>(drawn.skin), profile,
          name};
}

/// Shows that line `index` of `count` is written: StepProgress, ProgressOpen (and
/// RestoreMainWindow when closed), PumpMessages; whether the run goes on. A cancel is seen
/// only after the line that follows it, which is still written. Throws RunStopped when a stop
/// was asked for.
bool ShowLine(ProgressSink& sink, std::int32_t index, std::int32_t count);

/// Where a generator stood at the start of a line, so that a line cut off in its draws (a
/// wait for a folder that was given up) can be taken back: any RandomSource through a copy,
/// the program's own generator by value.
template <typename Random>
class LineStart {
 public:
  explicit LineStart(const Random& random) : copy_(random.Copy()) {}
  void Keep(const Random& random) { copy_->CopyFrom(random); }
  void PutBack(Random& random) const { random.CopyFrom(*copy_); }
  const RandomSource& state() const { return *copy_; }

 private:
  std::unique_ptr<RandomSource> copy_;
};

template <>
class LineStart<UniformRandom> {
 public:
  explicit LineStart(const UniformRandom& random) : copy_(random) {}
  void Keep(const UniformRandom& random) { copy_ = random; }
  void PutBack(UniformRandom& random) const { random = copy_; }
  const RandomSource& state() const { return copy_; }

 private:
  UniformRandom copy_;
};

}  // namespace yarrowin
