#pragma once

#include <functional>
#include <thread>

namespace yarrowin::platform {

/// Starts `work` on a new thread that is kept off the processor the calling thread runs on now
/// (where the process may use more than one). For work done beside a thread that waits for
/// the window system again and again: the system tends to start a new thread on its parent's
/// processor, where it takes that processor at each of the parent's waits and keeps it for
/// milliseconds after the parent could run again. Only a saving: where the system refuses a
/// thread or its memory, nothing is started and the thread returned is not joinable, so the
/// caller does the work itself.
std::thread StartSideThread(std::function<void()> work) noexcept;

}  // namespace yarrowin::platform
