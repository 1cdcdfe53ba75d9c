#include "tests/support/time_limit.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace yarrowin::testing {

std::exception_ptr RunWithin(std::chrono::seconds limit, const std::function<void()>& work,
                             const std::function<void()>& overdue) {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  std::exception_ptr failure;
  std::thread thread([&] {
    std::exception_ptr thrown;
    try {
      work();
    } catch (...) {
      thrown = std::current_exception();
    }
    const std::lock_guard lock(mutex);
    failure = thrown;
    done = true;
    ended.notify_all();
  });
  {
    std::unique_lock lock(mutex);
    if (!ended.wait_for(lock, limit, [&] { return done; })) {
      lock.unlock();
      overdue();
    }
  }
  thread.join();
  return failure;
}

struct CpuStress::State {
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
};

CpuStress::CpuStress() : state_(new State) {
  const unsigned cores = std::max(2U, std::thread::hardware_concurrency());
  for (unsigned i = 0; i < cores; ++i) {
    state_->threads.emplace_back([state = state_] {
      unsigned spin = 0;
      while (!state->stop.load(std::memory_order_relaxed)) spin = spin * 31 + 7;
      if (spin == 1) std::this_thread::yield();
    });
  }
}

CpuStress::~CpuStress() {
  state_->stop = true;
  for (std::thread& thread : state_->threads) thread.join();
  delete state_;
}

}  // namespace yarrowin::testing
