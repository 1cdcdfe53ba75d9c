#pragma once

#include <QWidget>
#include <cstdint>

class QFrame;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace yarrowin::ui {

/// The progress window "Bot Creation": shows how far a run has come and is the user's only
/// way to stop it. Closing it (Cancel or the close box) only hides it; it lives on for the
/// next run. It holds no logic: the main window drives it.
class TForm6 : public QWidget {
  Q_OBJECT
 public:
  /// The window with its controls, hidden.
  explicit TForm6(QWidget* parent = nullptr);

  QFrame* Panel1;
  QGroupBox* GroupBox1;
  QProgressBar* ProgressBar1;
  QLabel* Label1;
  QLabel* Label2;
  QPushButton* SpeedButton1;

  /// Shows the window centred, on top of the others, and gives it the keyboard.
  void ShowProgress();
  /// Sets the bar's range to 0 to `count` and its position to 0.
  void SetRange(std::int32_t count);
  /// Puts the bar at `position` and the counter label at `counter`, and paints at once.
  void ShowPosition(std::int32_t position, const QString& counter);
  /// Whether the window is shown (a minimised window still is).
  bool IsShown() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private slots:
  /// Cancel: closes (hides) the window.
  void SpeedButton1Click();
};

}  // namespace yarrowin::ui
