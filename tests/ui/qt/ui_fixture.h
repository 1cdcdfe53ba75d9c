#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/game_installation.h"
#include "ui/qt/Unit5.h"
#include "ui/qt/Unit6.h"
#include "ui/qt/dialogs.h"

namespace yarrowin::testing {

/// The boxes a window asked for, answered from a script instead of shown.
class ScriptedDialogs final : public ui::Dialogs {
 public:
  enum class Kind { kNotice, kError, kInput };
  struct Call {
    Kind kind;
    QString text;  ///< the notice or error text, or the input box's prompt
    QString caption;
    QString default_text;
    bool parent_enabled;
  };

  /// Answers the next input box with `text`, or cancels it when nothing is given.
  void Answer(std::optional<QString> text) { answers_.push_back(std::move(text)); }

  void Notice(QWidget* parent, const QString& text) override;
  void Error(QWidget* parent, const QString& text) override;
  std::optional<QString> Input(QWidget* parent, const QString& caption, const QString& prompt,
                               const QString& default_text) override;

  std::vector<Call> calls;
  /// Input boxes that came when no answer was scripted.
  int unexpected_inputs = 0;

  /// The texts of the notices, in order.
  QStringList Notices() const;
  /// The texts of the error boxes, in order.
  QStringList Errors() const;

 private:
  std::deque<std::optional<QString>> answers_;
};

/// What a modal box looked like when the user came to it.
struct SeenBox {
  QString class_name;
  QString title;
  QString text;  ///< a message box's text or an input box's prompt
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString edit_text;      ///< the input box's edit field
  QString selected_text;  ///< what of it was selected
  int max_length = 0;     ///< the edit field's limit
  bool centred = false;   ///< centred on the screen's work area (to a pixel)
  int buttons = 0;        ///< how many push buttons the box has
};

/// A user at the screen who answers the real modal boxes in turn, the way a person would:
/// clicking a button, typing into the edit field, pressing Escape.
class ModalUser {
 public:
  using Action = std::function<void(QWidget& box)>;

  ModalUser();
  ~ModalUser();

  /// Queues what to do with the next box that comes up.
  void Then(Action action);

  /// Clicks the box's OK button.
  static Action ClickOk();
  /// Clicks the input box's Cancel button.
  static Action ClickCancel();
  /// Presses Escape.
  static Action PressEscape();
  /// Types `text` over the selected default and clicks OK.
  static Action TypeAndOk(const QString& text);

  std::vector<SeenBox> seen;
  /// Boxes that came when nothing was queued; they were closed with Escape.
  int unexpected = 0;

 private:
  void Look();

  QTimer timer_;
  std::deque<Action> actions_;
};

/// The two windows as the program creates them, over a fixture installation, with scripted
/// boxes unless the real ones are asked for.
struct Windows {
  /// `reader` (the file system's when not given) must outlive the windows.
  explicit Windows(const GameInstallation& game, bool real_boxes = false,
                   const DirectoryReader* reader = nullptr);
  ~Windows();

  /// Shows the main window and waits until it is exposed.
  void ShowMain();
  /// Shows the main window and makes it the active one, so that keys reach it; false when it
  /// did not become active.
  bool ShowMainWithKeyboard();
  /// Clicks a button of either window.
  static void Click(QWidget* button);
  /// Clicks the entry `text` of a list box; fails when it is not there.
  static bool ClickItem(QAbstractItemView* list, const QString& text);
  /// The entry `text` of a list box (invalid when it is not there).
  static QModelIndex Entry(const QAbstractItemView* list, const QString& text);
  /// The items of a list box.
  static QStringList Items(const QAbstractItemView* list);

  ScriptedDialogs boxes;
  // The progress window first: the main window shows its runs in it.
  std::unique_ptr<ui::TForm6> Form6;
  std::unique_ptr<ui::TForm5> Form5;
};

/// The lines of a bot list file without their CR LF; nothing when a line does not end in
/// CR LF or holds a lone CR or LF.
std::optional<QStringList> BotLines(const std::string& bytes);

}  // namespace yarrowin::testing
