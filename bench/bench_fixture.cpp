#include "bench/bench_fixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

namespace yarrowin::bench {

void NullSink::ShowNotice(const std::string&) {}
void NullSink::BeginProgress(std::int32_t) {}
void NullSink::StepProgress(std::int32_t, std::int32_t) {}
bool NullSink::ProgressOpen() { return true; }
void NullSink::RestoreMainWindow() {}
void NullSink::PumpMessages() {}
void NullSink::EndProgress() {}

void SettleDisk(benchmark::State& state) {
  state.PauseTiming();
  ::sync();
  state.ResumeTiming();
}

namespace {

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Names of 2 to 4 syllables, some with a title or a space, as players would make them up.
std::string MakeUpName(std::mt19937& engine) {
  static const char* const kSyllables[] = {"ka",  "ro", "vex", "lin", "dor", "mi",  "tha",
                                           "gor", "el", "zan", "qu",  "ash", "bri", "nyx"};
  static const char* const kTitles[] = {"", "", "", "Sir ", "Dr. ", "[BOT] "};
  std::uniform_int_distribution<int> syllable(0, 13);
  std::uniform_int_distribution<int> length(2, 4);
  std::uniform_int_distribution<int> title(0, 5);
  std::string name = kTitles[title(engine)];
  const std::size_t first = name.size();
  const int n = length(engine);
  for (int i = 0; i < n; ++i) name += kSyllables[syllable(engine)];
  name[first] = static_cast<char>(name[first] - 'a' + 'A');
  return name;
}

}  // namespace

FixtureInstallation::FixtureInstallation(const FixtureShape& shape) {
  std::random_device seed;
  std::mt19937_64 unique(seed());
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100 && root_.empty(); ++attempt) {
    const fs::path candidate = base / ("yarrowin-bench-" + std::to_string(unique()));
    if (fs::create_directory(candidate)) root_ = candidate.string();
  }
  if (root_.empty()) throw std::runtime_error("cannot create a temporary directory");

  const fs::path game = fs::path(root_) / "Game";
  fs::create_directories(game / "Yarrowin");
  paths_ = DeriveInstallPaths((game / "Yarrowin" / "yarrowin").string());

  const fs::path players = game / "baseq2" / "players";
  for (int m = 0; m < shape.models; ++m) {
    const std::string model = "model" + std::to_string(100 + m);
    fs::create_directories(players / model);
    for (int s = 0; s < shape.skins_per_model; ++s) {
      const std::string skin = "skin" + std::to_string(100 + s);
      WriteFile(players / model / (skin + ".pcx"), "PCX");
      WriteFile(players / model / (skin + "_i.pcx"), "PCX");
    }
    models_.push_back(model);
  }

  std::mt19937 engine(2026);
  std::string names;
  for (int i = 0; i < shape.names; ++i) names += MakeUpName(engine) + "\r\n";
  WriteFile(ProgramFile("botnames.dat"), names);
}

FixtureInstallation::~FixtureInstallation() {
  std::error_code ec;
  fs::remove_all(root_, ec);
}

RunSettings FixtureInstallation::Settings(std::int32_t bot_count) const {
  RunSettings settings;
  settings.bot_count = bot_count;
  settings.selected_models = models_;
  return settings;
}

std::string FixtureInstallation::ProgramFile(const std::string& name) const {
  return (fs::path(paths_.program_dir) / name).string();
}

}  // namespace yarrowin::bench
