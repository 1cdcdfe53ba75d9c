#pragma once

#include <QAbstractSpinBox>
#include <QString>
#include <cstdint>

#include "ui/logic/bot_count.h"

namespace yarrowin::ui {

/// A spin edit in which any text may be typed and whose value is what the text reads as.
/// The buttons and the Up and Down keys step by the increment; a minimum and maximum that are
/// both 0 mean no bounds, and stepping then stops at the ends of the 32-bit range. Given the
/// keyboard (other than by a click) it selects its whole text, so typing replaces it.
class TSpinEdit : public QAbstractSpinBox {
  Q_OBJECT
 public:
  /// An edit showing 0, increment 1, no bounds.
  explicit TSpinEdit(QWidget* parent = nullptr);

  /// What the current text reads as (see ui::ReadInteger).
  std::int32_t Value() const;
  /// Shows `value` in decimal.
  void SetValue(std::int32_t value);

  /// The step of the buttons and the arrow keys.
  std::int32_t Increment() const { return increment_; }
  /// Sets the step of the buttons and the arrow keys.
  void SetIncrement(std::int32_t increment) { increment_ = increment; }

  /// The bounds; both 0 mean none.
  std::int32_t MinValue() const { return bounds_.min; }
  std::int32_t MaxValue() const { return bounds_.max; }
  /// Sets the bounds; both 0 mean none.
  void SetBounds(std::int32_t min, std::int32_t max);

  void stepBy(int steps) override;
  QValidator::State validate(QString& input, int& pos) const override;

 protected:
  StepEnabled stepEnabled() const override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  std::int32_t increment_ = 1;
  SpinBounds bounds_;
};

}  // namespace yarrowin::ui
