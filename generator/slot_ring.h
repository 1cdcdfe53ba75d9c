#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

namespace yarrowin {

/// A ring of slots that go in order through a chain of stages, each stage one thread: the
/// first fills a slot, each later one takes it in turn, and after the last the slot is free
/// for the first again, so the ring never grows.
template <typename Slot>
class SlotRing {
 public:
  /// `count` slots (at least one), each made by `make`, through `stages` stages (at least
  /// two).
  template <typename Make>
  SlotRing(std::size_t count, std::size_t stages, Make&& make)
      : passed_(stages, 0), closed_(stages, false) {
    slots_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) slots_.push_back(make());
  }

  /// The next slot for `stage`, once the stage before has passed it on (for the first stage:
  /// once the last has). nullptr once abandoned; for the first stage also once a later stage
  /// was closed; for a later stage once the stage before was closed and all it passed on
  /// was taken.
  Slot* Take(std::size_t stage) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return abandoned_ || Ready(stage) || Ended(stage); });
    if (abandoned_ || !Ready(stage)) return nullptr;
    return &slots_[passed_[stage] % slots_.size()];
  }

  /// The slot from Take(`stage`) goes on to the next stage.
  void Pass(std::size_t stage) {
    std::lock_guard lock(mutex_);
    ++passed_[stage];
    changed_.notify_all();
  }

  /// `stage` passes on nothing more: the stages after it end once they have taken what it
  /// passed on, and the first stage stops taking.
  void Close(std::size_t stage) {
    std::lock_guard lock(mutex_);
    closed_[stage] = true;
    changed_.notify_all();
  }

  /// Every stage stops at once, what is in the ring is dropped, and every wait ends.
  void Abandon() {
    std::lock_guard lock(mutex_);
    abandoned_ = true;
    changed_.notify_all();
  }

 private:
  bool Ready(std::size_t stage) const {
    if (stage == 0) return !LaterClosed() && passed_[0] < passed_.back() + slots_.size();
    return passed_[stage] < passed_[stage - 1];
  }
  bool Ended(std::size_t stage) const {
    if (stage == 0) return LaterClosed();
    return closed_[stage - 1] && passed_[stage] == passed_[stage - 1];
  }
  bool LaterClosed() const {
    for (std::size_t stage = 1; stage < closed_.size(); ++stage)
      if (closed_[stage]) return true;
    return false;
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Slot> slots_;
  std::vector<std::size_t> passed_;  // slots each stage has passed on since the start
  std::vector<bool> closed_;
  bool abandoned_ = false;
};

}  // namespace yarrowin
