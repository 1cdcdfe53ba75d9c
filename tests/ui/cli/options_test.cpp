/*
 * Checks how the command line is read, from single values up to whole argument lists. ReadCount
 * and SplitModels are tried alone first, then ParseOptions, which returns options together with an
 * error text that is empty when the arguments are accepted. The larger tests are tables whose rows
 * hold an argument list without the program's name and the expected result, and one loop runs each
 * table. Accepted lines and refused lines have separate tables, so a change in the rules for
 * options usually needs a row in one of them.
 */
#include "ui/cli/options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "generator/install_paths.h"

namespace yarrowin::cli {
namespace {

using Args = std::vector<std::string>;
using Names = std::vector<std::string>;

// Blanks around the number and one leading sign are accepted, but nothing may stand between sign
// and digits or after the digits. The range is exactly that of a 32-bit signed integer: 2147483647
// is read, while 2147483648 is refused rather than clamped or wrapped.
TEST(ReadCountTest, ReadsAsTheSpinEditButRefusesWhatIsNoNumber) {
  const struct {
    std::string text;
    // An empty optional means that the text was refused, which keeps it apart from a real zero as
    // read from "0", "-0" or "000".
    std::optional<std::int32_t> count;
  } cases[] = {
      {"50", 50},
      {"  7 ", 7},
      {"\t+12\n", 12},
      {"-30", -30},
      {"0", 0},
      {"-0", 0},
      {"000", 0},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"+", std::nullopt},
      {"ten", std::nullopt},
      {"1e3", std::nullopt},
      {"12abc", std::nullopt},
      {"- 5", std::nullopt},
      {"0x10", std::nullopt},
      {"1 000", std::nullopt},
  };
  // The quotes in the message make an empty or blank text visible when its row fails.
  for (const auto& c : cases) EXPECT_EQ(ReadCount(c.text), c.count) << "'" << c.text << "'";
}

// Pieces are kept as they are, with their case, inner spaces and empty names, so a text that isn't
// empty gives one name more than it has commas: "a,,b," has three commas and gives four names, two
// of them empty.
TEST(SplitModelsTest, SplitsAtCommasAndAnEmptyValueNamesNone) {
  EXPECT_EQ(SplitModels(""), Names{});
  EXPECT_EQ(SplitModels("male"), Names{"male"});
  // The extra parentheses keep the commas inside the braces from being taken as separators between
  // the macro's arguments.
  EXPECT_EQ(SplitModels("male,Cyborg,x y"), (Names{"male", "Cyborg", "x y"}));
  EXPECT_EQ(SplitModels("a,,b,"), (Names{"a", "", "b", ""}));
}

TEST(ParseOptionsTest, CommandsAndTheDefaultsOfCreate) {
  // No arguments at all is a valid call that selects kWindows, unlike a lone "--", which is the
  // error "no command given".
  EXPECT_EQ(ParseOptions({}).options.command, Command::kWindows);
  EXPECT_EQ(ParseOptions({"--help"}).options.command, Command::kHelp);
  EXPECT_EQ(ParseOptions({"-h"}).options.command, Command::kHelp);
  // Help wins even though "x" is not a number, so a user with a broken command line still gets the
  // help.
  EXPECT_EQ(ParseOptions({"--create", "--count", "x", "--help"}).options.command, Command::kHelp);
  EXPECT_EQ(ParseOptions({"--version"}).options.command, Command::kVersion);
  EXPECT_EQ(ParseOptions({"--list-models"}).options.command, Command::kListModels);

  const ParsedOptions create = ParseOptions({"--create"});
  EXPECT_EQ(create.error, "");
  EXPECT_EQ(create.options.command, Command::kCreate);
  EXPECT_EQ(create.options.count, 50);
  // Models left out are an unset optional, which differs from the empty list that an empty
  // --models value gives.
  EXPECT_FALSE(create.options.models.has_value());
  EXPECT_FALSE(create.options.all_models);
  EXPECT_EQ(create.options.list_file_name, "bots2.txt");
  EXPECT_EQ(create.options.names_file_name, "botnames.dat");
  // Zero is a seed that can be asked for, so a missing seed has to be unset rather than 0.
  EXPECT_FALSE(create.options.seed.has_value());
  EXPECT_FALSE(create.options.verbose);
}

// Both rows mean the same, once with values as separate arguments and once joined by "=". The
// second puts --create last, which shows that the command need not come before its options.
TEST(ParseOptionsTest, EveryOptionOfCreateInBothSpellings) {
  // A names file entry with a folder, in the platform's own separator.
  const std::string names = std::string("lists") + kNativeStyle.separator + "names.lst";
  for (const Args& args :
       {Args{"--create", "--count", "7", "--models", "male,Cyborg", "--list", "my.list.txt",
             "--names", names, "--seed", "18446744073709551615", "--verbose"},
        Args{"--count=7", "--models=male,Cyborg", "--list=my.list.txt", "--names=" + names,
             "--seed=18446744073709551615", "--verbose", "--create"}}) {
    const ParsedOptions parsed = ParseOptions(args);
    // ASSERT_EQ leaves the test here, so a refused line doesn't go on to report a failure for each
    // option below.
    ASSERT_EQ(parsed.error, "") << args[0];
    const CliOptions& options = parsed.options;
    EXPECT_EQ(options.command, Command::kCreate);
    EXPECT_EQ(options.count, 7);
    EXPECT_EQ(options.models, (Names{"male", "Cyborg"}));
    // The file names go through the window's normalisers.
    EXPECT_EQ(options.list_file_name, "my.txt");
    // The folder is dropped: "lists", the separator and "names.lst" come out as just "names.lst".
    EXPECT_EQ(options.names_file_name, "names.lst");
    // This is the largest 64-bit unsigned value. The suffix is needed because a decimal literal
    // without it is tried only as signed types, which are too small here.
    EXPECT_EQ(options.seed, 18446744073709551615u);
    EXPECT_TRUE(options.verbose);
  }
  const ParsedOptions all = ParseOptions({"--create", "--all-models", "--list", ""});
  EXPECT_TRUE(all.options.all_models);
  // An empty name that was given becomes "bots.txt", not the "bots2.txt" used when --list is left
  // out.
  EXPECT_EQ(all.options.list_file_name, "bots.txt");
  EXPECT_EQ(ParseOptions({"--create", "--models", ""}).options.models, Names{});
  EXPECT_EQ(ParseOptions({"--create", "--names="}).options.names_file_name, "botnames.dat");
  EXPECT_EQ(ParseOptions({"--create", "--count", " +20 "}).options.count, 20);
  // The value decides and not the sign, so "-0" passes although negative counts are refused.
  EXPECT_EQ(ParseOptions({"--create", "--count", "-0"}).options.count, 0);
  EXPECT_FALSE(ParseOptions({"--create", "--list", "out"}).options.list_to_output);
  // A dash alone sends the list to standard output; the file name stays the default.
  const ParsedOptions to_output = ParseOptions({"--create", "--list", "-"});
  EXPECT_TRUE(to_output.options.list_to_output);
  // The dash must not pass through as a file name, so both fields are checked.
  EXPECT_EQ(to_output.options.list_file_name, "bots2.txt");
  EXPECT_TRUE(ParseOptions({"--create", "--list=-"}).options.list_to_output);
}

// The conventions of getopt_long: what each command line gives, command and options.
TEST(ParseOptionsTest, FollowsTheGnuConventions) {
  // Each row states all three results, also those its arguments don't touch. A row that expects 50
  // and "botnames.dat" thus also catches a value that leaks into the wrong option.
  const struct {
    Args args;
    Command command;
    std::int32_t count;
    std::string names;
  } cases[] = {
      // Short forms, also bundled, and help wherever it is an option.
      {{"-h"}, Command::kHelp, 50, "botnames.dat"},
      {{"-V"}, Command::kVersion, 50, "botnames.dat"},
      {{"-Vh"}, Command::kHelp, 50, "botnames.dat"},
      {{"--create", "--count", "x", "--help"}, Command::kHelp, 50, "botnames.dat"},
      {{"--bogus", "--help"}, Command::kHelp, 50, "botnames.dat"},
      // A help or version given as a value is that value.
      {{"--create", "--names", "--help"}, Command::kCreate, 50, "--help"},
      {{"--create", "--names", "-V"}, Command::kCreate, 50, "-V"},
      {{"--create", "--names=--version"}, Command::kCreate, 50, "--version"},
      // The last value counts; a repeated flag is the flag.
      {{"--create", "--count", "1", "--count=2"}, Command::kCreate, 2, "botnames.dat"},
      {{"--create", "--count", "many", "--count", "3"}, Command::kCreate, 3, "botnames.dat"},
      {{"--create", "--create", "--verbose", "--verbose"}, Command::kCreate, 50, "botnames.dat"},
      // Unambiguous abbreviations; an exact name wins over longer ones it begins.
      {{"--cr", "--cou", "5", "--na=x.lst"}, Command::kCreate, 5, "x.lst"},
      {{"--create", "--list", "a"}, Command::kCreate, 50, "botnames.dat"},
      {{"--vers"}, Command::kVersion, 50, "botnames.dat"},
      {{"--list-m"}, Command::kListModels, 50, "botnames.dat"},
      // The value may start with a dash; "--" ends the options and nothing follows.
      {{"--create", "--count", "-0"}, Command::kCreate, 0, "botnames.dat"},
      {{"--create", "--"}, Command::kCreate, 50, "botnames.dat"},
      {{"--create", "--names", "--", "--"}, Command::kCreate, 50, "--"},
      {{"--list-models", "--list-models"}, Command::kListModels, 50, "botnames.dat"},
  };
  for (const auto& c : cases) {
    const ParsedOptions parsed = ParseOptions(c.args);
    // The arguments joined by spaces name the failing row in the messages below.
    std::string line;
    for (const std::string& arg : c.args) line += arg + " ";
    // The error must be empty also where an earlier argument is bad: "--bogus" is forgiven before
    // --help, and "many" is replaced by the later count 3.
    EXPECT_EQ(parsed.error, "") << line;
    EXPECT_EQ(parsed.options.command, c.command) << line;
    EXPECT_EQ(parsed.options.count, c.count) << line;
    EXPECT_EQ(parsed.options.names_file_name, c.names) << line;
  }
}

// The rows fix the exact wording and also which fault is reported when there are several. An
// unknown option comes before a stray argument even if it stands later, as in "extra --colour". An
// abbreviation that was resolved is reported by its full name, so "--cou" gives "--count needs a
// value", while an ambiguous one is quoted as typed, with its candidates in brackets.
TEST(ParseOptionsTest, UsageErrorsSayWhatIsWrong) {
  const struct {
    Args args;
    std::string error;
  } cases[] = {
      {{"--count", "5"}, "--count needs --create"},
      {{"--verbose"}, "--verbose needs --create"},
      {{"--create", "--count", "many"}, "--count needs a whole number, not 'many'"},
      {{"--create", "--count", "3000000000"}, "--count needs a whole number, not '3000000000'"},
      {{"--create", "--count="}, "--count needs a whole number, not ''"},
      {{"--create", "--count"}, "--count needs a value"},
      {{"--create", "--seed", "-1"},
       "--seed needs a whole number from 0 to 18446744073709551615, not '-1'"},
      {{"--create", "--seed", "18446744073709551616"},
       "--seed needs a whole number from 0 to 18446744073709551615, not '18446744073709551616'"},
      {{"--create", "--seed", "7x"},
       "--seed needs a whole number from 0 to 18446744073709551615, not '7x'"},
      {{"--create", "--colour"}, "unknown option '--colour'"},
      {{"--create", "--count=5=6"}, "--count needs a whole number, not '5=6'"},
      {{"--create", "-c"}, "unknown option '-c'"},
      {{"--create", "-Vx"}, "unknown option '-x'"},
      // Inside a bundle, the letter is blamed, not the option before the bundle.
      {{"--create", "-xV"}, "unknown option '-x'"},
      {{"--create", "extra", "--colour"}, "unknown option '--colour'"},
      {{"--create", "bots.txt"}, "unexpected argument 'bots.txt'"},
      {{"--create", "--count", "-1"}, "--count cannot be negative: '-1'"},
      {{"--create", "--count", "-2147483648"}, "--count cannot be negative: '-2147483648'"},
      {{"--create", "--count", "2", "--count", "-5"}, "--count cannot be negative: '-5'"},
      {{"--create", "--colour=red"}, "unknown option '--colour'"},
      {{"--create", "--c", "5"}, "option '--c' is ambiguous (--create, --count)"},
      {{"--create", "--li", "x"}, "option '--li' is ambiguous (--list-models, --list)"},
      {{"--create", "--v"}, "option '--v' is ambiguous (--version, --verbose)"},
      {{"--create=1"}, "--create takes no value"},
      {{"--list-models=all"}, "--list-models takes no value"},
      {{"--create", "--cou"}, "--count needs a value"},
      {{"--version", "extra"}, "unexpected argument 'extra'"},
      {{"--version", "--create"}, "--version takes no other argument"},
      {{"--version", "--list-models"}, "--version and --list-models cannot be given together"},
      {{"--list-models", "--", "x"}, "unexpected argument 'x'"},
      {{"--create", "--", "--count", "5"}, "unexpected argument '--count'"},
      {{"--create", "-"}, "unexpected argument '-'"},
      {{"--"}, "no command given"},
      {{"--create", "--verbose=yes"}, "--verbose takes no value"},
      {{"--create", "--models", "male", "--all-models"},
       "--models and --all-models cannot be given together"},
      {{"--list-models", "--create"}, "--list-models takes no other argument"},
      {{"--create", "--list-models"}, "--list-models takes no other argument"},
      {{"extra"}, "unexpected argument 'extra'"},
  };
  for (const auto& c : cases) {
    const ParsedOptions parsed = ParseOptions(c.args);
    // The first argument and their number help to find the row. Each row needs at least one
    // argument, because args[0] on an empty list would read out of bounds.
    EXPECT_EQ(parsed.error, c.error) << c.args[0] << " " << c.args.size();
  }
}

}  // namespace
}  // namespace yarrowin::cli
