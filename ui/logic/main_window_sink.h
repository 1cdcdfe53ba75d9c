#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "generator/bot_list_run.h"
#include "ui/logic/views.h"

namespace yarrowin::ui {

/// The clock the sink reads; the program's is std::chrono::steady_clock::now.
using SteadyClock = std::function<std::chrono::steady_clock::time_point()>;

/// The top of the progress bar's range for a run of `count` bots: the count, but 1 for a
/// count of 0, as toolkits draw an empty range as a busy indicator; the bar then shows empty.
constexpr std::int32_t BarMaximum(std::int32_t count) { return count > 0 ? count : 1; }

/// The counter text of the progress window: "<index> of <count>".
std::string CounterText(std::int32_t index, std::int32_t count);

/// The main window's ProgressSink: shows notices in message boxes and drives the progress
/// window. A line costs far less than painting, and handling events costs more than a line
/// even when none are pending, so the window is painted at most once per `paint_interval`
/// (always for the first and last line, on cancel and at the end) and events are handled at
/// most once per `pump_interval` (always after the first line). Even reading the clock costs
/// as much as a line under some systems (wine), so it is read every few lines only, as many
/// as keep the readings a quarter of the pump interval apart.
class MainWindowSink final : public ProgressSink {
 public:
  /// About one screen refresh.
  static constexpr std::chrono::nanoseconds kPaintInterval = std::chrono::milliseconds(16);
  /// Still at once for a person's Cancel.
  static constexpr std::chrono::nanoseconds kPumpInterval = std::chrono::milliseconds(1);

  /// A sink over the two views, reading `clock`.
  MainWindowSink(MainView& main, ProgressView& progress,
                 SteadyClock clock = std::chrono::steady_clock::now,
                 std::chrono::nanoseconds paint_interval = kPaintInterval,
                 std::chrono::nanoseconds pump_interval = kPumpInterval);

  void ShowNotice(const std::string& text) override;
  void BeginProgress(std::int32_t count) override;
  void StepProgress(std::int32_t index, std::int32_t count) override;
  bool ProgressOpen() override;
  void RestoreMainWindow() override;
  void PumpMessages() override;
  void EndProgress() override;
  void ListWrittenInPart() override;

  /// Whether the last run that failed had written its list file in part (ListWrittenInPart);
  /// asking forgets it.
  bool TakeWrittenInPart() { return std::exchange(written_in_part_, false); }

 private:
  void Flush();

  MainView& main_;
  ProgressView& progress_;
  SteadyClock clock_;
  std::chrono::nanoseconds paint_interval_;
  std::chrono::nanoseconds pump_interval_;

  // What the progress window is to show, handed to it when a paint is due.
  std::int32_t position_ = 0;
  std::int32_t index_ = 0;
  std::int32_t count_ = 0;
  bool pending_ = false;
  std::chrono::steady_clock::time_point last_paint_{};
  std::chrono::steady_clock::time_point last_pump_{};
  bool first_line_ = true;
  bool pump_due_ = false;
  bool written_in_part_ = false;
  bool open_ = false;  // whether the progress window was shown after the last event handling
  // Lines between readings of the clock, and lines since the last reading.
  std::int32_t read_every_ = 1;
  std::int32_t unread_lines_ = 0;
  std::chrono::steady_clock::time_point last_read_{};
};

}  // namespace yarrowin::ui
