/*
 * Pairs each run-time code with the text an IoError shows, keeping the number beside it for
 * callers that must tell failures apart.
 */
#include "platform/io_error.h"

namespace yarrowin {

std::string RunTimeErrorText(int code) {
  switch (code) {
    case kFileNotFound:
      return "File not found";
    case kInvalidFilename:
      return "Invalid filename";
    case kTooManyOpenFiles:
      return "Too many open files";
    case kFileAccessDenied:
      return "File access denied";
    case kReadBeyondEndOfFile:
      return "Read beyond end of file";
    case kDiskFull:
      return "Disk full";
    case kInvalidNumericInput:
      return "Invalid numeric input";
    default:
      return "I/O error " + std::to_string(code);
  }
}

IoError::IoError(int code) : std::runtime_error(RunTimeErrorText(code)), code_(code) {}

// The text need not match the code: ReadBinaryFile throws kFileAccessDenied with "File too large"
// and the path.
IoError::IoError(int code, const std::string& text) : std::runtime_error(text), code_(code) {}

}  // namespace yarrowin
