#pragma once

#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>

class QLabel;

namespace yarrowin::ui {

struct ModelPreview;

/// The tooltip of a model entry: the model's picture above its line of text, in a small
/// frameless window that comes and goes as tooltips do. The text is shown as plain text, so a
/// model name holding "<" or "&" is shown as it is.
class ModelTooltip final : public QFrame {
  Q_OBJECT
 public:
  /// A hidden tooltip; `parent` is the window whose lists it serves.
  explicit ModelTooltip(QWidget* parent);
  ~ModelTooltip() override;

  /// Shows `preview` near the pointer at `global_pos`. It stays while the pointer stays in
  /// `entry` (in `area`'s coordinates) and goes at a key press, a click, a turn of the wheel,
  /// when the pointer leaves `area`, or after a while.
  void ShowPreview(const ModelPreview& preview, QWidget* area, const QRect& entry,
                   const QPoint& global_pos);
  /// Hides the tooltip; nothing happens when it is hidden.
  void HideTip();

  /// The line of text shown.
  QString Text() const;
  /// The picture as drawn, in screen pixels (zoom and the screen's device pixel ratio
  /// applied, each pixel a block of whole screen pixels); a null image when there is none.
  QImage Picture() const { return picture_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* picture_label_;
  QLabel* text_label_;
  QImage picture_;
  QPointer<QWidget> area_;
  QRect entry_;
  QTimer hide_timer_;
};

}  // namespace yarrowin::ui
