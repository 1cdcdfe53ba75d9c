// The models listed ahead of the main window's first show: what ListModels gives, read on a
// thread of its own, its failure carried to the show, and the rules' start-up taking them.

#include "ui/logic/models_ahead.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "generator/catalogue.h"
#include "generator/install_paths.h"
#include "platform/io_error.h"
#include "tests/support/game_installation.h"
#include "tests/ui/logic/fake_views.h"
#include "ui/logic/main_window_rules.h"

namespace yarrowin::ui {
namespace {

using testing::FakeMainView;
using testing::FakeProgressView;
using testing::GameInstallation;
using Strings = std::vector<std::string>;

// The real file system, with the reads of each folder's entries counted and the threads that
// call noted; the players folder fails with `players_error` when that is set.
class WatchedReader final : public DirectoryReader {
 public:
  bool IsDirectory(const std::string& path) const override {
    Note(nullptr);
    return NativeDirectoryReader().IsDirectory(path);
  }
  std::vector<DirEntry> Entries(const std::string& path) const override {
    Note(&path);
    if (players_error != 0 && path == players) throw IoError(players_error);
    return NativeDirectoryReader().Entries(path);
  }
  int Reads(const std::string& path) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = reads_.find(path);
    return found == reads_.end() ? 0 : found->second;
  }
  std::vector<std::thread::id> Threads() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return threads_;
  }

  std::string players;
  int players_error = 0;

 private:
  // Notes the calling thread, and the folder whose entries are read.
  void Note(const std::string* read) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (read != nullptr) ++reads_[*read];
    threads_.push_back(std::this_thread::get_id());
  }
  mutable std::mutex mutex_;
  mutable std::map<std::string, int> reads_;
  mutable std::vector<std::thread::id> threads_;
};

TEST(ModelsAheadTest, GivesWhatListModelsGivesReadOnAnotherThread) {
  struct Case {
    const char* label;
    Strings models;  // model folders; none at all leaves out the players folder
    Strings files;   // plain files beside them
  };
  const Case cases[] = {
      {"models, hidden ones and files", {"female", "Male", "cyborg", ".hidden"}, {"readme.txt"}},
      {"names equal but for case", {"Brute", "brute", "BRUTE", "alpha"}, {}},
      {"no players folder", {}, {}},
  };
  for (const Case& c : cases) {
    GameInstallation game;
    for (const std::string& model : c.models) game.AddModel(model);
    for (const std::string& file : c.files) std::ofstream(game.ModelsDir() + "/" + file) << "x";
    WatchedReader reader;
    const Strings expected = ListModels(game.Paths(), NativeDirectoryReader());
    ModelsAhead ahead(game.ProgramPath(), reader);
    EXPECT_EQ(ahead.Take(), expected) << c.label;
    ASSERT_FALSE(reader.Threads().empty()) << c.label;
    for (const std::thread::id id : reader.Threads()) {
      EXPECT_NE(id, std::this_thread::get_id()) << c.label;
    }
  }
}

TEST(ModelsAheadTest, AFailedListingIsThrownByTake) {
  GameInstallation game;
  game.AddModel("male");
  WatchedReader reader;
  reader.players = ModelsDir(game.Paths());
  reader.players_error = kFileAccessDenied;
  ModelsAhead ahead(game.ProgramPath(), reader);
  try {
    ahead.Take();
    ADD_FAILURE() << "the failed listing gave models";
  } catch (const IoError& error) {
    EXPECT_EQ(error.code(), kFileAccessDenied);
  }
}

// The start-up over models listed ahead shows what it shows when it lists them itself: the
// lists, or the listing's error in the error box, and reads the players folder no more.
TEST(ModelsAheadTest, StartTakesTheModelsListedAheadAsItWouldListThem) {
  for (const int error : {0, kFileAccessDenied}) {
    GameInstallation game;
    for (const char* model : {"female", "Male", "cyborg", "sentinel"}) game.AddModel(model);
    WatchedReader reader;
    reader.players = ModelsDir(game.Paths());
    reader.players_error = error;

    FakeMainView listed_main;
    FakeProgressView listed_progress;
    MainWindowRules listing(game.ProgramPath(), listed_main, listed_progress, reader);
    listing.Start();
    ASSERT_EQ(reader.Reads(reader.players), 1) << error;

    FakeMainView main;
    FakeProgressView progress;
    MainWindowRules rules(game.ProgramPath(), main, progress, reader);
    ModelsAhead ahead(game.ProgramPath(), reader);
    rules.TakeModelsFrom(ahead);
    rules.Start();
    EXPECT_EQ(reader.Reads(reader.players), 2) << error;  // once by each, none by the rules
    EXPECT_EQ(main.available, listed_main.available) << error;
    EXPECT_EQ(main.selected, listed_main.selected) << error;
    EXPECT_EQ(rules.AvailableModels(), listing.AvailableModels()) << error;
    EXPECT_EQ(main.Texts("error"), listed_main.Texts("error")) << error;
    EXPECT_EQ(main.Texts("error").size(), error == 0 ? 0u : 1u) << error;
  }
}

}  // namespace
}  // namespace yarrowin::ui
