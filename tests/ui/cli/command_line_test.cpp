#include "ui/cli/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/game_installation.h"
#include "ui/cli/options.h"

namespace yarrowin::cli {
namespace {

namespace fs = std::filesystem;
using testing::GameInstallation;
using Args = std::vector<std::string>;

struct Result {
  int status;
  std::string out;
  std::string err;
};

// The lines of a list file.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  EXPECT_EQ(start, bytes.size()) << "the last line has no CR LF";
  return lines;
}

// The model field of a list line.
std::string ModelOf(const std::string& line) {
  const std::size_t start = line.find("\" \"", line.find("\" \"") + 3) + 3;
  return line.substr(start, line.find('/', start) - start);
}

// A game installation with four models (crakhor without skins), a names file of three names,
// and the program in Game/tool.
class CommandLineTest : public ::testing::Test {
 protected:
  CommandLineTest() : game_("tool") {
    game_.AddModel("male", {"grunt.pcx", "grunt_i.pcx", "viper.pcx"});
    game_.AddModel("cyborg", {"oni911.pcx", "weapon.pcx"});
    game_.AddModel("Ninja", {"shadow.PCX", "Shadow_I.pcx", "blade.pcx"});
    game_.AddModel("crakhor", {});
    game_.WriteProgramFile("botnames.dat", "Alpha\r\nBravo\r\nCharlie\r\n");
  }

  std::string ProgramFile(const std::string& name) const { return game_.ProgramFilePath(name); }
  void Program(const std::string& name, const std::string& bytes) const {
    game_.WriteProgramFile(name, bytes);
  }
  std::string ListFile(const std::string& name = "bots2.txt") const {
    return game_.ProgramFile(name).value_or("(no file)");
  }
  std::set<std::string> ProgramDirEntries() const { return game_.ProgramDirEntries(); }

  Result Run(const Args& args) const {
    std::ostringstream out;
    std::ostringstream err;
    const CliEnvironment environment{game_.ProgramPath(), out, err, false};
    const int status = RunCommandLine(args, environment);
    return {status, out.str(), err.str()};
  }

  GameInstallation game_;
};

TEST_F(CommandLineTest, CreateWritesFiftyBotsOfTheDefaultModelsAndPrintsNothing) {
  const Result result = Run({"--create"});
  EXPECT_EQ(result.status, kStatusDone);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  const std::vector<std::string> lines = Lines(ListFile());
  ASSERT_EQ(lines.size(), 50u);
  std::set<std::string> models;
  for (const std::string& line : lines) models.insert(ModelOf(line));
  // The default pre-selection among what is there: male, cyborg and crakhor, which has no
  // skin; Ninja is not in it.
  EXPECT_EQ(models, (std::set<std::string>{"male", "cyborg"}));
}

TEST_F(CommandLineTest, ModelsAreMatchedWithoutRegardToCaseInTheAvailableSpelling) {
  const Result result = Run({"--create", "--models", "NINJA,Male,ninja", "--count", "200"});
  ASSERT_EQ(result.status, kStatusDone) << result.err;
  std::set<std::string> models;
  for (const std::string& line : Lines(ListFile())) models.insert(ModelOf(line));
  EXPECT_EQ(models, (std::set<std::string>{"Ninja", "male"}));

  ASSERT_EQ(Run({"--create", "--all-models", "--count", "300"}).status, kStatusDone);
  models.clear();
  for (const std::string& line : Lines(ListFile())) models.insert(ModelOf(line));
  EXPECT_EQ(models, (std::set<std::string>{"Ninja", "male", "cyborg"}));
}

TEST_F(CommandLineTest, AnUnknownModelIsAUsageErrorThatNamesIt) {
  Program("bots2.txt", "old");
  const Result result = Run({"--create", "--models", "male,robot"});
  EXPECT_EQ(result.status, kStatusUsage);
  EXPECT_EQ(result.err.rfind("yarrowin: --models: no available model is called 'robot'", 0), 0u)
      << result.err;
  EXPECT_NE(result.err.find(std::string(kUsage)), std::string::npos);
  EXPECT_EQ(ListFile(), "old");
}

TEST_F(CommandLineTest, CountListAndNamesOptionsAreUsed) {
  Program("other.names", "Zed\n");
  // The names file is always beside the program: a folder in its entry is dropped.
  const std::string names = std::string("elsewhere") + kNativeStyle.separator + "other.names";
  const Result result =
      Run({"--create", "--count", "3", "--list", "my.list.txt", "--names", names});
  ASSERT_EQ(result.status, kStatusDone) << result.err;
  const std::vector<std::string> lines = Lines(ListFile("my.txt"));
  ASSERT_EQ(lines.size(), 3u);
  for (const std::string& line : lines) {
    EXPECT_EQ(line.rfind("\"gladiator.dll\" \"Zed\" \"", 0), 0u) << line;
  }
  EXPECT_EQ(ProgramDirEntries().count("bots2.txt"), 0u);

  ASSERT_EQ(Run({"--create", "--count", "0"}).status, kStatusDone);
  EXPECT_EQ(ListFile(), "");
}

TEST_F(CommandLineTest, VerbosePrintsOneSummaryLine) {
  const Result result = Run({"--create", "--count", "4", "--verbose"});
  ASSERT_EQ(result.status, kStatusDone);
  EXPECT_EQ(result.out,
            "Wrote 4 bots from 3 models and 3 names to " + ProgramFile("bots2.txt") + "\n");
  EXPECT_EQ(result.err, "");
}

TEST_F(CommandLineTest, RefusedRunsShowTheNoticesAndKeepTheListFile) {
  Program("bots2.txt", "old");
  const std::string no_models =
      "ERROR: No Models selected!\n\nRandom Bots are generated from the list of models in the "
      "'Use these only' box. Please add some models to this box and retry\n";

  Result result = Run({"--create", "--models", ""});
  EXPECT_EQ(result.status, kStatusRefused);
  EXPECT_EQ(result.err, no_models);

  Program("empty.dat", "");
  result = Run({"--create", "--names", "empty.dat"});
  EXPECT_EQ(result.status, kStatusRefused);
  EXPECT_EQ(result.err, "ERROR: empty.dat contains no data!\n");

  // Both notices, the names one first; the directory as the window shows it.
  result = Run({"--create", "--names", "missing.dat", "--models="});
  EXPECT_EQ(result.status, kStatusRefused);
  const InstallPaths& paths = game_.Paths();
  const std::string shown_dir =
      paths.style.names_ignore_case ? AsciiLower(paths.program_dir) : paths.program_dir;
  EXPECT_EQ(result.err, "ERROR: Could not load Bot names list!\n\n" + shown_dir +
                            paths.style.separator + "missing.dat does not exist\n" + no_models);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ListFile(), "old");
}

TEST_F(CommandLineTest, FailuresShowTheErrorBoxTextAndKeepTheListFile) {
  Program("bots2.txt", "old");
  Result result = Run({"--create", "--list", "missing/list"});
  EXPECT_EQ(result.status, kStatusFailed);
  EXPECT_EQ(result.err, "Invalid filename.\n");

  result = Run({"--create", "--count", "-1"});
  EXPECT_EQ(result.status, kStatusFailed);
  // No full stop after a closing parenthesis, as in the error box.
  EXPECT_EQ(result.err, "The number of bots to create cannot be negative (-1)\n");

  result = Run({"--create", "--models", "crakhor"});
  EXPECT_EQ(result.status, kStatusFailed);
  EXPECT_EQ(result.err.rfind("None of the selected models has a usable skin", 0), 0u);
  EXPECT_EQ(ListFile(), "old");
  EXPECT_EQ(ProgramDirEntries(), (std::set<std::string>{"botnames.dat", "bots2.txt"}));
}

TEST_F(CommandLineTest, AStopKeepsTheEarlierListFileAndLeavesNothingBehind) {
  Program("bots2.txt", "old");
  platform::RequestStop(2);
  const Result result = Run({"--create", "--count", "1000"});
  platform::RequestStop(0);
  EXPECT_EQ(result.status, kStatusStopped);
  EXPECT_EQ(result.err, "Stopped: the list file was left as it was.\n");
  EXPECT_EQ(ListFile(), "old");
  EXPECT_EQ(ProgramDirEntries(), (std::set<std::string>{"botnames.dat", "bots2.txt"}));
}

TEST_F(CommandLineTest, AFixedSeedGivesTheSameFileOnEveryPlatform) {
  ASSERT_EQ(Run({"--create", "--all-models", "--count", "4", "--seed", "7"}).status, kStatusDone);
  const std::string first = ListFile();
  // The same bytes on Linux and on Windows: the generator and every draw are the program's.
  EXPECT_EQ(first,
            "\"gladiator.dll\" \"Charlie\" \"male/viper\" \"bots/chardemo.c\" \"babe\"\r\n"
            "\"gladiator.dll\" \"Charlie\" \"male/grunt\" \"bots/chardemo.c\" \"spartacus\"\r\n"
            "\"gladiator.dll\" \"Charlie\" \"male/grunt\" \"bots/chardemo.c\" \"hunk\"\r\n"
            "\"gladiator.dll\" \"Bravo\" \"cyborg/oni911\" \"bots/chardemo.c\" \"maxine\"\r\n");

  ASSERT_EQ(Run({"--create", "--all-models", "--count", "4", "--seed", "7"}).status, kStatusDone);
  EXPECT_EQ(ListFile(), first);
  ASSERT_EQ(Run({"--create", "--all-models", "--count", "4", "--seed", "8"}).status, kStatusDone);
  EXPECT_NE(ListFile(), first);
}

TEST_F(CommandLineTest, ListModelsCountsTheUsableSkins) {
  const Result result = Run({"--list-models"});
  EXPECT_EQ(result.status, kStatusDone);
  EXPECT_EQ(result.out, "crakhor 0\ncyborg 1\nmale 2\nNinja 2\n");
  EXPECT_EQ(result.err, "");

  fs::remove_all(game_.GameRoot() + kNativeStyle.separator + "baseq2");
  EXPECT_EQ(Run({"--list-models"}).out, "");
}

TEST_F(CommandLineTest, HelpVersionAndUsageErrors) {
  Result result = Run({"--help"});
  EXPECT_EQ(result.status, kStatusDone);
  EXPECT_EQ(result.out, std::string(kUsage));
  EXPECT_EQ(result.err, "");

  result = Run({"--version"});
  EXPECT_EQ(result.status, kStatusDone);
  EXPECT_EQ(result.out, "yarrowin " YARROWIN_PROJECT_VERSION "\n");

  result = Run({"--create", "--count", "lots"});
  EXPECT_EQ(result.status, kStatusUsage);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "yarrowin: --count needs a whole number, not 'lots'\n\n" + std::string(kUsage));
  EXPECT_TRUE(ProgramDirEntries().count("bots2.txt") == 0);
}

}  // namespace
}  // namespace yarrowin::cli
