#include "generator/catalogue.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "platform/io_error.h"
#include "platform/platform.h"

namespace yarrowin {

namespace {

bool EqualNoCase(std::string_view a, std::string_view b) { return CompareNoCase(a, b) == 0; }

// The skin tests take only A to Z for letters of another case, as the game does.
bool AsciiEqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && AsciiLower(a) == AsciiLower(b);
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

// Sorts by name without regard to case and keeps the byte-wise smallest of names equal that
// way.
void SortUniqueNoCase(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(), SortsBefore);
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
    if (!platform::GameSpelling(entry.name)) {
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
    if (!platform::GameSpelling(entry.name)) continue;
    skins.push_back(std::move(entry.name));
  }
  std::sort(skins.begin(), skins.end(), SortsBefore);
  return skins;
}

std::string_view SkinName(std::string_view file_name) {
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

// The reading ahead: each model's folder is claimed by the one thread that reads it, a
// reader's or the drawing's, so that it is read once per run.
struct ModelCatalogue::Ahead {
  enum : int { kFree, kClaimed, kRead, kFailed };
  explicit Ahead(std::size_t models) : state(models) {
    for (std::atomic<int>& model : state) model.store(kFree, std::memory_order_relaxed);
  }
  std::vector<std::atomic<int>> state;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
};

ModelCatalogue::ModelCatalogue(const InstallPaths& paths, const DirectoryReader& reader,
                               std::vector<std::string> selected)
    : paths_(paths),
      reader_(reader),
      selected_(std::move(selected)),
      skins_(selected_.size()),
      state_(selected_.size(), State::kUnread),
      summaries_(selected_.size()) {}

ModelCatalogue::~ModelCatalogue() { StopReadingAhead(); }

void ModelCatalogue::ReadAhead(unsigned threads) {
  if (ahead_) return;
  ahead_ = std::make_unique<Ahead>(selected_.size());
  for (std::size_t i = 0; i < selected_.size(); ++i) {
    // What the drawing has read already is not read again.
    if (state_[i] == State::kUsable || state_[i] == State::kHopeless)
      ahead_->state[i].store(Ahead::kRead, std::memory_order_relaxed);
  }
  for (unsigned t = 0; t < threads; ++t) {
    try {
      ahead_->threads.emplace_back([this] { ReadAheadOnThisThread(); });
    } catch (const std::system_error&) {
      // Fewer readers, or none: the drawing reads what they leave.
      break;
    }
  }
}

void ModelCatalogue::StopReadingAhead() {
  if (!ahead_) return;
  ahead_->stop.store(true, std::memory_order_relaxed);
  for (std::thread& thread : ahead_->threads) thread.join();
  ahead_->threads.clear();
}

void ModelCatalogue::ReadAheadOnThisThread() {
  Ahead& ahead = *ahead_;
  while (!ahead.stop.load(std::memory_order_relaxed)) {
    const std::size_t index = ahead.next.fetch_add(1, std::memory_order_relaxed);
    if (index >= selected_.size()) return;
    int expected = Ahead::kFree;
    if (!ahead.state[index].compare_exchange_strong(expected, Ahead::kClaimed,
                                                    std::memory_order_acquire))
      continue;
    int outcome = Ahead::kRead;
    try {
      skins_[index] = PrepareSkins(ListSkins(paths_, selected_[index], reader_));
    } catch (...) {
      // Told, if at all, when the model is drawn: its draw reads the folder again.
      outcome = Ahead::kFailed;
    }
    ahead.state[index].store(outcome, std::memory_order_release);
    ahead.state[index].notify_all();
  }
}

void ModelCatalogue::Obtain(std::size_t index) {
  if (!ahead_) {
    Read(index);
    return;
  }
  std::atomic<int>& state = ahead_->state[index];
  int seen = Ahead::kFree;
  if (state.compare_exchange_strong(seen, Ahead::kClaimed, std::memory_order_acquire)) {
    // Read here; a failure leaves the folder to be read again at the model's next draw.
    state.store(Ahead::kFailed, std::memory_order_relaxed);
    Read(index);
    return;
  }
  if (seen == Ahead::kClaimed) {
    // A reader has it under way; the wait is as long as a read, at most.
    if (before_read_) before_read_();
    while ((seen = state.load(std::memory_order_acquire)) == Ahead::kClaimed)
      state.wait(Ahead::kClaimed, std::memory_order_acquire);
    if (after_read_) after_read_();
  }
  if (seen == Ahead::kRead && state_[index] == State::kUnread) {
    Adopt(index);
    return;
  }
  Read(index);
}

void ModelCatalogue::Read(std::size_t index) {
  if (before_read_) before_read_();
  struct After {
    const std::function<void()>& call;
    ~After() {
      if (call) call();
    }
  } after{after_read_};
  try {
    skins_[index] = PrepareSkins(ListSkins(paths_, selected_[index], reader_));
  } catch (IoError& error) {
    error.NameFile(selected_[index]);
    throw;
  }
  Adopt(index);
}

void ModelCatalogue::Adopt(std::size_t index) {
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
