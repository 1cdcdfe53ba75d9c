// The progress window on its own: Cancel and the close box only hide it, minimising keeps
// it shown, a minimised window comes back normal at the next run, it belongs to the main
// window, the range and the counter it displays.

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <algorithm>

#include "ui/qt/Unit6.h"

using yarrowin::ui::TForm6;

class ProgressWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void ClosingOnlyHides_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("close box") << "close";
    QTest::newRow("Alt+C") << "accelerator";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("Enter on Cancel") << "enter";
    QTest::newRow("Space on Cancel") << "space";
  }

  void ClosingOnlyHides() {
    QFETCH(QString, how);
    TForm6 form6;
    QVERIFY(!form6.IsShown());
    form6.ShowProgress();
    QVERIFY(form6.IsShown());
    QVERIFY(QTest::qWaitForWindowActive(&form6));
    const QPlatformWindow* native = form6.windowHandle()->handle();
    QVERIFY(native != nullptr);
    if (how == QLatin1String("cancel")) {
      QTest::mouseClick(form6.SpeedButton1, Qt::LeftButton);
    } else if (how == QLatin1String("close")) {
      // What the close box does: the window system asks the window to close.
      form6.windowHandle()->close();
    } else if (how == QLatin1String("accelerator")) {
      QTest::keyClick(&form6, Qt::Key_C, Qt::AltModifier);
    } else {
      // The keys go where the keyboard is: on Cancel, which has it once the window shows.
      QTRY_VERIFY(form6.SpeedButton1->hasFocus());
      const Qt::Key key = how == QLatin1String("escape")  ? Qt::Key_Escape
                          : how == QLatin1String("enter") ? Qt::Key_Return
                                                          : Qt::Key_Space;
      QTest::keyClick(QApplication::focusWidget(), key);
    }
    QTRY_VERIFY(!form6.IsShown());
    // The window lives on, its native window too, and shows again for the next run.
    QVERIFY(form6.windowHandle() != nullptr);
    QCOMPARE(form6.windowHandle()->handle(), native);
    form6.ShowProgress();
    QVERIFY(form6.IsShown());
    QCOMPARE(form6.windowHandle()->handle(), native);
  }

  void MinimisedIsStillShown() {
    TForm6 form6;
    form6.ShowProgress();
    QVERIFY(QTest::qWaitForWindowExposed(&form6));
    form6.showMinimized();
    QCoreApplication::processEvents();
    QVERIFY(form6.IsShown());
  }

  void MinimisedAtTheEndOfARunShowsNormalAtTheNext() {
    TForm6 form6;
    form6.ShowProgress();
    QVERIFY(QTest::qWaitForWindowExposed(&form6));
    form6.showMinimized();
    QTRY_VERIFY(form6.windowState() & Qt::WindowMinimized);
    form6.CloseProgress();
    QVERIFY(!form6.IsShown());
    form6.ShowProgress();
    QVERIFY(form6.IsShown());
    QCOMPARE(form6.windowState() & Qt::WindowMinimized, Qt::WindowNoState);
    QCOMPARE(form6.windowHandle()->windowStates() & Qt::WindowMinimized, Qt::WindowNoState);
    // Raised with the keyboard, so that Alt+C cancels at once.
    QTRY_COMPARE(QApplication::activeWindow(), &form6);
    QTest::keyClick(&form6, Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY(!form6.IsShown());
  }

  void BelongsToTheMainWindow() {
    QWidget main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    TForm6 form6;
    form6.BelongTo(main);
    for (int run = 0; run < 2; ++run) {
      form6.ShowProgress();
      QVERIFY(QTest::qWaitForWindowExposed(&form6));
      // A dialog transient for the main window, which X11 window managers and Wayland
      // compositors keep above it; still asking to stay on top of every other window.
      QCOMPARE(form6.windowType(), Qt::Dialog);
      QCOMPARE(form6.windowHandle()->transientParent(), main.windowHandle());
      QVERIFY(form6.windowFlags() & Qt::WindowStaysOnTopHint);
      QVERIFY(form6.windowFlags() & Qt::WindowMinimizeButtonHint);
      QVERIFY(!(form6.windowFlags() & Qt::WindowMaximizeButtonHint));
      // Centred on the screen, as the main window is.
      const QRect area = form6.screen()->availableGeometry();
      QVERIFY((form6.frameGeometry().center() - area.center()).manhattanLength() <= 2);
      form6.CloseProgress();
      QVERIFY(!form6.IsShown());
    }
  }

  void RangeAndCounter() {
    TForm6 form6;
    form6.SetRange(250);
    QCOMPARE(form6.ProgressBar1->minimum(), 0);
    QCOMPARE(form6.ProgressBar1->maximum(), 250);
    QCOMPARE(form6.ProgressBar1->value(), 0);
    form6.ShowPosition(250, "249 of 250");
    QCOMPARE(form6.ProgressBar1->value(), 250);
    QCOMPARE(form6.Label2->text(), QStringLiteral("249 of 250"));
    // The label grows with its text and starts where it was: at its place, or two pixels
    // after the text before it where that is wider than the table's 62 pixels.
    QCOMPARE(form6.Label2->pos(),
             QPoint(std::max(72, form6.Label1->x() + form6.Label1->width() + 2), 44));
    QVERIFY(form6.Label1->width() >= form6.Label1->sizeHint().width());
    QVERIFY(form6.Label2->width() >= form6.Label2->sizeHint().width());
    QVERIFY(form6.Label2->geometry().right() < form6.SpeedButton1->x());

    // A new range resets the bar but leaves the counter until a line is shown.
    form6.SetRange(0);
    QCOMPARE(form6.ProgressBar1->value(), 0);
    QVERIFY(form6.ProgressBar1->maximum() > form6.ProgressBar1->minimum());
    QCOMPARE(form6.Label2->text(), QStringLiteral("249 of 250"));
    form6.ShowPosition(1, "0 of 1");
    QCOMPARE(form6.Label2->width(), 28);  // back to its own width for a short text
  }

  void LongestCounterFits() {
    TForm6 form6;
    form6.SetRange(std::numeric_limits<std::int32_t>::max());
    form6.ShowPosition(std::numeric_limits<std::int32_t>::max(), "2147483646 of 2147483647");
    QCOMPARE(form6.ProgressBar1->value(), std::numeric_limits<std::int32_t>::max());
    QVERIFY(form6.Label2->width() >= form6.Label2->sizeHint().width());
    QVERIFY(form6.Label2->geometry().right() < form6.SpeedButton1->x());
  }
};

QTEST_MAIN(ProgressWindowTest)
#include "progress_window_test.moc"
