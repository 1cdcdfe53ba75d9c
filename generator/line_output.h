#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "generator/run_thread.h"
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

/// Writes the lines of a run, each a fixed head, a name, a middle and a tail: the queued draws
/// are turned into lines whose pieces are copied into blocks of half a megabyte, and each full
/// block is handed to `write`. With threads of its own, one does the copying and the other the
/// writing, and draws are queued in batches that pass two stages before they become lines:
/// filled, then confirmed; a run may fill batches on a thread of its own ahead of the thread
/// that confirms them line by line, or do both with Append. Without, Append and Finish do
/// everything on the caller's thread.
class LineOutput {
 public:
  /// Whether the copying and the writing have threads of their own.
  enum class Threads { kNone, kOwn };
  /// Where the blocks end: each at the end of a line (a writer that stops between two blocks
  /// leaves whole lines), or, with threads of their own, each but the last after exactly
  /// kBlockBytes, a line cut between two (the file system takes whole aligned blocks faster).
  enum class Blocks { kAtLines, kExact };
  /// The bytes of a block: at least, where blocks end at lines, exactly where they are exact.
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 19;

  /// Called on a thread of its own with each block in turn; may throw to end the writing.
  using BlockWrite = std::function<void(std::string_view bytes)>;

  /// What the draws gave for one line; 16-byte aligned, so that a line's draws can be stored
  /// in one step.
  struct alignas(16) Drawn {
    std::uint32_t model;
    std::uint32_t skin;
    std::uint32_t profile;
    std::uint32_t name;
  };
  /// The pieces of one line but its head.
  struct Line {
    const char* name;
    const char* middle;
    const char* tail;
    std::uint32_t name_size;
    std::uint32_t middle_size;
    std::uint32_t tail_size;
  };
  /// Turns `count` draws into the pieces of their lines; called on the formatting thread,
  /// batch after batch, so it may keep what it made for later lines. May throw to end the
  /// writing.
  using Resolve = std::function<void(const Drawn* drawn, std::size_t count, Line* lines)>;

  /// Lines a batch holds.
  static constexpr std::size_t kBatchLines = 16384;
  /// Queued draws: the first `used` of `drawn` (room for kBatchLines) count.
  struct Batch {
    std::unique_ptr<Drawn[]> drawn;
    std::size_t used = 0;
  };
  /// How many batches there are: a thread that fills them runs at most this far ahead.
  static constexpr std::size_t kBatches = 4;

  /// Output whose lines all start with `head`, their other pieces from `resolve`, written by
  /// `write`. Every piece but the names (`head` and those of `resolve`) is followed by
  /// PieceArena::kSlack readable bytes; a name that lies in `names` may be read on up to the
  /// end of `names`. All stay as they are until Finish returns or the output is gone. With
  /// Threads::kOwn, throws std::system_error when the system gives no thread, with nothing
  /// left running; without, the blocks end at lines whatever `blocks` says.
  LineOutput(std::string_view head, Resolve resolve, BlockWrite write, std::string_view names = {},
             Threads threads = Threads::kOwn, Blocks blocks = Blocks::kAtLines);
  /// Drops the lines not yet written and waits for a block under way; where a stop was asked
  /// for (platform::RequestStop), the writing is woken out of a write that waits (a pipe
  /// nobody reads) until it gives up. The memory of threads that wrote every line (Finish)
  /// stays for the next output in the process.
  ~LineOutput();
  LineOutput(const LineOutput&) = delete;
  LineOutput& operator=(const LineOutput&) = delete;

  /// The line head + name + middle + tail; the name needs no readable bytes after it.
  static Line MakeLine(std::string_view name, std::string_view middle, std::string_view tail) {
    return Line{name.data(),
                middle.data(),
                tail.data(),
                static_cast<std::uint32_t>(name.size()),
                static_cast<std::uint32_t>(middle.size()),
                static_cast<std::uint32_t>(tail.size())};
  }

  /// Fills and confirms in one: queues a line's draws; throws what the writing threw if it
  /// failed (without threads: what the copying or the writing throws).
  void Append(const Drawn& drawn) {
    if (batch_ == nullptr || batch_->used == kBatchLines) HandOver();
    batch_->drawn[batch_->used++] = drawn;
  }

  /// For the filling thread: the next batch to fill, with nothing used; nullptr once the
  /// output stopped (nothing more to confirm, a failure, Abandon).
  Batch* NextToFill();
  /// For the filling thread: the batch from NextToFill holds its lines.
  void Filled();
  /// For the filling thread: nothing more is filled.
  void NoMoreToFill();
  /// For the confirming thread: the next filled batch, once there is one; nullptr once the
  /// filling ended and every batch was taken, or the output stopped.
  Batch* NextToConfirm();
  /// As NextToConfirm, but waits at most `patience`; `waited_out` says whether it gave up
  /// (then the result is nullptr).
  Batch* NextToConfirmWithin(std::chrono::microseconds patience, bool& waited_out) {
    return batches_.TakeWithin(kConfirm, patience, waited_out);
  }
  /// For the confirming thread: the batch from NextToConfirm goes to the file with the
  /// lines its `used` counts now, which may be fewer than were filled.
  void Confirmed();
  /// For the confirming thread: nothing more goes to the file; the filling thread's
  /// NextToFill gives nullptr from now on.
  void NoMoreToConfirm();

  /// Ends the queuing, writes every confirmed line and waits until `write` has had them all;
  /// throws the writing's failure (RunStopped when a stop woke it out of a write).
  void Finish();
  /// Stops everything: the lines not yet written are dropped, and NextToFill and
  /// NextToConfirm give nullptr.
  void Abandon();
  /// Throws the writing's failure, if it failed; for a queuing thread that got nullptr.
  void ThrowIfFailed();

 private:
  // Bytes of lines, left unset until written: a short run touches little of its memory.
  struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    std::size_t used = 0;
    // Makes room for `new_size` bytes, keeping those used.
    void Grow(std::size_t new_size);
  };
  enum Stage : std::size_t { kFill, kConfirm, kFormat };

  void HandOver();
  // Copies the lines of `count` draws into `block`; each time it holds a block's worth,
  // `full` takes it and gives the next to fill (nullptr: the copying stops, false).
  template <typename Full>
  bool FormatDraws(const Drawn* drawn, std::size_t count, Block*& block, Full&& full);
  // The formatting thread's: copies the lines of `count` draws into the stage, which goes on
  // into `block` and the blocks after it (PutOut). Whether the copying goes on.
  bool FormatStaged(const Drawn* drawn, std::size_t count, Block*& block);
  // Moves the staged bytes into `block`, passing each block that is full to the writing and
  // going on in the next: up to the last whole cache line of memory they fill, or with `all`
  // every one; the rest stays staged. Where blocks end at lines, a block ends only with the
  // stage, which ends with a line. Whether the copying goes on.
  bool PutOut(Block*& block, bool all);
  // What Append and Finish do without threads: the copying and writing of the batch.
  void FormatHere(bool last);
  void Format();
  void Write();
  void Fail(std::exception_ptr error);
  [[noreturn]] void ThrowFailure();
  void Stop();

  std::string_view head_;
  std::string_view names_;
  Resolve resolve_;
  BlockWrite write_;
  SlotRing<Batch> batches_;
  SlotRing<Block> blocks_;
  Threads threads_;
  Blocks blocks_end_;
  // Whether Finish wrote every line.
  bool finished_ = false;
  // What only the formatting thread touches: the lines copied, before they go on into a
  // block.
  std::unique_ptr<char[]> stage_;
  std::size_t stage_size_ = 0;
  std::size_t staged_ = 0;
  // What only a thread that appends touches, on a cache line of its own; without threads
  // the one batch and the one block.
  alignas(64) Batch* batch_ = nullptr;
  std::unique_ptr<Batch> own_batch_;
  std::unique_ptr<Block> own_block_;
  alignas(64) std::mutex error_mutex_;
  std::exception_ptr error_;
  // Started last, once everything above is there.
  std::unique_ptr<RunThread> formatter_;
  std::unique_ptr<RunThread> writer_;
};

}  // namespace yarrowin
