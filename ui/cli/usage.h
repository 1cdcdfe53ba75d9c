#pragma once

// The program's usage, written once: --help prints part of it, and the manual page
// yarrowin(1), made from it at build time, all of it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace yarrowin::cli {

/// How the manual page sets the synopses of a section's items.
enum class SynopsisStyle : std::uint8_t {
  kSyntax,    ///< the program's name and options in bold, what the user fills in in italics
  kLiteral,   ///< the whole synopsis in bold: a command line to type as it stands
  kFileName,  ///< in italics
  kPlain,
};

/// One entry of a section's list: what is typed (or named), and what it does.
struct UsageItem {
  std::string synopsis;
  std::string description;  ///< one paragraph, unwrapped
};

/// A part of the usage: a section of the manual page, and of --help where it has a title.
struct UsageSection {
  std::string_view man_title;       ///< the manual page's heading: "OPTIONS"
  std::string_view help_title;      ///< the heading --help prints; empty: the manual page only
  std::vector<std::string> before;  ///< paragraphs before the items, unwrapped
  std::vector<UsageItem> items;
  std::vector<std::string> after;  ///< paragraphs after the items, unwrapped
  SynopsisStyle style = SynopsisStyle::kPlain;
  bool in_synopsis = false;  ///< the items' synopses also make the manual page's SYNOPSIS
};

/// Everything the program tells of its use.
struct Usage {
  std::string_view name;               ///< the program's name: "yarrowin"
  std::string_view summary;            ///< what the manual page's NAME says after the name
  std::vector<UsageSection> sections;  ///< in the manual page's order
};

/// The program's usage, naming the defaults a run takes.
const Usage& ProgramUsage();

/// The text --help prints: the sections that have a help title, each item's description in a
/// column of its list, every line within 79 columns (a word longer than a line stands alone).
std::string HelpText(const Usage& usage);

/// The usage as a manual page of section 1 (roff with the man macros), for `version`, dated
/// `date` (empty: undated).
std::string ManualPage(const Usage& usage, std::string_view version, std::string_view date);

/// The text --help prints for the program: HelpText of ProgramUsage.
extern const std::string_view kUsage;

}  // namespace yarrowin::cli
