#include "generator/run_thread.h"

#include <chrono>
#include <utility>

#include "platform/stop_request.h"

namespace yarrowin {

RunThread::RunThread(std::function<void()> work) {
  thread_ = std::make_unique<platform::JoinableThread>([this, work = std::move(work)] {
    const platform::ThreadWaker waker;
    {
      const std::lock_guard lock(mutex_);
      waker_ = &waker;
    }
    work();
    {
      const std::lock_guard lock(mutex_);
      waker_ = nullptr;
      done_ = true;
    }
    ended_.notify_all();
  });
}

RunThread::~RunThread() { Join(); }

void RunThread::Join() {
  if (!thread_) return;
  {
    // A wake that comes before the thread's system call has begun is lost: it is sent again
    // at every look, so that a stop is seen within one look of the call.
    constexpr auto kLook = std::chrono::milliseconds(20);
    std::unique_lock lock(mutex_);
    while (!ended_.wait_for(lock, kLook, [this] { return done_; })) {
      if (waker_ != nullptr && platform::StopRequested() != 0) waker_->Wake();
    }
  }
  thread_->Join();
  thread_.reset();
}

}  // namespace yarrowin
