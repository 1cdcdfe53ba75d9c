#include "generator/catalogue.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <new>

#include "platform/io_error.h"
#include "platform/platform.h"
#include "platform/threads.h"

namespace yarrowin {

namespace {

bool EqualNoCase(std::string_view a, std::string_view b) { return CompareNoCase(a, b) == 0; }

// The skin tests take only A to Z for letters of another case, as the game does.
bool AsciiEqualNoCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         AsciiEqualNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// Names equal without regard to case come byte-wise smallest first ("BRUTE", "Brute",
// "brute"): the directory's own order, which differs from copy to copy of one installation,
// then decides nothing.
bool SortsBefore(const std::string& a, const std::string& b) {
  const int order = CompareNoCase(a, b);
  return order != 0 ? order < 0 : a < b;
}

// Sorts by SortsBefore. A folder's names are nearly always ASCII alone (skin100.pcx,
// skin100_i.pcx, ...), and for those the order without regard to case is the byte order of
// their lowercased spellings: each is lowercased once, and the sorting's many comparisons are
// plain ones. A run's start reads a few dozen such folders.
void SortNoCase(std::vector<std::string>& names) {
  const bool ascii = std::all_of(names.begin(), names.end(), [](const std::string& name) {
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  });
  if (!ascii) {
    std::sort(names.begin(), names.end(), SortsBefore);
    return;
  }
  std::vector<std::string> keys;
  keys.reserve(names.size());
  for (const std::string& name : names) keys.push_back(AsciiLower(name));
  std::vector<std::uint32_t> order(names.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const int by_key = keys[a].compare(keys[b]);
    return by_key != 0 ? by_key < 0 : names[a] < names[b];
  });
  std::vector<std::string> sorted;
  sorted.reserve(names.size());
  for (const std::uint32_t i : order) sorted.push_back(std::move(names[i]));
  names = std::move(sorted);
}

// Sorts by name without regard to case and keeps the byte-wise smallest of names equal that
// way.
void SortUniqueNoCase(std::vector<std::string>& names) {
  SortNoCase(names);
  names.erase(std::unique(names.begin(), names.end(), EqualNoCase), names.end());
}

}  // namespace

bool ContainsNoCase(const std::vector<std::string>& list, std::string_view name) {
  return std::any_of(list.begin(), list.end(),
                     [&](const std::string& item) { return EqualNoCase(item, name); });
}

std::vector<std::string> ListModels(const InstallPaths& paths, const DirectoryReader& reader,
                                    std::vector<std::string>* left_out) {
  const std::string dir = ModelsDir(paths);
  if (!reader.IsDirectory(dir)) return {};
  std::vector<std::string> models;
  for (DirEntry& entry : reader.Entries(dir)) {
    if (!entry.is_directory || entry.hidden || entry.system) continue;
    if (entry.name == "." || entry.name == "..") continue;
    // A line naming a model the game cannot spell would give it a model it cannot load.
    if (!platform::GameCanSpell(entry.name)) {
      if (left_out != nullptr) left_out->push_back(std::move(entry.name));
      continue;
    }
    models.push_back(std::move(entry.name));
  }
  SortUniqueNoCase(models);
  if (left_out != nullptr) SortUniqueNoCase(*left_out);
  return models;
}

std::vector<std::string> DefaultPreselection(const std::vector<std::string>& available,
                                             PathStyle style) {
  std::vector<std::string> selected;
  for (const std::string& model : kDefaultModels) {
    const auto found = std::find_if(available.begin(), available.end(),
                                    [&](const std::string& a) { return EqualNoCase(a, model); });
    if (found == available.end()) continue;
    // With "Cyborg" and "male" available, the result is "male", "cyborg" where names ignore case
    // and "male", "Cyborg" elsewhere.
    selected.push_back(style.names_ignore_case ? model : *found);
  }
  return selected;
}

std::vector<std::string> ListSkins(const InstallPaths& paths, std::string_view model,
                                   const DirectoryReader& reader) {
  std::vector<DirEntry> entries = reader.Entries(ModelDir(paths, model));
  std::vector<std::string> skins;
  skins.reserve(entries.size());
  for (DirEntry& entry : entries) {
    if (entry.is_directory || entry.hidden || entry.system) continue;
    if (!EndsWithNoCase(entry.name, ".pcx")) continue;
    if (!platform::GameCanSpell(entry.name)) continue;
    skins.push_back(std::move(entry.name));
  }
  SortNoCase(skins);
  return skins;
}

std::string_view SkinName(std::string_view file_name) {
  // The size check keeps the unsigned subtraction from wrapping: "brute.pcx" gives "brute", while
  // a name under four characters gives an empty one.
  return file_name.substr(0, file_name.size() < 4 ? 0 : file_name.size() - 4);
}

bool IsAcceptableSkin(std::string_view file_name) {
  const std::string_view skin = SkinName(file_name);
  const std::string_view suffix = skin.size() < 2 ? skin : skin.substr(skin.size() - 2);
  if (AsciiEqualNoCase(suffix, "_i")) return false;
  return !AsciiEqualNoCase(skin, "weapon");
}

SkinChoices PrepareSkins(const std::vector<std::string>& skin_files) {
  SkinChoices choices;
  choices.skin_names.reserve(skin_files.size());
  choices.acceptable.reserve(skin_files.size());
  for (const std::string& file : skin_files) {
    const bool ok = IsAcceptableSkin(file);
    choices.skin_names.emplace_back(SkinName(file));
    choices.acceptable.push_back(ok ? 1 : 0);
    choices.any_acceptable = choices.any_acceptable || ok;
  }
  return choices;
}

NoUsableSkinError::NoUsableSkinError()
    : std::runtime_error(
          "None of the selected models has a usable skin: each model in the 'Use these only' "
          "box needs a .pcx skin that is neither an icon (*_i.pcx) nor weapon.pcx") {}

// The reading on threads, shared by the catalogue and each of its threads, which may outlive
// it: a thread in a folder read that hangs is never waited for.
//
// A model's folder goes kFree -> kClaimed (by a thread) -> kDone (skins set) or kFailed (error
// set), or back to kFree when a read made ahead failed, or when a read failed for want of a
// descriptor or memory, so that the draw reads it again; the drawing marks kOwn what it reads
// itself or has taken. The claims are atomic, so that over thousands of folders the threads
// do not queue at a lock for each; a thread's skins and error are written before its store of
// kDone or kFailed and read after the drawing's load of it. Every wait is on a condition
// variable with the state read again under `mutex`; whoever changes what a waiter waits for
// stores the change, then looks whether anyone waits (`awaiting`, which a waiter counts before
// it reads the state: both in one order, as sequentially consistent atomics are, so that one
// of the two sees the other), and if so takes `mutex` before notifying (Wake).
struct ModelCatalogue::Threads {
  enum Read : std::uint8_t { kFree, kClaimed, kOwn, kDone, kFailed };

  Threads(const InstallPaths& paths_in, const std::vector<std::string>& models_in,
          const DirectoryReader& reader_in, bool ahead_in)
      : paths(paths_in),
        models(models_in),
        reader(reader_in),
        ahead(ahead_in),
        state(new std::atomic<std::uint8_t>[models.size()]),
        skins(models.size()),
        errors(models.size()),
        queued(models.size(), false) {
    for (std::size_t i = 0; i < models.size(); ++i)
      state[i].store(kFree, std::memory_order_relaxed);
  }

  // Copies, so that a thread needs nothing of the catalogue's.
  const InstallPaths paths;
  const std::vector<std::string> models;
  const DirectoryReader& reader;
  const bool ahead;

  std::unique_ptr<std::atomic<std::uint8_t>[]> state;
  std::vector<SkinChoices> skins;
  std::vector<std::exception_ptr> errors;
  std::atomic<std::size_t> next{0};    // the next folder to read ahead
  std::atomic<unsigned> running{0};    // threads started that have not ended
  std::atomic<unsigned> reading{0};    // threads in a read
  std::atomic<unsigned> requested{0};  // draws' folders in `requests`
  std::atomic<unsigned> awaiting{0};   // waiters on `done`
  std::atomic<bool> stopped{false};
  std::atomic<bool> short_of{false};  // a read lacked a descriptor or memory: the threads end
  std::atomic<bool> abandoned{false};

  std::mutex mutex;
  std::condition_variable work;  // for the threads: a request, or the end
  std::condition_variable done;  // for the drawing: a read ended, or a thread did
  // Under `mutex`:
  std::deque<std::size_t> requests;  // the draws' folders, before any read ahead
  std::vector<bool> queued;          // in `requests`
  unsigned idle = 0;                 // threads waiting for work

  // Tells the waiters on `done` of a change: over thousands of folders, waking the drawing at
  // every read that it does not wait for would cost more than the reads.
  void Wake() {
    if (awaiting.load() == 0) return;
    { const std::lock_guard lock(mutex); }
    done.notify_all();
  }
  // Tells the threads of a change they wait for.
  void WakeThreads() {
    { const std::lock_guard lock(mutex); }
    work.notify_all();
  }

  // Starts one more thread; false, with none started, where the system refuses it.
  static bool Start(const std::shared_ptr<Threads>& shared);
  // The work of one thread until the reading ends.
  static void Serve(const std::shared_ptr<Threads>& shared);
};

// A draw's folder that no thread has taken after a wait gets a thread of its own, up to this
// many threads in all: each folder that hangs holds one thread, and the draws go on.
constexpr unsigned kMostReadingThreads = 12;

bool ModelCatalogue::Threads::Start(const std::shared_ptr<Threads>& shared) {
  shared->running.fetch_add(1);
  if (platform::StartHelperThread([shared] { Serve(shared); })) return true;
  shared->running.fetch_sub(1);
  shared->Wake();
  return false;
}

void ModelCatalogue::Threads::Serve(const std::shared_ptr<Threads>& shared) {
  Threads& t = *shared;
  const std::size_t models = t.models.size();
  while (!t.stopped.load() && !t.short_of.load()) {
    std::size_t index = models;
    bool for_draw = false;
    // A draw waits for its folder: that one first.
    if (t.requested.load() > 0) {
      const std::lock_guard lock(t.mutex);
      if (!t.requests.empty()) {
        index = t.requests.front();
        t.requests.pop_front();
        t.queued[index] = false;
        t.requested.fetch_sub(1);
        for_draw = true;
      }
    }
    if (!for_draw && t.ahead) index = t.next.fetch_add(1);
    if (index >= models) {
      std::unique_lock lock(t.mutex);
      ++t.idle;
      t.work.wait(lock, [&] {
        return t.stopped.load() || t.short_of.load() || t.requested.load() > 0 ||
               (t.ahead && t.next.load() < models);
      });
      --t.idle;
      continue;
    }
    // Another thread, or the drawing, has it already.
    std::uint8_t expected = kFree;
    if (!t.state[index].compare_exchange_strong(expected, kClaimed)) continue;
    t.reading.fetch_add(1);

    SkinChoices skins;
    std::exception_ptr error;
    bool shortage = false;
    try {
      skins = PrepareSkins(ListSkins(t.paths, t.models[index], t.reader));
    } catch (const IoError& io_error) {
      shortage = platform::IsShortage(io_error);
      error = std::current_exception();
    } catch (const std::bad_alloc&) {
      shortage = true;
    } catch (...) {
      error = std::current_exception();
    }

    t.reading.fetch_sub(1);
    if (shortage) {
      // Only a saving: what the system refused a helper is not the run's failure.
      t.short_of.store(true);
      t.state[index].store(kFree);
      t.WakeThreads();
    } else if (error && !for_draw) {
      // Told, if at all, when the model is drawn: its draw reads the folder again.
      t.state[index].store(kFree);
    } else if (error) {
      t.errors[index] = error;
      t.state[index].store(kFailed);
    } else {
      t.skins[index] = std::move(skins);
      t.state[index].store(kDone);
    }
    t.Wake();
  }
  t.running.fetch_sub(1);
  t.Wake();
}

// The paths and reader are held by reference and must outlive the catalogue. The sizes are taken
// from selected_, not the moved-from parameter, which works because selected_ is declared before
// the vectors sized from it.
ModelCatalogue::ModelCatalogue(const InstallPaths& paths, const DirectoryReader& reader,
                               std::vector<std::string> selected)
    : paths_(paths),
      reader_(reader),
      selected_(std::move(selected)),
      skins_(selected_.size()),
      state_(selected_.size(), State::kUnread),
      summaries_(selected_.size()) {}

ModelCatalogue::~ModelCatalogue() { StopReadingOnThreads(); }

void ModelCatalogue::ReadOnThreads(unsigned threads, bool ahead, DrawsRead draws) {
  if (threads_ || threads == 0) return;
  draws_read_ = draws;
  std::shared_ptr<Threads> shared;
  try {
    shared = std::make_shared<Threads>(paths_, selected_, reader_, ahead);
  } catch (const std::bad_alloc&) {
    // Only a saving: the draws read the folders themselves.
    return;
  }
  for (std::size_t i = 0; i < selected_.size(); ++i) {
    // What the drawing has read already is not read again.
    if (state_[i] != State::kUnread) shared->state[i].store(Threads::kOwn);
  }
  // Fewer threads, or none: the draws read what they leave.
  for (unsigned started = 0; started < threads && Threads::Start(shared); ++started) {
  }
  if (shared->running.load() > 0) threads_ = std::move(shared);
}

void ModelCatalogue::StopReadingOnThreads() {
  if (!threads_) return;
  threads_->stopped.store(true);
  threads_->WakeThreads();
  threads_->Wake();
}

bool ModelCatalogue::WaitForReadingThreads(std::chrono::milliseconds within) {
  if (!threads_) return true;
  Threads& t = *threads_;
  std::unique_lock lock(t.mutex);
  t.awaiting.fetch_add(1);
  const bool ended = t.done.wait_for(lock, within, [&] { return t.running.load() == 0; });
  t.awaiting.fetch_sub(1);
  return ended;
}

void ModelCatalogue::Abandon() {
  if (!threads_) return;
  threads_->abandoned.store(true);
  threads_->Wake();
}

void ModelCatalogue::Obtain(std::size_t index) {
  if (!threads_) {
    if (on_wait_ && !on_wait_(false)) throw WaitAbandoned{};
    ReadHere(index);
    return;
  }
  Threads& t = *threads_;
  // Read here what the drawing had before, what no thread has taken where the draws read
  // themselves, and what no thread will read: none is left, the reading was stopped, or a read
  // lacked a descriptor or memory and every thread is out of its read, so that the system has
  // them back. A read here that lacks one while a thread is in a read is made again once none
  // is: the threads are only a saving.
  const auto read_here = [&] {
    if (on_wait_ && !on_wait_(false)) throw WaitAbandoned{};
    try {
      ReadHere(index);
      return;
    } catch (const IoError& error) {
      if (!platform::IsShortage(error)) throw;
    } catch (const std::bad_alloc&) {
    }
    // The threads may hold what the read lacked: they take no more folders, and the read is
    // made again once none is in one; only that read's failure is the run's.
    t.short_of.store(true);
    t.WakeThreads();
    for (;;) {
      bool none_reading = true;
      {
        std::unique_lock lock(t.mutex);
        t.awaiting.fetch_add(1);
        const auto ended = [&] { return t.reading.load() == 0 || t.abandoned.load(); };
        if (on_wait_) {
          none_reading = t.done.wait_for(lock, wait_period_, ended);
        } else {
          t.done.wait(lock, ended);
        }
        t.awaiting.fetch_sub(1);
      }
      if (none_reading) break;
      // A thread's read may hang: as every other wait of a draw, this one can be given up.
      if (!on_wait_(true)) throw WaitAbandoned{};
    }
    if (t.abandoned.load()) throw WaitAbandoned{};
    ReadHere(index);
  };
  const auto no_thread_will = [&] {
    return t.running.load() == 0 || t.stopped.load() ||
           (t.short_of.load() && t.reading.load() == 0);
  };
  bool waited = false;
  for (;;) {
    if (t.abandoned.load()) throw WaitAbandoned{};
    const std::uint8_t seen = t.state[index].load(std::memory_order_acquire);
    if (seen == Threads::kDone) {
      t.state[index].store(Threads::kOwn, std::memory_order_relaxed);
      Adopt(index, std::move(t.skins[index]));
      return;
    }
    if (seen == Threads::kFailed) {
      t.state[index].store(Threads::kOwn, std::memory_order_relaxed);
      try {
        std::rethrow_exception(t.errors[index]);
      } catch (IoError& io_error) {
        io_error.NameFile(selected_[index]);
        throw;
      }
    }
    if (seen == Threads::kOwn) {
      read_here();
      return;
    }
    if (seen == Threads::kFree) {
      if (draws_read_ == DrawsRead::kThemselves || no_thread_will()) {
        std::uint8_t expected = Threads::kFree;
        // A thread may claim it meanwhile: then its read is waited for.
        if (t.state[index].compare_exchange_strong(expected, Threads::kOwn)) {
          read_here();
          return;
        }
        continue;
      }
      if (!t.short_of.load()) {
        const std::lock_guard lock(t.mutex);
        if (!t.queued[index]) {
          t.requests.push_front(index);
          t.queued[index] = true;
          t.requested.fetch_add(1);
          if (t.idle > 0) t.work.notify_one();
        }
      }
    }
    if (waited && seen == Threads::kFree) {
      // Every thread has been in a read for a while (folders that hang, perhaps): one more
      // takes this one, or, where the system gives none, the draw reads it.
      bool taken_up = true;
      {
        const std::lock_guard lock(t.mutex);
        taken_up = !t.queued[index] || t.reading.load() < t.running.load();
      }
      if (!taken_up) {
        if (t.running.load() >= kMostReadingThreads || !Threads::Start(threads_)) {
          std::uint8_t expected = Threads::kFree;
          if (t.state[index].compare_exchange_strong(expected, Threads::kOwn)) {
            read_here();
            return;
          }
          continue;
        }
      }
    }
    if (on_wait_ && !on_wait_(waited)) throw WaitAbandoned{};
    std::unique_lock lock(t.mutex);
    t.awaiting.fetch_add(1);
    // The state read again under the lock: a change made since, and its Wake, come after
    // this wait began.
    const auto changed = [&] {
      return t.abandoned.load() || t.state[index].load() != seen ||
             (seen == Threads::kFree && no_thread_will());
    };
    if (on_wait_) {
      waited = !t.done.wait_for(lock, wait_period_, changed);
    } else {
      t.done.wait(lock, changed);
    }
    t.awaiting.fetch_sub(1);
  }
}

void ModelCatalogue::ReadHere(std::size_t index) {
  try {
    Adopt(index, PrepareSkins(ListSkins(paths_, selected_[index], reader_)));
  } catch (IoError& error) {
    error.NameFile(selected_[index]);
    throw;
  }
}

void ModelCatalogue::Adopt(std::size_t index, SkinChoices skins) {
  skins_[index] = std::move(skins);
  DrawSummary& summary = summaries_[index];
  summary.files = skins_[index].acceptable.size();
  summary.acceptable = 0;
  if (summary.files <= kMaskFiles) {
    for (std::size_t file = 0; file < summary.files; ++file)
      if (skins_[index].acceptable[file] != 0) summary.acceptable |= std::uint64_t{1} << file;
  }
  state_[index] = skins_[index].any_acceptable ? State::kUsable : State::kHopeless;
  ++(state_[index] == State::kUsable ? usable_ : hopeless_);
}

// Whether no draw can ever succeed. Models not drawn yet are read now; one that cannot be
// read is not hopeless, since drawing it ends the run with its error.
bool ModelCatalogue::AllHopeless() {
  if (usable_ > 0) return false;
  for (std::size_t i = 0; i < selected_.size() && hopeless_ < selected_.size(); ++i) {
    if (state_[i] != State::kUnread) continue;
    try {
      Obtain(i);
    } catch (const IoError&) {
      state_[i] = State::kUnreadable;
    }
    if (state_[i] == State::kUsable) return false;
  }
  return hopeless_ == selected_.size();
}

}  // namespace yarrowin
