/*
 * Plays the person at the screen for the window tests: boxes are either recorded and answered from
 * a script, or really shown and dealt with by a polling timer. Windows builds the progress form
 * first, because the main form is constructed with a reference to it, and hands over the scripted
 * boxes unless real ones are wanted. With real boxes a test queues its actions on a ModalUser
 * before causing the box, as a box run modally holds up the test's own code until a tick closes
 * it. Unannounced boxes are counted, not failed, so a test has to look at the counters itself.
 */
#include "tests/ui/qt/ui_fixture.h"

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <fstream>

namespace yarrowin::testing {

namespace {
// Whether the box's parent took the user's input when the box came: the main window tells
// it itself (it keeps its look while a run turns input away).
bool TakesInput(const QWidget* parent) {
  // A box without a parent is recorded as if its parent took no input.
  if (parent == nullptr) return false;
  if (const auto* main = dynamic_cast<const ui::MainView*>(parent)) return main->MainEnabled();
  return parent->isEnabled();
}
}  // namespace

void ScriptedDialogs::Notice(QWidget* parent, const QString& text) {
  calls.push_back({Kind::kNotice, text, {}, {}, TakesInput(parent)});
}

void ScriptedDialogs::Error(QWidget* parent, const QString& text) {
  calls.push_back({Kind::kError, text, {}, {}, TakesInput(parent)});
}

std::optional<QString> ScriptedDialogs::Input(QWidget* parent, const QString& caption,
                                              const QString& prompt, const QString& default_text) {
  calls.push_back({Kind::kInput, prompt, caption, default_text, TakesInput(parent)});
  // An empty script and a scripted cancel look the same to the caller; only the counter tells them
  // apart. The call is already recorded in both cases.
  if (answers_.empty()) {
    ++unexpected_inputs;
    return std::nullopt;
  }
  std::optional<QString> answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

QStringList ScriptedDialogs::Notices() const {
  QStringList texts;
  for (const Call& call : calls) {
    if (call.kind == Kind::kNotice) texts << call.text;
  }
  return texts;
}

QStringList ScriptedDialogs::Errors() const {
  QStringList texts;
  for (const Call& call : calls) {
    if (call.kind == Kind::kError) texts << call.text;
  }
  return texts;
}

ModalUser::ModalUser() {
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
  timer_.start();
}

ModalUser::~ModalUser() { timer_.stop(); }

void ModalUser::Then(Action action) { actions_.push_back(std::move(action)); }

ModalUser::Action ModalUser::ClickOk() {
  // A message box makes its own OK button, while other boxes must name theirs OkButton. Where
  // neither is found nothing is clicked, and the box meets the next queued action at the next
  // tick.
  return [](QWidget& box) {
    if (auto* message = qobject_cast<QMessageBox*>(&box)) {
      QTest::mouseClick(message->button(QMessageBox::Ok), Qt::LeftButton);
    } else if (auto* ok = box.findChild<QPushButton*>(QStringLiteral("OkButton"))) {
      QTest::mouseClick(ok, Qt::LeftButton);
    }
  };
}

ModalUser::Action ModalUser::ClickCancel() {
  return [](QWidget& box) {
    if (auto* cancel = box.findChild<QPushButton*>(QStringLiteral("CancelButton"))) {
      QTest::mouseClick(cancel, Qt::LeftButton);
    }
  };
}

ModalUser::Action ModalUser::PressEscape() {
  return [](QWidget& box) { QTest::keyClick(&box, Qt::Key_Escape); };
}

ModalUser::Action ModalUser::TypeAndOk(const QString& text) {
  return [text](QWidget& box) {
    if (auto* edit = box.findChild<QLineEdit*>(QStringLiteral("Edit"))) {
      // The default text is selected, so typing replaces it.
      if (text.isEmpty()) {
        // Typing an empty text would send no key and leave the default in place, so the selection
        // is deleted instead.
        QTest::keyClick(edit, Qt::Key_Delete);
      } else {
        QTest::keyClicks(edit, text);
      }
    }
    ClickOk()(box);
  };
}

void ModalUser::Look() {
  QWidget* box = QApplication::activeModalWidget();
  // A modal box that is not visible yet is left for a later tick, so that its place and selection
  // are read as the user would see them.
  if (box == nullptr || !box->isVisible()) return;
  SeenBox look;
  look.class_name = QString::fromLatin1(box->metaObject()->className());
  look.title = box->windowTitle();
  if (auto* message = qobject_cast<QMessageBox*>(box)) {
    look.text = message->text();
    look.icon = message->icon();
  } else if (auto* prompt = box->findChild<QLabel*>(QStringLiteral("Prompt"))) {
    look.text = prompt->text();
  }
  if (auto* edit = box->findChild<QLineEdit*>(QStringLiteral("Edit"))) {
    look.edit_text = edit->text();
    look.selected_text = edit->selectedText();
    look.max_length = edit->maxLength();
  }
  const QRect area = box->screen()->availableGeometry();
  const QPoint offset = box->frameGeometry().center() - area.center();
  look.centred = offset.manhattanLength() <= 2;
  look.buttons = static_cast<int>(box->findChildren<QPushButton*>().size());
  // Recorded before the action runs, since the action may close the box.
  seen.push_back(look);

  if (actions_.empty()) {
    ++unexpected;
    QTest::keyClick(box, Qt::Key_Escape);
    return;
  }
  // One action is used up per tick, not per box: a box that its action leaves open is recorded
  // again and takes the next one.
  Action action = std::move(actions_.front());
  actions_.pop_front();
  action(*box);
}

Windows::Windows(const GameInstallation& game, bool real_boxes, const DirectoryReader* reader)
    : Form6(std::make_unique<ui::TForm6>()),
      Form5(std::make_unique<ui::TForm5>(game.ProgramPath(), *Form6,
                                         reader != nullptr ? *reader : NativeDirectoryReader())) {
  if (!real_boxes) Form5->SetDialogs(boxes);
  Form6->BelongTo(*Form5);
}

Windows::~Windows() {
  // The main window was given a reference to the progress window, so it goes first.
  Form5.reset();
  Form6.reset();
}

void Windows::ShowMain() {
  Form5->show();
  if (!QTest::qWaitForWindowExposed(Form5.get())) qWarning("the main window was not exposed");
}

bool Windows::ShowMainWithKeyboard() {
  ShowMain();
  Form5->activateWindow();
  return QTest::qWaitForWindowActive(Form5.get());
}

void Windows::Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

bool Windows::ClickItem(QAbstractItemView* list, const QString& text) {
  const QModelIndex found = Entry(list, text);
  if (!found.isValid()) return false;
  // visualRect is in viewport coordinates, so an entry scrolled out of sight could not be hit by
  // the click.
  list->scrollTo(found);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(found).center());
  return list->selectionModel()->isSelected(found);
}

QModelIndex Windows::Entry(const QAbstractItemView* list, const QString& text) {
  const QAbstractItemModel& model = *list->model();
  for (int row = 0; row < model.rowCount(); ++row) {
    const QModelIndex entry = model.index(row, 0);
    if (entry.data().toString() == text) return entry;
  }
  return {};
}

QStringList Windows::Items(const QAbstractItemView* list) {
  QStringList items;
  const QAbstractItemModel& model = *list->model();
  for (int row = 0; row < model.rowCount(); ++row) items << model.index(row, 0).data().toString();
  return items;
}

std::optional<QStringList> BotLines(const std::string& bytes) {
  QStringList lines;
  std::size_t start = 0;
  // Empty input gives an empty list, not a failure. "a\r\n\r\n" gives "a" and "": the ends are
  // found at 1 and 3, and start moves to 3 and then 5, the size.
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) return std::nullopt;
    const std::string line = bytes.substr(start, end - start);
    // The text up to the first CR LF holds no complete pair, so a CR or LF in it stands alone:
    // "a\r\r\n" leaves "a\r" and is refused.
    if (line.find_first_of("\r\n") != std::string::npos) return std::nullopt;
    lines << QString::fromLocal8Bit(line);
    start = end + 2;
  }
  return lines;
}

}  // namespace yarrowin::testing
