#include "ui/qt/spin_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyleOptionSpinBox>
#include <QStylePainter>

namespace yarrowin::ui {

TSpinEdit::TSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
  // The count is right-aligned by the toolkit's spin boxes; this one reads like an edit box.
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  SetValue(0);
}

namespace {
// The core's strings are bytes in the local 8-bit encoding.
std::string ToBytes(const QString& text) { return text.toLocal8Bit().toStdString(); }
}  // namespace

std::int32_t TSpinEdit::Value() const { return ReadInteger(ToBytes(lineEdit()->text())); }

void TSpinEdit::SetValue(std::int32_t value) { lineEdit()->setText(QString::number(value)); }

void TSpinEdit::SetBounds(std::int32_t min, std::int32_t max) { bounds_ = {min, max}; }

void TSpinEdit::stepBy(int steps) {
  lineEdit()->setText(
      QString::fromStdString(SteppedText(ToBytes(lineEdit()->text()), steps, increment_, bounds_)));
  lineEdit()->selectAll();
}

QValidator::State TSpinEdit::validate(QString&, int&) const {
  // Any text may stand in the box; what it reads as is decided when the value is taken.
  return QValidator::Acceptable;
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const {
  if (isReadOnly()) return StepNone;
  const std::string text = ToBytes(lineEdit()->text());
  StepEnabled enabled = StepNone;
  if (CanStepUp(text, bounds_)) enabled |= StepUpEnabled;
  if (CanStepDown(text, bounds_)) enabled |= StepDownEnabled;
  return enabled;
}

void TSpinEdit::focusInEvent(QFocusEvent* event) {
  QAbstractSpinBox::focusInEvent(event);
  // A click puts the caret where it points; the window's start, Tab and Shift+Tab select the
  // count, so that a typed one replaces it.
  if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason) {
    lineEdit()->selectAll();
  }
}

void TSpinEdit::paintEvent(QPaintEvent* /*event*/) {
  QStyleOptionSpinBox option;
  initStyleOption(&option);
  // Fusion keeps a pixel free above and below its spin box frame; the design's frame is the
  // control's whole 23 pixels, so the frame is drawn a pixel further out on both sides.
  if (style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0) {
    option.rect.adjust(0, -1, 0, 1);
  }
  QStylePainter painter(this);
  painter.drawComplexControl(QStyle::CC_SpinBox, option);
}

void TSpinEdit::keyPressEvent(QKeyEvent* event) {
  // Only the arrow keys step; Page Up and Page Down would step by ten increments.
  if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
    event->ignore();
    return;
  }
  QAbstractSpinBox::keyPressEvent(event);
}

}  // namespace yarrowin::ui
