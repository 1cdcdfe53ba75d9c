#include "platform/side_thread.h"

#include <new>
#include <system_error>
#include <utility>

#ifndef _WIN32
#include <sched.h>
#endif

namespace yarrowin::platform {

namespace {

#ifdef _WIN32

// Where the system puts the thread: the Windows scheduler places a new thread on an idle
// processor when it has one.
int CurrentProcessor() { return -1; }
void AvoidProcessor(int /*processor*/) {}

#else

int CurrentProcessor() { return ::sched_getcpu(); }

void AvoidProcessor(int processor) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (processor < 0 || ::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  if (!CPU_ISSET(processor, &allowed) || CPU_COUNT(&allowed) < 2) return;
  CPU_CLR(processor, &allowed);
  // A failure leaves the thread where the system put it, which is only slower.
  ::sched_setaffinity(0, sizeof allowed, &allowed);
}

#endif

}  // namespace

std::thread StartSideThread(std::function<void()> work) noexcept {
  const int parent = CurrentProcessor();
  try {
    return std::thread([parent, work = std::move(work)] {
      AvoidProcessor(parent);
      work();
    });
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
  return std::thread();
}

}  // namespace yarrowin::platform
