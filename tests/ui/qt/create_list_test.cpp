// Create List through the windows: the list written with progress, the disabled main window
// during a run, cancelling, the refused runs with their notices and the error report.

#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <functional>

#include "tests/ui/qt/ui_fixture.h"
#include "ui/qt/spin_edit.h"

using yarrowin::testing::BotLines;
using yarrowin::testing::GameInstallation;
using yarrowin::testing::ModalUser;
using yarrowin::testing::ScriptedDialogs;
using yarrowin::testing::Windows;

namespace {

// Lines are parted by a bare \r. The scripted dialogs are compared with this text as it is, while
// the real boxes show \n in its place.
const QString kNoModels = QStringLiteral(
    "ERROR: No Models selected!\r\rRandom Bots are generated from the list of models in the "
    "'Use these only' box. Please add some models to this box and retry");

// A bot line of the fixture below: names, models with their usable skins, profiles.
const QRegularExpression kFixtureLine(QStringLiteral(
    R"re(^"gladiator\.dll" "(Alpha|Bravo| "Quoted" |)" "(male/skin|male/Other|female/red)" )re"
    R"re("bots/chardemo\.c" "(hunk|stud|spartacus|babe|messiah|maxine)"$)re"));

// Models with usable skins, icons and weapon images, and a names file.
void MakeGame(const GameInstallation& game) {
  // Gives two usable skins, male/skin and male/Other: a skin needs no icon, and its extension may
  // be in capitals. The weapon image and the text file must not turn up in a list. With female/red
  // these are the three pairs that kFixtureLine accepts.
  game.AddModel("male", {"skin.pcx", "skin_i.pcx", "weapon.pcx", "Other.PCX", "notes.txt"});
  game.AddModel("female", {"red.pcx", "red_i.pcx"});
  // Mixes the line ends on purpose. It reads as four names: Alpha, Bravo, the quoted one with its
  // outer blanks kept, and an empty one from the blank line. The line end at the very end does not
  // add a fifth.
  game.WriteProgramFile("botnames.dat", "Alpha\r\nBravo\n \"Quoted\" \r\n\r\n");
}

// Types as a user would, through key events. An empty `text` leaves the box empty, which is a case
// of its own below.
void SetCount(yarrowin::ui::TSpinEdit* spin, const QString& text) {
  spin->selectAll();
  QTest::keyClick(spin, Qt::Key_Delete);
  QTest::keyClicks(spin, text);
}

// Counts the times a widget is shown and painted.
class ShowCounter : public QObject {
 public:
  // Counts from here on, so a counter has to be installed before the show or paint it is meant to
  // see. Qt drops the filter by itself when the counter is destroyed.
  explicit ShowCounter(QWidget* widget) { widget->installEventFilter(this); }
  int shows = 0;
  int paints = 0;

 protected:
  // Returning false passes the event on; true would keep the widget from being shown or painted.
  // Only events sent to the watched widget come here, not those of its children.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) ++shows;
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Runs `during` once from the event handling of the run's first lines.
void DuringRun(std::function<void()> during) { QTimer::singleShot(0, std::move(during)); }

// The index the progress window's counter shows ("<index> of <count>"), or -1.
int ShownIndex(const yarrowin::ui::TForm6& form6) {
  // "6 of 7" splits into "6" and "7" and gives 6. A text without exactly one " of " gives -1,
  // which matches no line.
  const QStringList parts = form6.Label2->text().split(QStringLiteral(" of "));
  return parts.size() == 2 ? parts[0].toInt() : -1;
}

// As DuringRun, once the progress window of a first run shows a line: on a busy machine the
// run may first handle events while it waits for its first lines. After a minute without a
// line `during` runs all the same, and its checks say what is wrong.
void OnceALineIsShown(yarrowin::ui::TForm6& form6, std::function<void()> during,
                      std::chrono::steady_clock::time_point give_up =
                          std::chrono::steady_clock::now() + std::chrono::minutes(1)) {
  // Tied to the window: no call once it is gone.
  QTimer::singleShot(0, &form6, [&form6, during = std::move(during), give_up]() mutable {
    if (form6.ProgressBar1->value() < 1 && std::chrono::steady_clock::now() < give_up) {
      OnceALineIsShown(form6, std::move(during), give_up);
    } else {
      during();
    }
  });
}

}  // namespace

class CreateListTest : public QObject {
  Q_OBJECT

 private slots:
  void WritesTheList_data() {
    QTest::addColumn<QString>("count");
    QTest::newRow("one") << "1";
    QTest::newRow("default") << "50";
    QTest::newRow("many") << "3000";
  }

  void WritesTheList() {
    QFETCH(QString, count);
    GameInstallation game;
    MakeGame(game);
    // An older list is there first, so that the line count below also shows it was replaced and
    // not added to.
    game.WriteProgramFile("bots2.txt", "an older list\r\n");
    Windows windows(game);
    ShowCounter shows(windows.Form6.get());
    windows.ShowMain();
    // 50 is what the box holds at start; that row leaves it untouched to test the default.
    if (count != QLatin1String("50")) SetCount(windows.Form5->SpinEdit1, count);
    Windows::Click(windows.Form5->SpeedButton5);

    QVERIFY(windows.boxes.calls.empty());
    const std::optional<std::string> bytes = game.ProgramFile("bots2.txt");
    QVERIFY(bytes.has_value());
    const std::optional<QStringList> lines = BotLines(*bytes);
    QVERIFY(lines.has_value());
    QCOMPARE(lines->size(), count.toInt());
    for (const QString& line : *lines)
      QVERIFY2(kFixtureLine.match(line).hasMatch(), qPrintable(line));
    // The window keeps the names as read, with the blanks and the empty one.
    QCOMPARE(windows.Form5->Names(),
             std::vector<std::string>({"Alpha", "Bravo", " \"Quoted\" ", ""}));

    // The last line is always shown; then the window is gone and the main window is back.
    yarrowin::ui::TForm6& form6 = *windows.Form6;
    // The counter shows the index from 0 and the bar the number of lines done: for 50 lines they
    // end at "49 of 50" and 50.
    QCOMPARE(form6.Label2->text(), QStringLiteral("%1 of %2").arg(count.toInt() - 1).arg(count));
    QCOMPARE(form6.ProgressBar1->maximum(), count.toInt());
    QCOMPARE(form6.ProgressBar1->value(), count.toInt());
    QCOMPARE(shows.shows, 1);
    QVERIFY(!form6.isVisible());
    QVERIFY(windows.Form5->MainEnabled());
  }

  void NotPaintedForEveryLine() {
    // Painting is what costs in a run; the bar is handed the position about once per screen
    // refresh, and always the last line's.
    GameInstallation game;
    MakeGame(game);
    Windows windows(game);
    windows.ShowMain();
    // Watches the bar itself, because Qt sends paint events to each widget on its own; a filter on
    // the form would miss them.
    ShowCounter bar(windows.Form6->ProgressBar1);
    SetCount(windows.Form5->SpinEdit1, QStringLiteral("20000"));
    Windows::Click(windows.Form5->SpeedButton5);
    QCOMPARE(BotLines(game.ProgramFile("bots2.txt").value_or(""))->size(), 20000);
    QVERIFY(bar.paints >= 1);
    // A loose bound, since the time a run takes depends on the machine. It only has to tell
    // painting by time from painting by line, which would come near 20,000.
    QVERIFY2(bar.paints < 1000, qPrintable(QString::number(bar.paints)));
    QCOMPARE(windows.Form6->ProgressBar1->value(), 20000);
  }

  void EveryDrawVaries() {
    // Over many lines every model, skin, profile and name comes up: the draws are random
    // and seeded, not fixed.
    GameInstallation game;
    MakeGame(game);
    Windows windows(game);
    windows.ShowMain();
    SetCount(windows.Form5->SpinEdit1, QStringLiteral("2000"));
    Windows::Click(windows.Form5->SpeedButton5);
    const std::optional<QStringList> lines = BotLines(game.ProgramFile("bots2.txt").value_or(""));
    QVERIFY(lines.has_value());
    // One set for each captured group of kFixtureLine. Group 0 is the whole match, hence the + 1
    // below.
    QSet<QString> fields[4];
    for (const QString& line : *lines) {
      const QRegularExpressionMatch match = kFixtureLine.match(line);
      QVERIFY(match.hasMatch());
      for (int field = 0; field < 3; ++field) fields[field].insert(match.captured(field + 1));
    }
    // The empty name counts as one of the four, so blank lines in the names file are drawn as
    // well.
    QCOMPARE(fields[0].size(), 4);  // names
    QCOMPARE(fields[1].size(), 3);  // model and skin
    QCOMPARE(fields[2].size(), 6);  // profiles
  }

  void EachStartGivesAnotherList() {
    // The generator is seeded from the clock at the first show, so two starts of the
    // program write different lists.
    GameInstallation game;
    MakeGame(game);
    std::string lists[2];
    for (std::string& list : lists) {
      // Made inside the loop, so the first windows are gone before the second start. Both starts
      // share the game folder, and only the seed can make the lists differ.
      Windows windows(game);
      windows.ShowMain();
      Windows::Click(windows.Form5->SpeedButton5);
      list = game.ProgramFile("bots2.txt").value_or("");
      QCOMPARE(BotLines(list)->size(), 50);
    }
    QVERIFY(lists[0] != lists[1]);
  }

  void RunDisablesTheMainWindowAndCancels() {
    GameInstallation game;
    MakeGame(game);
    Windows windows(game);
    yarrowin::ui::TForm5& form5 = *windows.Form5;
    yarrowin::ui::TForm6& form6 = *windows.Form6;
    ShowCounter shows(&form6);
    windows.ShowMain();
    SetCount(form5.SpinEdit1, QStringLiteral("100000"));

    bool checked = false;
    OnceALineIsShown(form6, [&] {
      QVERIFY(form6.isVisible());
      QTRY_VERIFY(form6.isActiveWindow());  // so that its accelerator works at once
      QVERIFY(!form5.MainEnabled());
      // It turns input away but keeps its look: nothing of it is greyed.
      QVERIFY(form5.isEnabled());
      for (QWidget* control : std::initializer_list<QWidget*>{
               form5.SpinEdit1, form5.ListBox1, form5.ListBox2, form5.SpeedButton1,
               form5.SpeedButton2, form5.SpeedButton3, form5.SpeedButton4, form5.SpeedButton5,
               form5.SpeedButton6, form5.SpeedButton7, form5.SpeedButton8}) {
        QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
      }
      QCOMPARE(form6.ProgressBar1->minimum(), 0);
      QCOMPARE(form6.ProgressBar1->maximum(), 100000);
      // A close request is refused while the run lasts.
      QVERIFY(!form5.close());
      QVERIFY(form5.isVisible());
      // The accelerators of the disabled window do nothing, even when it has the keyboard.
      form5.activateWindow();
      // The progress window belongs to the main window, which Qt therefore counts as active
      // while the progress window is: the keyboard must have moved to the main window itself.
      QTRY_COMPARE(QApplication::activeWindow(), &form5);
      QTest::keyClick(&form5, Qt::Key_R, Qt::AltModifier);
      QTest::keyClick(&form5, Qt::Key_C, Qt::AltModifier);
      QTest::qWait(250);  // longer than an accelerator's press
      QVERIFY(form5.isVisible());
      QVERIFY(form6.isVisible());  // a nested run would have closed it
      QCOMPARE(shows.shows, 1);
      // Nor does a click that reaches the handler by any other road.
      QVERIFY(QMetaObject::invokeMethod(&form5, "SpeedButton5Click", Qt::DirectConnection));
      QVERIFY(form6.isVisible());
      QCOMPARE(shows.shows, 1);
      // Clicks on the disabled window do nothing either.
      Windows::Click(form5.SpeedButton7);
      QCOMPARE(form5.ListBox2->model()->rowCount(), 2);

      Windows::Click(form6.SpeedButton1);
      QVERIFY(!form6.isVisible());
      checked = true;
    });
    Windows::Click(form5.SpeedButton5);

    QVERIFY(checked);
    QVERIFY(form5.MainEnabled());
    QVERIFY(!form6.isVisible());
    const std::optional<QStringList> lines = BotLines(game.ProgramFile("bots2.txt").value_or(""));
    QVERIFY(lines.has_value());
    // The lines shown before the Cancel, and the line after it where the Cancel came between
    // two lines rather than while the run waited for the next ones.
    QVERIFY(lines->size() >= 1);
    QVERIFY(lines->size() < 100000);
    // The counter keeps the last line written.
    QCOMPARE(ShownIndex(form6), lines->size() - 1);
    QCOMPARE(form6.ProgressBar1->value(), lines->size());
    QVERIFY(windows.boxes.calls.empty());

    // The next run starts afresh and runs to its end.
    SetCount(form5.SpinEdit1, QStringLiteral("7"));
    Windows::Click(form5.SpeedButton5);
    QCOMPARE(BotLines(game.ProgramFile("bots2.txt").value_or(""))->size(), 7);
    QCOMPARE(form6.Label2->text(), QStringLiteral("6 of 7"));
    QCOMPARE(shows.shows, 2);
  }

  void CloseBoxCancelsMinimisingDoesNot_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("close box") << "close";
    QTest::newRow("Alt+C") << "accelerator";
    QTest::newRow("minimise") << "minimise";
  }

  void CloseBoxCancelsMinimisingDoesNot() {
    QFETCH(QString, how);
    // The close box and the accelerator both cancel; only minimising lets the run reach its end.
    const bool close = how != QLatin1String("minimise");
    GameInstallation game;
    MakeGame(game);
    Windows windows(game);
    windows.ShowMain();
    SetCount(windows.Form5->SpinEdit1, QStringLiteral("20000"));
    DuringRun([&] {
      if (how == QLatin1String("close")) {
        windows.Form6->close();
      } else if (how == QLatin1String("accelerator")) {
        // A key accelerator works only in the active window, so this waits for that first. The
        // press then takes a moment before it acts, hence the second wait, for the window to go.
        QTRY_VERIFY(windows.Form6->isActiveWindow());
        QTest::keyClick(windows.Form6.get(), Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(!windows.Form6->isVisible());
      } else {
        windows.Form6->showMinimized();
      }
    });
    Windows::Click(windows.Form5->SpeedButton5);
    const qsizetype lines = BotLines(game.ProgramFile("bots2.txt").value_or(""))->size();
    if (close) {
      // Needs a count large enough for the cancel to arrive before the last line.
      QVERIFY(lines < 20000);
    } else {
      QCOMPARE(lines, 20000);
    }
    QVERIFY(!windows.Form6->isVisible());
    QVERIFY(windows.Form5->MainEnabled());
  }

  // Text that is not a number, and no text, both count as 0; none of the three is reported as an
  // error.
  void EmptyCountWritesAnEmptyList_data() {
    QTest::addColumn<QString>("count");
    QTest::newRow("zero") << "0";
    QTest::newRow("not a number") << "lots";
    QTest::newRow("empty") << "";
  }

  void EmptyCountWritesAnEmptyList() {
    QFETCH(QString, count);
    GameInstallation game;
    MakeGame(game);
    game.WriteProgramFile("bots2.txt", "an older list\r\n");
    Windows windows(game);
    ShowCounter shows(windows.Form6.get());
    windows.ShowMain();
    SetCount(windows.Form5->SpinEdit1, count);
    Windows::Click(windows.Form5->SpeedButton5);
    // The optional tells an empty file from a missing one: the older list is replaced by a file of
    // no bytes, not deleted.
    QCOMPARE(game.ProgramFile("bots2.txt"), std::optional<std::string>(""));
    QCOMPARE(shows.shows, 1);  // shown and closed again at once
    QVERIFY(!windows.Form6->isVisible());
    QVERIFY(windows.Form5->MainEnabled());
    // The bar shows an empty range, not a busy indicator.
    QVERIFY(windows.Form6->ProgressBar1->maximum() > windows.Form6->ProgressBar1->minimum());
    QCOMPARE(windows.Form6->ProgressBar1->value(), 0);
    QVERIFY(windows.boxes.calls.empty());
  }

  void RefusedRuns_data() {
    QTest::addColumn<QByteArray>("names");  // "-": no names file
    QTest::addColumn<bool>("models");
    QTest::addColumn<QStringList>("notices");
    QTest::newRow("names file missing") << QByteArray("-") << true << QStringList{"missing"};
    QTest::newRow("names file empty") << QByteArray("") << true << QStringList{"empty"};
    // The length is given because the text begins with NUL: without it the array would end there
    // and repeat the row above. The eight bytes are the NUL, the five letters, \r and \n.
    QTest::newRow("names file starts with NUL")
        << QByteArray("\0Alpha\r\n", 8) << true << QStringList{"empty"};
    QTest::newRow("no model selected")
        << QByteArray("Alpha\r\n") << false << QStringList{kNoModels};
    QTest::newRow("names missing and no models")
        << QByteArray("-") << false << QStringList{"missing", kNoModels};
    QTest::newRow("names empty and no models")
        << QByteArray("") << false << QStringList{"empty", kNoModels};
  }

  void RefusedRuns() {
    QFETCH(QByteArray, names);
    QFETCH(bool, models);
    QFETCH(QStringList, notices);
    GameInstallation game;
    game.AddModel("male");
    // "-" leaves the file out, unlike an empty array, which writes an empty file. toStdString()
    // keeps the bytes after a NUL.
    if (names != "-") game.WriteProgramFile("botnames.dat", names.toStdString());
    game.WriteProgramFile("bots2.txt", "keep");
    Windows windows(game);
    ShowCounter shows(windows.Form6.get());
    windows.ShowMain();
    // Empties the list of models to use, which otherwise holds the one model found at start.
    if (!models) Windows::Click(windows.Form5->SpeedButton7);
    Windows::Click(windows.Form5->SpeedButton5);

    // The rows hold only a key word, because the full text names the program folder, which is
    // known only once the game exists.
    for (QString& notice : notices) {
      if (notice == QLatin1String("missing")) {
        notice = QStringLiteral(
                     "ERROR: Could not load Bot names list!\r\r%1/botnames.dat does not exist")
                     .arg(QString::fromStdString(game.ProgramDir()));
      } else if (notice == QLatin1String("empty")) {
        notice = QStringLiteral("ERROR: botnames.dat contains no data!");
      }
    }
    // Both faults are reported on one press, the names first and the models second; the first does
    // not hide the other.
    QCOMPARE(windows.boxes.Notices(), notices);
    // The main window has to take input again before a box opens over it.
    for (const ScriptedDialogs::Call& call : windows.boxes.calls) QVERIFY(call.parent_enabled);
    // A refused run stops before it shows the progress window or touches the list file.
    QCOMPARE(shows.shows, 0);
    QCOMPARE(game.ProgramFile("bots2.txt"), std::optional<std::string>("keep"));
    QVERIFY(windows.Form5->MainEnabled());
  }

  // The game has neither a names file nor a model, so one click brings up both boxes. The answers
  // are queued beforehand, as the click does not return until the boxes are closed, one by OK and
  // one by Escape.
  void NoticesInTheRealBoxes() {
    GameInstallation game;
    Windows windows(game, /*real_boxes=*/true);
    windows.ShowMain();
    ModalUser user;
    user.Then(ModalUser::ClickOk());
    user.Then(ModalUser::PressEscape());
    Windows::Click(windows.Form5->SpeedButton5);

    QCOMPARE(user.unexpected, 0);
    QCOMPARE(user.seen.size(), std::size_t{2});
    const QString missing =
        QStringLiteral("ERROR: Could not load Bot names list!\n\n%1/botnames.dat does not exist")
            .arg(QString::fromStdString(game.ProgramDir()));
    QCOMPARE(user.seen[0].text, missing);
    // The same text as in the scripted runs, with each \r shown as a line break.
    QCOMPARE(user.seen[1].text, QString(kNoModels).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    for (const auto& box : user.seen) {
      QCOMPARE(box.title, QStringLiteral("Yarrowin"));
      QCOMPARE(box.icon, QMessageBox::NoIcon);
      QCOMPARE(box.buttons, 1);
      QVERIFY(box.centred);
    }
  }

  void ErrorReports_data() {
    QTest::addColumn<QString>("list_file");
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("remove_model");
    QTest::addColumn<bool>("only_unusable");
    QTest::addColumn<QString>("error");  // a leading "~" means: ends with
    QTest::newRow("list folder missing") << "nofolder/x.txt"
                                         << "5" << false << false << "Invalid filename.";
    QTest::newRow("list file is a folder") << "folder.txt"
                                           << "5" << false << false << "File access denied.";
    QTest::newRow("model folder removed") << ""
                                          << "5" << true << false << "File not found.";
    // The core's text ends in ")", which sorts before the full stop: nothing is appended.
    QTest::newRow("negative count") << ""
                                    << "-10" << false << false << "~(-10)";
    QTest::newRow("no usable skin") << ""
                                    << "5" << false << true << "~weapon.pcx.";
  }

  void ErrorReports() {
    QFETCH(QString, list_file);
    QFETCH(QString, count);
    QFETCH(bool, remove_model);
    QFETCH(bool, only_unusable);
    QFETCH(QString, error);
    GameInstallation game;
    MakeGame(game);
    game.AddModel("cyborg", {"cyborg_i.pcx", "weapon.pcx"});
    // Writing a file inside it makes folder.txt a directory, so the list cannot be written under
    // that name.
    game.WriteProgramFile("folder.txt/inside", "");
    game.WriteProgramFile("bots2.txt", "keep");
    Windows windows(game);
    yarrowin::ui::TForm5& form5 = *windows.Form5;
    windows.ShowMain();
    // Rows without a file name keep the default list, bots2.txt.
    if (!list_file.isEmpty()) {
      // The answer is queued before the click that opens the dialog.
      windows.boxes.Answer(list_file);
      Windows::Click(form5.SpeedButton1);
      QCOMPARE(form5.Panel3->text(), list_file);
    }
    SetCount(form5.SpinEdit1, count);
    // Removed only after the window has listed the models at start, so "female" can still be
    // picked although its folder is gone.
    if (remove_model) std::filesystem::remove_all(game.GameRoot() + "/baseq2/players/female");
    // Leaves the faulty model as the only one. With a good model beside it, a random draw might
    // miss the fault and the run would succeed.
    if (only_unusable) {
      Windows::Click(form5.SpeedButton7);
      QVERIFY(Windows::ClickItem(form5.ListBox1, "cyborg"));
      Windows::Click(form5.SpeedButton3);
    } else if (remove_model) {
      Windows::Click(form5.SpeedButton7);
      QVERIFY(Windows::ClickItem(form5.ListBox1, "female"));
      Windows::Click(form5.SpeedButton3);
    }
    // Drops the call of the file dialog, so that what remains comes from the run alone.
    windows.boxes.calls.clear();
    Windows::Click(form5.SpeedButton5);

    const QStringList errors = windows.boxes.Errors();
    QCOMPARE(errors.size(), 1);
    // The report adds a full stop when the text's last character sorts after it: "File access
    // denied" ends in a letter and gets one, "(-10)" ends in ")", code 41 against 46, and does
    // not.
    if (error.startsWith(QLatin1Char('~'))) {
      QVERIFY2(errors[0].endsWith(error.mid(1)), qPrintable(errors[0]));
    } else {
      QCOMPARE(errors[0], error);
    }
    // The window is given back before the report, and the earlier list stays.
    QVERIFY(windows.boxes.calls.back().parent_enabled);
    QVERIFY(form5.MainEnabled());
    QVERIFY(!windows.Form6->isVisible());
    // Where no other file was chosen this is the run's own target, so a failed run has to leave it
    // as it was.
    QCOMPARE(game.ProgramFile("bots2.txt"), std::optional<std::string>("keep"));
  }

  void ErrorReportInTheRealBox() {
    GameInstallation game;
    MakeGame(game);
    game.WriteProgramFile("folder.txt/inside", "");
    Windows windows(game, /*real_boxes=*/true);
    windows.ShowMain();
    ModalUser user;
    // The first answer goes to the file dialog, the second to the error box of the run; they are
    // used up in this order.
    user.Then(ModalUser::TypeAndOk(QStringLiteral("folder.txt")));
    user.Then(ModalUser::ClickOk());
    Windows::Click(windows.Form5->SpeedButton1);
    QCOMPARE(user.seen.size(), std::size_t{1});  // a folder is not a file: no warning
    Windows::Click(windows.Form5->SpeedButton5);

    QCOMPARE(user.unexpected, 0);
    QCOMPARE(user.seen.size(), std::size_t{2});
    QCOMPARE(user.seen[1].title, QStringLiteral("Yarrowin"));
    QCOMPARE(user.seen[1].icon, QMessageBox::Critical);
    QCOMPARE(user.seen[1].text, QStringLiteral("File access denied."));
    QCOMPARE(user.seen[1].buttons, 1);
    QVERIFY(windows.Form5->MainEnabled());
  }

  void NamesAreReadAtEveryRun() {
    GameInstallation game;
    MakeGame(game);
    Windows windows(game);
    windows.ShowMain();
    SetCount(windows.Form5->SpinEdit1, QStringLiteral("3"));
    Windows::Click(windows.Form5->SpeedButton5);
    // One name without a line end at the end of the file still counts. The windows stay open, so
    // only a new read can bring it in.
    game.WriteProgramFile("botnames.dat", "Zulu");
    Windows::Click(windows.Form5->SpeedButton5);
    QCOMPARE(windows.Form5->Names(), std::vector<std::string>({"Zulu"}));
    const QStringList lines =
        BotLines(game.ProgramFile("bots2.txt").value_or("")).value_or(QStringList{});
    QCOMPARE(lines.size(), 3);
    // The quotes of the neighbouring fields are part of the pattern, so Zulu has to be the whole
    // name and not a piece of another field.
    for (const QString& line : lines) QVERIFY(line.contains(QLatin1String("\" \"Zulu\" \"")));
  }
};

// The QApplication has to exist before a test makes a widget. qExec returns the number of failed
// tests, so the exit code is 0 only when none failed.
int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Yarrowin"));
  CreateListTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "create_list_test.moc"
