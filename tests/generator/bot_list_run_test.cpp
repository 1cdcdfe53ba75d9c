#include "generator/bot_list_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "generator/catalogue.h"
#include "generator/drawing_ahead.h"
#include "generator/line_output.h"
#include "platform/io_error.h"
#include "platform/platform.h"
#include "tests/support/game_installation.h"
#include "tests/support/one_core.h"
#include "tests/support/recording_sink.h"
#include "tests/support/scripted_random.h"
#include "tests/support/temp_dir.h"
#include "tests/support/time_limit.h"

#ifndef _WIN32
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace yarrowin {
namespace {

namespace fs = std::filesystem;
using testing::GameInstallation;
using testing::ReadFileBytes;
using testing::RecordingSink;
using testing::ScriptedRandom;
using testing::TempDir;
using Strings = std::vector<std::string>;
using Draws = std::vector<std::pair<std::int32_t, std::int32_t>>;

// ---------------------------------------------------------------------------------------------
// The names file format.

struct NamesCase {
  const char* label;
  std::string bytes;
  Strings names;
};

const NamesCase kNamesCases[] = {
    {"empty file", "", {}},
    {"first byte NUL", std::string("\0Alpha\r\n", 8), {}},
    {"NUL ends the text", std::string("Alpha\r\nBr\0avo\r\nCharlie", 23), {"Alpha", "Br"}},
    {"single LF", "\n", {""}},
    {"single CR", "\r", {""}},
    {"single CR LF", "\r\n", {""}},
    {"CR between", "Alpha\rBravo", {"Alpha", "Bravo"}},
    {"LF between", "Alpha\nBravo", {"Alpha", "Bravo"}},
    {"CR LF between", "Alpha\r\nBravo", {"Alpha", "Bravo"}},
    {"LF CR is two breaks", "Alpha\n\rBravo", {"Alpha", "", "Bravo"}},
    {"CR CR LF is two breaks", "Alpha\r\r\nBravo", {"Alpha", "", "Bravo"}},
    {"final LF CR leaves one empty name", "Alpha\n\r", {"Alpha", ""}},
    {"no break at all", "Alpha", {"Alpha"}},
    {"final break adds no name", "Alpha\r\nBravo\r\n", {"Alpha", "Bravo"}},
    {"two final breaks add one empty name", "Alpha\n\n", {"Alpha", ""}},
    {"empty lines are empty names", "\r\n\r\nAlpha", {"", "", "Alpha"}},
    {"spaces, tabs and quotes are kept",
     "  Alpha  \r\n\"Bravo\"\r\n\tCharlie \"the\" Third\t",
     {"  Alpha  ", "\"Bravo\"", "\tCharlie \"the\" Third\t"}},
    {"bytes above 127 are kept", "\xc9l\xe8ve\r\n\xff", {"\xc9l\xe8ve", "\xff"}},
};

TEST(NamesFileTest, SplitsBytesIntoNames) {
  for (const NamesCase& c : kNamesCases) {
    EXPECT_EQ(ParseNames(c.bytes), c.names) << c.label;
  }
}

// The names of a text without NUL by the format's rules, one byte after the other.
Strings SplitByTheRules(std::string_view text) {
  Strings names;
  std::string name;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      name += c;
      continue;
    }
    names.push_back(name);
    name.clear();
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  if (!text.empty() && text.back() != '\r' && text.back() != '\n') names.push_back(name);
  return names;
}

// The breaks are looked for several bytes at a time: names of every length up to a few such
// steps, each kind of break at every place within a step, bytes next to CR and LF in value
// among them, split as the rules split them one byte after the other.
TEST(NamesFileTest, FindsEveryBreakWhereverItFalls) {
  const std::string breaks[] = {"\r\n", "\n", "\r", "\n\r", "\r\r"};
  std::string bytes;
  for (int length = 0; length <= 25; ++length) {
    for (const std::string& end : breaks) {
      for (int i = 0; i < length; ++i) bytes += static_cast<char>(i % 3 == 0 ? '\x0c' : 'a' + i);
      bytes += end;
    }
  }
  for (const std::string tail : {"", "last", "\x0b\x0e"}) {
    const std::string text = bytes + tail;
    EXPECT_EQ(ParseNames(text), SplitByTheRules(text)) << "ending with '" << tail << "'";
  }
}

TEST(NamesFileTest, LoadsTheSameNamesFromAFile) {
  TempDir dir;
  for (const NamesCase& c : kNamesCases) {
    const std::string path = dir.WriteFile("names.dat", c.bytes);
    EXPECT_EQ(LoadNames(path), c.names) << c.label;
  }
}

TEST(NamesFileTest, LoadsAFileLargerThanOneRead) {
  TempDir dir;
  std::string bytes;
  Strings expected;
  for (int i = 0; i < 30000; ++i) {
    expected.push_back("Bot number " + std::to_string(i));
    bytes += expected.back() + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
  }
  ASSERT_GT(bytes.size(), 3u * 65536u);
  EXPECT_EQ(LoadNames(dir.WriteFile("names.dat", bytes)), expected);
}

// ---------------------------------------------------------------------------------------------
// The bot list file format.

TEST(BotLineTest, FiveQuotedFieldsWithNothingEscaped) {
  struct Case {
    const char* name;
    const char* model;
    const char* skin;
    const char* line;
  };
  const Case cases[] = {
      {"Alpha", "male", "grunt",
       R"("gladiator.dll" "Alpha" "male/grunt" "bots/chardemo.c" "hunk")"},
      {"", "male", "grunt", R"("gladiator.dll" "" "male/grunt" "bots/chardemo.c" "hunk")"},
      {" \"Q\" ", "My Model", "Skin",
       R"("gladiator.dll" " "Q" " "My Model/Skin" "bots/chardemo.c" "hunk")"},
      {"a\\b", "dir\\model", "s",
       R"("gladiator.dll" "a\b" "dir\model/s" "bots/chardemo.c" "hunk")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatBotLine("gladiator.dll", c.name, c.model, c.skin, "bots/chardemo.c", "hunk"),
              c.line);
    std::string out = "before\r\n";
    AppendBotLine(out, "gladiator.dll", c.name, c.model, c.skin, "bots/chardemo.c", "hunk");
    EXPECT_EQ(out, "before\r\n" + std::string(c.line) + "\r\n");
  }
  EXPECT_EQ(FormatBotLine("d", "n", "m", "s", "src", "p"), R"("d" "n" "m/s" "src" "p")");
}

// ---------------------------------------------------------------------------------------------
// The notices.

TEST(NoticeTest, MissingNamesShowsTheDirectoryLowercasedOnlyWhereNamesIgnoreCase) {
  const InstallPaths windows =
      DeriveInstallPaths(R"(C:\Games\Quake2\Yarrowin\yarrowin.exe)", kWindowsStyle);
  EXPECT_EQ(MissingNamesNotice(windows, "BotNames.DAT"),
            "ERROR: Could not load Bot names list!\r\r"
            R"(c:\games\quake2\yarrowin\BotNames.DAT does not exist)");

  const InstallPaths posix = DeriveInstallPaths("/home/Ann/Quake2/Yarrowin/yarrowin", kPosixStyle);
  EXPECT_EQ(MissingNamesNotice(posix, "BotNames.DAT"),
            "ERROR: Could not load Bot names list!\r\r"
            "/home/Ann/Quake2/Yarrowin/BotNames.DAT does not exist");
}

TEST(NoticeTest, EmptyNamesAndNoModelsTexts) {
  EXPECT_EQ(EmptyNamesNotice("BotNames.DAT"), "ERROR: BotNames.DAT contains no data!");
  EXPECT_EQ(kNoModelsNotice,
            "ERROR: No Models selected!\r\rRandom Bots are generated from the list of models in "
            "the 'Use these only' box. Please add some models to this box and retry");
}

// ---------------------------------------------------------------------------------------------
// The run.

const std::string kOldList =
    "\"gladiator.dll\" \"Old\" \"male/old\" \"bots/chardemo.c\" \"hunk\"\r\n";
const std::string kGruntLine =
    "\"gladiator.dll\" \"Alpha\" \"male/grunt\" \"bots/chardemo.c\" \"hunk\"\r\n";

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Whether `path` is the folder of `model`: its last part, after either separator.
bool IsFolderOf(const std::string& path, std::string_view model) {
  const std::size_t slash = path.find_last_of("/\\");
  return std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1) == model;
}

// A game installation in a temporary directory with the program in Game/Yarrowin, a model
// "male" with one skin, a names file holding "Alpha", and a run that writes bots of those.
class BotListRunTest : public ::testing::Test {
 protected:
  BotListRunTest() {
    Model("male", {"grunt.pcx"});
    Program("botnames.dat", "Alpha\r\n");
    settings_.selected_models = {"male"};
  }

  std::string ProgramPath(std::string_view name) const { return game_.ProgramFilePath(name); }
  std::string Program(std::string_view name, std::string_view bytes) const {
    return game_.WriteProgramFile(name, bytes);
  }
  std::string ModelPath(std::string_view model) const { return game_.ModelPath(model); }
  void Model(const std::string& name, const Strings& files) const { game_.AddModel(name, files); }
  std::string ListFile() const { return ReadFileBytes(ProgramPath("bots2.txt")); }
  std::set<std::string> ProgramDirEntries() const { return game_.ProgramDirEntries(); }

  // The draws of `bots` bots of the one model and skin, profile hunk, name Alpha.
  static ScriptedRandom SimpleBots(int bots) {
    ScriptedRandom random;
    for (int i = 0; i < bots; ++i) random.Push({0, 0, 0, 0});
    return random;
  }

  void Run(RandomSource& random) {
    BotListRun(settings_, paths_, sink_, random, NativeDirectoryReader(), names_);
  }

  GameInstallation game_{"Yarrowin"};
  const TempDir& dir_ = game_.dir();
  const InstallPaths& paths_ = game_.Paths();
  RunSettings settings_;
  RecordingSink sink_;
  NameList names_;
};

TEST_F(BotListRunTest, WritesTheBytesOfTheScriptedDraws) {
  Model("male", {"grunt.pcx", "grunt_i.pcx", "viper.pcx"});
  Model("cyborg", {"oni911.pcx", "ps9000.pcx", "weapon.pcx"});
  Program("botnames.dat", "Alpha\r\nBravo\r\n \"Charlie\" \r\n");
  settings_.selected_models = {"male", "cyborg"};
  settings_.bot_count = 3;

  ScriptedRandom random;
  random.Push({0, 1, 2, 2, 1});  // male, grunt_i refused, viper; spartacus; Bravo
  random.Push({1, 2, 0, 5, 2});  // cyborg, weapon refused, oni911; maxine; " "Charlie" "
  random.Push({0, 0, 0, 0});     // male, grunt; hunk; Alpha
  Run(random);

  EXPECT_EQ(ListFile(),
            "\"gladiator.dll\" \"Bravo\" \"male/viper\" \"bots/chardemo.c\" \"spartacus\"\r\n"
            "\"gladiator.dll\" \" \"Charlie\" \" \"cyborg/oni911\" \"bots/chardemo.c\" "
            "\"maxine\"\r\n"
            "\"gladiator.dll\" \"Alpha\" \"male/grunt\" \"bots/chardemo.c\" \"hunk\"\r\n");
  // Model (2 selected), its skins (3 files each), profile (6), name (3), bot after bot.
  EXPECT_EQ(random.draws(), (Draws{{2, 0},
                                   {3, 1},
                                   {3, 2},
                                   {6, 2},
                                   {3, 1},
                                   {2, 1},
                                   {3, 2},
                                   {3, 0},
                                   {6, 5},
                                   {3, 2},
                                   {2, 0},
                                   {3, 0},
                                   {6, 0},
                                   {3, 0}}));
  EXPECT_EQ(random.left(), 0u);
  EXPECT_EQ(names_, (Strings{"Alpha", "Bravo", " \"Charlie\" "}));
  EXPECT_TRUE(sink_.notices.empty());
}

TEST_F(BotListRunTest, LinesLongerThanABlockAndRunsOfSeveralBlocksComeOutWhole) {
  // A name longer than the room kept past a block, and enough lines for several blocks.
  const std::string long_name(300'000, 'x');
  Model("male", {"grunt.pcx", "viper.pcx"});
  Program("botnames.dat", "Ann\n" + long_name + "\n");
  settings_.selected_models = {"male"};
  settings_.bot_count = 12;

  ScriptedRandom random;
  std::string expected;
  for (int bot = 0; bot < settings_.bot_count; ++bot) {
    const int skin = bot % 2;
    const int profile = bot % 6;
    const int name = bot % 3 == 0 ? 0 : 1;
    random.Push({0, skin, profile, name});
    AppendBotLine(expected, "gladiator.dll", name == 0 ? "Ann" : long_name, "male",
                  skin == 0 ? "grunt" : "viper", "bots/chardemo.c",
                  kDefaultProfiles[static_cast<std::size_t>(profile)]);
  }
  Run(random);
  ASSERT_GT(expected.size(), 2u << 20);
  EXPECT_TRUE(ListFile() == expected) << "the list file differs from the lines drawn";
}

TEST_F(BotListRunTest, TakesDllSourceAndProfilesFromTheSettings) {
  settings_.dll = "other.dll";
  settings_.source = "bots/x.c";
  settings_.profiles = {"solo"};
  settings_.bot_count = 2;
  ScriptedRandom random({0, 0, 0, 0, 0, 0, 0, 0});
  Run(random);
  EXPECT_EQ(ListFile(),
            Repeat("\"other.dll\" \"Alpha\" \"male/grunt\" \"bots/x.c\" \"solo\"\r\n", 2));
  EXPECT_EQ(random.draws()[2], (std::pair<std::int32_t, std::int32_t>{1, 0}));
}

TEST_F(BotListRunTest, CallsTheSinkInItsOrder) {
  settings_.bot_count = 3;
  ScriptedRandom random = SimpleBots(3);
  Run(random);
  EXPECT_EQ(sink_.calls,
            (Strings{"BeginProgress 3", "StepProgress 0 of 3", "ProgressOpen yes", "PumpMessages",
                     "StepProgress 1 of 3", "ProgressOpen yes", "PumpMessages",
                     "StepProgress 2 of 3", "ProgressOpen yes", "PumpMessages", "EndProgress"}));
  EXPECT_EQ(ListFile(), Repeat(kGruntLine, 3));
}

TEST_F(BotListRunTest, CancelRestoresTheMainWindowAndEndsNormally) {
  settings_.bot_count = 3;
  sink_.close_after_line = 1;
  ScriptedRandom random = SimpleBots(2);
  Run(random);
  EXPECT_EQ(sink_.calls, (Strings{"BeginProgress 3", "StepProgress 0 of 3", "ProgressOpen yes",
                                  "PumpMessages", "StepProgress 1 of 3", "ProgressOpen no",
                                  "RestoreMainWindow", "PumpMessages", "EndProgress"}));
}

TEST_F(BotListRunTest, CancelAfterLineKLeavesKPlusOneLinesButNeverMoreThanTheCount) {
  const int count = 5;
  settings_.bot_count = count;
  for (int k = 0; k <= count + 1; ++k) {
    SCOPED_TRACE("closed after line " + std::to_string(k));
    Program("bots2.txt", kOldList);
    sink_ = RecordingSink();
    sink_.close_after_line = k;
    const int lines = std::min(k + 1, count);
    // Exactly the draws of `lines` bots: one more bot would exhaust the script.
    ScriptedRandom random = SimpleBots(lines);
    Run(random);
    EXPECT_EQ(ListFile(), Repeat(kGruntLine, lines));
    EXPECT_EQ(random.left(), 0u);
    EXPECT_EQ(sink_.Count("StepProgress"), static_cast<std::size_t>(lines));
    EXPECT_EQ(sink_.Count("RestoreMainWindow"), k < count ? 1u : 0u);
    EXPECT_EQ(sink_.calls.back(), "EndProgress");
    EXPECT_EQ(sink_.Count("EndProgress"), 1u);
  }
}

// What drawing the lines one after the other gives: the lines, how many were drawn, and the
// text of the failure that ended the drawing, if one did.
struct DrawnInTurn {
  std::string lines;
  std::int32_t count = 0;
  std::string failure;
};

// The first `lines` lines of a run over `settings`, drawn one after the other from `random`,
// which is left after their draws: what a run must match, however far ahead it draws.
DrawnInTurn DrawLinesInTurn(const RunSettings& settings, const InstallPaths& paths,
                            const NameList& names, RandomSource& random, std::int32_t lines) {
  ModelCatalogue catalogue(paths, NativeDirectoryReader(), settings.selected_models);
  DrawnInTurn drawn;
  try {
    for (; drawn.count < lines; ++drawn.count) {
      const ModelAndSkin bot = catalogue.ChooseModelAndSkin(random);
      const std::string& profile = settings.profiles[static_cast<std::size_t>(
          random.RandomIndex(static_cast<std::int32_t>(settings.profiles.size())))];
      const std::string_view name = names[static_cast<std::size_t>(
          random.RandomIndex(static_cast<std::int32_t>(names.size())))];
      AppendBotLine(drawn.lines, settings.dll, name, bot.model, bot.skin, settings.source, profile);
    }
  } catch (const IoError& error) {
    drawn.failure = error.what();
  }
  return drawn;
}

// The calls a RecordingSink closed after `close_after_line` gets from a run of `count` lines
// that shows `shown` of them.
Strings CallsInTurn(std::int32_t count, std::int32_t shown, std::optional<int> close_after_line) {
  Strings calls{"BeginProgress " + std::to_string(count)};
  for (std::int32_t line = 0; line < shown; ++line) {
    calls.push_back("StepProgress " + std::to_string(line) + " of " + std::to_string(count));
    const bool open = !close_after_line || line < *close_after_line;
    calls.push_back(open ? "ProgressOpen yes" : "ProgressOpen no");
    if (!open) calls.push_back("RestoreMainWindow");
    calls.push_back("PumpMessages");
  }
  calls.push_back("EndProgress");
  return calls;
}

// The lines are drawn on a thread of their own, batches ahead of the progress; that must not
// show: the same file, the same calls of the sink, the same failure, and the generator where
// drawing line by line leaves it, for runs that end, are cancelled at and around the edges of
// the drawing's batches, or fail.
TEST_F(BotListRunTest, DrawingAheadGivesTheRunOfDrawingInTurn) {
  Model("male", {"grunt.pcx", "grunt_i.pcx", "viper.pcx", "viper_i.pcx", "weapon.pcx"});
  Model("cyborg", {"oni911.pcx", "oni911_i.pcx", "ps9000.pcx"});
  Program("botnames.dat", "Alpha\r\nBravo\r\nCharlie\r\nDelta with a longer name\r\n");
  const NameList names = LoadNames(ProgramPath("botnames.dat"));
  // Models of one skin each: every first draw of one reads its folder, and the lines drawn
  // before each read go on in a batch of their own.
  Strings many = {"male", "cyborg"};
  for (int m = 0; m < 60; ++m) {
    many.push_back("model" + std::to_string(m));
    Model(many.back(), {"skin.pcx"});
  }
  // So many that their folders are read ahead on threads of their own.
  Strings very_many = many;
  for (int m = 60; m < 300; ++m) {
    very_many.push_back("model" + std::to_string(m));
    Model(very_many.back(), m % 7 == 0 ? Strings{"icon_i.pcx"} : Strings{"a.pcx", "b_i.pcx"});
  }
  struct Case {
    std::int32_t count;
    std::optional<int> close_after_line;
    bool with_missing_model;  // a selected model without a directory: its first draw fails
    bool many_models = false;
    bool read_ahead = false;  // over so many models that their folders are read ahead
  };
  const std::int32_t batch = static_cast<std::int32_t>(LineOutput::kBatchLines);
  const Case cases[] = {
      {0, std::nullopt, false},
      {1, std::nullopt, false},
      {3 * batch + 5, std::nullopt, false},
      {3 * batch + 5, 0, false},
      {3 * batch + 5, 1, false},
      {3 * batch + 5, 3, false},
      {3 * batch + 5, batch - 1, false},
      {3 * batch + 5, batch, false},
      {3 * batch + 5, 2 * batch + 7, false},
      {3 * batch + 5, 3 * batch + 4, false},
      {3 * batch + 5, std::nullopt, true},
      {3 * batch + 5, std::nullopt, false, true},
      {3 * batch + 5, 4, false, true},
      {3 * batch + 5, 37, false, true},
      {3 * batch + 5, 150, false, true},
      {3 * batch + 5, 2 * batch, false, true},
      {3 * batch + 5, std::nullopt, true, true},
      {3 * batch + 5, std::nullopt, false, false, true},
      {3 * batch + 5, 37, false, false, true},
      {3 * batch + 5, std::nullopt, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("count " + std::to_string(c.count) + ", closed after line " +
                 (c.close_after_line ? std::to_string(*c.close_after_line) : "none") +
                 (c.with_missing_model ? ", a model missing" : "") +
                 (c.many_models ? ", many models" : "") +
                 (c.read_ahead ? ", models read ahead" : ""));
    settings_.bot_count = c.count;
    settings_.selected_models = c.read_ahead    ? very_many
                                : c.many_models ? many
                                                : Strings{"male", "cyborg"};
    if (c.with_missing_model) settings_.selected_models.push_back("ghost");

    struct Outcome {
      std::string list;
      Strings calls;
      std::string failure;
      std::vector<std::int32_t> next_draws;
    };
    Program("bots2.txt", kOldList);
    sink_ = RecordingSink();
    sink_.close_after_line = c.close_after_line;
    UniformRandom random;
    random.Seed(99);
    Outcome ahead;
    try {
      Run(random);
    } catch (const IoError& error) {
      ahead.failure = error.what();
    }
    ahead.list = ListFile();
    ahead.calls = sink_.calls;
    for (int i = 0; i < 5; ++i) ahead.next_draws.push_back(random.RandomIndex(1000000));

    UniformRandom again;
    again.Seed(99);
    const std::int32_t lines =
        c.close_after_line ? std::min(*c.close_after_line + 1, c.count) : c.count;
    const DrawnInTurn drawn = DrawLinesInTurn(settings_, paths_, names, again, lines);
    Outcome in_turn;
    in_turn.failure = drawn.failure;
    in_turn.list = drawn.failure.empty() ? drawn.lines : kOldList;
    in_turn.calls = CallsInTurn(c.count, drawn.count, c.close_after_line);
    for (int i = 0; i < 5; ++i) in_turn.next_draws.push_back(again.RandomIndex(1000000));

    EXPECT_TRUE(ahead.list == in_turn.list) << "the list files differ";
    EXPECT_TRUE(ahead.calls == in_turn.calls) << "the sink was called differently";
    EXPECT_EQ(ahead.failure, in_turn.failure);
    EXPECT_EQ(ahead.next_draws, in_turn.next_draws);
    if (c.with_missing_model) {
      EXPECT_FALSE(in_turn.failure.empty());
      EXPECT_EQ(in_turn.list, kOldList);
    } else {
      EXPECT_EQ(sink_.Count("StepProgress"), static_cast<std::size_t>(lines));
    }
  }
}

// A cancel cuts the batch it is seen in while the drawing may be batches further on. On one
// core, with the cancelling thread let last whenever another can run, the drawing goes on at
// every hand-off the cut makes; the generator must still be where drawing in turn leaves it.
TEST_F(BotListRunTest, CancelOnOneCoreLeavesTheGeneratorWhereDrawingInTurnDoes) {
  Model("male", {"grunt.pcx", "grunt_i.pcx", "viper.pcx"});
  Model("cyborg", {"oni911.pcx", "ps9000.pcx"});
  Program("botnames.dat", "Alpha\r\nBravo\r\nCharlie\r\n");
  settings_.selected_models = {"male", "cyborg"};
  const auto batch = static_cast<std::int32_t>(LineOutput::kBatchLines);
  settings_.bot_count = 8 * batch;
  const NameList names = LoadNames(ProgramPath("botnames.dat"));
  // Lines to close after: early, at and around the edges of batches, deep in the run.
  const int closes[] = {0,
                        1,
                        batch - 1,
                        batch,
                        batch + 1,
                        2 * batch + 7,
                        3 * batch - 1,
                        4 * batch,
                        5 * batch + 3,
                        6 * batch + 100};
  for (const int close : closes) {
    SCOPED_TRACE("closed after line " + std::to_string(close));
    const std::uint64_t seed = 1000u + static_cast<std::uint64_t>(close);
    std::string list;
    std::vector<std::int32_t> next_draws;
    const bool pinned = testing::RunOnOneCore([&] {
      sink_ = RecordingSink();
      sink_.close_after_line = close;
      sink_.on_pump = [close](int line) {
        if (line == close + 1) testing::YieldToOtherThreads();
      };
      UniformRandom random;
      random.Seed(seed);
      Run(random);
      list = ListFile();
      for (int i = 0; i < 5; ++i) next_draws.push_back(random.RandomIndex(1000000));
    });
    if (!pinned) RecordProperty("one core", "the threads could not be held to one core");

    UniformRandom in_turn;
    in_turn.Seed(seed);
    const std::string expected =
        DrawLinesInTurn(settings_, paths_, names, in_turn, std::min(close + 1, settings_.bot_count))
            .lines;
    std::vector<std::int32_t> expected_draws;
    for (int i = 0; i < 5; ++i) expected_draws.push_back(in_turn.RandomIndex(1000000));
    EXPECT_TRUE(list == expected) << "the list file differs from the lines drawn in turn";
    EXPECT_EQ(next_draws, expected_draws);
  }
}

// Drawing ahead does not hold the progress back while model directories are read: the lines
// drawn before a model's folder is needed are shown before the drawing waits for it. Here the
// folder of the model drawn second can only be read once a line was shown; a drawing that
// kept its batch would wait for that in vain (the reader gives up after a while, so the test
// cannot hang). When that read then fails, the lines before it are shown and the failure comes
// out, as in a run whose reads wait for nothing.
TEST_F(BotListRunTest, DrawingAheadShowsTheLinesBeforeAFolderItWaitsFor) {
  Model("cyborg", {"oni911.pcx"});
  settings_.selected_models = {"male", "cyborg"};
  settings_.bot_count = kDrawAheadBots;
  constexpr std::uint64_t kSeed = 5;
  UniformRandom probe;
  probe.Seed(kSeed);
  const std::string second = probe.RandomIndex(2) == 0 ? "cyborg" : "male";

  // Called from the run's reading threads, several at once.
  class WaitingReader final : public DirectoryReader {
   public:
    WaitingReader(const std::atomic<bool>& shown, std::string model, bool wait, bool fails)
        : shown_(shown), model_(std::move(model)), wait_(wait), fails_(fails) {}
    bool IsDirectory(const std::string& path) const override {
      return NativeDirectoryReader().IsDirectory(path);
    }
    std::vector<DirEntry> Entries(const std::string& path) const override {
      if (IsFolderOf(path, model_)) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (wait_ && !shown_ && std::chrono::steady_clock::now() < give_up)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!shown_) waited_in_vain_ = true;
        if (fails_) return NativeDirectoryReader().Entries(path + "-gone");
      }
      return NativeDirectoryReader().Entries(path);
    }
    bool waited_in_vain() const { return waited_in_vain_; }

   private:
    const std::atomic<bool>& shown_;
    std::string model_;
    bool wait_;
    bool fails_;
    mutable std::atomic<bool> waited_in_vain_{false};
  };

  struct Outcome {
    std::size_t shown_lines = 0;
    bool failed = false;
    bool waited_in_vain = false;
  };
  const auto run = [&](bool wait, bool fails) {
    std::atomic<bool> shown{false};
    sink_ = RecordingSink();
    sink_.on_pump = [&shown](int) { shown = true; };
    const WaitingReader reader(shown, second, wait, fails);
    UniformRandom random;
    random.Seed(kSeed);
    Outcome outcome;
    try {
      BotListRun(settings_, paths_, sink_, random, reader, names_);
    } catch (const IoError& error) {
      EXPECT_EQ(error.code(), kFileNotFound);
      outcome.failed = true;
    }
    outcome.shown_lines = sink_.Count("StepProgress");
    outcome.waited_in_vain = wait && reader.waited_in_vain();
    return outcome;
  };
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "the second model's read fails" : "the second model's read succeeds");
    const Outcome waiting = run(true, fails);
    const Outcome direct = run(false, fails);
    EXPECT_FALSE(waiting.waited_in_vain);
    EXPECT_EQ(waiting.failed, fails);
    EXPECT_EQ(direct.failed, fails);
    EXPECT_EQ(waiting.shown_lines, direct.shown_lines);
    if (!fails) {
      EXPECT_EQ(waiting.shown_lines, static_cast<std::size_t>(kDrawAheadBots));
    }
  }
}

TEST_F(BotListRunTest, CountZeroEmptiesAnExistingListFile) {
  Program("bots2.txt", kOldList);
  settings_.bot_count = 0;
  ScriptedRandom random;
  Run(random);
  EXPECT_TRUE(fs::exists(ProgramPath("bots2.txt")));
  EXPECT_EQ(fs::file_size(ProgramPath("bots2.txt")), 0u);
  EXPECT_EQ(sink_.calls, (Strings{"BeginProgress 0", "EndProgress"}));
  EXPECT_TRUE(random.draws().empty());
  EXPECT_EQ(names_, Strings{"Alpha"});
}

TEST_F(BotListRunTest, RefusalsShowTheirNoticesAndTouchNothing) {
  // The directory is shown lowercased where names ignore case.
  const std::string shown_dir =
      kNativeStyle.names_ignore_case ? AsciiLower(ProgramPath("")) : ProgramPath("");
  const std::string missing =
      "ERROR: Could not load Bot names list!\r\r" + shown_dir + "Names.LST does not exist";
  const std::string empty = "ERROR: Names.LST contains no data!";
  enum class NamesFile { kGood, kMissing, kEmpty, kNulFirst, kDirectory };
  struct Case {
    const char* label;
    NamesFile names_file;
    bool models;
    Strings notices;
  };
  const Case cases[] = {
      {"names file missing", NamesFile::kMissing, true, {missing}},
      {"names file is a directory", NamesFile::kDirectory, true, {missing}},
      {"names file empty", NamesFile::kEmpty, true, {empty}},
      {"names file starts with NUL", NamesFile::kNulFirst, true, {empty}},
      {"no model selected", NamesFile::kGood, false, {kNoModelsNotice}},
      {"names missing and no model", NamesFile::kMissing, false, {missing, kNoModelsNotice}},
      {"names empty and no model", NamesFile::kEmpty, false, {empty, kNoModelsNotice}},
  };
  settings_.names_file_name = "Names.LST";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(ProgramPath(""));
    dir_.MakeDir("Game/Yarrowin");
    Program("bots2.txt", kOldList);
    switch (c.names_file) {
      case NamesFile::kGood:
        Program("Names.LST", "Alpha\r\n");
        break;
      case NamesFile::kMissing:
        break;
      case NamesFile::kEmpty:
        Program("Names.LST", "");
        break;
      case NamesFile::kNulFirst:
        Program("Names.LST", std::string("\0Alpha\r\n", 8));
        break;
      case NamesFile::kDirectory:
        dir_.MakeDir("Game/Yarrowin/Names.LST");
        break;
    }
    const std::set<std::string> before = ProgramDirEntries();
    settings_.selected_models = c.models ? Strings{"male"} : Strings{};
    sink_ = RecordingSink();

    ScriptedRandom random;
    Run(random);
    EXPECT_EQ(sink_.notices, c.notices);
    EXPECT_EQ(sink_.calls, Strings(c.notices.size(), "ShowNotice"));
    EXPECT_EQ(ListFile(), kOldList);
    EXPECT_EQ(ProgramDirEntries(), before);
    EXPECT_TRUE(random.draws().empty());
  }
}

TEST_F(BotListRunTest, NegativeCountFailsBeforeProgressAndWritesNothing) {
  for (const std::int32_t count : {-1, INT32_MIN}) {
    SCOPED_TRACE(count);
    Program("bots2.txt", kOldList);
    sink_ = RecordingSink();
    settings_.bot_count = count;
    ScriptedRandom random;
    try {
      Run(random);
      ADD_FAILURE() << "a negative count was accepted";
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find("negative"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(sink_.calls.empty());
    EXPECT_EQ(ListFile(), kOldList);
    EXPECT_EQ(ProgramDirEntries(), (std::set<std::string>{"botnames.dat", "bots2.txt"}));
  }
}

TEST_F(BotListRunTest, FailureInTheMiddleKeepsTheEarlierListFile) {
  Model("cyborg", {"oni911.pcx"});
  settings_.selected_models = {"male", "cyborg"};
  struct Case {
    const char* label;
    bool list_existed;
    std::int32_t count;
    int failing_line;  // the line after which the failure is set up
  };
  const Case cases[] = {
      // cyborg's directory is gone before line 3 draws it first. The lines are drawn ahead of
      // the progress, so it goes before the run: a folder is read when its model is first
      // drawn, not when the line before it is shown.
      {"model directory removed, list existed", true, 5, 2},
      {"model directory removed, no list before", false, 5, 2},
      // The window fails long after the first megabyte went to disk.
      {"progress window fails", true, 40000, 30000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Model("cyborg", {"oni911.pcx"});
    fs::remove(ProgramPath("bots2.txt"));
    if (c.list_existed) Program("bots2.txt", kOldList);
    const std::set<std::string> before = ProgramDirEntries();
    const bool remove_model = c.count < 1000;
    settings_.bot_count = c.count;
    sink_ = RecordingSink();
    sink_.on_pump = [&](int line) {
      // The list file is replaced only at the end, so it is as it was while the run goes.
      if (line == 1) {
        EXPECT_EQ(ListFile(), c.list_existed ? kOldList : "");
      }
      if (line == c.failing_line && !remove_model) throw std::runtime_error("window gone");
    };
    if (remove_model) fs::remove_all(ModelPath("cyborg"));
    ScriptedRandom random;
    if (remove_model) {
      random.Push({0, 0, 0, 0, 0, 0, 0, 0});  // two bots of male
      random.Push({1});                       // then cyborg
    } else {
      for (int i = 0; i < c.failing_line; ++i) random.Push({i % 2, 0, i % 6, 0});
    }

    try {
      Run(random);
      ADD_FAILURE() << "the run did not fail";
    } catch (const IoError& error) {
      EXPECT_TRUE(remove_model);
      EXPECT_EQ(error.code(), kFileNotFound);
    } catch (const std::runtime_error& error) {
      EXPECT_FALSE(remove_model);
      EXPECT_STREQ(error.what(), "window gone");
    }
    EXPECT_EQ(random.left(), 0u);
    EXPECT_EQ(fs::exists(ProgramPath("bots2.txt")), c.list_existed);
    EXPECT_EQ(ListFile(), c.list_existed ? kOldList : "");
    EXPECT_EQ(ProgramDirEntries(), before);
    EXPECT_EQ(sink_.Count("StepProgress"), static_cast<std::size_t>(c.failing_line));
    EXPECT_EQ(sink_.calls.back(), "EndProgress");
    EXPECT_EQ(sink_.Count("EndProgress"), 1u);
  }
}

TEST_F(BotListRunTest, StopAskedForDuringTheRunKeepsTheEarlierListFile) {
  // Whichever line the stop comes after, the list stays as it was and nothing is left behind.
  for (const bool list_existed : {true, false}) {
    SCOPED_TRACE(list_existed ? "list existed" : "no list before");
    fs::remove(ProgramPath("bots2.txt"));
    if (list_existed) Program("bots2.txt", kOldList);
    const std::set<std::string> before = ProgramDirEntries();
    settings_.bot_count = 5;
    sink_ = RecordingSink();
    sink_.on_pump = [](int line) {
      if (line == 3) platform::RequestStop(15);
    };
    ScriptedRandom random = SimpleBots(3);
    try {
      Run(random);
      ADD_FAILURE() << "the run did not stop";
    } catch (const RunStopped& stopped) {
      EXPECT_EQ(stopped.reason(), 15);
    }
    platform::RequestStop(0);
    EXPECT_EQ(random.left(), 0u);
    EXPECT_EQ(fs::exists(ProgramPath("bots2.txt")), list_existed);
    EXPECT_EQ(ListFile(), list_existed ? kOldList : "");
    EXPECT_EQ(ProgramDirEntries(), before);
    EXPECT_EQ(sink_.Count("StepProgress"), 3u);
    EXPECT_EQ(sink_.calls.back(), "EndProgress");
  }
}

TEST_F(BotListRunTest, SelectionWithoutUsableSkinsFailsWithItsOwnErrorAndStaysUsable) {
  fs::remove(ModelPath("male/grunt.pcx"));
  Model("male", {"grunt_i.pcx", "weapon.pcx"});
  Model("cyborg", {"readme.txt"});
  Program("bots2.txt", kOldList);
  settings_.selected_models = {"male", "cyborg"};
  settings_.profiles = {"hunk"};
  settings_.bot_count = 5;
  UniformRandom random;
  random.Seed(7);
  EXPECT_THROW(Run(random), NoUsableSkinError);
  EXPECT_EQ(sink_.calls, (Strings{"BeginProgress 5", "EndProgress"}));
  EXPECT_EQ(ListFile(), kOldList);
  EXPECT_EQ(ProgramDirEntries(), (std::set<std::string>{"botnames.dat", "bots2.txt"}));

  // Once a usable skin is there the next run works; male still never gives one.
  Model("cyborg", {"oni911.pcx"});
  sink_ = RecordingSink();
  Run(random);
  EXPECT_EQ(
      ListFile(),
      Repeat("\"gladiator.dll\" \"Alpha\" \"cyborg/oni911\" \"bots/chardemo.c\" \"hunk\"\r\n", 5));
}

TEST_F(BotListRunTest, ListFileInAMissingDirectoryIsAnInvalidFilename) {
  Program("bots2.txt", kOldList);
  for (const char* name : {"missing/bots2.txt", "botnames.dat/bots2.txt"}) {
    SCOPED_TRACE(name);
    settings_.list_file_name = name;
    sink_ = RecordingSink();
    ScriptedRandom random = SimpleBots(1);
    try {
      Run(random);
      ADD_FAILURE() << "no error";
    } catch (const IoError& error) {
      EXPECT_EQ(error.code(), kInvalidFilename);
      EXPECT_STREQ(error.what(), "Invalid filename");
    }
    EXPECT_EQ(sink_.calls, (Strings{"BeginProgress 50", "EndProgress"}));
    EXPECT_EQ(ListFile(), kOldList);
  }

  // A subdirectory that exists takes the list, and nothing else is left there.
  dir_.MakeDir("Game/Yarrowin/lists");
  settings_.list_file_name = "lists/bots2.txt";
  settings_.bot_count = 1;
  sink_ = RecordingSink();
  ScriptedRandom random = SimpleBots(1);
  Run(random);
  EXPECT_EQ(ReadFileBytes(ProgramPath("lists/bots2.txt")), kGruntLine);
  EXPECT_EQ(std::distance(fs::directory_iterator(ProgramPath("lists")), fs::directory_iterator()),
            1);
}

TEST_F(BotListRunTest, NamesFileEditedBetweenRunsIsSeen) {
  settings_.bot_count = 1;
  ScriptedRandom first = SimpleBots(1);
  Run(first);
  EXPECT_EQ(ListFile(), kGruntLine);

  Program("botnames.dat", "Zulu\r\nYankee");
  ScriptedRandom second({0, 0, 0, 1});
  Run(second);
  EXPECT_EQ(ListFile(),
            "\"gladiator.dll\" \"Yankee\" \"male/grunt\" \"bots/chardemo.c\" \"hunk\"\r\n");
  EXPECT_EQ(names_, (Strings{"Zulu", "Yankee"}));
  EXPECT_EQ(second.draws().back(), (std::pair<std::int32_t, std::int32_t>{2, 1}));
}

TEST_F(BotListRunTest, ListFileNamesOfUpTo255BytesWork) {
  // The new file's hidden name beside the list is longer than the list's name; it must not be
  // what refuses the run.
  for (const std::size_t length : {244u, 250u, 255u}) {
    SCOPED_TRACE(length);
    const std::string name = std::string(length - 4, 'L') + ".txt";
    settings_.list_file_name = name;
    settings_.bot_count = 2;
    std::set<std::string> expected = ProgramDirEntries();
    expected.insert(name);
    sink_ = RecordingSink();
    ScriptedRandom random = SimpleBots(2);
    Run(random);
    EXPECT_EQ(ReadFileBytes(ProgramPath(name)), Repeat(kGruntLine, 2));
    EXPECT_EQ(ProgramDirEntries(), expected);
  }
}

#ifndef _WIN32

TEST_F(BotListRunTest, UnopenableNamesFileEndsTheRunWithCannotOpen) {
  // Root reads every file whatever its mode; a FIFO is a names file that exists and that
  // cannot be read as one, for root too.
  const std::string names = ProgramPath("botnames.dat");
  fs::remove(names);
  ASSERT_EQ(::mkfifo(names.c_str(), 0644), 0) << std::strerror(errno);
  Program("bots2.txt", kOldList);
  for (const bool models : {true, false}) {
    SCOPED_TRACE(models ? "with models" : "without models");
    settings_.selected_models = models ? Strings{"male"} : Strings{};
    sink_ = RecordingSink();
    ScriptedRandom random;
    try {
      Run(random);
      ADD_FAILURE() << "no error";
    } catch (const IoError& error) {
      EXPECT_EQ(std::string(error.what()), "Cannot open file " + names);
    }
    // The run stops at the names file: no notice, no progress, nothing written.
    EXPECT_TRUE(sink_.calls.empty());
    EXPECT_EQ(ListFile(), kOldList);
    EXPECT_EQ(ProgramDirEntries(), (std::set<std::string>{"botnames.dat", "bots2.txt"}));
  }
}

// Makes a socket file at `path`; the socket itself is closed at once, the node stays.
bool MakeSocketNode(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

TEST_F(BotListRunTest, ListFileThatIsNoRegularFileIsRefusedAndStays) {
  // A rename over such a node would put a plain file where the system expects the node; as
  // root a link to /dev/null would replace /dev/null. The nodes live in a folder of the
  // test's own; device nodes need root (CAP_MKNOD).
  struct Node {
    const char* label;
    std::function<bool(const std::string&)> make;
  };
  const Node nodes[] = {
      {"character device",
       [](const std::string& at) {
         return ::mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
       }},
      {"block device",
       [](const std::string& at) {
         return ::mknod(at.c_str(), S_IFBLK | 0600, makedev(7, 0)) == 0;
       }},
      {"fifo", [](const std::string& at) { return ::mkfifo(at.c_str(), 0644) == 0; }},
      {"socket", MakeSocketNode},
  };
  const std::string list = ProgramPath("bots2.txt");
  const std::string nodes_dir = dir_.MakeDir("nodes");
  settings_.bot_count = 1;
  for (const Node& node : nodes) {
    for (const bool via_link : {false, true}) {
      SCOPED_TRACE(std::string(node.label) + (via_link ? " behind a link" : ""));
      fs::remove(list);
      const std::string at = via_link ? nodes_dir + "/node" : list;
      fs::remove(at);
      if (!node.make(at)) {
        RecordProperty(node.label, std::string("not made: ") + std::strerror(errno));
        continue;
      }
      if (via_link) fs::create_symlink(at, list);
      struct stat before {};
      ASSERT_EQ(::lstat(at.c_str(), &before), 0);
      const std::set<std::string> entries = ProgramDirEntries();

      sink_ = RecordingSink();
      ScriptedRandom random = SimpleBots(1);
      try {
        Run(random);
        ADD_FAILURE() << "the run replaced the node";
      } catch (const IoError& error) {
        EXPECT_EQ(error.code(), kFileAccessDenied);
        EXPECT_STREQ(error.what(), "File access denied");
      }
      EXPECT_EQ(sink_.calls, (Strings{"BeginProgress 1", "EndProgress"}));
      struct stat after {};
      ASSERT_EQ(::lstat(at.c_str(), &after), 0);
      EXPECT_EQ(after.st_mode, before.st_mode);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_rdev, before.st_rdev);
      EXPECT_EQ(fs::is_symlink(list), via_link);
      EXPECT_EQ(ProgramDirEntries(), entries);
      if (via_link) {
        EXPECT_EQ(std::distance(fs::directory_iterator(nodes_dir), {}), 1);
      }
    }
  }
  // A regular file in the node's place is written again.
  fs::remove(list);
  Program("bots2.txt", kOldList);
  sink_ = RecordingSink();
  ScriptedRandom random = SimpleBots(1);
  Run(random);
  EXPECT_EQ(ListFile(), kGruntLine);
}

TEST_F(BotListRunTest, ReplacedListFileKeepsItsMode) {
  const std::string list = Program("bots2.txt", kOldList);
  ASSERT_EQ(::chmod(list.c_str(), 0604), 0);
  settings_.bot_count = 1;
  ScriptedRandom random = SimpleBots(1);
  Run(random);
  struct stat st {};
  ASSERT_EQ(::stat(list.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(ListFile(), kGruntLine);

  // A new list file gets the mode any new file gets.
  fs::remove(list);
  const mode_t mask = ::umask(027);
  ScriptedRandom again = SimpleBots(1);
  Run(again);
  ::umask(mask);
  ASSERT_EQ(::stat(list.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(BotListRunTest, ListFileThatIsALinkStaysALink) {
  const std::string real = dir_.WriteFile("elsewhere/mine.txt", kOldList);
  fs::create_symlink(real, ProgramPath("bots2.txt"));
  settings_.bot_count = 1;
  ScriptedRandom random = SimpleBots(1);
  Run(random);
  EXPECT_TRUE(fs::is_symlink(ProgramPath("bots2.txt")));
  EXPECT_EQ(ReadFileBytes(real), kGruntLine);
}

// A file system mounted for one test and detached when it ends.
class Mount {
 public:
  Mount(const std::string& source, const std::string& target, const char* type, unsigned long flags,
        const char* options)
      : target_(target) {
    if (::mount(source.c_str(), target.c_str(), type, flags, options) == 0) {
      mounted_ = true;
    } else {
      error_ = std::strerror(errno);
    }
  }
  ~Mount() {
    if (mounted_) ::umount2(target_.c_str(), MNT_DETACH);
  }
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }
  /// Makes a bind mount read-only, which stops root as well.
  bool RemountReadOnly() {
    if (::mount("none", target_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0) {
      return true;
    }
    error_ = std::strerror(errno);
    return false;
  }

 private:
  std::string target_;
  bool mounted_ = false;
  std::string error_;
};

TEST_F(BotListRunTest, FullFileSystemGivesDiskFullAndKeepsTheEarlierList) {
  // ProgramDir on a 64 KiB tmpfs: the run's bytes do not fit, whether the failing write
  // comes while running (20000 lines) or at the end (2000 lines).
  Mount small("tmpfs", ProgramPath(""), "tmpfs", 0, "size=64k,mode=0755");
  if (!small.mounted())
    GTEST_SKIP() << "mounting a small tmpfs needs root with CAP_SYS_ADMIN (" << small.error()
                 << ")";
  Program("botnames.dat", "Alpha\r\n");
  Program("bots2.txt", kOldList);
  for (const std::int32_t count : {20000, 2000}) {
    SCOPED_TRACE(count);
    settings_.bot_count = count;
    sink_ = RecordingSink();
    UniformRandom random;
    try {
      Run(random);
      ADD_FAILURE() << "a list that does not fit was reported as written";
    } catch (const IoError& error) {
      EXPECT_EQ(error.code(), kDiskFull);
      EXPECT_STREQ(error.what(), "Disk full");
    }
    EXPECT_EQ(ListFile(), kOldList);
    EXPECT_EQ(ProgramDirEntries(), (std::set<std::string>{"botnames.dat", "bots2.txt"}));
    EXPECT_EQ(sink_.calls.back(), "EndProgress");
    EXPECT_EQ(sink_.Count("EndProgress"), 1u);
  }
  // The space of the failed runs is given back: a list that fits is written.
  settings_.bot_count = 10;
  sink_ = RecordingSink();
  ScriptedRandom random = SimpleBots(10);
  Run(random);
  EXPECT_EQ(ListFile(), Repeat(kGruntLine, 10));
}

TEST_F(BotListRunTest, ReadOnlyFileSystemGivesFileAccessDenied) {
  Program("bots2.txt", kOldList);
  Mount bind(ProgramPath(""), ProgramPath(""), nullptr, MS_BIND, nullptr);
  if (!bind.mounted())
    GTEST_SKIP() << "a read-only bind mount needs root with CAP_SYS_ADMIN (" << bind.error() << ")";
  if (!bind.RemountReadOnly()) {
    GTEST_SKIP() << "cannot make a bind mount read-only here (" << bind.error() << ")";
  }
  for (const char* list : {"bots2.txt", "new.txt"}) {
    SCOPED_TRACE(list);
    settings_.list_file_name = list;
    sink_ = RecordingSink();
    ScriptedRandom random = SimpleBots(1);
    try {
      Run(random);
      ADD_FAILURE() << "no error on a read-only file system";
    } catch (const IoError& error) {
      EXPECT_EQ(error.code(), kFileAccessDenied);
      EXPECT_STREQ(error.what(), "File access denied");
    }
    EXPECT_EQ(sink_.calls, (Strings{"BeginProgress 50", "EndProgress"}));
    EXPECT_EQ(ListFile(), kOldList);
    EXPECT_EQ(ProgramDirEntries(), (std::set<std::string>{"botnames.dat", "bots2.txt"}));
  }
}

#endif  // _WIN32

// ---------------------------------------------------------------------------------------------
// Folders that hang, stops and cancels while a line or the writing waits, and helper threads
// that the system refuses what they need.

// A reader of the real folders in which those of one model hang until released, as on a dead
// network mount that lets a signal interrupt a read (on POSIX the hang is a read of a pipe
// nobody writes to, which a stop's wake-up interrupts; on Windows a wait that nothing
// interrupts). It is called from the run's threads, several at once; when it goes, it lets
// its hanging reads go and waits until none is under way, so that no thread a run left in a
// read outlives it.
class HangingReader final : public DirectoryReader {
 public:
  explicit HangingReader(std::string model) : model_(std::move(model)) {
#ifndef _WIN32
    if (::pipe(pipe_) != 0) pipe_[0] = pipe_[1] = -1;
#endif
  }
  ~HangingReader() override {
    Release();
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::minutes(1), [&] { return active_ == 0; });
#ifndef _WIN32
    if (pipe_[0] >= 0) ::close(pipe_[0]);
#endif
  }
  bool IsDirectory(const std::string& path) const override {
    return NativeDirectoryReader().IsDirectory(path);
  }
  std::vector<DirEntry> Entries(const std::string& path) const override {
    {
      const std::lock_guard lock(mutex_);
      ++active_;
    }
    struct Leave {
      const HangingReader& reader;
      ~Leave() {
        const std::lock_guard lock(reader.mutex_);
        --reader.active_;
        reader.changed_.notify_all();
      }
    } leave{*this};
    if (IsFolderOf(path, model_)) Hang();
    return NativeDirectoryReader().Entries(path);
  }
  // Waits until a read hangs, a minute at most; whether one does.
  bool WaitUntilHung() const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::minutes(1), [&] { return hung_ > 0; });
  }
  // Whether a read hangs now.
  bool Hanging() const {
    const std::lock_guard lock(mutex_);
    return hung_ > 0 && !released_ && active_ > 0;
  }
  void Release() {
    const std::lock_guard lock(mutex_);
    released_ = true;
#ifndef _WIN32
    if (pipe_[1] >= 0) ::close(pipe_[1]);
    pipe_[1] = -1;
#endif
    changed_.notify_all();
  }

 private:
  void Hang() const {
    std::unique_lock lock(mutex_);
    ++hung_;
    changed_.notify_all();
#ifndef _WIN32
    if (released_) return;
    lock.unlock();
    char byte = 0;
    // Ends at the release, when the pipe's writing end is closed; a stop's wake-up makes it
    // fail with EINTR, as a read of an interruptible file system does.
    while (::read(pipe_[0], &byte, 1) < 0) {
      if (errno != EINTR) break;
      if (const int reason = platform::StopRequested()) throw RunStopped(reason);
    }
#else
    changed_.wait(lock, [&] { return released_; });
#endif
  }

  std::string model_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  mutable int active_ = 0;
  mutable int hung_ = 0;
  bool released_ = false;
#ifndef _WIN32
  int pipe_[2] = {-1, -1};
#endif
};

// Runs `run` and waits a minute at most for it to end; what it threw. A run that does not end
// fails the test, and `release` then lets it end.
std::exception_ptr RunWithin(const std::function<void()>& run,
                             const std::function<void()>& release) {
  return testing::RunWithin(std::chrono::minutes(1), run, [&] {
    ADD_FAILURE() << "the run did not end while a folder read or a write hung";
    release();
  });
}

// A generator that never draws one entry of a selection of `size`: the model there is never
// drawn, whatever the seed.
class AvoidingRandom final : public RandomSource {
 public:
  AvoidingRandom(std::uint64_t seed, std::int32_t size, std::int32_t avoided)
      : size_(size), avoided_(avoided) {
    inner_.Seed(seed);
  }
  std::int32_t RandomIndex(std::int32_t n) override {
    const std::int32_t value = inner_.RandomIndex(n);
    return n == size_ && value == avoided_ ? (value + 1) % n : value;
  }
  std::unique_ptr<RandomSource> Copy() const override {
    return std::make_unique<AvoidingRandom>(*this);
  }
  void CopyFrom(const RandomSource& other) override {
    *this = dynamic_cast<const AvoidingRandom&>(other);
  }

 private:
  UniformRandom inner_;
  std::int32_t size_;
  std::int32_t avoided_;
};

// The lines of a list file that name `model`.
std::size_t LinesOf(const std::string& list, const std::string& model) {
  std::size_t lines = 0;
  for (std::size_t at = list.find("\" \"" + model + "/"); at != std::string::npos;
       at = list.find("\" \"" + model + "/", at + 1))
    ++lines;
  return lines;
}

// A folder that hangs is never waited for unless its model is drawn: a run that reads the
// folders ahead ends, with its list in place, while that read still hangs.
TEST_F(BotListRunTest, AFolderThatHangsHoldsNoRunThatDoesNotDrawItsModel) {
  Strings models;
  for (int m = 0; m < 300; ++m) {
    models.push_back("model" + std::to_string(m));
    Model(models.back(), {"a.pcx"});
  }
  models.push_back("slow");
  Model("slow", {"b.pcx"});
  settings_.selected_models = models;
  settings_.bot_count = kDrawAheadBots;
  Program("bots2.txt", kOldList);
  HangingReader reader("slow");
  AvoidingRandom random(3, static_cast<std::int32_t>(models.size()),
                        static_cast<std::int32_t>(models.size() - 1));
  const std::exception_ptr failure =
      RunWithin([&] { BotListRun(settings_, paths_, sink_, random, reader, names_); },
                [&] { reader.Release(); });
  EXPECT_FALSE(failure);
  EXPECT_TRUE(reader.Hanging()) << "the slow folder was never read ahead, or not waited for";
  const std::string list = ListFile();
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), kDrawAheadBots);
  EXPECT_EQ(LinesOf(list, "slow"), 0u);
}

// A stop, or a Cancel in the windows, while a drawn model's folder hangs ends the run at once:
// a stop keeps the earlier list; a Cancel keeps the lines shown before the line that waits.
TEST_F(BotListRunTest, AStopOrCancelWhileADrawnFolderHangsEndsTheRun) {
  Model("slow", {"b.pcx"});
  settings_.selected_models = {"male", "slow"};
  struct Case {
    const char* label;
    std::int32_t count;
    bool windows;  // the sink handles events while a line waits
    bool cancel;   // a Cancel, else a stop
  };
  const Case cases[] = {
#ifndef _WIN32
      // On a console the drawing reads a folder no thread has begun itself: the stop wakes it
      // out of the read.
      {"a stop, drawing ahead, on a console", kDrawAheadBots, false, false},
#endif
      {"a stop, drawing ahead, in the windows", kDrawAheadBots, true, false},
      {"a stop, drawing in turn, in the windows", 50, true, false},
      {"a cancel, drawing ahead", kDrawAheadBots, true, true},
      {"a cancel, drawing in turn", 50, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    settings_.bot_count = c.count;
    Program("bots2.txt", kOldList);
    sink_ = RecordingSink();
    sink_.handles_events = c.windows;
    HangingReader reader("slow");
    if (c.cancel) sink_.while_waiting = [&reader] { return !reader.Hanging(); };
    std::thread stopper([&] {
      if (!c.cancel && reader.WaitUntilHung()) platform::RequestStop(15);
    });
    UniformRandom random;
    random.Seed(11);
    const std::exception_ptr failure =
        RunWithin([&] { BotListRun(settings_, paths_, sink_, random, reader, names_); },
                  [&] { reader.Release(); });
    stopper.join();
    platform::RequestStop(0);
    EXPECT_EQ(sink_.calls.back(), "EndProgress");
    const std::string list = ListFile();
    if (c.cancel) {
      EXPECT_FALSE(failure);
      EXPECT_EQ(sink_.Count("RestoreMainWindow"), 1u);
      // Every line shown is in the list, and they are all of the model that could be read.
      EXPECT_EQ(static_cast<std::size_t>(std::count(list.begin(), list.end(), '\n')),
                sink_.Count("StepProgress"));
      EXPECT_EQ(LinesOf(list, "male"), sink_.Count("StepProgress"));
    } else {
      bool stopped = false;
      try {
        if (failure) std::rethrow_exception(failure);
      } catch (const RunStopped& stop) {
        stopped = stop.reason() == 15;
      } catch (...) {
      }
      EXPECT_TRUE(stopped) << "the run did not end as stopped";
      EXPECT_TRUE(list == kOldList) << "the stopped run changed the list file";
    }
  }
}

// Helper threads are only a saving: where the system refuses them what they need (here a
// descriptor or memory whenever two folders are read at once, as when the process may open
// only a few files), the run still writes the list of drawing in turn.
TEST_F(BotListRunTest, ReadingThreadsRefusedADescriptorOrMemoryChangeNothing) {
  Program("botnames.dat", "Alpha\r\nBravo\r\nCharlie\r\n");
  const NameList names = LoadNames(ProgramPath("botnames.dat"));
  Strings models;
  for (int m = 0; m < 300; ++m) {
    models.push_back("model" + std::to_string(m));
    Model(models.back(), m % 9 == 0 ? Strings{"icon_i.pcx"} : Strings{"a.pcx", "b_i.pcx", "c.pcx"});
  }
  settings_.selected_models = models;
  settings_.bot_count = kDrawAheadBots;

  class CrowdedReader final : public DirectoryReader {
   public:
    explicit CrowdedReader(bool memory) : memory_(memory) {}
    bool IsDirectory(const std::string& path) const override {
      return NativeDirectoryReader().IsDirectory(path);
    }
    std::vector<DirEntry> Entries(const std::string& path) const override {
      struct Inside {
        std::atomic<int>& count;
        const int before;
        explicit Inside(std::atomic<int>& c) : count(c), before(c.fetch_add(1)) {}
        ~Inside() { count.fetch_sub(1); }
      } inside{reading_};
      // Long enough for the reads of several threads to meet.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      if (inside.before > 0 || reading_.load() > 1) {
        refused_.fetch_add(1);
        if (memory_) throw std::bad_alloc();
        throw IoError(kTooManyOpenFiles);
      }
      return NativeDirectoryReader().Entries(path);
    }
    int refused() const { return refused_.load(); }

   private:
    bool memory_;
    mutable std::atomic<int> reading_{0};
    mutable std::atomic<int> refused_{0};
  };

  UniformRandom in_turn;
  in_turn.Seed(23);
  const DrawnInTurn expected =
      DrawLinesInTurn(settings_, paths_, names, in_turn, settings_.bot_count);
  ASSERT_TRUE(expected.failure.empty());
  for (const bool memory : {false, true}) {
    SCOPED_TRACE(memory ? "memory refused" : "a descriptor refused");
    sink_ = RecordingSink();
    const CrowdedReader reader(memory);
    UniformRandom random;
    random.Seed(23);
    std::string failure;
    try {
      BotListRun(settings_, paths_, sink_, random, reader, names_);
    } catch (const std::exception& error) {
      failure = error.what();
    }
    EXPECT_EQ(failure, "");
    EXPECT_TRUE(ListFile() == expected.lines) << "the list differs from drawing in turn";
    RecordProperty(memory ? "refused for memory" : "refused for descriptors", reader.refused());
  }
}

#ifndef _WIN32
// A stop while the list goes to a pipe nobody reads ends the run: the writing is woken out of
// its write. (Through the program with a FIFO: tests/e2e/command_line_test.sh.)
TEST_F(BotListRunTest, AStopWhileTheWritingWaitsOnAFullPipeEndsTheRun) {
  settings_.bot_count = kDrawAheadBots * 10;
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  std::atomic<bool> writing{false};
  // As the command line writes to standard output: a write that a stop interrupted ends it.
  const ListWrite write = [&](std::string_view bytes) {
    writing = true;
    while (!bytes.empty()) {
      const ssize_t n = ::write(pipe_ends[1], bytes.data(), bytes.size());
      if (n < 0) {
        if (const int reason = platform::StopRequested()) throw RunStopped(reason);
        if (errno == EINTR) continue;
        throw IoError(kIoDeviceError);
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  };
  std::atomic<bool> gone{false};
  std::thread stopper([&] {
    while (!writing && !gone) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    platform::RequestStop(15);
  });
  UniformRandom random;
  random.Seed(2);
  const std::exception_ptr failure = RunWithin(
      [&] { BotListRun(settings_, paths_, sink_, random, NativeDirectoryReader(), names_, write); },
      [&] {
        // Lets the write go on, into nothing.
        ::close(pipe_ends[0]);
        pipe_ends[0] = -1;
      });
  gone = true;
  stopper.join();
  platform::RequestStop(0);
  bool stopped = false;
  try {
    if (failure) std::rethrow_exception(failure);
  } catch (const RunStopped& stop) {
    stopped = stop.reason() == 15;
  } catch (...) {
  }
  EXPECT_TRUE(stopped) << "the run did not end as stopped";
  EXPECT_EQ(sink_.calls.back(), "EndProgress");
  if (pipe_ends[0] >= 0) ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
}
#endif

}  // namespace
}  // namespace yarrowin
