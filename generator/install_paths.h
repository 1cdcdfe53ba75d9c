#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace yarrowin {

/// How one platform spells paths: the separator of the joins, whether ":" ends a drive
/// prefix, and whether the file system ignores letter case in names.
struct PathStyle {
  char separator;
  bool drive_mark;
  bool names_ignore_case;
};

/// "\" joins, "C:" drive marks, names that ignore letter case.
inline constexpr PathStyle kWindowsStyle{'\\', true, true};
/// "/" joins, no drive mark, names that keep letter case.
inline constexpr PathStyle kPosixStyle{'/', false, false};
#ifdef _WIN32
inline constexpr PathStyle kNativeStyle = kWindowsStyle;
#else
inline constexpr PathStyle kNativeStyle = kPosixStyle;
#endif

/// Maps the letters A to Z to a to z and keeps every other byte.
std::string AsciiLower(std::string_view text);

/// The two base directories of an installation, fixed at start-up.
struct InstallPaths {
  std::string
      program_dir;  ///< ProgramDir: the executable's directory, no trailing separator but at a root
  std::string
      game_root;  ///< GameRoot: the parent of program_dir (lowercased where names ignore case)
  PathStyle style = kNativeStyle;
};

/// Derives ProgramDir and GameRoot from the text of the executable's full path; nothing is
/// looked up on disk.
InstallPaths DeriveInstallPaths(std::string_view program_path, PathStyle style = kNativeStyle);

/// ProgramDir, one separator, the list file name.
std::string ListFilePath(const InstallPaths& paths, std::string_view list_file_name);
/// ProgramDir, one separator, the names file name.
std::string NamesFilePath(const InstallPaths& paths, std::string_view names_file_name);
/// GameRoot followed by baseq2 and players, joined with the separator.
std::string ModelsDir(const InstallPaths& paths);
/// ModelsDir, one separator, the model name.
std::string ModelDir(const InstallPaths& paths, std::string_view model);

/// The list file name to store for an entry: the text before its first ".", "bots" when that
/// is empty, then ".txt". Separators stay, so a list can go into a subdirectory.
std::string NormaliseListFileName(std::string_view entered);

/// The names file name to store for an entry: the text after its last separator (or drive
/// mark), "botnames.dat" when that is empty.
std::string NormaliseNamesFileName(std::string_view entered, PathStyle style = kNativeStyle);

}  // namespace yarrowin
