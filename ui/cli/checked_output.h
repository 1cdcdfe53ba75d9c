#pragma once

#include <cstdio>
#include <streambuf>

namespace yarrowin::cli {

/// A stream buffer that writes to standard output's C stream (large pieces through
/// platform::WriteStandardOutput, so that a stop ends a write that waits) and keeps the
/// system's error number of the first write or flush that failed (EPIPE for a pipe whose
/// reader is gone, EINTR for a stop); every write after that fails too, so a stream over it
/// ends up failed and the failure can be reported with its reason.
class CheckedOutput final : public std::streambuf {
 public:
  /// Writes to `file` (standard output), which stays open.
  explicit CheckedOutput(std::FILE* file) : file_(file) {}

  /// The errno of the first failed write or flush; 0 while none failed.
  int error() const noexcept { return error_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize size) override;
  int sync() override;

 private:
  std::FILE* file_;
  int error_ = 0;
};

}  // namespace yarrowin::cli
