#include "ui/cli/console_sink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

namespace yarrowin::cli {
namespace {

using std::chrono::milliseconds;

TEST(ProgressLineTest, BarFilledToThePositionThenTheWindowsCounter) {
  EXPECT_EQ(ProgressLine(0, 0, 10, 10), "[----------] 0 of 10");
  EXPECT_EQ(ProgressLine(5, 4, 10, 10), "[#####-----] 4 of 10");
  EXPECT_EQ(ProgressLine(10, 9, 10, 10), "[##########] 9 of 10");
  EXPECT_EQ(ProgressLine(0, 0, 0, 4), "[####] 0 of 0");
  // The product of position and width stays exact for the largest counts.
  EXPECT_EQ(ProgressLine(2147483646, 2147483645, 2147483647, 4), "[###-] 2147483645 of 2147483647");
}

// A sink over a clock that the test moves.
struct SinkFixture {
  std::ostringstream err;
  std::chrono::steady_clock::time_point now{};
  ConsoleSink sink;

  explicit SinkFixture(bool terminal) : sink(err, terminal, [this] { return now; }) {}

  // One reading's worth of lines, with the clock at `at` after the start.
  void Lines(std::int32_t& index, std::int32_t count, milliseconds at) {
    now = std::chrono::steady_clock::time_point{} + at;
    for (int i = 0; i < ConsoleSink::kLinesPerReading; ++i, ++index) {
      sink.StepProgress(index, count);
    }
  }
};

TEST(ConsoleSinkTest, NoticesGoToTheErrorStreamAndMarkTheRunRefused) {
  SinkFixture fixture(false);
  EXPECT_FALSE(fixture.sink.NoticeShown());
  fixture.sink.ShowNotice("ERROR: a\r\rb");
  fixture.sink.ShowNotice("ERROR: c\r\nd");
  EXPECT_TRUE(fixture.sink.NoticeShown());
  EXPECT_EQ(fixture.err.str(), "ERROR: a\n\nb\nERROR: c\nd\n");
  EXPECT_TRUE(fixture.sink.ProgressOpen());
}

TEST(ConsoleSinkTest, NothingButNoticesWhenNotATerminal) {
  SinkFixture fixture(false);
  fixture.sink.BeginProgress(100000);
  std::int32_t index = 0;
  for (int reading = 1; reading <= 20; ++reading) {
    fixture.Lines(index, 100000, milliseconds(300 * reading));
  }
  fixture.sink.EndProgress();
  EXPECT_EQ(fixture.err.str(), "");
}

TEST(ConsoleSinkTest, OnATerminalALongRunShowsOneLineAtMostTenTimesASecond) {
  SinkFixture fixture(true);
  const std::int32_t count = 100000;
  fixture.sink.BeginProgress(count);
  std::int32_t index = 0;
  // The first half second shows nothing.
  fixture.Lines(index, count, milliseconds(100));
  fixture.Lines(index, count, milliseconds(499));
  EXPECT_EQ(fixture.err.str(), "");

  fixture.Lines(index, count, milliseconds(500));
  const std::string first = "\r" + ProgressLine(index, index - 1, count);
  EXPECT_EQ(fixture.err.str(), first);

  // Within a tenth of a second of the last drawing nothing is drawn again.
  fixture.Lines(index, count, milliseconds(550));
  fixture.Lines(index, count, milliseconds(599));
  EXPECT_EQ(fixture.err.str(), first);

  fixture.Lines(index, count, milliseconds(600));
  const std::string second = "\r" + ProgressLine(index, index - 1, count);
  EXPECT_EQ(fixture.err.str(), first + second);

  // The end leaves the line empty, with the cursor at its start.
  fixture.sink.EndProgress();
  EXPECT_EQ(fixture.err.str(), first + second + "\r" + std::string(second.size() - 1, ' ') + "\r");
}

TEST(ConsoleSinkTest, AShortRunOnATerminalShowsNothing) {
  SinkFixture fixture(true);
  fixture.sink.BeginProgress(1000);
  std::int32_t index = 0;
  fixture.Lines(index, 1000, milliseconds(20));
  fixture.sink.EndProgress();
  EXPECT_EQ(fixture.err.str(), "");
}

TEST(ConsoleSinkTest, EachRunStartsItsOwnQuietTime) {
  SinkFixture fixture(true);
  fixture.now = std::chrono::steady_clock::time_point{} + milliseconds(10000);
  fixture.sink.BeginProgress(1000);
  std::int32_t index = 0;
  fixture.Lines(index, 1000, milliseconds(10400));
  EXPECT_EQ(fixture.err.str(), "");
}

}  // namespace
}  // namespace yarrowin::cli
