// What a user may type for the two file names, through the rules that turn it into the
// stored names, in both path styles.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "generator/install_paths.h"
#include "tests/fuzz/fuzz_check.h"

namespace yarrowin {
namespace {

void CheckListFileName(std::string_view entered) {
  const std::string stored = NormaliseListFileName(entered);
  YARROWIN_FUZZ_CHECK(stored.size() > 4);
  YARROWIN_FUZZ_CHECK(stored.compare(stored.size() - 4, 4, ".txt") == 0);
  // The one "." left is that of ".txt".
  YARROWIN_FUZZ_CHECK(stored.find('.') == stored.size() - 4);

  const std::string_view stem = std::string_view(stored).substr(0, stored.size() - 4);
  const std::string_view before_dot = entered.substr(0, entered.find('.'));
  YARROWIN_FUZZ_CHECK(stem == (before_dot.empty() ? std::string_view("bots") : before_dot));
  // A stored name entered again stays as it is.
  YARROWIN_FUZZ_CHECK(NormaliseListFileName(stored) == stored);
}

void CheckNamesFileName(std::string_view entered, PathStyle style) {
  const std::string marks =
      style.drive_mark ? std::string{style.separator, ':'} : std::string{style.separator};
  const std::string stored = NormaliseNamesFileName(entered, style);
  YARROWIN_FUZZ_CHECK(!stored.empty());
  YARROWIN_FUZZ_CHECK(stored.find_first_of(marks) == std::string::npos);

  const std::size_t last_mark = entered.find_last_of(marks);
  const std::string_view last_name =
      last_mark == std::string_view::npos ? entered : entered.substr(last_mark + 1);
  YARROWIN_FUZZ_CHECK(stored == (last_name.empty() ? std::string_view("botnames.dat") : last_name));
  YARROWIN_FUZZ_CHECK(NormaliseNamesFileName(stored, style) == stored);

  // The names file always lies directly in ProgramDir: its path ends in the stored name
  // after exactly one separator.
  const InstallPaths paths = DeriveInstallPaths(
      style.separator == '\\' ? R"(C:\Games\Q2\Tool\tool.exe)" : "/opt/q2/tool/tool", style);
  const std::string path = NamesFilePath(paths, stored);
  YARROWIN_FUZZ_CHECK(path == paths.program_dir + style.separator + stored);
  YARROWIN_FUZZ_CHECK(NormaliseNamesFileName(path, style) == stored);
}

}  // namespace
}  // namespace yarrowin

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace yarrowin;
  const std::string_view entered(reinterpret_cast<const char*>(data), size);
  CheckListFileName(entered);
  CheckNamesFileName(entered, kWindowsStyle);
  CheckNamesFileName(entered, kPosixStyle);
  return 0;
}
