// Directory listings of any names and attributes through the model and skin rules, and the
// skin draw with any sequence of random answers.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "generator/catalogue.h"
#include "generator/install_paths.h"
#include "generator/random_source.h"
#include "platform/directory_reader.h"
#include "tests/fuzz/fuzz_check.h"

namespace yarrowin {
namespace {

// One directory, whatever path is asked for.
class OneDirectory final : public DirectoryReader {
 public:
  explicit OneDirectory(std::vector<DirEntry> entries) : entries_(std::move(entries)) {}
  bool IsDirectory(const std::string&) const override { return true; }
  std::vector<DirEntry> Entries(const std::string&) const override { return entries_; }

 private:
  std::vector<DirEntry> entries_;
};

// Answers from the input while it lasts, then 0; every answer is brought into range. The skin
// draw takes any type with RandomIndex.
class InputRandom {
 public:
  explicit InputRandom(FuzzedDataProvider& input) : input_(input) {}
  std::int32_t RandomIndex(std::int32_t n) {
    return input_.ConsumeIntegralInRange<std::int32_t>(0, n - 1);
  }

 private:
  FuzzedDataProvider& input_;
};

int Sign(int value) { return (value > 0) - (value < 0); }

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// An order that sorting can take: each pair one way round, and three names in one line.
void CheckCompareNoCase(std::string_view a, std::string_view b, std::string_view c) {
  const int ab = Sign(CompareNoCase(a, b));
  const int bc = Sign(CompareNoCase(b, c));
  const int ac = Sign(CompareNoCase(a, c));
  YARROWIN_FUZZ_CHECK(ab == -Sign(CompareNoCase(b, a)));
  YARROWIN_FUZZ_CHECK(CompareNoCase(a, a) == 0);
  if (ab == bc) YARROWIN_FUZZ_CHECK(ac == ab);
  if (ab == 0) YARROWIN_FUZZ_CHECK(ac == bc);
  // Letters of A to Z are equal to their small ones, whatever else the names hold.
  YARROWIN_FUZZ_CHECK(CompareNoCase(a, AsciiLower(a)) == 0);
  // Names of ASCII alone are in the order of their lowercased bytes.
  if (IsAscii(a) && IsAscii(b)) {
    const std::string la = AsciiLower(a);
    const std::string lb = AsciiLower(b);
    const int expected =
        Sign(std::char_traits<char>::compare(la.data(), lb.data(), std::min(la.size(), lb.size())));
    const int by_length =
        Sign(static_cast<int>(la.size() > lb.size()) - static_cast<int>(la.size() < lb.size()));
    YARROWIN_FUZZ_CHECK(ab == (expected != 0 ? expected : by_length));
  }
}

bool EndsWithPcx(std::string_view name) {
  return name.size() >= 4 && AsciiLower(name.substr(name.size() - 4)) == ".pcx";
}

void CheckSkinFile(std::string_view file) {
  const std::string_view skin = SkinName(file);
  YARROWIN_FUZZ_CHECK(file.substr(0, skin.size()) == skin);
  YARROWIN_FUZZ_CHECK(skin.size() == (file.size() < 4 ? 0 : file.size() - 4));
  const std::string lower = AsciiLower(skin);
  const bool icon = lower.size() >= 2 && lower.compare(lower.size() - 2, 2, "_i") == 0;
  YARROWIN_FUZZ_CHECK(IsAcceptableSkin(file) == (!icon && lower != "weapon"));
}

void CheckListings(const std::vector<DirEntry>& entries) {
  const OneDirectory reader(entries);
  const InstallPaths paths = DeriveInstallPaths("/q2/tool/tool", kPosixStyle);

  // A model is a directory that is neither hidden nor system, nor one of the two that every
  // directory lists.
  const auto is_model = [](const DirEntry& e) {
    return e.is_directory && !e.hidden && !e.system && e.name != "." && e.name != "..";
  };
  const std::vector<std::string> models = ListModels(paths, reader);
  const auto visible_directories =
      static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), is_model));
  YARROWIN_FUZZ_CHECK(models.size() <= visible_directories);
  YARROWIN_FUZZ_CHECK(models.empty() == (visible_directories == 0));
  // Sorted without regard to case, no two equal that way.
  for (std::size_t i = 1; i < models.size(); ++i) {
    YARROWIN_FUZZ_CHECK(CompareNoCase(models[i - 1], models[i]) < 0);
  }
  for (const DirEntry& e : entries) {
    if (!is_model(e)) continue;
    YARROWIN_FUZZ_CHECK(ContainsNoCase(models, e.name));
    // Of names equal but for case the byte-wise smallest stands for them all, whatever the
    // directory's order.
    for (const std::string& model : models) {
      if (CompareNoCase(model, e.name) == 0) YARROWIN_FUZZ_CHECK(model <= e.name);
    }
  }

  // Each default model that is there, once, in the default order, spelt as found.
  const std::vector<std::string> preselected = DefaultPreselection(models, kPosixStyle);
  std::size_t defaults_found = 0;
  for (const std::string& model : kDefaultModels) {
    if (ContainsNoCase(models, model)) ++defaults_found;
  }
  YARROWIN_FUZZ_CHECK(preselected.size() == defaults_found);
  for (const std::string& model : preselected) {
    YARROWIN_FUZZ_CHECK(std::find(models.begin(), models.end(), model) != models.end());
    YARROWIN_FUZZ_CHECK(ContainsNoCase(kDefaultModels, model));
  }

  const std::vector<std::string> skins = ListSkins(paths, "male", reader);
  std::size_t pcx_files = 0;
  for (const DirEntry& e : entries) {
    if (!e.is_directory && !e.hidden && !e.system && EndsWithPcx(e.name)) ++pcx_files;
  }
  YARROWIN_FUZZ_CHECK(skins.size() == pcx_files);
  for (std::size_t i = 0; i < skins.size(); ++i) {
    YARROWIN_FUZZ_CHECK(EndsWithPcx(skins[i]));
    if (i > 0) YARROWIN_FUZZ_CHECK(CompareNoCase(skins[i - 1], skins[i]) <= 0);
    if (i > 0 && CompareNoCase(skins[i - 1], skins[i]) == 0) {
      YARROWIN_FUZZ_CHECK(skins[i - 1] <= skins[i]);
    }
  }
}

void CheckSkinDraw(const std::vector<std::string>& files, FuzzedDataProvider& input) {
  const SkinChoices choices = PrepareSkins(files);
  YARROWIN_FUZZ_CHECK(choices.skin_names.size() == files.size());
  YARROWIN_FUZZ_CHECK(choices.acceptable.size() == files.size());
  bool any = false;
  for (std::size_t i = 0; i < files.size(); ++i) {
    YARROWIN_FUZZ_CHECK(choices.skin_names[i] == SkinName(files[i]));
    YARROWIN_FUZZ_CHECK(choices.acceptable[i] == IsAcceptableSkin(files[i]));
    any = any || choices.acceptable[i];
  }
  YARROWIN_FUZZ_CHECK(choices.any_acceptable == any);

  InputRandom random(input);
  const auto drawn = ChooseSkin(choices, random);
  if (drawn) YARROWIN_FUZZ_CHECK(*drawn < files.size() && choices.acceptable[*drawn]);
  if (!any) YARROWIN_FUZZ_CHECK(!drawn);
  // With every skin acceptable the first draw succeeds.
  const bool all =
      std::all_of(choices.acceptable.begin(), choices.acceptable.end(), [](bool ok) { return ok; });
  if (all && !files.empty()) YARROWIN_FUZZ_CHECK(drawn.has_value());
}

}  // namespace
}  // namespace yarrowin

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace yarrowin;
  FuzzedDataProvider input(data, size);
  std::vector<DirEntry> entries;
  std::vector<std::string> files;
  const std::size_t count = input.ConsumeIntegralInRange<std::size_t>(0, 32);
  for (std::size_t i = 0; i < count && input.remaining_bytes() > 0; ++i) {
    DirEntry entry;
    const auto flags = input.ConsumeIntegral<std::uint8_t>();
    entry.is_directory = (flags & 1) != 0;
    entry.hidden = (flags & 2) != 0;
    entry.system = (flags & 4) != 0;
    entry.name = input.ConsumeRandomLengthString(64);
    files.push_back(entry.name);
    entries.push_back(std::move(entry));
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    CheckSkinFile(files[i]);
    CheckCompareNoCase(files[i], files[(i + 1) % files.size()], files[(i + 2) % files.size()]);
  }
  CheckListings(entries);
  CheckSkinDraw(files, input);
  return 0;
}
