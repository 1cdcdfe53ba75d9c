// What a model entry shows when the pointer rests on it: the usable skins by the run's own
// rules, the text line, the picture and its choice, and that each model is read once.

#include "ui/logic/model_preview.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "platform/io_error.h"
#include "tests/support/game_installation.h"
#include "tests/ui/logic/fake_views.h"
#include "tools/demo/pcx_image.h"
#include "ui/logic/main_window_rules.h"

namespace yarrowin::ui {
namespace {

using Strings = std::vector<std::string>;

// Folders and files in memory, with every read noted.
class FakeFiles final : public DirectoryReader {
 public:
  // Full folder path to entries, kept in the order given. It is independent of `files`, so a test
  // can list a name that has no bytes behind it and make only the read fail.
  std::map<std::string, std::vector<DirEntry>> dirs;
  std::map<std::string, std::string> files;
  // Both logs are mutable because the DirectoryReader overrides are const yet must note each call.
  mutable Strings listed;
  mutable Strings read;

  bool IsDirectory(const std::string& path) const override { return dirs.count(path) > 0; }
  std::vector<DirEntry> Entries(const std::string& path) const override {
    // Noted before the lookup, so a listing that then throws is counted as well.
    listed.push_back(path);
    const auto found = dirs.find(path);
    if (found == dirs.end()) throw IoError(kFileAccessDenied);
    return found->second;
  }
  std::string Read(const std::string& path) const {
    // As in Entries, the path is noted first: a test can check which file was tried even though
    // the read failed.
    read.push_back(path);
    const auto found = files.find(path);
    if (found == files.end()) throw IoError(kFileNotFound, "Cannot open file " + path);
    return found->second;
  }
  WholeFileReader Reader() const {
    // The lambda keeps `this`, so the fake must outlive each reader made from it and must not be
    // moved meanwhile.
    return [this](const std::string& path) { return Read(path); };
  }

  // A model folder holding these files; the bytes of each come from `bytes` or are not PCX.
  void AddModel(const std::string& model, const std::map<std::string, std::string>& contents) {
    // operator[] creates the folder even when `contents` is empty, so such a model is an empty
    // folder and not one whose listing throws. A second call for the same model appends to its
    // entries.
    std::vector<DirEntry>& entries = dirs[kModels + "/" + model];
    // The map yields names in byte order, capitals first: "Claymore.PCX" comes before
    // "cipher.pcx". A listing built here is therefore not in the order a sort that ignores case
    // would give.
    for (const auto& [name, bytes] : contents) {
      entries.push_back({name, false, false, false});
      files[kModels + "/" + model + "/" + name] = bytes;
    }
  }

  // Must be the players folder that `kPaths` leads to for a program in /q2/yarrowin. If the two
  // differ, the lookups in `dirs` miss and the listings throw access denied.
  static inline const std::string kModels = "/q2/baseq2/players";
};

const InstallPaths kPaths = DeriveInstallPaths("/q2/yarrowin/yarrowin", kPosixStyle);

// Palette entry i is the colour (i, 2i, 255 - i), so a pixel tells which index drew it.
Rgba Colour(int i) {
  // Green wraps above entry 127, as 2 * 200 = 400 is stored as 144, but red alone still tells the
  // 256 entries apart. Entry 6 is (6, 12, 249).
  return {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(2 * i),
          static_cast<std::uint8_t>(255 - i), 255};
}

// A PCX image of the given sides; `index(x, y)` gives each pixel's palette entry.
template <typename Index>
std::string Pcx(int width, int height, Index index) {
  demo::IndexedImage image;
  image.width = width;
  image.height = height;
  // Rows outside, columns inside: the pixels go in row by row from the top, the layout `At`
  // assumes when it reads an image back.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.pixels.push_back(static_cast<std::uint8_t>(index(x, y)));
  }
  // All 256 entries are filled, not just those the pixels use, so a wrong index in a decoded image
  // still shows up as a wrong colour.
  for (int i = 0; i < 256; ++i) {
    const Rgba c = Colour(i);
    image.palette[static_cast<std::size_t>(i)] = {c.r, c.g, c.b};
  }
  return demo::EncodePcx(image);
}

std::string Solid(int width, int height, int index) {
  return Pcx(width, height, [index](int, int) { return index; });
}

Rgba At(const RgbaImage& image, int x, int y) {
  // No bounds check: x and y must lie inside the image. In a 32 x 32 image (31, 31) is 31 * 32 +
  // 31 = 1023, the last pixel.
  return image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                      static_cast<std::size_t>(x)];
}

TEST(PreviewTextTest, CountsTheSkinsAndNamesAtMostEight) {
  struct Case {
    Strings skins;
    const char* text;
  };
  // The cases sit on both sides of the limit: eight names are given in full, nine give eight and
  // "...", while the count before them stays the true one. One skin takes the singular, and no
  // skin replaces the whole sentence.
  const Case cases[] = {
      {{"brute"}, "male: 1 skin (brute)"},
      {{"brute", "scout"}, "male: 2 skins (brute, scout)"},
      {{"a", "b", "c", "d", "e", "f", "g", "h"}, "male: 8 skins (a, b, c, d, e, f, g, h)"},
      {{"a", "b", "c", "d", "e", "f", "g", "h", "i"},
       "male: 9 skins (a, b, c, d, e, f, g, h, ...)"},
      {{"cipher", "claymore", "flak", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o"},
       "male: 15 skins (cipher, claymore, flak, d, e, f, g, h, ...)"},
      {{}, "male: no usable skin, bots cannot use this model"},
  };
  for (const Case& c : cases) EXPECT_EQ(PreviewText("male", c.skins), c.text);
}

TEST(ScaleDownToFitTest, KeepsProportionsAndAveragesThePixelsCovered) {
  RgbaImage image;
  image.width = 4;
  image.height = 2;
  // Two 2 x 2 blocks: one of 10, 20, 30, 40 in red, one all blue.
  const std::uint8_t reds[] = {10, 20, 0, 0, 30, 40, 0, 0};
  for (int i = 0; i < 8; ++i) {
    // i % 4 is the column, so columns 0 and 1 take their red from the table and the zeros standing
    // for columns 2 and 3 are not used.
    image.pixels.push_back(i % 4 < 2 ? Rgba{reds[i], 0, 0, 255} : Rgba{0, 0, 200, 255});
  }
  // The longer side, 4, must shrink to 2, so each result pixel covers a 2 x 2 block. The left one
  // averages to (10 + 20 + 30 + 40) / 4 = 25; picking a single source pixel could not give that
  // value.
  const RgbaImage half = ScaleDownToFit(image, 2);
  ASSERT_EQ(half.width, 2);
  ASSERT_EQ(half.height, 1);
  EXPECT_TRUE(At(half, 0, 0) == (Rgba{25, 0, 0, 255}));
  EXPECT_TRUE(At(half, 1, 0) == (Rgba{0, 0, 200, 255}));

  struct Sides {
    int width, height, fit_width, fit_height;
  };
  // The shorter side is rounded to the nearest pixel: 64 * 64 / 96 = 42.67 gives 43, and 64 * 64 /
  // 200 = 20.48 gives 20. For 1024 x 1 the result would round to 0 but is held at 1, and images
  // that already fit keep their size.
  for (const Sides s : {Sides{96, 64, 64, 43}, Sides{64, 200, 20, 64}, Sides{128, 128, 64, 64},
                        Sides{1024, 1, 64, 1}, Sides{40, 30, 40, 30}, Sides{64, 64, 64, 64}}) {
    RgbaImage big;
    big.width = s.width;
    big.height = s.height;
    big.pixels.assign(static_cast<std::size_t>(s.width * s.height), Rgba{1, 2, 3, 255});
    const RgbaImage fitted = ScaleDownToFit(big, 64);
    EXPECT_EQ(fitted.width, s.fit_width) << s.width << " x " << s.height;
    EXPECT_EQ(fitted.height, s.fit_height) << s.width << " x " << s.height;
    EXPECT_EQ(fitted.pixels.size(), static_cast<std::size_t>(s.fit_width * s.fit_height));
  }
}

class ReadModelPreviewTest : public ::testing::Test {
 protected:
  ModelPreview Read(const std::string& model) {
    return ReadModelPreview(kPaths, model, files_, files_.Reader());
  }
  FakeFiles files_;
};

TEST_F(ReadModelPreviewTest, UsableModelShowsItsSkinsByTheRunsRulesAndTheFirstSkinsIcon) {
  // Only three names count as skins: the weapon image, the two _i icons and the text file are left
  // out. The cipher skin is 96 x 64 in another colour than its icon, so the size and pixel checks
  // below tell which of the two was taken.
  files_.AddModel("male", {{"weapon.pcx", Solid(8, 8, 1)},
                           {"flak.pcx", Solid(8, 8, 2)},
                           {"flak_i.pcx", Solid(32, 32, 3)},
                           {"Claymore.PCX", Solid(8, 8, 4)},
                           {"cipher.pcx", Solid(96, 64, 5)},
                           {"cipher_i.pcx", Solid(32, 32, 6)},
                           {"notes.txt", "not a skin"}});
  const ModelPreview preview = Read("male");
  // The order ignores case, though the fake lists Claymore first; an order by bytes would also
  // have picked Claymore's picture.
  EXPECT_EQ(preview.usable_skins, (Strings{"cipher", "Claymore", "flak"}));
  EXPECT_EQ(preview.text, "male: 3 skins (cipher, Claymore, flak)");
  ASSERT_TRUE(preview.picture.has_value());
  EXPECT_EQ(preview.picture_file, "cipher_i.pcx");
  EXPECT_EQ(preview.picture->width, 32);
  EXPECT_EQ(preview.picture->height, 32);
  EXPECT_TRUE(At(*preview.picture, 31, 31) == Colour(6));
  EXPECT_EQ(preview.zoom, 2) << "a 32 x 32 icon is drawn at twice its size";
  EXPECT_EQ(files_.read, Strings{FakeFiles::kModels + "/male/cipher_i.pcx"})
      << "only the one picture is read";
}

TEST_F(ReadModelPreviewTest, PictureIsTheFirstUsableSkinsEvenWhenOnlyALaterOneHasAnIcon) {
  // alpha has no icon: its own image is shown, scaled down to fit 64 x 64, not beta's icon.
  files_.AddModel("female",
                  {{"alpha.pcx", Pcx(128, 128, [](int x, int) { return x < 64 ? 7 : 8; })},
                   {"beta.pcx", Solid(8, 8, 9)},
                   {"beta_i.pcx", Solid(32, 32, 10)},
                   {"a_i.pcx", Solid(32, 32, 11)}});
  const ModelPreview preview = Read("female");
  EXPECT_EQ(preview.text, "female: 2 skins (alpha, beta)");
  ASSERT_TRUE(preview.picture.has_value());
  EXPECT_EQ(preview.picture_file, "alpha.pcx");
  EXPECT_EQ(preview.picture->width, 64);
  EXPECT_EQ(preview.picture->height, 64);
  EXPECT_TRUE(At(*preview.picture, 0, 0) == Colour(7));
  EXPECT_TRUE(At(*preview.picture, 63, 63) == Colour(8));
  EXPECT_EQ(preview.zoom, 1);
}

TEST_F(ReadModelPreviewTest, PictureChoice) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> contents;
    const char* file;  // the picture's file, "" for none
    int width, height, zoom;
  };
  // The cut skin keeps 140 bytes, which is the 128-byte PCX header and 12 more: it begins like an
  // image, but its pixel data and palette are missing. Zoom is 1 when there is no picture.
  const Case cases[] = {
      // The icon test ignores letter case, as the catalogue's does.
      {"IconInOtherCase",
       {{"grunt.PCX", Solid(8, 8, 1)}, {"Grunt_I.pcx", Solid(32, 32, 2)}},
       "Grunt_I.pcx",
       32,
       32,
       2},
      {"WideSkinWithoutIcon", {{"grunt.pcx", Solid(96, 64, 1)}}, "grunt.pcx", 64, 43, 1},
      {"SmallSkinStaysAsItIs", {{"grunt.pcx", Solid(40, 30, 1)}}, "grunt.pcx", 40, 30, 1},
      {"LargeIconScaledDown",
       {{"grunt.pcx", Solid(8, 8, 1)}, {"grunt_i.pcx", Solid(128, 96, 2)}},
       "grunt_i.pcx",
       64,
       48,
       1},
      {"IconOfAnotherSizeNotZoomed",
       {{"grunt.pcx", Solid(8, 8, 1)}, {"grunt_i.pcx", Solid(48, 48, 2)}},
       "grunt_i.pcx",
       48,
       48,
       1},
      // An icon the decoder cannot read gives the text alone, not some other picture.
      {"UndecodableIcon", {{"grunt.pcx", Solid(8, 8, 1)}, {"grunt_i.pcx", "PCX"}}, "", 0, 0, 1},
      {"UndecodableSkin", {{"grunt.pcx", Solid(8, 8, 1).substr(0, 140)}}, "", 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh fake for each case, because AddModel would add to the entries the previous case left
    // in folder "m".
    FakeFiles files;
    files.AddModel("m", c.contents);
    const ModelPreview preview = ReadModelPreview(kPaths, "m", files, files.Reader());
    EXPECT_EQ(preview.text, "m: 1 skin (grunt)") << "the text stays whatever the picture";
    EXPECT_EQ(preview.picture_file, c.file);
    // An empty expected name starts with the terminating NUL, which here means that no picture may
    // be present.
    EXPECT_EQ(preview.picture.has_value(), *c.file != '\0');
    if (preview.picture) {
      EXPECT_EQ(preview.picture->width, c.width);
      EXPECT_EQ(preview.picture->height, c.height);
      EXPECT_EQ(preview.picture->pixels.size(), static_cast<std::size_t>(c.width * c.height));
    }
    EXPECT_EQ(preview.zoom, c.zoom);
  }
}

TEST_F(ReadModelPreviewTest, PictureThatCannotBeReadGivesTheTextAlone) {
  // The folder is filled directly, without AddModel, so the skin is listed but has no bytes and
  // reading it throws. The text needs only the listing and must survive that.
  files_.dirs[FakeFiles::kModels + "/male"] = {{"brute.pcx", false, false, false}};
  const ModelPreview preview = Read("male");
  EXPECT_EQ(preview.text, "male: 1 skin (brute)");
  EXPECT_FALSE(preview.picture.has_value());
  EXPECT_EQ(files_.read, Strings{FakeFiles::kModels + "/male/brute.pcx"});
}

TEST_F(ReadModelPreviewTest, ModelWithoutUsableSkinSaysSoAndReadsNoImage) {
  files_.AddModel("iconsonly", {{"a_i.pcx", Solid(32, 32, 1)}, {"WEAPON.PCX", Solid(8, 8, 1)}});
  files_.AddModel("empty", {});
  // Both names would pass as skins; the flags alone rule them out, the second one for skin.pcx and
  // the first, which marks a folder, for dir.pcx.
  files_.dirs[FakeFiles::kModels + "/hiddenskin"] = {{"skin.pcx", false, true, false},
                                                     {"dir.pcx", true, false, false}};
  for (const std::string model : {"iconsonly", "empty", "hiddenskin"}) {
    const ModelPreview preview = Read(model);
    EXPECT_EQ(preview.text, model + ": no usable skin, bots cannot use this model");
    EXPECT_TRUE(preview.usable_skins.empty());
    EXPECT_FALSE(preview.picture.has_value());
  }
  // Checked after the loop, so it covers the three models together.
  EXPECT_TRUE(files_.read.empty());
}

TEST_F(ReadModelPreviewTest, FolderThatCannotBeReadGivesTheFailuresText) {
  // Nothing was added under this name, so Entries throws. The error must come back as the
  // preview's text, without the model's name in front, and not as an exception.
  const ModelPreview preview = Read("gone");
  EXPECT_EQ(preview.text, "File access denied");
  EXPECT_FALSE(preview.picture.has_value());
}

TEST_F(ReadModelPreviewTest, CacheReadsEachModelOnce) {
  files_.AddModel("male", {{"brute.pcx", Solid(8, 8, 1)}});
  ModelPreviewCache cache(files_, files_.Reader());
  const ModelPreview& first = cache.Get(kPaths, "male");
  // Copies, not references: the fake's logs go on growing, and a reference would compare equal to
  // itself whatever the second call did.
  const Strings listed = files_.listed;
  const Strings read = files_.read;
  // Makes sure the first call did read the picture; otherwise the comparison of the logs below
  // could hold with nothing ever read.
  ASSERT_EQ(read.size(), 1u);
  const ModelPreview& again = cache.Get(kPaths, "male");
  // The same address shows that the stored entry itself is handed out again, not an equal preview
  // built anew.
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(files_.listed, listed) << "a second call lists nothing";
  EXPECT_EQ(files_.read, read) << "a second call reads nothing";

  // A model that failed is not asked again either: its text stays for the window's life.
  EXPECT_EQ(cache.Get(kPaths, "gone").text, "File access denied");
  // The folder could be read from here on, so the unchanged text below can only come from the
  // stored failure.
  files_.AddModel("gone", {{"brute.pcx", Solid(8, 8, 1)}});
  EXPECT_EQ(cache.Get(kPaths, "gone").text, "File access denied");
}

// Through the main window's rules: nothing is read at start-up, then each model once.
TEST(MainWindowRulesPreviewTest, ReadsNothingBeforeThePointerRestsAndEachModelOnce) {
  testing::GameInstallation game;
  game.AddModel("male", {"brute.pcx", "brute_i.pcx"}, Solid(32, 32, 3));
  game.AddModel("cyborg", {"chrome_i.pcx"}, Solid(32, 32, 3));
  testing::FakeMainView main;
  testing::FakeProgressView progress;
  Strings read;
  // The reader passed in notes each path and then reads the real file. It refers to `read`, which
  // is declared before `rules` and so is destroyed after it.
  MainWindowRules rules(game.ProgramPath(), main, progress, NativeDirectoryReader(),
                        std::chrono::steady_clock::now, {}, [&read](const std::string& path) {
                          read.push_back(path);
                          return ReadPictureFile(path);
                        });
  rules.Start();
  EXPECT_TRUE(read.empty()) << "the start-up reads no picture";

  const ModelPreview& male = rules.PreviewOf("male");
  EXPECT_EQ(male.text, "male: 1 skin (brute)");
  ASSERT_TRUE(male.picture.has_value());
  EXPECT_EQ(male.picture_file, "brute_i.pcx");
  // The expected path is built with the separator of the rules' own path style, so the check holds
  // on each platform. The list has a single element: brute.pcx itself was not read.
  EXPECT_EQ(read, Strings{ModelDir(rules.Paths(), "male") + rules.Paths().style.separator +
                          "brute_i.pcx"});
  EXPECT_EQ(&rules.PreviewOf("male"), &male);
  EXPECT_EQ(read.size(), 1u);
  EXPECT_EQ(rules.PreviewOf("cyborg").text, "cyborg: no usable skin, bots cannot use this model");
}

// The preview of a list's entry goes by the name the file system gives the folder, which a
// toolkit's text may not keep byte for byte: a Latin-1 name on Linux is no UTF-8.
TEST(MainWindowRulesPreviewTest, AnEntryIsPreviewedByItsFolderName) {
  testing::GameInstallation game;
#ifdef _WIN32
  const std::string odd = "male";
#else
  // In UTF-8 the byte E9 opens a three-byte sequence, so at the end of a name it is invalid, and a
  // round trip through a toolkit's string could change it.
  const std::string odd = "caf\xe9";
#endif
  game.AddModel(odd, {"brute.pcx", "brute_i.pcx"}, Solid(32, 32, 3));
  game.AddModel("cyborg", {"chrome_i.pcx"}, Solid(32, 32, 3));
  testing::FakeMainView main;
  testing::FakeProgressView progress;
  MainWindowRules rules(game.ProgramPath(), main, progress, NativeDirectoryReader(),
                        std::chrono::steady_clock::now, {}, ReadPictureFile);
  rules.Start();
  const auto& available = rules.AvailableModels();
  const auto at = std::find(available.begin(), available.end(), odd);
  // Must stop the test here: with the name not found, `row` would be one past the last entry.
  ASSERT_NE(at, available.end());
  const int row = static_cast<int>(at - available.begin());
  const ModelPreview& preview = rules.PreviewOfEntry(ModelList::kAvailable, row);
  EXPECT_EQ(preview.text, odd + ": 1 skin (brute)");
  // The move changes the lists, so `at` and `row` no longer describe the entry afterwards and its
  // place in the selected list is searched for anew.
  rules.MoveModel(ModelList::kAvailable, row);
  const auto& selected = rules.SelectedModels();
  const auto chosen = std::find(selected.begin(), selected.end(), odd);
  ASSERT_NE(chosen, selected.end());
  // The preview belongs to the model, not to a list or row: after the move the entry still leads
  // to the same stored object, and the reference taken before the move is still good.
  EXPECT_EQ(
      &rules.PreviewOfEntry(ModelList::kSelected, static_cast<int>(chosen - selected.begin())),
      &preview);
}

}  // namespace
}  // namespace yarrowin::ui
