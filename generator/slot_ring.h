#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

namespace yarrowin {

/// A ring of slots handed in order from one thread that fills them to one that empties them;
/// a slot is filled again only after it was emptied, so the ring never grows.
template <typename Slot>
class SlotRing {
 public:
  /// `count` slots (at least one), each a copy of `prototype`.
  SlotRing(std::size_t count, const Slot& prototype) : slots_(count, prototype) {}

  /// For the filling thread: the slot to fill next, once it is free; nullptr once abandoned.
  Slot* Free() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return filled_ < slots_.size() || abandoned_; });
    if (abandoned_) return nullptr;
    return &slots_[(first_ + filled_) % slots_.size()];
  }

  /// For the filling thread: the slot from Free is ready to be emptied.
  void Push() {
    std::lock_guard lock(mutex_);
    ++filled_;
    changed_.notify_all();
  }

  /// For the filling thread: nothing more comes; the emptying thread ends after the rest.
  void Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
  }

  /// For the emptying thread: the next filled slot, once there is one; nullptr once closed
  /// and emptied, or abandoned.
  Slot* Filled() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return filled_ > 0 || closed_ || abandoned_; });
    if (abandoned_ || filled_ == 0) return nullptr;
    return &slots_[first_];
  }

  /// For the emptying thread: the slot from Filled may be filled again.
  void Pop() {
    std::lock_guard lock(mutex_);
    first_ = (first_ + 1) % slots_.size();
    --filled_;
    changed_.notify_all();
  }

  /// For either thread: the ring stops, what is in it is dropped, and every wait ends.
  void Abandon() {
    std::lock_guard lock(mutex_);
    abandoned_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Slot> slots_;
  std::size_t first_ = 0;   // the oldest filled slot
  std::size_t filled_ = 0;  // slots filled and not yet emptied
  bool closed_ = false;
  bool abandoned_ = false;
};

}  // namespace yarrowin
