#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace yarrowin::ui {

/// The boxes the main window shows. The program uses QtDialogs(); tests hand in their own.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  /// A modal notice or warning over `parent` with one OK button; returns when it is closed.
  virtual void Notice(QWidget* parent, const QString& text) = 0;
  /// The modal error box over `parent`, with an error icon, showing `text` as given.
  virtual void Error(QWidget* parent, const QString& text) = 0;
  /// The modal input box: the edited text on OK, nothing when the user cancelled.
  virtual std::optional<QString> Input(QWidget* parent, const QString& caption,
                                       const QString& prompt, const QString& default_text) = 0;
};

/// The real boxes, centred on the screen and captioned "Yarrowin".
Dialogs& QtDialogs();

/// A message box captioned "Yarrowin", centred on the screen when shown, with one OK button.
class MessageBox : public QMessageBox {
  Q_OBJECT
 public:
  /// A box with `icon` and `text` (CRs shown as line breaks) over `parent`.
  MessageBox(QMessageBox::Icon icon, const QString& text, QWidget* parent);

 protected:
  void showEvent(QShowEvent* event) override;
};

/// The input box: prompt, an edit field of at most 255 characters holding the default text
/// selected, OK and Cancel; centred on the screen when shown.
class InputBox : public QDialog {
  Q_OBJECT
 public:
  /// The longest text the edit field takes.
  static constexpr int kMaxLength = 255;

  /// A box with `caption`, `prompt` and `default_text` over `parent`.
  InputBox(const QString& caption, const QString& prompt, const QString& default_text,
           QWidget* parent);

  QLabel* Prompt;             ///< the prompt above the edit field
  QLineEdit* Edit;            ///< the edit field, holding the default text selected at first
  QPushButton* OkButton;      ///< accepts the edited text (also Enter)
  QPushButton* CancelButton;  ///< rejects it (also Escape and the close box)

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace yarrowin::ui
