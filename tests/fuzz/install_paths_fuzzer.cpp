// The executable's path, as any text, through DeriveInstallPaths in both path styles.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "generator/install_paths.h"
#include "tests/fuzz/fuzz_check.h"

namespace yarrowin {
namespace {

bool IsMark(char c, PathStyle style) {
  return c == style.separator || (style.drive_mark && c == ':');
}

bool HasMark(std::string_view text, PathStyle style) {
  for (const char c : text) {
    if (IsMark(c, style)) return true;
  }
  return false;
}

bool HasUpperCase(std::string_view text) {
  for (const char c : text) {
    if (c >= 'A' && c <= 'Z') return true;
  }
  return false;
}

void CheckDerivation(std::string_view program_path, PathStyle style) {
  const char sep = style.separator;
  const InstallPaths paths = DeriveInstallPaths(program_path, style);
  const std::string& dir = paths.program_dir;
  const std::string& root = paths.game_root;
  YARROWIN_FUZZ_CHECK(paths.style.separator == sep && paths.style.drive_mark == style.drive_mark &&
                      paths.style.names_ignore_case == style.names_ignore_case);

  // ProgramDir is the program path up to its last mark; what follows is the file's own name,
  // after the one separator that was dropped.
  YARROWIN_FUZZ_CHECK(program_path.substr(0, dir.size()) == dir);
  YARROWIN_FUZZ_CHECK(dir.empty() == !HasMark(program_path, style));
  std::string_view file = program_path.substr(dir.size());
  if (!dir.empty() && !IsMark(dir.back(), style)) {
    YARROWIN_FUZZ_CHECK(!file.empty() && file.front() == sep);
    file.remove_prefix(1);
  }
  YARROWIN_FUZZ_CHECK(!HasMark(file, style));

  // No trailing separator but at a root: "\", "C:\", the second of "\\".
  if (!dir.empty() && dir.back() == sep) {
    YARROWIN_FUZZ_CHECK(dir.size() == 1 || dir[dir.size() - 2] == sep ||
                        (style.drive_mark && dir[dir.size() - 2] == ':'));
  }

  // GameRoot is ProgramDir without its last name and the separator before it.
  YARROWIN_FUZZ_CHECK(root.size() <= dir.size());
  const std::string_view root_part = std::string_view(dir).substr(0, root.size());
  YARROWIN_FUZZ_CHECK(style.names_ignore_case ? AsciiLower(root_part) == root : root_part == root);
  if (style.names_ignore_case) YARROWIN_FUZZ_CHECK(!HasUpperCase(root));
  if (dir.find(sep) == std::string::npos) {
    YARROWIN_FUZZ_CHECK(root.empty());
  } else {
    YARROWIN_FUZZ_CHECK(dir[root.size()] == sep);
    YARROWIN_FUZZ_CHECK(dir.find(sep, root.size() + 1) == std::string::npos);
  }

  // The joins built on the two directories.
  const std::string models = ModelsDir(paths);
  YARROWIN_FUZZ_CHECK(models == root + sep + "baseq2" + sep + "players");
  YARROWIN_FUZZ_CHECK(ModelDir(paths, "male") == models + sep + "male");
  YARROWIN_FUZZ_CHECK(ListFilePath(paths, "bots2.txt") == dir + sep + "bots2.txt");

  // Only the directory counts: another program in the same directory gives the same paths.
  std::string sibling = dir;
  if (!sibling.empty() && !IsMark(sibling.back(), style)) sibling += sep;
  sibling += "yarrowin.exe";
  const InstallPaths again = DeriveInstallPaths(sibling, style);
  YARROWIN_FUZZ_CHECK(again.program_dir == dir && again.game_root == root);
}

}  // namespace
}  // namespace yarrowin

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace yarrowin;
  const std::string_view program_path(reinterpret_cast<const char*>(data), size);
  CheckDerivation(program_path, kWindowsStyle);
  CheckDerivation(program_path, kPosixStyle);
  return 0;
}
