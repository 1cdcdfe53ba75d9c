// The text between the core, the system and the game: UTF-8 inside, UTF-16 at the system's
// calls, and the list file's model and skin fields as the game reads them.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/io_error.h"
#include "platform/platform.h"
#ifdef _WIN32
#include "platform/ansi_text.h"
#endif

namespace yarrowin::platform {
namespace {

#ifdef _WIN32

// The suite runs under wine in a C.UTF-8 locale, which gives code page 1252.
TEST(GameSpellingTest, WindowsWritesTheAnsiCodePageAndLeavesOutWhatItCannotSpell) {
  ASSERT_EQ(AnsiCodePage(), 1252u);
  struct Case {
    const char* utf8;
    std::optional<std::string> game;
  };
  const Case cases[] = {
      {"male", "male"},
      {"\xc3\xa9t\xc3\xa9", "\xe9t\xe9"},          // été, Latin-1 letters byte for byte
      {"\xe2\x82\xac", "\x80"},                    // the euro sign, at 0x80 in 1252
      {"\xd0\x91\xd0\xbe\xd1\x82", std::nullopt},  // Бот
      {"\xc5\x81\xc3\xb3"
       "d\xc5\xba",
       std::nullopt},                      // Łódź: no best fit to "Lodz"
      {"\xf0\x9f\x8e\xae", std::nullopt},  // an emoji
      {"\xff", std::nullopt},              // no UTF-8
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(GameSpelling(c.utf8), c.game);
  }
}

TEST(GameSpellingTest, WindowsPathsGoThroughUtf8WholeCharacters) {
  // Cyrillic, CJK whose second bytes in code page 932 are a backslash, an emoji (a pair).
  const std::string text =
      "\xd0\x98\xd0\xb3\xd1\x80\xd1\x8b\\\xe3\x82\xbd\xe3\x83\x95\xf0\x9f\x8e\xae";
  const std::wstring wide = Widen(text);
  EXPECT_EQ(wide, L"\u0418\u0433\u0440\u044b\\\u30bd\u30d5\U0001F3AE");
  bool exact = false;
  EXPECT_EQ(Narrow(wide, &exact), text);
  EXPECT_TRUE(exact);
  // Half of a pair stands for nothing: told, and never a silent best fit.
  EXPECT_EQ(Narrow(std::wstring(1, wchar_t{0xD83C}), &exact), "\xef\xbf\xbd");
  EXPECT_FALSE(exact);
  EXPECT_THROW(Widen("\xc3"), IoError);
}

#else

TEST(GameSpellingTest, PosixWritesTheBytesAsTheyAre) {
  for (const std::string text : {"male", "\xc3\xa9t\xc3\xa9", "\xd0\x91\xd0\xbe\xd1\x82", "\xff"}) {
    EXPECT_EQ(GameSpelling(text), text);
  }
}

#endif

}  // namespace
}  // namespace yarrowin::platform
