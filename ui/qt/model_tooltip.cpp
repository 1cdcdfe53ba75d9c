#include "ui/qt/model_tooltip.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/logic/model_preview.h"
#include "ui/logic/tooltip_place.h"
#include "ui/qt/window_style.h"

namespace yarrowin::ui {

namespace {

// The picture in screen pixels for a screen of device pixel ratio `ratio`: each pixel a block
// of whole screen pixels, the zoom times the ratio rounded (a 2 x 2 block of a doubled icon is
// 4 x 4 at ratio 2, 3 x 3 at 1.5), so that the screen shows it as it is, never smoothed.
QImage ToImage(const ModelPreview& preview, qreal ratio) {
  if (!preview.picture) return {};
  const RgbaImage& picture = *preview.picture;
  QImage image(picture.width, picture.height, QImage::Format_RGBA8888);
  for (int y = 0; y < picture.height; ++y) {
    uchar* line = image.scanLine(y);
    const Rgba* row =
        &picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width)];
    for (std::size_t x = 0; x < static_cast<std::size_t>(picture.width); ++x) {
      line[4 * x] = row[x].r;
      line[4 * x + 1] = row[x].g;
      line[4 * x + 2] = row[x].b;
      line[4 * x + 3] = row[x].a;
    }
  }
  const int block = std::max(1, qRound(preview.zoom * ratio));
  if (block != 1) {
    image = image.scaled(picture.width * block, picture.height * block, Qt::IgnoreAspectRatio,
                         Qt::FastTransformation);
  }
  image.setDevicePixelRatio(ratio);
  return image;
}

// The place of the tooltip for the pointer at `pointer`, on the pointer's screen.
QPoint TipPosition(const QPoint& pointer, const QSize& size) {
  // No screen is found for a point outside all of them; the primary screen then stands in, and
  // without even that the tip gets a plain offset from the pointer.
  const QScreen* screen = QGuiApplication::screenAt(pointer);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return pointer + QPoint(kTooltipRight, kTooltipBelow);
  // The available area leaves out taskbars and the like, and its origin need not be 0, 0 when
  // there are several screens.
  const QRect work = screen->availableGeometry();
  const ScreenRect place = PlaceTooltip(pointer.x(), pointer.y(), size.width(), size.height(),
                                        {work.x(), work.y(), work.width(), work.height()});
  return {place.left, place.top};
}

}  // namespace

ModelTooltip::ModelTooltip(QWidget* parent)
    : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      picture_label_(new QLabel(this)),
      text_label_(new QLabel(this)) {
  setObjectName(QStringLiteral("ModelTooltip"));
  // Showing the tip must not activate it: the main window would be deactivated, and eventFilter
  // takes that as a reason to hide.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  setPalette(QToolTip::palette());
  setAutoFillBackground(true);
  setFont(WindowFont());
  picture_label_->setObjectName(QStringLiteral("ModelTooltipPicture"));
  text_label_->setObjectName(QStringLiteral("ModelTooltipText"));
  picture_label_->setAlignment(Qt::AlignCenter);
  text_label_->setTextFormat(Qt::PlainText);
  text_label_->setFont(WindowFont());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);
  layout->addWidget(picture_label_);
  layout->addWidget(text_label_);
  hide_timer_.setSingleShot(true);
  connect(&hide_timer_, &QTimer::timeout, this, &ModelTooltip::HideTip);
}

ModelTooltip::~ModelTooltip() {
  // The application object may already be gone when the tooltip is destroyed.
  if (QCoreApplication::instance() != nullptr) qApp->removeEventFilter(this);
}

void ModelTooltip::ShowPreview(const ModelPreview& preview, QWidget* area, const QRect& entry,
                               const QPoint& global_pos) {
  const QScreen* screen = QGuiApplication::screenAt(global_pos);
  picture_ = ToImage(preview, screen != nullptr ? screen->devicePixelRatio() : devicePixelRatio());
  picture_label_->setPixmap(picture_.isNull() ? QPixmap() : QPixmap::fromImage(picture_));
  picture_label_->setVisible(!picture_.isNull());
  text_label_->setText(
      QString::fromLocal8Bit(preview.text.data(), static_cast<qsizetype>(preview.text.size())));
  area_ = area;
  entry_ = entry;
  adjustSize();
  move(TipPosition(global_pos, size()));
  // Every event of the program passes here while the tip is up, as a tooltip's do, so that a
  // key press anywhere takes it away.
  qApp->installEventFilter(this);
  show();
  hide_timer_.start(kTooltipShownMs);
}

void ModelTooltip::HideTip() {
  hide_timer_.stop();
  qApp->removeEventFilter(this);
  area_ = nullptr;
  hide();
}

QString ModelTooltip::Text() const { return text_label_->text(); }

// Only watches: the base class returns false, so the click or key that ends the tip still reaches
// the control it was meant for.
bool ModelTooltip::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      // A modifier alone is the start of a shortcut, not yet a key press that ends a tip.
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt &&
          key != Qt::Key_Meta) {
        HideTip();
      }
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::WindowDeactivate:
    case QEvent::FocusOut:
      HideTip();
      break;
    case QEvent::Leave:
      // Events of every widget arrive here, so leaving some other widget must not end the tip.
      if (watched == area_) HideTip();
      break;
    case QEvent::MouseMove:
      // The position is in the receiving widget's coordinates and can be compared with entry_ only
      // when that widget is area_. Moves without a pressed button arrive only if area_ has mouse
      // tracking on. The position is rounded first: for an entry covering rows 0 to 19, y = 19.6
      // becomes 20 and hides the tip.
      if (watched == area_ &&
          !entry_.contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        HideTip();
      }
      break;
    default:
      break;
  }
  return QFrame::eventFilter(watched, event);
}

}  // namespace yarrowin::ui
