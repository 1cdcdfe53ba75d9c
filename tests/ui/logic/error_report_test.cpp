// What the error box and the message boxes show.

#include "ui/logic/error_report.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <system_error>

namespace yarrowin::ui {
namespace {

// Checks the wording of the boxes: ErrorReportText finishes an error with a full stop, taking
// either a text or a caught exception, and DisplayedNoticeText evens out line breaks. The last
// character decides about the stop: '!' or ')' sorts before it and stays as it is, while a letter
// or digit gets one.
TEST(ErrorReportTest, FullStopUnlessTheTextEndsInOneOrInACharacterBeforeIt) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"File not found", "File not found."},
      {"I/O error 32", "I/O error 32."},
      {"Disk full.", "Disk full."},
      {"Stop!", "Stop!"},
      {"trailing ", "trailing "},
      {"count (-1)", "count (-1)"},
      {"a,", "a,"},
      {"a-", "a-"},
      {"a/", "a/."},  // the slash sorts after the full stop
      {"a:", "a:."},
      {"caf\xc3\xa9", "caf\xc3\xa9."},  // a letter beyond ASCII
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorReportText(c.text), c.shown) << c.text;
}

TEST(ErrorReportTest, TextOfWhateverWasThrown) {
  // The throw keeps the argument's own type, so 42 arrives as an int, and std::current_exception
  // only has something to return inside the handler.
  const auto text_of = [](auto thrown) {
    try {
      throw thrown;
    } catch (...) {
      return ErrorReportText(std::current_exception());
    }
  };
  EXPECT_EQ(text_of(std::runtime_error("File not found")), "File not found.");
  EXPECT_EQ(text_of(std::invalid_argument("Stop!")), "Stop!");
  EXPECT_EQ(text_of(42), "Unknown error.");
  EXPECT_EQ(text_of(std::bad_alloc()), "Not enough memory to create the bot list.");
  // A thread that could not be started for want of memory.
  EXPECT_EQ(
      text_of(std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again))),
      "Not enough memory to create the bot list.");
  // Only the "try again" code counts as lack of memory; another system_error keeps its own text.
  EXPECT_EQ(text_of(std::system_error(std::make_error_code(std::errc::invalid_argument), "join")),
            "join: Invalid argument.");
}

TEST(ErrorReportTest, EveryLineBreakOfANoticeBecomesOneLineFeed) {
  // Only "\r\n" is a pair; "\n\r" counts as two breaks, hence the blank line before "five".
  EXPECT_EQ(DisplayedNoticeText("one\r\rtwo\r\nthree\nfour\n\rfive"),
            "one\n\ntwo\nthree\nfour\n\nfive");
  EXPECT_EQ(DisplayedNoticeText("plain"), "plain");
  EXPECT_EQ(DisplayedNoticeText("end\r"), "end\n");
}

}  // namespace
}  // namespace yarrowin::ui
