#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "generator/install_paths.h"
#include "platform/directory_reader.h"
#include "ui/logic/main_window_rules.h"
#include "ui/logic/views.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPushButton;

namespace yarrowin::ui {

class Dialogs;
class ListBoxItems;
class ModelTooltip;
class TSpinEdit;

/// The main window "Yarrowin v<version> for Gladiator! by +Pendrosk+" in Qt: a thin view over
/// MainWindowRules. Its handlers read the controls and call the rule that does the work
/// (SpeedButton5Click calls CreateList); the rules show everything through the MainView
/// operations below.
class TForm5 : public QWidget, public MainView {
  Q_OBJECT
 public:
  /// The window for the program at `program_path`, reading the game installation through
  /// `reader` and showing runs in `progress` (the progress window). Nothing is read before
  /// the window is first shown.
  TForm5(std::string program_path, ProgressView& progress,
         const DirectoryReader& reader = NativeDirectoryReader(), QWidget* parent = nullptr);
  ~TForm5() override;
  /// The boxes this window shows (the real ones unless a test hands in others).
  void SetDialogs(Dialogs& dialogs) { dialogs_ = &dialogs; }
  /// The first show takes the available models from `ahead`, which must live until then.
  void TakeModelsFrom(ModelsAhead& ahead) { rules_.TakeModelsFrom(ahead); }

  // Visible controls, in parent order.
  QFrame* Panel1;
  QGroupBox* GroupBox1;
  QLabel* Label1;
  TSpinEdit* SpinEdit1;
  QLabel* Panel2;
  QLabel* Panel3;
  QPushButton* SpeedButton1;
  QGroupBox* GroupBox2;
  QLabel* Label3;
  QLabel* Label4;
  QFrame* Panel7;
  QListView* ListBox1;
  QFrame* Panel8;
  QListView* ListBox2;
  QPushButton* SpeedButton8;
  QPushButton* SpeedButton3;
  QPushButton* SpeedButton4;
  QPushButton* SpeedButton7;
  QGroupBox* GroupBox4;
  QLabel* Label2;
  QLabel* Panel4;
  QLabel* Panel5;
  QPushButton* SpeedButton2;
  QGroupBox* GroupBox5;
  QLabel* Panel9;
  QLineEdit* Edit2;
  QLabel* Panel6;
  QLineEdit* Edit1;
  QLabel* Panel10;
  QFrame* Panel11;
  QListWidget* ListBox4;
  QPushButton* SpeedButton6;
  QPushButton* SpeedButton5;

  /// The installation paths, derived at the first show.
  const InstallPaths& Paths() const { return rules_.Paths(); }
  /// The available models (the items of ListBox1), as the file system spells them.
  const std::vector<std::string>& AvailableModels() const { return rules_.AvailableModels(); }
  /// The selected models (the items of ListBox2).
  const std::vector<std::string>& SelectedModels() const { return rules_.SelectedModels(); }
  /// The names of the last run.
  const NameList& Names() const { return rules_.Names(); }
  /// The settings a run would read from the controls now.
  RunSettings CurrentSettings() const { return rules_.CurrentSettings(); }
  /// The tooltip of the model lists, shown when the pointer rests on an entry.
  const ModelTooltip& ModelTip() const { return *model_tip_; }

  // MainView: what the rules do with this window.
  void SetAvailableItems(const std::vector<std::string>& items) override;
  void SetSelectedItems(const std::vector<std::string>& items) override;
  void AppendSelectedItem(const std::string& item) override;
  void DeleteSelectedItem(int row) override;
  void SetListFileCaption(const std::string& name) override;
  void SetNamesFileCaption(const std::string& name) override;
  std::string BotCountText() const override;
  std::string DllText() const override;
  std::string SourceText() const override;
  std::vector<std::string> ProfileItems() const override;
  void ShowMessage(const std::string& text) override;
  void ShowErrorBox(const std::string& text) override;
  std::optional<std::string> InputBox(std::string_view caption, std::string_view prompt,
                                      const std::string& default_text) override;
  /// Whether the window takes the user's input: not while a run is under way, when it keeps
  /// its look (a disabled window would flash grey for every short run) but turns every click,
  /// key and accelerator away.
  bool MainEnabled() const override;
  void EnableMain(bool enabled) override;
  void RaiseMain() override;
  void CloseMain() override;
  void ProcessPendingEvents() override;
  void ShowBusy(bool busy) override;
  void Quit(int status) override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private slots:
  // Event handlers, connected to their controls in the constructor; each reads what its rule
  // needs from the controls and calls it.
  void FormShow();
  void SpeedButton8Click();
  void SpeedButton3Click();
  void SpeedButton4Click();
  void SpeedButton7Click();
  void SpeedButton1Click();
  void SpeedButton2Click();
  void SpeedButton6Click();
  void SpeedButton5Click();

 private:
  // Shows the tooltip of the entry of `list` under the pointer, or hides it off the entries.
  void ShowModelTip(QListView& list, const QPoint& pos, const QPoint& global_pos);

  ModelTooltip* model_tip_;
  ListBoxItems* available_items_;  // the entries of ListBox1
  ListBoxItems* selected_items_;   // the entries of ListBox2
  Dialogs* dialogs_;
  MainWindowRules rules_;
  bool busy_ = false;
  bool blocked_ = false;  // input to the window is turned away while a run is under way
};

}  // namespace yarrowin::ui
