#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "generator/bot_list_run.h"
#include "generator/directory_reader.h"
#include "generator/install_paths.h"
#include "generator/random_source.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace yarrowin::ui {

class Dialogs;
class TForm6;
class TSpinEdit;

/// The main window "Yarrowin v0.2.1 for Gladiator! by +Pendrosk+": the run's settings, the
/// model selection, the two file-name prompts and Create List. It shows the run's progress
/// with the progress window and is disabled while a run is under way.
class TForm5 : public QWidget, public ProgressSink {
  Q_OBJECT
 public:
  /// The window for the program at `program_path`, reading the game installation through
  /// `reader`. Nothing is read before the window is first shown.
  explicit TForm5(std::string program_path, const DirectoryReader& reader = NativeDirectoryReader(),
                  QWidget* parent = nullptr);

  /// The progress window that runs show; must be set before the first run.
  void SetProgressWindow(TForm6* form6) { form6_ = form6; }
  /// The boxes this window shows (the real ones unless a test hands in others).
  void SetDialogs(Dialogs& dialogs) { dialogs_ = &dialogs; }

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
  QListWidget* ListBox1;
  QFrame* Panel8;
  QListWidget* ListBox2;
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
  const InstallPaths& Paths() const { return paths_; }
  /// The available models (the items of ListBox1), as the file system spells them.
  const std::vector<std::string>& AvailableModels() const { return available_models_; }
  /// The selected models (the items of ListBox2).
  const std::vector<std::string>& SelectedModels() const { return selected_models_; }
  /// The names of the last run.
  const NameList& Names() const { return names_; }
  /// The settings a run would read from the controls now.
  RunSettings CurrentSettings() const;

  // ProgressSink, with the progress window.
  void ShowNotice(const std::string& text) override;
  void BeginProgress(std::int32_t count) override;
  void StepProgress(std::int32_t index, std::int32_t count) override;
  bool ProgressOpen() override;
  void RestoreMainWindow() override;
  void PumpMessages() override;
  void EndProgress() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private slots:
  // Event handlers, connected to their controls in the constructor; each reports what it
  // throws in the one error box.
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
  template <typename Handler>
  void Handle(Handler&& handler);
  void ReportError(const QString& text);
  void ShowSelected();
  void FlushProgress();

  std::string program_path_;
  const DirectoryReader& reader_;
  TForm6* form6_ = nullptr;
  Dialogs* dialogs_;

  InstallPaths paths_;
  UniformRandom random_;
  std::vector<std::string> available_models_;
  std::vector<std::string> selected_models_;
  NameList names_;  // the names list of the last run

  bool shown_ = false;
  bool running_ = false;

  // What the progress window is to show; handed to it at most once per screen refresh.
  std::int32_t position_ = 0;
  std::int32_t shown_index_ = 0;
  std::int32_t shown_count_ = 0;
  bool progress_pending_ = false;
  // When the run's lines were last painted and events last handled, on the run's clock.
  QElapsedTimer run_clock_;
  std::int64_t last_paint_ns_ = 0;
  std::int64_t last_pump_ns_ = 0;
  bool first_line_ = true;
  bool pump_due_ = false;
};

}  // namespace yarrowin::ui
