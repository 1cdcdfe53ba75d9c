#include "platform/binary_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/io_error.h"
#ifdef _WIN32
#include "platform/ansi_text.h"
#endif

namespace yarrowin {

std::string ReadBinaryFile(const std::string& path) {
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
  std::ifstream in(file, std::ios::binary);
  if (!in) throw IoError(kFileAccessDenied, cannot_open);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw IoError(kFileAccessDenied, "Cannot read file " + path);
  return bytes;
}

}  // namespace yarrowin
