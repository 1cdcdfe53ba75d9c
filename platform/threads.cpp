#include "platform/threads.h"

#include <pthread.h>
#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/resource.h>
#endif

#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <utility>

namespace yarrowin::platform {

namespace {

// Plenty for a folder read and its sorting, with room for a sanitizer's larger frames; far
// below the several megabytes a thread takes by default.
constexpr std::size_t kHelperStack = std::size_t{512} << 10;
// A run's own threads: the drawing, the copying of lines (a few hundred lines' pieces on its
// stack) and the writing.
constexpr std::size_t kRunStack = std::size_t{1} << 20;

void* RunHelper(void* argument) {
  const std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(argument));
  (*work)();
  return nullptr;
}

void* RunWork(void* argument) {
  (*static_cast<std::function<void()>*>(argument))();
  return nullptr;
}

// Under a limit on the process's address space (ulimit -v), glibc's heaps for threads would
// reserve 64 MiB each and, refused that, take each small piece from the system on its own,
// until nothing is left for the run: every thread then shares the one heap of the process.
void KeepHeapsWithinLimit() {
#if defined(__GLIBC__)
  static std::once_flag done;
  std::call_once(done, [] {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
      ::mallopt(M_ARENA_MAX, 1);
  });
#endif
}

// Starts `work` (which the thread may own) with a stack of `stack` bytes; the error number of
// a refusal, 0 when started.
int Start(pthread_t& thread, std::function<void()>* work, std::size_t stack, bool detached,
          void* (*body)(void*)) {
  KeepHeapsWithinLimit();
  pthread_attr_t attributes;
  if (const int error = ::pthread_attr_init(&attributes)) return error;
  if (detached)
    static_cast<void>(::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED));
  // A system that will not have it gives its own stack size.
  static_cast<void>(::pthread_attr_setstacksize(&attributes, stack));
  const int started = ::pthread_create(&thread, &attributes, body, work);
  ::pthread_attr_destroy(&attributes);
  return started;
}

}  // namespace

struct JoinableThread::Handle {
  std::function<void()> work;
  pthread_t thread{};
  bool joined = false;
};

JoinableThread::JoinableThread(std::function<void()> work)
    : handle_(new Handle{std::move(work), {}, false}) {
  if (const int error = Start(handle_->thread, &handle_->work, kRunStack, false, RunWork)) {
    delete handle_;
    throw std::system_error(error, std::generic_category(), "no thread for the run");
  }
}

JoinableThread::~JoinableThread() {
  Join();
  delete handle_;
}

void JoinableThread::Join() {
  if (handle_->joined) return;
  ::pthread_join(handle_->thread, nullptr);
  handle_->joined = true;
}

bool StartHelperThread(std::function<void()> work) noexcept {
  // POSIX threads on both systems: mingw-w64's are the ones its standard library uses.
  std::unique_ptr<std::function<void()>> owned(new (std::nothrow) std::function<void()>());
  if (!owned) return false;
  *owned = std::move(work);
  pthread_t thread;
  if (Start(thread, owned.get(), kHelperStack, true, RunHelper) != 0) return false;
  // The thread owns the work now (RunHelper).
  static_cast<void>(owned.release());
  return true;
}

}  // namespace yarrowin::platform
