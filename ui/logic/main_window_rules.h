#pragma once

#include <functional>
#include <string>
#include <vector>

#include "generator/bot_list_run.h"
#include "generator/install_paths.h"
#include "generator/random_source.h"
#include "generator/run_settings.h"
#include "platform/directory_reader.h"
#include "ui/logic/main_window_sink.h"
#include "ui/logic/model_preview.h"
#include "ui/logic/models_ahead.h"
#include "ui/logic/views.h"

namespace yarrowin::ui {

/// Whether a file (not a directory) exists at a path; the program's is platform::FileExists.
using FileProbe = std::function<bool(const std::string& path)>;

/// One of the two model lists of the main window.
enum class ModelList {
  kAvailable,  ///< ListBox1, "Available Models"
  kSelected,   ///< ListBox2, "Use these only"
};

/// A key that does something in a model list.
enum class ListKey {
  kEnter,   ///< Enter or Return
  kDelete,  ///< Delete
  kOther,   ///< any other key: the list's own (moving the highlight, typing to find)
};

/// The rules of the main window, toolkit-free: start-up, the model lists, the two file-name
/// prompts, Create List and Close. A front-end's handler (named after its control, as
/// SpeedButton5Click) reads its controls, calls the rule named after what it does here
/// (CreateList) and leaves the rest to it. Whatever a rule throws is reported here, in the one
/// error box.
class MainWindowRules {
 public:
  /// The rules for the program at `program_path`, reading the game installation through
  /// `reader` (and the model pictures through `read_file`, ReadPictureFile when not
  /// given) and showing everything through `main` and `progress`. Nothing is read before
  /// Start.
  MainWindowRules(std::string program_path, MainView& main, ProgressView& progress,
                  const DirectoryReader& reader = NativeDirectoryReader(),
                  SteadyClock clock = std::chrono::steady_clock::now, FileProbe file_exists = {},
                  WholeFileReader read_file = {});

  /// Start takes the available models from `ahead` (listed there from the same program path)
  /// instead of listing them itself; `ahead` must live until Start has run.
  void TakeModelsFrom(ModelsAhead& ahead) { models_ahead_ = &ahead; }
  /// FormShow, the main window is shown: the first time in the process, show the two file
  /// names, derive the paths, list the models, seed the generator and pre-select the default
  /// models; later showings do nothing.
  void Start();
  /// SpeedButton8Click, ">>": the selection becomes the whole available list.
  void AddAllModels();
  /// SpeedButton3Click, ">": appends the available model at `highlighted_row` (-1 for none) unless
  /// it is selected already, without regard to case.
  void AddHighlightedModel(int highlighted_row);
  /// SpeedButton4Click, "<": deletes the selected model at `highlighted_row` (-1 for none).
  void RemoveHighlightedModel(int highlighted_row);
  /// Enter or a double-click on the entry at `row` of `list` (-1 for none): moves it to the
  /// other list as ">" (AddHighlightedModel) and "<" (RemoveHighlightedModel) do, and the
  /// highlight afterwards is theirs.
  void MoveModel(ModelList list, int row);
  /// `key` pressed in `list` while `highlighted_row` is highlighted (-1 for none): Enter moves
  /// the entry (MoveModel), Delete in the selected list removes it. Whether the key was the
  /// list's to act on; any other key is left to the list.
  bool ModelListKey(ModelList list, ListKey key, int highlighted_row);
  /// SpeedButton7Click, "<<": empties the selection.
  void RemoveAllModels();
  /// SpeedButton1Click, "..." of "General": asks for the list file name and warns when the file
  /// exists.
  void ChooseListFile();
  /// SpeedButton2Click, "..." of "Bot Name File": asks for the names file name and warns when it is
  /// missing.
  void ChooseNamesFile();
  /// SpeedButton6Click, "&Close": asks the main window to close.
  void Close();
  /// SpeedButton5Click, "C&reate List": runs the bot list with the settings the controls hold
  /// now. Ignored while a run is under way.
  void CreateList();

  /// Whether the main window may close now: not while a run is under way. A close asked for
  /// after the run was cancelled is carried out when the run has ended.
  bool CloseQuery();
  /// Whether Start has run.
  bool Started() const { return started_; }
  /// Whether a run is under way.
  bool Running() const { return running_; }

  /// The settings a run would read now: the controls' values, the selection and the two file
  /// names.
  RunSettings CurrentSettings() const;
  /// The installation paths, derived by Start.
  const InstallPaths& Paths() const { return paths_; }
  /// The available models (the items of ListBox1), as the file system spells them.
  const std::vector<std::string>& AvailableModels() const { return available_models_; }
  /// The selected models (the items of ListBox2).
  const std::vector<std::string>& SelectedModels() const { return selected_models_; }
  /// The list file name (shown in Panel3).
  const std::string& ListFileName() const { return list_file_name_; }
  /// The names file name (shown in Panel5).
  const std::string& NamesFileName() const { return names_file_name_; }
  /// The names of the last run.
  const NameList& Names() const { return names_; }

  /// What the entry `model` of either list shows when the pointer rests on it: read the first
  /// time it is asked for, then kept while the window lives.
  const ModelPreview& PreviewOf(const std::string& model);
  /// PreviewOf the model of entry `row` of `list`, by the name the file system gives it, which
  /// the list's shown text may not spell byte for byte (a name that is not UTF-8).
  const ModelPreview& PreviewOfEntry(ModelList list, int row);

  /// Runs `handler`, reporting whatever it throws in the error box, with the main window
  /// usable again first. A stop asked for from outside ends the program instead.
  void Handle(const std::function<void()>& handler);

 private:
  void ReportError(const std::string& text);

  std::string program_path_;
  MainView& main_;
  ProgressView& progress_;
  const DirectoryReader& reader_;
  FileProbe file_exists_;
  MainWindowSink sink_;
  // Follows the text of the error box of the failure under way, after an empty line.
  std::string error_note_;
  ModelPreviewCache previews_;

  InstallPaths paths_;
  UniformRandom random_;
  std::vector<std::string> available_models_;
  std::vector<std::string> selected_models_;
  // The two file names as the prompts last stored them; a run reads them here, and the
  // window's panels only show them.
  std::string list_file_name_{kDefaultListFileName};
  std::string names_file_name_{kDefaultNamesFileName};
  NameList names_;  // the names list of the last run
  ModelsAhead* models_ahead_ = nullptr;

  bool started_ = false;
  bool running_ = false;
  bool close_after_run_ = false;
};

}  // namespace yarrowin::ui
