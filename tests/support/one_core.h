#pragma once

#include <functional>

namespace yarrowin::testing {

/// Runs `work` on a thread of its own that, with every thread it starts, runs on one core,
/// so that threads handing work to each other take turns there as on a slow machine; returns
/// when `work` has. Whether the threads could be held to one core.
bool RunOnOneCore(const std::function<void()>& work);

/// Puts the calling thread below every other for the rest of its life: on one core, each
/// thread it woke runs before it goes on. Whether the system took it.
bool YieldToOtherThreads();

}  // namespace yarrowin::testing
