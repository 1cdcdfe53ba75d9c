/*
 * Writes a run's notices and its progress line to one error stream. BeginProgress resets the
 * counters, StepProgress counts lines and decides whether a redraw is due, and EndProgress blanks
 * what was drawn. The width of the last drawn line links them: zero means that nothing is on
 * screen.
 */
#include "ui/cli/console_sink.h"

#include <utility>

#include "ui/logic/error_report.h"
#include "ui/logic/main_window_sink.h"

namespace yarrowin::cli {

// The 64-bit product keeps a large position times `width` from overflowing, and the division
// rounds down: position 50 of 200 at width 30 gives 7 marks.
std::string ProgressLine(std::int32_t position, std::int32_t index, std::int32_t count, int width) {
  // A count of 0 (or less) has nothing to wait for: the bar is full.
  const std::int64_t filled =
      count > 0 ? static_cast<std::int64_t>(position) * width / count : width;
  std::string line = "[";
  for (int i = 0; i < width; ++i) line += i < filled ? '#' : '-';
  line += "] ";
  line += ui::CounterText(index, count);
  return line;
}

ConsoleSink::ConsoleSink(std::ostream& err, bool terminal, SteadyClock clock)
    : err_(err), terminal_(terminal), clock_(std::move(clock)) {}

void ConsoleSink::ShowNotice(const std::string& text) {
  notice_shown_ = true;
  err_ << ui::DisplayedNoticeText(text) << '\n' << std::flush;
}

void ConsoleSink::BeginProgress(std::int32_t) {
  position_ = 0;
  lines_since_reading_ = 0;
  drawn_width_ = 0;
  if (terminal_) start_ = clock_();
}

void ConsoleSink::StepProgress(std::int32_t index, std::int32_t count) {
  ++position_;
  if (!terminal_ || ++lines_since_reading_ < kLinesPerReading) return;
  lines_since_reading_ = 0;
  const auto now = clock_();
  if (now - start_ < kQuietTime) return;
  // The first line of a run is drawn without this wait, since last_draw_ may hold an earlier run's
  // time.
  if (drawn_width_ > 0 && now - last_draw_ < kRedrawInterval) return;
  last_draw_ = now;
  Draw(index, count);
}

void ConsoleSink::Draw(std::int32_t index, std::int32_t count) {
  const std::string line = ProgressLine(position_, index, count);
  // A carriage return goes back to the line's start; spaces cover a longer line before.
  err_ << '\r' << line;
  if (line.size() < drawn_width_) err_ << std::string(drawn_width_ - line.size(), ' ');
  err_ << std::flush;
  drawn_width_ = line.size();
}

void ConsoleSink::EndProgress() {
  if (drawn_width_ == 0) return;
  err_ << '\r' << std::string(drawn_width_, ' ') << '\r' << std::flush;
  drawn_width_ = 0;
}

}  // namespace yarrowin::cli
