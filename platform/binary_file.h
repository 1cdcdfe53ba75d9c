#pragma once

#include <cstddef>
#include <string>

namespace yarrowin {

/// The bytes of a whole regular file of at most `max_size` bytes, NUL bytes and line ends as
/// they are. Throws IoError with the text "Cannot open file <path>" when there is no regular
/// file at `path` (a device or a pipe is not opened, as it could block or never end) or it
/// cannot be opened, IoError with the text "File too large <path>" before reading anything
/// when the file is larger than `max_size` (and as soon as it grows past it while read), and
/// IoError with the text "Cannot read file <path>" when reading fails.
std::string ReadBinaryFile(const std::string& path, std::size_t max_size);

}  // namespace yarrowin
