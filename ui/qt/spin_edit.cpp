#include "ui/qt/spin_edit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <limits>

namespace yarrowin::ui {

namespace {
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
}  // namespace

std::int32_t ReadInteger(const QString& text) {
  const QString digits = text.trimmed();
  qsizetype i = 0;
  bool negative = false;
  if (i < digits.size() && (digits[i] == QLatin1Char('+') || digits[i] == QLatin1Char('-'))) {
    negative = digits[i] == QLatin1Char('-');
    ++i;
  }
  if (i == digits.size()) return 0;
  std::int64_t magnitude = 0;
  for (; i < digits.size(); ++i) {
    const QChar c = digits[i];
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 0;
    magnitude = magnitude * 10 + (c.unicode() - u'0');
    if (magnitude > kInt32Max + 1) return 0;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < kInt32Min || value > kInt32Max) return 0;
  return static_cast<std::int32_t>(value);
}

TSpinEdit::TSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
  // The count is right-aligned by the toolkit's spin boxes; this one reads like an edit box.
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  SetValue(0);
}

std::int32_t TSpinEdit::Value() const { return ReadInteger(lineEdit()->text()); }

void TSpinEdit::SetValue(std::int32_t value) { lineEdit()->setText(QString::number(value)); }

void TSpinEdit::SetBounds(std::int32_t min, std::int32_t max) {
  min_ = min;
  max_ = max;
}

std::int64_t TSpinEdit::Lowest() const { return (min_ == 0 && max_ == 0) ? kInt32Min : min_; }

std::int64_t TSpinEdit::Highest() const { return (min_ == 0 && max_ == 0) ? kInt32Max : max_; }

void TSpinEdit::stepBy(int steps) {
  const std::int64_t next =
      static_cast<std::int64_t>(Value()) + static_cast<std::int64_t>(steps) * increment_;
  SetValue(static_cast<std::int32_t>(std::clamp(next, Lowest(), Highest())));
  lineEdit()->selectAll();
}

QValidator::State TSpinEdit::validate(QString&, int&) const {
  // Any text may stand in the box; what it reads as is decided when the value is taken.
  return QValidator::Acceptable;
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const {
  if (isReadOnly()) return StepNone;
  const std::int64_t value = Value();
  StepEnabled enabled = StepNone;
  if (value < Highest()) enabled |= StepUpEnabled;
  if (value > Lowest()) enabled |= StepDownEnabled;
  return enabled;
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
