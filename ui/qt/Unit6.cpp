#include "ui/qt/Unit6.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

#include "ui/qt/window_style.h"

namespace yarrowin::ui {

namespace {
constexpr int kClientWidth = 338;
constexpr int kClientHeight = 94;
constexpr int kLabel2MinWidth = 28;
}  // namespace

TForm6::TForm6(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("Form6"));
  setWindowTitle(QStringLiteral("Bot Creation"));
  setFont(WindowFont());
  setFixedSize(kClientWidth, kClientHeight);
  // Closing the progress window never ends the program; only the main window does.
  setAttribute(Qt::WA_QuitOnClose, false);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(0, 0, kClientWidth, kClientHeight);
  SetBevel(*Panel1, Bevel::kLoweredOuterRaisedInner);

  GroupBox1 = new QGroupBox(QStringLiteral("Progress"), Panel1);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setGeometry(8, 8, 321, 77);
  GroupBox1->setFont(BoldWindowFont());

  ProgressBar1 = new QProgressBar(GroupBox1);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setGeometry(8, 20, 305, 17);
  ProgressBar1->setFont(WindowFont());
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);

  Label1 = new QLabel(QStringLiteral("Creating Bot:"), GroupBox1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(8, 44, 62, 14);
  Label1->setFont(WindowFont());
  FitLabelWidth(*Label1);

  Label2 = new QLabel(QStringLiteral("0 of 0"), GroupBox1);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setGeometry(72, 44, kLabel2MinWidth, 14);
  Label2->setFont(WindowFont());
  FitLabelWidth(*Label2);

  SpeedButton1 = new QPushButton(QStringLiteral("&Cancel"), GroupBox1);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setGeometry(224, 44, 89, 25);
  SpeedButton1->setFont(WindowFont());
  SpeedButton1->setFocusPolicy(Qt::NoFocus);
  SpeedButton1->setAutoDefault(false);
  connect(SpeedButton1, &QPushButton::clicked, this, &TForm6::SpeedButton1Click);
}

void TForm6::ShowProgress() {
  show();
  raise();
  activateWindow();
}

void TForm6::SetRange(std::int32_t count) {
  // An empty range (a count of 0) would turn the bar into a busy indicator; show it empty.
  ProgressBar1->setRange(0, std::max<std::int32_t>(count, 1));
  ProgressBar1->setValue(0);
}

void TForm6::ShowPosition(std::int32_t position, const QString& counter) {
  ProgressBar1->setValue(std::min(position, ProgressBar1->maximum()));
  Label2->setText(counter);
  // The counter grows with the count, as a label sized to its text does.
  Label2->resize(kLabel2MinWidth, Label2->height());
  FitLabelWidth(*Label2);
  repaint();
}

bool TForm6::IsShown() const { return isVisible(); }

void TForm6::SpeedButton1Click() { close(); }

void TForm6::closeEvent(QCloseEvent* event) {
  // Closing only hides the window. A close that goes through would also destroy its native
  // window, and every run would then show a new one.
  event->ignore();
  hide();
}

void TForm6::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) CentreOnScreen(*this);
}

}  // namespace yarrowin::ui
