#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "generator/bot_list_run.h"

namespace yarrowin::testing {

/// A ProgressSink that records every call a run makes, one text each, and plays the user: it
/// can close the progress display while messages are processed after a given line, and act
/// there.
class RecordingSink final : public ProgressSink {
 public:
  /// ProgressOpen answers no from the PumpMessages after this line (counting from 1) on;
  /// 0 closes the display before the first line.
  std::optional<int> close_after_line;
  /// Runs inside the PumpMessages after each line, with the line's number (from 1).
  std::function<void(int)> on_pump;

  /// Whether the run must handle events while a line waits, as windows must.
  bool handles_events = false;
  /// What PumpWhileWaiting answers (whether the display is still open); open when empty.
  std::function<bool()> while_waiting;
  /// How often PumpWhileWaiting was called: not among `calls`, as a wait's length is the
  /// machine's.
  int waits = 0;

  /// Every call in order: "ShowNotice", "BeginProgress 5", "StepProgress 0 of 5",
  /// "ProgressOpen yes", "RestoreMainWindow", "PumpMessages", "EndProgress".
  std::vector<std::string> calls;
  /// The texts of the notices, in order.
  std::vector<std::string> notices;

  void ShowNotice(const std::string& text) override {
    calls.push_back("ShowNotice");
    notices.push_back(text);
  }
  void BeginProgress(std::int32_t count) override {
    calls.push_back("BeginProgress " + std::to_string(count));
  }
  void StepProgress(std::int32_t index, std::int32_t count) override {
    calls.push_back("StepProgress " + std::to_string(index) + " of " + std::to_string(count));
  }
  bool ProgressOpen() override {
    const bool open = !close_after_line || pumps_ < *close_after_line;
    calls.push_back(open ? "ProgressOpen yes" : "ProgressOpen no");
    return open;
  }
  void RestoreMainWindow() override { calls.push_back("RestoreMainWindow"); }
  void PumpMessages() override {
    calls.push_back("PumpMessages");
    ++pumps_;
    if (on_pump) on_pump(pumps_);
  }
  void EndProgress() override { calls.push_back("EndProgress"); }
  bool HandlesEventsWhileWaiting() const override { return handles_events; }
  bool PumpWhileWaiting() override {
    ++waits;
    return !while_waiting || while_waiting();
  }

  /// How many calls start with `prefix`.
  std::size_t Count(const std::string& prefix) const {
    std::size_t n = 0;
    for (const std::string& call : calls) n += call.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

 private:
  int pumps_ = 0;
};

}  // namespace yarrowin::testing
