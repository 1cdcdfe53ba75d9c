#include "ui/logic/main_window_sink.h"

#include <utility>

namespace yarrowin::ui {

std::string CounterText(std::int32_t index, std::int32_t count) {
  return std::to_string(index) + " of " + std::to_string(count);
}

MainWindowSink::MainWindowSink(MainView& main, ProgressView& progress, SteadyClock clock,
                               std::chrono::nanoseconds paint_interval,
                               std::chrono::nanoseconds pump_interval)
    : main_(main),
      progress_(progress),
      clock_(std::move(clock)),
      paint_interval_(paint_interval),
      pump_interval_(pump_interval) {}

void MainWindowSink::ShowNotice(const std::string& text) {
  main_.ShowBusy(false);
  main_.ShowMessage(text);
}

void MainWindowSink::BeginProgress(std::int32_t count) {
  main_.ShowBusy(false);
  position_ = 0;
  pending_ = false;
  written_in_part_ = false;
  progress_.ShowProgress();
  main_.EnableMain(false);
  progress_.SetRange(count);
  open_ = progress_.IsShown();
  first_line_ = true;
  pump_due_ = false;
  read_every_ = 1;
  unread_lines_ = 0;
}

void MainWindowSink::StepProgress(std::int32_t index, std::int32_t count) {
  ++position_;
  index_ = index;
  count_ = count;
  pending_ = true;
  const bool last_line = index == count - 1;
  if (!first_line_ && !last_line && ++unread_lines_ < read_every_) return;
  unread_lines_ = 0;
  // One reading of the clock serves both the painting and the event handling.
  const auto now = clock_();
  if (!first_line_) {
    // Fewer readings while lines come fast, and every line again as soon as they slow down.
    // The cap bounds how late a sudden slow-down is seen.
    constexpr std::int32_t kMostLinesUnread = 256;
    const auto since = now - last_read_;
    if (since > pump_interval_) {
      read_every_ = 1;
    } else if (since > pump_interval_ / 2 && read_every_ > 1) {
      read_every_ /= 2;
    } else if (since < pump_interval_ / 4 && read_every_ < kMostLinesUnread) {
      read_every_ *= 2;
    }
  }
  last_read_ = now;
  // The first line is always shown, so the previous run's counter goes at once, and so is
  // the last.
  if (first_line_ || last_line || now - last_paint_ >= paint_interval_) {
    Flush();
    last_paint_ = now;
  }
  if (first_line_ || now - last_pump_ >= pump_interval_) {
    pump_due_ = true;
    last_pump_ = now;
  }
  first_line_ = false;
}

void MainWindowSink::Flush() {
  if (!pending_) return;
  pending_ = false;
  progress_.ShowPosition(position_, CounterText(index_, count_));
}

bool MainWindowSink::ProgressOpen() {
  // Only the handling of events can close the window (Cancel, its close box), so what it said
  // after the last handling holds until the next.
  return open_;
}

void MainWindowSink::RestoreMainWindow() {
  // The bar and the counter keep the last line's values while the window is hidden.
  Flush();
  main_.EnableMain(true);
}

void MainWindowSink::PumpMessages() {
  if (!pump_due_) return;
  pump_due_ = false;
  main_.ProcessPendingEvents();
  open_ = progress_.IsShown();
}

bool MainWindowSink::PumpWhileWaiting() {
  Flush();
  main_.ProcessEventsWhileWaiting();
  open_ = progress_.IsShown();
  last_pump_ = clock_();
  return open_;
}

void MainWindowSink::EndProgress() {
  Flush();
  progress_.CloseProgress();
  main_.EnableMain(true);
  main_.RaiseMain();
}

void MainWindowSink::ListWrittenInPart() { written_in_part_ = true; }

}  // namespace yarrowin::ui
