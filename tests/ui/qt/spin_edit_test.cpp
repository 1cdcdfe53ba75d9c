// The bot count's spin edit: any text may be typed, what it reads as, stepping by the
// increment with the buttons and the arrow keys, and the ends of the 32-bit range.

#include <QApplication>
#include <QLineEdit>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <limits>

#include "ui/qt/spin_edit.h"

using yarrowin::ui::TSpinEdit;

namespace {

constexpr int kMax = std::numeric_limits<std::int32_t>::max();
constexpr int kMin = std::numeric_limits<std::int32_t>::min();

// A spin edit like the bot count's: increment 10, no bounds, shown and given the keyboard.
struct CountEdit {
  CountEdit() {
    edit.SetIncrement(10);
    // Equal bounds stand for no limits here: the stepping rows go from 5 down to -5 and stop only
    // at the ends of the 32-bit range.
    edit.SetBounds(0, 0);
    edit.setGeometry(0, 0, 57, 23);
    edit.show();
    edit.setFocus();
  }
  // Replaces the whole text through key events, one per character, so the edit's own key handling
  // sees what a user would type. Setting the text directly would pass that by. An empty text
  // leaves the field empty after the Delete.
  void Type(const QString& text) {
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    for (const QChar c : text) {
      // The test library has key codes for ASCII only; other characters come as text.
      if (c.unicode() < 0x80) {
        QTest::keyClick(&edit, c.toLatin1());
      } else {
        QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
      }
    }
  }
  // Clicks the up or down button where the style draws it.
  void ClickButton(bool up) {
    // The option only serves to ask the style for the button's rectangle, so the click lands right
    // whatever style is in use. Both steps are marked as enabled even at an end of the range;
    // whether the value moves is up to the edit that gets the click.
    QStyleOptionSpinBox option;
    option.initFrom(&edit);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.frame = edit.hasFrame();
    const QRect button = edit.style()->subControlRect(
        QStyle::CC_SpinBox, &option, up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown, &edit);
    QTest::mouseClick(&edit, Qt::LeftButton, {}, button.center());
  }
  TSpinEdit edit;
};

}  // namespace

// Pairs of slots named X_data and X work together: Qt Test runs X once for each row, and QFETCH
// looks the columns up by name, so the names must agree. Each run makes its own CountEdit, so no
// text or bounds carry over.
class SpinEditTest : public QObject {
  Q_OBJECT

 private slots:
  void ReadsTheText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("number") << "50" << 50;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("negative") << "-10" << -10;
    QTest::newRow("plus sign") << "+7" << 7;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("blanks around") << "  12 " << 12;
    QTest::newRow("largest") << "2147483647" << kMax;
    QTest::newRow("smallest") << "-2147483648" << kMin;
    // Typed numbers beyond 32 bits read as 0 and are not cut to the nearest end. Stepping differs:
    // it stops at the end.
    QTest::newRow("one past the largest") << "2147483648" << 0;
    QTest::newRow("one past the smallest") << "-2147483649" << 0;
    QTest::newRow("far too long") << "123456789012345678901234567890" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("blank") << "   " << 0;
    QTest::newRow("sign only") << "-" << 0;
    QTest::newRow("words") << "fifty" << 0;
    QTest::newRow("trailing letters") << "12abc" << 0;
    QTest::newRow("blank inside") << "1 2" << 0;
    QTest::newRow("two signs") << "--5" << 0;
    QTest::newRow("decimal point") << "5.0" << 0;
    QTest::newRow("hexadecimal") << "0x10" << 0;
    QTest::newRow("other digits") << QString::fromUtf8("\u0661\u0662") << 0;  // Arabic-Indic
  }

  void ReadsTheText() {
    QFETCH(QString, text);
    QFETCH(int, value);
    CountEdit count;
    count.Type(text);
    // Compared before the value, because most unreadable rows expect 0: a field that had refused
    // the keys would be empty and read as 0 as well.
    QCOMPARE(count.edit.text(), text);
    QCOMPARE(count.edit.Value(), value);
  }

  void TextStaysAsTyped() {
    // Leaving the field or pressing Enter does not turn what was typed into a number.
    CountEdit count;
    count.Type(QStringLiteral("many"));
    QTest::keyClick(&count.edit, Qt::Key_Return);
    count.edit.clearFocus();
    QCOMPARE(count.edit.text(), QStringLiteral("many"));
    QCOMPARE(count.edit.Value(), 0);
  }

  void StepsByTheIncrement_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("how");  // "up"/"down" keys, "+"/"-" buttons
    QTest::addColumn<QString>("after");
    QTest::newRow("up key") << "50"
                            << "up"
                            << "60";
    QTest::newRow("down key") << "50"
                              << "down"
                              << "40";
    QTest::newRow("up button") << "50"
                               << "+"
                               << "60";
    QTest::newRow("down button") << "50"
                                 << "-"
                                 << "40";
    QTest::newRow("below zero") << "5"
                                << "down"
                                << "-5";
    // Text that is no number counts as 0, so one step up gives 0 + 10 = 10, and the number
    // replaces the word.
    QTest::newRow("from text that is not a number") << "many"
                                                    << "up"
                                                    << "10";
    QTest::newRow("from empty text") << ""
                                     << "down"
                                     << "-10";
    // The full step would reach 2147483650, three past the largest value. The sum must neither
    // wrap round to a negative number nor be refused, but end at 2147483647.
    QTest::newRow("stops at the largest") << "2147483640"
                                          << "up"
                                          << "2147483647";
    QTest::newRow("stops at the smallest") << "-2147483641"
                                           << "-"
                                           << "-2147483648";
    QTest::newRow("at the largest") << "2147483647"
                                    << "up"
                                    << "2147483647";
    QTest::newRow("at the smallest") << "-2147483648"
                                     << "down"
                                     << "-2147483648";
    // A stock Qt spin box moves ten steps on Page Up, which would make 150 out of 50 with this
    // increment.
    QTest::newRow("page up does not step") << "50"
                                           << "pageup"
                                           << "50";
  }

  void StepsByTheIncrement() {
    QFETCH(QString, start);
    QFETCH(QString, how);
    QFETCH(QString, after);
    CountEdit count;
    count.Type(start);
    if (how == QLatin1String("up")) {
      QTest::keyClick(&count.edit, Qt::Key_Up);
    } else if (how == QLatin1String("down")) {
      QTest::keyClick(&count.edit, Qt::Key_Down);
    } else if (how == QLatin1String("pageup")) {
      QTest::keyClick(&count.edit, Qt::Key_PageUp);
    } else {
      // Any word not handled above ends up here, and all but "+" press the down button.
      count.ClickButton(how == QLatin1String("+"));
    }
    QCOMPARE(count.edit.text(), after);
  }

  // A click on up at the largest value must leave nothing behind: the next click on down gives
  // 2147483637, a full increment below the end.
  void ButtonsAtTheEnds() {
    CountEdit count;
    count.edit.SetValue(kMax);
    count.ClickButton(true);
    QCOMPARE(count.edit.Value(), kMax);
    count.ClickButton(false);
    QCOMPARE(count.edit.Value(), kMax - 10);
  }

  // Unequal bounds do limit the steps, and a step that does not fit is shortened, not dropped: 20
  // + 10 stops at 25, and 5 - 10 stops at 0.
  void BoundsWhenGiven() {
    CountEdit count;
    count.edit.SetBounds(0, 25);
    count.edit.SetValue(20);
    QTest::keyClick(&count.edit, Qt::Key_Up);
    QCOMPARE(count.edit.Value(), 25);
    count.edit.SetValue(5);
    QTest::keyClick(&count.edit, Qt::Key_Down);
    QCOMPARE(count.edit.Value(), 0);
  }
};

// Creates the QApplication before the test object, as widgets need one. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(SpinEditTest)
#include "spin_edit_test.moc"
