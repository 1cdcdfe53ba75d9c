// A run whose names file does not fit in memory. The test program replaces operator new so
// that, while a limit is set, a request above it fails as it does when memory runs out.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <set>
#include <string>

#include "generator/bot_list_run.h"
#include "generator/catalogue.h"
#include "tests/support/scripted_random.h"
#include "tests/support/temp_dir.h"

namespace {

// The largest request that succeeds; 0 while there is no limit.
std::atomic<std::size_t> request_limit{0};

void* Allocate(std::size_t size) {
  const std::size_t limit = request_limit.load();
  if (limit != 0 && size > limit) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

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

// Sets a limit for one scope.
class RequestLimit {
 public:
  explicit RequestLimit(std::size_t bytes) { request_limit = bytes; }
  ~RequestLimit() { request_limit = 0; }
  RequestLimit(const RequestLimit&) = delete;
  RequestLimit& operator=(const RequestLimit&) = delete;
};

TEST(NamesMemoryTest, NamesFileThatDoesNotFitEndsTheRunWithItsOwnTextAndKeepsTheList) {
  TempDir dir;
  const InstallPaths paths = DeriveInstallPaths(dir / "Game/Yarrowin/yarrowin");
  dir.MakeDir("Game/baseq2/players/male");
  dir.WriteFile("Game/baseq2/players/male/grunt.pcx", "PCX");
  std::string names;
  while (names.size() < (std::size_t{3} << 20))
    names += "Bot number " + std::to_string(names.size()) + "\r\n";
  dir.WriteFile("Game/Yarrowin/Names.LST", names);
  const std::string list = dir.WriteFile("Game/Yarrowin/bots2.txt", "old\r\n");
  RunSettings settings;
  settings.names_file_name = "Names.LST";
  settings.selected_models = {"male"};
  settings.bot_count = 1;

  NameList loaded = ParseNames("Earlier\r\n");
  CountingSink sink;
  ScriptedRandom random;
  try {
    // Room for a piece of the file, not for the whole.
    const RequestLimit limit(2 << 20);
    BotListRun(settings, paths, sink, random, NativeDirectoryReader(), loaded);
    ADD_FAILURE() << "the names were read although they did not fit";
  } catch (const NamesTooLarge& error) {
    EXPECT_STREQ(error.what(), "Not enough memory to read the names file Names.LST");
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
  ScriptedRandom again({0, 0, 0, 0});
  BotListRun(settings, paths, sink, again, NativeDirectoryReader(), loaded);
  EXPECT_EQ(loaded[0], "Bot number 0");
  EXPECT_EQ(ReadFileBytes(list),
            "\"gladiator.dll\" \"Bot number 0\" \"male/grunt\" \"bots/chardemo.c\" \"hunk\"\r\n");
}

}  // namespace
}  // namespace yarrowin
