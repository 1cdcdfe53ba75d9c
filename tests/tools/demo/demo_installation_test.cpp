/*
 * Generates the demo installation in a temporary directory and checks the result on disk against
 * the tables DemoModels and DemoNames. Images are decoded both by the tests' own reader and by the
 * program's decoder, and the program's listing functions are run over the tree to show that it
 * works as a real installation would. The last tests cover a second run over an existing tree and
 * a root that cannot be created.
 */
#include "tools/demo/demo_installation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "generator/bot_list_run.h"
#include "generator/catalogue.h"
#include "generator/install_paths.h"
#include "generator/pcx_image.h"
#include "platform/io_error.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/demo/pcx_reader.h"

namespace yarrowin::demo {
namespace {

namespace fs = std::filesystem;
using testing::DecodePcx;
using testing::ReadFileBytes;
using testing::TempDir;

// Takes the direct entries only, subfolders included, so a stray folder breaks a set comparison
// just as a stray file does.
std::set<std::string> FilesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

// Each test gets a fresh root with the demo already made in it. The root is itself the game
// folder: baseq2 and the program's folder lie directly below.
class DemoInstallation : public ::testing::Test {
 protected:
  void SetUp() override { MakeDemoInstallation(root_.path()); }

  fs::path Players() const { return fs::path(root_.path()) / "baseq2" / "players"; }
  fs::path ProgramFolder() const { return fs::path(root_.path()) / kDemoProgramFolder; }

  TempDir root_;
};

// Sets are compared whole, so a missing file and an extra one both fail. A model with two skins
// must hold five files: two skins, two icons and one weapon.pcx.
TEST_F(DemoInstallation, EveryModelHasItsSkinsIconsAndWeaponAndNothingElse) {
  std::set<std::string> expected_models;
  for (const DemoModel& model : DemoModels()) {
    expected_models.insert(model.name);
    std::set<std::string> expected{"weapon.pcx"};
    for (const std::string& skin : model.skins) {
      expected.insert(skin + ".pcx");
      expected.insert(skin + "_i.pcx");
    }
    EXPECT_EQ(FilesIn(Players() / model.name), expected) << model.name;
  }
  EXPECT_EQ(FilesIn(Players()), expected_models);
}

TEST_F(DemoInstallation, EveryImageIsAValidPcxWithAPicture) {
  int images = 0;
  for (const auto& model : fs::directory_iterator(Players())) {
    for (const auto& file : fs::directory_iterator(model.path())) {
      SCOPED_TRACE(file.path().string());
      // Unqualified, DecodePcx is the tests' reader, which reports a fault in its result; the
      // program's decoder needs the yarrowin prefix below.
      const auto decoded = DecodePcx(ReadFileBytes(file.path().string()));
      ASSERT_TRUE(decoded.ok) << decoded.fault;
      EXPECT_EQ(decoded.pixels.size(),
                static_cast<std::size_t>(decoded.width) * static_cast<std::size_t>(decoded.height));
      // The set collapses repeated pixel values, so its size is the number of different values
      // used; three is the least that passes.
      const std::set<std::uint8_t> colours(decoded.pixels.begin(), decoded.pixels.end());
      EXPECT_GT(colours.size(), 2u) << "an image of one or two flat colours shows nothing";
      // The program's own decoder, which the model tooltips use, reads it too.
      const RgbaImage rgba = yarrowin::DecodePcx(ReadFileBytes(file.path().string()));
      EXPECT_EQ(rgba.width, decoded.width);
      EXPECT_EQ(rgba.height, decoded.height);
      ++images;
    }
  }
  // Without this count an empty players folder would pass, as the loops would check nothing.
  EXPECT_GT(images, 0);
}

TEST_F(DemoInstallation, IconsAreSmallSquaresAndSkinsAreWiderSheets) {
  // Only the first skin of the first model is measured, as a sample for the rest.
  const DemoModel& model = DemoModels().front();
  const auto icon =
      DecodePcx(ReadFileBytes((Players() / model.name / (model.skins[0] + "_i.pcx")).string()));
  const auto skin =
      DecodePcx(ReadFileBytes((Players() / model.name / (model.skins[0] + ".pcx")).string()));
  ASSERT_TRUE(icon.ok && skin.ok);
  EXPECT_EQ(icon.width, icon.height);
  EXPECT_LE(icon.width, 64);
  EXPECT_GT(skin.width, skin.height);
}

TEST_F(DemoInstallation, EachModelsIconsShowAHeadOfItsOwn) {
  // The palette indices give the drawing without its colours: the skins of one model share
  // it, and no two models do.
  std::vector<std::vector<std::uint8_t>> drawings;
  for (const DemoModel& model : DemoModels()) {
    std::vector<std::uint8_t> first;
    for (const std::string& skin : model.skins) {
      const auto icon =
          DecodePcx(ReadFileBytes((Players() / model.name / (skin + "_i.pcx")).string()));
      ASSERT_TRUE(icon.ok) << icon.fault;
      // The first skin's icon becomes the reference for its model, and the later skins must match
      // it pixel for pixel.
      if (first.empty()) first = icon.pixels;
      EXPECT_EQ(icon.pixels, first) << model.name << "/" << skin;
    }
    // Comparing with the models already seen, before adding this one, covers each pair once: the
    // third model is checked against two drawings.
    for (const auto& other : drawings) EXPECT_NE(first, other) << model.name;
    drawings.push_back(first);
  }
}

TEST_F(DemoInstallation, NamesFileHoldsTheMadeUpNamesWithCrLfLineEnds) {
  const std::string bytes = ReadFileBytes((ProgramFolder() / "botnames.dat").string());
  std::string expected;
  for (const std::string& name : DemoNames()) expected += name + "\r\n";
  EXPECT_EQ(bytes, expected);

  // The run reads the file as the program will, and gets each name once and in order.
  EXPECT_EQ(ParseNames(bytes), DemoNames());
  // A set drops duplicates, so equal sizes prove that no name occurs twice.
  const std::set<std::string> distinct(DemoNames().begin(), DemoNames().end());
  EXPECT_EQ(distinct.size(), DemoNames().size());
  EXPECT_FALSE(distinct.contains(""));
}

TEST_F(DemoInstallation, ServesTheProgramPlacedInItsFolder) {
  // What the program sees on first show when it lies in the demo's program folder.
  const InstallPaths paths = DeriveInstallPaths((ProgramFolder() / "yarrowin").string());
  // The expected lists are written out instead of taken from DemoModels, so a change to the demo's
  // models needs a change here. The preselection has an order of its own and leaves out sentinel.
  const auto available = ListModels(paths, NativeDirectoryReader());
  EXPECT_EQ(available,
            (std::vector<std::string>{"crakhor", "cyborg", "female", "male", "sentinel"}));
  EXPECT_EQ(DefaultPreselection(available),
            (std::vector<std::string>{"male", "female", "cyborg", "crakhor"}));

  for (const DemoModel& model : DemoModels()) {
    const SkinChoices choices = PrepareSkins(ListSkins(paths, model.name, NativeDirectoryReader()));
    std::set<std::string> usable;
    for (std::size_t i = 0; i < choices.skin_names.size(); ++i) {
      // skin_names and acceptable run in parallel: entry i of one judges entry i of the other.
      // Only accepted names are collected, so an icon let through or a skin refused makes the sets
      // differ.
      if (choices.acceptable[i]) usable.insert(choices.skin_names[i]);
    }
    EXPECT_EQ(usable, std::set<std::string>(model.skins.begin(), model.skins.end()))
        << "icons and the weapon image must be refused, every skin taken: " << model.name;
  }
}

// One generated file is edited and one foreign file added before the second run; the first must
// return to the demo's names and the second keep its bytes. The literal folder yarrowin has to
// match kDemoProgramFolder, or the reads would look elsewhere.
TEST_F(DemoInstallation, MakingItAgainReplacesTheFilesAndKeepsOthers) {
  const std::string names = (ProgramFolder() / "botnames.dat").string();
  const std::string list = (ProgramFolder() / "bots2.txt").string();
  root_.WriteFile("yarrowin/botnames.dat", "edited\r\n");
  root_.WriteFile("yarrowin/bots2.txt", "kept");
  MakeDemoInstallation(root_.path());
  EXPECT_EQ(ParseNames(ReadFileBytes(names)), DemoNames());
  EXPECT_EQ(ReadFileBytes(list), "kept");
}

// A regular file stands where a parent folder would be needed, so no directory can be made below
// it. The failure must arrive as IoError, not as another exception type.
TEST(DemoInstallationFailure, RootBelowAFileIsAnIoError) {
  TempDir dir;
  const std::string file = dir.WriteFile("plain", "x");
  EXPECT_THROW(MakeDemoInstallation(file + "/demo"), IoError);
}

}  // namespace
}  // namespace yarrowin::demo
