/*
 * Checks that ReadBinaryFile returns a file's bytes unchanged, and that it throws an IoError for a
 * file above the caller's size limit or for a path that is no regular file. Each test makes its
 * own TempDir and passes paths inside it. Refusals are caught by hand because the error's text,
 * and in the last test its code, are compared too.
 */
#include "platform/binary_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>

#include "platform/io_error.h"
#include "tests/support/temp_dir.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace yarrowin {
namespace {

using testing::TempDir;

TEST(ReadBinaryFileTest, GivesEveryByteAsItIs) {
  TempDir dir;
  // The zeros are added by count, since a string built from a plain literal would end at the first
  // one.
  std::string bytes =
      std::string("\x0A\x05\x01\x08", 4) + std::string(3, '\0') + "\r\n\n\r\x1A\xFF";
  bytes += std::string(70000, '\xC1');  // more than one read's worth
  EXPECT_EQ(ReadBinaryFile(dir.WriteFile("image.pcx", bytes), bytes.size()), bytes);
  EXPECT_EQ(ReadBinaryFile(dir.WriteFile("empty.pcx", ""), 0), "");
}

TEST(ReadBinaryFileTest, AFileLargerThanTheLimitIsRefusedUnread) {
  TempDir dir;
  const std::string bytes(100000, 'p');
  const std::string path = dir.WriteFile("image.pcx", bytes);
  // The limit is inclusive: 100000 bytes pass at 100000 and are refused at 99999 below.
  EXPECT_EQ(ReadBinaryFile(path, bytes.size()), bytes);
  EXPECT_EQ(ReadBinaryFile(path, bytes.size() + 1), bytes);
  // A sparse file of 2 GiB costs nothing on disk; reading it would take seconds and 2 GiB.
  const std::string sparse = dir.path() + "/huge.pcx";
  {
    std::ofstream out(sparse, std::ios::binary);
    // Seeking to 2^31 - 1 and writing one byte gives a size of exactly 2^31, one more than a
    // signed 32-bit integer holds.
    out.seekp((std::streamoff{1} << 31) - 1);
    out.put('\x0C');
  }
  for (const auto& [path_read, limit] :
       {std::pair{path, bytes.size() - 1}, std::pair{path, std::size_t{0}},
        std::pair{sparse, std::size_t{6} << 20}}) {
    try {
      ReadBinaryFile(path_read, limit);
      ADD_FAILURE() << path_read << " read with a limit of " << limit;
    } catch (const IoError& error) {
      EXPECT_EQ(std::string(error.what()), "File too large " + path_read);
    }
  }
}

TEST(ReadBinaryFileTest, WhatIsNoRegularFileIsAnIoError) {
  TempDir dir;
  struct Case {
    const char* what;
    std::string path;
    int code;
  };
  std::vector<Case> cases = {
      {"Missing", dir.path() + "/missing.pcx", kFileNotFound},
      {"Directory", dir.MakeDir("folder.pcx"), kFileAccessDenied},
  };
#ifndef _WIN32
  // A pipe would wait for a writer for ever.
  const std::string fifo = dir.path() + "/pipe.pcx";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  cases.push_back({"Pipe", fifo, kFileAccessDenied});
#endif
  for (const Case& c : cases) {
    try {
      ReadBinaryFile(c.path, 1 << 20);
      ADD_FAILURE() << c.what << ": read";
    } catch (const IoError& error) {
      // The text is the same in each case, so only the code tells a missing path from one that
      // exists but is refused.
      EXPECT_EQ(error.code(), c.code) << c.what;
      EXPECT_EQ(std::string(error.what()), "Cannot open file " + c.path) << c.what;
    }
  }
}

}  // namespace
}  // namespace yarrowin
