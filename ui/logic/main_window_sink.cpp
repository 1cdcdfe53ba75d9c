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
  progress_.ShowProgress();
  main_.EnableMain(false);
  progress_.SetRange(count);
  first_line_ = true;
  pump_due_ = false;
}

void MainWindowSink::StepProgress(std::int32_t index, std::int32_t count) {
  ++position_;
  index_ = index;
  count_ = count;
  pending_ = true;
  // One reading of the clock a line serves both the painting and the event handling.
  const auto now = clock_();
  // The first line is always shown, so the previous run's counter goes at once, and so is
  // the last.
  if (first_line_ || index == count - 1 || now - last_paint_ >= paint_interval_) {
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

bool MainWindowSink::ProgressOpen() { return progress_.IsShown(); }

void MainWindowSink::RestoreMainWindow() {
  // The bar and the counter keep the last line's values while the window is hidden.
  Flush();
  main_.EnableMain(true);
}

void MainWindowSink::PumpMessages() {
  if (!pump_due_) return;
  pump_due_ = false;
  main_.ProcessPendingEvents();
}

void MainWindowSink::EndProgress() {
  Flush();
  progress_.CloseProgress();
  main_.EnableMain(true);
  main_.RaiseMain();
}

}  // namespace yarrowin::ui
