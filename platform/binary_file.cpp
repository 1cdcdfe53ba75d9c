#include "platform/binary_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/io_error.h"

namespace yarrowin {

std::string ReadBinaryFile(const std::string& path) {
  namespace fs = std::filesystem;
  const std::string cannot_open = "Cannot open file " + path;
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error || !fs::exists(status)) throw IoError(kFileNotFound, cannot_open);
  if (!fs::is_regular_file(status)) throw IoError(kFileAccessDenied, cannot_open);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw IoError(kFileAccessDenied, cannot_open);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw IoError(kFileAccessDenied, "Cannot read file " + path);
  return bytes;
}

}  // namespace yarrowin
