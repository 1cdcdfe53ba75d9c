/*
 * Builds the throwaway game installation that the benchmarks run against, with a progress sink
 * that does nothing and a disk flush kept off the clock. The constructor fills the model folders,
 * then the names file, and keeps the model names so that Settings can select them all.
 */
#include "bench/bench_fixture.h"

#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "generator/run_settings.h"

namespace yarrowin::bench {

void NullSink::ShowNotice(const std::string&) {}
void NullSink::BeginProgress(std::int32_t) {}
void NullSink::StepProgress(std::int32_t, std::int32_t) {}
bool NullSink::ProgressOpen() { return true; }
void NullSink::RestoreMainWindow() {}
void NullSink::PumpMessages() {}
void NullSink::EndProgress() {}

void SettleDisk(benchmark::State& state) {
  // sync covers all file systems, so other programs' pending writes lengthen this pause, not the
  // measured time.
  state.PauseTiming();
  ::sync();
  state.ResumeTiming();
}

namespace {

// Names of 2 to 4 syllables, some with a title or a space, as players would make them up.
std::string MakeUpName(std::mt19937& engine) {
  static const char* const kSyllables[] = {"ka",  "ro", "vex", "lin", "dor", "mi",  "tha",
                                           "gor", "el", "zan", "qu",  "ash", "bri", "nyx"};
  static const char* const kTitles[] = {"", "", "", "Sir ", "Dr. ", "[BOT] "};
  // Both bounds are inclusive and must follow the tables: 14 syllables, 6 titles.
  std::uniform_int_distribution<int> syllable(0, 13);
  std::uniform_int_distribution<int> length(2, 4);
  std::uniform_int_distribution<int> title(0, 5);
  std::string name = kTitles[title(engine)];
  // The capital belongs after the title: "Sir " puts it at index 4, so "karo" becomes "Sir Karo".
  const std::size_t first = name.size();
  const int n = length(engine);
  for (int i = 0; i < n; ++i) name += kSyllables[syllable(engine)];
  name[first] = static_cast<char>(name[first] - 'a' + 'A');
  return name;
}

}  // namespace

FixtureInstallation::FixtureInstallation(const FixtureShape& shape) {
  for (int m = 0; m < shape.models; ++m) {
    const std::string model = "model" + std::to_string(100 + m);
    std::vector<std::string> files;
    // Each skin adds a picture and its icon: 20 skins make 40 files, skin100.pcx to skin119_i.pcx.
    for (int s = 0; s < shape.skins_per_model; ++s) {
      const std::string skin = "skin" + std::to_string(100 + s);
      files.push_back(skin + ".pcx");
      files.push_back(skin + "_i.pcx");
    }
    game_.AddModel(model, files);
    models_.push_back(model);
  }

  // The fixed seed repeats the same names in every process, so timings stay comparable.
  std::mt19937 engine(2026);
  std::string names;
  for (int i = 0; i < shape.names; ++i) names += MakeUpName(engine) + "\r\n";
  // Settings leaves the file names at their defaults, so a run looks for its names here.
  game_.WriteProgramFile(kDefaultNamesFileName, names);
}

RunSettings FixtureInstallation::Settings(std::int32_t bot_count) const {
  RunSettings settings;
  settings.bot_count = bot_count;
  settings.selected_models = models_;
  return settings;
}

std::string FixtureInstallation::ProgramFile(const std::string& name) const {
  return game_.ProgramFilePath(name);
}

}  // namespace yarrowin::bench
