#include "tests/support/one_core.h"

#include <exception>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#include <sched.h>
#endif

namespace yarrowin::testing {

namespace {

#ifdef _WIN32

// Threads do not take their starter's core here: the whole process goes to one core for
// the while, and back after.
class OneCore {
 public:
  OneCore() {
    DWORD_PTR system = 0;
    if (!::GetProcessAffinityMask(::GetCurrentProcess(), &before_, &system) || before_ == 0) return;
    const DWORD_PTR lowest = before_ & (~before_ + 1);
    pinned_ = ::SetProcessAffinityMask(::GetCurrentProcess(), lowest) != 0;
  }
  ~OneCore() {
    if (pinned_) ::SetProcessAffinityMask(::GetCurrentProcess(), before_);
  }
  OneCore(const OneCore&) = delete;
  OneCore& operator=(const OneCore&) = delete;
  bool pinned() const { return pinned_; }

 private:
  DWORD_PTR before_ = 0;
  bool pinned_ = false;
};

#else

// Threads start on the cores of the thread that starts them, so holding this thread to one
// core holds every thread it starts there too.
bool HoldThisThreadToOneCore() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    return ::pthread_setaffinity_np(::pthread_self(), sizeof one, &one) == 0;
  }
  return false;
}

#endif

}  // namespace

bool RunOnOneCore(const std::function<void()>& work) {
  bool pinned = false;
  std::exception_ptr failure;
#ifdef _WIN32
  const OneCore one_core;
  pinned = one_core.pinned();
#endif
  std::thread([&] {
#ifndef _WIN32
    pinned = HoldThisThreadToOneCore();
#endif
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
  }).join();
  if (failure) std::rethrow_exception(failure);
  return pinned;
}

bool YieldToOtherThreads() {
#ifdef _WIN32
  return ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_IDLE) != 0;
#else
  // Any thread may step down to the idle class; it runs only when no other thread can.
  sched_param param{};
  param.sched_priority = 0;
  return ::pthread_setschedparam(::pthread_self(), SCHED_IDLE, &param) == 0;
#endif
}

}  // namespace yarrowin::testing
