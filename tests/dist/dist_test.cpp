#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "generator/bot_list_run.h"
#include "tests/support/temp_dir.h"
#include "ui/logic/texts.h"

namespace yarrowin {
namespace {

TEST(StarterNamesTest, EnoughDistinctPlainNamesForSeveralDefaultRuns) {
  const std::string bytes = testing::ReadFileBytes(YARROWIN_SOURCE_DIR "/dist/botnames.dat");
  // The packaging adds the CR of the zip's CR LF: a CR in the source would give empty names.
  EXPECT_EQ(bytes.find('\r'), std::string::npos);
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.back(), '\n');

  const NameList names = ParseNames(bytes);
  // The default run has 50 bots; four times as many names keeps repeats rare.
  EXPECT_GE(names.size(), 200u);
  std::set<std::string> folded;
  for (const std::string_view name : names) {
    // Letters and inner single spaces only: the same bytes in every ANSI code page and in
    // UTF-8, and nothing the list file's quoting could trip over.
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](unsigned char c) {
      return c < 0x80 && (std::isalpha(c) != 0 || c == ' ');
    })) << name;
    EXPECT_NE(name.front(), ' ') << name;
    EXPECT_NE(name.back(), ' ') << name;
    EXPECT_EQ(name.find("  "), std::string_view::npos) << name;
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_TRUE(folded.insert(lower).second) << "named twice: " << name;
  }
}

TEST(VersionTest, TheMainWindowCaptionShowsTheProjectVersion) {
  // The caption's text is fixed by the window's design; a new version must be put there too.
  const std::string version_mark = " v" YARROWIN_PROJECT_VERSION " ";
  EXPECT_NE(ui::text::kMainWindowCaption.find(version_mark), std::string_view::npos)
      << ui::text::kMainWindowCaption << " lacks" << version_mark;
}

}  // namespace
}  // namespace yarrowin
