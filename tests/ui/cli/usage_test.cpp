/*
 * Checks the two texts made from one Usage value: the help for a terminal from HelpText and the
 * roff source of a manual page from ManualPage. A small made-up usage is compared with the full
 * expected output, so any change of layout or escaping shows up there. The program's own usage is
 * tested for properties instead, such as line width, sections present and options that
 * ParseOptions accepts, so its wording can change freely.
 */
#include "ui/cli/usage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ui/cli/options.h"

namespace yarrowin::cli {
namespace {

// Blank lines are kept as empty strings, but the newline at the end of the text adds no further
// line, since getline finds nothing after it.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A usage of one section of each kind, with the texts that the layout and the roff have to
// get right.
Usage Fixture() {
  Usage usage;
  usage.name = "tool";
  usage.summary = "does things";
  // DESCRIPTION has an empty second text, which keeps it out of the help while the manual page
  // still prints it. Only COMMANDS sets the last field to true, and only its items appear under
  // SYNOPSIS.
  usage.sections = {
      {"DESCRIPTION", "", {".starts with a dot, back\\slash"}, {}, {}},
      {"COMMANDS",
       "Usage",
       {},
       {{"tool --go [options]", "goes"}, {"tool -h | --help", "helps"}},
       {},
       SynopsisStyle::kSyntax,
       true},
      {"OPTIONS",
       "Options",
       {"As --option VALUE; one-line hyphens stay."},
       {{"--list NAME",
         "the list file's name; - writes to standard output, and this description goes on long "
         "enough to need a second line"},
        {"--a-synopsis-as-long-as-the-column-or-longer", "on a line of its own"}},
       {"  tool --go --list - > out.txt\n  tool --help"},
       SynopsisStyle::kSyntax},
  };
  return usage;
}

TEST(HelpTextTest, ListsInColumnsWrappedWithinTheWidthAndOnlyTheSectionsWithATitle) {
  // Under Usage the longest synopsis sets the column: 2 spaces, 19 characters and 2 more spaces
  // put both descriptions after 23 characters. Under Options a synopsis too long for the column
  // moves its description to the next line, and the example keeps its own line breaks.
  const std::string help = HelpText(Fixture());
  EXPECT_EQ(help,
            "Usage:\n"
            "  tool --go [options]  goes\n"
            "  tool -h | --help     helps\n"
            "\n"
            "Options:\n"
            "As --option VALUE; one-line hyphens stay.\n"
            "  --list NAME                   the list file's name; - writes to standard\n"
            "                                output, and this description goes on long\n"
            "                                enough to need a second line\n"
            "  --a-synopsis-as-long-as-the-column-or-longer\n"
            "                                on a line of its own\n"
            "  tool --go --list - > out.txt\n"
            "  tool --help\n");
}

TEST(HelpTextTest, AWordLongerThanALineStandsAloneOnIt) {
  Usage usage;
  // At 90 characters the word exceeds the width. It must be neither cut nor joined to its
  // neighbours, and no empty line may appear around it.
  const std::string word(90, 'x');
  usage.sections = {{"DESCRIPTION", "Notes", {"short " + word + " end"}, {}, {}}};
  EXPECT_EQ(HelpText(usage), "Notes:\nshort\n" + word + "\nend\n");
}

TEST(HelpTextTest, TheProgramsHelpKeepsWithinTheWidthAndNamesOptionsTheParserTakes) {
  const std::string help(kUsage);
  for (const std::string& line : Lines(help)) EXPECT_LE(line.size(), 79u) << line;
  // The ready-made text and the one built at run time must agree, or the option check below would
  // test something other than what users read.
  EXPECT_EQ(help, HelpText(ProgramUsage()));
  // Every option the help shows is one --create takes, with a value where it shows one.
  for (const UsageSection& section : ProgramUsage().sections) {
    if (section.man_title != "OPTIONS") continue;
    // Without this an empty section would pass, as the loop below would have nothing to check.
    ASSERT_FALSE(section.items.empty());
    for (const UsageItem& item : section.items) {
      // Each option is parsed alone with --create, so pairs that exclude each other, like --models
      // and --all-models, don't clash.
      std::vector<std::string> args = {"--create"};
      const std::size_t space = item.synopsis.find(' ');
      // For "--list NAME" this takes "--list". Without a space the position is npos and substr
      // takes the whole synopsis.
      args.push_back(item.synopsis.substr(0, space));
      // "1" works as a count, a seed and a name alike, so one value serves whichever option takes
      // one.
      if (space != std::string::npos) args.emplace_back("1");
      EXPECT_EQ(ParseOptions(args).error, "") << item.synopsis;
    }
  }
}

TEST(ManualPageTest, SectionsInOrderWithTheSynopsisFromTheCommands) {
  // Version and date are passed in, so the expected page doesn't depend on the build or the day.
  const std::string page = ManualPage(Fixture(), "1.2.3", "2027-01-02");
  // Text that could be taken for roff must be escaped: "\&" shields a leading dot, "\e" prints a
  // backslash and "\-" a real dash. The hyphen in "one-line" stays plain. Long descriptions are
  // left on one line, since roff does the filling itself.
  EXPECT_EQ(page,
            ".\\\" Made from the program's usage, which --help prints too.\n"
            ".TH TOOL 1 \"2027-01-02\" \"tool 1.2.3\" \"User Commands\"\n"
            ".nh\n"
            ".ad l\n"
            ".SH NAME\n"
            "tool \\- does things\n"
            ".SH SYNOPSIS\n"
            "\\fBtool\\fR \\fB\\-\\-go\\fR [\\fIoptions\\fR]\n"
            ".br\n"
            "\\fBtool\\fR \\fB\\-h\\fR | \\fB\\-\\-help\\fR\n"
            ".SH DESCRIPTION\n"
            "\\&.starts with a dot, back\\eslash\n"
            ".SH COMMANDS\n"
            ".TP\n"
            "\\fBtool\\fR \\fB\\-\\-go\\fR [\\fIoptions\\fR]\n"
            "goes\n"
            ".TP\n"
            "\\fBtool\\fR \\fB\\-h\\fR | \\fB\\-\\-help\\fR\n"
            "helps\n"
            ".SH OPTIONS\n"
            "As \\-\\-option VALUE; one-line hyphens stay.\n"
            ".TP\n"
            "\\fB\\-\\-list\\fR \\fINAME\\fR\n"
            "the list file's name; \\- writes to standard output, and this description goes on "
            "long enough to need a second line\n"
            ".TP\n"
            "\\fB\\-\\-a\\-synopsis\\-as\\-long\\-as\\-the\\-column\\-or\\-longer\\fR\n"
            "on a line of its own\n"
            ".PP\n"
            ".RS 4\n"
            ".nf\n"
            "\\fBtool \\-\\-go \\-\\-list \\- > out.txt\\fR\n"
            "\\fBtool \\-\\-help\\fR\n"
            ".fi\n"
            ".RE\n");
}

TEST(ManualPageTest, TheProgramsPageHasEveryPartOfTheHelp) {
  // An empty date still leaves its quoted field in the .TH line, so the fields after it keep their
  // places.
  const std::string page = ManualPage(ProgramUsage(), "9.9.9", "");
  EXPECT_NE(page.find(".TH YARROWIN 1 \"\" \"yarrowin 9.9.9\" \"User Commands\"\n"),
            std::string::npos);
  for (const char* section : {".SH NAME\nyarrowin \\- ", ".SH SYNOPSIS\n", ".SH DESCRIPTION\n",
                              ".SH OPTIONS\n", ".SH FILES\n", ".SH EXIT STATUS\n"}) {
    EXPECT_NE(page.find(section), std::string::npos) << section;
  }
  // No line of the text starts with an apostrophe, which would make it a request, and no
  // dash of an option is left a hyphen.
  for (const std::string& line : Lines(page)) {
    // Roff comments are skipped because they aren't printed, and the first one contains a plain
    // "--help" that would fail the check below.
    if (line.rfind(".\\\"", 0) == 0) continue;
    // front() must not be called on an empty string.
    if (!line.empty()) {
      EXPECT_NE(line.front(), '\'') << line;
    }
    // An escaped option reads "\-\-" in the source, so a space followed by two plain hyphens means
    // that the escaping was missed.
    EXPECT_EQ(line.find(" --"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace yarrowin::cli
