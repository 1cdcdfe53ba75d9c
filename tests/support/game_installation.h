#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "generator/install_paths.h"
#include "tests/support/temp_dir.h"

namespace yarrowin::testing {

/// A game installation in a temporary directory: <root>/Game with baseq2/players below it and
/// the program's own folder <root>/Game/<program folder>. Nothing of players exists until a
/// model is added (or MakeModelsDir is called).
class GameInstallation {
 public:
  /// An installation whose program lives in Game/`program_folder`/`program_name`.
  explicit GameInstallation(std::string_view program_folder = "yarrowin",
                            std::string_view program_name = "yarrowin");

  /// The full path the program has inside the installation.
  const std::string& ProgramPath() const { return program_path_; }
  /// The program's folder (ProgramDir).
  const std::string& ProgramDir() const { return program_dir_; }
  /// The game installation (GameRoot).
  const std::string& GameRoot() const { return game_root_; }
  /// The installation paths the program derives from its path.
  const InstallPaths& Paths() const { return paths_; }
  /// The folder of the player models.
  std::string ModelsDir() const;
  /// The folder of one model.
  std::string ModelPath(std::string_view model) const;
  /// The path of a file in the program's folder.
  std::string ProgramFilePath(std::string_view name) const;

  /// Creates the players folder without any model.
  void MakeModelsDir() const;
  /// Creates a model folder holding files with the given names, each holding `bytes`.
  void AddModel(std::string_view model, const std::vector<std::string>& files = {"skin.pcx"},
                std::string_view bytes = "PCX") const;
  /// Writes a file into the program's folder; returns its path.
  std::string WriteProgramFile(std::string_view name, std::string_view bytes) const;
  /// The bytes of a file in the program's folder, nothing when no regular file is there.
  std::optional<std::string> ProgramFile(std::string_view name) const;
  /// The names in the program's folder, hidden ones included: a file a run left behind
  /// shows here.
  std::set<std::string> ProgramDirEntries() const;

  /// The temporary directory that holds the installation.
  const TempDir& dir() const { return temp_; }

 private:
  TempDir temp_;
  std::string game_root_;
  std::string program_dir_;
  std::string program_path_;
  InstallPaths paths_;
};

}  // namespace yarrowin::testing
