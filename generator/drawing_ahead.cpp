#include "generator/drawing_ahead.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <type_traits>

#include "generator/run_steps.h"
#include "generator/run_thread.h"
#include "platform/stop_request.h"
#include "platform/streaming_store.h"

namespace yarrowin {

namespace {

// What the drawing leaves with each batch: the generator as it stood before the batch's first
// line, and the failure that ended the drawing after the batch's lines. A batch's entry is
// reused only after the batch went through every stage.
struct BatchStart {
  std::unique_ptr<RandomSource> random;
  std::exception_ptr failure;
};
using BatchStarts = std::array<BatchStart, LineOutput::kBatches>;

// A batch goes on once full or once this long has passed since its first line, so that the
// progress and the window's events never wait long for lines already drawn.
constexpr auto kBatchTime = std::chrono::milliseconds(2);
// How many lines go between looks at the clock.
constexpr std::size_t kClockLines = 1024;
// Near a run's end a batch holds half the lines left, but no fewer than this (the very last
// one holds what is left).
constexpr std::size_t kLastBatchLines = 1024;

// How many threads read the folders ahead: half the cores, two to five, never all of them,
// which the drawing, the formatting and the writing of the lines need; the drawing itself
// reads none.
unsigned ReadAheadThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp(cores / 2, 2U, 5U);
}

// The generator as the drawing loop uses it: any source where it is, but the program's own
// looking ahead, in a copy that only the loop sees, put back when the loop ends (also by an
// exception).
template <typename Random>
class LoopEngine {
 public:
  explicit LoopEngine(Random& engine) : engine_(engine) {}
  Random& get() { return engine_; }

 private:
  Random& engine_;
};

template <>
class LoopEngine<UniformRandom> {
 public:
  explicit LoopEngine(UniformRandom& engine) : engine_(engine), ahead_(engine) {}
  ~LoopEngine() { engine_ = ahead_.Here(); }
  LoopEngine(const LoopEngine&) = delete;
  LoopEngine& operator=(const LoopEngine&) = delete;
  LookAheadRandom& get() { return ahead_; }

 private:
  UniformRandom& engine_;
  LookAheadRandom ahead_;
};

// The output stopped while the drawing waited for a batch to fill.
struct DrawingStopped {};

// Fills batches with the draws of `count` lines from `engine`, up to a few batches ahead of
// their showing, until all are drawn, the drawing fails or the output stops. Before a model's
// folder is read, the lines drawn so far go on, and the line being drawn starts the next
// batch. Leaves in `taken` how many batches it took, and `engine` where it ended: after the
// lines it passed on where the drawing was cut off, after the failed line's draws where it
// failed. `Random` is the run's RandomSource, or the program's own generator, which the loop
// then draws from looking ahead, its draws inlined.
template <typename Random>
void FillBatches(Random& engine, std::int32_t count, ModelCatalogue& catalogue,
                 std::size_t profiles, std::size_t names, BatchStarts& starts, LineOutput& out,
                 std::size_t& taken) {
  using Clock = std::chrono::steady_clock;
  LoopEngine<Random> loop_engine(engine);
  auto& random = loop_engine.get();
  LineStart<std::remove_reference_t<decltype(random)>> line_start(random);
  std::int32_t drawn = 0;
  std::size_t number = 0;
  LineOutput::Batch* batch = nullptr;
  BatchStart* start = nullptr;
  std::size_t used = 0;
  std::size_t lines = 0;
  Clock::time_point first;
  // Takes the next batch, which begins with the line that `line_start` holds the start of.
  const auto take = [&] {
    LineOutput::Batch* next = out.NextToFill();
    if (next == nullptr) throw DrawingStopped{};
    BatchStart& next_start = starts[number % starts.size()];
    next_start.random->CopyFrom(line_start.state());
    next_start.failure = nullptr;
    ++number;
    batch = next;
    start = &next_start;
    used = 0;
    // The last lines go in ever smaller batches: the stages after the drawing then keep up
    // with it to the end, instead of taking on a whole batch once the last line is drawn.
    const auto left = static_cast<std::size_t>(count - drawn);
    lines = std::min({LineOutput::kBatchLines, std::max(kLastBatchLines, left / 2), left});
    first = Clock::now();
  };
  const auto pass = [&] {
    // The lines stored past the caches are in memory before the batch is handed on.
    platform::FenceStreamingStores();
    batch->used = used;
    drawn += static_cast<std::int32_t>(used);
    out.Filled();
  };
  // A folder read may be slow, or hang: the lines before it are shown and written without
  // waiting for it, and a cancel or a stop meanwhile cuts the run after them.
  catalogue.CallWhileWaiting(
      [&](bool) {
        if (used > 0) {
          pass();
          take();
        }
        return true;
      },
      kWaitPatience);
  try {
    // `pass` counts the lines drawn.
    for (;;) {
      if (drawn >= count) break;
      line_start.Keep(random);
      take();
      while (used < lines) {
        if (catalogue.AllRead()) {
          // No line can be cut off any more: up to the next look at the clock in one go.
          DrawBots(catalogue, profiles, names, random, batch->drawn.get(), used,
                   std::min(lines, (used / kClockLines + 1) * kClockLines));
        } else {
          // Only a line that may read a folder can be cut off.
          line_start.Keep(random);
          const LineOutput::Drawn bot = DrawBot(catalogue, profiles, names, random);
          // Past the caches: the formatting thread's core read the batch's memory last.
          platform::StreamStore16(&batch->drawn[used], &bot);
          ++used;
        }
        if (used % kClockLines == 0 && Clock::now() - first >= kBatchTime) break;
      }
      pass();
    }
  } catch (const DrawingStopped&) {
    line_start.PutBack(random);
  } catch (const WaitAbandoned&) {
    line_start.PutBack(random);
  } catch (...) {
    if (start != nullptr) {
      start->failure = std::current_exception();
      pass();
    }
  }
  taken = number;
  catalogue.CallWhileWaiting(nullptr, kWaitPatience);
}

}  // namespace

bool DrawAhead(const RunSettings& settings, ProgressSink& sink, RandomSource& random,
               ModelCatalogue& catalogue, LinePieces& pieces, const NameList& names,
               const LineOutput::BlockWrite& write, LineOutput::Blocks blocks) {
  const std::int32_t count = settings.bot_count;
  const std::size_t profiles = settings.profiles.size();
  const std::size_t name_count = names.size();
  std::unique_ptr<LineOutput> out;
  BatchStarts starts;
  std::unique_ptr<RandomSource> engine;
  try {
    out = std::make_unique<LineOutput>(
        pieces.head(),
        [&pieces](const LineOutput::Drawn* drawn, std::size_t lines, LineOutput::Line* made) {
          pieces.Resolve(drawn, lines, made);
        },
        write, names.text(), LineOutput::Threads::kOwn, blocks);
    for (BatchStart& start : starts) start.random = random.Copy();
    engine = random.Copy();
  } catch (const std::system_error&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }

  // The drawing begins once the reading threads are there, or known not to be.
  std::mutex go_mutex;
  std::condition_variable go_signal;
  bool go = false;
  std::size_t taken = 0;
  std::unique_ptr<RunThread> drawer;
  try {
    drawer = std::make_unique<RunThread>([&] {
      {
        std::unique_lock lock(go_mutex);
        go_signal.wait(lock, [&] { return go; });
      }
      if (auto* uniform = dynamic_cast<UniformRandom*>(engine.get())) {
        // Its own type lets the draws of the program's generator be inlined.
        FillBatches(*uniform, count, catalogue, profiles, name_count, starts, *out, taken);
      } else {
        FillBatches(*engine, count, catalogue, profiles, name_count, starts, *out, taken);
      }
      out->NoMoreToFill();
    });
  } catch (const std::system_error&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  const auto let_draw = [&] {
    {
      const std::lock_guard lock(go_mutex);
      go = true;
    }
    go_signal.notify_all();
  };
  // On every way out the drawing ends before the catalogue and the output may be touched; a
  // way out by an exception drops what was not yet written.
  bool finished = false;
  const auto end_drawing = [&] {
    if (!finished) {
      out->Abandon();
      catalogue.Abandon();
    }
    let_draw();
    drawer->Join();
    // No folder is needed any more.
    catalogue.StopReadingOnThreads();
  };
  struct Ender {
    const decltype(end_drawing)& end;
    ~Ender() { end(); }
  } ender{end_drawing};

  // Only a saving, started once the run has its own threads: the folders are read on
  // threads of their own, ahead of the draws where the run will likely draw most models.
  const bool ahead = static_cast<std::size_t>(count) >= settings.selected_models.size();
  // A draw waits for no thread where the windows need not handle events meanwhile: a stop
  // still wakes it out of a read of its own.
  catalogue.ReadOnThreads(ahead ? ReadAheadThreads() : 1, ahead,
                          sink.HandlesEventsWhileWaiting()
                              ? ModelCatalogue::DrawsRead::kNever
                              : ModelCatalogue::DrawsRead::kThemselves);
  let_draw();

  // Once the drawing has ended: the draws of the first `lines` lines after `random` was put
  // at a batch's start state.
  const auto redraw = [&](std::size_t lines) {
    for (std::size_t line = 0; line < lines; ++line)
      DrawBot(catalogue, profiles, name_count, random);
  };
  // The lines drawn are cut after the last one shown: the drawing ends, and what is confirmed
  // is written.
  const auto cut = [&] {
    out->NoMoreToConfirm();
    catalogue.Abandon();
    finished = true;
    end_drawing();
  };

  std::int32_t index = 0;
  for (std::size_t number = 0; index < count; ++number) {
    LineOutput::Batch* batch = nullptr;
    for (;;) {
      bool waited_out = false;
      batch = out->NextToConfirmWithin(kWaitPatience, waited_out);
      if (!waited_out) break;
      if (const int reason = platform::StopRequested()) throw RunStopped(reason);
      if (sink.HandlesEventsWhileWaiting() && !sink.PumpWhileWaiting()) {
        // Closed while the next line waits, for a folder that may never come: the run ends
        // with the lines shown, and the generator after them.
        sink.RestoreMainWindow();
        cut();
        if (taken > number) {
          random.CopyFrom(*starts[number % starts.size()].random);
        } else {
          random.CopyFrom(*engine);
        }
        out->Finish();
        return true;
      }
    }
    if (batch == nullptr) {
      out->Abandon();
      end_drawing();
      random.CopyFrom(*engine);
      out->ThrowIfFailed();
      throw std::logic_error("the drawing of the lines stopped without a failure");
    }
    const BatchStart& start = starts[number % starts.size()];
    for (std::size_t line = 0; line < batch->used; ++line, ++index) {
      bool goes_on = true;
      try {
        goes_on = ShowLine(sink, index, count);
      } catch (...) {
        // The batch is not passed on, so its start stays.
        out->Abandon();
        end_drawing();
        random.CopyFrom(*start.random);
        redraw(line + 1);
        throw;
      }
      if (goes_on) continue;
      // Taken before the batch is passed on: from then on the drawing may fill its slot
      // again, and its start with it.
      random.CopyFrom(*start.random);
      batch->used = line + 1;
      out->Confirmed();
      cut();
      redraw(line + 1);
      out->Finish();
      return true;
    }
    if (start.failure) {
      const std::exception_ptr failure = start.failure;
      out->Abandon();
      end_drawing();
      random.CopyFrom(*engine);
      std::rethrow_exception(failure);
    }
    out->Confirmed();
  }
  finished = true;
  end_drawing();
  random.CopyFrom(*engine);
  out->Finish();
  return true;
}

}  // namespace yarrowin
