#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "generator/slot_ring.h"

namespace yarrowin {

/// Text kept in place for a whole run: a piece once added never moves, so another thread may
/// read it while more are added. Each piece is followed by kSlack readable bytes.
class PieceArena {
 public:
  /// The readable bytes after each piece, which lets a copy go in whole steps of this size.
  static constexpr std::size_t kSlack = 16;

  /// Copies `text` in; the view stays valid while the arena lives.
  std::string_view Add(std::string_view text);

 private:
  std::vector<std::unique_ptr<char[]>> chunks_;
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
};

/// Writes the lines of a run, each a fixed head, a name, a middle and a tail, on two threads
/// of its own: one copies the pieces of queued lines into blocks of about a megabyte, the
/// other hands each full block to `write`. The thread that queues lines is left with little
/// more than the choosing of their pieces.
class LineOutput {
 public:
  /// Called on a thread of its own with each block in turn; may throw to end the writing.
  using BlockWrite = std::function<void(std::string_view bytes)>;

  /// Output whose lines all start with `head`, written by `write`. Every piece given to it
  /// (`head` and those of Append) is followed by PieceArena::kSlack readable bytes and stays
  /// as it is until Finish returns or the output is gone.
  LineOutput(std::string_view head, BlockWrite write);
  /// Drops the lines not yet written and waits for a block under way.
  ~LineOutput();
  LineOutput(const LineOutput&) = delete;
  LineOutput& operator=(const LineOutput&) = delete;

  /// Queues the line head + name + middle + tail; throws what the writing threw if it failed.
  /// The name needs no readable bytes after it.
  void Append(std::string_view name, std::string_view middle, std::string_view tail) {
    if (batch_used_ == kBatchLines) HandOver();
    (*batch_)[batch_used_++] = Line{name.data(),
                                    middle.data(),
                                    tail.data(),
                                    static_cast<std::uint32_t>(name.size()),
                                    static_cast<std::uint32_t>(middle.size()),
                                    static_cast<std::uint32_t>(tail.size())};
  }

  /// Writes every queued line and waits until `write` has had them all; throws the writing's
  /// failure.
  void Finish();

 private:
  struct Line {
    const char* name;
    const char* middle;
    const char* tail;
    std::uint32_t name_size;
    std::uint32_t middle_size;
    std::uint32_t tail_size;
  };
  static constexpr std::size_t kBatchLines = 16384;
  using Batch = std::vector<Line>;
  struct Block {
    std::string bytes;
    std::size_t used = 0;
  };

  void HandOver();
  void Format();
  void Write();
  void Fail(std::exception_ptr error);
  [[noreturn]] void ThrowFailure();
  void Stop();

  std::string_view head_;
  BlockWrite write_;
  SlotRing<Batch> batches_;
  SlotRing<Block> blocks_;
  // What only the queuing thread touches, on a cache line of its own: every Append writes it.
  alignas(64) Batch* batch_ = nullptr;
  std::size_t batch_used_ = 0;
  alignas(64) std::mutex error_mutex_;
  std::exception_ptr error_;
  // Started last, once everything above is there.
  std::thread formatter_;
  std::thread writer_;
};

}  // namespace yarrowin
