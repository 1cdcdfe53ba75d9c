#include "ui/cli/usage.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "generator/catalogue.h"
#include "generator/run_settings.h"

namespace yarrowin::cli {

namespace {

// The default models as the usage names them: "a, b, c and d".
std::string DefaultModelsText() {
  std::string text;
  for (std::size_t i = 0; i < kDefaultModels.size(); ++i) {
    if (i > 0) text += i + 1 == kDefaultModels.size() ? " and " : ", ";
    text += kDefaultModels[i];
  }
  return text;
}

Usage MakeProgramUsage() {
  const std::string list_default(kDefaultListFileName);
  const std::string names_default(kDefaultNamesFileName);
  Usage usage;
  usage.name = "yarrowin";
  usage.summary = "bot lists for the Gladiator bot add-on";
  usage.sections = {
      {"DESCRIPTION",
       "",
       {"Yarrowin writes the bot list file of the Gladiator bot add-on (gladiator.dll): one "
        "line of five quoted fields per bot, each bot put together at random from the player "
        "models of the game, one of six profiles and a name from the names file. Started "
        "without options it shows its windows; with --create it writes the list without any "
        "window and needs no display, for dedicated servers and scripts.",
        "The program finds everything from the folder it was started from (the folder of the "
        "link, when it was started through a link): the names file and the list file are "
        "there, and the player models are the folders of baseq2/players in the folder above "
        "it, the game folder. Where the list must go: see FILES.",
        "The Debian package installs the program in /opt/yarrowin; a game gets it through a "
        "symbolic link in the bot add-on's folder, with a names file beside the link (removing "
        "the package leaves each link behind, pointing nowhere: rm <game>/gladiator/yarrowin "
        "removes it):",
        "  ln -s /opt/yarrowin/yarrowin <game>/gladiator/\n  cp /opt/yarrowin/" + names_default +
            " <game>/gladiator/"},
       {},
       {}},
      {"COMMANDS",
       "Usage",
       {},
       {{"yarrowin", "starts the windows"},
        {"yarrowin --create [options]", "writes the bot list without any window, then exits"},
        {"yarrowin --list-models",
         "prints the available models, one a line: the name, a tab, the number of usable "
         "skins"},
        {"yarrowin -h | --help", "prints the usage"},
        {"yarrowin -V | --version", "prints the version"}},
       {},
       SynopsisStyle::kSyntax,
       true},
      {"OPTIONS",
       "Options of --create",
       {"As --option VALUE or --option=VALUE. Given again, an option takes its last value; a "
        "long option may be shortened while it stays unambiguous; -- ends the options."},
       {{"--count N",
         "bots to create, 0 to 2147483647 (default " + std::to_string(kDefaultBotCount) + ")"},
        {"--models A,B,...",
         "the models to use, matched to the available models without regard to case "
         "(default: those of " +
             DefaultModelsText() + " that are available)"},
        {"--all-models", "every available model"},
        {"--list NAME",
         "list file name (default " + list_default + "); - writes the list to standard output"},
        {"--names NAME", "names file name (default " + names_default + ")"},
        {"--seed N",
         "a fixed seed (0 to 18446744073709551615): the same installation, names and options "
         "give the same file"},
        {"--verbose", "one summary line when the list is written"}},
       {},
       SynopsisStyle::kSyntax},
      {"FILES",
       "Files",
       {},
       {{names_default,
         "the names file, beside the program (another with --names): one bot name a line"},
        {list_default,
         "the bot list, written beside the program (another with --list): one line a bot, "
         "replaced only when a run ends"},
        {"../baseq2/players",
         "the player models, one folder a model, in the game folder above the program's"}},
       {"The bot add-on reads the list in its own folder, where gladiator.dll is, directly "
        "inside the game folder: so put the program there (<game>/gladiator), and the list is "
        "written where the add-on reads it. A program kept in a folder of its own beside it "
        "writes the list into its own folder: copy the list into the add-on's folder after "
        "each run, or write it there from the command line:",
        "  yarrowin --create --list - > ../gladiator/" + list_default},
       SynopsisStyle::kFileName},
      {"EXIT STATUS",
       "Exit status",
       {},
       {{"0", "done"},
        {"1", "refused, or a model unreadable (the reason is shown)"},
        {"2", "failed (the reason is shown)"},
        {"64", "usage error"}},
       {"A run stopped by a signal or Ctrl+C leaves the earlier list file as it was (but a list "
        "written in place, in a folder that takes no new file, once its first lines are out: "
        "the program then says so) and ends as stopped by it."}},
      {"EXAMPLES",
       "",
       {},
       {{"yarrowin --create --count 32",
         "writes 32 bots over the default models into " + list_default + " beside the program"},
        {"yarrowin --create --all-models --seed 7 --list server.txt",
         "writes " + std::to_string(kDefaultBotCount) +
             " bots over every model into server.txt, the same file at every run with the "
             "same models and names"},
        {"yarrowin --create --count 32 --list - | ssh server 'cat > quake2/gladiator/" +
             list_default + "'",
         "the list straight to a server's game"}},
       {},
       SynopsisStyle::kLiteral},
      {"SEE ALSO",
       "",
       {"README.txt beside the program, or /usr/share/doc/yarrowin/README.txt where the "
        "Debian package installed it."},
       {},
       {}},
  };
  return usage;
}

constexpr std::size_t kHelpWidth = 79;
// A list's descriptions start in one column, after the longest synopsis, unless that lies
// further than this; a synopsis that reaches the column has its description on the next line.
constexpr std::size_t kMostDescriptionColumn = 32;

// Appends `text` filled into lines of at most kHelpWidth columns, the first line going on
// from `column` (where the caller's line stands) and the others starting at `indent`.
void AppendWrapped(std::string& out, std::string_view text, std::size_t column,
                   std::size_t indent) {
  bool first_word = true;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
    if (word.empty()) continue;
    if (!first_word && column + 1 + word.size() > kHelpWidth) {
      out += '\n';
      out.append(indent, ' ');
      column = indent;
    } else if (!first_word) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    first_word = false;
  }
  out += '\n';
}

// A paragraph that starts with two spaces is a command to type, one a line, kept as it is.
bool IsLiteral(std::string_view paragraph) { return paragraph.substr(0, 2) == "  "; }

void AppendHelpParagraph(std::string& out, std::string_view paragraph) {
  if (IsLiteral(paragraph)) {
    out += paragraph;
    out += '\n';
  } else {
    AppendWrapped(out, paragraph, 0, 0);
  }
}

void AppendItems(std::string& out, const std::vector<UsageItem>& items) {
  std::size_t longest = 0;
  for (const UsageItem& item : items) longest = std::max(longest, item.synopsis.size());
  const std::size_t column = std::min(2 + longest + 2, kMostDescriptionColumn);
  for (const UsageItem& item : items) {
    out += "  ";
    out += item.synopsis;
    std::size_t at = 2 + item.synopsis.size();
    if (at + 1 > column) {
      out += '\n';
      at = 0;
    }
    out.append(column - at, ' ');
    AppendWrapped(out, item.description, column, column);
  }
}

// `text` as roff text: backslashes written as \e, and every dash that belongs to an option or
// stands for standard output (one that starts a word, and every dash of such a word) as \-,
// a minus that a reader can copy, where a dash inside a plain word stays a hyphen.
std::string RoffText(std::string_view text) {
  std::string out;
  bool in_option = false;
  char before = ' ';
  for (const char c : text) {
    if (c == ' ') in_option = false;
    if (c == '-' && (in_option || before == ' ' || before == '(' || before == '[' ||
                     before == '|' || before == '"' || before == '\'' || before == '=')) {
      in_option = true;
      out += "\\-";
    } else if (c == '\\') {
      out += "\\e";
    } else {
      out += c;
    }
    before = c;
  }
  // A line that starts with a dot or an apostrophe would be read as a request.
  if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
  return out;
}

// One word of a synopsis in the syntax style: the program's name and the options in bold,
// what the user fills in in italics, brackets and bars as they stand.
std::string SyntaxWord(std::string_view word, std::string_view program) {
  if (word == "|") return "|";
  const bool bracketed = word.size() > 2 && word.front() == '[' && word.back() == ']';
  if (bracketed) word = word.substr(1, word.size() - 2);
  std::string out;
  if (bracketed) out += '[';
  out += word == program || word.front() == '-' ? "\\fB" : "\\fI";
  out += RoffText(word);
  out += "\\fR";
  if (bracketed) out += ']';
  return out;
}

std::string RoffSynopsis(const UsageItem& item, SynopsisStyle style, std::string_view program) {
  switch (style) {
    case SynopsisStyle::kSyntax: {
      std::string out;
      std::string_view rest = item.synopsis;
      while (!rest.empty()) {
        const std::size_t space = rest.find(' ');
        if (!out.empty()) out += ' ';
        out += SyntaxWord(rest.substr(0, space), program);
        rest.remove_prefix(space == std::string_view::npos ? rest.size() : space + 1);
      }
      return out;
    }
    case SynopsisStyle::kLiteral:
      return "\\fB" + RoffText(item.synopsis) + "\\fR";
    case SynopsisStyle::kFileName:
      return "\\fI" + RoffText(item.synopsis) + "\\fR";
    case SynopsisStyle::kPlain:
      break;
  }
  return RoffText(item.synopsis);
}

std::string Upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return out;
}

}  // namespace

const Usage& ProgramUsage() {
  static const Usage usage = MakeProgramUsage();
  return usage;
}

std::string HelpText(const Usage& usage) {
  std::string out;
  for (const UsageSection& section : usage.sections) {
    if (section.help_title.empty()) continue;
    if (!out.empty()) out += '\n';
    out += section.help_title;
    out += ":\n";
    for (const std::string& paragraph : section.before) AppendHelpParagraph(out, paragraph);
    AppendItems(out, section.items);
    for (const std::string& paragraph : section.after) AppendHelpParagraph(out, paragraph);
  }
  return out;
}

std::string ManualPage(const Usage& usage, std::string_view version, std::string_view date) {
  std::string out = ".\\\" Made from the program's usage, which --help prints too.\n";
  out += ".TH " + Upper(usage.name) + " 1 \"" + std::string(date) + "\" \"" +
         std::string(usage.name) + " " + std::string(version) + "\" \"User Commands\"\n";
  // Names of files and options are not to be broken at a line's end, nor the spaces between
  // words stretched to reach it.
  out += ".nh\n.ad l\n";
  out += ".SH NAME\n" + RoffText(usage.name) + " \\- " + RoffText(usage.summary) + "\n";
  out += ".SH SYNOPSIS\n";
  bool first_synopsis = true;
  for (const UsageSection& section : usage.sections) {
    if (!section.in_synopsis) continue;
    for (const UsageItem& item : section.items) {
      if (!first_synopsis) out += ".br\n";
      out += RoffSynopsis(item, section.style, usage.name) + "\n";
      first_synopsis = false;
    }
  }
  for (const UsageSection& section : usage.sections) {
    out += ".SH " + std::string(section.man_title) + "\n";
    bool first = true;
    const auto paragraph = [&](std::string_view text) {
      if (!first) out += ".PP\n";
      first = false;
      if (!IsLiteral(text)) {
        out += RoffText(text) + "\n";
        return;
      }
      // Set off, unfilled and in bold, a line of the text to a line of the page.
      out += ".RS 4\n.nf\n";
      while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
        out += "\\fB" + RoffText(line) + "\\fR\n";
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      }
      out += ".fi\n.RE\n";
    };
    for (const std::string& text : section.before) paragraph(text);
    for (const UsageItem& item : section.items) {
      out += ".TP\n" + RoffSynopsis(item, section.style, usage.name) + "\n" +
             RoffText(item.description) + "\n";
    }
    // After a list, a paragraph starts again at the margin.
    if (!section.items.empty()) first = false;
    for (const std::string& text : section.after) paragraph(text);
  }
  return out;
}

const std::string_view kUsage = [] {
  static const std::string text = HelpText(ProgramUsage());
  return std::string_view(text);
}();

}  // namespace yarrowin::cli
