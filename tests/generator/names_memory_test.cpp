// A run whose names file does not fit in the memory the process may take: under
// AddressSanitizer its own limit on one request, elsewhere on POSIX a limit of the address
// space set for the test's span.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <set>
#include <string>

#include "generator/bot_list_run.h"
#include "generator/catalogue.h"
#include "tests/support/scripted_random.h"
#include "tests/support/temp_dir.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define YARROWIN_ASAN 1
// Requests above 16 MiB are refused (malloc gives null) from the start of this program.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:max_allocation_size_mb=16";
}
#endif

namespace yarrowin {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::ScriptedRandom;
using testing::TempDir;

// Counts what the run shows; the names file must fail before any of it.
class CountingSink final : public ProgressSink {
 public:
  int calls = 0;
  void ShowNotice(const std::string&) override { ++calls; }
  void BeginProgress(std::int32_t) override { ++calls; }
  void StepProgress(std::int32_t, std::int32_t) override { ++calls; }
  bool ProgressOpen() override { return true; }
  void RestoreMainWindow() override { ++calls; }
  void PumpMessages() override {}
  void EndProgress() override { ++calls; }
};

// Lets the process take at most about 16 MiB more while it lives.
class MemoryLimit {
 public:
  MemoryLimit() {
#if !defined(YARROWIN_ASAN) && !defined(_WIN32)
    std::ifstream status("/proc/self/status");
    std::string key;
    long long kib = 0;
    while (status >> key) {
      if (key == "VmSize:") {
        status >> kib;
        break;
      }
    }
    ::getrlimit(RLIMIT_AS, &saved_);
    rlimit limited = saved_;
    limited.rlim_cur = static_cast<rlim_t>(kib + (16 << 10)) * 1024;
    active_ = kib > 0 && ::setrlimit(RLIMIT_AS, &limited) == 0;
#endif
  }
  ~MemoryLimit() {
#if !defined(YARROWIN_ASAN) && !defined(_WIN32)
    if (active_) ::setrlimit(RLIMIT_AS, &saved_);
#endif
  }
  MemoryLimit(const MemoryLimit&) = delete;
  MemoryLimit& operator=(const MemoryLimit&) = delete;
  /// Whether memory is limited now.
  bool active() const {
#if defined(YARROWIN_ASAN)
    return true;
#else
    return active_;
#endif
  }

 private:
#if !defined(YARROWIN_ASAN) && !defined(_WIN32)
  rlimit saved_{};
#endif
  bool active_ = false;
};

TEST(NamesMemoryTest, NamesFileThatDoesNotFitEndsTheRunWithItsOwnTextAndKeepsTheList) {
  TempDir dir;
  const InstallPaths paths = DeriveInstallPaths(dir / "Game/Yarrowin/yarrowin");
  dir.MakeDir("Game/baseq2/players/male");
  dir.WriteFile("Game/baseq2/players/male/grunt.pcx", "PCX");
  // Written a megabyte at a time: the test itself may not take that much either.
  dir.MakeDir("Game/Yarrowin");
  std::string block;
  for (int i = 0; block.size() < (1 << 20); ++i)
    block += "Bot number " + std::to_string(i) + "\r\n";
  const auto write_names = [&](int megabytes) {
    std::ofstream out(dir / "Game/Yarrowin/Names.LST", std::ios::binary | std::ios::trunc);
    for (int i = 0; i < megabytes; ++i) out << block;
  };
  write_names(64);
  const std::string list = dir.WriteFile("Game/Yarrowin/bots2.txt", "old\r\n");
  RunSettings settings;
  settings.names_file_name = "Names.LST";
  settings.selected_models = {"male"};
  settings.bot_count = 1;

  NameList loaded = ParseNames("Earlier\r\n");
  CountingSink sink;
  ScriptedRandom random;
  {
    // Room for a piece of the file, not for the whole.
    const MemoryLimit limit;
    if (!limit.active()) GTEST_SKIP() << "no way to limit this process's memory here";
    try {
      BotListRun(settings, paths, sink, random, NativeDirectoryReader(), loaded);
      ADD_FAILURE() << "the names were read although they did not fit";
    } catch (const NamesTooLarge& error) {
      EXPECT_STREQ(error.what(), "Not enough memory to read the names file Names.LST");
    }
  }
  EXPECT_EQ(sink.calls, 0);
  EXPECT_TRUE(loaded.empty());
  EXPECT_EQ(ReadFileBytes(list), "old\r\n");
  std::set<std::string> entries;
  for (const auto& entry : fs::directory_iterator(dir / "Game/Yarrowin")) {
    entries.insert(entry.path().filename().string());
  }
  EXPECT_EQ(entries, (std::set<std::string>{"Names.LST", "bots2.txt"}));

  // With the memory there the same file is read.
#if defined(YARROWIN_ASAN)
  // The limit stays for the whole program there.
  write_names(8);
#endif
  ScriptedRandom again({0, 0, 0, 0});
  BotListRun(settings, paths, sink, again, NativeDirectoryReader(), loaded);
  EXPECT_EQ(loaded[0], "Bot number 0");
  EXPECT_EQ(ReadFileBytes(list),
            "\"gladiator.dll\" \"Bot number 0\" \"male/grunt\" \"bots/chardemo.c\" \"hunk\"\r\n");
}

}  // namespace
}  // namespace yarrowin
