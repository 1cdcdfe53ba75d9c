#include "generator/line_output.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/streaming_store.h"

namespace yarrowin {

namespace {

// Pieces go into chunks of this size; a larger piece gets a chunk of its own.
constexpr std::size_t kChunk = 64 << 10;

// Blocks of half a megabyte are handed to the file as they are, without another copy. Each
// page of memory that a run takes costs it about as much as writing the page's size four
// times over (the system finds, clears and at the end takes back the page), so the blocks
// are no larger than keeps the writes few.
constexpr std::size_t kBlock = LineOutput::kBlockBytes;
// Room past a block for what fills it: the line, or the copying's last stage (at most 8 KiB,
// kStage below); a longer line makes room for itself.
constexpr std::size_t kBlockSlack = 8 << 10;
// Enough blocks in flight that a slow moment of one thread does not stop the others at once;
// the memory of a run stays the same for any number of bots.
constexpr std::size_t kBlocks = 3;
// The pieces are copied in steps of this many bytes, which may read up to one step less one
// byte past a piece (the arena's slack) and write as far past the line (the block's room).
constexpr std::size_t kStep = PieceArena::kSlack;
// How many lines ahead the formatter asks for a line's name and middle to be fetched.
constexpr std::size_t kFetchAhead = 8;
// Lines resolved at a time: their pieces stay in the processor's nearest cache until they are
// copied, in a few pages of memory where those of a whole batch would take two thirds of a
// megabyte.
constexpr std::size_t kResolveLines = 512;
// The formatting thread copies lines into a stage of this size, in its nearest cache, and
// moves them on into the block past the caches (platform::StreamCopy) once it holds half of
// that: the block's memory was read by the writing thread's core the round before, and
// stores into it would first have to take each of its cache lines back from there.
constexpr std::size_t kStage = 8 << 10;
constexpr std::size_t kStageOut = kStage / 2;

// Copies `size` bytes into `to`, where `to` need not be 16-byte aligned: past the caches but
// for the bytes before the first aligned place and after the last.
inline void StreamBytes(char* to, const char* from, std::size_t size) {
  const std::size_t lead = std::min(size, (16 - reinterpret_cast<std::uintptr_t>(to) % 16) % 16);
  if (lead > 0) std::memcpy(to, from, lead);
  platform::StreamCopy(to + lead, from + lead, size - lead);
}

inline char* CopyPiece(char* at, const char* from, std::size_t size) {
  for (std::size_t i = 0; i < size; i += kStep) std::memcpy(at + i, from + i, kStep);
  return at + size;
}

// Copies a name; short names without a call. One that lies in `text` at least a step before
// its end goes in one step, which reads on past the name within `text`: the names' lengths
// follow no pattern, so telling short names apart by their length costs more than the copy.
// Any other is copied reading nothing past its end.
inline char* CopyName(char* at, const char* from, std::size_t n, std::string_view text) {
  const auto place = reinterpret_cast<std::uintptr_t>(from);
  const auto begin = reinterpret_cast<std::uintptr_t>(text.data());
  if (n <= kStep && place >= begin && place - begin + kStep <= text.size()) {
    std::memcpy(at, from, kStep);
  } else if (n >= 8 && n <= 16) {
    // Two copies of 8 that overlap in the middle.
    std::memcpy(at, from, 8);
    std::memcpy(at + n - 8, from + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(at, from, 4);
    std::memcpy(at + n - 4, from + n - 4, 4);
  } else {
    std::memcpy(at, from, n);
  }
  return at + n;
}

// The memory of the batches and blocks of the last output with threads of its own, kept for
// the next one in the process: giving back megabytes that several threads have touched costs
// a process about half a millisecond at the end of a long run (each processor that ran one of
// them must forget them), while the process's end gives them back at once. One output's worth
// is kept, under a lock, as outputs may come and go on any thread.
struct SpareMemory {
  std::mutex mutex;
  std::vector<std::unique_ptr<LineOutput::Drawn[]>> batches;
  std::vector<std::unique_ptr<char[]>> blocks;
};

SpareMemory& Spares() {
  // Never destroyed: the process's end gives the memory back.
  static SpareMemory* const spares = new SpareMemory;
  return *spares;
}

// A spare piece of `size` elements, or a new one.
template <typename T>
std::unique_ptr<T[]> SpareOrNew(std::vector<std::unique_ptr<T[]>>& spares, std::size_t size) {
  {
    const std::lock_guard lock(Spares().mutex);
    if (!spares.empty()) {
      std::unique_ptr<T[]> spare = std::move(spares.back());
      spares.pop_back();
      return spare;
    }
  }
  return std::unique_ptr<T[]>(new T[size]);
}

}  // namespace

std::string_view PieceArena::Add(std::string_view text) {
  const std::size_t need = text.size() + kSlack;
  if (capacity_ - used_ < need) {
    const std::size_t size = std::max(kChunk, need);
    // Value-initialised: the slack after each piece reads as zeros.
    chunks_.push_back(std::make_unique<char[]>(size));
    used_ = 0;
    capacity_ = size;
  }
  char* at = chunks_.back().get() + used_;
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  used_ += need;
  return {at, text.size()};
}

void LineOutput::Block::Grow(std::size_t new_size) {
  std::unique_ptr<char[]> grown(new char[new_size]);
  if (used > 0) std::memcpy(grown.get(), bytes.get(), used);
  bytes = std::move(grown);
  size = new_size;
}

LineOutput::LineOutput(std::string_view head, Resolve resolve, BlockWrite write,
                       std::string_view names, Threads threads, Blocks blocks)
    : head_(head),
      names_(names),
      resolve_(std::move(resolve)),
      write_(std::move(write)),
      batches_(threads == Threads::kOwn ? kBatches : 0, 3,
               [] {
                 return Batch{SpareOrNew(Spares().batches, kBatchLines), 0};
               }),
      blocks_(threads == Threads::kOwn ? kBlocks : 0, 2,
              [] {
                return Block{SpareOrNew(Spares().blocks, kBlock + kBlockSlack),
                             kBlock + kBlockSlack, 0};
              }),
      threads_(threads),
      blocks_end_(threads == Threads::kOwn ? blocks : Blocks::kAtLines) {
  if (threads_ == Threads::kNone) {
    // Without threads a run is short: its memory grows with what it writes.
    own_batch_ =
        std::make_unique<Batch>(Batch{std::unique_ptr<Drawn[]>(new Drawn[kBatchLines]), 0});
    own_block_ = std::make_unique<Block>();
    return;
  }
  stage_.reset(new char[kStage]);
  stage_size_ = kStage;
  try {
    formatter_ = std::make_unique<RunThread>([this] { Format(); });
    writer_ = std::make_unique<RunThread>([this] { Write(); });
  } catch (...) {
    Abandon();
    Stop();
    throw;
  }
}

LineOutput::~LineOutput() {
  Abandon();
  Stop();
  // No thread of the output's runs any more: the memory of one that wrote all its lines is
  // kept for the next output. One given up goes at once, as what follows (a run drawn in
  // turn, where the system gave no thread) may need it.
  if (threads_ == Threads::kNone || !finished_) return;
  SpareMemory& spares = Spares();
  const std::lock_guard lock(spares.mutex);
  if (spares.batches.empty()) {
    for (Batch& batch : batches_.AllSlots()) spares.batches.push_back(std::move(batch.drawn));
  }
  if (spares.blocks.empty()) {
    for (Block& block : blocks_.AllSlots()) {
      // A block that grew for a long line goes.
      if (block.size == kBlock + kBlockSlack) spares.blocks.push_back(std::move(block.bytes));
    }
  }
}

LineOutput::Batch* LineOutput::NextToFill() {
  Batch* batch = batches_.Take(kFill);
  if (batch != nullptr) batch->used = 0;
  return batch;
}

void LineOutput::Filled() { batches_.Pass(kFill); }

void LineOutput::NoMoreToFill() { batches_.Close(kFill); }

LineOutput::Batch* LineOutput::NextToConfirm() { return batches_.Take(kConfirm); }

void LineOutput::Confirmed() { batches_.Pass(kConfirm); }

void LineOutput::NoMoreToConfirm() { batches_.Close(kConfirm); }

void LineOutput::Finish() {
  if (threads_ == Threads::kNone) {
    if (batch_ != nullptr) FormatHere(true);
    batch_ = nullptr;
    return;
  }
  if (batch_ != nullptr && batch_->used > 0) {
    Filled();
    NextToConfirm();
    Confirmed();
  }
  batch_ = nullptr;
  batches_.Close(kFill);
  batches_.Close(kConfirm);
  Stop();
  ThrowIfFailed();
  finished_ = true;
}

void LineOutput::Abandon() {
  batches_.Abandon();
  blocks_.Abandon();
}

void LineOutput::ThrowIfFailed() {
  std::lock_guard lock(error_mutex_);
  if (error_) std::rethrow_exception(error_);
}

void LineOutput::HandOver() {
  if (threads_ == Threads::kNone) {
    if (batch_ != nullptr) FormatHere(false);
    batch_ = own_batch_.get();
    batch_->used = 0;
    return;
  }
  if (batch_ != nullptr) {
    // The same thread fills and confirms: the batch it filled is the one to confirm.
    Filled();
    NextToConfirm();
    Confirmed();
  }
  batch_ = NextToFill();
  if (batch_ == nullptr) ThrowFailure();
}

namespace {

// The bytes of a line; the pieces are copied in whole steps, which may write up to one step
// less one byte past its end.
inline std::size_t LineSize(std::string_view head, const LineOutput::Line& line) {
  return head.size() + line.name_size + line.middle_size + line.tail_size;
}
inline void CopyLine(char* at, std::string_view head, const LineOutput::Line& line,
                     std::string_view names) {
  at = CopyPiece(at, head.data(), head.size());
  at = CopyName(at, line.name, line.name_size, names);
  at = CopyPiece(at, line.middle, line.middle_size);
  CopyPiece(at, line.tail, line.tail_size);
}

// Resolves `count` draws a group at a time and hands each line with its size to `put` in
// turn, the pieces of the lines ahead already asked for; stops where `put` returns false.
// Whether every line was put.
template <typename Put>
bool ForEachLine(const LineOutput::Resolve& resolve, std::string_view head,
                 const LineOutput::Drawn* drawn, std::size_t count, Put&& put) {
  LineOutput::Line lines[kResolveLines];
  for (std::size_t first = 0; first < count; first += kResolveLines) {
    const std::size_t resolved = std::min(kResolveLines, count - first);
    resolve(drawn + first, resolved, lines);
    for (std::size_t i = 0; i < resolved; ++i) {
      if (i + kFetchAhead < resolved) {
        __builtin_prefetch(lines[i + kFetchAhead].name);
        __builtin_prefetch(lines[i + kFetchAhead].middle);
      }
      if (!put(lines[i], LineSize(head, lines[i]))) return false;
    }
  }
  return true;
}

}  // namespace

template <typename Full>
bool LineOutput::FormatDraws(const Drawn* drawn, std::size_t count, Block*& block, Full&& full) {
  const std::string_view head = head_;
  const std::string_view names = names_;
  return ForEachLine(resolve_, head, drawn, count, [&](const Line& line, std::size_t size) {
    if (block->used + size + kStep > block->size)
      block->Grow(std::max({block->used + size + kStep, block->size * 2, std::size_t{4096}}));
    CopyLine(block->bytes.get() + block->used, head, line, names);
    block->used += size;
    if (block->used >= kBlock) {
      block = full(block);
      if (block == nullptr) return false;
      block->used = 0;
    }
    return true;
  });
}

bool LineOutput::FormatStaged(const Drawn* drawn, std::size_t count, Block*& block) {
  const std::string_view head = head_;
  const std::string_view names = names_;
  return ForEachLine(resolve_, head, drawn, count, [&](const Line& line, std::size_t size) {
    if (staged_ + size + kStep > stage_size_) {
      if (!PutOut(block, true)) return false;
      // A line longer than the stage gets a stage of its size.
      if (size + kStep > stage_size_) {
        stage_.reset(new char[size + kStep]);
        stage_size_ = size + kStep;
      }
    }
    CopyLine(stage_.get() + staged_, head, line, names);
    staged_ += size;
    return staged_ < kStageOut || PutOut(block, false);
  });
}

bool LineOutput::PutOut(Block*& block, bool all) {
  std::size_t from = 0;
  for (;;) {
    char* const to = block->bytes.get() + block->used;
    const std::size_t left = staged_ - from;
    // Up to the last whole cache line: a line that streaming stores fill in part, and plain
    // stores or a later stream in the rest, goes to memory in pieces.
    const std::size_t lines =
        (reinterpret_cast<std::uintptr_t>(to + left) & ~std::uintptr_t{63}) -
        std::min(reinterpret_cast<std::uintptr_t>(to + left) & ~std::uintptr_t{63},
                 reinterpret_cast<std::uintptr_t>(to));
    std::size_t size = all ? left : lines;
    bool full = false;
    if (blocks_end_ == Blocks::kExact) {
      if (left >= kBlock - block->used) {
        size = kBlock - block->used;
        full = true;
      }
    } else if (block->used + left >= kBlock) {
      // The stage ends with a line: the block can end there.
      size = left;
      full = true;
      if (block->used + size > block->size) block->Grow(block->used + size);
    }
    StreamBytes(block->bytes.get() + block->used, stage_.get() + from, size);
    from += size;
    block->used += size;
    if (!full) break;
    // The streamed bytes are all in memory before the writing is given the block.
    platform::FenceStreamingStores();
    blocks_.Pass(0);
    block = blocks_.Take(0);
    if (block == nullptr) return false;
    block->used = 0;
  }
  staged_ -= from;
  if (staged_ > 0) std::memmove(stage_.get(), stage_.get() + from, staged_);
  return true;
}

void LineOutput::FormatHere(bool last) {
  Block* block = own_block_.get();
  const auto write = [this](Block* full) {
    write_(std::string_view(full->bytes.get(), full->used));
    return full;
  };
  FormatDraws(batch_->drawn.get(), batch_->used, block, write);
  batch_->used = 0;
  if (last && block->used > 0) {
    write(block);
    block->used = 0;
  }
}

void LineOutput::Format() {
  try {
    Block* block = blocks_.Take(0);
    if (block == nullptr) return;
    block->used = 0;
    while (Batch* batch = batches_.Take(kFormat)) {
      if (!FormatStaged(batch->drawn.get(), batch->used, block)) {
        batches_.Abandon();
        return;
      }
      // The draws are done with: their batch may be filled again.
      batches_.Pass(kFormat);
    }
    if (!PutOut(block, true)) return;
    if (block->used > 0) {
      platform::FenceStreamingStores();
      blocks_.Pass(0);
    }
    blocks_.Close(0);
  } catch (...) {
    Fail(std::current_exception());
  }
}

void LineOutput::Write() {
  while (Block* block = blocks_.Take(1)) {
    try {
      write_(std::string_view(block->bytes.get(), block->used));
    } catch (...) {
      Fail(std::current_exception());
      return;
    }
    blocks_.Pass(1);
  }
}

void LineOutput::Fail(std::exception_ptr error) {
  {
    std::lock_guard lock(error_mutex_);
    if (!error_) error_ = std::move(error);
  }
  Abandon();
}

void LineOutput::ThrowFailure() {
  Stop();
  ThrowIfFailed();
  throw std::logic_error("the line output stopped without a failure");
}

void LineOutput::Stop() {
  // The writing is woken out of a write that waits, where a stop was asked for.
  if (formatter_) formatter_->Join();
  if (writer_) writer_->Join();
}

}  // namespace yarrowin
