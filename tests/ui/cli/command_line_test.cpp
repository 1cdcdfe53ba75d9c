/*
 * Runs the command line inside the test process and checks its exit status, both output streams
 * and the files left in the program's folder. The fixture builds a temporary game installation for
 * each test; Run passes the arguments in, and ListFile, Lines and ModelOf take the written list
 * apart again. Many tests that expect a refusal or failure first plant a list file holding "old",
 * so that an unwanted write shows. Two stream buffers and a directory reader imitate a full
 * output, count writes and refuse folders; the tests with their own buffers call RunCommandLine
 * directly.
 */
#include "ui/cli/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/io_error.h"
#include "platform/platform.h"
#include "tests/support/game_installation.h"
#include "ui/cli/options.h"
#include "ui/cli/usage.h"

namespace yarrowin::cli {
namespace {

namespace fs = std::filesystem;
using testing::GameInstallation;
using Args = std::vector<std::string>;

// What one run gave back. The streams are kept apart because the tests also check which of the two
// a text went to.
struct Result {
  int status;
  std::string out;
  std::string err;
};

// The lines of a list file.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Each turn takes the text up to the next CR LF and steps over both characters: for "a\r\nb\r\n"
  // start goes 0, 3, 6 and the lines are "a" and "b".
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  // After the loop, start stands just past the last CR LF, so it equals the size when nothing
  // follows that. An empty file passes too, with no lines.
  EXPECT_EQ(start, bytes.size()) << "the last line has no CR LF";
  return lines;
}

// The model field of a list line.
std::string ModelOf(const std::string& line) {
  // Skips two separators of three characters (quote, space, quote) to reach the third field. In
  // "gladiator.dll" "Charlie" "male/viper" they begin at 14 and 24, so the field starts at 27 and
  // the slash at 31 gives "male". A line with fewer fields would give a meaningless position, so
  // this is for well-formed list lines.
  const std::size_t start = line.find("\" \"", line.find("\" \"") + 3) + 3;
  return line.substr(start, line.find('/', start) - start);
}

// A game installation with four models (crakhor without skins), a names file of three names,
// and the program in Game/tool.
class CommandLineTest : public ::testing::Test {
 protected:
  CommandLineTest() : game_("tool") {
    game_.AddModel("male", {"grunt.pcx", "grunt_i.pcx", "viper.pcx"});
    // Of these two files one counts as a skin: the tests below expect a count of 1 for cyborg and
    // draw oni911 from it. Changing the files of a model changes the expected counts and the
    // seeded list.
    game_.AddModel("cyborg", {"oni911.pcx", "weapon.pcx"});
    game_.AddModel("Ninja", {"shadow.PCX", "Shadow_I.pcx", "blade.pcx"});
    game_.AddModel("crakhor", {});
    // Three names, which the summary lines below count. The tests that compare the whole folder
    // expect this file in it as well.
    game_.WriteProgramFile("botnames.dat", "Alpha\r\nBravo\r\nCharlie\r\n");
  }

  std::string ProgramFile(const std::string& name) const { return game_.ProgramFilePath(name); }
  void Program(const std::string& name, const std::string& bytes) const {
    game_.WriteProgramFile(name, bytes);
  }
  // The text for a missing file keeps it distinct from an empty one, which a run with a count of 0
  // writes.
  std::string ListFile(const std::string& name = "bots2.txt") const {
    return game_.ProgramFile(name).value_or("(no file)");
  }
  std::set<std::string> ProgramDirEntries() const { return game_.ProgramDirEntries(); }

  // Runs the command line once against this installation. The installation outlives the call, so a
  // second Run in the same test sees the files that the first one wrote.
  Result Run(const Args& args, const DirectoryReader& reader = NativeDirectoryReader()) const {
    std::ostringstream out;
    std::ostringstream err;
    // The function returning 0 supplies the error number behind a failed write; the string streams
    // used here take whatever they are given.
    const CliEnvironment environment{game_.ProgramPath(), out, err,   false,
                                     [] { return 0; },    {},  reader};
    const int status = RunCommandLine(args, environment);
    return {status, out.str(), err.str()};
  }

  GameInstallation game_;
};

// The run has no seed, so the test checks the number of lines and the set of models, not the lines
// themselves.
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

// The arguments spell the models differently from their folders, and name one twice. The list must
// carry the folder's spelling, "Ninja", since that is the name on disk.
TEST_F(CommandLineTest, ModelsAreMatchedWithoutRegardToCaseInTheAvailableSpelling) {
  const Result result = Run({"--create", "--models", "NINJA,Male,ninja", "--count", "200"});
  ASSERT_EQ(result.status, kStatusDone) << result.err;
  std::set<std::string> models;
  for (const std::string& line : Lines(ListFile())) models.insert(ModelOf(line));
  // The sets must match exactly, so each model has to turn up at least once; 200 lines leave next
  // to no chance of missing one.
  EXPECT_EQ(models, (std::set<std::string>{"Ninja", "male"}));

  ASSERT_EQ(Run({"--create", "--all-models", "--count", "300"}).status, kStatusDone);
  models.clear();
  for (const std::string& line : Lines(ListFile())) models.insert(ModelOf(line));
  // crakhor is among all the models but has no skin to draw, so it does not appear in the lines.
  EXPECT_EQ(models, (std::set<std::string>{"Ninja", "male", "cyborg"}));
}

// One known and one unknown name: the known one does not rescue the run, and the message quotes
// the one that was not found.
TEST_F(CommandLineTest, AnUnknownModelIsAUsageErrorThatNamesIt) {
  Program("bots2.txt", "old");
  const Result result = Run({"--create", "--models", "male,robot"});
  EXPECT_EQ(result.status, kStatusUsage);
  EXPECT_EQ(result.err,
            "yarrowin: --models: no available model is called 'robot' (yarrowin --list-models "
            "lists them)\nTry 'yarrowin --help' for more information.\n");
  EXPECT_EQ(ListFile(), "old");
}

TEST_F(CommandLineTest, CountListAndNamesOptionsAreUsed) {
  // The single name ends in a bare LF, unlike the CR LF of botnames.dat, and is expected to be
  // read just the same.
  Program("other.names", "Zed\n");
  // The names file is always beside the program: a folder in its entry is dropped.
  const std::string names = std::string("elsewhere") + kNativeStyle.separator + "other.names";
  const Result result =
      Run({"--create", "--count", "3", "--list", "my.list.txt", "--names", names});
  ASSERT_EQ(result.status, kStatusDone) << result.err;
  // The run turns "my.list.txt" into "my.txt": everything from the first dot on gives way to the
  // .txt ending.
  const std::vector<std::string> lines = Lines(ListFile("my.txt"));
  ASSERT_EQ(lines.size(), 3u);
  for (const std::string& line : lines) {
    // With one name to choose from, all three bots are called Zed; a name may be used more than
    // once.
    EXPECT_EQ(line.rfind("\"gladiator.dll\" \"Zed\" \"", 0), 0u) << line;
  }
  EXPECT_EQ(ProgramDirEntries().count("bots2.txt"), 0u);

  // Zero is a valid count. It creates the default list file with nothing in it, where a run that
  // wrote no file would give "(no file)" here.
  ASSERT_EQ(Run({"--create", "--count", "0"}).status, kStatusDone);
  EXPECT_EQ(ListFile(), "");
}

TEST_F(CommandLineTest, VerbosePrintsOneSummaryLine) {
  const Result result = Run({"--create", "--count", "4", "--verbose"});
  ASSERT_EQ(result.status, kStatusDone);
  // The three models are the default selection, with crakhor counted although it has no skin.
  EXPECT_EQ(result.out,
            "Wrote 4 bots from 3 models and 3 names to " + ProgramFile("bots2.txt") + "\n");
  EXPECT_EQ(result.err, "");
}

TEST_F(CommandLineTest, RefusedRunsShowTheNoticesAndKeepTheListFile) {
  Program("bots2.txt", "old");
  const std::string no_models =
      "ERROR: No Models selected!\n\nRandom Bots are generated from the list of models in the "
      "'Use these only' box. Please add some models to this box and retry\n";

  // An empty value is accepted as an empty selection, so the run itself refuses it with a notice;
  // it is not a usage error.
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
  // Where file names ignore case, the notice shows the folder in lower case, so the expected text
  // has to follow the style of the platform.
  const std::string shown_dir =
      paths.style.names_ignore_case ? AsciiLower(paths.program_dir) : paths.program_dir;
  EXPECT_EQ(result.err, "ERROR: Could not load Bot names list!\n\n" + shown_dir +
                            paths.style.separator + "missing.dat does not exist\n" + no_models);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(ListFile(), "old");
}

// Covers two kinds of status: a run that starts and fails, and arguments turned down before a run.
TEST_F(CommandLineTest, FailuresShowTheErrorBoxTextAndKeepTheListFile) {
  Program("bots2.txt", "old");
  // The failure names the list file as it was given.
  const std::string list = std::string("missing") + kNativeStyle.separator + "list";
  // The folder "missing" does not exist, so the list cannot be created there. The message carries
  // the .txt ending that was added to the name.
  Result result = Run({"--create", "--list", list});
  EXPECT_EQ(result.status, kStatusFailed);
  EXPECT_EQ(result.err, "yarrowin: " + list + ".txt: Invalid filename.\n");

  // A negative count is refused before any run, with the usage error's status.
  result = Run({"--create", "--count", "-1"});
  EXPECT_EQ(result.status, kStatusUsage);
  EXPECT_EQ(result.err,
            "yarrowin: --count cannot be negative: '-1'\nTry 'yarrowin --help' for more "
            "information.\n");

  // A model without skins counts as a selection, so this is a failure of the run and not the "No
  // Models selected" refusal.
  result = Run({"--create", "--models", "crakhor"});
  EXPECT_EQ(result.status, kStatusFailed);
  EXPECT_EQ(result.err.rfind("yarrowin: None of the selected models has a usable skin", 0), 0u)
      << result.err;
  EXPECT_EQ(ListFile(), "old");
  // The exact set of names also catches a temporary file left behind by one of the three runs.
  EXPECT_EQ(ProgramDirEntries(), (std::set<std::string>{"botnames.dat", "bots2.txt"}));
}

TEST_F(CommandLineTest, AStopKeepsTheEarlierListFileAndLeavesNothingBehind) {
  Program("bots2.txt", "old");
  // The request is made before the run starts, so the test does not depend on timing.
  platform::RequestStop(2);
  const Result result = Run({"--create", "--count", "1000"});
  // The request is state of the whole process and outlasts the run. Without this reset, later runs
  // in the same process would stop as well.
  platform::RequestStop(0);
  // The status tells the signal; the program then ends by it.
  EXPECT_EQ(result.status, kStatusStoppedBase + 2);
  EXPECT_EQ(result.err, "yarrowin: stopped; the list file was left as it was\n");
  EXPECT_EQ(ListFile(), "old");
  EXPECT_EQ(ProgramDirEntries(), (std::set<std::string>{"botnames.dat", "bots2.txt"}));
}

// Pins the exact bytes for one seed. A change in the order or number of random draws, or in the
// models and names of the fixture, shows up here.
TEST_F(CommandLineTest, AFixedSeedGivesTheSameFileOnEveryPlatform) {
  ASSERT_EQ(Run({"--create", "--all-models", "--count", "4", "--seed", "7"}).status, kStatusDone);
  const std::string first = ListFile();
  // The same bytes on Linux and on Windows: the generator and every draw are the program's.
  EXPECT_EQ(first,
            "\"gladiator.dll\" \"Charlie\" \"male/viper\" \"bots/chardemo.c\" \"babe\"\r\n"
            "\"gladiator.dll\" \"Charlie\" \"male/grunt\" \"bots/chardemo.c\" \"spartacus\"\r\n"
            "\"gladiator.dll\" \"Charlie\" \"male/grunt\" \"bots/chardemo.c\" \"hunk\"\r\n"
            "\"gladiator.dll\" \"Bravo\" \"cyborg/oni911\" \"bots/chardemo.c\" \"maxine\"\r\n");

  // The list file from the first run is already there; the second must replace it with the same
  // bytes.
  ASSERT_EQ(Run({"--create", "--all-models", "--count", "4", "--seed", "7"}).status, kStatusDone);
  EXPECT_EQ(ListFile(), first);
  ASSERT_EQ(Run({"--create", "--all-models", "--count", "4", "--seed", "8"}).status, kStatusDone);
  // A different seed has to give a different list, which shows that the seed is used at all.
  EXPECT_NE(ListFile(), first);
}

TEST_F(CommandLineTest, ListModelsCountsTheUsableSkins) {
  const Result result = Run({"--list-models"});
  EXPECT_EQ(result.status, kStatusDone);
  // The order ignores case: "Ninja" comes after "male", while plain byte order would put the
  // capital first. A model with no usable skin is still listed, with 0.
  EXPECT_EQ(result.out, "crakhor\t0\ncyborg\t1\nmale\t2\nNinja\t2\n");
  EXPECT_EQ(result.err, "");

  // A space in a folder's name stays in the name; the tab separates the count.
  game_.AddModel("big head", {"a.pcx"});
  EXPECT_EQ(Run({"--list-models"}).out, "big head\t1\ncrakhor\t0\ncyborg\t1\nmale\t2\nNinja\t2\n");
}

// A reader of the real disk that cannot enter the folders of the models named.
class UnreadableModels final : public DirectoryReader {
 public:
  // Takes the folder names to refuse. They are compared with the end of a path, so a name also
  // matches a longer folder name that ends in it.
  explicit UnreadableModels(std::set<std::string> models) : models_(std::move(models)) {}
  // Still answers truthfully for a refused model, so the model is found as a folder and the error
  // comes only when its entries are read.
  bool IsDirectory(const std::string& path) const override {
    return NativeDirectoryReader().IsDirectory(path);
  }
  std::vector<DirEntry> Entries(const std::string& path) const override {
    for (const std::string& model : models_) {
      // The length test comes first because the sizes are unsigned: for a path shorter than the
      // name, the subtraction would wrap round and compare would throw. For "male" the last four
      // characters of the path are compared.
      if (path.size() > model.size() &&
          path.compare(path.size() - model.size(), model.size(), model) == 0) {
        throw IoError(kFileAccessDenied);
      }
    }
    return NativeDirectoryReader().Entries(path);
  }

 private:
  std::set<std::string> models_;
};

// Readable models go to standard output and the failures to standard error, one line each. The
// status is not that of a finished run, though part of the list was printed.
TEST_F(CommandLineTest, ListModelsGoesOnPastTheModelsItCannotRead) {
  const UnreadableModels reader({"cyborg", "male"});
  const Result result = Run({"--list-models"}, reader);
  EXPECT_EQ(result.status, kStatusRefused);
  EXPECT_EQ(result.out, "crakhor\t0\nNinja\t2\n");
  EXPECT_EQ(result.err,
            "yarrowin: cyborg: File access denied.\nyarrowin: male: File access denied.\n");

  // A run that draws such a model fails and names it.
  Program("bots2.txt", "old");
  // cyborg is the sole model selected, so the run is bound to meet the folder it cannot read.
  const Result run = Run({"--create", "--models", "cyborg"}, reader);
  EXPECT_EQ(run.status, kStatusFailed);
  EXPECT_EQ(run.err, "yarrowin: cyborg: File access denied.\n");
  EXPECT_EQ(ListFile(), "old");
}

TEST_F(CommandLineTest, WithoutThePlayersFolderTheCommandsSayWhereItShouldBe) {
  Program("bots2.txt", "old");
  // Removes the whole baseq2 tree that the fixture filled, leaving the program's folder and its
  // names file in place.
  fs::remove_all(game_.GameRoot() + kNativeStyle.separator + "baseq2");
  const std::string message = "yarrowin: no player models: " + ModelsDir(game_.Paths()) +
                              " does not exist; put yarrowin in the bot add-on's folder inside "
                              "the game folder, beside baseq2\n";
  // Listing, writing a file and writing to standard output must all refuse with the same message.
  // The last argument labels a failed check with its case.
  for (const Args& args :
       {Args{"--list-models"}, Args{"--create"}, Args{"--create", "--list", "-"}}) {
    const Result result = Run(args);
    EXPECT_EQ(result.status, kStatusRefused) << args.back();
    EXPECT_EQ(result.out, "") << args.back();
    EXPECT_EQ(result.err, message) << args.back();
  }
  EXPECT_EQ(ListFile(), "old");
}

// Two runs with the same seed, one to standard output and one to a file, so that their bytes can
// be compared.
TEST_F(CommandLineTest, AListOnStandardOutputLeavesNoFile) {
  Program("bots2.txt", "old");
  Result result =
      Run({"--create", "--all-models", "--count", "4", "--seed", "7", "--list", "-", "--verbose"});
  ASSERT_EQ(result.status, kStatusDone) << result.err;
  ASSERT_EQ(
      Run({"--create", "--all-models", "--count", "4", "--seed", "7", "--list", "seeded"}).status,
      kStatusDone);
  // The same bytes as the file a run writes, and the summary beside them on standard error.
  EXPECT_EQ(result.out, ListFile("seeded.txt"));
  EXPECT_EQ(result.err, "Wrote 4 bots from 4 models and 3 names to standard output\n");
  EXPECT_EQ(ListFile(), "old");
  // Comparing all the names also shows that "-" was not taken as the name of a file.
  EXPECT_EQ(ProgramDirEntries(),
            (std::set<std::string>{"botnames.dat", "bots2.txt", "seeded.txt"}));
}

// A stream buffer that takes `room` bytes and then fails, as a full disk does.
class FullOutput final : public std::streambuf {
 public:
  explicit FullOutput(std::size_t room) : room_(room) {}
  std::string taken;

 protected:
  int_type overflow(int_type c) override {
    // A call with eof carries no character to store. The answer must be something other than eof,
    // since eof would report a failure.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* text, std::streamsize size) override {
    // Takes what still fits: with room for 10, a first write of 25 stores 10 and returns 10, and
    // the stream treats the short count as an error. As taken never grows beyond the room, the
    // subtraction cannot wrap.
    const auto n = std::min<std::size_t>(room_ - taken.size(), static_cast<std::size_t>(size));
    taken.append(text, n);
    return static_cast<std::streamsize>(n);
  }

 private:
  std::size_t room_;
};

// A stream buffer that keeps what it is given and counts the writes that reach it: behind
// standard output each one is a write of its own to a console or a device.
class CountingOutput final : public std::streambuf {
 public:
  std::string taken;
  int writes = 0;

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    // Single characters go through xsputn as well, so they are counted like any other write.
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* text, std::streamsize size) override {
    ++writes;
    taken.append(text, static_cast<std::size_t>(size));
    return size;
  }
};

// Lines sent out one by one would reach the buffer as hundreds of writes, so counting the writes
// shows whether they were gathered first.
TEST_F(CommandLineTest, ListModelsHandsItsLinesOutInLargePieces) {
  for (int i = 0; i < 500; ++i) game_.AddModel("model" + std::to_string(i), {"a.pcx"});
  CountingOutput counting;
  std::ostream out(&counting);
  std::ostringstream err;
  const CliEnvironment environment{game_.ProgramPath(), out, err, false, [] { return 0; }};
  ASSERT_EQ(RunCommandLine({"--list-models"}, environment), kStatusDone);
  // The 500 models added here and the four of the fixture, one line each.
  EXPECT_EQ(std::count(counting.taken.begin(), counting.taken.end(), '\n'), 504);
  EXPECT_NE(counting.taken.find("model499\t1\n"), std::string::npos);
  // About 6 KiB of lines: a write or two, not one (or four) a line.
  EXPECT_LE(counting.writes, 4);
}

// Each case is a command, the error number its failed write reports, and the text expected on
// standard error. EPIPE keeps standard error empty but still ends with the failure status.
TEST_F(CommandLineTest, AFailedWriteToStandardOutputIsAFailureButAClosedPipeIsQuiet) {
  Program("bots2.txt", "old");
  const struct {
    Args args;
    int error;
    std::string err;
  } cases[] = {
      {{"--version"},
       ENOSPC,
       "yarrowin: write error: " + std::string(std::strerror(ENOSPC)) + "\n"},
      {{"--help"}, ENOSPC, "yarrowin: write error: " + std::string(std::strerror(ENOSPC)) + "\n"},
      {{"--list-models"},
       ENOSPC,
       "yarrowin: write error: " + std::string(std::strerror(ENOSPC)) + "\n"},
      {{"--create", "--verbose"},
       ENOSPC,
       "yarrowin: write error: " + std::string(std::strerror(ENOSPC)) + "\n"},
      {{"--create", "--count", "100000", "--list", "-"},
       ENOSPC,
       "yarrowin: write error: " + std::string(std::strerror(ENOSPC)) + "\n"},
      {{"--list-models"}, EPIPE, ""},
      {{"--create", "--count", "100000", "--list", "-"}, EPIPE, ""},
  };
  for (const auto& c : cases) {
    // Room for 10 bytes is less than the shortest output here: "yarrowin " alone has 9, and a
    // version and a line end follow. So each command runs into the failure.
    FullOutput full(10);
    std::ostream out(&full);
    std::ostringstream err;
    const int error = c.error;
    // The stream itself only knows that a write failed. The reason comes from this function, which
    // plays the system's error number.
    const CliEnvironment environment{game_.ProgramPath(), out, err, false,
                                     [error] { return error; }};
    EXPECT_EQ(RunCommandLine(c.args, environment), kStatusFailed) << c.args.back();
    EXPECT_EQ(err.str(), c.err) << c.args.back();
    // The bytes that fit were delivered before the failure, and nothing beyond them.
    EXPECT_EQ(full.taken.size(), 10u) << c.args.back();
  }
  // A run with --verbose wrote its list before the summary failed.
  EXPECT_NE(ListFile(), "old");
}

TEST_F(CommandLineTest, HelpVersionAndUsageErrors) {
  Result result = Run({"--help"});
  EXPECT_EQ(result.status, kStatusDone);
  EXPECT_EQ(result.out, std::string(kUsage));
  EXPECT_EQ(result.err, "");

  result = Run({"--version"});
  EXPECT_EQ(result.status, kStatusDone);
  // The macro has to be a string literal, since it is joined with its neighbours at compile time.
  EXPECT_EQ(result.out, "yarrowin " YARROWIN_PROJECT_VERSION "\n");

  // Text that is not a number gets a message of its own, different from the one for a negative
  // count, with the same usage status.
  result = Run({"--create", "--count", "lots"});
  EXPECT_EQ(result.status, kStatusUsage);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "yarrowin: --count needs a whole number, not 'lots'\nTry 'yarrowin --help' for more "
            "information.\n");
  // None of the runs above, the refused --create included, may create the default list file.
  EXPECT_TRUE(ProgramDirEntries().count("bots2.txt") == 0);
}

}  // namespace
}  // namespace yarrowin::cli
