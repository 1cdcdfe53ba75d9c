// Where Windows differs from POSIX: attributes instead of dot-names, the system's own error
// numbers, share modes, the read-only attribute, and names in the ANSI code page.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "generator/bot_list_run.h"
#include "generator/catalogue.h"
#include "generator/install_paths.h"
#include "platform/ansi_text.h"
#include "platform/io_error.h"
#include "platform/platform.h"
#include "tests/support/game_installation.h"
#include "tests/support/recording_sink.h"
#include "tests/support/scripted_random.h"
#include "tests/support/temp_dir.h"

namespace yarrowin {
namespace {

namespace fs = std::filesystem;
using testing::GameInstallation;
using testing::ReadFileBytes;
using testing::RecordingSink;
using testing::ScriptedRandom;
using Strings = std::vector<std::string>;

std::wstring Wide(const std::string& ansi) {
  const int n =
      ::MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), n);
  return wide;
}

// Writes a file under a name given in UTF-16, so that the code under test does not spell it.
void WriteWide(const std::wstring& path, const std::string& bytes) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  const BOOL wrote =
      ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  ::CloseHandle(file);
  ASSERT_TRUE(wrote && written == bytes.size());
}

void AddAttributes(const std::string& path, DWORD attributes) {
  const DWORD now = ::GetFileAttributesW(Wide(path).c_str());
  ASSERT_NE(now, INVALID_FILE_ATTRIBUTES) << path;
  ASSERT_TRUE(::SetFileAttributesW(Wide(path).c_str(), now | attributes)) << path;
  ASSERT_EQ(::GetFileAttributesW(Wide(path).c_str()) & attributes, attributes) << path;
}

// Takes the read-only mark off again: with it the temporary directory could not be removed.
void ClearAttributes(const std::string& path) {
  ::SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// One bot of the one model "male" with skin "grunt", so that every draw is 0.
RunSettings OneBot() {
  RunSettings settings;
  settings.bot_count = 1;
  settings.selected_models = {"male"};
  return settings;
}

// The IoError a run ends with, or a failure when it ends without one.
IoError RunFailure(const GameInstallation& game, const RunSettings& settings, RecordingSink& sink) {
  ScriptedRandom random({0, 0, 0, 0});
  NameList names;
  try {
    BotListRun(settings, game.Paths(), sink, random, NativeDirectoryReader(), names);
  } catch (const IoError& error) {
    return error;
  }
  ADD_FAILURE() << "the run ended without an error";
  return IoError(0);
}

TEST(WindowsPathsTest, NativeRulesAreTheWindowsOnes) {
  const InstallPaths paths = DeriveInstallPaths(R"(C:\Games\Quake2\Yarrowin\yarrowin.exe)");
  EXPECT_EQ(paths.program_dir, R"(C:\Games\Quake2\Yarrowin)");
  EXPECT_EQ(paths.game_root, R"(c:\games\quake2)");
  EXPECT_EQ(ModelsDir(paths), R"(c:\games\quake2\baseq2\players)");
  EXPECT_EQ(ListFilePath(paths, "bots2.txt"), R"(C:\Games\Quake2\Yarrowin\bots2.txt)");
  EXPECT_EQ(NormaliseNamesFileName(R"(D:\lists\names.lst)"), "names.lst");
  EXPECT_EQ(NormaliseNamesFileName("D:names.lst"), "names.lst");
  EXPECT_EQ(MissingNamesNotice(paths, "Names.DAT"),
            "ERROR: Could not load Bot names list!\r\r"
            R"(c:\games\quake2\yarrowin\Names.DAT does not exist)");
  // Names that differ only in case name the same model directory.
  EXPECT_EQ(DefaultPreselection({"MALE", "Cyborg"}), (Strings{"male", "cyborg"}));
}

TEST(WindowsPathsTest, ExecutablePathIsTheSystemsAndLeadsToTheInstallation) {
  wchar_t module[MAX_PATH * 4] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, module, MAX_PATH * 4);
  ASSERT_GT(length, 0u);
  const std::string exe = platform::ExecutablePath("ignored.exe");
  EXPECT_EQ(Wide(exe), std::wstring(module, length));
  // A full path with a drive, not whatever the program was started as.
  ASSERT_GE(exe.size(), 3u);
  EXPECT_EQ(exe.substr(1, 2), R"(:\)");
  EXPECT_TRUE(platform::FileExists(exe));

  const InstallPaths paths = DeriveInstallPaths(exe);
  EXPECT_EQ(paths.program_dir, fs::path(exe).parent_path().string());
  EXPECT_TRUE(platform::DirectoryExists(paths.program_dir));
  // GameRoot is lowercased and still names the parent, since names ignore case here.
  EXPECT_EQ(paths.game_root, AsciiLower(fs::path(exe).parent_path().parent_path().string()));
  EXPECT_TRUE(platform::DirectoryExists(paths.game_root));
}

TEST(WindowsCatalogueTest, LowercasedGameRootFindsTheModels) {
  const GameInstallation game("Yarrowin", "yarrowin.exe");
  game.AddModel("Male", {"Grunt.PCX"});
  EXPECT_NE(game.Paths().game_root, game.GameRoot());
  EXPECT_EQ(ListModels(game.Paths(), NativeDirectoryReader()), (Strings{"Male"}));
  EXPECT_EQ(ListSkins(game.Paths(), "male", NativeDirectoryReader()), (Strings{"Grunt.PCX"}));
}

TEST(WindowsCatalogueTest, HiddenAndSystemModelsAndSkinsAreLeftOut) {
  const GameInstallation game("Yarrowin", "yarrowin.exe");
  game.AddModel("male", {"a.pcx", "hidden.pcx", "system.pcx", "both.pcx"});
  game.AddModel("hidden", {"a.pcx"});
  game.AddModel("system", {"a.pcx"});
  game.AddModel("cyborg", {"a.pcx"});
  AddAttributes(game.ModelPath("hidden"), FILE_ATTRIBUTE_HIDDEN);
  AddAttributes(game.ModelPath("system"), FILE_ATTRIBUTE_SYSTEM);
  AddAttributes(game.ModelPath(R"(male\hidden.pcx)"), FILE_ATTRIBUTE_HIDDEN);
  AddAttributes(game.ModelPath(R"(male\system.pcx)"), FILE_ATTRIBUTE_SYSTEM);
  AddAttributes(game.ModelPath(R"(male\both.pcx)"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  // Read-only and archive marks hide nothing.
  AddAttributes(game.ModelPath(R"(male\a.pcx)"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);

  EXPECT_EQ(ListModels(game.Paths(), NativeDirectoryReader()), (Strings{"cyborg", "male"}));
  EXPECT_EQ(ListSkins(game.Paths(), "male", NativeDirectoryReader()), (Strings{"a.pcx"}));
  ClearAttributes(game.ModelPath(R"(male\a.pcx)"));
}

TEST(WindowsCatalogueTest, LinksCountAsWhatTheyPointTo) {
  const GameInstallation game("Yarrowin", "yarrowin.exe");
  game.AddModel("real", {"a.pcx"});
  game.dir().MakeDir("elsewhere");
  game.dir().WriteFile(R"(elsewhere\skin.pcx)", "PCX");
  // A link to nowhere still has attributes of its own, so each link can be seen to exist.
  const auto link = [](const std::string& at, const std::string& to, DWORD flags) {
    return ::CreateSymbolicLinkW(Wide(at).c_str(), Wide(to).c_str(), flags) != 0 &&
           ::GetFileAttributesW(Wide(at).c_str()) != INVALID_FILE_ATTRIBUTES;
  };
  // Windows lets only some accounts make links; wine reports success and makes none.
  if (!link(game.ModelPath("linked"), game.dir() / "elsewhere", SYMBOLIC_LINK_FLAG_DIRECTORY)) {
    GTEST_SKIP() << "no symbolic link could be made here";
  }
  ASSERT_TRUE(link(game.ModelPath("broken"), game.dir() / "nowhere", SYMBOLIC_LINK_FLAG_DIRECTORY));
  ASSERT_TRUE(link(game.ModelPath(R"(real\skin.pcx)"), game.dir() / R"(elsewhere\skin.pcx)", 0));
  ASSERT_TRUE(link(game.ModelPath(R"(real\broken.pcx)"), game.dir() / "nowhere.pcx", 0));

  EXPECT_EQ(ListModels(game.Paths(), NativeDirectoryReader()), (Strings{"linked", "real"}));
  EXPECT_EQ(ListSkins(game.Paths(), "real", NativeDirectoryReader()),
            (Strings{"a.pcx", "skin.pcx"}));
  EXPECT_EQ(ListSkins(game.Paths(), "linked", NativeDirectoryReader()), (Strings{"skin.pcx"}));
}

TEST(WindowsCatalogueTest, MissingDirectoriesAreNotFound) {
  const GameInstallation game("Yarrowin", "yarrowin.exe");
  game.AddModel("male", {});
  // A missing model directory and one whose parent is missing both give code 2, although
  // the system reports the second as a missing path.
  for (const std::string& dir : {game.ModelPath("gone"), game.dir() / R"(none\at\all)"}) {
    try {
      platform::ReadDirectory(dir);
      ADD_FAILURE() << "no error for " << dir;
    } catch (const IoError& error) {
      EXPECT_EQ(error.code(), kFileNotFound) << dir;
      EXPECT_STREQ(error.what(), "File not found") << dir;
    }
  }
  EXPECT_TRUE(platform::ReadDirectory(game.ModelPath("male")).empty());
}

TEST(WindowsErrorTest, SystemErrorsMapToRunTimeCodes) {
  const std::pair<int, int> cases[] = {
      {ERROR_FILE_NOT_FOUND, kFileNotFound},
      {ERROR_PATH_NOT_FOUND, kInvalidFilename},
      {ERROR_TOO_MANY_OPEN_FILES, kTooManyOpenFiles},
      {ERROR_ACCESS_DENIED, kFileAccessDenied},
      {ERROR_DISK_FULL, kDiskFull},
      {ERROR_HANDLE_DISK_FULL, kDiskFull},
      {ERROR_WRITE_PROTECT, kFileAccessDenied},
      {ERROR_SHARING_VIOLATION, 32},
      {ERROR_LOCK_VIOLATION, 33},
  };
  for (const auto& [error, code] : cases) {
    EXPECT_EQ(platform::RunTimeCode(error), code) << "system error " << error;
  }
}

// Holds a file open the way another program can: with no sharing at all, or sharing what
// `share` says (an editor or a scanner may share reading and writing, but not deletion).
class HeldOpen {
 public:
  explicit HeldOpen(const std::string& path, DWORD share = 0)
      : handle_(::CreateFileW(Wide(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldOpen() {
    if (held()) ::CloseHandle(handle_);
  }
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

struct ListFileCase {
  const char* what;
  std::function<void(const std::string& list_file)> prepare;
  std::function<void(const std::string& list_file)> undo;
  int code;
  const char* text;
};

TEST(WindowsRunTest, ListFileThatCannotBeReplacedEndsTheRunAndKeepsItsContent) {
  std::unique_ptr<HeldOpen> held;
  const ListFileCase cases[] = {
      {"held open without sharing",
       [&](const std::string& file) {
         held = std::make_unique<HeldOpen>(file);
         ASSERT_TRUE(held->held());
       },
       [&](const std::string&) { held.reset(); }, 32, "I/O error 32"},
      {"held open sharing reading and writing",
       [&](const std::string& file) {
         held = std::make_unique<HeldOpen>(file, FILE_SHARE_READ | FILE_SHARE_WRITE);
         ASSERT_TRUE(held->held());
       },
       [&](const std::string&) { held.reset(); }, 32, "I/O error 32"},
      {"read-only", [](const std::string& file) { AddAttributes(file, FILE_ATTRIBUTE_READONLY); },
       ClearAttributes, kFileAccessDenied, "File access denied"},
  };
  for (const ListFileCase& c : cases) {
    SCOPED_TRACE(c.what);
    const GameInstallation game("Yarrowin", "yarrowin.exe");
    game.AddModel("male", {"grunt.pcx"});
    game.WriteProgramFile("botnames.dat", "Ann\r\n");
    const std::string list_file = game.WriteProgramFile("bots2.txt", "old\r\n");
    c.prepare(list_file);

    RecordingSink sink;
    const IoError error = RunFailure(game, OneBot(), sink);
    c.undo(list_file);
    EXPECT_EQ(error.code(), c.code);
    EXPECT_STREQ(error.what(), c.text);
    EXPECT_EQ(sink.calls, (Strings{"BeginProgress 1", "EndProgress"}));
    EXPECT_EQ(ReadFileBytes(list_file), "old\r\n");
    // Nothing is left beside the list file.
    EXPECT_EQ(platform::ReadDirectory(game.ProgramDir()).size(), 2u);
  }
}

// A scanner or an indexer holds a changed file for a moment: the run waits for it (about a
// second at most) instead of failing at once, whether the file is held when the run starts or
// only when it replaces the list.
TEST(WindowsRunTest, ListFileHeldForAMomentIsReplacedOnceLetGo) {
  for (const DWORD share : {DWORD{0}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
    for (const bool at_start : {true, false}) {
      SCOPED_TRACE(std::string(share == 0 ? "no sharing" : "sharing reading and writing") +
                   (at_start ? ", held at the start" : ", held at the replacement"));
      const GameInstallation game("Yarrowin", "yarrowin.exe");
      game.AddModel("male", {"grunt.pcx"});
      game.WriteProgramFile("botnames.dat", "Ann\r\n");
      const std::string list_file = game.WriteProgramFile("bots2.txt", "old\r\n");
      std::unique_ptr<HeldOpen> held;
      std::thread letting_go;
      const auto hold = [&] {
        held = std::make_unique<HeldOpen>(list_file, share);
        ASSERT_TRUE(held->held());
        letting_go = std::thread([&held] {
          ::Sleep(300);
          held.reset();
        });
      };
      if (at_start) hold();
      RecordingSink sink;
      // The list is taken hold of once the line is written, before the run replaces it.
      if (!at_start) sink.on_pump = [&](int) { hold(); };
      ScriptedRandom random({0, 0, 0, 0});
      NameList names;
      EXPECT_NO_THROW(
          BotListRun(OneBot(), game.Paths(), sink, random, NativeDirectoryReader(), names));
      if (letting_go.joinable()) letting_go.join();
      EXPECT_EQ(ReadFileBytes(list_file),
                "\"gladiator.dll\" \"Ann\" \"male/grunt\" \"bots/chardemo.c\" \"hunk\"\r\n");
      EXPECT_EQ(platform::ReadDirectory(game.ProgramDir()).size(), 2u);
    }
  }
}

TEST(WindowsRunTest, ListFileWhereNoFileCanBeMadeEndsTheRun) {
  struct Case {
    const char* list_file_name;
    int code;
    const char* text;
  };
  // A missing directory is a path the system cannot find; a directory in the way is refused.
  const Case cases[] = {{R"(missing\bots.txt)", kInvalidFilename, "Invalid filename"},
                        {"taken.txt", kFileAccessDenied, "File access denied"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list_file_name);
    const GameInstallation game("Yarrowin", "yarrowin.exe");
    game.AddModel("male", {"grunt.pcx"});
    game.WriteProgramFile("botnames.dat", "Ann\r\n");
    game.dir().MakeDir(R"(Game\Yarrowin\taken.txt)");
    RunSettings settings = OneBot();
    settings.list_file_name = c.list_file_name;
    RecordingSink sink;
    const IoError error = RunFailure(game, settings, sink);
    EXPECT_EQ(error.code(), c.code);
    EXPECT_STREQ(error.what(), c.text);
    EXPECT_EQ(sink.calls, (Strings{"BeginProgress 1", "EndProgress"}));
    EXPECT_EQ(platform::ReadDirectory(game.ProgramDir()).size(), 2u);
  }
}

TEST(WindowsRunTest, NamesFileHeldOpenWithoutSharingCannotBeOpened) {
  const GameInstallation game("Yarrowin", "yarrowin.exe");
  game.AddModel("male", {"grunt.pcx"});
  const std::string names = game.WriteProgramFile("botnames.dat", "Ann\r\n");
  HeldOpen held(names);
  ASSERT_TRUE(held.held());

  RecordingSink sink;
  const IoError error = RunFailure(game, OneBot(), sink);
  EXPECT_EQ(error.code(), 32);
  EXPECT_EQ(std::string(error.what()), "Cannot open file " + names);
  EXPECT_TRUE(sink.calls.empty());
  EXPECT_FALSE(platform::FileExists(game.ProgramFilePath("bots2.txt")));
}

TEST(WindowsRunTest, NamesFileOpenForWritingElsewhereIsStillRead) {
  const GameInstallation game("Yarrowin", "yarrowin.exe");
  game.AddModel("male", {"grunt.pcx"});
  const std::string names = game.WriteProgramFile("botnames.dat", "Ann\r\n");
  // An editor that keeps the file open but lets others read it.
  HANDLE editor = ::CreateFileW(Wide(names).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(editor, INVALID_HANDLE_VALUE);
  RecordingSink sink;
  ScriptedRandom random({0, 0, 0, 0});
  NameList loaded;
  EXPECT_NO_THROW(
      BotListRun(OneBot(), game.Paths(), sink, random, NativeDirectoryReader(), loaded));
  ::CloseHandle(editor);
  EXPECT_EQ(loaded, (Strings{"Ann"}));
}

// A file system that is full: a small one the test script mounts, named by
// YARROWIN_TEST_FULL_DIR (a Windows path).
TEST(WindowsRunTest, FullDiskGivesDiskFullAndKeepsTheOldList) {
  const char* full = std::getenv("YARROWIN_TEST_FULL_DIR");
  if (full == nullptr || *full == '\0') {
    GTEST_SKIP() << "needs a small file system to fill, named by YARROWIN_TEST_FULL_DIR "
                    "(scripts/test-windows.sh mounts one when run as root)";
  }
  const std::string program_dir = full;
  ASSERT_TRUE(platform::DirectoryExists(program_dir)) << program_dir;
  const GameInstallation game("Yarrowin", "yarrowin.exe");
  game.AddModel("male", {"grunt.pcx"});
  // The program lives on the small file system; the models stay in the temporary directory.
  InstallPaths paths = game.Paths();
  paths.program_dir = program_dir;
  const std::string list_file = ListFilePath(paths, "bots2.txt");
  const std::string names_file = NamesFilePath(paths, "botnames.dat");
  // Whatever an earlier interrupted run left there would fill the space differently.
  ::DeleteFileW(Wide(list_file).c_str());
  ::DeleteFileW(Wide(names_file).c_str());
  std::string names;
  for (int i = 0; i < 100; ++i) names += "Name" + std::to_string(i) + "\r\n";
  WriteWide(Wide(names_file), names);
  WriteWide(Wide(list_file), "old\r\n");

  RunSettings settings = OneBot();
  settings.bot_count = 1 << 20;  // far more than the file system holds
  RecordingSink sink;
  UniformRandom random;
  NameList loaded;
  try {
    BotListRun(settings, paths, sink, random, NativeDirectoryReader(), loaded);
    ADD_FAILURE() << "the run filled no disk";
  } catch (const IoError& error) {
    EXPECT_EQ(error.code(), kDiskFull);
    EXPECT_STREQ(error.what(), "Disk full");
  }
  EXPECT_EQ(ReadFileBytes(list_file), "old\r\n");
  // The partly written new file is gone again.
  EXPECT_EQ(platform::ReadDirectory(program_dir).size(), 2u);
  ::DeleteFileW(Wide(list_file).c_str());
  ::DeleteFileW(Wide(names_file).c_str());
}

// The core's strings hold UTF-8; only the list file's model and skin fields are in the code
// page, as the game reads them, and the names are copied as bytes.
TEST(WindowsRunTest, ModelsReachTheListInTheAnsiCodePageAndNamesAsTheirBytes) {
  if (::GetACP() != 1252) GTEST_SKIP() << "needs code page 1252, this system uses " << ::GetACP();
  const GameInstallation game("Yarrowin", "yarrowin.exe");
  game.MakeModelsDir();
  const std::wstring model = Wide(game.ModelPath("")) + L"h\u00e9ros";
  ASSERT_TRUE(::CreateDirectoryW(model.c_str(), nullptr));
  WriteWide(model + L"\\\u00e9t\u00e9.pcx", "PCX");
  const std::string names_file = "noms\xC3\xA9.dat";
  WriteWide(Wide(game.ProgramFilePath("")) + L"noms\u00e9.dat", "Ren\xE9\r\n");

  // Names the code page cannot spell (a Cyrillic letter here) are left out.
  ASSERT_TRUE(::CreateDirectoryW((Wide(game.ModelPath("")) + L"\u0416uk").c_str(), nullptr));
  WriteWide(model + L"\\\u0416uk.pcx", "PCX");

  Strings left_out;
  EXPECT_EQ(ListModels(game.Paths(), NativeDirectoryReader(), &left_out),
            (Strings{"h\xC3\xA9ros"}));
  EXPECT_EQ(left_out, (Strings{"\xD0\x96uk"}));
  EXPECT_EQ(ListSkins(game.Paths(), "h\xC3\xA9ros", NativeDirectoryReader()),
            (Strings{"\xC3\xA9t\xC3\xA9.pcx"}));

  RunSettings settings;
  settings.bot_count = 1;
  settings.selected_models = {"h\xC3\xA9ros"};
  settings.names_file_name = names_file;
  settings.list_file_name = "list\xC3\xA9.txt";
  RecordingSink sink;
  ScriptedRandom random({0, 0, 0, 0});
  NameList loaded;
  BotListRun(settings, game.Paths(), sink, random, NativeDirectoryReader(), loaded);
  EXPECT_TRUE(sink.notices.empty());

  HANDLE list = ::CreateFileW((Wide(game.ProgramFilePath("")) + L"list\u00e9.txt").c_str(),
                              GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(list, INVALID_HANDLE_VALUE) << "no list file under its wide name";
  char bytes[256] = {};
  DWORD read = 0;
  ::ReadFile(list, bytes, sizeof bytes, &read, nullptr);
  ::CloseHandle(list);
  EXPECT_EQ(
      std::string(bytes, read),
      "\"gladiator.dll\" \"Ren\xE9\" \"h\xE9ros/\xE9t\xE9\" \"bots/chardemo.c\" \"hunk\"\r\n");
}

TEST(WindowsRunTest, DeviceNamesAsListFileAreRefused) {
  // Each would name the device, in every directory.
  for (const char* name :
       {"NUL.txt", "con.txt", "Com1.txt", "lpt9.txt", "AUX", "prn. .", "nul ", "CON .txt"}) {
    SCOPED_TRACE(name);
    const GameInstallation game("Yarrowin", "yarrowin.exe");
    game.AddModel("male", {"grunt.pcx"});
    game.WriteProgramFile("botnames.dat", "Ann\r\n");
    RunSettings settings = OneBot();
    settings.list_file_name = name;
    RecordingSink sink;
    const IoError error = RunFailure(game, settings, sink);
    EXPECT_EQ(error.code(), kFileAccessDenied);
    EXPECT_STREQ(error.what(), "File access denied");
    EXPECT_EQ(sink.calls, (Strings{"BeginProgress 1", "EndProgress"}));
    EXPECT_EQ(platform::ReadDirectory(game.ProgramDir()).size(), 1u);
  }
}

TEST(WindowsRunTest, AnotherWritersNewFileStaysAndAGoneOnesGoes) {
  // Another instance writing the same list holds its new file open and shares no deletion.
  const GameInstallation game("Yarrowin", "yarrowin.exe");
  game.AddModel("male", {"grunt.pcx"});
  game.WriteProgramFile("botnames.dat", "Ann\r\n");
  const std::string live = game.WriteProgramFile(".bots2.txt.l1ve00.yarrowin-tmp", "live");
  const std::string gone = game.WriteProgramFile(".bots2.txt.g0ne00.yarrowin-tmp", "gone");
  HANDLE writer = ::CreateFileW(Wide(live).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  RecordingSink sink;
  ScriptedRandom random({0, 0, 0, 0});
  NameList names;
  BotListRun(OneBot(), game.Paths(), sink, random, NativeDirectoryReader(), names);
  EXPECT_TRUE(platform::FileExists(live));
  EXPECT_FALSE(platform::FileExists(gone));
  EXPECT_EQ(ReadFileBytes(game.ProgramFilePath("bots2.txt")),
            "\"gladiator.dll\" \"Ann\" \"male/grunt\" \"bots/chardemo.c\" \"hunk\"\r\n");
  ::CloseHandle(writer);
  // Once its writer is gone, the next run takes it away.
  ScriptedRandom again({0, 0, 0, 0});
  BotListRun(OneBot(), game.Paths(), sink, again, NativeDirectoryReader(), names);
  EXPECT_FALSE(platform::FileExists(live));
  EXPECT_EQ(platform::ReadDirectory(game.ProgramDir()).size(), 2u);
}

// Where the system cannot rename an open file, the new file is closed and moved; while the
// move waits for the list (a program holds it, sharing everything, but the system does not
// replace an open file), a second run for the same list sweeps for leftovers.
TEST(WindowsRunTest, ANewFileMovedAfterItsWriterIsClosedIsNoLeftoverForAnotherRun) {
  const testing::TempDir dir;
  const std::string list = dir.WriteFile("bots2.txt", "old\r\n");
  const std::wstring wide_list = platform::Widen(list);
  const std::wstring moving = platform::Widen(dir / ".bots2.txt.m0v1ng.yarrowin-tmp");
  // The new file as the writer holds it.
  HANDLE writer = ::CreateFileW(moving.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(::WriteFile(writer, "new\r\n", 5, &written, nullptr));
  HANDLE holder = ::CreateFileW(wide_list.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);

  int failure = 0;
  std::thread mover([&] {
    try {
      platform::MoveNewFileOver(writer, moving, wide_list);
    } catch (const IoError& error) {
      failure = error.code();
    }
  });
  // The writer's handle is gone once the file may be opened for writing without sharing it.
  for (int tries = 0; tries < 1000; ++tries) {
    HANDLE look = ::CreateFileW(moving.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (look != INVALID_HANDLE_VALUE) {
      ::CloseHandle(look);
      break;
    }
    ::Sleep(1);
  }
  {
    // The second run looks for leftovers, makes its new file and lets it go.
    const platform::ReplacementFile second(list);
  }
  ::CloseHandle(holder);
  mover.join();
  EXPECT_EQ(failure, 0);
  EXPECT_EQ(ReadFileBytes(list), "new\r\n");
  EXPECT_EQ(platform::ReadDirectory(dir.path()).size(), 1u);
}

}  // namespace
}  // namespace yarrowin
