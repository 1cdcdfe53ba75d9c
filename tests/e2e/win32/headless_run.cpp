// The yardstick of the run through the Windows windows: the same run of the core with a sink
// that shows nothing, as a program placed in the same game installation and run in the same
// wine prefix, so both read the same models and names and write the same kind of file.
//
//   yarrowin_headless_run <bot count>
//
// Runs over every available model (as ">>" selects them) with the default file names and
// prints the milliseconds of the run, from its start to the list file in place.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "generator/bot_list_run.h"
#include "generator/catalogue.h"
#include "generator/install_paths.h"
#include "generator/name_list.h"
#include "generator/random_source.h"
#include "platform/directory_reader.h"
#include "platform/platform.h"

namespace {

class NullSink final : public yarrowin::ProgressSink {
 public:
  void ShowNotice(const std::string& text) override {
    std::fprintf(stderr, "notice: %s\n", text.c_str());
    std::exit(1);
  }
  void BeginProgress(std::int32_t) override {}
  void StepProgress(std::int32_t, std::int32_t) override {}
  bool ProgressOpen() override { return true; }
  void RestoreMainWindow() override {}
  void PumpMessages() override {}
  void EndProgress() override {}
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: yarrowin_headless_run <bot count>\n", stderr);
    return 2;
  }
  try {
    const yarrowin::InstallPaths paths =
        yarrowin::DeriveInstallPaths(yarrowin::platform::ExecutablePath(argv[0]));
    const yarrowin::DirectoryReader& reader = yarrowin::NativeDirectoryReader();
    yarrowin::RunSettings settings;
    settings.bot_count = std::atoi(argv[1]);
    settings.selected_models = yarrowin::ListModels(paths, reader);
    yarrowin::UniformRandom random;
    random.SeedFromClock();
    NullSink sink;
    yarrowin::NameList names;
    const auto start = std::chrono::steady_clock::now();
    yarrowin::BotListRun(settings, paths, sink, random, reader, names);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    std::printf("%.1f\n", took.count());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "yarrowin_headless_run: %s\n", error.what());
    return 1;
  }
  return 0;
}
