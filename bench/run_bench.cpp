// A run of a million bots against a plain buffered write of the same bytes to the same
// directory: the run's own work (draws, formatting, checked writes, the final rename) is
// what the ratio shows.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_fixture.h"
#include "bench/ratio_reporter.h"
#include "generator/bot_list_run.h"
#include "generator/catalogue.h"
#include "generator/random_source.h"
#include "generator/run_settings.h"

namespace yarrowin::bench {
namespace {

constexpr std::int32_t kBots = 1'000'000;

FixtureInstallation& Installation() {
  static FixtureInstallation installation;
  return installation;
}

// The lines of one run, kept to be written again by the plain writer.
const std::vector<std::string>& RunLines() {
  static const std::vector<std::string> lines = [] {
    FixtureInstallation& fixture = Installation();
    NullSink sink;
    UniformRandom random;
    random.Seed(1);
    NameList names;
    BotListRun(fixture.Settings(kBots), fixture.paths(), sink, random, NativeDirectoryReader(),
               names);
    std::FILE* in =
        std::fopen(fixture.ProgramFile(std::string(kDefaultListFileName)).c_str(), "rb");
    if (in == nullptr) throw std::runtime_error("the run left no list file");
    std::vector<std::string> result;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, in) != nullptr) result.emplace_back(buffer);
    std::fclose(in);
    return result;
  }();
  return lines;
}

std::int64_t Bytes(const std::vector<std::string>& lines) {
  std::int64_t total = 0;
  for (const std::string& line : lines) total += static_cast<std::int64_t>(line.size());
  return total;
}

void BM_BotListRun(benchmark::State& state) {
  FixtureInstallation& fixture = Installation();
  const RunSettings settings = fixture.Settings(kBots);
  const std::int64_t bytes = Bytes(RunLines());
  NullSink sink;
  UniformRandom random;
  random.Seed(2);
  NameList names;
  for (auto _ : state) {
    SettleDisk(state);
    BotListRun(settings, fixture.paths(), sink, random, NativeDirectoryReader(), names);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}

// The draws of the run alone (model with skins, profile, name), as the run makes them: what
// the thread that drives the run does besides the progress, while two others write.
void BM_Draws(benchmark::State& state) {
  FixtureInstallation& fixture = Installation();
  const RunSettings settings = fixture.Settings(kBots);
  const NameList names = LoadNames(fixture.ProgramFile(settings.names_file_name));
  ModelCatalogue catalogue(fixture.paths(), NativeDirectoryReader(), settings.selected_models);
  UniformRandom random;
  random.Seed(3);
  const auto profiles = static_cast<std::int32_t>(settings.profiles.size());
  const auto name_count = static_cast<std::int32_t>(names.size());
  for (auto _ : state) {
    std::size_t sum = 0;
    for (std::int32_t bot = 0; bot < kBots; ++bot) {
      const ModelCatalogue::SkinIndex drawn = catalogue.ChooseSkinIndex(random);
      const std::int32_t profile = random.RandomIndex(profiles);
      const std::string_view name = names[static_cast<std::size_t>(random.RandomIndex(name_count))];
      sum += drawn.model + drawn.skin + static_cast<std::size_t>(profile) + name.size();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kBots);
}

// The same lines through stdio's buffer, one fwrite a line, into a file of the same directory.
void BM_PlainWrite(benchmark::State& state) {
  const std::vector<std::string>& lines = RunLines();
  const std::string path = Installation().ProgramFile("plain.txt");
  for (auto _ : state) {
    SettleDisk(state);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
      state.SkipWithError("cannot create the plain file");
      break;
    }
    for (const std::string& line : lines) std::fwrite(line.data(), 1, line.size(), out);
    if (std::fclose(out) != 0) state.SkipWithError("cannot write the plain file");
  }
  state.SetBytesProcessed(state.iterations() * Bytes(lines));
}

// The same bytes in pieces of a megabyte: the least a writer of this file can cost.
void BM_PlainWriteBlocks(benchmark::State& state) {
  std::string bytes;
  for (const std::string& line : RunLines()) bytes += line;
  const std::string path = Installation().ProgramFile("plain.txt");
  constexpr std::size_t kBlock = 1 << 20;
  for (auto _ : state) {
    SettleDisk(state);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
      state.SkipWithError("cannot create the plain file");
      break;
    }
    for (std::size_t at = 0; at < bytes.size(); at += kBlock) {
      std::fwrite(bytes.data() + at, 1, std::min(kBlock, bytes.size() - at), out);
    }
    if (std::fclose(out) != 0) state.SkipWithError("cannot write the plain file");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

BENCHMARK(BM_Draws)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BotListRun)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_PlainWriteBlocks)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
}  // namespace yarrowin::bench

int main(int argc, char** argv) {
  using yarrowin::bench::RatioReporter;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto& seconds = reporter.seconds_;
  const auto run = seconds.find("BM_BotListRun");
  if (run != seconds.end()) {
    std::cout << "bot list run of " << yarrowin::bench::kBots << " bots: " << run->second * 1e3
              << " ms\n";
    // The target is against the write in blocks; the write a line at a time is for scale.
    for (const char* plain : {"BM_PlainWrite", "BM_PlainWriteBlocks"}) {
      const auto found = seconds.find(plain);
      if (found == seconds.end()) continue;
      const double ratio = run->second / found->second;
      std::cout << plain << " of the same bytes: " << found->second * 1e3 << " ms; run / write "
                << ratio;
      if (std::string(plain) == "BM_PlainWriteBlocks") {
        std::cout << " (target: at most 1.3)" << (ratio <= 1.3 ? "" : "  MISSED");
      }
      std::cout << "\n";
    }
  }
  benchmark::Shutdown();
  return 0;
}
