#include "platform/binary_file.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/io_error.h"
#ifdef _WIN32
#include "platform/ansi_text.h"
#endif

namespace yarrowin {

std::string ReadBinaryFile(const std::string& path, std::size_t max_size) {
  namespace fs = std::filesystem;
  const std::string cannot_open = "Cannot open file " + path;
#ifdef _WIN32
  // The path holds UTF-8; a narrow path would be read in the ANSI code page.
  const fs::path file(platform::Widen(path));
#else
  const fs::path file(path);
#endif
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  if (error || !fs::exists(status)) throw IoError(kFileNotFound, cannot_open);
  if (!fs::is_regular_file(status)) throw IoError(kFileAccessDenied, cannot_open);
  // A file larger than any the caller can use is refused by its size alone: a large (or
  // sparse) file would take seconds and as much memory as its size to read.
  const std::string too_large = "File too large " + path;
  const std::uintmax_t size = fs::file_size(file, error);
  if (error) throw IoError(kFileAccessDenied, cannot_open);
  if (size > max_size) throw IoError(kFileAccessDenied, too_large);
  std::ifstream in(file, std::ios::binary);
  if (!in) throw IoError(kFileAccessDenied, cannot_open);
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(size));
  // A file that grows meanwhile is read only up to one byte past the limit.
  std::vector<char> chunk(std::size_t{64} << 10);
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
    bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > max_size) throw IoError(kFileAccessDenied, too_large);
  }
  if (in.bad()) throw IoError(kFileAccessDenied, "Cannot read file " + path);
  return bytes;
}

}  // namespace yarrowin
