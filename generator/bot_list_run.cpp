#include "generator/bot_list_run.h"

#include <array>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

#include "generator/catalogue.h"
#include "generator/platform.h"

namespace yarrowin {

RunStopped::RunStopped(int reason) : std::runtime_error("The run was stopped"), reason_(reason) {}

NamesTooLarge::NamesTooLarge(const std::string& names_file_name)
    : std::runtime_error("Not enough memory to read the names file " + names_file_name) {}

NameList ParseNames(std::string_view bytes) {
  // Only the text before a NUL is kept.
  return NameList::FromText(TextBuffer(bytes.substr(0, bytes.find('\0'))));
}

NameList LoadNames(const std::string& path) { return NameList::FromText(platform::ReadText(path)); }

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

std::string LineMiddle(std::string_view model, std::string_view skin, std::string_view source) {
  std::string middle = "\" \"";
  middle += model;
  middle += '/';
  middle += skin;
  middle += "\" \"";
  middle += source;
  middle += "\" \"";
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

// Lines go out in blocks of a megabyte, each handed to the file as it is, without another
// copy. A block is written while the next one is filled, so the run costs little more than
// the writing of its bytes.
constexpr std::size_t kBlock = 1 << 20;
// Room past a block for the line that fills it; a longer line makes room for itself.
constexpr std::size_t kSlack = 64 << 10;
// The fixed pieces of a line are copied in steps of this many bytes, which may read and write
// up to one step less one byte past a piece's end.
constexpr std::size_t kStep = 16;

// A piece of a line in a PiecePool.
struct Piece {
  std::size_t offset = 0;
  std::size_t size = 0;  // 0: not made yet (every piece holds quotes)
};

// The fixed pieces of the lines of one run, each followed by a step's room that may be read.
class PiecePool {
 public:
  Piece Add(std::string_view text) {
    const Piece piece{bytes_.size(), text.size()};
    bytes_ += text;
    bytes_.append(kStep, '\0');
    return piece;
  }
  const char* data() const { return bytes_.data(); }

 private:
  std::string bytes_;
};

// Copies a piece of a pool in whole steps.
inline char* CopyPiece(char* at, const char* pool, Piece piece) {
  const char* from = pool + piece.offset;
  for (std::size_t i = 0; i < piece.size; i += kStep) std::memcpy(at + i, from + i, kStep);
  return at + piece.size;
}

// Copies a name, reading nothing past its end; short names without a call.
inline char* CopyName(char* at, std::string_view name) {
  const std::size_t n = name.size();
  const char* from = name.data();
  if (n >= 8 && n <= 16) {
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

// Writes blocks to the file on a thread of its own, one block at a time, while the run fills
// the next.
class BlockWriter {
 public:
  explicit BlockWriter(platform::ReplacementFile& file)
      : file_(file), thread_([this] { Work(); }) {}
  // A run that fails or is stopped still waits for the block under way: the file goes next.
  ~BlockWriter() { Stop(); }
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  // Starts writing `bytes` once the block before is in the file; they must stay as they are
  // until the next Write or Finish returns. A failure of the block before comes out here.
  void Write(std::string_view bytes) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !pending_; });
    if (error_) std::rethrow_exception(error_);
    bytes_ = bytes;
    pending_ = true;
    changed_.notify_all();
  }

  // Waits until every block is in the file; throws the writing's failure.
  void Finish() {
    Stop();
    if (error_) std::rethrow_exception(error_);
  }

 private:
  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return pending_ || done_; });
      if (!pending_) return;
      const std::string_view bytes = bytes_;
      lock.unlock();
      try {
        if (!error_) file_.Write(bytes);
      } catch (...) {
        error_ = std::current_exception();
      }
      lock.lock();
      pending_ = false;
      changed_.notify_all();
    }
  }

  void Stop() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      done_ = true;
      changed_.notify_all();
    }
    thread_.join();
  }

  platform::ReplacementFile& file_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string_view bytes_;
  bool pending_ = false;
  bool done_ = false;
  std::exception_ptr error_;
  std::thread thread_;  // last: it starts once everything above is there
};

// The output of a run: each line is copied into the block piece by piece.
class LineWriter {
 public:
  explicit LineWriter(platform::ReplacementFile& file) : writer_(file) {
    for (std::string& block : blocks_) block.assign(kBlock + kSlack, '\0');
  }

  // Appends head, name, middle and tail, the three of them pieces of `pool`.
  void Append(const char* pool, Piece head, std::string_view name, Piece middle, Piece tail) {
    std::string& block = blocks_[current_];
    const std::size_t size = head.size + name.size() + middle.size + tail.size;
    // The steps of the last piece may write up to a step past the line.
    if (used_ + size + kStep > block.size()) block.resize(used_ + size + kStep);
    char* at = block.data() + used_;
    at = CopyPiece(at, pool, head);
    at = CopyName(at, name);
    at = CopyPiece(at, pool, middle);
    CopyPiece(at, pool, tail);
    used_ += size;
    if (used_ >= kBlock) HandOver();
  }

  // Writes what is left and waits until every block is in the file; throws the writing's
  // IoError.
  void Finish() {
    HandOver();
    writer_.Finish();
  }

 private:
  // Hands the current block to the writer and goes on in the other one.
  void HandOver() {
    if (used_ == 0) return;
    writer_.Write(std::string_view(blocks_[current_].data(), used_));
    current_ ^= 1u;
    used_ = 0;
  }

  // Declared first, so that the writer stops before the blocks go.
  std::array<std::string, 2> blocks_;
  BlockWriter writer_;
  std::size_t current_ = 0;
  std::size_t used_ = 0;
};

template <typename Random>
std::int32_t Draw(Random& random, std::size_t size) {
  return random.RandomIndex(static_cast<std::int32_t>(size));
}

// `Random` is the run's RandomSource, or the program's own generator, whose draws are then
// inlined into the loop.
template <typename Random>
void WriteLines(const RunSettings& settings, const InstallPaths& paths, ProgressSink& sink,
                Random& random, const DirectoryReader& reader, const NameList& names) {
  const std::int32_t count = settings.bot_count;
  platform::ReplacementFile file(ListFilePath(paths, settings.list_file_name));
  ModelCatalogue catalogue(paths, reader, settings.selected_models);

  PiecePool pool;
  const Piece head = pool.Add(LineHead(settings.dll));
  std::vector<Piece> tails;
  tails.reserve(settings.profiles.size());
  for (const std::string& profile : settings.profiles) tails.push_back(pool.Add(LineTail(profile)));
  // The middles of a model get their places when it is first drawn; each middle is made when
  // its skin first is.
  constexpr std::size_t kNotDrawn = static_cast<std::size_t>(-1);
  std::vector<std::size_t> first_middle(settings.selected_models.size(), kNotDrawn);
  std::vector<Piece> middles;

  LineWriter out(file);
  bool cancelled = false;
  for (std::int32_t index = 0; index < count && !cancelled; ++index) {
    // The draws for one bot come in this order: model with its skins, profile, name.
    const ModelCatalogue::SkinIndex drawn = catalogue.ChooseSkinIndex(random);
    const Piece tail = tails[static_cast<std::size_t>(Draw(random, tails.size()))];
    const std::string_view name = names[static_cast<std::size_t>(Draw(random, names.size()))];
    std::size_t& first = first_middle[drawn.model];
    if (first == kNotDrawn) {
      first = middles.size();
      middles.resize(middles.size() + catalogue.SkinCount(drawn.model));
    }
    Piece& middle = middles[first + drawn.skin];
    if (middle.size == 0) {
      middle = pool.Add(LineMiddle(catalogue.Model(drawn.model),
                                   catalogue.Skin(drawn.model, drawn.skin), settings.source));
    }
    out.Append(pool.data(), head, name, middle, tail);

    sink.StepProgress(index, count);
    // A cancel is seen only after the line that follows it, which is still written.
    if (!sink.ProgressOpen()) {
      sink.RestoreMainWindow();
      cancelled = true;
    }
    sink.PumpMessages();
    if (const int reason = platform::StopRequested()) throw RunStopped(reason);
  }
  out.Finish();
  file.Commit();
}

}  // namespace

void BotListRun(const RunSettings& settings, const InstallPaths& paths, ProgressSink& sink,
                RandomSource& random, const DirectoryReader& reader, NameList& names) {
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
  try {
    if (auto* uniform = dynamic_cast<UniformRandom*>(&random)) {
      WriteLines(settings, paths, sink, *uniform, reader, names);
    } else {
      WriteLines(settings, paths, sink, random, reader, names);
    }
  } catch (...) {
    // A failed run still closes the progress window and gives the main window back.
    sink.EndProgress();
    throw;
  }
  sink.EndProgress();
}

}  // namespace yarrowin
