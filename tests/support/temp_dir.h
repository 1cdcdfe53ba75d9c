#pragma once

#include <string>
#include <string_view>

namespace yarrowin::testing {

/// A fresh directory that is removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  /// The directory's full path, without a trailing separator.
  const std::string& path() const { return path_; }
  /// `path()`, the native separator, `relative` (which may hold separators of its own).
  std::string operator/(std::string_view relative) const;

  /// Creates a directory (and its parents) below this one; returns its path.
  std::string MakeDir(std::string_view relative) const;
  /// Writes `bytes` into a file below this one, creating parent directories; returns its path.
  std::string WriteFile(std::string_view relative, std::string_view bytes) const;

 private:
  std::string path_;
};

/// The whole content of a file, or the empty string when it cannot be read.
std::string ReadFileBytes(const std::string& path);

}  // namespace yarrowin::testing
