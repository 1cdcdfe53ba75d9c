#include "generator/catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "generator/io_error.h"
#include "tests/support/scripted_random.h"
#include "tests/support/temp_dir.h"

namespace yarrowin {
namespace {

using testing::ScriptedRandom;
using testing::TempDir;
using Strings = std::vector<std::string>;
using Draws = std::vector<std::pair<std::int32_t, std::int32_t>>;

// A game installation in a temporary directory, with the program in Game/Yarrowin.
class Installation {
 public:
  Installation() : paths_(DeriveInstallPaths(dir_ / "Game/Yarrowin/yarrowin")) {
    dir_.MakeDir("Game/Yarrowin");
  }
  const InstallPaths& paths() const { return paths_; }
  const TempDir& dir() const { return dir_; }
  std::string Players(std::string_view rest = "") const {
    return dir_ / ("Game/baseq2/players/" + std::string(rest));
  }
  void Model(const std::string& name, const Strings& files = {}) const {
    dir_.MakeDir("Game/baseq2/players/" + name);
    for (const std::string& file : files)
      dir_.WriteFile("Game/baseq2/players/" + name + "/" + file, "PCX");
  }

 private:
  TempDir dir_;
  InstallPaths paths_;
};

TEST(CompareNoCaseTest, OrdersWithoutRegardToCase) {
  EXPECT_EQ(CompareNoCase("Male", "male"), 0);
  EXPECT_LT(CompareNoCase("female", "Male"), 0);
  EXPECT_GT(CompareNoCase("Zeta", "alpha"), 0);
  EXPECT_LT(CompareNoCase("ab", "abc"), 0);
  EXPECT_TRUE(ContainsNoCase({"cyborg", "male"}, "MALE"));
  EXPECT_FALSE(ContainsNoCase({"cyborg", "male"}, "mal"));
}

TEST(ListModelsTest, ListsVisibleModelDirectoriesSortedWithoutCase) {
  Installation game;
  game.Model("female");
  game.Model("Male");
  game.Model("cyborg");
#ifndef _WIN32
  // A leading dot hides a name on POSIX only; Windows hides by attribute.
  game.Model(".hidden");
#endif
  game.dir().WriteFile("Game/baseq2/players/readme.txt", "not a model");

  const Strings available = ListModels(game.paths(), NativeDirectoryReader());
  EXPECT_EQ(available, (Strings{"cyborg", "female", "Male"}));
}

TEST(ListModelsTest, MissingPlayersDirectoryGivesNoModels) {
  Installation game;
  EXPECT_TRUE(ListModels(game.paths(), NativeDirectoryReader()).empty());
  // A file where the directory should be is no directory either.
  game.dir().WriteFile("Game/baseq2/players", "");
  EXPECT_TRUE(ListModels(game.paths(), NativeDirectoryReader()).empty());
}

// A reader that reports what a test says, to reach what a real file system will not show
// on every platform (system attributes, names equal but for case).
class FakeReader final : public DirectoryReader {
 public:
  std::map<std::string, std::vector<DirEntry>> dirs;
  mutable std::map<std::string, int> reads;

  bool IsDirectory(const std::string& path) const override { return dirs.count(path) > 0; }
  std::vector<DirEntry> Entries(const std::string& path) const override {
    ++reads[path];
    const auto found = dirs.find(path);
    if (found == dirs.end()) throw IoError(kFileNotFound);
    return found->second;
  }
};

TEST(ListModelsTest, LeavesOutSystemAndHiddenAndKeepsTheFirstOfEqualNames) {
  const InstallPaths paths = DeriveInstallPaths(R"(C:\Q\Tool\tool.exe)", kWindowsStyle);
  FakeReader reader;
  reader.dirs[R"(c:\q\baseq2\players)"] = {
      {"male", true, false, false},      {"MALE", true, false, false},
      {"sys", true, false, true},        {"hid", true, true, false},
      {"skin.pcx", false, false, false}, {"Crakhor", true, false, false},
  };
  EXPECT_EQ(ListModels(paths, reader), (Strings{"Crakhor", "male"}));
}

TEST(DefaultPreselectionTest, PicksTheDefaultModelsInTheirOrder) {
  const Strings available = {"cyborg", "female", "Male"};
  // Where names ignore case the literal lowercase names are used.
  EXPECT_EQ(DefaultPreselection(available, kWindowsStyle), (Strings{"male", "female", "cyborg"}));
  // Elsewhere the directory's own spelling, so that it can be entered.
  EXPECT_EQ(DefaultPreselection(available, kPosixStyle), (Strings{"Male", "female", "cyborg"}));
  EXPECT_EQ(DefaultPreselection({"CRAKHOR", "grunt", "male"}, kWindowsStyle),
            (Strings{"male", "crakhor"}));
  EXPECT_TRUE(DefaultPreselection({"grunt"}, kPosixStyle).empty());
  EXPECT_TRUE(DefaultPreselection({}, kPosixStyle).empty());
}

TEST(ListSkinsTest, ListsVisiblePcxFilesOfAnyCaseSorted) {
  Installation game;
  game.Model("male",
             {"grunt.pcx", "Grunt_I.PCX", "b.Pcx", "a.pcx", "readme.txt", "notpcx", "x.pcx.bak"});
#ifndef _WIN32
  game.dir().WriteFile("Game/baseq2/players/male/.hidden.pcx", "PCX");
#endif
  game.dir().MakeDir("Game/baseq2/players/male/folder.pcx");
  EXPECT_EQ(ListSkins(game.paths(), "male", NativeDirectoryReader()),
            (Strings{"a.pcx", "b.Pcx", "grunt.pcx", "Grunt_I.PCX"}));
}

TEST(ListSkinsTest, LeavesOutSystemAndHiddenFiles) {
  const InstallPaths paths = DeriveInstallPaths(R"(C:\Q\Tool\tool.exe)", kWindowsStyle);
  FakeReader reader;
  reader.dirs[R"(c:\q\baseq2\players\male)"] = {{"b.pcx", false, false, false},
                                                {"sys.pcx", false, false, true},
                                                {"hid.pcx", false, true, false},
                                                {"A.PCX", false, false, false}};
  EXPECT_EQ(ListSkins(paths, "male", reader), (Strings{"A.PCX", "b.pcx"}));
}

TEST(ListSkinsTest, MissingModelDirectoryRaisesFileNotFound) {
  Installation game;
  game.Model("male", {"a.pcx"});
  std::filesystem::remove_all(game.Players("male"));
  try {
    ListSkins(game.paths(), "male", NativeDirectoryReader());
    FAIL() << "no error for a removed model directory";
  } catch (const IoError& error) {
    EXPECT_EQ(error.code(), kFileNotFound);
    EXPECT_STREQ(error.what(), "File not found");
  }
}

#ifndef _WIN32
TEST(ListModelsTest, LinksCountAsWhatTheyPointTo) {
  Installation game;
  game.Model("real", {"a.pcx"});
  game.dir().MakeDir("elsewhere/linked");
  game.dir().WriteFile("elsewhere/skin.pcx", "PCX");
  namespace fs = std::filesystem;
  fs::create_directory_symlink(game.dir() / "elsewhere/linked", game.Players("linked"));
  fs::create_symlink(game.dir() / "nowhere", game.Players("broken"));
  fs::create_symlink(game.dir() / "elsewhere/skin.pcx", game.Players("real/skin.pcx"));
  fs::create_symlink(game.dir() / "nowhere.pcx", game.Players("real/broken.pcx"));

  EXPECT_EQ(ListModels(game.paths(), NativeDirectoryReader()), (Strings{"linked", "real"}));
  EXPECT_EQ(ListSkins(game.paths(), "real", NativeDirectoryReader()),
            (Strings{"a.pcx", "skin.pcx"}));
}
#endif

TEST(IsAcceptableSkinTest, RejectsIconsAndTheWeaponImage) {
  const std::pair<const char*, bool> cases[] = {
      {"grunt_i.pcx", false}, {"Grunt_I.PCX", false}, {"weapon.pcx", false},  {"WEAPON.PCX", false},
      {"_i.pcx", false},      {"weapon2.pcx", true},  {"xweapon.pcx", true},  {"a.pcx", true},
      {"grunt.pcx", true},    {"i.pcx", true},        {"grunt_ix.pcx", true}, {".pcx", true},
  };
  for (const auto& [file, acceptable] : cases) {
    EXPECT_EQ(IsAcceptableSkin(file), acceptable) << file;
  }
  EXPECT_EQ(SkinName("Grunt.PCX"), "Grunt");
  EXPECT_EQ(SkinName("a.pcx"), "a");
}

TEST(ChooseSkinTest, EmptyListGivesNoneWithoutADraw) {
  ScriptedRandom random;
  EXPECT_EQ(ChooseSkin(PrepareSkins({}), random), std::nullopt);
  EXPECT_TRUE(random.draws().empty());
}

TEST(ChooseSkinTest, AllIconsGiveNoneAfterExactlyTenDraws) {
  ScriptedRandom random({0, 1, 2, 0, 1, 2, 0, 1, 2, 0, /* not drawn: */ 1});
  EXPECT_EQ(ChooseSkin(PrepareSkins({"a_i.pcx", "b_i.pcx", "weapon.pcx"}), random), std::nullopt);
  EXPECT_EQ(random.draws().size(), 10u);
  EXPECT_EQ(random.left(), 1u);
  for (const auto& [n, value] : random.draws()) EXPECT_EQ(n, 3);
}

TEST(ChooseSkinTest, DrawsAgainUntilAnAcceptableFile) {
  ScriptedRandom random({2, 2, 0});
  const SkinChoices choices = PrepareSkins({"Grunt.PCX", "grunt_i.pcx", "weapon.pcx"});
  EXPECT_EQ(ChooseSkin(choices, random), 0u);
  EXPECT_EQ(choices.skin_names[0], "Grunt");
  EXPECT_EQ(random.draws(), (Draws{{3, 2}, {3, 2}, {3, 0}}));
}

TEST(ModelCatalogueTest, DrawsAnotherModelWhenOneIsGivenUp) {
  Installation game;
  game.Model("empty");
  game.Model("icons", {"a_i.pcx", "weapon.pcx"});
  game.Model("good", {"x_i.pcx", "Skin.pcx"});
  ModelCatalogue catalogue(game.paths(), NativeDirectoryReader(), {"empty", "icons", "good"});

  // "good" holds Skin.pcx (0) and x_i.pcx (1).
  ScriptedRandom random;
  random.Push({0});                                // empty: given up without a skin draw
  random.Push({1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1});  // icons: ten skin draws
  random.Push({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});  // icons again, ten more
  random.Push({2, 1, 0});                          // good: the icon, then the skin
  const ModelAndSkin drawn = catalogue.ChooseModelAndSkin(random);
  EXPECT_EQ(drawn.model, "good");
  EXPECT_EQ(drawn.skin, "Skin");
  EXPECT_EQ(drawn.model_index, 2u);
  EXPECT_EQ(drawn.skin_index, 0u);
  EXPECT_EQ(catalogue.SkinCount(2), 2u);
  EXPECT_EQ(random.left(), 0u);
  Draws expected = {{3, 0}, {3, 1}};
  for (int i = 0; i < 10; ++i) expected.emplace_back(2, i % 2 == 0 ? 0 : 1);
  expected.emplace_back(3, 1);
  for (int i = 0; i < 10; ++i) expected.emplace_back(2, 1);
  expected.insert(expected.end(), {{3, 2}, {2, 1}, {2, 0}});
  EXPECT_EQ(random.draws(), expected);
}

TEST(ModelCatalogueTest, SelectionWithoutUsableSkinsEndsWithAnErrorNotAHang) {
  Installation game;
  game.Model("empty");
  game.Model("icons", {"a_i.pcx", "WEAPON.pcx"});
  ModelCatalogue catalogue(game.paths(), NativeDirectoryReader(), {"icons", "empty"});
  // icons: ten skin draws, then the error: "empty" is read without drawing it.
  ScriptedRandom random({0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1});
  EXPECT_THROW(catalogue.ChooseModelAndSkin(random), NoUsableSkinError);
  EXPECT_EQ(random.left(), 0u);

  ModelCatalogue single(game.paths(), NativeDirectoryReader(), {"empty"});
  ScriptedRandom one({0});
  EXPECT_THROW(single.ChooseModelAndSkin(one), NoUsableSkinError);
  EXPECT_EQ(one.draws().size(), 1u);
}

TEST(ModelCatalogueTest, UnreadableModelEndsTheRunWithItsErrorWhenDrawn) {
  Installation game;
  game.Model("icons", {"a_i.pcx"});
  ModelCatalogue catalogue(game.paths(), NativeDirectoryReader(), {"icons", "gone"});
  // icons is given up; "gone" cannot be read, so it may still end the run: draw again.
  ScriptedRandom random({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
  try {
    catalogue.ChooseModelAndSkin(random);
    FAIL() << "no error for a missing model directory";
  } catch (const IoError& error) {
    EXPECT_EQ(error.code(), kFileNotFound);
  }
  EXPECT_EQ(random.left(), 0u);
}

TEST(ModelCatalogueTest, ReadsEachSkinListOncePerRun) {
  const InstallPaths paths = DeriveInstallPaths("/q/tool/yarrowin", kPosixStyle);
  FakeReader reader;
  reader.dirs["/q/baseq2/players/a"] = {{"a.pcx", false, false, false}};
  reader.dirs["/q/baseq2/players/b"] = {{"b.pcx", false, false, false}};
  {
    ModelCatalogue run(paths, reader, {"a", "b"});
    ScriptedRandom random({0, 0, 1, 0, 0, 0, 1, 0});
    for (int bot = 0; bot < 4; ++bot) run.ChooseModelAndSkin(random);
  }
  EXPECT_EQ(reader.reads["/q/baseq2/players/a"], 1);
  EXPECT_EQ(reader.reads["/q/baseq2/players/b"], 1);

  // The next run reads them again, and a model never drawn is never read.
  ModelCatalogue next(paths, reader, {"a", "b"});
  ScriptedRandom random({1, 0});
  EXPECT_EQ(next.ChooseModelAndSkin(random).model, "b");
  EXPECT_EQ(reader.reads["/q/baseq2/players/a"], 1);
  EXPECT_EQ(reader.reads["/q/baseq2/players/b"], 2);
}

}  // namespace
}  // namespace yarrowin
