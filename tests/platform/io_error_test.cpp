/*
 * Checks how error numbers become IoErrors: the constructor gives a code its text,
 * platform::RunTimeCode turns an errno into a code, and platform::SystemError builds the whole
 * error from an errno. The errno tests are built only off Windows.
 */
#include "platform/io_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/platform.h"

namespace yarrowin {
namespace {

TEST(IoErrorTest, TextsOfTheRunTimeCodes) {
  // A code without a text of its own, such as 32 or 1117, falls back to "I/O error" and its
  // number.
  const std::pair<int, const char*> cases[] = {
      {2, "File not found"},
      {3, "Invalid filename"},
      {4, "Too many open files"},
      {5, "File access denied"},
      {100, "Read beyond end of file"},
      {101, "Disk full"},
      {106, "Invalid numeric input"},
      {32, "I/O error 32"},
      {1117, "I/O error 1117"},
  };
  for (const auto& [code, text] : cases) {
    const IoError error(code);
    EXPECT_EQ(error.code(), code);
    // Both sides are char pointers, so EXPECT_EQ would compare addresses instead of characters.
    EXPECT_STREQ(error.what(), text) << code;
  }
  // A text passed in replaces the standard one, here "File access denied", and leaves the code
  // alone.
  const IoError custom(5, "Cannot open file /x/botnames.dat");
  EXPECT_EQ(custom.code(), 5);
  EXPECT_STREQ(custom.what(), "Cannot open file /x/botnames.dat");
}

#ifndef _WIN32
TEST(IoErrorTest, MapsErrnoToRunTimeCodes) {
  // Several errnos share one code, so the errno cannot be recovered from it. EXDEV stands for
  // those without a mapping, which pass through unchanged.
  const std::pair<int, int> cases[] = {
      {ENOENT, kFileNotFound},
      {ENOTDIR, kInvalidFilename},
      {ENAMETOOLONG, kInvalidFilename},
      {EMFILE, kTooManyOpenFiles},
      {ENFILE, kTooManyOpenFiles},
      {EACCES, kFileAccessDenied},
      {EPERM, kFileAccessDenied},
      {EROFS, kFileAccessDenied},
      {EISDIR, kFileAccessDenied},
      {ENOSPC, kDiskFull},
      {EDQUOT, kDiskFull},
      {EIO, 1117},
      {EXDEV, EXDEV},
  };
  for (const auto& [error, code] : cases) {
    EXPECT_EQ(platform::RunTimeCode(error), code) << "errno " << error;
  }
}

TEST(IoErrorTest, ErrnoWithoutARunTimeCodeKeepsItsOwnNumber) {
  // The errno numbers of these equal run-time codes; only the listed errors take their texts.
  const std::pair<int, std::string> cases[] = {
      {ENOENT, "File not found"},
      {ENAMETOOLONG, "Invalid filename"},
      {EMFILE, "Too many open files"},
      {EACCES, "File access denied"},
      {ENOSPC, "Disk full"},
      {EIO, "I/O error 1117"},
      {ESRCH, "I/O error " + std::to_string(ESRCH)},
      {EINTR, "I/O error " + std::to_string(EINTR)},
      {ENETDOWN, "I/O error " + std::to_string(ENETDOWN)},
      {ENETUNREACH, "I/O error " + std::to_string(ENETUNREACH)},
      {EISCONN, "I/O error " + std::to_string(EISCONN)},
      {EXDEV, "I/O error " + std::to_string(EXDEV)},
  };
  for (const auto& [error, text] : cases) {
    const IoError failure = platform::SystemError(error);
    // On Linux ESRCH is 3, and IoError(3) by itself reads "Invalid filename". The text expected
    // here is "I/O error 3", so it must be chosen by the errno and not by the code.
    EXPECT_EQ(failure.what(), text) << "errno " << error;
    EXPECT_EQ(failure.code(), platform::RunTimeCode(error)) << "errno " << error;
  }
}
#endif

}  // namespace
}  // namespace yarrowin
