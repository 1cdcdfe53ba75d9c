// The main window's handlers: the first show over a fixture installation, the four arrow
// buttons, the two file-name prompts with their warnings, Close and the accelerators.

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "ui/logic/layout.h"

#include "platform/io_error.h"
#include "tests/ui/qt/ui_fixture.h"
#include "ui/qt/spin_edit.h"

using yarrowin::testing::GameInstallation;
using yarrowin::testing::ModalUser;
using yarrowin::testing::ScriptedDialogs;
using yarrowin::testing::Windows;

namespace {

const QString kOverwriteWarning =
    QStringLiteral(" Warning: This file already exists and will be overwritten ");
const QString kMissingWarning = QStringLiteral(" Warning: This file does not exist! ");

// The control of the main window that holds the keyboard, by its name (the spin edit for its
// edit box), or "" when none of them does.
QString FocusedControl(const QWidget& window) {
  for (QWidget* w = QApplication::focusWidget(); w != nullptr && w != &window;
       w = w->parentWidget()) {
    if (!w->objectName().isEmpty()) return w->objectName();
  }
  return {};
}

// Presses `key` where the keyboard is, as the keyboard would.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* focus = QApplication::focusWidget();
  QVERIFY(focus != nullptr);
  QTest::keyClick(focus, key, modifiers);
}

// Double-clicks the entry `item` of `list`: a click, then the second press, as a mouse sends
// them.
void DoubleClick(QAbstractItemView* list, const QModelIndex& item) {
  const QPoint at = list->visualRect(item).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// An installation with models female, Male, cyborg and things that are not models.
void AddMixedModels(const GameInstallation& game) {
  game.AddModel("female");
  game.AddModel("Male");
  game.AddModel("cyborg");
  game.AddModel(".hidden");
  game.AddModel("grunt");
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void FormShowListsModelsAndPreselects() {
    GameInstallation game;
    AddMixedModels(game);
    Windows windows(game);
    yarrowin::ui::TForm5& form5 = *windows.Form5;
    QVERIFY(Windows::Items(form5.ListBox1).isEmpty());  // nothing is read before the show
    windows.ShowMain();

    QCOMPARE(form5.Paths().program_dir, game.ProgramDir());
    QCOMPARE(form5.Paths().game_root, game.GameRoot());
    QCOMPARE(Windows::Items(form5.ListBox1), QStringList({"cyborg", "female", "grunt", "Male"}));
    // This file system tells "Male" from "male", so the pre-selection keeps the directory's
    // spelling; "crakhor" is not there.
    QCOMPARE(Windows::Items(form5.ListBox2), QStringList({"Male", "female", "cyborg"}));
    QCOMPARE(form5.SelectedModels(), std::vector<std::string>({"Male", "female", "cyborg"}));
  }

  void FormShowRunsOnceOnFirstShow() {
    GameInstallation game;
    game.AddModel("male");
    Windows windows(game);
    yarrowin::ui::TForm5& form5 = *windows.Form5;
    windows.ShowMain();
    form5.SpeedButton7->click();
    game.AddModel("female");
    form5.hide();
    windows.ShowMain();
    // Neither re-read nor pre-selected again.
    QCOMPARE(Windows::Items(form5.ListBox1), QStringList({"male"}));
    QVERIFY(Windows::Items(form5.ListBox2).isEmpty());
  }

  void FormShowWithoutModelsDir() {
    GameInstallation game;
    Windows windows(game);
    windows.ShowMain();
    QVERIFY(Windows::Items(windows.Form5->ListBox1).isEmpty());
    QVERIFY(Windows::Items(windows.Form5->ListBox2).isEmpty());
    QVERIFY(windows.boxes.calls.empty());  // nothing is reported
  }

  void FormShowFailureIsReported() {
    // A models folder that cannot be read is a failure of the file system, reported in the
    // error box, and the window stays usable with empty lists.
    struct Unreadable final : yarrowin::DirectoryReader {
      bool IsDirectory(const std::string&) const override { return true; }
      std::vector<yarrowin::DirEntry> Entries(const std::string&) const override {
        throw yarrowin::IoError(yarrowin::kFileAccessDenied);
      }
    } reader;
    GameInstallation game;
    Windows windows(game, false, &reader);
    windows.ShowMain();
    QCOMPARE(windows.boxes.Errors(), QStringList{"File access denied."});
    QVERIFY(windows.boxes.calls.back().parent_enabled);
    QVERIFY(Windows::Items(windows.Form5->ListBox1).isEmpty());
    QVERIFY(Windows::Items(windows.Form5->ListBox2).isEmpty());
  }

  void ArrowButtons() {
    GameInstallation game;
    AddMixedModels(game);
    Windows windows(game);
    yarrowin::ui::TForm5& form5 = *windows.Form5;
    windows.ShowMain();
    const QStringList all = {"cyborg", "female", "grunt", "Male"};

    // ">" and "<" with nothing highlighted change nothing.
    Windows::Click(form5.SpeedButton3);
    Windows::Click(form5.SpeedButton4);
    QCOMPARE(Windows::Items(form5.ListBox2), QStringList({"Male", "female", "cyborg"}));

    // ">" adds the highlighted model once, in the available list's spelling.
    QVERIFY(Windows::ClickItem(form5.ListBox1, "grunt"));
    Windows::Click(form5.SpeedButton3);
    Windows::Click(form5.SpeedButton3);
    QCOMPARE(Windows::Items(form5.ListBox2), QStringList({"Male", "female", "cyborg", "grunt"}));
    QVERIFY(Windows::ClickItem(form5.ListBox1, "Male"));
    Windows::Click(form5.SpeedButton3);
    QCOMPARE(form5.ListBox2->model()->rowCount(), 4);

    // "<" deletes the highlighted entry and leaves nothing highlighted.
    QVERIFY(Windows::ClickItem(form5.ListBox2, "female"));
    Windows::Click(form5.SpeedButton4);
    QCOMPARE(Windows::Items(form5.ListBox2), QStringList({"Male", "cyborg", "grunt"}));
    Windows::Click(form5.SpeedButton4);
    QCOMPARE(Windows::Items(form5.ListBox2), QStringList({"Male", "cyborg", "grunt"}));

    // "<<" empties; ">" then appends to the empty list.
    Windows::Click(form5.SpeedButton7);
    QVERIFY(Windows::Items(form5.ListBox2).isEmpty());
    QVERIFY(form5.SelectedModels().empty());
    QVERIFY(Windows::ClickItem(form5.ListBox1, "female"));
    Windows::Click(form5.SpeedButton3);
    QCOMPARE(Windows::Items(form5.ListBox2), QStringList({"female"}));

    // ">>" replaces a manual selection by the whole available list, in its order.
    Windows::Click(form5.SpeedButton8);
    QCOMPARE(Windows::Items(form5.ListBox2), all);
    QCOMPARE(form5.SelectedModels(),
             std::vector<std::string>({"cyborg", "female", "grunt", "Male"}));
    Windows::Click(form5.SpeedButton7);
    QVERIFY(Windows::Items(form5.ListBox2).isEmpty());
    QCOMPARE(Windows::Items(form5.ListBox1), all);  // the available list never changes
  }

  void ArrowButtonsOnEmptyLists() {
    GameInstallation game;
    Windows windows(game);
    yarrowin::ui::TForm5& form5 = *windows.Form5;
    windows.ShowMain();
    for (QPushButton* button :
         {form5.SpeedButton8, form5.SpeedButton3, form5.SpeedButton4, form5.SpeedButton7}) {
      Windows::Click(button);
    }
    QVERIFY(Windows::Items(form5.ListBox2).isEmpty());
    QVERIFY(windows.boxes.calls.empty());
  }

  void ListFilePrompt_data() {
    QTest::addColumn<std::optional<QString>>("answer");  // nothing: Cancel
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("warned");
    QTest::newRow("plain name") << std::optional<QString>("mine.txt") << "mine.txt" << false;
    QTest::newRow("several dots") << std::optional<QString>("my.list.txt") << "my.txt" << false;
    QTest::newRow("no dot") << std::optional<QString>("roster") << "roster.txt" << false;
    QTest::newRow("empty") << std::optional<QString>("") << "bots.txt" << false;
    QTest::newRow("leading dot") << std::optional<QString>(".txt") << "bots.txt" << false;
    QTest::newRow("subfolder") << std::optional<QString>("lists/a.b") << "lists/a.txt" << false;
    QTest::newRow("existing file") << std::optional<QString>("old.txt") << "old.txt" << true;
    QTest::newRow("existing file, other extension")
        << std::optional<QString>("old.lst") << "old.txt" << true;
    QTest::newRow("folder of that name") << std::optional<QString>("dir.txt") << "dir.txt" << false;
    QTest::newRow("cancel, default missing") << std::optional<QString>() << "bots2.txt" << false;
  }

  void ListFilePrompt() {
    QFETCH(std::optional<QString>, answer);
    QFETCH(QString, stored);
    QFETCH(bool, warned);
    GameInstallation game;
    game.WriteProgramFile("old.txt", "keep");
    game.WriteProgramFile("dir.txt/inside", "");
    Windows windows(game);
    windows.ShowMain();
    windows.boxes.Answer(answer);
    Windows::Click(windows.Form5->SpeedButton1);

    const auto& calls = windows.boxes.calls;
    QVERIFY(!calls.empty());
    QCOMPARE(calls[0].kind, ScriptedDialogs::Kind::kInput);
    QCOMPARE(calls[0].caption, QStringLiteral("User Entry"));
    QCOMPARE(calls[0].text, QStringLiteral("Please enter Filename of new Bot List"));
    QCOMPARE(calls[0].default_text, QStringLiteral("bots2.txt"));
    QCOMPARE(windows.Form5->Panel3->text(), stored);
    QCOMPARE(windows.boxes.Notices(), warned ? QStringList{kOverwriteWarning} : QStringList{});
    // The file is overwritten only when a list is created.
    QCOMPARE(game.ProgramFile("old.txt"), std::optional<std::string>("keep"));
    QCOMPARE(windows.Form5->CurrentSettings().list_file_name, stored.toStdString());
  }

  void ListFilePromptCancelStillWarns() {
    GameInstallation game;
    game.WriteProgramFile("bots2.txt", "");
    Windows windows(game);
    windows.ShowMain();
    windows.boxes.Answer(std::nullopt);
    Windows::Click(windows.Form5->SpeedButton1);
    QCOMPARE(windows.Form5->Panel3->text(), QStringLiteral("bots2.txt"));
    QCOMPARE(windows.boxes.Notices(), QStringList{kOverwriteWarning});
    // The next prompt offers what is stored now.
    windows.boxes.Answer(QStringLiteral("x.y.z"));
    Windows::Click(windows.Form5->SpeedButton1);
    windows.boxes.Answer(std::nullopt);
    Windows::Click(windows.Form5->SpeedButton1);
    QCOMPARE(windows.boxes.calls.back().default_text, QStringLiteral("x.txt"));
    QCOMPARE(windows.Form5->Panel3->text(), QStringLiteral("x.txt"));
  }

  void NamesFilePrompt_data() {
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("warned");
    QTest::newRow("existing") << std::optional<QString>("names.lst") << "names.lst" << false;
    QTest::newRow("missing") << std::optional<QString>("other.dat") << "other.dat" << true;
    QTest::newRow("path kept to its name")
        << std::optional<QString>("/somewhere/else/names.lst") << "names.lst" << false;
    QTest::newRow("ends in a separator")
        << std::optional<QString>("folder/") << "botnames.dat" << true;
    QTest::newRow("empty") << std::optional<QString>("") << "botnames.dat" << true;
    QTest::newRow("no extension") << std::optional<QString>("plain") << "plain" << true;
    QTest::newRow("folder of that name") << std::optional<QString>("dir.dat") << "dir.dat" << true;
    QTest::newRow("cancel, default missing") << std::optional<QString>() << "botnames.dat" << true;
  }

  void NamesFilePrompt() {
    QFETCH(std::optional<QString>, answer);
    QFETCH(QString, stored);
    QFETCH(bool, warned);
    GameInstallation game;
    game.WriteProgramFile("names.lst", "A\n");
    game.WriteProgramFile("dir.dat/inside", "");
    Windows windows(game);
    windows.ShowMain();
    windows.boxes.Answer(answer);
    Windows::Click(windows.Form5->SpeedButton2);

    const auto& calls = windows.boxes.calls;
    QVERIFY(!calls.empty());
    QCOMPARE(calls[0].kind, ScriptedDialogs::Kind::kInput);
    QCOMPARE(calls[0].caption, QStringLiteral("User Entry"));
    QCOMPARE(calls[0].text, QStringLiteral("Please enter Filename of Bot name file"));
    QCOMPARE(calls[0].default_text, QStringLiteral("botnames.dat"));
    QCOMPARE(windows.Form5->Panel5->text(), stored);
    QCOMPARE(windows.boxes.Notices(), warned ? QStringList{kMissingWarning} : QStringList{});
    QCOMPARE(windows.Form5->CurrentSettings().names_file_name, stored.toStdString());
  }

  void PromptsWithTheRealBoxes() {
    // The prompts and warnings as a user meets them: typed over the selected default.
    GameInstallation game;
    game.WriteProgramFile("taken.txt", "");
    Windows windows(game, /*real_boxes=*/true);
    windows.ShowMain();
    ModalUser user;
    user.Then(ModalUser::TypeAndOk(QStringLiteral("taken.list")));
    user.Then(ModalUser::ClickOk());
    Windows::Click(windows.Form5->SpeedButton1);
    user.Then(ModalUser::ClickCancel());
    user.Then(ModalUser::ClickOk());
    Windows::Click(windows.Form5->SpeedButton2);

    QCOMPARE(user.unexpected, 0);
    QCOMPARE(user.seen.size(), std::size_t{4});
    QCOMPARE(user.seen[0].title, QStringLiteral("User Entry"));
    QCOMPARE(user.seen[0].text, QStringLiteral("Please enter Filename of new Bot List"));
    QCOMPARE(user.seen[0].edit_text, QStringLiteral("bots2.txt"));
    QCOMPARE(user.seen[0].selected_text, QStringLiteral("bots2.txt"));
    QCOMPARE(user.seen[1].title, QStringLiteral("Yarrowin"));
    QCOMPARE(user.seen[1].text, kOverwriteWarning);
    QCOMPARE(windows.Form5->Panel3->text(), QStringLiteral("taken.txt"));
    QCOMPARE(user.seen[2].text, QStringLiteral("Please enter Filename of Bot name file"));
    QCOMPARE(user.seen[3].text, kMissingWarning);
    QCOMPARE(windows.Form5->Panel5->text(), QStringLiteral("botnames.dat"));
  }

  void BotCountReadsTheText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("count");
    QTest::newRow("number") << "120" << 120;
    QTest::newRow("negative") << "-5" << -5;
    QTest::newRow("not a number") << "many" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("too big") << "2147483648" << 0;
  }

  void BotCountReadsTheText() {
    QFETCH(QString, typed);
    QFETCH(int, count);
    GameInstallation game;
    Windows windows(game);
    windows.ShowMain();
    QCOMPARE(windows.Form5->CurrentSettings().bot_count, 50);
    auto* spin = windows.Form5->SpinEdit1;
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_Delete);
    QTest::keyClicks(spin, typed);
    QCOMPARE(spin->text(), typed);
    QCOMPARE(windows.Form5->CurrentSettings().bot_count, count);
  }

  void TabVisitsEveryControlInReadingOrderAndTypingReplacesTheCount() {
    GameInstallation game;
    game.AddModel("male");
    Windows windows(game);
    yarrowin::ui::TForm5& form5 = *windows.Form5;
    QVERIFY(windows.ShowMainWithKeyboard());

    // At start the count holds the keyboard with its text selected: a typed count replaces it.
    QCOMPARE(FocusedControl(form5), QStringLiteral("SpinEdit1"));
    Press(Qt::Key_7);
    QCOMPARE(form5.SpinEdit1->text(), QStringLiteral("7"));
    for (const std::string_view name : yarrowin::ui::layout::kMainTabOrder) {
      QCOMPARE(FocusedControl(form5), QString::fromUtf8(name.data(), name.size()));
      Press(Qt::Key_Tab);
    }
    // Round to the count again, selected again; Shift+Tab goes back to Create List.
    QCOMPARE(FocusedControl(form5), QStringLiteral("SpinEdit1"));
    Press(Qt::Key_2);
    QCOMPARE(form5.SpinEdit1->text(), QStringLiteral("2"));
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(FocusedControl(form5), QStringLiteral("SpeedButton5"));
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(FocusedControl(form5), QStringLiteral("SpeedButton6"));
    // The arrow keys still step the count.
    form5.SpinEdit1->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Up);
    QCOMPARE(form5.SpinEdit1->text(), QStringLiteral("12"));
    // A button with the keyboard shows a focus mark.
    const QImage unfocused = form5.SpeedButton8->grab().toImage();
    form5.SpeedButton8->setFocus(Qt::TabFocusReason);
    QVERIFY(form5.SpeedButton8->grab().toImage() != unfocused);
    form5.SpinEdit1->setFocus(Qt::TabFocusReason);
    QCOMPARE(form5.SpeedButton8->grab().toImage(), unfocused);
    // A click on a button leaves the keyboard where it was.
    Windows::Click(form5.SpeedButton7);
    QCOMPARE(FocusedControl(form5), QStringLiteral("SpinEdit1"));
  }

  void SpaceAndEnterPressTheFocusedButton() {
    GameInstallation game;
    game.AddModel("male");
    Windows windows(game);
    yarrowin::ui::TForm5& form5 = *windows.Form5;
    QVERIFY(windows.ShowMainWithKeyboard());
    for (QPushButton* button :
         {form5.SpeedButton1, form5.SpeedButton2, form5.SpeedButton8, form5.SpeedButton3,
          form5.SpeedButton4, form5.SpeedButton7, form5.SpeedButton5, form5.SpeedButton6}) {
      QTest::qWait(0);
      if (!form5.isVisible()) windows.ShowMain();
      form5.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&form5));
      button->setFocus(Qt::TabFocusReason);
      QCOMPARE(FocusedControl(form5), button->objectName());
      QSignalSpy clicks(button, &QPushButton::clicked);
      for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        if (!button->isVisible()) break;  // Close closed the window
        const qsizetype before = clicks.size();
        Press(key);
        QTRY_COMPARE_WITH_TIMEOUT(clicks.size(), before + 1, 2000);
      }
      if (button == form5.SpeedButton6) QVERIFY(!form5.isVisible());
    }
    // The two "..." asked for a name, Create List refused without names.
    QCOMPARE(windows.boxes.unexpected_inputs, 6);
    QVERIFY(!windows.boxes.Notices().isEmpty());
  }

  void EnterDoubleClickAndDeleteMoveModelsBetweenTheLists() {
    GameInstallation game;
    AddMixedModels(game);
    Windows windows(game);
    yarrowin::ui::TForm5& form5 = *windows.Form5;
    QVERIFY(windows.ShowMainWithKeyboard());
    Windows::Click(form5.SpeedButton7);

    // Enter adds the highlighted model and, as ">", leaves it highlighted.
    QVERIFY(Windows::ClickItem(form5.ListBox1, "grunt"));
    QCOMPARE(FocusedControl(form5), QStringLiteral("ListBox1"));
    Press(Qt::Key_Return);
    QCOMPARE(Windows::Items(form5.ListBox2), QStringList({"grunt"}));
    QVERIFY(form5.ListBox1->selectionModel()->isSelected(form5.ListBox1->currentIndex()));
    // The Down key moves the highlight as before; the keypad's Enter adds too.
    Press(Qt::Key_Down);
    Press(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(Windows::Items(form5.ListBox2), QStringList({"grunt", "Male"}));
    // Delete in the available list removes nothing.
    Press(Qt::Key_Delete);
    QCOMPARE(Windows::Items(form5.ListBox1).size(), 4);
    // A double-click adds the entry it is on.
    const QModelIndex cyborg = Windows::Entry(form5.ListBox1, "cyborg");
    DoubleClick(form5.ListBox1, cyborg);
    QCOMPARE(Windows::Items(form5.ListBox2), QStringList({"grunt", "Male", "cyborg"}));

    // Delete in the chosen list removes the highlighted entry and, as "<", leaves nothing
    // highlighted, so a second Delete removes nothing more.
    QVERIFY(Windows::ClickItem(form5.ListBox2, "Male"));
    Press(Qt::Key_Delete);
    QCOMPARE(Windows::Items(form5.ListBox2), QStringList({"grunt", "cyborg"}));
    QVERIFY(!form5.ListBox2->selectionModel()->hasSelection());
    Press(Qt::Key_Delete);
    QCOMPARE(Windows::Items(form5.ListBox2), QStringList({"grunt", "cyborg"}));
    // Enter and a double-click there remove too.
    QVERIFY(Windows::ClickItem(form5.ListBox2, "cyborg"));
    Press(Qt::Key_Return);
    QCOMPARE(Windows::Items(form5.ListBox2), QStringList({"grunt"}));
    const QModelIndex grunt = form5.ListBox2->model()->index(0, 0);
    DoubleClick(form5.ListBox2, grunt);
    QVERIFY(Windows::Items(form5.ListBox2).isEmpty());
    QCOMPARE(form5.SelectedModels(), std::vector<std::string>());
    QVERIFY(windows.boxes.calls.empty());
  }

  void EnterInTheCountAndEscapeDoNothing() {
    GameInstallation game;
    game.AddModel("male");
    Windows windows(game);
    yarrowin::ui::TForm5& form5 = *windows.Form5;
    QVERIFY(windows.ShowMainWithKeyboard());
    QCOMPARE(FocusedControl(form5), QStringLiteral("SpinEdit1"));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      Press(key);
      QTest::qWait(50);
      QVERIFY(form5.isVisible());
      QCOMPARE(FocusedControl(form5), QStringLiteral("SpinEdit1"));
    }
    QCOMPARE(Windows::Items(form5.ListBox2), QStringList({"male"}));
    QVERIFY(windows.boxes.calls.empty());
  }

  void CloseButtonAndAccelerators() {
    GameInstallation game;
    Windows windows(game);
    yarrowin::ui::TForm5& form5 = *windows.Form5;
    QVERIFY(windows.ShowMainWithKeyboard());

    // Alt+R runs Create List: without names and models it refuses with two notices. The
    // accelerator clicks its button after a short press, so the click comes a little later.
    QTest::keyClick(&form5, Qt::Key_R, Qt::AltModifier);
    QTRY_COMPARE(windows.boxes.Notices().size(), 2);

    QTest::keyClick(&form5, Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY(!form5.isVisible());

    windows.ShowMain();
    Windows::Click(form5.SpeedButton6);
    QVERIFY(!form5.isVisible());
  }
};

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Yarrowin"));
  MainWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "main_window_test.moc"
