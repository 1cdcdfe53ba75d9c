#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace yarrowin::bench {

/// The lowest, middle and highest of a set of figures.
struct Spread {
  double median = 0;
  double min = 0;
  double max = 0;
};

/// The spread of `values` (not empty); the median of an even number is the mean of the two
/// middle ones.
inline Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  return {median, values.front(), values.back()};
}

/// The console report, keeping the real time in seconds of every repetition of each
/// benchmark, by its name with its arguments ("BM_StartUp/2000"), so that a program can print
/// medians and ratios after the runs.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Plain text: the report is mostly read from logs.
  RatioReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        std::string name = run.run_name.function_name;
        if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
        seconds_[name].push_back(run.GetAdjustedRealTime() / 1e3);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  /// Whether `name` was measured.
  bool Has(const std::string& name) const { return seconds_.count(name) > 0; }

  /// The spread of the seconds of the repetitions of `name` (measured).
  Spread Seconds(const std::string& name) const { return SpreadOf(seconds_.at(name)); }

  /// The spread of the ratios of `slow` to `fast` (both measured), repetition by repetition:
  /// with interleaved repetitions each pair ran at about the same moment.
  Spread Ratio(const std::string& slow, const std::string& fast) const {
    const std::vector<double>& a = seconds_.at(slow);
    const std::vector<double>& b = seconds_.at(fast);
    std::vector<double> ratios;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) ratios.push_back(a[i] / b[i]);
    return SpreadOf(ratios);
  }

  /// Prints `what`: the median times of `slow` and `fast`, and the median ratio with its
  /// lowest and highest, against `target` when there is one (above 0). Nothing when either
  /// was not measured.
  void PrintRatio(const std::string& what, const std::string& slow, const std::string& fast,
                  double target) const {
    if (!Has(slow) || !Has(fast)) return;
    const Spread a = Seconds(slow);
    const Spread b = Seconds(fast);
    const Spread ratio = Ratio(slow, fast);
    std::cout << what << ": " << a.median * 1e3 << " ms (" << a.min * 1e3 << " to " << a.max * 1e3
              << ") against " << b.median * 1e3 << " ms (" << b.min * 1e3 << " to " << b.max * 1e3
              << "), ratio " << ratio.median << " (" << ratio.min << " to " << ratio.max << ")";
    if (target > 0) {
      std::cout << " (target: at most " << target << ")"
                << (ratio.median <= target ? "" : "  MISSED");
    }
    std::cout << "\n";
  }

 private:
  std::map<std::string, std::vector<double>> seconds_;
};

/// The benchmark library's arguments with, unless given, 9 repetitions in a random
/// interleaving: the medians then stand for the whole while the benchmarks ran, not for the
/// moment each happened to run at. Keeps `argv`'s strings alive.
class InterleavedArgs {
 public:
  InterleavedArgs(int argc, char** argv) : strings_(argv, argv + argc) {
    const auto given = [&](const std::string& flag) {
      return std::any_of(strings_.begin(), strings_.end(),
                         [&](const std::string& arg) { return arg.rfind(flag, 0) == 0; });
    };
    if (!given("--benchmark_repetitions")) strings_.emplace_back("--benchmark_repetitions=9");
    if (!given("--benchmark_enable_random_interleaving")) {
      strings_.emplace_back("--benchmark_enable_random_interleaving=true");
    }
    for (std::string& s : strings_) pointers_.push_back(s.data());
    pointers_.push_back(nullptr);
    argc_ = static_cast<int>(strings_.size());
  }
  InterleavedArgs(const InterleavedArgs&) = delete;
  InterleavedArgs& operator=(const InterleavedArgs&) = delete;

  /// For benchmark::Initialize.
  int* argc() { return &argc_; }
  /// For benchmark::Initialize.
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> strings_;
  std::vector<char*> pointers_;
  int argc_ = 0;
};

}  // namespace yarrowin::bench
