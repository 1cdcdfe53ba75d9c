#include "generator/bot_list_run.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "generator/catalogue.h"
#include "generator/line_output.h"
#include "platform/io_error.h"
#include "platform/platform.h"

namespace yarrowin {

NamesTooLarge::NamesTooLarge(const std::string& names_file_name)
    : std::runtime_error("Not enough memory to read the names file " + names_file_name) {}

namespace {

// A bot line is "<dll>" "<name>" "<model>/<skin>" "<source>" "<profile>" and CR LF. Apart
// from the name it is made of pieces known once the run starts: the head up to the name's
// opening quote, a middle for each model and skin from the name's closing quote to the
// profile's opening quote, and a tail for each profile with the line end.
std::string LineHead(std::string_view dll) {
  std::string head = "\"";
  head += dll;
  head += "\" \"";
  return head;
}

// A model or skin as the game reads it from the list file. The lists hold only names it can
// read; one typed on the command line may not be.
std::string GameText(std::string_view text) {
  std::optional<std::string> spelt = platform::GameSpelling(text);
  if (!spelt) throw IoError(kInvalidFilename, "The game cannot read the name " + std::string(text));
  return std::move(*spelt);
}

// The middle of the lines of a model and skin, both as the game reads them.
void SpeltMiddle(std::string& middle, std::string_view model, std::string_view skin,
                 std::string_view source) {
  middle = "\" \"";
  middle += model;
  middle += '/';
  middle += skin;
  middle += "\" \"";
  middle += source;
  middle += "\" \"";
}

std::string LineMiddle(std::string_view model, std::string_view skin, std::string_view source) {
  std::string middle;
  SpeltMiddle(middle, GameText(model), GameText(skin), source);
  return middle;
}

std::string LineTail(std::string_view profile) {
  std::string tail(profile);
  // Every line ends in CR LF on every platform: the bot add-on reads DOS text.
  tail += "\"\r\n";
  return tail;
}

}  // namespace

void AppendBotLine(std::string& out, std::string_view dll, std::string_view name,
                   std::string_view model, std::string_view skin, std::string_view source,
                   std::string_view profile) {
  // The same pieces as a run's lines, so the format is written down once.
  out += LineHead(dll);
  out += name;
  out += LineMiddle(model, skin, source);
  out += LineTail(profile);
}

std::string FormatBotLine(std::string_view dll, std::string_view name, std::string_view model,
                          std::string_view skin, std::string_view source,
                          std::string_view profile) {
  std::string line;
  AppendBotLine(line, dll, name, model, skin, source, profile);
  line.resize(line.size() - 2);
  return line;
}

std::string MissingNamesNotice(const InstallPaths& paths, std::string_view names_file_name) {
  std::string text = "ERROR: Could not load Bot names list!\r\r";
  // Lowercasing the directory is only harmless where names ignore case.
  text += paths.style.names_ignore_case ? AsciiLower(paths.program_dir) : paths.program_dir;
  text += paths.style.separator;
  text += names_file_name;
  text += " does not exist";
  return text;
}

std::string EmptyNamesNotice(std::string_view names_file_name) {
  std::string text = "ERROR: ";
  text += names_file_name;
  text += " contains no data!";
  return text;
}

const std::string kNoModelsNotice =
    "ERROR: No Models selected!\r\rRandom Bots are generated from the list of models in the "
    "'Use these only' box. Please add some models to this box and retry";

namespace {

template <typename Random>
std::int32_t Draw(Random& random, std::size_t size) {
  return random.RandomIndex(static_cast<std::int32_t>(size));
}

// The draws for one bot, in this order: model with its skins, profile, name. `Random` is the
// run's RandomSource, or the program's own generator, whose draws are then inlined.
template <typename Random>
LineOutput::Drawn DrawBot(ModelCatalogue& catalogue, std::size_t profiles, std::size_t names,
                          Random& random) {
  const ModelCatalogue::SkinIndex drawn = catalogue.ChooseSkinIndex(random);
  const auto profile = static_cast<std::uint32_t>(Draw(random, profiles));
  const auto name = static_cast<std::uint32_t>(Draw(random, names));
  return {static_cast<std::uint32_t>(drawn.model), static_cast<std::uint32_t>(drawn.skin), profile,
          name};
}

// The pieces of a run's lines. Every piece but the names is made once per run and copied as
// it is into each line; a middle is made when its model and skin are first drawn, on the
// output's formatting thread, which alone uses the pieces once the output runs. The drawing
// reads a model's skins before any of its draws are queued, and leaves them as they are.
class LinePieces {
 public:
  LinePieces(const RunSettings& settings, const ModelCatalogue& catalogue, const NameList& names)
      : catalogue_(catalogue),
        names_(names),
        source_(settings.source),
        head_(arena_.Add(LineHead(settings.dll))),
        first_middle_(settings.selected_models.size(), kNotDrawn) {
    tails_.reserve(settings.profiles.size());
    for (const std::string& profile : settings.profiles)
      tails_.push_back(arena_.Add(LineTail(profile)));
  }

  // What every line starts with.
  std::string_view head() const { return head_; }

  // The lines of `count` bots' draws.
  void Resolve(const LineOutput::Drawn* drawn, std::size_t count, LineOutput::Line* lines) {
    // Over thousands of models the tables of middles are larger than the processor's caches
    // and each line's lookups would wait on memory in turn: ask for those of later lines
    // first, a model's place before its middle.
    constexpr std::size_t kPlaceAhead = 16;
    constexpr std::size_t kMiddleAhead = 8;
    for (std::size_t i = 0; i < count; ++i) {
      if (i + kPlaceAhead < count) __builtin_prefetch(&first_middle_[drawn[i + kPlaceAhead].model]);
      if (i + kMiddleAhead < count) {
        const LineOutput::Drawn& later = drawn[i + kMiddleAhead];
        const std::size_t first = first_middle_[later.model];
        if (first != kNotDrawn) __builtin_prefetch(&middles_[first + later.skin]);
      }
      const LineOutput::Drawn& bot = drawn[i];
      lines[i] =
          LineOutput::MakeLine(names_[bot.name], Middle(bot.model, bot.skin), tails_[bot.profile]);
    }
  }

 private:
  static constexpr std::size_t kNotDrawn = static_cast<std::size_t>(-1);

  std::string_view Middle(std::size_t model, std::size_t skin) {
    std::size_t& first = first_middle_[model];
    if (first == kNotDrawn) first = AddModel(model);
    // What AddModel could not make fails here, at the first line that needs it.
    std::string_view& middle = middles_[first + skin];
    if (middle.data() == nullptr) {
      middle =
          arena_.Add(LineMiddle(catalogue_.Model(model), catalogue_.Skin(model, skin), source_));
    }
    return middle;
  }

  // Gives the middles of a model their places when it first comes up, and makes those of every
  // skin its draws can give while its skin list is in the processor's caches: over thousands
  // of models, making them one by one as they come up would wait on memory for each.
  std::size_t AddModel(std::size_t model) {
    const std::size_t first = middles_.size();
    const SkinChoices& choices = catalogue_.Choices(model);
    middles_.resize(first + choices.skin_names.size());
    const std::optional<std::string> model_text = platform::GameSpelling(catalogue_.Model(model));
    if (!model_text) return first;
    std::string middle;
    for (std::size_t skin = 0; skin < choices.skin_names.size(); ++skin) {
      if (choices.acceptable[skin] == 0) continue;
      const std::optional<std::string> skin_text = platform::GameSpelling(choices.skin_names[skin]);
      if (!skin_text) continue;
      SpeltMiddle(middle, *model_text, *skin_text, source_);
      middles_[first + skin] = arena_.Add(middle);
    }
    return first;
  }

  const ModelCatalogue& catalogue_;
  const NameList& names_;
  std::string_view source_;
  PieceArena arena_;
  std::string_view head_;
  std::vector<std::string_view> tails_;
  std::vector<std::size_t> first_middle_;
  std::vector<std::string_view> middles_;
};

// Shows that line `index` of `count` is written; whether the run goes on. A cancel is seen
// only after the line that follows it, which is still written.
bool ShowLine(ProgressSink& sink, std::int32_t index, std::int32_t count) {
  sink.StepProgress(index, count);
  bool goes_on = true;
  if (!sink.ProgressOpen()) {
    sink.RestoreMainWindow();
    goes_on = false;
  }
  sink.PumpMessages();
  if (const int reason = platform::StopRequested()) throw RunStopped(reason);
  return goes_on;
}

// What the drawing leaves with each batch: where the generator was before its first line,
// as a state and the lines to draw from it first (a batch that a folder's read split off its
// predecessor starts within the lines of that one's state), and the failure that ended the
// drawing after its lines. A batch's entry is reused only after the batch went through every
// stage.
struct BatchStart {
  std::unique_ptr<RandomSource> random;
  std::size_t skip = 0;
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
// How long the confirming waits for a batch before it takes the lines that a batch holds
// while the drawing reads a model's folder, which may be slow.
constexpr auto kReadPatience = std::chrono::microseconds(1000);

// Over this many models a run reads their folders ahead on threads of its own, when it has
// at least as many bots as models and so will likely draw most of them: reading thousands of
// folders one by one at their first draws would be most of such a run.
constexpr std::size_t kReadAheadModels = 256;

// How many threads read ahead: some, but never all the cores, which the drawing, the
// formatting and the writing of the lines need.
unsigned ReadAheadThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp(cores / 2, 2U, 5U) - 1;
}

// The lines of a batch that the drawing has put down to read a model's folder: the
// confirming thread, tired of waiting, may pass them on in its stead, so that a slow read
// does not hold them back. Passing them on before every read instead would end a batch at
// each of thousands of quick reads and wake the other threads as often.
class ReadWatch {
 public:
  // For the drawing, before a read: `used` lines of `batch` may be passed on from now on.
  void Reading(LineOutput::Batch* batch, std::size_t used) {
    batch_ = batch;
    used_ = used;
    state_.store(kReading, std::memory_order_release);
  }
  // For the drawing, after a read (also a failed one): whether its batch was passed on.
  bool Read() {
    if (state_.load(std::memory_order_relaxed) == kDrawing) return false;
    int expected = kReading;
    if (state_.compare_exchange_strong(expected, kDrawing, std::memory_order_acq_rel)) return false;
    while (state_.load(std::memory_order_acquire) != kPassed) std::this_thread::yield();
    state_.store(kDrawing, std::memory_order_relaxed);
    return true;
  }
  // For the confirming thread: passes the lines on when the drawing is in a read.
  void PassIfReading(LineOutput& out) {
    int expected = kReading;
    if (!state_.compare_exchange_strong(expected, kPassing, std::memory_order_acq_rel)) return;
    batch_->used = used_;
    out.Filled();
    state_.store(kPassed, std::memory_order_release);
  }

 private:
  enum : int { kDrawing, kReading, kPassing, kPassed };
  std::atomic<int> state_{kDrawing};
  LineOutput::Batch* batch_ = nullptr;
  std::size_t used_ = 0;
};

// The generator as a drawing loop uses it: any source where it is, but the program's own as
// a copy that only the loop sees, put back when the loop ends (also by an exception), so that
// the compiler keeps its state in registers rather than storing it after every draw for the
// calls around the reads.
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
  explicit LoopEngine(UniformRandom& engine) : engine_(engine), copy_(engine) {}
  ~LoopEngine() { engine_ = copy_; }
  LoopEngine(const LoopEngine&) = delete;
  LoopEngine& operator=(const LoopEngine&) = delete;
  UniformRandom& get() { return copy_; }

 private:
  UniformRandom& engine_;
  UniformRandom copy_;
};

// The output stopped while the drawing waited for a batch to fill.
struct DrawingStopped {};

// Fills batches with the draws of `count` lines from `engine`, up to a few batches ahead of
// their confirming, until all are drawn, the drawing fails or the output stops. While a
// model's folder is read, `watch` lets the lines drawn so far go on. `Random` is the run's
// RandomSource, or the program's own generator, whose draws are then inlined.
template <typename Random>
void DrawAhead(Random& engine, std::int32_t count, ModelCatalogue& catalogue, std::size_t profiles,
               std::size_t names, BatchStarts& starts, LineOutput& out, ReadWatch& watch) {
  using Clock = std::chrono::steady_clock;
  std::int32_t drawn = 0;
  std::size_t number = 0;
  LineOutput::Batch* batch = nullptr;
  BatchStart* start = nullptr;
  std::size_t used = 0;
  std::size_t lines = 0;
  Clock::time_point first;
  bool passed_in_read = false;
  // Takes the next batch; with `split`, it starts within the lines of the one before.
  const auto take = [&](bool split) {
    LineOutput::Batch* next = out.NextToFill();
    if (next == nullptr) throw DrawingStopped{};
    BatchStart& next_start = starts[number % starts.size()];
    if (split) {
      next_start.random->CopyFrom(*start->random);
      next_start.skip = start->skip + used;
    } else {
      next_start.random->CopyFrom(engine);
      next_start.skip = 0;
    }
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
    batch->used = used;
    drawn += static_cast<std::int32_t>(used);
    out.Filled();
  };
  // After a read whose batch the confirming passed on, the line being drawn starts a batch
  // within the lines of that one's state.
  const auto after_passed = [&] {
    passed_in_read = false;
    drawn += static_cast<std::int32_t>(used);
    take(true);
  };
  catalogue.CallAroundEachRead(
      [&] {
        // A draw that reads a second folder after its batch was passed on has no lines yet.
        if (used > 0 && !passed_in_read) watch.Reading(batch, used);
      },
      [&] {
        if (watch.Read()) passed_in_read = true;
      });
  try {
    // `pass` and `after_passed` count the lines drawn.
    for (;;) {
      if (drawn >= count) break;
      take(false);
      LoopEngine<Random> loop_engine(engine);
      while (used < lines) {
        const LineOutput::Drawn bot = DrawBot(catalogue, profiles, names, loop_engine.get());
        if (passed_in_read) after_passed();
        batch->drawn[used] = bot;
        ++used;
        if (used % kClockLines == 0 && Clock::now() - first >= kBatchTime) break;
      }
      pass();
    }
  } catch (const DrawingStopped&) {
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    bool stopped = false;
    if (passed_in_read) {
      try {
        after_passed();
      } catch (const DrawingStopped&) {
        stopped = true;
      }
    }
    if (!stopped) {
      start->failure = failure;
      pass();
    }
  }
  catalogue.CallAroundEachRead(nullptr, nullptr);
}

// The lines are drawn on a thread of their own, up to a few batches ahead, while this thread
// shows them one by one and passes them on to be written. That does not show: the file, the
// calls of the sink and `random` afterwards are those of drawing each line in turn and
// showing it. A cancel cuts the lines after the one it was seen at; a failure of the drawing
// comes out after the lines before it were shown; on every way out `random` is where drawing
// in turn would have left it.
void QueueLines(std::int32_t count, ProgressSink& sink, RandomSource& random,
                ModelCatalogue& catalogue, const RunSettings& settings, const NameList& names,
                LineOutput& out) {
  const std::size_t profiles = settings.profiles.size();
  const std::size_t name_count = names.size();
  BatchStarts starts;
  for (BatchStart& start : starts) start.random = random.Copy();
  const std::unique_ptr<RandomSource> engine = random.Copy();
  ReadWatch watch;
  const std::size_t models = settings.selected_models.size();
  if (models >= kReadAheadModels && static_cast<std::size_t>(count) >= models)
    catalogue.ReadAhead(ReadAheadThreads());
  std::thread drawer([&] {
    if (auto* uniform = dynamic_cast<UniformRandom*>(engine.get())) {
      // Its own type lets the draws of the program's generator be inlined.
      DrawAhead(*uniform, count, catalogue, profiles, name_count, starts, out, watch);
    } else {
      DrawAhead(*engine, count, catalogue, profiles, name_count, starts, out, watch);
    }
    catalogue.StopReadingAhead();
    out.NoMoreToFill();
  });
  // On every way out the drawing ends before the catalogue and the output may be touched; a
  // way out by an exception drops what was not yet written.
  bool finished = false;
  struct Joiner {
    std::thread& thread;
    LineOutput& out;
    const bool& finished;
    ~Joiner() {
      if (!finished) out.Abandon();
      if (thread.joinable()) thread.join();
    }
  } joiner{drawer, out, finished};
  // Once the drawing has ended: the draws of the first `lines` lines after `random` was put
  // at a batch's start state.
  const auto redraw = [&](std::size_t lines) {
    for (std::size_t line = 0; line < lines; ++line)
      DrawBot(catalogue, profiles, name_count, random);
  };

  std::int32_t index = 0;
  for (std::size_t number = 0; index < count; ++number) {
    LineOutput::Batch* batch = nullptr;
    for (bool waited_out = true; waited_out;) {
      batch = out.NextToConfirmWithin(kReadPatience, waited_out);
      if (waited_out) watch.PassIfReading(out);
    }
    if (batch == nullptr) {
      out.Abandon();
      drawer.join();
      random.CopyFrom(*engine);
      out.ThrowIfFailed();
      throw std::logic_error("the drawing of the lines stopped without a failure");
    }
    const BatchStart& start = starts[number % starts.size()];
    for (std::size_t line = 0; line < batch->used; ++line, ++index) {
      bool goes_on = true;
      try {
        goes_on = ShowLine(sink, index, count);
      } catch (...) {
        // The batch is not passed on, so its start stays.
        out.Abandon();
        drawer.join();
        random.CopyFrom(*start.random);
        redraw(start.skip + line + 1);
        throw;
      }
      if (goes_on) continue;
      // Taken before the batch is passed on: from then on the drawing may fill its slot
      // again, and its start with it.
      random.CopyFrom(*start.random);
      const std::size_t skip = start.skip;
      batch->used = line + 1;
      out.Confirmed();
      out.NoMoreToConfirm();
      drawer.join();
      redraw(skip + line + 1);
      finished = true;
      return;
    }
    if (start.failure) {
      const std::exception_ptr failure = start.failure;
      out.Abandon();
      drawer.join();
      random.CopyFrom(*engine);
      std::rethrow_exception(failure);
    }
    out.Confirmed();
  }
  drawer.join();
  random.CopyFrom(*engine);
  finished = true;
}

void WriteLines(const RunSettings& settings, const InstallPaths& paths, ProgressSink& sink,
                RandomSource& random, const DirectoryReader& reader, const NameList& names,
                const ListWrite* to, std::optional<platform::ReplacementFile>& file) {
  const std::string list_path = ListFilePath(paths, settings.list_file_name);
  std::thread forget;
  struct Join {
    std::thread& thread;
    ~Join() {
      if (thread.joinable()) thread.join();
    }
  } join_forget{forget};
  if (to == nullptr) {
    file.emplace(list_path);
    // The rename at the end frees the earlier list; its cached pages can go while the run
    // goes. Only a saving: without a thread for it the run goes on all the same, and without
    // an earlier list there is nothing to let go.
    if (platform::FileExists(list_path)) {
      try {
        forget = std::thread([&list_path] { platform::ForgetCachedPages(list_path); });
      } catch (const std::system_error&) {
      }
    }
  }
  ModelCatalogue catalogue(paths, reader, settings.selected_models);
  LinePieces pieces(settings, catalogue, names);
  LineOutput out(
      pieces.head(),
      [&pieces](const LineOutput::Drawn* drawn, std::size_t count, LineOutput::Line* lines) {
        pieces.Resolve(drawn, count, lines);
      },
      [&file, to](std::string_view bytes) {
        if (to != nullptr) {
          (*to)(bytes);
        } else {
          file->Write(bytes);
        }
      },
      names.text());
  QueueLines(settings.bot_count, sink, random, catalogue, settings, names, out);
  out.Finish();
  if (forget.joinable()) forget.join();
  if (file) file->Commit();
}

void Run(const RunSettings& settings, const InstallPaths& paths, ProgressSink& sink,
         RandomSource& random, const DirectoryReader& reader, NameList& names,
         const ListWrite* to) {
  bool accepted = true;

  names.clear();
  const std::string names_path = NamesFilePath(paths, settings.names_file_name);
  if (!platform::FileExists(names_path)) {
    sink.ShowNotice(MissingNamesNotice(paths, settings.names_file_name));
    accepted = false;
  } else {
    try {
      names = LoadNames(names_path);
    } catch (const std::bad_alloc&) {
      throw NamesTooLarge(settings.names_file_name);
    } catch (IoError& error) {
      error.NameFile(settings.names_file_name);
      throw;
    }
    if (names.empty()) {
      sink.ShowNotice(EmptyNamesNotice(settings.names_file_name));
      accepted = false;
    }
  }

  // Checked even after a names failure, so both notices can come, names first.
  if (settings.selected_models.empty()) {
    sink.ShowNotice(kNoModelsNotice);
    accepted = false;
  }
  if (!accepted) return;

  if (settings.bot_count < 0) {
    throw std::invalid_argument("The number of bots to create cannot be negative (" +
                                std::to_string(settings.bot_count) + ")");
  }
  if (settings.profiles.empty()) throw std::invalid_argument("There are no profiles to give");

  sink.BeginProgress(settings.bot_count);
  // Outlives the writing (and its threads), so that a run that fails can still tell what
  // became of the list file.
  std::optional<platform::ReplacementFile> file;
  // A failed run still closes the progress window and gives the main window back.
  const auto end_failed = [&sink, &file] {
    const bool written_in_part = file && file->target_cut();
    file.reset();
    if (written_in_part) sink.ListWrittenInPart();
    sink.EndProgress();
  };
  try {
    WriteLines(settings, paths, sink, random, reader, names, to, file);
  } catch (IoError& error) {
    // What the models did not name is the list file's.
    error.NameFile(settings.list_file_name);
    end_failed();
    throw;
  } catch (...) {
    end_failed();
    throw;
  }
  sink.EndProgress();
}

}  // namespace

void BotListRun(const RunSettings& settings, const InstallPaths& paths, ProgressSink& sink,
                RandomSource& random, const DirectoryReader& reader, NameList& names) {
  Run(settings, paths, sink, random, reader, names, nullptr);
}

void BotListRun(const RunSettings& settings, const InstallPaths& paths, ProgressSink& sink,
                RandomSource& random, const DirectoryReader& reader, NameList& names,
                const ListWrite& write) {
  Run(settings, paths, sink, random, reader, names, &write);
}

}  // namespace yarrowin
