/*
 * Forwards the DirectoryReader interface to the platform functions; an IoError they throw reaches
 * the caller unchanged.
 */
#include "platform/directory_reader.h"

namespace yarrowin {

namespace {

class Native final : public DirectoryReader {
 public:
  bool IsDirectory(const std::string& path) const override {
    return platform::DirectoryExists(path);
  }
  std::vector<DirEntry> Entries(const std::string& path) const override {
    return platform::ReadDirectory(path);
  }
};

}  // namespace

const DirectoryReader& NativeDirectoryReader() {
  // Built on the first call, once even among threads; it holds no state to share.
  static const Native reader;
  return reader;
}

}  // namespace yarrowin
