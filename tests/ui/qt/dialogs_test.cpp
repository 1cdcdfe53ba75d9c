// The real message, error and input boxes: caption, icon, text, buttons, the edit field's
// limit and selection, OK, Cancel and Escape.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>

#include "tests/ui/qt/ui_fixture.h"
#include "ui/qt/dialogs.h"

using yarrowin::testing::ModalUser;
using yarrowin::ui::QtDialogs;

// Opens the application's real boxes and checks how they look and what they return. Tests that go
// through QtDialogs queue a reply in a ModalUser first, because the call blocks until the box is
// closed; afterwards they read what the ModalUser recorded in seen. The other tests construct the
// box classes directly to examine layout, text format and window flags without a reply. Qt Test
// finds the private slots through the meta-object and runs them one by one, and they share no
// state.
class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void NoticeBox() {
    QWidget parent;
    parent.show();
    ModalUser user;
    user.Then(ModalUser::ClickOk());
    // The input mixes line endings and markup: each lone \r must become one \n and the pair \r\n a
    // single \n, so "one\r\rtwo\r\nthree" gives "one\n\ntwo\nthree". The tags and the entity must
    // come through literally.
    QtDialogs().Notice(&parent, QStringLiteral("one\r\rtwo\r\nthree <b>&amp;</b>"));
    QCOMPARE(user.unexpected, 0);
    QCOMPARE(user.seen.size(), std::size_t{1});
    const auto& box = user.seen[0];
    QCOMPARE(box.title, QStringLiteral("Yarrowin"));
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.text, QStringLiteral("one\n\ntwo\nthree <b>&amp;</b>"));
    QCOMPARE(box.buttons, 1);
    QVERIFY(box.centred);
  }

  void ErrorBox() {
    ModalUser user;
    // Escape must be enough to dismiss a box that has only one button; otherwise the call below
    // would not return.
    user.Then(ModalUser::PressEscape());
    QtDialogs().Error(nullptr, QStringLiteral("File access denied."));
    QCOMPARE(user.seen.size(), std::size_t{1});
    QCOMPARE(user.seen[0].title, QStringLiteral("Yarrowin"));
    QCOMPARE(user.seen[0].icon, QMessageBox::Critical);
    QCOMPARE(user.seen[0].text, QStringLiteral("File access denied."));
    QCOMPARE(user.seen[0].buttons, 1);
    QVERIFY(user.seen[0].centred);
  }

  void BoxesHaveTheirButtonsCentred() {
    yarrowin::ui::MessageBox notice(QMessageBox::NoIcon, QStringLiteral("A notice"), nullptr);
    yarrowin::ui::InputBox input(QStringLiteral("User Entry"), QStringLiteral("Prompt"),
                                 QStringLiteral("bots2.txt"), nullptr);
    // The element type is spelled out because the two pointers have different types, so a bare
    // braced list could not be deduced.
    for (QWidget* box : std::initializer_list<QWidget*>{&notice, &input}) {
      box->show();
      // Geometry is read only once the window is exposed, when the layout has placed the buttons.
      QVERIFY(QTest::qWaitForWindowExposed(box));
      const QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
      QVERIFY(!buttons.isEmpty());
      QRect row;
      for (QPushButton* button : buttons) {
        // Uniting with the initial null rectangle yields the button's own rectangle, so the row is
        // not stretched to the origin. mapTo gives box coordinates even if a button sits in a
        // nested widget.
        row |= QRect(button->mapTo(box, QPoint(0, 0)), button->size());
      }
      // The buttons stand in the middle of the box, to a pixel.
      QVERIFY2(std::abs(row.center().x() - box->rect().center().x()) <= 1,
               qPrintable(QStringLiteral("buttons %1..%2 in a box %3 wide")
                              .arg(row.left())
                              .arg(row.right())
                              .arg(box->width())));
      box->hide();
    }
  }

  void PlainTextIsShownAsIs() {
    yarrowin::ui::MessageBox box(QMessageBox::NoIcon, QStringLiteral("<i>name</i>"), nullptr);
    // QMessageBox defaults to Qt::AutoText, which would render this string as an italic "name".
    QCOMPARE(box.textFormat(), Qt::PlainText);
  }

  void InputBoxAnswers_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<QString>>("result");
    QTest::newRow("OK unchanged") << "ok"
                                  << "" << std::optional<QString>("default.txt");
    QTest::newRow("typed over the selection") << "type"
                                              << "new.txt" << std::optional<QString>("new.txt");
    // An empty string confirmed with OK is an answer, distinct from the empty optional that Cancel
    // and Escape give.
    QTest::newRow("cleared") << "type"
                             << "" << std::optional<QString>("");
    QTest::newRow("Cancel") << "cancel"
                            << "" << std::optional<QString>();
    QTest::newRow("Escape") << "escape"
                            << "" << std::optional<QString>();
  }

  void InputBoxAnswers() {
    QFETCH(QString, how);
    QFETCH(QString, typed);
    QFETCH(std::optional<QString>, result);
    ModalUser user;
    if (how == QLatin1String("ok")) user.Then(ModalUser::ClickOk());
    if (how == QLatin1String("type")) user.Then(ModalUser::TypeAndOk(typed));
    if (how == QLatin1String("cancel")) user.Then(ModalUser::ClickCancel());
    if (how == QLatin1String("escape")) user.Then(ModalUser::PressEscape());
    const std::optional<QString> answer =
        QtDialogs().Input(nullptr, QStringLiteral("User Entry"), QStringLiteral("Please enter"),
                          QStringLiteral("default.txt"));
    QCOMPARE(answer, result);
    QCOMPARE(user.seen.size(), std::size_t{1});
    const auto& box = user.seen[0];
    QCOMPARE(box.title, QStringLiteral("User Entry"));
    QCOMPARE(box.text, QStringLiteral("Please enter"));
    // The record shows the box as it opened: even in the rows that type, it holds the default. The
    // default is fully selected, so typing "new.txt" replaces it instead of extending it.
    QCOMPARE(box.edit_text, QStringLiteral("default.txt"));
    QCOMPARE(box.selected_text, QStringLiteral("default.txt"));
    QCOMPARE(box.buttons, 2);
    QVERIFY(box.centred);
  }

  void InputBoxTakesAtMost255Characters() {
    ModalUser user;
    user.Then(ModalUser::TypeAndOk(QString(300, QLatin1Char('x'))));
    const std::optional<QString> answer =
        QtDialogs().Input(nullptr, QStringLiteral("User Entry"), QStringLiteral("Name"), {});
    QCOMPARE(user.seen.at(0).max_length, 255);
    // Of the 300 characters typed, the first 255 are kept and the other 45 dropped; the answer is
    // still accepted.
    QCOMPARE(answer, std::optional<QString>(QString(255, QLatin1Char('x'))));
  }

  void InputBoxIsModal() {
    yarrowin::ui::InputBox box(QStringLiteral("User Entry"), QStringLiteral("p"),
                               QStringLiteral("d"), nullptr);
    QVERIFY(box.isModal());
    QVERIFY(!box.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
  }
};

int main(int argc, char* argv[]) {
  // Widgets need a QApplication, so it is created before the tests run.
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Yarrowin"));
  DialogsTest test;
  // qExec returns nonzero when a test fails, which becomes the exit status.
  return QTest::qExec(&test, argc, argv);
}

#include "dialogs_test.moc"
