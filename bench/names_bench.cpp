// Reading names files: the time and the memory a name takes, for a file of ordinary names, a
// file of blank lines (the worst case for memory), and a large sparse file whose text ends
// at a NUL after the first name. For comparison the same names as one string each.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "generator/bot_list_run.h"
#include "generator/name_list.h"

namespace yarrowin::bench {
namespace {

namespace fs = std::filesystem;

enum Shape { kWords, kBlankLines, kSparse };

// A names file of each shape, made once in the temporary directory and removed at exit.
class NamesFiles {
 public:
  NamesFiles()
      : dir_(fs::temp_directory_path() /
             ("yarrowin-names-bench-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(dir_);
    std::string words;
    for (int i = 0; i < 1'000'000; ++i) words += "Bot number " + std::to_string(i) + "\r\n";
    Write("words.dat", words);
    // 50 MB of blank lines, as in the report of the fault.
    Write("blank.dat", std::string(50'000'000, '\n'));
    Write("sparse.dat", std::string("Zed\r\n\0Yan\r\n", 11));
    fs::resize_file(dir_ / "sparse.dat", std::uintmax_t{3} << 30);
  }
  ~NamesFiles() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  NamesFiles(const NamesFiles&) = delete;
  NamesFiles& operator=(const NamesFiles&) = delete;

  std::string Path(Shape shape) const {
    static const char* const kNames[] = {"words.dat", "blank.dat", "sparse.dat"};
    return (dir_ / kNames[shape]).string();
  }

 private:
  void Write(const char* name, const std::string& bytes) const {
    std::ofstream out(dir_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write the names file " + std::string(name));
  }

  fs::path dir_;
};

const NamesFiles& Files() {
  static const NamesFiles files;
  return files;
}

void BM_LoadNames(benchmark::State& state) {
  const std::string path = Files().Path(static_cast<Shape>(state.range(0)));
  std::size_t names = 0;
  std::size_t heap = 0;
  std::size_t text = 0;
  for (auto _ : state) {
    const NameList list = LoadNames(path);
    names = list.size();
    heap = list.HeapBytes();
    text = 0;
    for (const std::string_view name : list) text += name.size();
    benchmark::DoNotOptimize(list);
  }
  state.counters["names"] = static_cast<double>(names);
  // All the list holds, and what it holds beyond the names' own bytes, per name.
  state.counters["bytes/name"] = names ? static_cast<double>(heap) / names : 0;
  state.counters["extra bytes/name"] = names ? static_cast<double>(heap - text) / names : 0;
  state.counters["held MB"] = static_cast<double>(heap) / 1e6;
}

// The names as one std::string each, as they were held before.
void BM_LoadNamesAsStrings(benchmark::State& state) {
  const std::string path = Files().Path(static_cast<Shape>(state.range(0)));
  std::size_t names = 0;
  std::size_t heap = 0;
  for (auto _ : state) {
    const NameList list = LoadNames(path);
    std::vector<std::string> strings = list.ToStrings();
    names = strings.size();
    heap = strings.capacity() * sizeof(std::string);
    for (const std::string& name : strings) {
      // Short names live inside the string itself.
      if (name.capacity() > std::string().capacity()) heap += name.capacity() + 1;
    }
    benchmark::DoNotOptimize(strings);
  }
  state.counters["names"] = static_cast<double>(names);
  state.counters["bytes/name"] = names ? static_cast<double>(heap) / names : 0;
  state.counters["held MB"] = static_cast<double>(heap) / 1e6;
}

BENCHMARK(BM_LoadNames)
    ->ArgName("shape")
    ->Arg(kWords)
    ->Arg(kBlankLines)
    ->Arg(kSparse)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_LoadNamesAsStrings)
    ->ArgName("shape")
    ->Arg(kWords)
    ->Arg(kBlankLines)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace yarrowin::bench

BENCHMARK_MAIN();
