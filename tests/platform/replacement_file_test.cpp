// The list file's replacement: new files that leave nothing behind however their writer ends,
// that never touch another writer's new file, and names up to the system's limit.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/io_error.h"
#include "platform/platform.h"
#include "tests/support/temp_dir.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#endif

namespace yarrowin {
namespace {

namespace fs = std::filesystem;
using platform::NewFile;
using platform::ReplacementFile;
using testing::ReadFileBytes;
using testing::TempDir;
using Names = std::set<std::string>;

Names Entries(const std::string& dir) {
  Names names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(NewFileStemTest, KeepsTheNameWhereTheHiddenNameFitsAndCutsItElsewhere) {
  EXPECT_EQ(platform::NewFileStem("bots2.txt"), ".bots2.txt.");
  // A dot, the name, a dot, six characters and the end: at most 255.
  const std::string fits(255 - 8 - platform::kNewFileEnd.size(), 'n');
  EXPECT_EQ(platform::NewFileStem(fits), "." + fits + ".");
  for (const std::size_t length : {fits.size() + 1, std::size_t{248}, std::size_t{255}}) {
    EXPECT_EQ(platform::NewFileStem(std::string(length, 'n')), "." + fits + ".") << length;
  }
}

TEST(ReplacementFileTest, LeftoversOfGoneWritersGoAndEverythingElseStays) {
  TempDir dir;
  const std::string target = dir.WriteFile("bots2.txt", "old\r\n");
  const Names leftovers = {".bots2.txt.a1b2c3.yarrowin-tmp", ".bots2.txt.zzzzzz.yarrowin-tmp",
                           ".bots2.txt.000000.yarrowin-tmp"};
  // Names a person may give a file beside the list, and names that come close to the new
  // files' own: all stay.
  const Names others = {"bots2.txt",
                        ".bots2.txt.backup",
                        ".bots2.txt.mynote",
                        ".bots2.txt.OLD001",
                        ".bots2.txt.a1b2c3",
                        ".bots2.txt.a1b2c.yarrowin-tmp",
                        ".bots2.txt.a1b2c3d.yarrowin-tmp",
                        ".bots2.txt.a1-2c3.yarrowin-tmp",
                        ".bots2.txt.a1b2c3.yarrowin-tm",
                        ".bots2.txt.a1b2c3.yarrowin-tmp.bak",
                        ".bots2.txt.a1b2c3.yarrowin-tmpx",
                        ".bots2.txt.q9w8e7.YARROWIN-TMP",
                        ".bots2.txt.a1b2c3yarrowin-tmp",
                        ".bots2.txt..a1b2c3.yarrowin-tmp",
                        "bots2.txt.a1b2c3.yarrowin-tmp",
                        ".other.txt.a1b2c3.yarrowin-tmp",
                        "x.bots2.txt.a1b2c3.yarrowin-tmp",
                        ".bots2.txt.a1b.c3.yarrowin-tmp"};
  for (const std::string& name : leftovers) dir.WriteFile(name, "half a list");
  for (const std::string& name : others) {
    if (name != "bots2.txt") dir.WriteFile(name, "keep");
  }
  // A directory of a leftover's name is nobody's new file.
  dir.MakeDir(".bots2.txt.d1r2c3.yarrowin-tmp");
#ifndef _WIN32
  // Nor is a link or a pipe, nor, when another user's, a file of that name.
  const std::string link = dir.path() + "/.bots2.txt.l1n2k3.yarrowin-tmp";
  ASSERT_EQ(::symlink((dir.path() + "/.bots2.txt.backup").c_str(), link.c_str()), 0);
  const std::string fifo = dir.path() + "/.bots2.txt.f1f2o3.yarrowin-tmp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Names not_files = {".bots2.txt.d1r2c3.yarrowin-tmp", ".bots2.txt.l1n2k3.yarrowin-tmp",
                     ".bots2.txt.f1f2o3.yarrowin-tmp"};
  if (::geteuid() == 0) {
    const std::string foreign = dir.WriteFile(".bots2.txt.n0b0dy.yarrowin-tmp", "keep");
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    not_files.insert(".bots2.txt.n0b0dy.yarrowin-tmp");
  }
#else
  const Names not_files = {".bots2.txt.d1r2c3.yarrowin-tmp"};
#endif

  ReplacementFile file(target);
  Names expected = others;
  expected.insert(not_files.begin(), not_files.end());
  Names now = Entries(dir.path());
  if (!file.temp_path().empty()) now.erase(fs::path(file.temp_path()).filename().string());
  EXPECT_EQ(now, expected);
  file.Discard();
  EXPECT_EQ(Entries(dir.path()), expected);
  EXPECT_EQ(ReadFileBytes(target), "old\r\n");
}

TEST(ReplacementFileTest, ALiveWritersNewFileIsNeverTouched) {
  // Two runs at once for the same list: the one that starts second sees the first one's new
  // file, which must stay, and the list ends as whichever commits last wrote it.
  TempDir dir;
  const std::string target = dir.WriteFile("bots2.txt", "old\r\n");
  ReplacementFile first(target, NewFile::kNamed);
  first.Write("first\r\n");
  const std::string first_path = first.temp_path();
  ASSERT_FALSE(first_path.empty());
  ASSERT_TRUE(fs::exists(first_path));

  ReplacementFile second(target);
  second.Write("second\r\n");
  EXPECT_TRUE(fs::exists(first_path));
  second.Commit();
  EXPECT_EQ(ReadFileBytes(target), "second\r\n");
  EXPECT_TRUE(fs::exists(first_path));

  ReplacementFile third(target, NewFile::kNamed);
  EXPECT_TRUE(fs::exists(first_path));
  third.Discard();
  first.Commit();
  EXPECT_EQ(ReadFileBytes(target), "first\r\n");
  EXPECT_EQ(Entries(dir.path()), (Names{"bots2.txt"}));
}

TEST(ReplacementFileTest, ListFileNamesUpToTheSystemsLimitWork) {
  for (const NewFile kind : {NewFile::kUnnamedWhereSupported, NewFile::kNamed}) {
    for (const std::size_t length : {240u, 244u, 248u, 255u}) {
      SCOPED_TRACE(std::to_string(length) + (kind == NewFile::kNamed ? " named" : " unnamed"));
      TempDir dir;
      const std::string name = std::string(length - 4, 'b') + ".txt";
      const std::string target = dir / name;
      for (const bool existed : {false, true}) {
        ReplacementFile file(target, kind);
        file.Write(existed ? "again\r\n" : "new\r\n");
        file.Commit();
        EXPECT_EQ(ReadFileBytes(target), existed ? "again\r\n" : "new\r\n");
        EXPECT_EQ(Entries(dir.path()), (Names{name}));
      }
      // The leftover of a long name is found under its cut name.
      const std::string leftover =
          platform::NewFileStem(name) + "q1w2e3" + std::string(platform::kNewFileEnd);
      EXPECT_LE(leftover.size(), 255u);
      dir.WriteFile(leftover, "half");
      ReplacementFile next(target, kind);
      next.Discard();
      EXPECT_EQ(Entries(dir.path()), (Names{name}));
    }
  }
}

#ifndef _WIN32

// Runs `child` in a process of its own and gives how it ended (a waitpid status).
template <typename Child>
int InChild(Child child) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    child();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

bool UnnamedFilesWork(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// Forgetting a file's cached pages changes nothing of it, and for what is no regular file it
// neither waits (a pipe without a writer) nor follows a link.
TEST(ForgetCachedPagesTest, LeavesEveryKindOfEntryAsItWas) {
  TempDir dir;
  const std::string bytes(3 << 20, 'b');
  const std::string file = dir.WriteFile("list.txt", bytes);
  const std::string fifo = dir.path() + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = dir.path() + "/link";
  ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
  for (const std::string& path : {file, fifo, link, dir.path(), dir.path() + "/missing"})
    platform::ForgetCachedPages(path);
  EXPECT_TRUE(ReadFileBytes(file) == bytes);
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_symlink(link));
}

// Large writes take their blocks before them, as many as their bytes need: the committed
// file, new or replacing an earlier one, holds its bytes, written in pieces small and large
// of uneven sizes, and no more of the disk than they take (room taken ahead and never given
// back would show as blocks past the end).
TEST(ReplacementFilePosixTest, LargeWritesLeaveTheirBytesAndNoBlocksPastThem) {
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "replacing an earlier file" : "new file");
    TempDir dir;
    const std::string target = dir.path() + "/bots2.txt";
    if (earlier) dir.WriteFile("bots2.txt", "old\r\n");
    std::string expected;
    {
      ReplacementFile file(target);
      for (std::size_t i = 0; i < 18; ++i) {
        const std::size_t size = i % 3 == 0 ? 100 + i : (std::size_t{1} << 20) + 4093 * i;
        const std::string piece(size, static_cast<char>('a' + i % 26));
        file.Write(piece);
        expected += piece;
      }
      file.Commit();
    }
    EXPECT_TRUE(ReadFileBytes(target) == expected) << "the file's bytes differ";
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    const auto held = static_cast<std::uint64_t>(st.st_blocks) * 512;
    const auto block = static_cast<std::uint64_t>(st.st_blksize);
    // A few blocks more for the file system's own records of where the bytes are.
    EXPECT_LE(held, (expected.size() + block - 1) / block * block + 4 * block);
  }
}

TEST(ReplacementFilePosixTest, KilledWriterLeavesNothingOnceTheNextRunHasLooked) {
  for (const NewFile kind : {NewFile::kUnnamedWhereSupported, NewFile::kNamed}) {
    SCOPED_TRACE(kind == NewFile::kNamed ? "named" : "unnamed");
    TempDir dir;
    const std::string target = dir.WriteFile("bots2.txt", "old\r\n");
    const int status = InChild([&] {
      ReplacementFile file(target, kind);
      file.Write(std::string(3 << 20, 'x'));
      ::raise(SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(ReadFileBytes(target), "old\r\n");
    const Names after_kill = Entries(dir.path());
    if (kind == NewFile::kUnnamedWhereSupported && UnnamedFilesWork(dir.path())) {
      // Without a name there is nothing to leave.
      EXPECT_EQ(after_kill, (Names{"bots2.txt"}));
    } else {
      ASSERT_EQ(after_kill.size(), 2u);
      // The dot sorts before the letters.
      EXPECT_EQ(after_kill.begin()->rfind(".bots2.txt.", 0), 0u) << *after_kill.begin();
      EXPECT_EQ(after_kill.begin()->size(), 17 + platform::kNewFileEnd.size());
    }

    ReplacementFile next(target, kind);
    next.Write("new\r\n");
    next.Commit();
    EXPECT_EQ(ReadFileBytes(target), "new\r\n");
    EXPECT_EQ(Entries(dir.path()), (Names{"bots2.txt"}));
  }
}

TEST(ReplacementFilePosixTest, ExitWithoutUnwindingRemovesTheNewFile) {
  // Qt ends the process with exit() when the X server goes: no destructor of the run runs.
  for (const NewFile kind : {NewFile::kUnnamedWhereSupported, NewFile::kNamed}) {
    SCOPED_TRACE(kind == NewFile::kNamed ? "named" : "unnamed");
    TempDir dir;
    const std::string target = dir.WriteFile("bots2.txt", "old\r\n");
    const int status = InChild([&] {
      auto* file = new ReplacementFile(target, kind);
      file->Write(std::string(3 << 20, 'x'));
      std::exit(3);
    });
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
    EXPECT_EQ(ReadFileBytes(target), "old\r\n");
    EXPECT_EQ(Entries(dir.path()), (Names{"bots2.txt"}));
  }
}

TEST(ReplacementFilePosixTest, AChildThatExitsLeavesItsParentsNewFile) {
  TempDir dir;
  const std::string target = dir.WriteFile("bots2.txt", "old\r\n");
  ReplacementFile file(target, NewFile::kNamed);
  const std::string path = file.temp_path();
  const int status = InChild([] { std::exit(0); });
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_TRUE(fs::exists(path));
  file.Write("mine\r\n");
  file.Commit();
  EXPECT_EQ(ReadFileBytes(target), "mine\r\n");
}

TEST(ReplacementFilePosixTest, ALockedFileOfALeftoversNameStays) {
  // Another program's writer, holding its file as this program's writers do.
  TempDir dir;
  const std::string target = dir.WriteFile("bots2.txt", "old\r\n");
  const std::string held = dir.WriteFile(".bots2.txt.h0ld3r.yarrowin-tmp", "live");
  const int fd = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  {
    ReplacementFile file(target);
    file.Write("new\r\n");
    file.Commit();
  }
  EXPECT_EQ(ReadFileBytes(held), "live");
  ::close(fd);
  ReplacementFile after(target);
  after.Discard();
  EXPECT_EQ(Entries(dir.path()), (Names{"bots2.txt"}));
}

TEST(ReplacementFilePosixTest, ALinkOfALeftoversNameAndWhatItNamesStay) {
  TempDir dir;
  const std::string target = dir.WriteFile("bots2.txt", "old\r\n");
  const std::string elsewhere = dir.WriteFile("elsewhere/keep.txt", "keep");
  fs::create_symlink(elsewhere, dir / ".bots2.txt.l1nk00.yarrowin-tmp");
  ReplacementFile file(target);
  file.Discard();
  EXPECT_TRUE(fs::is_symlink(dir / ".bots2.txt.l1nk00.yarrowin-tmp"));
  EXPECT_EQ(ReadFileBytes(elsewhere), "keep");
}

#endif  // _WIN32

}  // namespace
}  // namespace yarrowin
