#include "ui/qt/Unit6.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QWindow>

#include "ui/logic/accessible_name.h"
#include "ui/logic/layout.h"
#include "ui/logic/main_window_sink.h"
#include "ui/logic/texts.h"
#include "ui/qt/window_style.h"

namespace yarrowin::ui {

namespace {

constexpr int kClientWidth = layout::kProgressClientWidth;
constexpr int kClientHeight = layout::kProgressClientHeight;

const layout::Control& LayoutOf(std::string_view name) {
  return layout::Find(layout::kProgressWindow, name);
}

QString Text(std::string_view name) { return QString::fromUtf8(LayoutOf(name).text); }

void Place(QWidget& widget, std::string_view name) {
  const layout::Control& c = LayoutOf(name);
  widget.setObjectName(QString::fromUtf8(c.name));
  widget.setGeometry(c.left, c.top, c.width, c.height);
}

// The designed width is the floor ShowPosition returns to before it fits the label to a new
// counter.
const int kLabel2MinWidth = LayoutOf("Label2").width;

}  // namespace

TForm6::TForm6(QWidget* parent)
    // A dialog: X11 window managers read the main window it belongs to only from dialogs.
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("Form6"));
  setWindowTitle(QString::fromUtf8(text::kProgressWindowCaption));
  setFont(WindowFont());
  setFixedSize(kClientWidth, kClientHeight);
  // Closing the progress window never ends the program; only the main window does.
  setAttribute(Qt::WA_QuitOnClose, false);

  Panel1 = new QFrame(this);
  Place(*Panel1, "Panel1");
  SetBevel(*Panel1, Bevel::kLoweredOuterRaisedInner);

  GroupBox1 = new QGroupBox(Text("GroupBox1"), Panel1);
  Place(*GroupBox1, "GroupBox1");
  GroupBox1->setFont(BoldWindowFont());
  DrawAsEtchedGroupBox(*GroupBox1);

  ProgressBar1 = new QProgressBar(GroupBox1);
  Place(*ProgressBar1, "ProgressBar1");
  ProgressBar1->setFont(WindowFont());
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  // Read out by the caption of its group, "Progress".
  ProgressBar1->setAccessibleName(
      QString::fromUtf8(AccessibleName(layout::kProgressWindow, LayoutOf("ProgressBar1"))));

  Label1 = new QLabel(Text("Label1"), GroupBox1);
  Place(*Label1, "Label1");
  Label1->setFont(WindowFont());
  FitLabelWidth(*Label1);

  Label2 = new QLabel(Text("Label2"), GroupBox1);
  Place(*Label2, "Label2");
  Label2->setFont(WindowFont());
  FitLabelWidth(*Label2);
  // The counter keeps the table's gap after the label's real width.
  Label2->move(
      layout::FollowingLeft(layout::kProgressWindow, LayoutOf("Label2"),
                            Label1->x() + Label1->width(), [](int value) { return value; }),
      Label2->y());

  SpeedButton1 = new QPushButton(Text("SpeedButton1"), GroupBox1);
  Place(*SpeedButton1, "SpeedButton1");
  SpeedButton1->setFont(WindowFont());
  // Cancel has the keyboard while the window is shown: Space or Enter presses it.
  SpeedButton1->setFocusPolicy(Qt::TabFocus);
  SpeedButton1->setAutoDefault(false);
  connect(SpeedButton1, &QPushButton::clicked, this, &TForm6::SpeedButton1Click);
}

void TForm6::BelongTo(QWidget& main) { main_ = &main; }

void TForm6::ShowProgress() {
  // Minimised when an earlier run ended, the window would show minimised again, and the user
  // would see neither the progress nor Cancel. Qt keeps a hidden window's minimised state, and
  // on X11 it maps the hidden window to take that state back, which shows it before it is
  // shown and without the states it asks for then (to stay on top); a new native window
  // starts in the normal state instead.
  if (windowState() & Qt::WindowMinimized) {
    destroy();
    setWindowState(windowState() & ~Qt::WindowMinimized);
  }
  // The main window is shown by now, so it has its native window. The window system reads the
  // transient parent each time the window is shown.
  if (main_ != nullptr && main_->windowHandle() != nullptr) {
    winId();
    windowHandle()->setTransientParent(main_->windowHandle());
  }
  show();
  raise();
  activateWindow();
  SpeedButton1->setFocus(Qt::OtherFocusReason);
}

void TForm6::SetRange(std::int32_t count) {
  ProgressBar1->setRange(0, BarMaximum(count));
  // The bar would otherwise keep a value that still fits the new range: one left at 40 would start
  // a run with a maximum of 100 at 40.
  ProgressBar1->setValue(0);
}

void TForm6::ShowPosition(std::int32_t position, const std::string& counter) {
  // QProgressBar ignores a value outside its range, so a position past the maximum leaves the bar
  // where it stands.
  ProgressBar1->setValue(position);
  Label2->setText(QString::fromLocal8Bit(counter));
  // The counter grows with the count, as a label sized to its text does.
  Label2->resize(kLabel2MinWidth, Label2->height());
  // FitLabelWidth never narrows a label, so without the reset above a long counter would leave its
  // width to the shorter ones after it.
  FitLabelWidth(*Label2);
  // Paints at once instead of queueing an update, so the step is seen even if the caller goes on
  // working without returning to the event loop.
  repaint();
}

// Qt counts a minimised window as visible, so minimising does not look like closing.
bool TForm6::IsShown() const { return isVisible(); }

void TForm6::CloseProgress() { close(); }

void TForm6::SpeedButton1Click() { close(); }

void TForm6::keyPressEvent(QKeyEvent* event) {
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == 0;
  // Escape cancels, as in every progress dialog; Enter presses the Cancel that has the
  // keyboard, as Space does (a push button that is no default takes Enter from nobody).
  if (plain && event->key() == Qt::Key_Escape) {
    SpeedButton1Click();
    return;
  }
  if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      SpeedButton1->hasFocus()) {
    SpeedButton1->animateClick();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TForm6::closeEvent(QCloseEvent* event) {
  // Closing only hides the window. A close that goes through would also destroy its native
  // window, and every run would then show a new one.
  event->ignore();
  hide();
}

void TForm6::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A spontaneous show comes from the window system, such as a restore after minimising; centring
  // then would undo a move by the user.
  if (!event->spontaneous()) CentreOnScreen(*this);
}

}  // namespace yarrowin::ui
