#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "generator/bot_list_run.h"
#include "tests/support/temp_dir.h"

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

// The changelog in the form of Keep a Changelog: "## [x.y.z] - yyyy-mm-dd" a version, newest
// first, each with changes under "### Added", "### Changed" and the like.
TEST(ChangelogTest, HasAnEntryForTheProjectVersionAndEveryEntryItsChanges) {
  const std::string text = testing::ReadFileBytes(YARROWIN_SOURCE_DIR "/CHANGELOG.md");
  const std::regex version_heading(R"(## \[(\d+)\.(\d+)\.(\d+)\] - (\d{4}-\d{2}-\d{2}))");
  const std::set<std::string> kinds = {"Added",   "Changed", "Deprecated",
                                       "Removed", "Fixed",   "Security"};
  std::istringstream lines(text);
  std::vector<std::array<int, 3>> versions;
  std::vector<std::string> dates;
  std::vector<int> items;  // of each version
  bool in_kind = false;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_EQ(line.find('\r'), std::string::npos);
    std::smatch match;
    if (line.rfind("## ", 0) == 0) {
      ASSERT_TRUE(std::regex_match(line, match, version_heading)) << line;
      versions.push_back({std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3])});
      dates.push_back(match[4]);
      items.push_back(0);
      in_kind = false;
    } else if (line.rfind("### ", 0) == 0) {
      ASSERT_FALSE(versions.empty()) << line;
      EXPECT_EQ(kinds.count(line.substr(4)), 1u) << line;
      in_kind = true;
    } else if (line.rfind("- ", 0) == 0 && !versions.empty()) {
      EXPECT_TRUE(in_kind) << "a change outside Added, Changed and the like: " << line;
      ++items.back();
    }
  }
  ASSERT_FALSE(versions.empty());
  const std::string project = YARROWIN_PROJECT_VERSION;
  const std::string newest = std::to_string(versions[0][0]) + "." + std::to_string(versions[0][1]) +
                             "." + std::to_string(versions[0][2]);
  EXPECT_EQ(newest, project) << "CHANGELOG.md has no entry on top for the project version";
  for (std::size_t i = 0; i < versions.size(); ++i) {
    EXPECT_GT(items[i], 0) << "the entry of version " << i << " lists no change";
    if (i == 0) continue;
    EXPECT_GT(versions[i - 1], versions[i]) << "the versions are not newest first";
    EXPECT_GE(dates[i - 1], dates[i]) << "the dates are not newest first";
  }
}

}  // namespace
}  // namespace yarrowin
