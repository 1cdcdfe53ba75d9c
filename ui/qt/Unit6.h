#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <string>

#include "ui/logic/views.h"

class QFrame;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace yarrowin::ui {

/// The progress window "Bot Creation": shows how far a run has come and is the user's only
/// way to stop it. Closing it (Cancel or the close box) only hides it; it lives on for the
/// next run. It holds no logic: the main window's rules drive it.
class TForm6 : public QWidget, public ProgressView {
  Q_OBJECT
 public:
  /// The window with its controls, hidden.
  explicit TForm6(QWidget* parent = nullptr);

  /// Makes the window belong to the main window `main`: shown, it is a dialog transient for
  /// `main` (WM_TRANSIENT_FOR on X11, the toplevel's parent on Wayland), so that every window
  /// manager and compositor keeps it above `main`.
  void BelongTo(QWidget& main);

  QFrame* Panel1;
  QGroupBox* GroupBox1;
  QProgressBar* ProgressBar1;
  QLabel* Label1;
  QLabel* Label2;
  QPushButton* SpeedButton1;

  // ProgressView: what the rules do with this window. ShowProgress brings it back from
  // minimised, raises it and gives it the keyboard; the counter is the core's bytes in the
  // local 8-bit encoding.
  void ShowProgress() override;
  void SetRange(std::int32_t count) override;
  void ShowPosition(std::int32_t position, const std::string& counter) override;
  bool IsShown() const override;
  void CloseProgress() override;

 protected:
  void showEvent(QShowEvent* event) override;
  /// Escape cancels; Enter presses Cancel when it has the keyboard.
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private slots:
  /// Cancel: closes (hides) the window.
  void SpeedButton1Click();

 private:
  QPointer<QWidget> main_;
};

}  // namespace yarrowin::ui
