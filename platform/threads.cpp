#include "platform/threads.h"

#include <pthread.h>

#include <memory>
#include <new>
#include <utility>

namespace yarrowin::platform {

namespace {

// Plenty for a folder read and its sorting, with room for a sanitizer's larger frames; far
// below the several megabytes a thread takes by default.
constexpr std::size_t kHelperStack = std::size_t{512} << 10;

void* RunHelper(void* argument) {
  const std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(argument));
  (*work)();
  return nullptr;
}

}  // namespace

bool StartHelperThread(std::function<void()> work) noexcept {
  // POSIX threads on both systems: mingw-w64's are the ones its standard library uses.
  std::unique_ptr<std::function<void()>> owned(new (std::nothrow) std::function<void()>());
  if (!owned) return false;
  *owned = std::move(work);
  pthread_attr_t attributes;
  if (::pthread_attr_init(&attributes) != 0) return false;
  static_cast<void>(::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED));
  // A system that will not have it gives its own stack size.
  static_cast<void>(::pthread_attr_setstacksize(&attributes, kHelperStack));
  pthread_t thread;
  const int started = ::pthread_create(&thread, &attributes, RunHelper, owned.get());
  ::pthread_attr_destroy(&attributes);
  if (started != 0) return false;
  // The thread owns the work now (RunHelper).
  static_cast<void>(owned.release());
  return true;
}

}  // namespace yarrowin::platform
