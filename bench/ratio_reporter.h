#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace yarrowin::bench {

/// The console report, keeping the mean real time in seconds of each benchmark, by its name
/// with its arguments ("BM_StartUp/2000"), so that a program can print ratios after the runs.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Plain text: the report is mostly read from logs.
  RatioReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        std::string name = run.run_name.function_name;
        if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
        seconds_[name] = run.GetAdjustedRealTime() / 1e3;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  std::map<std::string, double> seconds_;
};

}  // namespace yarrowin::bench
