#pragma once

#include <stdexcept>
#include <string>

namespace yarrowin {

/// Run-time codes of file-system failures that have a text of their own.
inline constexpr int kFileNotFound = 2;
inline constexpr int kInvalidFilename = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kFileAccessDenied = 5;
inline constexpr int kReadBeyondEndOfFile = 100;
inline constexpr int kDiskFull = 101;
inline constexpr int kInvalidNumericInput = 106;
/// The Windows code of an I/O device error, which has no text of its own ("I/O error 1117").
inline constexpr int kIoDeviceError = 1117;

/// The run-time's text for a code: "File not found", ..., or "I/O error <code>".
std::string RunTimeErrorText(int code);

/// The one exception type for file-system failures: a run-time code and the text shown.
class IoError : public std::runtime_error {
 public:
  /// A failure whose text is the run-time's text for `code`.
  explicit IoError(int code);
  /// A failure with its own text (such as "Cannot open file ...").
  IoError(int code, const std::string& text);

  /// The run-time code of the failure.
  int code() const noexcept { return code_; }
  /// The file the failure concerns, as the user named it (a list file, a model); empty
  /// until the code that knows it names it.
  const std::string& file() const noexcept { return file_; }
  /// Names the file the failure concerns, unless one was named already.
  void NameFile(const std::string& file) {
    if (file_.empty()) file_ = file;
  }

 private:
  int code_;
  std::string file_;
};

}  // namespace yarrowin
