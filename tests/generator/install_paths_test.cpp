/*
 * Checks the text rules that turn the program's own path and the entered file names into the paths
 * of a run. DeriveInstallPaths cuts a path twice, for the program's folder and the game's, and the
 * join functions add a file or model name to one of the two. The rules come from a PathStyle
 * value, not from the platform, so Windows and POSIX cases run on either system. Tables hold most
 * cases, with a PrintTo that names the failing one in the test output. The default settings are
 * checked last.
 */
#include "generator/install_paths.h"

#include <gtest/gtest.h>

#include <ostream>

#include "generator/run_settings.h"
#include "platform/posix_path.h"

namespace yarrowin {
namespace {

struct DeriveCase {
  const char* program_path;
  PathStyle style;
  const char* program_dir;
  const char* game_root;
  const char* models_dir;
};

// googletest finds this by argument-dependent lookup; without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const DeriveCase& c, std::ostream* os) { *os << c.program_path; }

class DeriveInstallPathsTest : public ::testing::TestWithParam<DeriveCase> {};

TEST_P(DeriveInstallPathsTest, SplitsTheProgramPath) {
  const DeriveCase& c = GetParam();
  const InstallPaths paths = DeriveInstallPaths(c.program_path, c.style);
  EXPECT_EQ(paths.program_dir, c.program_dir);
  EXPECT_EQ(paths.game_root, c.game_root);
  EXPECT_EQ(ModelsDir(paths), c.models_dir);
}

INSTANTIATE_TEST_SUITE_P(
    BothStyles, DeriveInstallPathsTest,
    ::testing::Values(
        // Windows: GameRoot is lowercased, ProgramDir is not.
        DeriveCase{R"(C:\Games\Q\Tool\tool.exe)", kWindowsStyle, R"(C:\Games\Q\Tool)",
                   R"(c:\games\q)", R"(c:\games\q\baseq2\players)"},
        DeriveCase{R"(C:\tool.exe)", kWindowsStyle, R"(C:\)", "c:", R"(c:\baseq2\players)"},
        DeriveCase{R"(C:\Q\tool.exe)", kWindowsStyle, R"(C:\Q)", "c:", R"(c:\baseq2\players)"},
        DeriveCase{"C:tool.exe", kWindowsStyle, "C:", "", R"(\baseq2\players)"},
        DeriveCase{R"(\\Server\Share\Tool\tool.exe)", kWindowsStyle, R"(\\Server\Share\Tool)",
                   R"(\\server\share)", R"(\\server\share\baseq2\players)"},
        DeriveCase{R"(\tool.exe)", kWindowsStyle, R"(\)", "", R"(\baseq2\players)"},
        DeriveCase{"tool.exe", kWindowsStyle, "", "", R"(\baseq2\players)"},
        // A forward slash is no separator in the Windows rules.
        DeriveCase{R"(C:\Games/Q\Tool/tool.exe)", kWindowsStyle, R"(C:\Games/Q)",
                   "c:", R"(c:\baseq2\players)"},
        // POSIX: "/" only, ":" is a plain character, letter case is kept.
        DeriveCase{"/opt/Games/Q/Tool/yarrowin", kPosixStyle, "/opt/Games/Q/Tool", "/opt/Games/Q",
                   "/opt/Games/Q/baseq2/players"},
        DeriveCase{"/home/Ann/Games/Quake2/Yarrowin/yarrowin", kPosixStyle,
                   "/home/Ann/Games/Quake2/Yarrowin", "/home/Ann/Games/Quake2",
                   "/home/Ann/Games/Quake2/baseq2/players"},
        DeriveCase{"/yarrowin", kPosixStyle, "/", "", "/baseq2/players"},
        DeriveCase{"/Q/yarrowin", kPosixStyle, "/Q", "", "/baseq2/players"},
        DeriveCase{"/a:b/c/yarrowin", kPosixStyle, "/a:b/c", "/a:b", "/a:b/baseq2/players"},
        DeriveCase{"yarrowin", kPosixStyle, "", "", "/baseq2/players"}));

TEST(PathJoinTest, JoinsWithOneSeparatorAndNoChecks) {
  const InstallPaths win = DeriveInstallPaths(R"(C:\Games\Q\Tool\tool.exe)", kWindowsStyle);
  EXPECT_EQ(ListFilePath(win, "bots2.txt"), R"(C:\Games\Q\Tool\bots2.txt)");
  EXPECT_EQ(ListFilePath(win, R"(sub\x.txt)"), R"(C:\Games\Q\Tool\sub\x.txt)");
  EXPECT_EQ(NamesFilePath(win, "botnames.dat"), R"(C:\Games\Q\Tool\botnames.dat)");
  // Model folders hang from the lowered game root, yet the model's own spelling "Male" is kept;
  // list and names files go to the program folder, whose case is untouched.
  EXPECT_EQ(ModelDir(win, "Male"), R"(c:\games\q\baseq2\players\Male)");

  // At a drive root the joins give a doubled separator, as plain concatenation does.
  const InstallPaths root = DeriveInstallPaths(R"(C:\tool.exe)", kWindowsStyle);
  EXPECT_EQ(ListFilePath(root, "bots2.txt"), R"(C:\\bots2.txt)");

  const InstallPaths posix = DeriveInstallPaths("/opt/Games/Q/Tool/yarrowin", kPosixStyle);
  EXPECT_EQ(ListFilePath(posix, "bots2.txt"), "/opt/Games/Q/Tool/bots2.txt");
  EXPECT_EQ(NamesFilePath(posix, "botnames.dat"), "/opt/Games/Q/Tool/botnames.dat");
  EXPECT_EQ(ModelDir(posix, "Male"), "/opt/Games/Q/baseq2/players/Male");
}

TEST(PathStyleTest, NativeStyleMatchesThePlatform) {
#ifdef _WIN32
  EXPECT_EQ(kNativeStyle.separator, '\\');
  EXPECT_TRUE(kNativeStyle.names_ignore_case);
#else
  EXPECT_EQ(kNativeStyle.separator, '/');
  EXPECT_FALSE(kNativeStyle.names_ignore_case);
#endif
}

TEST(AsciiLowerTest, LowersOnlyAsciiLetters) {
  // '@' comes just before 'A' and '[' just after 'Z' in ASCII, so a range one too wide at either
  // end would change this text.
  EXPECT_EQ(AsciiLower("C:\\Games\\QUAKE2 [x]@Z"), "c:\\games\\quake2 [x]@z");
  // Bytes outside A to Z stay, including letters of other code pages.
  EXPECT_EQ(AsciiLower("\xC9t\xC9"), "\xC9t\xC9");
  EXPECT_EQ(AsciiLower(""), "");
}

struct NormaliseCase {
  const char* entered;
  const char* stored;
};

void PrintTo(const NormaliseCase& c, std::ostream* os) { *os << '"' << c.entered << '"'; }

class NormaliseListFileNameTest : public ::testing::TestWithParam<NormaliseCase> {};

// The kept text gets .txt added, and an empty text becomes "bots" first, so the result is not a
// bare extension.
TEST_P(NormaliseListFileNameTest, KeepsTheTextBeforeTheFirstDot) {
  EXPECT_EQ(NormaliseListFileName(GetParam().entered), GetParam().stored);
}

// The first dot counts wherever it stands: "my.list.txt" is cut to "my" and gives my.txt, while
// "../x" starts with a dot, so nothing is left and bots.txt results. Folders before the dot and
// spaces at either end are kept.
INSTANTIATE_TEST_SUITE_P(
    Entries, NormaliseListFileNameTest,
    ::testing::Values(NormaliseCase{"my.list.txt", "my.txt"}, NormaliseCase{"", "bots.txt"},
                      NormaliseCase{".txt", "bots.txt"}, NormaliseCase{R"(..\x)", "bots.txt"},
                      NormaliseCase{"../x", "bots.txt"}, NormaliseCase{"bots2.txt", "bots2.txt"},
                      NormaliseCase{"roster", "roster.txt"},
                      NormaliseCase{R"(sub\list.dat)", R"(sub\list.txt)"},
                      NormaliseCase{"sub/list", "sub/list.txt"},
                      NormaliseCase{" a b ", " a b .txt"}));

struct NamesCase {
  const char* entered;
  PathStyle style;
  const char* stored;
};

// The style is printed too because the same entry appears under both styles with different
// results, such as C:\lists\names.lst.
void PrintTo(const NamesCase& c, std::ostream* os) {
  *os << '"' << c.entered << "\" " << (c.style.separator == '/' ? "posix" : "windows");
}

class NormaliseNamesFileNameTest : public ::testing::TestWithParam<NamesCase> {};

// The reverse of the list file rule: folders are dropped and the extension is kept. An entry that
// ends in a separator has no final name and gives botnames.dat.
TEST_P(NormaliseNamesFileNameTest, KeepsTheFinalName) {
  EXPECT_EQ(NormaliseNamesFileName(GetParam().entered, GetParam().style), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(
    BothStyles, NormaliseNamesFileNameTest,
    ::testing::Values(NamesCase{R"(C:\lists\names.lst)", kWindowsStyle, "names.lst"},
                      NamesCase{"C:names.lst", kWindowsStyle, "names.lst"},
                      NamesCase{R"(C:\lists\)", kWindowsStyle, "botnames.dat"},
                      NamesCase{"", kWindowsStyle, "botnames.dat"},
                      NamesCase{"names", kWindowsStyle, "names"},
                      NamesCase{"my.names.dat", kWindowsStyle, "my.names.dat"},
                      NamesCase{"/opt/lists/names.lst", kPosixStyle, "names.lst"},
                      NamesCase{"/opt/lists/", kPosixStyle, "botnames.dat"},
                      NamesCase{"", kPosixStyle, "botnames.dat"},
                      NamesCase{"names", kPosixStyle, "names"},
                      // ":" and "\" are plain characters of a POSIX name.
                      NamesCase{R"(C:\lists\names.lst)", kPosixStyle, R"(C:\lists\names.lst)"}));

TEST(AbsolutePosixPathTest, MadeAbsoluteFromTheTextAlone) {
  // An absolute path ignores the working directory. Steps up stop at the root: from /a/b, the
  // first two of "../../../../yarrowin" reach / and the other two change nothing, giving
  // /yarrowin.
  const struct {
    const char* path;
    const char* working_dir;
    const char* absolute;
  } cases[] = {
      {"./yarrowin", "/home/ann/game/tool", "/home/ann/game/tool/yarrowin"},
      {"tool/yarrowin", "/home/ann/game", "/home/ann/game/tool/yarrowin"},
      {"../tool/yarrowin", "/home/ann/game/other", "/home/ann/game/tool/yarrowin"},
      {"/home/ann/game/tool/yarrowin", "/elsewhere", "/home/ann/game/tool/yarrowin"},
      {"/home/ann//game/./tool/yarrowin", "/", "/home/ann/game/tool/yarrowin"},
      {"../../../../yarrowin", "/a/b", "/yarrowin"},
      {"./yarrowin", "/", "/yarrowin"},
      {"..", "/", "/"},
      // Names are kept as written: a name with a backslash or a colon is one POSIX name.
      {"./C:\\x", "/g", "/g/C:\\x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AbsolutePosixPath(c.path, c.working_dir), c.absolute) << c.path;
  }
  // The game folder comes from the path as started, links and all.
  const InstallPaths paths =
      DeriveInstallPaths(AbsolutePosixPath("./yarrowin", "/home/ann/game/tool"), kPosixStyle);
  // Derived from "./yarrowin" directly, the game root would be empty, so a relative path has to be
  // made absolute first.
  EXPECT_EQ(paths.program_dir, "/home/ann/game/tool");
  EXPECT_EQ(paths.game_root, "/home/ann/game");
}

TEST(RunSettingsTest, Defaults) {
  const RunSettings settings;
  EXPECT_EQ(settings.list_file_name, "bots2.txt");
  EXPECT_EQ(settings.names_file_name, "botnames.dat");
  EXPECT_EQ(settings.bot_count, 50);
  EXPECT_TRUE(settings.selected_models.empty());
  EXPECT_EQ(settings.dll, "gladiator.dll");
  EXPECT_EQ(settings.source, "bots/chardemo.c");
  // Comparing whole vectors fixes the order of the profiles as well as their names.
  EXPECT_EQ(settings.profiles,
            (std::vector<std::string>{"hunk", "stud", "spartacus", "babe", "messiah", "maxine"}));
  // The default list name differs from the name an empty entry turns into.
  EXPECT_NE(settings.list_file_name, NormaliseListFileName(""));
}

}  // namespace
}  // namespace yarrowin
