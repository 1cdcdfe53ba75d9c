/*
 * Lays out a game tree inside a TempDir and gives tests the paths in it, with helpers that create,
 * read and list files there. Writing goes through TempDir, which creates parent folders as needed.
 * The tree goes away with the TempDir member, so the paths are of use only while the object lives.
 */
#include "tests/support/game_installation.h"

#include <filesystem>

namespace yarrowin::testing {

namespace fs = std::filesystem;

namespace {
std::string Join(std::string_view a, std::string_view b) {
  return std::string(a) + "/" + std::string(b);
}
}  // namespace

// Members initialise in declaration order: temp_ must exist before the others use it, and
// program_path_ before paths_ is derived from it. Only the program's folder is created; no file is
// written at program_path_.
GameInstallation::GameInstallation(std::string_view program_folder, std::string_view program_name)
    : game_root_(temp_ / "Game"),
      program_dir_(temp_.MakeDir(Join("Game", program_folder))),
      program_path_(temp_ / Join(Join("Game", program_folder), program_name)),
      paths_(DeriveInstallPaths(program_path_)) {}

std::string GameInstallation::ModelsDir() const { return temp_ / "Game/baseq2/players"; }

std::string GameInstallation::ModelPath(std::string_view model) const {
  return temp_ / Join("Game/baseq2/players", model);
}

std::string GameInstallation::ProgramFilePath(std::string_view name) const {
  return (fs::path(program_dir_) / fs::path(name)).make_preferred().string();
}

void GameInstallation::MakeModelsDir() const { temp_.MakeDir("Game/baseq2/players"); }

void GameInstallation::AddModel(std::string_view model, const std::vector<std::string>& files,
                                std::string_view bytes) const {
  const std::string dir = Join("Game/baseq2/players", model);
  temp_.MakeDir(dir);
  for (const std::string& file : files) temp_.WriteFile(Join(dir, file), bytes);
}

std::string GameInstallation::WriteProgramFile(std::string_view name,
                                               std::string_view bytes) const {
  // WriteFile puts the temporary root in front, so the root is taken off here, leaving for example
  // Game/yarrowin.
  const std::string relative = fs::relative(program_dir_, temp_.path()).generic_string();
  return temp_.WriteFile(Join(relative, name), bytes);
}

std::optional<std::string> GameInstallation::ProgramFile(std::string_view name) const {
  const std::string path = ProgramFilePath(name);
  // ReadFileBytes gives an empty string for a missing file too; this check keeps missing apart
  // from empty.
  if (!fs::is_regular_file(path)) return std::nullopt;
  return ReadFileBytes(path);
}

std::set<std::string> GameInstallation::ProgramDirEntries() const {
  std::set<std::string> entries;
  for (const auto& entry : fs::directory_iterator(program_dir_)) {
    entries.insert(entry.path().filename().string());
  }
  return entries;
}

}  // namespace yarrowin::testing
