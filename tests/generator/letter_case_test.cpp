// Letter case set aside for every letter: the folding of single characters, and the order and
// equality of texts that it gives.

#include "generator/letter_case.h"

#include <gtest/gtest.h>

#include <string>

namespace yarrowin {
namespace {

TEST(CompareNoCaseTest, LettersBeyondAToZAreEqualInEitherCase) {
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"male", "MALE", true},
      {"été", "ÉTÉ", true},
      {"Ångström", "åNGSTRÖM", true},
      {"Кот", "кОТ", true},
      {"ΣΟΦΙΑ", "σοφια", true},
      // Final sigma, the micro sign, the long s, the Kelvin sign: letters of one case each.
      {"ΟΔΟΣ", "οδος", true},
      {"\u00b5", "\u03bc", true},
      {"\u017f", "S", true},
      {"\u212a", "k", true},
      // One character folds to one: the capital sharp s to the small one, never to "ss".
      {"\u1e9e", "ß", true},
      {"ß", "ss", false},
      // The default folding, not the Turkic one: dotless and dotted i stand alone.
      {"I", "i", true},
      {"ı", "i", false},
      {"İ", "i", false},
      {"e", "é", false},
      {"été", "ete", false},
      // Bytes that start no character are themselves.
      {"\xff", "\xff", true},
      {"\xc3", "é", false},
      {"\xc3\x28", "\xc3\x28", true},
      {"\xed\xa0\x80", "\xed\xa0\x81", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareNoCase(c.a, c.b) == 0, c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(CompareNoCase(c.b, c.a) == 0, c.equal) << c.b << " / " << c.a;
  }
}

TEST(CompareNoCaseTest, OrdersByFoldedCharacterThenLength) {
  EXPECT_LT(CompareNoCase("alpha", "Beta"), 0);
  EXPECT_LT(CompareNoCase("zeta", "Été"), 0);
  EXPECT_LT(CompareNoCase("Été", "über"), 0);
  EXPECT_LT(CompareNoCase("été", "étés"), 0);
  EXPECT_LT(CompareNoCase("", "a"), 0);
  // A stray byte comes after every character.
  EXPECT_GT(CompareNoCase("\xff", "\xf4\x8f\xbf\xbf"), 0);
  EXPECT_GT(CompareNoCase("a\x80", "a\u00e9"), 0);
  // A lead byte that both share, whole in one and cut short in the other, long after the
  // start: the cut one is a stray byte.
  EXPECT_GT(CompareNoCase("skin100-\xe0", "skin100-\xe0\xab\x8c"), 0);
  EXPECT_LT(CompareNoCase("skin100-\xe0\xab\x8c", "skin100-\xe0"), 0);
  EXPECT_GT(CompareNoCase("skin100-\xe0.", "skin100-\xe0\xab\x8c."), 0);
}

// The characters of valid UTF-8, folded one by one: what the comparison must order by.
std::u32string FoldedCharacters(const std::string& text) {
  std::u32string folded;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) c = c << 6 | (text[i + k] & 0x3F);
    folded += FoldLetterCase(c);
    i += length;
  }
  return folded;
}

// The bytes that two texts share are passed over several at a time: texts that share starts
// of every length and differ in a character of one to four bytes, in case or not, wherever it
// falls within such a step, are ordered as their folded characters are.
TEST(CompareNoCaseTest, SharedStartsOfEveryLengthChangeNothing) {
  const std::string tails[] = {"a", "B", "é", "É", "è", "Σ", "ς", "€", "😀", "ẞ", "ß", ""};
  for (int shared = 0; shared <= 19; ++shared) {
    std::string start;
    for (int k = 0; k < shared; ++k) start += k % 4 == 3 ? "é" : std::string(1, 'k' + k % 5);
    for (const std::string& x : tails) {
      for (const std::string& y : tails) {
        const std::string a = start + x + "z";
        const std::string b = start + y;
        const int expected = FoldedCharacters(a).compare(FoldedCharacters(b));
        const int got = CompareNoCase(a, b);
        EXPECT_EQ(got < 0, expected < 0) << a << " / " << b;
        EXPECT_EQ(got == 0, expected == 0) << a << " / " << b;
      }
    }
  }
}

TEST(FoldLetterCaseTest, EveryCharacterFoldsToOneThatFoldsToItself) {
  // Two characters are equal when their foldings are: that is only an order when folding a
  // folded character changes nothing.
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    const char32_t folded = FoldLetterCase(c);
    ASSERT_EQ(FoldLetterCase(folded), folded) << std::hex << static_cast<unsigned>(c);
  }
  EXPECT_EQ(FoldLetterCase(U'Z'), U'z');
  EXPECT_EQ(FoldLetterCase(U'\u00c9'), U'\u00e9');
  EXPECT_EQ(FoldLetterCase(U'\u0178'), U'\u00ff');
  EXPECT_EQ(FoldLetterCase(U'\u0410'), U'\u0430');
  EXPECT_EQ(FoldLetterCase(U'\U00010400'), U'\U00010428');
  EXPECT_EQ(FoldLetterCase(U'\u00e9'), U'\u00e9');
  EXPECT_EQ(FoldLetterCase(U'7'), U'7');
}

}  // namespace
}  // namespace yarrowin
