#pragma once

#include <cstdint>
#include <string>

namespace yarrowin {

/// How a run reaches the windows. The run calls these in the order documented on each.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  /// During the checks, once per failed check: a modal notice with `text`; returns when closed.
  virtual void ShowNotice(const std::string& text) = 0;
  /// Once, after the checks passed: show progress with range 0 to count at position 0 and
  /// disable the main window.
  virtual void BeginProgress(std::int32_t count) = 0;
  /// After every written line: advance by one and show "<index> of <count>".
  virtual void StepProgress(std::int32_t index, std::int32_t count) = 0;
  /// After every StepProgress: whether the progress display is still open.
  virtual bool ProgressOpen() = 0;
  /// When ProgressOpen answered no: enable the main window again.
  virtual void RestoreMainWindow() = 0;
  /// Last after every line: process pending window events.
  virtual void PumpMessages() = 0;
  /// Once at the end, also when the run fails: close progress, enable and raise the main window.
  virtual void EndProgress() = 0;
  /// Just before EndProgress, only when the run fails or is stopped after it began writing its
  /// list file in place (a folder that takes no new file): the list file has lost its earlier
  /// lines and holds those written so far. Does nothing unless the sink reports it.
  virtual void ListWrittenInPart() {}

  /// Whether the display's events must be handled even while the run waits for its next line
  /// (a folder read that is slow, or hangs on a dead mount), as windows must for their Cancel;
  /// the run then has the folders read on a thread of their own. A console, whose stop comes
  /// as a signal, need not.
  virtual bool HandlesEventsWhileWaiting() const { return false; }
  /// While the run has waited some milliseconds for its next line, and again every few, where
  /// HandlesEventsWhileWaiting: process pending window events, as PumpMessages does; whether
  /// the progress display is still open. When it is not, the run calls RestoreMainWindow and
  /// ends with the lines shown so far.
  virtual bool PumpWhileWaiting() { return true; }
};

}  // namespace yarrowin
