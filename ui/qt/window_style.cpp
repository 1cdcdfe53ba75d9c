#include "ui/qt/window_style.h"

#include <qdrawutil.h>
#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QResource>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <algorithm>

namespace yarrowin::ui {

namespace {

// The family of the fonts built into the program. The fixed layout's text widths are this
// font's, so the system's own fonts (or their absence) never change it.
const QString& CarriedFamily() {
  static const QString family = [] {
    for (const char* file :
         {":/fonts/LiberationSans-Regular.ttf", ":/fonts/LiberationSans-Bold.ttf"}) {
      // Stored uncompressed, the font is read where it lies in the program, never copied.
      const QResource resource(QString::fromLatin1(file));
      QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
          reinterpret_cast<const char*>(resource.data()), static_cast<qsizetype>(resource.size())));
    }
    return QStringLiteral("Liberation Sans");
  }();
  return family;
}

}  // namespace

void UseWindowStyle() {
  // A desktop style draws the controls its own way (Adwaita's spin box arrows side by side as a
  // cramped "+-", plates without their bevel, enabled lists as dim as disabled ones). Fusion
  // is built into Qt, so every system has it; the layout is measured with it.
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
    QApplication::setStyle(style);
}

QFont WindowFont() {
  QFont font;
  font.setFamilies({CarriedFamily()});
  // 8 points at 96 pixels per inch; given in pixels so the fixed layout does not depend on
  // the screen's resolution.
  font.setPixelSize(11);
  // Whole-pixel glyph advances, as the layout's text widths were measured with.
  font.setHintingPreference(QFont::PreferFullHinting);
  font.setBold(false);
  return font;
}

QFont BoldWindowFont() {
  QFont font = WindowFont();
  font.setBold(true);
  return font;
}

void SetBevel(QFrame& frame, Bevel bevel) {
  switch (bevel) {
    case Bevel::kLowered:
      frame.setFrameStyle(QFrame::Panel | QFrame::Sunken);
      break;
    case Bevel::kLoweredOuterRaisedInner:
      // A sunken box is drawn as a lowered line with a raised line inside it.
      frame.setFrameStyle(QFrame::Box | QFrame::Sunken);
      break;
  }
  frame.setLineWidth(1);
  frame.setMidLineWidth(0);
}

namespace {

// The caption's left edge within the box.
constexpr int kCaptionLeft = 8;

// Paints the group boxes it watches in place of the style, which would put the caption
// above a frame that starts well below it.
class EtchedGroupBoxPainter final : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<QGroupBox*>(watched);
    if (box == nullptr || event->type() != QEvent::Paint) return false;
    QPainter painter(box);
    const QFontMetrics metrics(box->font());
    const QRect frame = box->rect().adjusted(0, metrics.height() / 2, 0, 0);
    // Lowered outside, raised inside: the etched edge of the plates.
    qDrawShadeRect(&painter, frame, box->palette(), true, 1, 0);
    const QString caption = box->title();
    if (!caption.isEmpty()) {
      const QRect text(kCaptionLeft, 0, metrics.horizontalAdvance(caption), metrics.height());
      // The caption stands on the window colour, cutting the frame's top line.
      painter.fillRect(text, box->palette().window());
      painter.setPen(box->palette().color(box->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                          QPalette::WindowText));
      painter.setFont(box->font());
      painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
    }
    return true;
  }
};

}  // namespace

void DrawAsEtchedGroupBox(QGroupBox& box) {
  box.installEventFilter(new EtchedGroupBoxPainter(&box));
}

void FitLabelWidth(QLabel& label) {
  label.resize(std::max(label.width(), label.sizeHint().width()), label.height());
}

void CentreOnScreen(QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  QRect frame = window.frameGeometry();
  frame.moveCenter(area.center());
  window.move(frame.topLeft());
}

}  // namespace yarrowin::ui
