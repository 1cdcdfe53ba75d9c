#include "ui/cli/checked_output.h"

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "platform/platform.h"

namespace yarrowin::cli {

namespace {

// The errno of a failed C stream operation (EPIPE for a reader that is gone, whatever the
// library said); a library that set none still failed.
int LastError() {
  const int error = errno != 0 ? errno : EIO;
  return platform::OutputMetClosedPipe(error) ? EPIPE : error;
}

}  // namespace

CheckedOutput::int_type CheckedOutput::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char byte = traits_type::to_char_type(c);
  return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

std::streamsize CheckedOutput::xsputn(const char* text, std::streamsize size) {
  if (error_ != 0) return 0;
  // The list's blocks go straight to the system; short texts through the C stream's buffer.
  constexpr std::streamsize kDirect = 4096;
  if (size >= kDirect && file_ == stdout) {
    const int failure =
        platform::WriteStandardOutput(std::string_view(text, static_cast<std::size_t>(size)));
    if (failure == 0) return size;
    error_ = platform::OutputMetClosedPipe(failure) ? EPIPE : failure;
    return 0;
  }
  errno = 0;
  const std::size_t written = std::fwrite(text, 1, static_cast<std::size_t>(size), file_);
  if (written < static_cast<std::size_t>(size)) error_ = LastError();
  return static_cast<std::streamsize>(written);
}

int CheckedOutput::sync() {
  if (error_ != 0) return -1;
  errno = 0;
  if (std::fflush(file_) != 0) error_ = LastError();
  return error_ != 0 ? -1 : 0;
}

}  // namespace yarrowin::cli
