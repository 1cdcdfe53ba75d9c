// Writes the manual page yarrowin(1) from the program's usage, the text that --help prints:
//
//   yarrowin_make_manual_page <output file> [date]
//
// The date (of the version's entry in the changelog) goes into the page's title line.
#include <cstdio>
#include <fstream>
#include <string>

#include "ui/cli/usage.h"
#include "ui/cli/version.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fputs("usage: yarrowin_make_manual_page <output file> [date]\n", stderr);
    return 64;
  }
  const std::string page = yarrowin::cli::ManualPage(
      yarrowin::cli::ProgramUsage(), yarrowin::cli::kVersion, argc == 3 ? argv[2] : "");
  std::ofstream out(argv[1], std::ios::binary);
  out << page;
  out.close();
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
