/*
 * Bounds how long a test waits for work and keeps the processor busy around it. RunWithin hands
 * the work to a second thread and waits on a condition variable, with a mutex guarding the end
 * flag and the exception; past the limit it calls the overdue function, then joins. CpuStress
 * starts spinning threads in its constructor, stops and joins them in its destructor, and shares
 * one heap-allocated State with them.
 */
#include "tests/support/time_limit.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstdint>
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
    // The predicate also covers work that ended before this wait began, whose notification nobody
    // heard.
    if (!ended.wait_for(lock, limit, [&] { return done; })) {
      // The worker needs this mutex to report its end, so it is released before outside code runs.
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

namespace {

// The cores the process may run on (hardware_concurrency counts the machine's, also under
// taskset or a container's limit).
unsigned UsableCores() {
#ifdef _WIN32
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0)
    return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process)));
#else
  cpu_set_t allowed;
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
    return static_cast<unsigned>(CPU_COUNT(&allowed));
#endif
  return std::thread::hardware_concurrency();
}

}  // namespace

CpuStress::CpuStress() : state_(new State) {
  // Two at least, also when one core, or 0 for unknown, is reported.
  const unsigned cores = std::max(2U, UsableCores());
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
  // The threads read State until they end, so it is deleted after the last join.
  for (std::thread& thread : state_->threads) thread.join();
  delete state_;
}

}  // namespace yarrowin::testing
