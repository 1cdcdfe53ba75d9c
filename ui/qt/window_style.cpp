#include "ui/qt/window_style.h"

#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace yarrowin::ui {

namespace {

// The family of the fonts built into the program. The fixed layout's text widths are this
// font's, so the system's own fonts (or their absence) never change it.
const QString& CarriedFamily() {
  static const QString family = [] {
    for (const char* file :
         {":/fonts/LiberationSans-Regular.ttf", ":/fonts/LiberationSans-Bold.ttf"})
      QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    return QStringLiteral("Liberation Sans");
  }();
  return family;
}

}  // namespace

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
