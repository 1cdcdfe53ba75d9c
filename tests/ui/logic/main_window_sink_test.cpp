// The main window's progress sink: the order of its calls to the two windows and how often it
// paints and handles events, on a clock the test moves.

#include "ui/logic/main_window_sink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/ui/logic/fake_views.h"

namespace yarrowin::ui {
namespace {

using namespace std::chrono_literals;
using testing::FakeMainView;
using testing::FakeProgressView;
using Strings = std::vector<std::string>;

class MainWindowSinkTest : public ::testing::Test {
 protected:
  MainWindowSink sink_{main_, progress_, [this] { return now_; }};

  // Writes the first `lines` lines of a run of `count` the way a run does, the clock moving
  // `per_line` for each.
  void Lines(std::int32_t lines, std::int32_t count, std::chrono::nanoseconds per_line) {
    for (std::int32_t index = 0; index < lines; ++index) {
      now_ += per_line;
      sink_.StepProgress(index, count);
      if (!sink_.ProgressOpen()) sink_.RestoreMainWindow();
      sink_.PumpMessages();
    }
  }

  FakeMainView main_;
  FakeProgressView progress_;
  std::chrono::steady_clock::time_point now_{1h};
};

TEST_F(MainWindowSinkTest, BeginShowsTheProgressWindowThenDisablesTheMainWindow) {
  main_.busy = true;
  sink_.BeginProgress(7);
  EXPECT_EQ(progress_.calls, (Strings{"ShowProgress", "SetRange 7"}));
  EXPECT_FALSE(main_.enabled);
  EXPECT_FALSE(main_.busy);
}

TEST_F(MainWindowSinkTest, NoticesGoToMessageBoxesWithTheirTextUnchanged) {
  main_.busy = true;
  sink_.ShowNotice("ERROR: No Models selected!\r\rPlease add some");
  ASSERT_EQ(main_.boxes.size(), 1u);
  EXPECT_EQ(main_.boxes[0].kind, "message");
  EXPECT_EQ(main_.boxes[0].text, "ERROR: No Models selected!\r\rPlease add some");
  EXPECT_FALSE(main_.busy);
  EXPECT_TRUE(progress_.calls.empty());
}

TEST_F(MainWindowSinkTest, ASlowRunShowsEveryLineAndHandlesEventsAfterEach) {
  sink_.BeginProgress(3);
  Lines(3, 3, 20ms);
  sink_.EndProgress();
  EXPECT_EQ(progress_.calls,
            (Strings{"ShowProgress", "SetRange 3", "ShowPosition 1 0 of 3", "ShowPosition 2 1 of 3",
                     "ShowPosition 3 2 of 3", "CloseProgress"}));
  EXPECT_EQ(main_.event_rounds, 3);
  EXPECT_TRUE(main_.enabled);
  EXPECT_EQ(main_.raised, 1);
}

TEST_F(MainWindowSinkTest, AFastRunPaintsOncePerRefreshAndHandlesEventsOncePerMillisecond) {
  // 2,000 lines of 0.1 ms: 200 ms in all.
  std::vector<std::chrono::steady_clock::time_point> paints;
  std::vector<std::chrono::steady_clock::time_point> pumps;
  progress_.on_paint = [&] { paints.push_back(now_); };
  main_.on_events = [&](int) { pumps.push_back(now_); };
  sink_.BeginProgress(2000);
  const auto start = now_;
  Lines(2000, 2000, 100us);
  const Strings& calls = progress_.calls;
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[2], "ShowPosition 1 0 of 2000");
  EXPECT_EQ(calls.back(), "ShowPosition 2000 1999 of 2000");
  ASSERT_GE(paints.size(), 3u);
  ASSERT_FALSE(pumps.empty());
  EXPECT_EQ(pumps.front(), start + 100us);  // after the first line
  // Between the first and the last line, a paint about once per refresh and never sooner.
  for (std::size_t i = 1; i + 1 < paints.size(); ++i) {
    EXPECT_GE(paints[i] - paints[i - 1], 16ms) << "paint " << i;
    EXPECT_LE(paints[i] - paints[i - 1], 17ms) << "paint " << i;
  }
  EXPECT_LE(paints.back() - paints[paints.size() - 2], 17ms);
  // Events about once a millisecond, never sooner.
  for (std::size_t i = 1; i < pumps.size(); ++i) {
    EXPECT_GE(pumps[i] - pumps[i - 1], 1ms) << "pump " << i;
    EXPECT_LE(pumps[i] - pumps[i - 1], 1500us) << "pump " << i;
  }
  EXPECT_GE(start + 200ms - pumps.back(), 0ms);
  EXPECT_LE(start + 200ms - pumps.back(), 1500us);
}

TEST_F(MainWindowSinkTest, TheClockIsReadEveryFewLinesWhileLinesComeFast) {
  int readings = 0;
  std::chrono::steady_clock::time_point now{1h};
  MainWindowSink sink(main_, progress_, [&] {
    ++readings;
    return now;
  });
  std::vector<int> pumped_after;  // line numbers, from 1
  int line = 0;
  main_.on_events = [&](int) { pumped_after.push_back(line); };
  const auto lines = [&](int n, std::chrono::nanoseconds each) {
    for (int i = 0; i < n; ++i, ++line) {
      now += each;
      sink.StepProgress(line, 1'000'000);
      sink.PumpMessages();
    }
  };
  sink.BeginProgress(1'000'000);
  // 100,000 lines of 100 ns (10 ms): a few readings a millisecond, not one a line.
  lines(100'000, 100ns);
  EXPECT_LT(readings, 1000);
  EXPECT_GE(pumped_after.size(), 9u);
  // The lines slow down to 5 ms each: within the cap the clock is read again, and from then
  // on events are handled after every line.
  const int slow_from = line;
  pumped_after.clear();
  lines(300, 5ms);
  ASSERT_FALSE(pumped_after.empty());
  EXPECT_LE(pumped_after.front() - slow_from, 256);
  const auto first = static_cast<std::size_t>(pumped_after.front() - slow_from);
  EXPECT_EQ(pumped_after.size(), 300 - first);
}

TEST_F(MainWindowSinkTest, CancelShowsTheLastLineAndGivesTheMainWindowBack) {
  sink_.BeginProgress(1000);
  Lines(5, 1000, 10us);
  // The user's Cancel, seen when events are next handled, which comes within a few slow lines.
  main_.on_events = [this](int) { progress_.CloseProgress(); };
  std::int32_t index = 5;
  const int rounds = main_.event_rounds;
  while (main_.event_rounds == rounds && index < 300) {
    now_ += 2ms;
    sink_.StepProgress(index++, 1000);
    EXPECT_TRUE(sink_.ProgressOpen());
    sink_.PumpMessages();
  }
  ASSERT_LT(index, 300);
  progress_.calls.clear();
  now_ += 10us;
  sink_.StepProgress(index, 1000);
  EXPECT_FALSE(sink_.ProgressOpen());
  EXPECT_FALSE(main_.enabled);
  sink_.RestoreMainWindow();
  EXPECT_TRUE(main_.enabled);
  EXPECT_EQ(progress_.position, index + 1);
  EXPECT_EQ(progress_.counter, std::to_string(index) + " of 1000");
  sink_.EndProgress();
  EXPECT_EQ(progress_.calls.back(), "CloseProgress");
  EXPECT_EQ(progress_.calls.size(), 2u);
}

TEST_F(MainWindowSinkTest, OnlyEventHandlingClosesTheProgressWindow) {
  // What the window said after the last handling of events holds until the next one.
  sink_.BeginProgress(10);
  EXPECT_TRUE(sink_.ProgressOpen());
  Lines(1, 10, 1us);
  progress_.shown = false;  // no event was handled since
  EXPECT_TRUE(sink_.ProgressOpen());
  now_ += 2ms;
  sink_.StepProgress(1, 10);
  sink_.PumpMessages();
  EXPECT_FALSE(sink_.ProgressOpen());
}

TEST_F(MainWindowSinkTest, EndShowsWhatWasNotPaintedYet) {
  sink_.BeginProgress(1000);
  Lines(3, 1000, 10us);  // only the first line was painted
  EXPECT_EQ(progress_.counter, "0 of 1000");
  sink_.EndProgress();
  EXPECT_EQ(progress_.counter, "2 of 1000");
  EXPECT_EQ(progress_.position, 3);
  EXPECT_FALSE(progress_.shown);
}

TEST_F(MainWindowSinkTest, CountZeroOpensAndClosesWithoutALine) {
  sink_.BeginProgress(0);
  sink_.EndProgress();
  EXPECT_EQ(progress_.calls, (Strings{"ShowProgress", "SetRange 0", "CloseProgress"}));
  EXPECT_EQ(progress_.counter, "0 of 0");
  EXPECT_TRUE(main_.enabled);
}

TEST_F(MainWindowSinkTest, EachRunStartsAfreshOnTheFirstLine) {
  sink_.BeginProgress(2);
  Lines(2, 2, 1ns);
  sink_.EndProgress();
  progress_.calls.clear();
  main_.event_rounds = 0;
  // The clock has hardly moved: the first line of the next run is still painted and pumped.
  sink_.BeginProgress(5);
  Lines(1, 5, 1ns);
  EXPECT_EQ(progress_.calls.back(), "ShowPosition 1 0 of 5");
  EXPECT_EQ(main_.event_rounds, 1);
}

TEST(BarMaximumTest, TheCountButOneForAnEmptyRun) {
  EXPECT_EQ(BarMaximum(0), 1);
  EXPECT_EQ(BarMaximum(1), 1);
  EXPECT_EQ(BarMaximum(50), 50);
  EXPECT_EQ(BarMaximum(2147483647), 2147483647);
}

TEST(CounterTextTest, IndexOfCount) {
  EXPECT_EQ(CounterText(0, 1), "0 of 1");
  EXPECT_EQ(CounterText(2147483646, 2147483647), "2147483646 of 2147483647");
}

}  // namespace
}  // namespace yarrowin::ui
