#include "ui/logic/main_window_rules.h"

#include <exception>
#include <utility>

#include "generator/catalogue.h"
#include "platform/binary_file.h"
#include "platform/platform.h"
#include "ui/logic/bot_count.h"
#include "ui/logic/error_report.h"
#include "ui/logic/texts.h"

namespace yarrowin::ui {

MainWindowRules::MainWindowRules(std::string program_path, MainView& main, ProgressView& progress,
                                 const DirectoryReader& reader, SteadyClock clock,
                                 FileProbe file_exists, WholeFileReader read_file)
    : program_path_(std::move(program_path)),
      main_(main),
      progress_(progress),
      reader_(reader),
      file_exists_(file_exists ? std::move(file_exists) : FileProbe(platform::FileExists)),
      sink_(main, progress, std::move(clock)),
      previews_(reader, read_file ? std::move(read_file) : WholeFileReader(ReadPictureFile)) {}

const ModelPreview& MainWindowRules::PreviewOf(const std::string& model) {
  return previews_.Get(paths_, model);
}

const ModelPreview& MainWindowRules::PreviewOfEntry(ModelList list, int row) {
  const std::vector<std::string>& models =
      list == ModelList::kAvailable ? available_models_ : selected_models_;
  return PreviewOf(models.at(static_cast<std::size_t>(row)));
}

void MainWindowRules::Handle(const std::function<void()>& handler) {
  // The one place where whatever leaves a handler is reported; no toolkit may see it.
  try {
    handler();
  } catch (const RunStopped& stopped) {
    // Asked to stop from outside (a signal, the end of the session): the run has left the
    // earlier list as it was, and the program ends as the signal would have ended it.
    main_.Quit(128 + stopped.reason());
  } catch (...) {
    std::string text = ErrorReportText(std::current_exception());
    if (!error_note_.empty()) text += "\n\n" + std::exchange(error_note_, {});
    ReportError(text);
  }
}

void MainWindowRules::ReportError(const std::string& text) {
  // A run that failed gives the window back before its error is shown.
  if (!running_ && !main_.MainEnabled()) main_.EnableMain(true);
  main_.ShowBusy(false);
  main_.ShowErrorBox(text);
}

RunSettings MainWindowRules::CurrentSettings() const {
  RunSettings settings;
  settings.list_file_name = list_file_name_;
  settings.names_file_name = names_file_name_;
  settings.bot_count = ReadInteger(main_.BotCountText());
  settings.selected_models = selected_models_;
  settings.dll = main_.DllText();
  settings.source = main_.SourceText();
  settings.profiles = main_.ProfileItems();
  return settings;
}

void MainWindowRules::Start() {
  if (started_) return;
  started_ = true;
  Handle([this] {
    main_.SetListFileCaption(list_file_name_);
    main_.SetNamesFileCaption(names_file_name_);
    paths_ = DeriveInstallPaths(program_path_);
    available_models_.clear();
    selected_models_.clear();
    main_.SetAvailableItems(available_models_);
    main_.SetSelectedItems(selected_models_);
    available_models_ = models_ahead_ != nullptr ? std::exchange(models_ahead_, nullptr)->Take()
                                                 : ListModels(paths_, reader_);
    main_.SetAvailableItems(available_models_);
    random_.SeedFromClock();
    selected_models_ = DefaultPreselection(available_models_);
    main_.SetSelectedItems(selected_models_);
  });
}

void MainWindowRules::AddAllModels() {
  Handle([this] {
    selected_models_ = available_models_;
    main_.SetSelectedItems(selected_models_);
  });
}

void MainWindowRules::AddHighlightedModel(int highlighted_row) {
  Handle([this, highlighted_row] {
    if (highlighted_row < 0 ||
        static_cast<std::size_t>(highlighted_row) >= available_models_.size()) {
      return;
    }
    const std::string& model = available_models_[static_cast<std::size_t>(highlighted_row)];
    if (ContainsNoCase(selected_models_, model)) return;
    selected_models_.push_back(model);
    main_.AppendSelectedItem(model);
  });
}

void MainWindowRules::RemoveHighlightedModel(int highlighted_row) {
  Handle([this, highlighted_row] {
    if (highlighted_row < 0 ||
        static_cast<std::size_t>(highlighted_row) >= selected_models_.size()) {
      return;
    }
    selected_models_.erase(selected_models_.begin() + highlighted_row);
    // Nothing stays highlighted after a delete, so a second "<" removes nothing more.
    main_.DeleteSelectedItem(highlighted_row);
  });
}

void MainWindowRules::MoveModel(ModelList list, int row) {
  if (list == ModelList::kAvailable) {
    AddHighlightedModel(row);
  } else {
    RemoveHighlightedModel(row);
  }
}

bool MainWindowRules::ModelListKey(ModelList list, ListKey key, int highlighted_row) {
  switch (key) {
    case ListKey::kEnter:
      MoveModel(list, highlighted_row);
      return true;
    case ListKey::kDelete:
      if (list != ModelList::kSelected) return false;
      RemoveHighlightedModel(highlighted_row);
      return true;
    case ListKey::kOther:
      break;
  }
  return false;
}

void MainWindowRules::RemoveAllModels() {
  Handle([this] {
    selected_models_.clear();
    main_.SetSelectedItems(selected_models_);
  });
}

void MainWindowRules::ChooseListFile() {
  Handle([this] {
    const std::string current = list_file_name_;
    // Cancel gives the default text back, which is then taken like any entry.
    const std::string entered =
        main_.InputBox(text::kUserEntry, text::kListFilePrompt, current).value_or(current);
    list_file_name_ = NormaliseListFileName(entered);
    main_.SetListFileCaption(list_file_name_);
    if (file_exists_(ListFilePath(paths_, list_file_name_))) {
      main_.ShowMessage(std::string(text::kOverwriteWarning));
    }
  });
}

void MainWindowRules::ChooseNamesFile() {
  Handle([this] {
    const std::string current = names_file_name_;
    const std::string entered =
        main_.InputBox(text::kUserEntry, text::kNamesFilePrompt, current).value_or(current);
    names_file_name_ = NormaliseNamesFileName(entered, paths_.style);
    main_.SetNamesFileCaption(names_file_name_);
    if (!file_exists_(NamesFilePath(paths_, names_file_name_))) {
      main_.ShowMessage(std::string(text::kMissingFileWarning));
    }
  });
}

void MainWindowRules::Close() {
  Handle([this] { main_.CloseMain(); });
}

bool MainWindowRules::CloseQuery() {
  if (!running_ && main_.MainEnabled()) return true;
  // The progress window is closed once the run was cancelled; its last line is still being
  // written, and then the close goes through.
  if (running_ && !progress_.IsShown()) close_after_run_ = true;
  return false;
}

void MainWindowRules::CreateList() {
  // The disabled window is what stops a second run, but a shortcut can still reach it while
  // the run handles events.
  if (running_ || !main_.MainEnabled()) return;
  Handle([this] {
    running_ = true;
    close_after_run_ = false;
    struct RunEnd {
      MainWindowRules& rules;
      ~RunEnd() {
        rules.running_ = false;
        rules.main_.ShowBusy(false);
        rules.main_.EnableMain(true);
      }
    } run_end{*this};
    // A large names file takes a moment to read before the progress window shows.
    main_.ShowBusy(true);
    const RunSettings settings = CurrentSettings();
    try {
      BotListRun(settings, paths_, sink_, random_, reader_, names_);
    } catch (...) {
      // The earlier list is gone: the box says what the list holds now.
      if (sink_.TakeWrittenInPart()) error_note_ = FailedInPartText(settings.list_file_name);
      throw;
    }
  });
  if (close_after_run_) {
    close_after_run_ = false;
    main_.CloseMain();
  }
}

}  // namespace yarrowin::ui
