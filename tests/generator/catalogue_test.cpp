#include "generator/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "generator/random_source.h"
#include "platform/io_error.h"
#include "platform/platform.h"
#include "tests/support/game_installation.h"
#include "tests/support/scripted_random.h"

namespace yarrowin {
namespace {

using testing::GameInstallation;
using testing::ScriptedRandom;
using Strings = std::vector<std::string>;
using Draws = std::vector<std::pair<std::int32_t, std::int32_t>>;

TEST(CompareNoCaseTest, OrdersWithoutRegardToCase) {
  EXPECT_EQ(CompareNoCase("Male", "male"), 0);
  // Byte-wise, 'M' (0x4D) sorts before 'f' (0x66) and 'Z' before 'a', so a plain string comparison
  // would fail this line and the next.
  EXPECT_LT(CompareNoCase("female", "Male"), 0);
  EXPECT_GT(CompareNoCase("Zeta", "alpha"), 0);
  EXPECT_LT(CompareNoCase("ab", "abc"), 0);
  EXPECT_TRUE(ContainsNoCase({"cyborg", "male"}, "MALE"));
  EXPECT_FALSE(ContainsNoCase({"cyborg", "male"}, "mal"));
}

TEST(ListModelsTest, ListsVisibleModelDirectoriesSortedWithoutCase) {
  const GameInstallation game("Yarrowin");
  game.AddModel("female", {});
  game.AddModel("Male", {});
  game.AddModel("cyborg", {});
#ifndef _WIN32
  // A leading dot hides a name on POSIX only; Windows hides by attribute.
  game.AddModel(".hidden", {});
#endif
  game.dir().WriteFile("Game/baseq2/players/readme.txt", "not a model");

  const Strings available = ListModels(game.Paths(), NativeDirectoryReader());
  EXPECT_EQ(available, (Strings{"cyborg", "female", "Male"}));
}

TEST(ListModelsTest, MissingPlayersDirectoryGivesNoModels) {
  const GameInstallation game("Yarrowin");
  // A missing players directory is a normal empty result, while ListSkins raises an error for a
  // missing model directory.
  EXPECT_TRUE(ListModels(game.Paths(), NativeDirectoryReader()).empty());
  // A file where the directory should be is no directory either.
  game.dir().WriteFile("Game/baseq2/players", "");
  EXPECT_TRUE(ListModels(game.Paths(), NativeDirectoryReader()).empty());
}

// A reader that reports what a test says, to reach what a real file system will not show
// on every platform (system attributes, names equal but for case).
class FakeReader final : public DirectoryReader {
 public:
  // Keys are matched byte for byte, so a test must spell a path just as the code under test builds
  // it, with the game root in lower case under the Windows style.
  std::map<std::string, std::vector<DirEntry>> dirs;
  // Counts the calls of Entries for a path, failed ones included since the count goes up before
  // the lookup; mutable because Entries is const.
  mutable std::map<std::string, int> reads;

  bool IsDirectory(const std::string& path) const override { return dirs.count(path) > 0; }
  std::vector<DirEntry> Entries(const std::string& path) const override {
    ++reads[path];
    const auto found = dirs.find(path);
    if (found == dirs.end()) throw IoError(kFileNotFound);
    return found->second;
  }
};

TEST(ListModelsTest, LeavesOutSystemAndHiddenAndKeepsTheByteWiseSmallestOfEqualNames) {
  const InstallPaths paths = DeriveInstallPaths(R"(C:\Q\Tool\tool.exe)", kWindowsStyle);
  FakeReader reader;
  // The flags after a name are directory, hidden and system, in that order. The key is lower case
  // because the root derived from C:\Q\Tool\tool.exe is c:\q.
  reader.dirs[R"(c:\q\baseq2\players)"] = {
      {"male", true, false, false},      {"MALE", true, false, false},
      {"sys", true, false, true},        {"hid", true, true, false},
      {"skin.pcx", false, false, false}, {"Crakhor", true, false, false},
  };
  EXPECT_EQ(ListModels(paths, reader), (Strings{"Crakhor", "MALE"}));
}

// Copies of one installation list their folders in different orders; the spelling that
// stands for names equal without regard to case, and the order of the skins, must not
// follow that order.
TEST(ListModelsTest, NamesEqualButForCaseGiveOneListWhateverTheDirectoryOrder) {
  const InstallPaths paths = DeriveInstallPaths("/q2/tool/tool", kPosixStyle);
  const std::vector<DirEntry> models = {{"male", true, false, false},
                                        {"Male", true, false, false},
                                        {"cyborg", true, false, false},
                                        {"MALE", true, false, false}};
  // Skins differ from models here: names equal but for case are all kept, since they can be
  // separate files where names are case-sensitive.
  const std::vector<DirEntry> skins = {{"brute.pcx", false, false, false},
                                       {"BRUTE.pcx", false, false, false},
                                       {"a.pcx", false, false, false},
                                       {"Brute.pcx", false, false, false},
                                       {"brute.PCX", false, false, false}};
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "reversed order" : "given order");
    FakeReader reader;
    reader.dirs["/q2/baseq2/players"] = models;
    reader.dirs["/q2/baseq2/players/MALE"] = skins;
    if (reversed) {
      std::reverse(reader.dirs["/q2/baseq2/players"].begin(),
                   reader.dirs["/q2/baseq2/players"].end());
      std::reverse(reader.dirs["/q2/baseq2/players/MALE"].begin(),
                   reader.dirs["/q2/baseq2/players/MALE"].end());
    }
    const Strings available = ListModels(paths, reader);
    EXPECT_EQ(available, (Strings{"cyborg", "MALE"}));
    // The winning spelling is the folder whose skins are listed and drawn.
    EXPECT_EQ(DefaultPreselection(available, kPosixStyle), (Strings{"MALE", "cyborg"}));
    // Ties between names equal without case are broken by bytes: "BRUTE" before "Brute" at 'R'
    // against 'r', then "brute.PCX" before "brute.pcx" at 'P' against 'p'.
    EXPECT_EQ(ListSkins(paths, "MALE", reader),
              (Strings{"a.pcx", "BRUTE.pcx", "Brute.pcx", "brute.PCX", "brute.pcx"}));
  }
}

TEST(ListModelsTest, NamesEqualButForTheCaseOfLettersBeyondAToZAreOneModel) {
  if (!platform::GameSpelling("ÉÜé")) GTEST_SKIP() << "the system cannot spell É and Ü";
  const InstallPaths paths = DeriveInstallPaths("/q2/tool/tool", kPosixStyle);
  FakeReader reader;
  reader.dirs["/q2/baseq2/players"] = {{"été", true, false, false},
                                       {"Été", true, false, false},
                                       {"ÉTÉ", true, false, false},
                                       {"über", true, false, false},
                                       {"Male", true, false, false}};
  const Strings available = ListModels(paths, reader);
  EXPECT_EQ(available, (Strings{"Male", "ÉTÉ", "über"}));
  EXPECT_TRUE(ContainsNoCase(available, "été"));
  EXPECT_TRUE(ContainsNoCase(available, "ÜBER"));
  EXPECT_FALSE(ContainsNoCase(available, "uber"));
}

TEST(DefaultPreselectionTest, PicksTheDefaultModelsInTheirOrder) {
  const Strings available = {"cyborg", "female", "Male"};
  // Where names ignore case the literal lowercase names are used.
  EXPECT_EQ(DefaultPreselection(available, kWindowsStyle), (Strings{"male", "female", "cyborg"}));
  // Elsewhere the directory's own spelling, so that it can be entered.
  EXPECT_EQ(DefaultPreselection(available, kPosixStyle), (Strings{"Male", "female", "cyborg"}));
  // The result follows the default order, not the listing, and "grunt" is left out because it is
  // no default model. "CRAKHOR" comes back as the lowercase literal.
  EXPECT_EQ(DefaultPreselection({"CRAKHOR", "grunt", "male"}, kWindowsStyle),
            (Strings{"male", "crakhor"}));
  EXPECT_TRUE(DefaultPreselection({"grunt"}, kPosixStyle).empty());
  EXPECT_TRUE(DefaultPreselection({}, kPosixStyle).empty());
}

TEST(ListSkinsTest, ListsVisiblePcxFilesOfAnyCaseSorted) {
  const GameInstallation game("Yarrowin");
  // Icons such as "Grunt_I.PCX" stay in the listing and are turned down later, when drawn. This
  // one sorts after "grunt.pcx" because '.' (0x2E) comes before '_' (0x5F).
  game.AddModel(
      "male", {"grunt.pcx", "Grunt_I.PCX", "b.Pcx", "a.pcx", "readme.txt", "notpcx", "x.pcx.bak"});
#ifndef _WIN32
  game.dir().WriteFile("Game/baseq2/players/male/.hidden.pcx", "PCX");
#endif
  game.dir().MakeDir("Game/baseq2/players/male/folder.pcx");
  EXPECT_EQ(ListSkins(game.Paths(), "male", NativeDirectoryReader()),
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
  const GameInstallation game("Yarrowin");
  game.AddModel("male", {"a.pcx"});
  // The listing must report that the folder is gone rather than return an empty list, which would
  // look like a model without skins.
  std::filesystem::remove_all(game.ModelPath("male"));
  try {
    ListSkins(game.Paths(), "male", NativeDirectoryReader());
    FAIL() << "no error for a removed model directory";
  } catch (const IoError& error) {
    EXPECT_EQ(error.code(), kFileNotFound);
    EXPECT_STREQ(error.what(), "File not found");
  }
}

#ifndef _WIN32
TEST(ListModelsTest, LinksCountAsWhatTheyPointTo) {
  const GameInstallation game("Yarrowin");
  game.AddModel("real", {"a.pcx"});
  game.dir().MakeDir("elsewhere/linked");
  game.dir().WriteFile("elsewhere/skin.pcx", "PCX");
  namespace fs = std::filesystem;
  fs::create_directory_symlink(game.dir() / "elsewhere/linked", game.ModelPath("linked"));
  // A link without a target is neither a directory nor a file, so "broken" and "broken.pcx" must
  // be missing from the lists without raising an error.
  fs::create_symlink(game.dir() / "nowhere", game.ModelPath("broken"));
  fs::create_symlink(game.dir() / "elsewhere/skin.pcx", game.ModelPath("real/skin.pcx"));
  fs::create_symlink(game.dir() / "nowhere.pcx", game.ModelPath("real/broken.pcx"));

  EXPECT_EQ(ListModels(game.Paths(), NativeDirectoryReader()), (Strings{"linked", "real"}));
  EXPECT_EQ(ListSkins(game.Paths(), "real", NativeDirectoryReader()),
            (Strings{"a.pcx", "skin.pcx"}));
}
#endif

TEST(IsAcceptableSkinTest, RejectsIconsAndTheWeaponImage) {
  // Icons are known by the ending "_i.pcx", so a bare "_i.pcx" is rejected while "i.pcx" and
  // "grunt_ix.pcx" pass. The weapon image is known by its whole name, so "weapon2.pcx" and
  // "xweapon.pcx" pass.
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
  // An empty list must not use up a random number, or the draws that follow would shift by one.
  EXPECT_EQ(ChooseSkin(PrepareSkins({}), random), std::nullopt);
  EXPECT_TRUE(random.draws().empty());
}

TEST(ChooseSkinTest, AllIconsGiveNoneAfterExactlyTenDraws) {
  // The eleventh value is there to be left over, which shows that the limit is ten tries and not
  // more.
  ScriptedRandom random({0, 1, 2, 0, 1, 2, 0, 1, 2, 0, /* not drawn: */ 1});
  EXPECT_EQ(ChooseSkin(PrepareSkins({"a_i.pcx", "b_i.pcx", "weapon.pcx"}), random), std::nullopt);
  EXPECT_EQ(random.draws().size(), 10u);
  EXPECT_EQ(random.left(), 1u);
  for (const auto& [n, value] : random.draws()) EXPECT_EQ(n, 3);
}

TEST(ChooseSkinTest, DrawsAgainUntilAnAcceptableFile) {
  // Index 2 is weapon.pcx, drawn and rejected twice because a rejected file is not taken out of
  // the draw; index 0 then gives Grunt.PCX.
  ScriptedRandom random({2, 2, 0});
  const SkinChoices choices = PrepareSkins({"Grunt.PCX", "grunt_i.pcx", "weapon.pcx"});
  EXPECT_EQ(ChooseSkin(choices, random), 0u);
  EXPECT_EQ(choices.skin_names[0], "Grunt");
  EXPECT_EQ(random.draws(), (Draws{{3, 2}, {3, 2}, {3, 0}}));
}

TEST(ModelCatalogueTest, DrawsAnotherModelWhenOneIsGivenUp) {
  const GameInstallation game("Yarrowin");
  game.AddModel("empty", {});
  game.AddModel("icons", {"a_i.pcx", "weapon.pcx"});
  game.AddModel("good", {"x_i.pcx", "Skin.pcx"});
  ModelCatalogue catalogue(game.Paths(), NativeDirectoryReader(), {"empty", "icons", "good"});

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
  EXPECT_EQ(catalogue.Choices(2).skin_names.size(), 2u);
  EXPECT_EQ(random.left(), 0u);
  Draws expected = {{3, 0}, {3, 1}};
  for (int i = 0; i < 10; ++i) expected.emplace_back(2, i % 2 == 0 ? 0 : 1);
  expected.emplace_back(3, 1);
  for (int i = 0; i < 10; ++i) expected.emplace_back(2, 1);
  expected.insert(expected.end(), {{3, 2}, {2, 1}, {2, 0}});
  EXPECT_EQ(random.draws(), expected);
}

TEST(ModelCatalogueTest, SelectionWithoutUsableSkinsEndsWithAnErrorNotAHang) {
  const GameInstallation game("Yarrowin");
  game.AddModel("empty", {});
  game.AddModel("icons", {"a_i.pcx", "WEAPON.pcx"});
  // Drawing another model would go on forever here, as neither can yield a skin. After giving one
  // up, the catalogue therefore has to find out whether the rest of the selection still can.
  ModelCatalogue catalogue(game.Paths(), NativeDirectoryReader(), {"icons", "empty"});
  // icons: ten skin draws, then the error: "empty" is read without drawing it.
  ScriptedRandom random({0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1});
  EXPECT_THROW(catalogue.ChooseModelAndSkin(random), NoUsableSkinError);
  EXPECT_EQ(random.left(), 0u);

  ModelCatalogue single(game.Paths(), NativeDirectoryReader(), {"empty"});
  ScriptedRandom one({0});
  EXPECT_THROW(single.ChooseModelAndSkin(one), NoUsableSkinError);
  EXPECT_EQ(one.draws().size(), 1u);
}

TEST(ModelCatalogueTest, UnreadableModelEndsTheRunWithItsErrorWhenDrawn) {
  const GameInstallation game("Yarrowin");
  game.AddModel("icons", {"a_i.pcx"});
  // Building the catalogue with a missing model does not fail; the error comes when "gone" is
  // drawn. The eleven zeros are one model draw and ten skin draws for "icons", and the final 1
  // draws "gone".
  ModelCatalogue catalogue(game.Paths(), NativeDirectoryReader(), {"icons", "gone"});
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
    // Four pairs of model and skin: a, b, a, b. Both lists are used twice, yet read once.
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

// A reader for a catalogue that reads ahead: its calls come from several threads, so it
// counts them under a lock. Folders named in `fail_first` fail that many reads first; one not
// in `dirs` fails every read; `on_read` is called before each read, outside the lock.
class SharedReader final : public DirectoryReader {
 public:
  std::map<std::string, std::vector<DirEntry>> dirs;
  std::map<std::string, int> fail_first;
  std::function<void(const std::string&)> on_read;

  bool IsDirectory(const std::string& path) const override { return dirs.count(path) > 0; }
  std::vector<DirEntry> Entries(const std::string& path) const override {
    if (on_read) on_read(path);
    const std::lock_guard<std::mutex> lock(mutex_);
    ++reads_[path];
    ++total_;
    const auto failing = fail_first.find(path);
    if (failing != fail_first.end() && reads_[path] <= failing->second)
      throw IoError(kFileNotFound);
    const auto found = dirs.find(path);
    if (found == dirs.end()) throw IoError(kFileNotFound);
    return found->second;
  }
  int Reads(const std::string& path) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = reads_.find(path);
    return found == reads_.end() ? 0 : found->second;
  }
  // Waits until `count` reads in all were made, for five seconds at most.
  bool WaitForReads(int count) const {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (total_ >= count) return true;
      }
      if (std::chrono::steady_clock::now() > give_up) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

 private:
  mutable std::mutex mutex_;
  mutable std::map<std::string, int> reads_;
  mutable int total_ = 0;
};

// Models m0, m1, ... of a few skins each, icons among them, some with icons only.
Strings ManyModels(SharedReader& reader, int models) {
  Strings names;
  for (int m = 0; m < models; ++m) {
    names.push_back("m" + std::to_string(m));
    std::vector<DirEntry>& skins = reader.dirs["/q/baseq2/players/" + names.back()];
    for (int s = 0; s < m % 5; ++s) skins.push_back({"s" + std::to_string(s) + ".pcx"});
    skins.push_back({"icon_i.pcx"});
    if (m % 7 == 3) skins = {{"only_i.pcx"}, {"weapon.pcx"}};
  }
  return names;
}

// The draws of `bots` bots from `catalogue`, as "<model>/<skin>", or up to the error that
// ended them, and the generator's next draw.
Strings DrawBots(ModelCatalogue& catalogue, UniformRandom& random, int bots) {
  Strings drawn;
  try {
    for (int bot = 0; bot < bots; ++bot) {
      const ModelAndSkin chosen = catalogue.ChooseModelAndSkin(random);
      drawn.push_back(std::string(chosen.model) + "/" + std::string(chosen.skin));
    }
  } catch (const IoError& error) {
    drawn.push_back(std::string("error: ") + error.what());
  }
  drawn.push_back("next " + std::to_string(random.RandomIndex(1000000)));
  return drawn;
}

// Folders read ahead on other threads give the draws of reading each at its model's first
// draw, each folder read once; one whose read ahead failed is read again when drawn, and one
// that cannot be read ends the draws with its error where reading at the draw ends them.
TEST(ModelCatalogueTest, ReadingAheadGivesTheDrawsOfReadingAtTheDraw) {
  const InstallPaths paths = DeriveInstallPaths("/q/tool/yarrowin", kPosixStyle);
  struct Case {
    const char* what;
    const char* fails_once;  // a folder whose first read fails
    bool missing_model;      // a selected model without a folder
  };
  const Case cases[] = {
      {"every folder readable", nullptr, false},
      {"a read ahead fails once", "m11", false},
      {"a model's folder missing", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SharedReader in_turn_reader;
    Strings models = ManyModels(in_turn_reader, 300);
    if (c.missing_model) models.push_back("ghost");
    SharedReader ahead_reader;
    ahead_reader.dirs = in_turn_reader.dirs;
    if (c.fails_once) ahead_reader.fail_first[std::string("/q/baseq2/players/") + c.fails_once] = 1;

    ModelCatalogue in_turn(paths, in_turn_reader, models);
    UniformRandom random;
    random.Seed(3);
    const Strings expected = DrawBots(in_turn, random, 5000);

    ModelCatalogue ahead(paths, ahead_reader, models);
    ahead.ReadAhead(3);
    // Every folder read (or tried) ahead before the first draw, so that the failing read is
    // the one ahead.
    ASSERT_TRUE(ahead_reader.WaitForReads(static_cast<int>(models.size())));
    UniformRandom again;
    again.Seed(3);
    EXPECT_EQ(DrawBots(ahead, again, 5000), expected);
    ahead.StopReadingAhead();
    for (const std::string& model : models) {
      const std::string dir = "/q/baseq2/players/" + model;
      const bool read_twice = (c.fails_once && model == c.fails_once) || model == "ghost";
      EXPECT_EQ(ahead_reader.Reads(dir), read_twice ? 2 : 1) << model;
    }
  }
}

// A draw of a model whose folder a reader has under way waits for that read, and tells the
// run it waits as it tells of a read of its own.
TEST(ModelCatalogueTest, DrawOfAModelBeingReadAheadWaitsForThatRead) {
  const InstallPaths paths = DeriveInstallPaths("/q/tool/yarrowin", kPosixStyle);
  SharedReader reader;
  const Strings models = ManyModels(reader, 4);
  std::atomic<bool> reading{false};
  std::atomic<bool> drawing_waits{false};
  std::atomic<bool> waited_in_vain{false};
  reader.on_read = [&](const std::string& path) {
    if (path != "/q/baseq2/players/m1") return;
    reading = true;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!drawing_waits && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    waited_in_vain = !drawing_waits;
  };
  ModelCatalogue catalogue(paths, reader, models);
  int before = 0;
  int after = 0;
  catalogue.CallAroundEachRead(
      [&] {
        ++before;
        drawing_waits = true;
      },
      [&] { ++after; });
  // The one reader takes m0, then m1, whose read waits for the drawing to come to it.
  catalogue.ReadAhead(1);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!reading && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(reading);
  // m1's files are icon_i.pcx and s0.pcx.
  ScriptedRandom random({1, 1});
  const ModelAndSkin chosen = catalogue.ChooseModelAndSkin(random);
  EXPECT_EQ(chosen.model, "m1");
  EXPECT_EQ(chosen.skin, "s0");
  EXPECT_FALSE(waited_in_vain);
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 1);
  catalogue.StopReadingAhead();
  EXPECT_EQ(reader.Reads("/q/baseq2/players/m1"), 1);
}

// The catalogue's drawing keeps which files are acceptable in a summary of its own; it gives
// the draws of ChooseSkin over the model's list, for lists short and long enough to need
// more than one machine word of them.
TEST(ModelCatalogueTest, DrawsAsChooseSkinDoesOverItsSkinList) {
  const InstallPaths paths = DeriveInstallPaths("/q/tool/yarrowin", kPosixStyle);
  FakeReader reader;
  // The sizes lie around the edge of a 64-bit word: in m65, file 64 is alone in the second word,
  // and m130 reaches into a third.
  const std::vector<std::pair<std::string, int>> models = {
      {"m1", 1}, {"m63", 63}, {"m64", 64}, {"m65", 65}, {"m130", 130}};
  std::vector<std::string> selected;
  std::vector<SkinChoices> choices;
  for (const auto& [model, files] : models) {
    std::vector<DirEntry>& entries = reader.dirs["/q/baseq2/players/" + model];
    Strings names;
    for (int file = 0; file < files; ++file) {
      // Mostly icons, so that the draws look at many places; the last file is a skin.
      char name[32];
      // Three digits keep the order of making equal to the sorted order, so an index means the
      // same file in the catalogue's list and in PrepareSkins(names). Without the padding, "f10"
      // would sort before "f2".
      std::snprintf(name, sizeof name,
                    file % 5 == 1 || file == files - 1 ? "f%03d.pcx" : "f%03d_i.pcx", file);
      entries.push_back({name, false, false, false});
      names.emplace_back(name);
    }
    selected.push_back(model);
    choices.push_back(PrepareSkins(names));
  }
  ModelCatalogue catalogue(paths, reader, selected);
  UniformRandom random;
  random.Seed(7);
  // A separate generator with the same seed: both sides see the same numbers as long as they draw
  // with the same bounds in the same order.
  UniformRandom reference;
  reference.Seed(7);
  for (int bot = 0; bot < 3000; ++bot) {
    const ModelCatalogue::SkinIndex drawn = catalogue.ChooseSkinIndex(random);
    std::size_t model = 0;
    std::optional<std::size_t> skin;
    while (!skin) {
      model = static_cast<std::size_t>(
          reference.RandomIndex(static_cast<std::int32_t>(selected.size())));
      skin = ChooseSkin(choices[model], reference);
    }
    ASSERT_EQ(drawn.model, model) << "bot " << bot;
    ASSERT_EQ(drawn.skin, *skin) << "bot " << bot;
  }
  // One more draw from both shows that they stand at the same place, so the catalogue made no
  // extra draw that happened not to change a result.
  EXPECT_EQ(random.RandomIndex(1000000), reference.RandomIndex(1000000));
}

}  // namespace
}  // namespace yarrowin
