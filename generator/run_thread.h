#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/threads.h"

namespace yarrowin {

/// A thread of a run's own, which the run waits for at its end: while a stop is asked for
/// (platform::RequestStop), the wait wakes the thread out of a system call that may not end
/// on its own (a write to a pipe nobody reads, a read of a hung folder), and again at every
/// look, until the thread has ended.
class RunThread {
 public:
  /// Starts `work`, which must not throw; throws std::system_error when the system gives no
  /// thread.
  explicit RunThread(std::function<void()> work);
  /// Joins.
  ~RunThread();
  RunThread(const RunThread&) = delete;
  RunThread& operator=(const RunThread&) = delete;

  /// Waits until the work has ended (see the class).
  void Join();

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  const platform::ThreadWaker* waker_ = nullptr;  // the thread's, while its work runs
  bool done_ = false;
  std::unique_ptr<platform::JoinableThread> thread_;
};

}  // namespace yarrowin
