// A run of a million bots against a plain buffered write of the same bytes to the same
// directory: the run's own work (draws, formatting, checked writes, the final rename) is
// what the ratio shows.

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_fixture.h"
#include "bench/ratio_reporter.h"
#include "generator/bot_list_run.h"
#include "generator/catalogue.h"
#include "generator/install_paths.h"
#include "generator/line_output.h"
#include "generator/look_ahead_random.h"
#include "generator/random_source.h"
#include "generator/run_settings.h"
#include "generator/run_steps.h"

namespace yarrowin::bench {
namespace {

constexpr std::int32_t kBots = 1'000'000;

FixtureInstallation& Installation() {
  static FixtureInstallation installation;
  return installation;
}

// Installations of many models, made when first asked for: each model with 20 skins and 20
// icons, as in the installation of 50.
FixtureInstallation& ManyModels(int models) {
  static std::map<int, std::unique_ptr<FixtureInstallation>> installations;
  std::unique_ptr<FixtureInstallation>& installation = installations[models];
  if (!installation) {
    FixtureShape shape;
    shape.models = models;
    installation = std::make_unique<FixtureInstallation>(shape);
  }
  return *installation;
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

// The run of kBots bots into the installation's list file, once an iteration, seeded alike.
void RunEachIteration(benchmark::State& state, FixtureInstallation& fixture) {
  const RunSettings settings = fixture.Settings(kBots);
  NullSink sink;
  UniformRandom random;
  random.Seed(2);
  NameList names;
  for (auto _ : state) {
    SettleDisk(state);
    BotListRun(settings, fixture.paths(), sink, random, NativeDirectoryReader(), names);
  }
}

void BM_BotListRun(benchmark::State& state) {
  const std::int64_t bytes = Bytes(RunLines());
  RunEachIteration(state, Installation());
  state.SetBytesProcessed(state.iterations() * bytes);
}

// The same run over every model of an installation of state.range(0) models: what the models
// add is their folders' reading and nothing else.
void BM_BotListRunModels(benchmark::State& state) {
  RunEachIteration(state, ManyModels(static_cast<int>(state.range(0))));
}

// One plain pass of opendir and readdir over the folders of those models, on one thread: what
// reading them costs at the least.
void BM_ReadModelFolders(benchmark::State& state) {
  FixtureInstallation& fixture = ManyModels(static_cast<int>(state.range(0)));
  std::vector<std::string> folders;
  for (const std::string& model : fixture.models())
    folders.push_back(ModelDir(fixture.paths(), model));
  for (auto _ : state) {
    std::size_t entries = 0;
    for (const std::string& folder : folders) {
      DIR* dir = ::opendir(folder.c_str());
      if (dir == nullptr) {
        state.SkipWithError("cannot read a model folder");
        return;
      }
      while (const dirent* entry = ::readdir(dir)) entries += entry->d_name[0] != '\0' ? 1 : 0;
      ::closedir(dir);
    }
    benchmark::DoNotOptimize(entries);
  }
}

// The run with no earlier list file: the new file gets all its blocks while the run goes.
void BM_BotListRunFresh(benchmark::State& state) {
  FixtureInstallation& fixture = Installation();
  const RunSettings settings = fixture.Settings(kBots);
  const std::string list = fixture.ProgramFile(settings.list_file_name);
  NullSink sink;
  UniformRandom random;
  random.Seed(2);
  NameList names;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(list);
    state.ResumeTiming();
    SettleDisk(state);
    BotListRun(settings, fixture.paths(), sink, random, NativeDirectoryReader(), names);
  }
}

// What bench/block_writer.c does, with no earlier file: the run's bytes in blocks of a
// megabyte into a new file, renamed into place.
void BM_BlockWriterFresh(benchmark::State& state) {
  std::string bytes;
  for (const std::string& line : RunLines()) bytes += line;
  const std::string target = Installation().ProgramFile("plain.txt");
  const std::string temp = target + ".new";
  constexpr std::size_t kBlock = 1 << 20;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(target);
    state.ResumeTiming();
    SettleDisk(state);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
      state.SkipWithError("cannot create the plain file");
      break;
    }
    bool written = true;
    for (std::size_t at = 0; at < bytes.size() && written; at += kBlock) {
      const std::size_t size = std::min(kBlock, bytes.size() - at);
      written = ::write(fd, bytes.data() + at, size) == static_cast<ssize_t>(size);
    }
    if (::close(fd) != 0 || !written || std::rename(temp.c_str(), target.c_str()) != 0) {
      state.SkipWithError("cannot write the plain file");
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

// The draws of the run alone (model with skins, profile, name) into stored lines, once every
// model is read (a first round reads them, outside the time), from `Random`: the program's
// generator looking ahead, as the thread that draws ahead does while others show, copy and
// write, or the generator itself, each skin draw's outcome a branch, as drawing in turn does.
template <typename Random>
void DrawsOf(benchmark::State& state) {
  FixtureInstallation& fixture = Installation();
  const RunSettings settings = fixture.Settings(kBots);
  const NameList names = LoadNames(fixture.ProgramFile(settings.names_file_name));
  ModelCatalogue catalogue(fixture.paths(), NativeDirectoryReader(), settings.selected_models);
  UniformRandom seeded;
  seeded.Seed(3);
  Random random(seeded);
  const std::unique_ptr<LineOutput::Drawn[]> lines(new LineOutput::Drawn[kBots]);
  for (std::int32_t bot = 0; bot < kBots && !catalogue.AllRead(); ++bot) {
    DrawBot(catalogue, settings.profiles.size(), names.size(), random);
  }
  for (auto _ : state) {
    std::size_t drawn = 0;
    DrawBots(catalogue, settings.profiles.size(), names.size(), random, lines.get(), drawn, kBots);
    benchmark::DoNotOptimize(lines[kBots - 1]);
  }
  state.SetItemsProcessed(state.iterations() * kBots);
}

void BM_Draws(benchmark::State& state) { DrawsOf<LookAheadRandom>(state); }
void BM_DrawsOneByOne(benchmark::State& state) { DrawsOf<UniformRandom>(state); }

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

// Each repetition runs for about half a second; the report takes the median of the
// repetitions.
BENCHMARK(BM_Draws)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_DrawsOneByOne)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_BotListRun)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_PlainWriteBlocks)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_BotListRunFresh)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_BlockWriterFresh)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_BotListRunModels)
    ->Arg(50)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.5);
BENCHMARK(BM_ReadModelFolders)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.5);

}  // namespace
}  // namespace yarrowin::bench

int main(int argc, char** argv) {
  using yarrowin::bench::RatioReporter;
  using yarrowin::bench::Spread;
  yarrowin::bench::InterleavedArgs args(argc, argv);
  benchmark::Initialize(args.argc(), args.argv());
  if (benchmark::ReportUnrecognizedArguments(*args.argc(), args.argv())) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::cout << "medians of the repetitions, lowest to highest in brackets\n";
  // The target is against the write in blocks; the write a line at a time is for scale.
  reporter.PrintRatio("run of 1000000 bots against a plain write a line at a time", "BM_BotListRun",
                      "BM_PlainWrite", 0);
  reporter.PrintRatio("run of 1000000 bots against a plain write in 1 MiB blocks", "BM_BotListRun",
                      "BM_PlainWriteBlocks", 1.1);
  reporter.PrintRatio(
      "run with no earlier list against a new file in 1 MiB blocks renamed into place",
      "BM_BotListRunFresh", "BM_BlockWriterFresh", 1.4);
  // What the models add beyond 50 against one plain reading of their folders.
  const std::string few = "BM_BotListRunModels/50";
  for (const char* models : {"2000", "20000"}) {
    const std::string many = std::string("BM_BotListRunModels/") + models;
    const std::string read = std::string("BM_ReadModelFolders/") + models;
    if (!reporter.Has(few) || !reporter.Has(many) || !reporter.Has(read)) continue;
    const Spread base = reporter.Seconds(few);
    const Spread run = reporter.Seconds(many);
    const Spread folders = reporter.Seconds(read);
    const double added = run.median - base.median;
    const double ratio = added / folders.median;
    std::cout << "run over " << models << " models: " << run.median * 1e3 << " ms ("
              << run.min * 1e3 << " to " << run.max * 1e3 << "), over 50: " << base.median * 1e3
              << " ms; the models add " << added * 1e3
              << " ms; reading their folders once: " << folders.median * 1e3 << " ms ("
              << folders.min * 1e3 << " to " << folders.max * 1e3 << "); added / reading " << ratio
              << " (target: at most 1.5)" << (ratio <= 1.5 ? "" : "  MISSED") << "\n";
  }
  benchmark::Shutdown();
  return 0;
}
