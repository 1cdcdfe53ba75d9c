#pragma once

#include <chrono>
#include <exception>
#include <functional>

namespace yarrowin::testing {

/// Runs `work` on a thread of its own and waits for it `limit` at most, a limit that only
/// turns a hang into a failure: when the work is not done by then, `overdue` is called (to
/// let it end, or to end the test) and the work is waited for again. What `work` threw.
std::exception_ptr RunWithin(std::chrono::seconds limit, const std::function<void()>& work,
                             const std::function<void()>& overdue);

/// Keeps every core the process may use busy while it lives, so that the threads of the code
/// under test are preempted at any moment, as on a loaded machine.
class CpuStress {
 public:
  CpuStress();
  ~CpuStress();
  CpuStress(const CpuStress&) = delete;
  CpuStress& operator=(const CpuStress&) = delete;

 private:
  struct State;
  State* state_;
};

}  // namespace yarrowin::testing
