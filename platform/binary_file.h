#pragma once

#include <string>

namespace yarrowin {

/// The bytes of a whole regular file, NUL bytes and line ends as they are. Throws IoError
/// with the text "Cannot open file <path>" when there is no regular file at `path` (a device
/// or a pipe is not opened, as it could block or never end) or it cannot be opened, and
/// IoError with the text "Cannot read file <path>" when reading fails.
std::string ReadBinaryFile(const std::string& path);

}  // namespace yarrowin
