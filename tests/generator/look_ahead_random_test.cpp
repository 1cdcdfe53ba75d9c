#include "generator/look_ahead_random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "generator/catalogue.h"
#include "generator/install_paths.h"
#include "generator/random_source.h"
#include "generator/run_steps.h"
#include "platform/io_error.h"

namespace yarrowin {
namespace {

UniformRandom Seeded(std::uint64_t seed) {
  UniformRandom random;
  random.Seed(seed);
  return random;
}

// The outputs a generator standing at `random` gives next, as Pcg32 makes them.
std::vector<std::uint32_t> NextOutputs(const UniformRandom& random, std::size_t count) {
  Pcg32 engine = random.engine();
  std::vector<std::uint32_t> outputs;
  for (std::size_t i = 0; i < count; ++i) outputs.push_back(engine.Next());
  return outputs;
}

// Draws of many bounds, the outputs looked at and taken in steps of every size, and moves to
// another generator, far past many windows of outputs: each time the same values and the same
// place as the program's generator, step by step.
TEST(LookAheadRandomTest, DrawsAndStandsAsTheGeneratorItStartedFrom) {
  UniformRandom reference = Seeded(11);
  LookAheadRandom ahead(reference);
  // Bounds with no rejection to speak of, and ones whose draws are rejected often.
  const std::int32_t bounds[] = {1, 2, 3, 6, 40, 10000, 1500000000, 2147483647};
  for (int step = 0; step < 20000; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    if (step % 7 == 3) {
      const std::size_t count = static_cast<std::size_t>(step) % (LookAheadRandom::kAhead + 1);
      const std::vector<std::uint32_t> expected = NextOutputs(reference, LookAheadRandom::kAhead);
      const std::uint32_t* shown = ahead.Ahead();
      ASSERT_EQ(std::vector<std::uint32_t>(shown, shown + LookAheadRandom::kAhead), expected);
      ahead.Take(count);
      Pcg32 engine = reference.engine();
      for (std::size_t i = 0; i < count; ++i) engine.Next();
      reference.SetEngine(engine);
    } else if (step % 997 == 500) {
      reference = Seeded(static_cast<std::uint64_t>(step));
      ahead.MoveTo(reference);
    } else {
      const std::int32_t n = bounds[static_cast<std::size_t>(step) % std::size(bounds)];
      ASSERT_EQ(ahead.RandomIndex(n), reference.RandomIndex(n)) << "n " << n;
    }
    ASSERT_EQ(ahead.Here().engine().state(), reference.engine().state());
  }
}

// A reader of model folders made up in memory, of any number of files.
class FolderReader final : public DirectoryReader {
 public:
  std::map<std::string, std::vector<DirEntry>> dirs;

  bool IsDirectory(const std::string& path) const override { return dirs.count(path) > 0; }
  std::vector<DirEntry> Entries(const std::string& path) const override {
    const auto found = dirs.find(path);
    if (found == dirs.end()) throw IoError(kFileNotFound);
    return found->second;
  }
};

// A model: its name and which of its files are skins (the others icons), in the order the
// catalogue sorts them; no entry at all is a folder that cannot be read.
struct ModelShape {
  std::string name;
  std::string files;  // 's' a skin, 'i' an icon, 'w' the weapon image
};

struct Catalogues {
  InstallPaths paths = DeriveInstallPaths("/q/tool/yarrowin", kPosixStyle);
  FolderReader reader;
  std::vector<std::string> selected;

  explicit Catalogues(const std::vector<ModelShape>& models) {
    for (const ModelShape& model : models) {
      selected.push_back(model.name);
      if (model.files == "gone") continue;
      std::vector<DirEntry>& entries = reader.dirs["/q/baseq2/players/" + model.name];
      for (std::size_t file = 0; file < model.files.size(); ++file) {
        char name[32];
        if (model.files[file] == 'w') {
          std::snprintf(name, sizeof name, "weapon%03zu.pcx", file);
        } else {
          std::snprintf(name, sizeof name, model.files[file] == 's' ? "f%03zu.pcx" : "f%03zu_i.pcx",
                        file);
        }
        entries.push_back({name, false, false, false});
      }
    }
  }
};

std::string Pattern(std::size_t files, std::size_t skin_every) {
  std::string pattern;
  for (std::size_t file = 0; file < files; ++file) pattern += file % skin_every == 0 ? 's' : 'i';
  return pattern;
}

// What a run draws, bot by bot, drawing as DrawBot does from the program's generator and from
// the same generator looking ahead: the same draws, the same failure at the same bot, the
// generator left at the same place. The catalogues cover what the look-ahead does itself
// (models of 2 to 64 files, a skin among the first eight draws) and what it leaves to the
// draws one by one: single models and files, models of more files than a summary holds,
// sparse skins, hopeless models, a folder that cannot be read, and counts of profiles and
// names whose draws are often rejected.
TEST(LookAheadDrawBotTest, GivesTheDrawsOfDrawingOneByOne) {
  std::vector<ModelShape> fixture;
  for (int m = 0; m < 50; ++m) fixture.push_back({"model" + std::to_string(m), Pattern(40, 2)});
  const std::vector<ModelShape> odd = {
      {"empty", ""},
      {"one", "s"},
      {"two", "is"},
      {"sparse", Pattern(64, 13)},
      {"wide", Pattern(65, 3)},
      {"many", Pattern(100, 7)},
      {"icons", "iiiw"},
      {"last", Pattern(33, 32)},
  };
  struct Case {
    const char* what;
    std::vector<ModelShape> models;
    std::size_t profiles;
    std::size_t names;
  };
  const Case cases[] = {
      {"the run's fixture", fixture, 6, 10000},
      {"models of every kind", odd, 6, 10000},
      {"one model", {{"only", Pattern(40, 2)}}, 6, 10000},
      {"one profile and one name", fixture, 1, 1},
      {"draws of profiles and names often rejected", odd, 2000000000, 1500000000},
      {"a folder that cannot be read", {{"a", Pattern(40, 2)}, {"gone", "gone"}}, 6, 10000},
      {"no usable skin", {{"icons", "iiii"}, {"empty", ""}}, 6, 10000},
  };
  for (const Case& c : cases) {
    for (const std::uint64_t seed : {1u, 7u, 123u}) {
      SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
      const Catalogues folders(c.models);
      ModelCatalogue one_by_one(folders.paths, folders.reader, folders.selected);
      ModelCatalogue looking_ahead(folders.paths, folders.reader, folders.selected);
      UniformRandom reference = Seeded(seed);
      LookAheadRandom ahead(Seeded(seed));
      for (int bot = 0; bot < 20000; ++bot) {
        std::string expected_failure;
        std::string failure;
        LineOutput::Drawn expected{};
        LineOutput::Drawn drawn{};
        try {
          expected = DrawBot<UniformRandom>(one_by_one, c.profiles, c.names, reference);
        } catch (const std::exception& error) {
          expected_failure = error.what();
        }
        try {
          drawn = DrawBot(looking_ahead, c.profiles, c.names, ahead);
        } catch (const std::exception& error) {
          failure = error.what();
        }
        ASSERT_EQ(failure, expected_failure) << "bot " << bot;
        ASSERT_EQ(ahead.Here().engine().state(), reference.engine().state()) << "bot " << bot;
        if (!failure.empty()) break;
        ASSERT_EQ(drawn.model, expected.model) << "bot " << bot;
        ASSERT_EQ(drawn.skin, expected.skin) << "bot " << bot;
        ASSERT_EQ(drawn.profile, expected.profile) << "bot " << bot;
        ASSERT_EQ(drawn.name, expected.name) << "bot " << bot;
      }
    }
  }
}

// The generator one step back from `random`: the multiplier's inverse modulo 2^64, by
// Newton's method, undoes a step.
UniformRandom StepBack(const UniformRandom& random) {
  std::uint64_t inverse = Pcg32::kMultiplier;
  for (int i = 0; i < 6; ++i) inverse *= 2 - Pcg32::kMultiplier * inverse;
  const Pcg32& engine = random.engine();
  UniformRandom back;
  back.SetEngine(Pcg32::At((engine.state() - engine.increment()) * inverse, engine.increment()));
  return back;
}

// The program's generator standing where its next output is `output`: a state whose rotation
// (its top five bits) is none and whose bits 27 to 58 of state ^ (state >> 18) are the output,
// found from the top bit down.
UniformRandom Before(std::uint32_t output) {
  std::uint64_t state = 0;
  for (int bit = 58; bit >= 27; --bit) {
    const std::uint64_t above = bit + 18 <= 63 ? (state >> (bit + 18)) & 1U : 0;
    state |= ((static_cast<std::uint64_t>(output >> (bit - 27)) & 1U) ^ above) << bit;
  }
  UniformRandom random;
  random.SetEngine(Pcg32::At(state, Seeded(0).engine().increment()));
  return random;
}

// Draws that Lemire's method rejects and draws again come a few times in 2^32, so they are
// made: a model draw over 3 models whose output is 0 (2^32 mod 3 is 1, and 0 * 3 leaves 0),
// and a skin draw over 40 files after the model's (2^32 mod 40 is 16, and 214748365 * 40 is 8
// past 2^33). Looking ahead, such a bot is drawn one by one, and takes the output drawn again.
TEST(LookAheadDrawBotTest, ADrawThatIsRejectedIsDrawnAgainAsOneByOne) {
  struct Case {
    const char* what;
    std::size_t models;
    std::uint32_t rejected;
    std::int32_t bound;
    bool after_the_model;
  };
  const Case cases[] = {
      {"the model draw", 3, 0, 3, false},
      {"the first skin draw", 2, 214748365, 40, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const UniformRandom at_rejected = Before(c.rejected);
    ASSERT_EQ(NextOutputs(at_rejected, 1), std::vector<std::uint32_t>{c.rejected});
    UniformRandom probe = at_rejected;
    probe.RandomIndex(c.bound);
    Pcg32 two_steps = at_rejected.engine();
    two_steps.Next();
    two_steps.Next();
    ASSERT_EQ(probe.engine().state(), two_steps.state()) << "the draw was not drawn again";

    std::vector<ModelShape> models;
    for (std::size_t m = 0; m < c.models; ++m)
      models.push_back({"model" + std::to_string(m), Pattern(40, 2)});
    const Catalogues folders(models);
    ModelCatalogue one_by_one(folders.paths, folders.reader, folders.selected);
    ModelCatalogue looking_ahead(folders.paths, folders.reader, folders.selected);
    // Every model read first, so that only the rejection leaves the bot to the draws one by
    // one.
    UniformRandom warm = Seeded(5);
    LookAheadRandom warm_ahead(warm);
    for (int bot = 0; bot < 100; ++bot) {
      DrawBot<UniformRandom>(one_by_one, 6, 10000, warm);
      DrawBot(looking_ahead, 6, 10000, warm_ahead);
    }
    ASSERT_TRUE(looking_ahead.AllRead());

    UniformRandom reference = c.after_the_model ? StepBack(at_rejected) : at_rejected;
    LookAheadRandom ahead(reference);
    const LineOutput::Drawn expected = DrawBot<UniformRandom>(one_by_one, 6, 10000, reference);
    const LineOutput::Drawn drawn = DrawBot(looking_ahead, 6, 10000, ahead);
    EXPECT_EQ(drawn.model, expected.model);
    EXPECT_EQ(drawn.skin, expected.skin);
    EXPECT_EQ(drawn.profile, expected.profile);
    EXPECT_EQ(drawn.name, expected.name);
    EXPECT_EQ(ahead.Here().engine().state(), reference.engine().state());
  }
}

}  // namespace
}  // namespace yarrowin
