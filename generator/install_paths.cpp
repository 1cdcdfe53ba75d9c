#include "generator/install_paths.h"

#include "generator/run_settings.h"

namespace yarrowin {

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

namespace {

bool IsDirectoryMark(char c, PathStyle style) {
  return c == style.separator || (style.drive_mark && c == ':');
}

}  // namespace

InstallPaths DeriveInstallPaths(std::string_view program_path, PathStyle style) {
  const char sep = style.separator;

  // The directory part: up to and including the last separator or drive mark; the separator
  // itself goes too unless it ends a root (C:\, \, or the second of \\).
  std::size_t cut = 0;
  for (std::size_t i = program_path.size(); i > 0; --i) {
    if (IsDirectoryMark(program_path[i - 1], style)) {
      cut = i;
      break;
    }
  }
  std::string program_dir(program_path.substr(0, cut));
  if (cut > 1 && program_dir[cut - 1] == sep) {
    const char before = program_dir[cut - 2];
    if (!(style.drive_mark && before == ':') && before != sep) program_dir.pop_back();
  }

  // GameRoot drops the last name of ProgramDir and the separator before it. A directory
  // without a separator has no parent to keep.
  const std::size_t last_sep = program_dir.rfind(sep);
  const std::size_t last_name_length =
      last_sep == std::string::npos ? program_dir.size() : program_dir.size() - last_sep - 1;
  std::string game_root;
  if (program_dir.size() > last_name_length) {
    game_root = program_dir.substr(0, program_dir.size() - last_name_length - 1);
  }
  // Lowercasing is only harmless where the file system ignores case; elsewhere it would name
  // a directory that does not exist.
  if (style.names_ignore_case) game_root = AsciiLower(game_root);

  return InstallPaths{std::move(program_dir), std::move(game_root), style};
}

namespace {

std::string Join(std::string_view dir, char sep, std::string_view name) {
  std::string out;
  out.reserve(dir.size() + 1 + name.size());
  out.append(dir);
  out.push_back(sep);
  out.append(name);
  return out;
}

}  // namespace

std::string ListFilePath(const InstallPaths& paths, std::string_view list_file_name) {
  return Join(paths.program_dir, paths.style.separator, list_file_name);
}

std::string NamesFilePath(const InstallPaths& paths, std::string_view names_file_name) {
  return Join(paths.program_dir, paths.style.separator, names_file_name);
}

std::string ModelsDir(const InstallPaths& paths) {
  const char sep = paths.style.separator;
  return Join(Join(paths.game_root, sep, "baseq2"), sep, "players");
}

std::string ModelDir(const InstallPaths& paths, std::string_view model) {
  return Join(ModelsDir(paths), paths.style.separator, model);
}

std::string NormaliseListFileName(std::string_view entered) {
  std::string name(entered.substr(0, entered.find('.')));
  if (name.empty()) name = "bots";
  name += ".txt";
  return name;
}

std::string NormaliseNamesFileName(std::string_view entered, PathStyle style) {
  std::size_t start = 0;
  for (std::size_t i = entered.size(); i > 0; --i) {
    if (IsDirectoryMark(entered[i - 1], style)) {
      start = i;
      break;
    }
  }
  std::string name(entered.substr(start));
  if (name.empty()) name = kDefaultNamesFileName;
  return name;
}

}  // namespace yarrowin
