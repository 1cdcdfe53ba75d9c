#include "ui/qt/Unit5.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <exception>
#include <stdexcept>

#include "generator/catalogue.h"
#include "generator/platform.h"
#include "ui/qt/Unit6.h"
#include "ui/qt/dialogs.h"
#include "ui/qt/spin_edit.h"
#include "ui/qt/window_style.h"

namespace yarrowin::ui {

namespace {

constexpr int kClientWidth = 561;
constexpr int kClientHeight = 353;
constexpr int kItemHeight = 14;
// A line costs about 0.2 microseconds to draw and write. Painting the progress window costs
// far more, so it is painted about once per screen refresh; handling events costs about
// 0.7 microseconds even when none are pending, so they are handled about once per
// millisecond, which is still at once for a person's Cancel.
constexpr std::int64_t kPaintIntervalNs = 16'000'000;
constexpr std::int64_t kPumpIntervalNs = 1'000'000;

// The core's strings are bytes in the local 8-bit encoding.
QString ToQt(const std::string& bytes) { return QString::fromLocal8Bit(bytes); }
std::string ToBytes(const QString& text) { return text.toLocal8Bit().toStdString(); }

// List box rows of a fixed height, as the window's list boxes have.
class FixedItemHeight final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(kItemHeight);
    return size;
  }
};

QLabel* MakeLabel(const char* name, const QString& text, QWidget* parent, QRect geometry) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setGeometry(geometry);
  label->setFont(WindowFont());
  label->setTextFormat(Qt::PlainText);
  FitLabelWidth(*label);
  return label;
}

// A panel used as a framed caption or value display.
QLabel* MakePlate(const char* name, const QString& text, Bevel bevel, QWidget* parent,
                  QRect geometry) {
  auto* plate = new QLabel(text, parent);
  plate->setObjectName(QLatin1String(name));
  plate->setGeometry(geometry);
  plate->setFont(WindowFont());
  plate->setTextFormat(Qt::PlainText);
  plate->setAlignment(Qt::AlignCenter);
  SetBevel(*plate, bevel);
  return plate;
}

QPushButton* MakeButton(const char* name, const QString& text, QWidget* parent, QRect geometry,
                        const QFont& font) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(geometry);
  button->setFont(font);
  // Speed buttons never take the keyboard focus.
  button->setFocusPolicy(Qt::NoFocus);
  button->setAutoDefault(false);
  return button;
}

// A panel with a lowered bevel and a border of 2 holding a list box that fills it.
QListWidget* MakeFramedList(const char* panel_name, QFrame*& panel, const char* list_name,
                            QWidget* parent, QRect geometry) {
  panel = new QFrame(parent);
  panel->setObjectName(QLatin1String(panel_name));
  panel->setGeometry(geometry);
  SetBevel(*panel, Bevel::kLowered);
  constexpr int kInset = 1 + 2;  // the bevel, then the border
  auto* list = new QListWidget(panel);
  list->setObjectName(QLatin1String(list_name));
  list->setGeometry(kInset, kInset, geometry.width() - 2 * kInset, geometry.height() - 2 * kInset);
  list->setFont(WindowFont());
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setUniformItemSizes(true);
  list->setItemDelegate(new FixedItemHeight(list));
  return list;
}

QGroupBox* MakeGroupBox(const char* name, const QString& title, QWidget* parent, QRect geometry) {
  auto* box = new QGroupBox(title, parent);
  box->setObjectName(QLatin1String(name));
  box->setGeometry(geometry);
  // The caption is bold; every child sets the regular font again.
  box->setFont(BoldWindowFont());
  return box;
}

void SetItems(QListWidget& list, const std::vector<std::string>& items) {
  list.clear();
  // In one insertion: thousands of models are listed at start-up.
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(items.size()));
  for (const std::string& item : items) texts.append(ToQt(item));
  list.addItems(texts);
}

// The highlighted row of a single-selection list box, or -1.
int HighlightedRow(const QListWidget& list) {
  const QList<QListWidgetItem*> items = list.selectedItems();
  return items.isEmpty() ? -1 : list.row(items.front());
}

}  // namespace

TForm5::TForm5(std::string program_path, const DirectoryReader& reader, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint),
      program_path_(std::move(program_path)),
      reader_(reader),
      dialogs_(&QtDialogs()) {
  setObjectName(QStringLiteral("Form5"));
  setWindowTitle(QStringLiteral("Yarrowin v0.2.1 for Gladiator! by +Pendrosk+"));
  setFont(WindowFont());
  setFixedSize(kClientWidth, kClientHeight);

  const QFont regular = WindowFont();
  const QFont bold = BoldWindowFont();

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(0, 0, kClientWidth, kClientHeight);
  SetBevel(*Panel1, Bevel::kLoweredOuterRaisedInner);

  GroupBox1 = MakeGroupBox("GroupBox1", QStringLiteral("General"), Panel1, {8, 8, 265, 97});
  Label1 = MakeLabel("Label1", QStringLiteral("Number of Random Bots to create"), GroupBox1,
                     {16, 24, 163, 14});
  SpinEdit1 = new TSpinEdit(GroupBox1);
  SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
  SpinEdit1->setGeometry(192, 20, 57, 23);
  SpinEdit1->setFont(regular);
  SpinEdit1->SetIncrement(10);
  SpinEdit1->SetBounds(0, 0);
  SpinEdit1->SetValue(50);
  Panel2 = MakePlate("Panel2", QStringLiteral("Filename"), Bevel::kLoweredOuterRaisedInner,
                     GroupBox1, {16, 56, 73, 25});
  Panel3 = MakePlate("Panel3", QStringLiteral("bots2.txt"), Bevel::kLowered, GroupBox1,
                     {96, 56, 121, 25});
  SpeedButton1 =
      MakeButton("SpeedButton1", QStringLiteral("..."), GroupBox1, {224, 56, 25, 25}, regular);
  SpeedButton1->setToolTip(QStringLiteral("Select new filename to save as"));

  GroupBox2 = MakeGroupBox("GroupBox2", QStringLiteral("Parameters"), Panel1, {8, 112, 265, 201});
  Label3 = MakeLabel("Label3", QStringLiteral("Available Models"), GroupBox2, {16, 24, 81, 14});
  Label4 = MakeLabel("Label4", QStringLiteral("Use these only"), GroupBox2, {152, 24, 72, 14});
  ListBox1 = MakeFramedList("Panel7", Panel7, "ListBox1", GroupBox2, {16, 40, 97, 145});
  ListBox2 = MakeFramedList("Panel8", Panel8, "ListBox2", GroupBox2, {152, 40, 97, 145});
  // The arrow buttons keep the group box's bold font.
  SpeedButton8 =
      MakeButton("SpeedButton8", QStringLiteral(">>"), GroupBox2, {120, 48, 25, 25}, bold);
  SpeedButton8->setToolTip(QStringLiteral("Add all"));
  SpeedButton3 =
      MakeButton("SpeedButton3", QStringLiteral(">"), GroupBox2, {120, 80, 25, 25}, bold);
  SpeedButton3->setToolTip(QStringLiteral("Add Selected"));
  SpeedButton4 =
      MakeButton("SpeedButton4", QStringLiteral("<"), GroupBox2, {120, 112, 25, 25}, bold);
  SpeedButton4->setToolTip(QStringLiteral("Remove Selected"));
  SpeedButton7 =
      MakeButton("SpeedButton7", QStringLiteral("<<"), GroupBox2, {120, 144, 25, 25}, bold);
  SpeedButton7->setToolTip(QStringLiteral("Remove All"));

  GroupBox4 = MakeGroupBox("GroupBox4", QStringLiteral("Bot Name File"), Panel1, {288, 8, 265, 97});
  Label2 = MakeLabel("Label2", QStringLiteral("File to read random Bot names from..."), GroupBox4,
                     {16, 24, 180, 14});
  Panel4 = MakePlate("Panel4", QStringLiteral("Filename"), Bevel::kLoweredOuterRaisedInner,
                     GroupBox4, {16, 56, 73, 25});
  Panel5 = MakePlate("Panel5", QStringLiteral("botnames.dat"), Bevel::kLowered, GroupBox4,
                     {96, 56, 121, 25});
  SpeedButton2 =
      MakeButton("SpeedButton2", QStringLiteral("..."), GroupBox4, {224, 56, 25, 25}, regular);
  SpeedButton2->setToolTip(QStringLiteral("Select new names file"));

  GroupBox5 = MakeGroupBox("GroupBox5", QStringLiteral("Misc."), Panel1, {288, 112, 265, 201});
  Panel9 = MakePlate("Panel9", QStringLiteral("DLL"), Bevel::kLowered, GroupBox5, {16, 24, 73, 25});
  Edit2 = new QLineEdit(QStringLiteral("gladiator.dll"), GroupBox5);
  Edit2->setObjectName(QStringLiteral("Edit2"));
  Edit2->setGeometry(96, 24, 153, 22);
  Edit2->setFont(regular);
  Edit2->setEnabled(false);
  Panel6 =
      MakePlate("Panel6", QStringLiteral("Source"), Bevel::kLowered, GroupBox5, {16, 56, 73, 25});
  Edit1 = new QLineEdit(QStringLiteral("bots/chardemo.c"), GroupBox5);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setGeometry(96, 56, 153, 22);
  Edit1->setFont(regular);
  Edit1->setEnabled(false);
  Panel10 = MakePlate("Panel10", QStringLiteral("Profiles"), Bevel::kLowered, GroupBox5,
                      {16, 88, 73, 25});
  ListBox4 = MakeFramedList("Panel11", Panel11, "ListBox4", GroupBox5, {96, 88, 153, 97});
  SetItems(*ListBox4, kDefaultProfiles);
  ListBox4->setEnabled(false);

  SpeedButton6 =
      MakeButton("SpeedButton6", QStringLiteral("&Close"), Panel1, {384, 320, 73, 25}, regular);
  SpeedButton5 = MakeButton("SpeedButton5", QStringLiteral("C&reate List"), Panel1,
                            {464, 320, 89, 25}, regular);

  const auto on_click = [this](QPushButton* button, void (TForm5::*handler)()) {
    connect(button, &QPushButton::clicked, this,
            [this, handler] { Handle([&] { (this->*handler)(); }); });
  };
  on_click(SpeedButton8, &TForm5::SpeedButton8Click);
  on_click(SpeedButton3, &TForm5::SpeedButton3Click);
  on_click(SpeedButton4, &TForm5::SpeedButton4Click);
  on_click(SpeedButton7, &TForm5::SpeedButton7Click);
  on_click(SpeedButton1, &TForm5::SpeedButton1Click);
  on_click(SpeedButton2, &TForm5::SpeedButton2Click);
  on_click(SpeedButton6, &TForm5::SpeedButton6Click);
  on_click(SpeedButton5, &TForm5::SpeedButton5Click);
}

template <typename Handler>
void TForm5::Handle(Handler&& handler) {
  // The one place where whatever leaves a handler is reported; Qt must never see it.
  try {
    handler();
  } catch (const RunStopped& stopped) {
    // Asked from outside to stop: the run left the earlier list as it was; no box, the
    // program ends.
    QCoreApplication::exit(128 + stopped.reason());
  } catch (const std::exception& error) {
    ReportError(QString::fromLocal8Bit(error.what()));
  } catch (...) {
    ReportError(QStringLiteral("Unknown error"));
  }
}

void TForm5::ReportError(const QString& text) {
  // A run that failed gives the window back before its error is shown.
  if (!running_ && !isEnabled()) setEnabled(true);
  dialogs_->Error(this, ErrorReportText(text));
}

RunSettings TForm5::CurrentSettings() const {
  RunSettings settings;
  settings.list_file_name = ToBytes(Panel3->text());
  settings.names_file_name = ToBytes(Panel5->text());
  settings.bot_count = SpinEdit1->Value();
  settings.selected_models = selected_models_;
  settings.dll = ToBytes(Edit2->text());
  settings.source = ToBytes(Edit1->text());
  settings.profiles.clear();
  for (int row = 0; row < ListBox4->count(); ++row) {
    settings.profiles.push_back(ToBytes(ListBox4->item(row)->text()));
  }
  return settings;
}

void TForm5::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous() || shown_) return;
  shown_ = true;
  CentreOnScreen(*this);
  Handle([this] { FormShow(); });
}

void TForm5::closeEvent(QCloseEvent* event) {
  // While a run is under way the window is disabled and refuses to close.
  if (running_ || !isEnabled()) {
    event->ignore();
    return;
  }
  event->accept();
}

void TForm5::FormShow() {
  paths_ = DeriveInstallPaths(program_path_);
  available_models_.clear();
  selected_models_.clear();
  ListBox1->clear();
  ListBox2->clear();
  available_models_ = ListModels(paths_, reader_);
  SetItems(*ListBox1, available_models_);
  random_.SeedFromClock();
  selected_models_ = DefaultPreselection(available_models_);
  ShowSelected();
}

void TForm5::ShowSelected() { SetItems(*ListBox2, selected_models_); }

void TForm5::SpeedButton8Click() {
  selected_models_ = available_models_;
  ShowSelected();
}

void TForm5::SpeedButton3Click() {
  const int row = HighlightedRow(*ListBox1);
  if (row < 0) return;
  const std::string& model = available_models_.at(static_cast<std::size_t>(row));
  if (ContainsNoCase(selected_models_, model)) return;
  selected_models_.push_back(model);
  ListBox2->addItem(ToQt(model));
}

void TForm5::SpeedButton4Click() {
  const int row = HighlightedRow(*ListBox2);
  if (row < 0) return;
  selected_models_.erase(selected_models_.begin() + row);
  delete ListBox2->takeItem(row);
  // Nothing stays highlighted after a delete, so a second "<" removes nothing more.
  ListBox2->clearSelection();
  ListBox2->setCurrentItem(nullptr);
}

void TForm5::SpeedButton7Click() {
  selected_models_.clear();
  ShowSelected();
}

void TForm5::SpeedButton1Click() {
  const QString current = Panel3->text();
  const QString entered =
      dialogs_
          ->Input(this, QStringLiteral("User Entry"),
                  QStringLiteral("Please enter Filename of new Bot List"), current)
          .value_or(current);
  const std::string name = NormaliseListFileName(ToBytes(entered));
  Panel3->setText(ToQt(name));
  if (platform::FileExists(ListFilePath(paths_, name))) {
    dialogs_->Notice(this,
                     QStringLiteral(" Warning: This file already exists and will be overwritten "));
  }
}

void TForm5::SpeedButton2Click() {
  const QString current = Panel5->text();
  const QString entered =
      dialogs_
          ->Input(this, QStringLiteral("User Entry"),
                  QStringLiteral("Please enter Filename of Bot name file"), current)
          .value_or(current);
  const std::string name = NormaliseNamesFileName(ToBytes(entered));
  Panel5->setText(ToQt(name));
  if (!platform::FileExists(NamesFilePath(paths_, name))) {
    dialogs_->Notice(this, QStringLiteral(" Warning: This file does not exist! "));
  }
}

void TForm5::SpeedButton6Click() { close(); }

void TForm5::SpeedButton5Click() {
  // The disabled window is what stops a second run, but a shortcut can still reach it while
  // the run handles events.
  if (running_ || !isEnabled()) return;
  running_ = true;
  struct RunEnd {
    TForm5& form;
    ~RunEnd() {
      form.running_ = false;
      form.setEnabled(true);
    }
  } run_end{*this};
  BotListRun(CurrentSettings(), paths_, *this, random_, reader_, names_);
}

void TForm5::ShowNotice(const std::string& text) { dialogs_->Notice(this, ToQt(text)); }

void TForm5::BeginProgress(std::int32_t count) {
  if (form6_ == nullptr) throw std::logic_error("The progress window is missing");
  position_ = 0;
  progress_pending_ = false;
  form6_->ShowProgress();
  setEnabled(false);
  form6_->SetRange(count);
  run_clock_.start();
  first_line_ = true;
  pump_due_ = false;
}

void TForm5::StepProgress(std::int32_t index, std::int32_t count) {
  ++position_;
  shown_index_ = index;
  shown_count_ = count;
  progress_pending_ = true;
  // One reading of the clock a line serves both the painting and the event handling.
  const std::int64_t now = run_clock_.nsecsElapsed();
  // The first line is always shown, so the previous run's counter goes at once, and so is
  // the last.
  if (first_line_ || index == count - 1 || now - last_paint_ns_ >= kPaintIntervalNs) {
    FlushProgress();
    last_paint_ns_ = now;
  }
  if (first_line_ || now - last_pump_ns_ >= kPumpIntervalNs) {
    pump_due_ = true;
    last_pump_ns_ = now;
  }
  first_line_ = false;
}

void TForm5::FlushProgress() {
  if (!progress_pending_) return;
  progress_pending_ = false;
  form6_->ShowPosition(position_, QStringLiteral("%1 of %2").arg(shown_index_).arg(shown_count_));
}

bool TForm5::ProgressOpen() { return form6_->IsShown(); }

void TForm5::RestoreMainWindow() {
  // The bar and the counter keep the last line's values while the window is hidden.
  FlushProgress();
  setEnabled(true);
}

void TForm5::PumpMessages() {
  if (!pump_due_) return;
  pump_due_ = false;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TForm5::EndProgress() {
  FlushProgress();
  form6_->close();
  setEnabled(true);
  raise();
  activateWindow();
}

}  // namespace yarrowin::ui
