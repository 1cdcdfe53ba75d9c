#include "generator/name_list.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "generator/bot_list_run.h"
#include "platform/stop_request.h"
#include "tests/support/temp_dir.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace yarrowin {
namespace {

using Strings = std::vector<std::string>;

TEST(NameListTest, IndexAndIterationGiveTheNamesInFileOrder) {
  const NameList list = NameList::FromText(TextBuffer("Alpha\r\n\r\nBr avo\n\rCharlie\rDelta"));
  const Strings expected = {"Alpha", "", "Br avo", "", "Charlie", "Delta"};
  ASSERT_EQ(list.size(), expected.size());
  EXPECT_FALSE(list.empty());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(list[i], expected[i]) << i;
  Strings walked;
  for (const std::string_view name : list) walked.emplace_back(name);
  EXPECT_EQ(walked, expected);
  EXPECT_EQ(list.ToStrings(), expected);
}

TEST(TextBufferTest, KeepsItsBytesAcrossGrowingTruncatingAndShrinking) {
  TextBuffer buffer;
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    const std::string piece = std::to_string(i) + std::string(1, '\0') + "|";
    buffer.Append(piece);
    expected += piece;
  }
  EXPECT_EQ(buffer.view(), expected);
  EXPECT_GE(buffer.capacity(), buffer.size());
  buffer.Truncate(100);
  buffer.Truncate(1000);  // never longer again
  EXPECT_EQ(buffer.view(), expected.substr(0, 100));
  buffer.ShrinkToFit();
  EXPECT_EQ(buffer.capacity(), 100u);
  EXPECT_EQ(buffer.view(), expected.substr(0, 100));
  TextBuffer moved(std::move(buffer));
  EXPECT_EQ(moved.view(), expected.substr(0, 100));
  EXPECT_EQ(buffer.size(), 0u);  // NOLINT(bugprone-use-after-move): a moved-from buffer is empty
  moved.Truncate(0);
  moved.ShrinkToFit();
  EXPECT_EQ(moved.capacity(), 0u);
}

// A stop asked for (a signal, the console's Ctrl+C) while a names file of gigabytes is read
// or split ends the reading at the next piece, not once the whole file is done.
TEST(NameListTest, AStopAskedForEndsTheReadingAndTheSplitting) {
  testing::TempDir dir;
  std::string text;
  for (int i = 0; i < 1000000; ++i) text += "Bramble\r\n";
  const std::string path = dir.WriteFile("names.dat", text);
  platform::RequestStop(15);
  for (const bool from_file : {true, false}) {
    try {
      const NameList list = from_file ? LoadNames(path) : ParseNames(text);
      ADD_FAILURE() << (from_file ? "read" : "split") << " " << list.size() << " names";
    } catch (const RunStopped& stopped) {
      EXPECT_EQ(stopped.reason(), 15);
    }
  }
  platform::RequestStop(0);
  EXPECT_EQ(LoadNames(path).size(), 1000000u);
}

TEST(NameListTest, EqualityAndPrinting) {
  const NameList list = ParseNames("a\r\n\"b\"\r\n");
  EXPECT_TRUE(list == (Strings{"a", "\"b\""}));
  EXPECT_FALSE(list == (Strings{"a"}));
  EXPECT_FALSE(list == (Strings{"a", "b"}));
  EXPECT_FALSE(list == (Strings{"a", "\"b\"", ""}));
  EXPECT_TRUE(list == ParseNames("a\n\"b\""));
  EXPECT_FALSE(list == ParseNames("a\n\"b\"\n\n"));
  EXPECT_FALSE(NameList() == ParseNames("\n"));
  std::ostringstream printed;
  printed << list << NameList();
  EXPECT_EQ(printed.str(), "{\"a\", \"\"b\"\"}{}");
}

TEST(NameListTest, ClearGivesTheMemoryBack) {
  NameList list = ParseNames(std::string(100000, '\n'));
  EXPECT_EQ(list.size(), 100000u);
  EXPECT_GE(list.HeapBytes(), 100000u * 5);
  list.clear();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.HeapBytes(), 0u);
}

// What the names take: the text plus two 32-bit offsets a name, also for the worst case of a
// file of blank lines, where a string a name took about 44 times the file's size.
TEST(NameListTest, TakesTheTextAndEightBytesAName) {
  struct Case {
    const char* label;
    std::string bytes;
    std::size_t names;
  };
  std::string words;
  for (int i = 0; i < 20000; ++i) words += "Bot number " + std::to_string(i) + "\r\n";
  const Case cases[] = {
      {"blank LF lines", std::string(300000, '\n'), 300000},
      {"blank CR LF lines",
       [] {
         std::string s;
         for (int i = 0; i < 100000; ++i) s += "\r\n";
         return s;
       }(),
       100000},
      {"names with CR LF", words, 20000},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const NameList list = LoadNames(dir.WriteFile("names.dat", c.bytes));
    EXPECT_EQ(list.size(), c.names);
    EXPECT_LE(list.HeapBytes(), c.bytes.size() + 8 * c.names);
  }
}

// A names file's marks: UTF-8 and UTF-16 (either order) are read as text and given in the
// narrow text of the list file (UTF-8 on Linux, the ANSI code page on Windows, one default
// character for each character it cannot spell; the Windows suite runs in code page 1252);
// without a mark the bytes are names as they are.
TEST(NameListTest, ByteOrderMarksAndUtf16) {
#ifdef _WIN32
  constexpr bool kAnsi = true;
#else
  constexpr bool kAnsi = false;
#endif
  // The narrow spelling of a few characters: é, €, 中 (none in 1252), an emoji (none either).
  const std::string e_acute = kAnsi ? "\xE9" : "\xC3\xA9";
  const std::string euro = kAnsi ? "\x80" : "\xE2\x82\xAC";
  const std::string han = kAnsi ? "?" : "\xE4\xB8\xAD";
  const std::string emoji = kAnsi ? "?" : "\xF0\x9F\x98\x80";
  // A surrogate without its other half has no spelling anywhere.
  const std::string lone = kAnsi ? "?" : "\xEF\xBF\xBD";
  struct Case {
    const char* label;
    std::string bytes;
    Strings names;
  };
  const Case cases[] = {
      {"UTF-8 mark",
       "\xEF\xBB\xBF"
       "Ren\xC3\xA9\r\nBo\r\n",
       {"Ren" + e_acute, "Bo"}},
      {"UTF-8 mark beyond Latin",
       "\xEF\xBB\xBF\xE2\x82\xAC\n\xE4\xB8\xAD\n\xF0\x9F\x98\x80x",
       {euro, han, emoji + "x"}},
      {"UTF-8 mark, a byte that starts no character",
       "\xEF\xBB\xBF"
       "A\xFF"
       "B",
       {kAnsi ? "A?B"
              : "A\xFF"
                "B"}},
      {"UTF-8 mark, the text ends at a NUL",
       std::string("\xEF\xBB\xBF"
                   "Zo\xC3\xAB\0More",
                   12),
       {"Zo" + std::string(kAnsi ? "\xEB" : "\xC3\xAB")}},
      {"UTF-8 mark only", "\xEF\xBB\xBF", {}},
      {"UTF-8 mark on an empty first line", "\xEF\xBB\xBF\r\nBo", {"", "Bo"}},
      {"UTF-8 mark later is kept",
       "Bo\r\n\xEF\xBB\xBF"
       "Al",
       {"Bo",
        "\xEF\xBB\xBF"
        "Al"}},
      {"no mark: bytes as they are",
       "\xFF\xFF"
       "A\r\n\xC3\xA9\xE9",
       {"\xFF\xFF"
        "A",
        "\xC3\xA9\xE9"}},
      {"two bytes of a UTF-8 mark", "\xEF\xBB", {"\xEF\xBB"}},
      {"one byte", "A", {"A"}},
      {"UTF-16 LE",
       std::string("\xFF\xFE"
                   "A\0\r\0\n\0R\0\xE9\0\r\0\n\0",
                   16),
       {"A", "R" + e_acute}},
      {"UTF-16 BE", std::string("\xFE\xFF\0A\0\r\0\n\0R\0\xE9", 12), {"A", "R" + e_acute}},
      {"UTF-16 LE, breaks CR, LF and LF CR",
       std::string("\xFF\xFE"
                   "A\0\r\0B\0\n\0\r\0C\0",
                   14),
       {"A", "B", "", "C"}},
      {"UTF-16 LE beyond Latin",
       std::string("\xFF\xFE\xAC\x20\n\0\x2D\x4E\n\0\x3D\xD8\x00\xDE", 14),
       {euro, han, emoji}},
      {"UTF-16 LE, unpaired surrogates",
       std::string("\xFF\xFE\x3D\xD8"
                   "A\0\n\0\x00\xDE",
                   10),
       {lone + "A", lone}},
      {"UTF-16 LE ends at a NUL character",
       std::string("\xFF\xFE"
                   "A\0B\0\0\0C\0",
                   10),
       {"AB"}},
      {"UTF-16 LE, zero bytes inside characters",
       std::string("\xFF\xFE\x00\x41\x41\x00", 6),
       {kAnsi ? "?A"
              : "\xE4\x84\x80"
                "A"}},
      {"UTF-16 LE mark only", "\xFF\xFE", {}},
      {"UTF-16 LE, odd last byte dropped",
       std::string("\xFF\xFE"
                   "A\0B",
                   5),
       {"A"}},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ParseNames(c.bytes), c.names);
    EXPECT_EQ(LoadNames(dir.WriteFile("names.dat", c.bytes)), c.names);
    // A byte a piece: a mark or a NUL character split between two reads.
    TextUpToNul pieces(0);
    for (const char& byte : c.bytes) {
      if (!pieces.Add({&byte, 1})) break;
    }
    EXPECT_EQ(NameList::FromText(std::move(pieces).Finish()), c.names);
  }
}

#ifndef _WIN32
// A large sparse file whose text ends at a NUL after the first names: only the text is read
// and held. Reading the whole file would take its size in memory.
TEST(NameListTest, LargeSparseFileIsReadOnlyUpToItsNul) {
  testing::TempDir dir;
  const std::string path = dir.WriteFile("names.dat", std::string("Zed\r\nYan\0More\r\n", 15));
  constexpr off_t kSize = off_t{3} << 30;
  if (::truncate(path.c_str(), kSize) != 0) {
    GTEST_SKIP() << "the temporary directory takes no sparse file of 3 GiB";
  }
  const NameList list = LoadNames(path);
  EXPECT_EQ(list, (Strings{"Zed", "Yan"}));
  EXPECT_LT(list.HeapBytes(), std::size_t{1} << 16);
}
#endif

}  // namespace
}  // namespace yarrowin
