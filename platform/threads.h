#pragma once

// The two things the run needs of threads beyond the standard library: a helper thread that
// nothing waits for, and a way to make a thread's blocking system call return for a stop.

#include <functional>

namespace yarrowin::platform {

/// Starts `work` on a thread of its own that nobody joins, with a small stack (a helper has
/// no deep calls, and a run under a tight limit on memory keeps room for its own needs);
/// false, with nothing started, when the system refuses a thread or its memory. `work` must
/// not throw and must own, or share, whatever it uses: the thread may outlive its starter.
bool StartHelperThread(std::function<void()> work) noexcept;

/// A thread that its starter joins (Join, or the destructor), with a small stack: a run's
/// own threads have no deep calls, and under a tight limit on memory (ulimit -v) the few
/// megabytes each would take by default could leave the run nothing for its lines.
class JoinableThread {
 public:
  /// Starts `work`, which must not throw; throws std::system_error when the system refuses a
  /// thread or its memory.
  explicit JoinableThread(std::function<void()> work);
  /// Joins.
  ~JoinableThread();
  JoinableThread(const JoinableThread&) = delete;
  JoinableThread& operator=(const JoinableThread&) = delete;

  /// Waits until the work has ended; once.
  void Join();

 private:
  struct Handle;
  Handle* handle_;
};

/// Makes the blocking system call of one thread (a write to a pipe nobody reads, a read of a
/// folder on a hung mount, where the system lets it) return early, so that the thread can
/// see a stop that was asked for: on POSIX a signal of its own sent to that thread (the call
/// then fails with EINTR), on Windows the cancellation of the thread's synchronous I/O (the
/// call then fails with ERROR_OPERATION_ABORTED). A call that is not under way is not
/// affected, so a waker is used again until the thread has left its call.
class ThreadWaker {
 public:
  /// A waker of the calling thread.
  ThreadWaker();
  /// Lets go of the thread.
#ifdef _WIN32
  ~ThreadWaker();
#else
  ~ThreadWaker() = default;
#endif
  ThreadWaker(const ThreadWaker&) = delete;
  ThreadWaker& operator=(const ThreadWaker&) = delete;

  /// Wakes the thread out of the call it waits in; from any other thread, while the thread
  /// has not been joined.
  void Wake() const noexcept;

 private:
#ifdef _WIN32
  void* thread_ = nullptr;
#else
  unsigned long thread_ = 0;
#endif
};

}  // namespace yarrowin::platform
