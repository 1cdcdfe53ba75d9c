// The two windows against their layout: every control by name with its kind, parent,
// position, size, text, hint, bevel, font and enabled state, and the window settings.

#include <QFontInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "tests/ui/qt/ui_fixture.h"
#include "ui/logic/layout.h"
#include "ui/logic/version.h"
#include "ui/qt/spin_edit.h"

using yarrowin::testing::GameInstallation;
using yarrowin::testing::Windows;

namespace {

// Marks a row whose frame style is not compared. A real style is a combination of non-negative
// flags, so -1 cannot be mistaken for one.
constexpr int kNoFrame = -1;
constexpr int kEtched = QFrame::Box | QFrame::Sunken;     // outer lowered, inner raised
constexpr int kLowered = QFrame::Panel | QFrame::Sunken;  // outer lowered

// Controls of other kinds, such as plain frames, lists and the progress bar, give an empty string,
// which is why their rows carry an empty text.
QString TextOf(const QWidget* widget) {
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (auto* box = qobject_cast<const QGroupBox*>(widget)) return box->title();
  if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
  if (auto* spin = qobject_cast<const QAbstractSpinBox*>(widget)) return spin->text();
  return {};
}

// Both data functions call this before their first row. A row's values are matched to the columns
// by position and type, and CheckControl fetches them by name, so a change here has to be made in
// the rows and in the fetches too.
void AddControlColumns() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("parent");
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<bool>("fits_text");  // a label widens where its text needs it
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("hint");
  QTest::addColumn<int>("frame");
  QTest::addColumn<bool>("enabled");
  QTest::addColumn<bool>("bold");
}

// `window`'s control of the row's name, against the row and, for where it follows another
// control, against `table`.
void CheckControl(QWidget& window, std::span<const yarrowin::ui::layout::Control> table) {
  // The values come from the current data row, so this works only inside a test function whose
  // data function used AddControlColumns. A failed check returns from this helper alone, not from
  // the test that called it; the callers therefore do nothing after the call.
  QFETCH(QString, kind);
  QFETCH(QString, parent);
  QFETCH(QRect, geometry);
  QFETCH(bool, fits_text);
  QFETCH(QString, text);
  QFETCH(QString, hint);
  QFETCH(int, frame);
  QFETCH(bool, enabled);
  QFETCH(bool, bold);

  // The row's tag doubles as the object name, and the search goes through all levels below the
  // window, so a control is found however deeply it is nested.
  const QString name = QString::fromLatin1(QTest::currentDataTag());
  auto* control = window.findChild<QWidget*>(name);
  QVERIFY2(control != nullptr, qPrintable(name));
  // The meta-object gives the most derived class that declares Q_OBJECT, with its namespace. A
  // plain base class in the row would not match a control of a derived type that has its own
  // meta-object.
  QCOMPARE(QString::fromLatin1(control->metaObject()->className()), kind);
  QVERIFY(control->parentWidget() != nullptr);
  QCOMPARE(control->parentWidget()->objectName(), parent);
  // A control laid out after a label starts the table's gap after that one's real width.
  QPoint place = geometry.topLeft();
  const auto& laid_out = yarrowin::ui::layout::Find(table, name.toStdString());
  if (!laid_out.after.empty()) {
    const QWidget* before = window.findChild<QWidget*>(QString::fromUtf8(laid_out.after));
    QVERIFY(before != nullptr);
    // Only x is worked out anew, y stays the row's, and the table's values are passed through
    // unscaled. In the progress window Label1 starts at 8 and is 62 wide, so it ends at 70, and
    // Label2 at 72 leaves a gap of 2. If the text widened Label1 to 70, Label2 would be expected
    // at 80.
    place.setX(yarrowin::ui::layout::FollowingLeft(table, laid_out, before->x() + before->width(),
                                                   [](int value) { return value; }));
  }
  QCOMPARE(control->pos(), place);
  QCOMPARE(control->height(), geometry.height());
  if (fits_text) {
    // The table's width is a lower limit here: with 28 in the row, a text needing 25 leaves the
    // label at 28 and one needing 40 makes it 40.
    QCOMPARE(control->width(), std::max(geometry.width(), control->sizeHint().width()));
  } else {
    QCOMPARE(control->width(), geometry.width());
  }
  QCOMPARE(TextOf(control), text);
  QCOMPARE(control->toolTip(), hint);
  if (frame != kNoFrame) {
    auto* framed = qobject_cast<QFrame*>(control);
    QVERIFY(framed != nullptr);
    QCOMPARE(framed->frameStyle(), frame);
  }
  // Asked relative to the window, so a disabled parent in between counts but the state of the
  // window itself does not.
  QCOMPARE(control->isEnabledTo(&window), enabled);
  QCOMPARE(control->font().bold(), bold);
  // QFontInfo tells which font is really used after matching, where font() would only repeat what
  // was asked for and hide a substitute.
  const QFontInfo font(control->font());
  // The font built into the program, whatever fonts the system has.
  QCOMPARE(font.family(), QStringLiteral("Liberation Sans"));
  QCOMPARE(font.bold(), bold);
  QCOMPARE(font.pixelSize(), 11);
}

// The window's frame is centred on its screen's work area.
bool Centred(const QWidget& window) {
  // Centres are whole pixels and odd and even sizes round differently, so a small distance is
  // allowed. The two directions are added up: one pixel off in both gives 2 and passes, two and
  // one gives 3 and fails.
  const QPoint offset =
      window.frameGeometry().center() - window.screen()->availableGeometry().center();
  return offset.manhattanLength() <= 2;
}

}  // namespace

// Checks the built windows against values written out here, control by control and then window by
// window. Qt Test runs each _data function before the test of the same name and repeats that test
// for every row. The tests build their own windows, so no state passes from one to the next and
// their order does not matter.
class WindowLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void MainWindowControls_data() {
    AddControlColumns();
    const QString label = QStringLiteral("QLabel");
    const QString button = QStringLiteral("QPushButton");
    const QString group = QStringLiteral("QGroupBox");
    const QString list = QStringLiteral("QListView");
    const QString profiles = QStringLiteral("QListWidget");
    const QString frame = QStringLiteral("QFrame");
    const QString edit = QStringLiteral("QLineEdit");
    // Turns the literals into QString where the column has that type and keeps the values in the
    // order of the columns.
    auto row = [](const char* name, const QString& kind, const char* parent, QRect geometry,
                  bool fits, const char* text, const char* hint, int frame_style, bool enabled,
                  bool bold) {
      QTest::newRow(name) << kind << QString::fromLatin1(parent) << geometry << fits
                          << QString::fromLatin1(text) << QString::fromLatin1(hint) << frame_style
                          << enabled << bold;
    };
    row("Panel1", frame, "Form5", {0, 0, 561, 353}, false, "", "", kEtched, true, false);
    // Positions are relative to the parent, not to the window. SpinEdit1 at 192,20 in this box at
    // 8,8 therefore lies at 200,28 of the window.
    row("GroupBox1", group, "Panel1", {8, 8, 265, 97}, false, "General", "", kNoFrame, true, true);
    // The group boxes are bold for their captions, and a child widget normally takes over its
    // parent's font. The last column makes sure that the labels inside are back to normal weight.
    row("Label1", label, "GroupBox1", {16, 24, 163, 14}, true, "Number of Random Bots to create",
        "", kNoFrame, true, false);
    row("SpinEdit1", QStringLiteral("yarrowin::ui::TSpinEdit"), "GroupBox1", {192, 20, 57, 23},
        false, "50", "", kNoFrame, true, false);
    // The panels that show a text are labels, and those that hold other controls are plain frames,
    // so the kind cannot be told from the name.
    row("Panel2", label, "GroupBox1", {16, 56, 73, 25}, false, "Filename", "", kEtched, true,
        false);
    row("Panel3", label, "GroupBox1", {96, 56, 121, 25}, false, "bots2.txt", "", kLowered, true,
        false);
    row("SpeedButton1", button, "GroupBox1", {224, 56, 25, 25}, false, "...",
        "Select new filename to save as", kNoFrame, true, false);
    row("GroupBox2", group, "Panel1", {8, 112, 265, 201}, false, "Parameters", "", kNoFrame, true,
        true);
    row("Label3", label, "GroupBox2", {16, 24, 81, 14}, true, "Available Models", "", kNoFrame,
        true, false);
    row("Label4", label, "GroupBox2", {152, 24, 72, 14}, true, "Use these only", "", kNoFrame, true,
        false);
    row("Panel7", frame, "GroupBox2", {16, 40, 97, 145}, false, "", "", kLowered, true, true);
    // The list leaves 3 pixels of its panel free on every side: 3 + 91 + 3 is the panel's 97 and 3
    // + 139 + 3 its 145. ListBox2 and ListBox4 sit in their panels in the same way, so list and
    // panel have to be resized together.
    row("ListBox1", list, "Panel7", {3, 3, 91, 139}, false, "", "", kNoFrame, true, false);
    row("Panel8", frame, "GroupBox2", {152, 40, 97, 145}, false, "", "", kLowered, true, true);
    row("ListBox2", list, "Panel8", {3, 3, 91, 139}, false, "", "", kNoFrame, true, false);
    // The four buttons stand between the lists with 7 pixels to either side: Panel7 ends at 16 +
    // 97 = 113, the buttons run from 120 to 145 and Panel8 starts at 152. They follow each other
    // every 32 pixels.
    row("SpeedButton8", button, "GroupBox2", {120, 48, 25, 25}, false, ">>", "Add all", kNoFrame,
        true, true);
    row("SpeedButton3", button, "GroupBox2", {120, 80, 25, 25}, false, ">", "Add Selected",
        kNoFrame, true, true);
    row("SpeedButton4", button, "GroupBox2", {120, 112, 25, 25}, false, "<", "Remove Selected",
        kNoFrame, true, true);
    row("SpeedButton7", button, "GroupBox2", {120, 144, 25, 25}, false, "<<", "Remove All",
        kNoFrame, true, true);
    row("GroupBox4", group, "Panel1", {288, 8, 265, 97}, false, "Bot Name File", "", kNoFrame, true,
        true);
    row("Label2", label, "GroupBox4", {16, 24, 180, 14}, true,
        "File to read random Bot names from...", "", kNoFrame, true, false);
    row("Panel4", label, "GroupBox4", {16, 56, 73, 25}, false, "Filename", "", kEtched, true,
        false);
    row("Panel5", label, "GroupBox4", {96, 56, 121, 25}, false, "botnames.dat", "", kLowered, true,
        false);
    row("SpeedButton2", button, "GroupBox4", {224, 56, 25, 25}, false, "...",
        "Select new names file", kNoFrame, true, false);
    row("GroupBox5", group, "Panel1", {288, 112, 265, 201}, false, "Misc.", "", kNoFrame, true,
        true);
    row("Panel9", label, "GroupBox5", {16, 24, 73, 25}, false, "DLL", "", kLowered, true, false);
    // Both edit fields and ListBox4 are the disabled controls of this window. Their parents are
    // enabled, so the state has to be set on the controls themselves.
    row("Edit2", edit, "GroupBox5", {96, 24, 153, 22}, false, "gladiator.dll", "", kNoFrame, false,
        false);
    row("Panel6", label, "GroupBox5", {16, 56, 73, 25}, false, "Source", "", kLowered, true, false);
    row("Edit1", edit, "GroupBox5", {96, 56, 153, 22}, false, "bots/chardemo.c", "", kNoFrame,
        false, false);
    row("Panel10", label, "GroupBox5", {16, 88, 73, 25}, false, "Profiles", "", kLowered, true,
        false);
    row("Panel11", frame, "GroupBox5", {96, 88, 153, 97}, false, "", "", kLowered, true, true);
    row("ListBox4", profiles, "Panel11", {3, 3, 147, 91}, false, "", "", kNoFrame, false, false);
    // The text is compared with its ampersand, which marks the accelerator key, so a moved or lost
    // accelerator fails the row as well.
    row("SpeedButton6", button, "Panel1", {384, 320, 73, 25}, false, "&Close", "", kNoFrame, true,
        false);
    row("SpeedButton5", button, "Panel1", {464, 320, 89, 25}, false, "C&reate List", "", kNoFrame,
        true, false);
  }

  void MainWindowControls() {
    GameInstallation game;
    Windows windows(game);
    // The window is not shown for this, so places, sizes and texts have to be final once it is
    // constructed.
    CheckControl(*windows.Form5, yarrowin::ui::layout::kMainWindow);
  }

  void ProgressWindowControls_data() {
    AddControlColumns();
    // Qt Test stores string literals as QString, so these rows fit the same columns without the
    // conversions of the main window's rows.
    QTest::newRow("Panel1") << "QFrame"
                            << "Form6" << QRect(0, 0, 338, 94) << false << ""
                            << "" << kEtched << true << false;
    QTest::newRow("GroupBox1") << "QGroupBox"
                               << "Panel1" << QRect(8, 8, 321, 77) << false << "Progress"
                               << "" << kNoFrame << true << true;
    QTest::newRow("ProgressBar1") << "QProgressBar"
                                  << "GroupBox1" << QRect(8, 20, 305, 17) << false << ""
                                  << "" << kNoFrame << true << false;
    QTest::newRow("Label1") << "QLabel"
                            << "GroupBox1" << QRect(8, 44, 62, 14) << true << "Creating Bot:"
                            << "" << kNoFrame << true << false;
    QTest::newRow("Label2") << "QLabel"
                            << "GroupBox1" << QRect(72, 44, 28, 14) << true << "0 of 0"
                            << "" << kNoFrame << true << false;
    QTest::newRow("SpeedButton1") << "QPushButton"
                                  << "GroupBox1" << QRect(224, 44, 89, 25) << false << "&Cancel"
                                  << "" << kNoFrame << true << false;
  }

  void ProgressWindowControls() {
    // The progress window is built alone, which shows that its layout needs no main window.
    yarrowin::ui::TForm6 form6;
    CheckControl(form6, yarrowin::ui::layout::kProgressWindow);
  }

  void MembersAreTheNamedControls() {
    GameInstallation game;
    Windows windows(game);
    yarrowin::ui::TForm5& form5 = *windows.Form5;
    // The row tests find controls by name and would not notice a public member that points to
    // another widget. Comparing the pointers ties each member to the control of its name, which
    // other tests rely on when they click or read through the members.
    const std::vector<std::pair<QWidget*, const char*>> members = {
        {form5.Panel1, "Panel1"},
        {form5.GroupBox1, "GroupBox1"},
        {form5.Label1, "Label1"},
        {form5.SpinEdit1, "SpinEdit1"},
        {form5.Panel2, "Panel2"},
        {form5.Panel3, "Panel3"},
        {form5.SpeedButton1, "SpeedButton1"},
        {form5.GroupBox2, "GroupBox2"},
        {form5.Label3, "Label3"},
        {form5.Label4, "Label4"},
        {form5.Panel7, "Panel7"},
        {form5.ListBox1, "ListBox1"},
        {form5.Panel8, "Panel8"},
        {form5.ListBox2, "ListBox2"},
        {form5.SpeedButton8, "SpeedButton8"},
        {form5.SpeedButton3, "SpeedButton3"},
        {form5.SpeedButton4, "SpeedButton4"},
        {form5.SpeedButton7, "SpeedButton7"},
        {form5.GroupBox4, "GroupBox4"},
        {form5.Label2, "Label2"},
        {form5.Panel4, "Panel4"},
        {form5.Panel5, "Panel5"},
        {form5.SpeedButton2, "SpeedButton2"},
        {form5.GroupBox5, "GroupBox5"},
        {form5.Panel9, "Panel9"},
        {form5.Edit2, "Edit2"},
        {form5.Panel6, "Panel6"},
        {form5.Edit1, "Edit1"},
        {form5.Panel10, "Panel10"},
        {form5.Panel11, "Panel11"},
        {form5.ListBox4, "ListBox4"},
        {form5.SpeedButton6, "SpeedButton6"},
        {form5.SpeedButton5, "SpeedButton5"},
    };
    for (const auto& [member, name] : members) {
      QCOMPARE(member, form5.findChild<QWidget*>(QLatin1String(name)));
    }
    yarrowin::ui::TForm6& form6 = *windows.Form6;
    QCOMPARE(form6.ProgressBar1, form6.findChild<QProgressBar*>("ProgressBar1"));
    QCOMPARE(form6.Label2, form6.findChild<QLabel*>("Label2"));
    QCOMPARE(form6.SpeedButton1, form6.findChild<QPushButton*>("SpeedButton1"));
  }

  void MainWindowSettings() {
    GameInstallation game;
    // One model is needed so that the selection has a first row to measure further down.
    game.AddModel("male");
    Windows windows(game);
    yarrowin::ui::TForm5& form5 = *windows.Form5;
    QCOMPARE(form5.windowTitle(),
             QStringLiteral("Yarrowin v" YARROWIN_VERSION " for Gladiator! by +Pendrosk+"));
    // Equal minimum and maximum sizes keep the user from resizing the window.
    QCOMPARE(form5.minimumSize(), QSize(561, 353));
    QCOMPARE(form5.maximumSize(), QSize(561, 353));
    const Qt::WindowFlags flags = form5.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowStaysOnTopHint));

    const QStringList profiles = {"hunk", "stud", "spartacus", "babe", "messiah", "maxine"};
    QCOMPARE(Windows::Items(form5.ListBox4), profiles);
    // The element type is spelled out because the lists are of different classes, from which no
    // common type would be deduced.
    for (QAbstractItemView* list : std::initializer_list<QAbstractItemView*>{
             form5.ListBox1, form5.ListBox2, form5.ListBox4}) {
      QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    }
    auto* spin = form5.SpinEdit1;
    QCOMPARE(spin->Increment(), 10);
    // Both limits are 0 although the control starts with 50, so equal limits do not confine the
    // value.
    QCOMPARE(spin->MinValue(), 0);
    QCOMPARE(spin->MaxValue(), 0);

    windows.ShowMain();
    // Checked again once shown, as only then has the window system had its say about the size, and
    // the frame used for centring is known.
    QCOMPARE(form5.size(), QSize(561, 353));
    QVERIFY(Centred(form5));
    // Rows of the model lists are 14 pixels high once there is something in them.
    form5.SpeedButton8->click();
    QCOMPARE(form5.ListBox4->visualItemRect(form5.ListBox4->item(0)).height(), 14);
    // Read from the second list, since the click has just put the models there.
    QCOMPARE(form5.ListBox2->visualRect(form5.ListBox2->model()->index(0, 0)).height(), 14);
    QVERIFY(!windows.Form6->isVisible());
  }

  void ProgressWindowSettings() {
    yarrowin::ui::TForm6 form6;
    QCOMPARE(form6.windowTitle(), QStringLiteral("Bot Creation"));
    QCOMPARE(form6.minimumSize(), QSize(338, 94));
    QCOMPARE(form6.maximumSize(), QSize(338, 94));
    const Qt::WindowFlags flags = form6.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!form6.isVisible());
    QCOMPARE(form6.ProgressBar1->minimum(), 0);
    // The range before any run; a run sets its own through SetRange.
    QCOMPARE(form6.ProgressBar1->maximum(), 100);
    QCOMPARE(form6.ProgressBar1->value(), 0);
    QVERIFY(!form6.ProgressBar1->isTextVisible());

    form6.ShowProgress();
    QVERIFY(QTest::qWaitForWindowExposed(&form6));
    QVERIFY(Centred(form6));
    // Shown again after a move, it comes back to the centre.
    form6.close();
    // Moved while hidden, so that the next check can pass only if ShowProgress places the window
    // anew.
    form6.move(0, 0);
    form6.ShowProgress();
    QVERIFY(Centred(form6));
  }

  void GroupBoxesAreEtchedFramesCutByTheirCaption() {
    GameInstallation game;
    Windows windows(game);
    QList<QGroupBox*> boxes = windows.Form5->findChildren<QGroupBox*>();
    boxes += windows.Form6->findChildren<QGroupBox*>();
    // Four boxes belong to the main window, GroupBox1, 2, 4 and 5, and one to the progress window.
    // The count keeps the loop from passing on too few boxes.
    QCOMPARE(boxes.size(), 5);
    for (QGroupBox* box : boxes) {
      // Drawn into an image without showing the window. The coordinates below are widget pixels
      // used directly as image pixels, which holds at a device pixel ratio of 1.
      const QImage picture = box->grab().toImage();
      const QFontMetrics metrics(box->font());
      // The top line runs through the middle of the caption's height, rounded down: a font height
      // of 12 or 13 gives 6.
      const int top = metrics.height() / 2;
      QCOMPARE(top, 6);
      const QRgb dark = box->palette().color(QPalette::Dark).rgb();
      const QRgb light = box->palette().color(QPalette::Light).rgb();
      // The caption starts 8 pixels from the left edge, so a title 40 pixels wide ends at 48.
      const int caption_end = 8 + metrics.horizontalAdvance(box->title());
      const auto at = [&](int x, int y) { return picture.pixel(x, y); };
      // The top line, lowered outside and raised inside, left of the caption and after it.
      for (const int x : {2, 5, caption_end + 2, box->width() - 4}) {
        // 2 and 5 lie before the caption's start at 8, and the other two lie after its end and
        // short of the right corner. A dark row with a light one beneath it makes the etched look.
        QCOMPARE(at(x, top), dark);
        QCOMPARE(at(x, top + 1), light);
      }
      // The sides and the bottom line.
      QCOMPARE(at(0, box->height() / 2), dark);
      // On the right and at the bottom the dark line lies one pixel inside the edge: in a box 265
      // wide it is column 263, while the last column is 264.
      QCOMPARE(at(box->width() - 2, box->height() / 2), dark);
      QCOMPARE(at(box->width() / 2, box->height() - 2), dark);
      // The caption cuts the top line: under it the line is not drawn.
      int line = 0;
      // Pixels of the caption may happen to have the line's colour, so some matches are allowed.
      // An uncut line would match across the whole caption, and fewer than half is enough to tell
      // the two apart.
      for (int x = 8; x < caption_end; ++x) line += at(x, top) == dark ? 1 : 0;
      QVERIFY2(line < (caption_end - 8) / 2, qPrintable(box->title()));
      // Nothing of a frame where the style would have started it, below the caption.
      QCOMPARE(at(caption_end + 2, 18), box->palette().color(QPalette::Window).rgb());
    }
  }

  void SpinEditFrameFillsItsHeight() {
    GameInstallation game;
    Windows windows(game);
    windows.ShowMain();
    yarrowin::ui::TSpinEdit& spin = *windows.Form5->SpinEdit1;
    QCOMPARE(spin.height(), 23);
    const QImage picture = spin.grab().toImage();
    const QRgb window = windows.Form5->palette().color(QPalette::Window).rgb();
    // The frame's top and bottom lines are the control's first and last rows.
    for (const int x : {10, spin.width() / 2}) {
      // Only a difference from the window's background is asked for, so the test does not depend
      // on the exact frame colour. The columns keep clear of the corners.
      QVERIFY(picture.pixel(x, 0) != window);
      QVERIFY(picture.pixel(x, spin.height() - 1) != window);
    }
  }

  void CaptionsHaveNothingAppended() {
    // The application's name must not find its way into the window captions.
    GameInstallation game;
    Windows windows(game);
    windows.ShowMain();
    windows.Form6->ShowProgress();
    QVERIFY(QTest::qWaitForWindowExposed(windows.Form6.get()));
    // Read from the native window's object, which is there once the window is shown, and not from
    // the widget, whose own title the settings tests already cover.
    QCOMPARE(windows.Form5->windowHandle()->title(),
             QStringLiteral("Yarrowin v" YARROWIN_VERSION " for Gladiator! by +Pendrosk+"));
    QCOMPARE(windows.Form6->windowHandle()->title(), QStringLiteral("Bot Creation"));
  }
};

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // Set before any window is built, so that CaptionsHaveNothingAppended has a name that could turn
  // up in a caption. This is why the test has a main of its own.
  QApplication::setApplicationName(QStringLiteral("Yarrowin"));
  WindowLayoutTest test;
  // The result is the number of failed tests, so the process ends with 0 only when all passed.
  return QTest::qExec(&test, argc, argv);
}

#include "window_layout_test.moc"
