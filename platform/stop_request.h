#pragma once

// A stop asked for from outside the run: a signal, the console's Ctrl+C, the end of the
// session. The handlers only set a flag; the run and the file reads look at it between steps
// and end by throwing RunStopped, so the earlier list file stays as it was.

#include <stdexcept>

namespace yarrowin {

namespace platform {

/// Makes an interrupt, a termination request or a hang-up (SIGINT, SIGTERM, SIGHUP; on Windows
/// the console's Ctrl+C, Ctrl+Break and close) ask for a stop instead of ending the process
/// at once, so a run under way can leave the earlier list file as it was. A signal that the
/// process was started with ignored (nohup) stays ignored. On POSIX a file size limit
/// reached (SIGXFSZ) becomes a failed write, as a full disk is.
void CatchStopSignals();
/// After the clean-up of a stop: ends the process as the stop's signal `reason` would have
/// ended it, its default action restored and the signal raised again, so the parent sees it;
/// on Windows with STATUS_CONTROL_C_EXIT, as the system ends a console program on Ctrl+C.
[[noreturn]] void EndAsStopped(int reason);
/// Asks the run under way, and the program, to stop; `reason` is the signal number (or
/// another code above 0). Safe to call from a signal handler or another thread.
void RequestStop(int reason) noexcept;
/// The reason of the stop asked for, 0 while none was.
int StopRequested() noexcept;

}  // namespace platform

/// Thrown by a run or a file read that was asked from outside to stop (platform::RequestStop):
/// the list file is left as it was and the run's new file is removed.
class RunStopped : public std::runtime_error {
 public:
  /// A stop asked for with `reason` (the signal number or other code).
  explicit RunStopped(int reason);
  /// The reason the stop was asked for.
  int reason() const noexcept { return reason_; }

 private:
  int reason_;
};

}  // namespace yarrowin
