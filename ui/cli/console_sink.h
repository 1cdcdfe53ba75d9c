#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "generator/bot_list_run.h"
#include "ui/logic/main_window_sink.h"

namespace yarrowin::cli {

using ui::SteadyClock;

/// The progress line: a bar of `width` marks filled to `position` of `count`, then the
/// counter "<index> of <count>" as the progress window shows it.
std::string ProgressLine(std::int32_t position, std::int32_t index, std::int32_t count,
                         int width = 30);

/// The run's ProgressSink on a console: notices go to standard error, each line break (CR,
/// LF or CR LF) shown as one; on a terminal a run
/// that lasts longer than kQuietTime shows one progress line, redrawn at most once per
/// kRedrawInterval and removed at the end; elsewhere nothing but the notices is written.
class ConsoleSink final : public ProgressSink {
 public:
  /// Short runs show no progress at all.
  static constexpr std::chrono::milliseconds kQuietTime{500};
  /// At most ten redraws a second.
  static constexpr std::chrono::milliseconds kRedrawInterval{100};
  /// The clock is read once per this many lines: a line costs far less than a reading.
  static constexpr std::int32_t kLinesPerReading = 256;

  /// A sink writing to `err`, which is a terminal when `terminal` is set, reading `clock`.
  ConsoleSink(std::ostream& err, bool terminal, SteadyClock clock);

  void ShowNotice(const std::string& text) override;
  void BeginProgress(std::int32_t count) override;
  void StepProgress(std::int32_t index, std::int32_t count) override;
  bool ProgressOpen() override { return true; }
  void RestoreMainWindow() override {}
  void PumpMessages() override {}
  void EndProgress() override;
  void ListWrittenInPart() override { written_in_part_ = true; }

  /// Whether a notice was shown: the run was refused.
  bool NoticeShown() const { return notice_shown_; }
  /// Whether the run failed or was stopped after it began to write its list file in place.
  bool WrittenInPart() const { return written_in_part_; }

 private:
  void Draw(std::int32_t index, std::int32_t count);

  std::ostream& err_;
  bool terminal_;
  SteadyClock clock_;
  bool notice_shown_ = false;
  bool written_in_part_ = false;
  std::chrono::steady_clock::time_point start_{};
  std::chrono::steady_clock::time_point last_draw_{};
  std::int32_t position_ = 0;
  std::int32_t lines_since_reading_ = 0;
  std::size_t drawn_width_ = 0;  // the width of the progress line on screen, 0 for none
};

}  // namespace yarrowin::cli
