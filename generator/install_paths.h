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

/// A POSIX path made absolute against `working_dir` (itself absolute) from its text alone:
/// empty and "." names are dropped and ".." takes back the name before it, so symbolic links
/// stay as they were named. Used for the path the program was started by.
std::string AbsolutePosixPath(std::string_view path, std::string_view working_dir);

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

/// Whether a file name (without directory) names one of the devices Windows keeps in every
/// directory: CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, in any letter case, also with an
/// extension or with trailing dots and spaces.
bool IsWindowsDeviceName(std::string_view file_name);

/// The profiles a bot can take, in their fixed order.
inline const std::vector<std::string> kDefaultProfiles = {"hunk", "stud",    "spartacus",
                                                          "babe", "messiah", "maxine"};

/// What one run reads from the main window when Create List is clicked.
struct RunSettings {
  std::string list_file_name = "bots2.txt";
  std::string names_file_name = "botnames.dat";
  std::int32_t bot_count = 50;
  /// No two equal without regard to case; the main window starts it with the default
  /// pre-selection of the models it found.
  std::vector<std::string> selected_models;
  std::string dll = "gladiator.dll";
  std::string source = "bots/chardemo.c";
  std::vector<std::string> profiles = kDefaultProfiles;
};

}  // namespace yarrowin
