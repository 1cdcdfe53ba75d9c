#pragma once

#include <string>
#include <vector>

namespace yarrowin {

/// One entry of a directory as the file system reports it.
struct DirEntry {
  std::string name;
  bool is_directory = false;  ///< a link to a directory counts as one
  bool hidden = false;        ///< Windows hidden attribute; a leading "." on POSIX
  bool system = false;        ///< Windows system attribute; never set on POSIX
};

/// Reads directories for the catalogue; tests hand in their own. A run over many models calls
/// Entries from several threads at once.
class DirectoryReader {
 public:
  virtual ~DirectoryReader() = default;
  /// Whether `path` names an existing directory (a link to one counts).
  virtual bool IsDirectory(const std::string& path) const = 0;
  /// The entries of directory `path` in any order, without "." and "..", broken links left
  /// out; throws IoError when the directory cannot be entered.
  virtual std::vector<DirEntry> Entries(const std::string& path) const = 0;
};

/// The reader of the real file system.
const DirectoryReader& NativeDirectoryReader();

namespace platform {

/// Whether `path` names an existing directory (a link to one counts).
bool DirectoryExists(const std::string& path);
/// The entries of a directory (see DirectoryReader::Entries); throws IoError.
std::vector<DirEntry> ReadDirectory(const std::string& path);

}  // namespace platform

}  // namespace yarrowin
