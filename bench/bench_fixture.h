#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "generator/bot_list_run.h"
#include "generator/install_paths.h"
#include "tests/support/game_installation.h"

namespace yarrowin::bench {

/// A progress display that shows nothing and is never closed by the user.
class NullSink final : public ProgressSink {
 public:
  void ShowNotice(const std::string& text) override;
  void BeginProgress(std::int32_t count) override;
  void StepProgress(std::int32_t index, std::int32_t count) override;
  bool ProgressOpen() override;
  void RestoreMainWindow() override;
  void PumpMessages() override;
  void EndProgress() override;
};

/// Waits, outside the measured time, until the disk has taken every byte written so far, so
/// that each measured run starts from a quiet disk and none pays for the writing of the one
/// before.
void SettleDisk(benchmark::State& state);

/// How big a made-up game installation is.
struct FixtureShape {
  int models = 50;           ///< model directories below baseq2/players
  int skins_per_model = 20;  ///< usable skins of each model; each also gets its icon
  int names = 10000;         ///< lines of the names file
};

/// A game installation made up in a fresh temporary directory, with the program directory
/// holding the names file; everything is removed when the object goes.
class FixtureInstallation {
 public:
  /// Makes the directories and files; throws std::filesystem::filesystem_error.
  explicit FixtureInstallation(const FixtureShape& shape = {});

  /// ProgramDir and GameRoot of the installation.
  const InstallPaths& paths() const { return game_.Paths(); }
  /// The names of all model directories, sorted.
  const std::vector<std::string>& models() const { return models_; }
  /// Settings for a run of `bot_count` bots over every model, default file names.
  RunSettings Settings(std::int32_t bot_count) const;
  /// The full path of a file in ProgramDir.
  std::string ProgramFile(const std::string& name) const;

 private:
  testing::GameInstallation game_{"Yarrowin"};
  std::vector<std::string> models_;
};

}  // namespace yarrowin::bench
