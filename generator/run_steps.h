#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "generator/catalogue.h"
#include "generator/line_output.h"
#include "generator/look_ahead_random.h"
#include "generator/progress_sink.h"
#include "generator/random_source.h"
#include "platform/streaming_store.h"

namespace yarrowin {

/// How long a run waits for a line (a folder read, the lines drawn ahead) before it looks for
/// a stop and lets the windows handle their events, and again.
inline constexpr auto kWaitPatience = std::chrono::milliseconds(10);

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

/// DrawBot's draws from the program's own generator, looking ahead: the same values, and the
/// generator left at the same place. Most bots' draws are made from the outputs they will take
/// (the model's, the first few skin draws', the profile's and the name's) without a branch on
/// which skin draw is the first that a skin passes: that outcome the processor cannot guess,
/// and each wrong guess cost it about as much as the rest of a bot's draws. Any other bot (a
/// model not read yet, or without a skin in the first draws, a draw that Lemire's method may
/// reject) is drawn as DrawBot draws it.
inline LineOutput::Drawn DrawBot(ModelCatalogue& catalogue, std::size_t profiles, std::size_t names,
                                 LookAheadRandom& random) {
  const std::uint32_t* ahead = random.Ahead();
  // The counts as RandomIndex takes them.
  const auto models = static_cast<std::uint32_t>(static_cast<std::int32_t>(catalogue.size()));
  // A single model is drawn without taking an output; without any, DrawBot says why.
  if (static_cast<std::int32_t>(models) < 2) [[unlikely]] {
    return DrawBot<LookAheadRandom>(catalogue, profiles, names, random);
  }
  const auto profile_count = static_cast<std::uint32_t>(static_cast<std::int32_t>(profiles));
  const auto name_count = static_cast<std::uint32_t>(static_cast<std::int32_t>(names));
  const std::uint64_t model_product = std::uint64_t{ahead[0]} * models;
  const auto model = static_cast<std::uint32_t>(model_product >> 32);
  const ModelCatalogue::DrawSummary& summary = catalogue.Summary(model);
  const auto files = static_cast<std::uint32_t>(summary.files);
  // A product whose low half is below its bound may be rejected and drawn again.
  bool may_reject = static_cast<std::uint32_t>(model_product) < models;
  // Which of four skin draws from `first` on pass, one bit each.
  const auto passing = [&](const std::uint32_t* first) {
    unsigned passed = 0;
    for (unsigned draw = 0; draw < 4; ++draw) {
      const std::uint64_t product = std::uint64_t{first[draw]} * files;
      // Within the mask where there are at most kMaskFiles files; beyond, no file is marked.
      const auto file = static_cast<unsigned>(product >> 32) & 63U;
      passed |= static_cast<unsigned>((summary.acceptable >> file) & 1U) << draw;
      may_reject |= static_cast<std::uint32_t>(product) < files;
    }
    return passed;
  };
  // The first four skin draws, and where none passes (one bot in 16 where half of a model's
  // files are skins, the rest icons) the next four: that branch is taken rarely enough.
  unsigned accepted = passing(ahead + 1);
  if (accepted == 0) accepted = passing(ahead + 5) << 4;
  // A single file is drawn without taking an output.
  if (accepted == 0 || may_reject || files < 2) [[unlikely]] {
    return DrawBot<LookAheadRandom>(catalogue, profiles, names, random);
  }
  const auto skin_draws = static_cast<std::size_t>(__builtin_ctz(accepted)) + 1;
  const std::uint64_t skin_product = std::uint64_t{ahead[skin_draws]} * files;
  const auto skin = static_cast<std::uint32_t>(skin_product >> 32);
  std::size_t taken = 1 + skin_draws;
  std::uint32_t profile = 0;
  if (static_cast<std::int32_t>(profile_count) > 1) {
    const std::uint64_t product = std::uint64_t{ahead[taken++]} * profile_count;
    if (static_cast<std::uint32_t>(product) < profile_count) [[unlikely]] {
      return DrawBot<LookAheadRandom>(catalogue, profiles, names, random);
    }
    profile = static_cast<std::uint32_t>(product >> 32);
  }
  std::uint32_t name = 0;
  if (static_cast<std::int32_t>(name_count) > 1) {
    const std::uint64_t product = std::uint64_t{ahead[taken++]} * name_count;
    if (static_cast<std::uint32_t>(product) < name_count) [[unlikely]] {
      return DrawBot<LookAheadRandom>(catalogue, profiles, names, random);
    }
    name = static_cast<std::uint32_t>(product >> 32);
  }
  random.Take(taken);
  return {model, skin, profile, name};
}

/// The draws of lines `from` to `to` into `lines` (stored past the caches, for another thread
/// to read: platform::StreamStore16), as DrawBot draws them one after the other, for a run
/// whose models are all read, so that no draw reads a folder or waits. `from` is left after
/// the lines stored, also when a draw throws.
template <typename Random>
void DrawBots(ModelCatalogue& catalogue, std::size_t profiles, std::size_t names, Random& random,
              LineOutput::Drawn* lines, std::size_t& from, std::size_t to) {
  // A local count, which the compiler keeps in a register through the stores.
  std::size_t line = from;
  try {
    for (; line < to; ++line) {
      const LineOutput::Drawn bot = DrawBot(catalogue, profiles, names, random);
      platform::StreamStore16(lines + line, &bot);
    }
  } catch (...) {
    from = line;
    throw;
  }
  from = line;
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
class LineStart<LookAheadRandom> {
 public:
  explicit LineStart(const LookAheadRandom& random) : copy_(random.Here()) {}
  void Keep(const LookAheadRandom& random) { copy_ = random.Here(); }
  void PutBack(LookAheadRandom& random) const { random.MoveTo(copy_); }
  const RandomSource& state() const { return copy_; }

 private:
  UniformRandom copy_;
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
