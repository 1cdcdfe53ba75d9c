// Runs whose model folders are slow to read (as on a network mount): how long the run takes,
// how long before its first line shows, and the longest the progress waits between two lines.
// A drawing that goes on while a folder is read would have its lines shown only after the
// read; these figures tell whether letting them go on before the read matters.
//
//   yarrowin_slow_folders_bench [milliseconds a read] [repetitions]    (default: 2 ms, 5)
//
// Prints, for each run, the median of the repetitions with the lowest and highest.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_fixture.h"
#include "generator/bot_list_run.h"
#include "generator/random_source.h"
#include "platform/directory_reader.h"

namespace {

using Clock = std::chrono::steady_clock;
using yarrowin::DirEntry;

// The real folders, each model's taking `delay` longer to read.
class SlowReader final : public yarrowin::DirectoryReader {
 public:
  explicit SlowReader(std::chrono::microseconds delay) : delay_(delay) {}
  bool IsDirectory(const std::string& path) const override {
    return yarrowin::NativeDirectoryReader().IsDirectory(path);
  }
  std::vector<DirEntry> Entries(const std::string& path) const override {
    std::this_thread::sleep_for(delay_);
    return yarrowin::NativeDirectoryReader().Entries(path);
  }

 private:
  std::chrono::microseconds delay_;
};

// Notes when each line shows.
class TimingSink final : public yarrowin::ProgressSink {
 public:
  void ShowNotice(const std::string&) override {}
  void BeginProgress(std::int32_t) override { last_ = start_ = Clock::now(); }
  void StepProgress(std::int32_t index, std::int32_t) override {
    const Clock::time_point now = Clock::now();
    if (index == 0) first_ = now - start_;
    longest_ = std::max(longest_, now - last_);
    last_ = now;
  }
  bool ProgressOpen() override { return true; }
  void RestoreMainWindow() override {}
  void PumpMessages() override {}
  void EndProgress() override { total_ = Clock::now() - start_; }

  double first_ms() const { return Ms(first_); }
  double longest_ms() const { return Ms(longest_); }
  double total_ms() const { return Ms(total_); }

 private:
  static double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  }
  Clock::time_point start_{};
  Clock::time_point last_{};
  Clock::duration first_{};
  Clock::duration longest_{};
  Clock::duration total_{};
};

struct Figures {
  std::vector<double> total;
  std::vector<double> first;
  std::vector<double> longest;
};

std::string Spread(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  char text[96];
  std::snprintf(text, sizeof text, "%.1f ms (%.1f to %.1f)", values[values.size() / 2],
                values.front(), values.back());
  return text;
}

}  // namespace

int main(int argc, char* argv[]) {
  const int delay_ms = argc > 1 ? std::atoi(argv[1]) : 2;
  const int repetitions = argc > 2 ? std::atoi(argv[2]) : 5;
  struct Case {
    int models;
    std::int32_t bots;
  };
  const Case cases[] = {{50, 1000}, {50, 100000}, {300, 100000}, {300, 1000000}};
  std::printf("model folders read in %d ms each, %d repetitions\n", delay_ms, repetitions);
  for (const Case& c : cases) {
    yarrowin::bench::FixtureShape shape;
    shape.models = c.models;
    const yarrowin::bench::FixtureInstallation installation(shape);
    const SlowReader reader{std::chrono::milliseconds(delay_ms)};
    Figures figures;
    for (int repetition = 0; repetition < repetitions; ++repetition) {
      TimingSink sink;
      yarrowin::UniformRandom random;
      random.Seed(static_cast<std::uint64_t>(repetition) + 1);
      yarrowin::NameList names;
      yarrowin::BotListRun(installation.Settings(c.bots), installation.paths(), sink, random,
                           reader, names);
      figures.total.push_back(sink.total_ms());
      figures.first.push_back(sink.first_ms());
      figures.longest.push_back(sink.longest_ms());
    }
    std::printf("%d models, %d bots: run %s; first line after %s; longest wait between lines %s\n",
                c.models, c.bots, Spread(figures.total).c_str(), Spread(figures.first).c_str(),
                Spread(figures.longest).c_str());
  }
  return 0;
}
