#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace yarrowin {

/// A ring of slots that go in order through a chain of stages, each stage one thread: the
/// first fills a slot, each later one takes it in turn, and after the last the slot is free
/// for the first again, so the ring never grows.
template <typename Slot>
class SlotRing {
 public:
  /// `count` slots, each made by `make`, through `stages` stages (at least two); a ring of
  /// none is never taken from, only closed or abandoned.
  template <typename Make>
  SlotRing(std::size_t count, std::size_t stages, Make&& make)
      : stages_(std::make_unique<StageState[]>(stages)), stage_count_(stages) {
    slots_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) slots_.push_back(make());
  }

  /// The next slot for `stage`, once the stage before has passed it on (for the first stage:
  /// once the last has). nullptr once abandoned; for the first stage also once a later stage
  /// was closed; for a later stage once the stage before was closed and all it passed on
  /// was taken.
  Slot* Take(std::size_t stage) {
    std::unique_lock lock(mutex_);
    if (!Done(stage)) {
      StageState& state = stages_[stage];
      ++state.waiting;
      state.wake.wait(lock, [&] { return Done(stage); });
      --state.waiting;
    }
    return Taken(stage);
  }

  /// As Take, but waits at most `patience`; `waited_out` says whether it gave up (then the
  /// result is nullptr and nothing was taken).
  template <typename Duration>
  Slot* TakeWithin(std::size_t stage, Duration patience, bool& waited_out) {
    std::unique_lock lock(mutex_);
    waited_out = false;
    if (!Done(stage)) {
      StageState& state = stages_[stage];
      ++state.waiting;
      waited_out = !state.wake.wait_for(lock, patience, [&] { return Done(stage); });
      --state.waiting;
    }
    return waited_out ? nullptr : Taken(stage);
  }

  /// The slot from Take(`stage`) goes on to the next stage.
  void Pass(std::size_t stage) {
    // Only the next stage can go on (after the last: the first); it is woken only when it
    // waits, and after the lock is let go, so that it does not wake to wait for the lock.
    const std::size_t next = (stage + 1) % stage_count_;
    bool wake = false;
    {
      std::lock_guard lock(mutex_);
      ++stages_[stage].passed;
      wake = stages_[next].waiting > 0;
    }
    if (wake) stages_[next].wake.notify_one();
  }

  /// `stage` passes on nothing more: the stages after it end once they have taken what it
  /// passed on, and the first stage stops taking.
  void Close(std::size_t stage) {
    {
      std::lock_guard lock(mutex_);
      stages_[stage].closed = true;
    }
    WakeAll();
  }

  /// The slots, for the ring's owner once no thread takes from the ring any more: to keep
  /// what they hold.
  std::vector<Slot>& AllSlots() { return slots_; }

  /// Every stage stops at once, what is in the ring is dropped, and every wait ends.
  void Abandon() {
    {
      std::lock_guard lock(mutex_);
      abandoned_ = true;
    }
    WakeAll();
  }

 private:
  struct StageState {
    std::condition_variable wake;
    std::size_t passed = 0;   // slots the stage has passed on since the start
    std::size_t waiting = 0;  // threads waiting in Take for the stage
    bool closed = false;
  };

  // Whether Take(`stage`) need not wait: a slot is ready, or the stage will get none.
  bool Done(std::size_t stage) const { return abandoned_ || Ready(stage) || Ended(stage); }
  Slot* Taken(std::size_t stage) {
    if (abandoned_ || !Ready(stage)) return nullptr;
    return &slots_[stages_[stage].passed % slots_.size()];
  }
  bool Ready(std::size_t stage) const {
    if (stage == 0) {
      return !LaterClosed() && stages_[0].passed < stages_[stage_count_ - 1].passed + slots_.size();
    }
    return stages_[stage].passed < stages_[stage - 1].passed;
  }
  bool Ended(std::size_t stage) const {
    if (stage == 0) return LaterClosed();
    return stages_[stage - 1].closed && stages_[stage].passed == stages_[stage - 1].passed;
  }
  bool LaterClosed() const {
    for (std::size_t stage = 1; stage < stage_count_; ++stage)
      if (stages_[stage].closed) return true;
    return false;
  }
  void WakeAll() {
    for (std::size_t stage = 0; stage < stage_count_; ++stage) stages_[stage].wake.notify_all();
  }

  std::mutex mutex_;
  std::unique_ptr<StageState[]> stages_;
  std::size_t stage_count_;
  std::vector<Slot> slots_;
  bool abandoned_ = false;
};

}  // namespace yarrowin
