/*
 * Builds the main window from the layout table and carries out what the window rules ask of it,
 * leaving the decisions to rules_. A click, key press or double-click arrives at a slot or at
 * eventFilter, which reads the highlighted row and calls a rule; the rule answers through the view
 * methods at the end, which change the lists, captions, boxes and pointer. The constructor has to
 * finish before the first show, because that show runs the rules' start-up, which fills the
 * controls. During a run blocked_ is set, and an event filter on the whole application turns user
 * input away from this window while it goes on painting. Text crosses between Qt and the rules as
 * local 8-bit bytes.
 */
#include "ui/qt/Unit5.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QFrame>
#include <QGroupBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>

#include "ui/logic/accessible_name.h"
#include "ui/logic/layout.h"
#include "ui/logic/texts.h"
#include "ui/qt/dialogs.h"
#include "ui/qt/list_box_items.h"
#include "ui/qt/model_tooltip.h"
#include "ui/qt/spin_edit.h"
#include "ui/qt/window_style.h"

namespace yarrowin::ui {

namespace {

// The core's strings are bytes in the local 8-bit encoding.
QString ToQt(const std::string& bytes) { return QString::fromLocal8Bit(bytes); }
// The length goes along because a string_view need not end in a null byte.
QString ToQt(std::string_view bytes) {
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
// Not a sure inverse of ToQt: bytes that are invalid in the local encoding are replaced on the way
// in and do not come back. Model entries are therefore passed to the rules by row, not by shown
// text.
std::string ToBytes(const QString& text) { return text.toLocal8Bit().toStdString(); }

const layout::Control& LayoutOf(std::string_view name) {
  return layout::Find(layout::kMainWindow, name);
}

// setGeometry counts from the parent's top left corner, so a control has to be made with the
// parent that its layout entry is measured from.
QRect Geometry(const layout::Control& c) { return {c.left, c.top, c.width, c.height}; }

// Whatever is not kLowered gets the double bevel, so a value added to layout::Bevel would land
// there without a compile error.
Bevel ToBevel(layout::Bevel bevel) {
  return bevel == layout::Bevel::kLowered ? Bevel::kLowered : Bevel::kLoweredOuterRaisedInner;
}

// The main window as assistive technology sees it: unavailable while a run turns its input
// away, although it keeps its look.
class MainWindowAccessible final : public QAccessibleWidget {
 public:
  explicit MainWindowAccessible(TForm5& form) : QAccessibleWidget(&form), form_(form) {}
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    // The flag is added to what Qt reports and never cleared here, so a window disabled in the
    // ordinary way still reads as disabled.
    if (!form_.MainEnabled()) state.disabled = true;
    return state;
  }

 private:
  TForm5& form_;
};

// Decides by the object itself, not by the class name Qt passes. Null means "not mine", and Qt
// goes on to ask its other factories.
QAccessibleInterface* MainWindowAccessibleFactory(const QString& /*class_name*/, QObject* object) {
  auto* form = qobject_cast<TForm5*>(object);
  return form != nullptr ? new MainWindowAccessible(*form) : nullptr;
}

// List box rows of a fixed height, as the window's list boxes have.
class FixedItemHeight final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The width stays as the style measured it from the text; the height alone is replaced.
    size.setHeight(layout::kListItemHeight);
    return size;
  }
};

// What assistive technology announces for a control the user works: the words beside it, or
// its caption or hint (the frames and plates are named by their own text).
void NameForAssistiveTechnology(QWidget& widget, const layout::Control& c) {
  widget.setAccessibleName(ToQt(AccessibleName(layout::kMainWindow, c)));
}

// Hands back the widget under its own type, so that creation and placing fit in one expression.
// The object name matters beyond debugging: the tab order is built by looking controls up by it.
template <typename Widget>
Widget* Named(Widget* widget, const layout::Control& c) {
  widget->setObjectName(ToQt(c.name));
  widget->setGeometry(Geometry(c));
  if (!c.hint.empty()) widget->setToolTip(ToQt(c.hint));
  if (c.disabled) widget->setEnabled(false);
  return widget;
}

QLabel* MakeLabel(std::string_view name, QWidget* parent) {
  const layout::Control& c = LayoutOf(name);
  auto* label = Named(new QLabel(ToQt(c.text), parent), c);
  label->setFont(WindowFont());
  label->setTextFormat(Qt::PlainText);
  // Comes last, as the width a text needs depends on the font and on whether it is read as plain
  // text.
  FitLabelWidth(*label);
  return label;
}

// A panel used as a framed caption or value display.
QLabel* MakePlate(std::string_view name, QWidget* parent) {
  const layout::Control& c = LayoutOf(name);
  auto* plate = Named(new QLabel(ToQt(c.text), parent), c);
  plate->setFont(WindowFont());
  // Panel3 and Panel5 show file names the user typed. Left to guess, QLabel would render a name
  // that looks like markup as rich text.
  plate->setTextFormat(Qt::PlainText);
  plate->setAlignment(Qt::AlignCenter);
  SetBevel(*plate, ToBevel(c.bevel));
  return plate;
}

QPushButton* MakeButton(std::string_view name, QWidget* parent) {
  const layout::Control& c = LayoutOf(name);
  auto* button = Named(new QPushButton(ToQt(c.text), parent), c);
  // The arrow buttons keep the group box's bold font.
  button->setFont(c.bold ? BoldWindowFont() : WindowFont());
  // Tab reaches the button; a click leaves the keyboard where the user had it.
  button->setFocusPolicy(Qt::TabFocus);
  button->setAutoDefault(false);
  NameForAssistiveTechnology(*button, c);
  return button;
}

// A panel with a lowered bevel and a border holding a list box that fills it.
template <typename List>
List* MakeFramedList(std::string_view panel_name, QFrame*& panel, std::string_view list_name,
                     QWidget* parent) {
  // Two results: the frame goes out through `panel`, the list is returned. The list is the frame's
  // child, so its layout position counts from the frame.
  const layout::Control& p = LayoutOf(panel_name);
  panel = Named(new QFrame(parent), p);
  SetBevel(*panel, ToBevel(p.bevel));
  const layout::Control& c = LayoutOf(list_name);
  auto* list = new List(panel);
  // These steps repeat those of Named except for the tooltip, so a hint in the list's layout entry
  // is not shown.
  list->setObjectName(ToQt(c.name));
  list->setGeometry(Geometry(c));
  list->setFont(WindowFont());
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  // The view measures one row and takes it for all, which spares it thousands of measurements. It
  // relies on FixedItemHeight giving every row the same height.
  list->setUniformItemSizes(true);
  // The view does not take ownership of a delegate; making it a child of the list is what gets it
  // deleted.
  list->setItemDelegate(new FixedItemHeight(list));
  if (c.disabled) list->setEnabled(false);
  NameForAssistiveTechnology(*list, c);
  return list;
}

QGroupBox* MakeGroupBox(std::string_view name, QWidget* parent) {
  const layout::Control& c = LayoutOf(name);
  auto* box = Named(new QGroupBox(ToQt(c.text), parent), c);
  // The caption is bold; every child sets the regular font again.
  box->setFont(BoldWindowFont());
  DrawAsEtchedGroupBox(*box);
  return box;
}

QLineEdit* MakeEdit(std::string_view name, QWidget* parent) {
  const layout::Control& c = LayoutOf(name);
  auto* edit = Named(new QLineEdit(ToQt(c.text), parent), c);
  edit->setFont(WindowFont());
  NameForAssistiveTechnology(*edit, c);
  return edit;
}

// A model list: its entries in a model of their own, which takes thousands of models at
// start-up in one step.
QListView* MakeModelList(std::string_view panel_name, QFrame*& panel, std::string_view list_name,
                         QWidget* parent, ListBoxItems*& items) {
  auto* list = MakeFramedList<QListView>(panel_name, panel, list_name, parent);
  // Owned by the list as its child, since setModel takes no ownership; the caller's pointer is
  // good for as long as the list lives.
  items = new ListBoxItems(list);
  // This also gives the list the selection model for these items, which HighlightedRow uses
  // without a null check.
  list->setModel(items);
  return list;
}

// The highlighted row of a single-selection list box, or -1.
int HighlightedRow(const QListView& list) {
  // Asks for the selection, not the current index: a row can hold the keyboard position without
  // being selected, and that counts as none here.
  const QModelIndexList rows = list.selectionModel()->selectedIndexes();
  return rows.isEmpty() ? -1 : rows.front().row();
}

}  // namespace

// The rules receive this window before any of its controls exist. That works because they call
// nothing on it until Start, so no rule that touches the view may run before the body below is
// done.
TForm5::TForm5(std::string program_path, ProgressView& progress, const DirectoryReader& reader,
               QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint),
      dialogs_(&QtDialogs()),
      rules_(std::move(program_path), *this, progress, reader) {
  setObjectName(QStringLiteral("Form5"));
  // A function-local static runs its initialiser once per process, so further windows do not
  // install the factory again.
  static const bool accessible_installed = [] {
    QAccessible::installFactory(MainWindowAccessibleFactory);
    return true;
  }();
  (void)accessible_installed;
  setWindowTitle(ToQt(text::kMainWindowCaption));
  setFont(WindowFont());
  setFixedSize(layout::kMainClientWidth, layout::kMainClientHeight);

  const layout::Control& panel = LayoutOf("Panel1");
  Panel1 = Named(new QFrame(this), panel);
  SetBevel(*Panel1, ToBevel(panel.bevel));

  GroupBox1 = MakeGroupBox("GroupBox1", Panel1);
  Label1 = MakeLabel("Label1", GroupBox1);
  const layout::Control& spin = LayoutOf("SpinEdit1");
  SpinEdit1 = Named(new TSpinEdit(GroupBox1), spin);
  SpinEdit1->setFont(WindowFont());
  SpinEdit1->SetIncrement(kBotCountIncrement);
  // A minimum and maximum of 0: no bounds.
  SpinEdit1->SetBounds(0, 0);
  SpinEdit1->SetValue(ReadInteger(spin.text));
  NameForAssistiveTechnology(*SpinEdit1, spin);
  Panel2 = MakePlate("Panel2", GroupBox1);
  Panel3 = MakePlate("Panel3", GroupBox1);
  SpeedButton1 = MakeButton("SpeedButton1", GroupBox1);

  GroupBox2 = MakeGroupBox("GroupBox2", Panel1);
  Label3 = MakeLabel("Label3", GroupBox2);
  Label4 = MakeLabel("Label4", GroupBox2);
  // "Panel7" in quotes names the layout entry; Panel7 and available_items_ are members that the
  // call fills in.
  ListBox1 = MakeModelList("Panel7", Panel7, "ListBox1", GroupBox2, available_items_);
  ListBox2 = MakeModelList("Panel8", Panel8, "ListBox2", GroupBox2, selected_items_);
  SpeedButton8 = MakeButton("SpeedButton8", GroupBox2);
  SpeedButton3 = MakeButton("SpeedButton3", GroupBox2);
  SpeedButton4 = MakeButton("SpeedButton4", GroupBox2);
  SpeedButton7 = MakeButton("SpeedButton7", GroupBox2);

  GroupBox4 = MakeGroupBox("GroupBox4", Panel1);
  Label2 = MakeLabel("Label2", GroupBox4);
  Panel4 = MakePlate("Panel4", GroupBox4);
  Panel5 = MakePlate("Panel5", GroupBox4);
  SpeedButton2 = MakeButton("SpeedButton2", GroupBox4);

  GroupBox5 = MakeGroupBox("GroupBox5", Panel1);
  Panel9 = MakePlate("Panel9", GroupBox5);
  Edit2 = MakeEdit("Edit2", GroupBox5);
  Panel6 = MakePlate("Panel6", GroupBox5);
  Edit1 = MakeEdit("Edit1", GroupBox5);
  Panel10 = MakePlate("Panel10", GroupBox5);
  ListBox4 = MakeFramedList<QListWidget>("Panel11", Panel11, "ListBox4", GroupBox5);
  // The list box is where the profiles live from now on: ProfileItems reads them back from its
  // rows when a run needs them.
  for (const std::string& profile : kDefaultProfiles) ListBox4->addItem(ToQt(profile));

  SpeedButton6 = MakeButton("SpeedButton6", Panel1);
  SpeedButton5 = MakeButton("SpeedButton5", Panel1);

  const auto on_click = [this](QPushButton* button, void (TForm5::*handler)()) {
    // The signal carries a checked flag that the handlers do not take; Qt drops the surplus
    // argument.
    connect(button, &QPushButton::clicked, this, handler);
  };
  on_click(SpeedButton8, &TForm5::SpeedButton8Click);
  on_click(SpeedButton3, &TForm5::SpeedButton3Click);
  on_click(SpeedButton4, &TForm5::SpeedButton4Click);
  on_click(SpeedButton7, &TForm5::SpeedButton7Click);
  on_click(SpeedButton1, &TForm5::SpeedButton1Click);
  on_click(SpeedButton2, &TForm5::SpeedButton2Click);
  on_click(SpeedButton6, &TForm5::SpeedButton6Click);
  on_click(SpeedButton5, &TForm5::SpeedButton5Click);

  // Tab and Shift+Tab visit the controls in reading order.
  for (std::size_t i = 1; i < layout::kMainTabOrder.size(); ++i) {
    // The chain is linked pair by pair from the front: for A, B, C the calls are (A, B), then (B,
    // C). It has to follow the making of the controls, as the names in the table are looked up
    // among the children that exist.
    setTabOrder(findChild<QWidget*>(ToQt(layout::kMainTabOrder[i - 1])),
                findChild<QWidget*>(ToQt(layout::kMainTabOrder[i])));
  }
  // Enter presses a focused button, as Space does.
  for (QPushButton* button : findChildren<QPushButton*>()) button->installEventFilter(this);
  // Enter, Delete and a double-click move the models between the lists.
  for (QListView* list : {ListBox1, ListBox2}) {
    // Keys go to the list itself, while tooltip and mouse events go to its viewport, hence the
    // second filter on the viewport further down.
    list->installEventFilter(this);
    connect(list, &QListView::doubleClicked, this, [this, list](const QModelIndex& entry) {
      rules_.MoveModel(list == ListBox1 ? ModelList::kAvailable : ModelList::kSelected,
                       entry.row());
    });
  }

  // The model lists show a tooltip of their own; the pointer's moves are followed so that it
  // goes when the pointer moves off its entry.
  model_tip_ = new ModelTooltip(this);
  for (QListView* list : {ListBox1, ListBox2}) {
    // Without tracking, Qt reports moves only while a button is held down.
    list->viewport()->setMouseTracking(true);
    list->viewport()->installEventFilter(this);
  }
}

TForm5::~TForm5() {
  // The override cursor belongs to the application, not to this window, and would outlive it as a
  // wait pointer.
  if (busy_) QApplication::restoreOverrideCursor();
}

void TForm5::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous shows come from the window system, for instance when a minimised window is
  // restored, and are no start-up.
  if (event->spontaneous()) return;
  FormShow();
}

// The close box and CloseMain both end up here, so CloseQuery is asked whichever way the close
// began.
void TForm5::closeEvent(QCloseEvent* event) {
  if (rules_.CloseQuery()) {
    event->accept();
  } else {
    event->ignore();
  }
}

namespace {

// What the user does to a window: while a run is under way the main window turns it away.
bool IsUserInput(const QEvent& event) {
  switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    // Keeps model previews from being read and shown in the middle of a run.
    case QEvent::ToolTip:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::DragEnter:
    case QEvent::Drop:
      return true;
    // Paint, timer and close events pass, so the window keeps redrawing during a run and a close
    // still reaches closeEvent, where CloseQuery decides.
    default:
      return false;
  }
}

ListKey ListKeyOf(const QKeyEvent& key) {
  // The keypad's Enter arrives with KeypadModifier and must count as Enter, so that bit is masked
  // out. Any other modifier makes the key the list's own: Shift+Delete leaves the Shift bit
  // standing and gives kOther.
  if (key.modifiers() & ~Qt::KeypadModifier) return ListKey::kOther;
  switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return ListKey::kEnter;
    case Qt::Key_Delete:
      return ListKey::kDelete;
    default:
      return ListKey::kOther;
  }
}

}  // namespace

// Serves three installations at once: on the application while blocked_ is set, on the buttons and
// lists for keys, and on the list viewports for tooltips. Returning true ends the event's journey;
// false lets the watched object handle it.
bool TForm5::eventFilter(QObject* watched, QEvent* event) {
  if (blocked_ && IsUserInput(*event)) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // isAncestorOf stops at window borders, so a message box or other window parented to this one
    // is not covered and keeps its input. Events for objects that are not widgets pass as well.
    if (widget != nullptr && (widget == this || isAncestorOf(widget))) return true;
  }
  if (event->type() == QEvent::KeyPress) {
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (watched == ListBox1 || watched == ListBox2) {
      auto* list = static_cast<QListView*>(watched);
      // The rule's answer doubles as the filter's: true swallows the key, false leaves it to the
      // list for moving the highlight or typing to find.
      return rules_.ModelListKey(list == ListBox1 ? ModelList::kAvailable : ModelList::kSelected,
                                 ListKeyOf(key), HighlightedRow(*list));
    }
    if (auto* button = qobject_cast<QPushButton*>(watched);
        button != nullptr && ListKeyOf(key) == ListKey::kEnter) {
      // The button is shown pressed first and clicked a moment later, so its handler runs after
      // this event is finished. While the filter sits on the application, focused buttons of other
      // windows are served here too.
      button->animateClick();
      return true;
    }
  }
  if (event->type() == QEvent::ToolTip) {
    for (QListView* list : {ListBox1, ListBox2}) {
      if (watched != list->viewport()) continue;
      const auto* help = static_cast<QHelpEvent*>(event);
      ShowModelTip(*list, help->pos(), help->globalPos());
      // Taken even when the pointer is over no entry, so that Qt does not follow with a tooltip of
      // its own.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// `pos` is in viewport coordinates, which indexAt and visualRect work in; `global_pos` is the same
// point on the screen.
void TForm5::ShowModelTip(QListView& list, const QPoint& pos, const QPoint& global_pos) {
  const QModelIndex item = list.indexAt(pos);
  // The pointer is over the empty space below the last entry.
  if (!item.isValid()) {
    model_tip_->HideTip();
    return;
  }
  const QRect entry = list.visualRect(item);
  const ModelList which = &list == ListBox1 ? ModelList::kAvailable : ModelList::kSelected;
  // Showing a tip may read files for the first time. Handle catches what that throws, as an
  // exception must not travel through Qt's event loop.
  rules_.Handle([&] {
    model_tip_->ShowPreview(rules_.PreviewOfEntry(which, item.row()), list.viewport(), entry,
                            global_pos);
  });
}

void TForm5::FormShow() {
  // Centred when first shown, as the start-up runs only then.
  if (!rules_.Started()) CentreOnScreen(*this);
  // Has to follow the check above, which would otherwise find the rules started and leave the
  // window uncentred.
  rules_.Start();
}

void TForm5::SpeedButton8Click() { rules_.AddAllModels(); }
void TForm5::SpeedButton3Click() { rules_.AddHighlightedModel(HighlightedRow(*ListBox1)); }
void TForm5::SpeedButton4Click() { rules_.RemoveHighlightedModel(HighlightedRow(*ListBox2)); }
void TForm5::SpeedButton7Click() { rules_.RemoveAllModels(); }
void TForm5::SpeedButton1Click() { rules_.ChooseListFile(); }
void TForm5::SpeedButton2Click() { rules_.ChooseNamesFile(); }
void TForm5::SpeedButton6Click() { rules_.Close(); }
void TForm5::SpeedButton5Click() { rules_.CreateList(); }

void TForm5::SetAvailableItems(const std::vector<std::string>& items) {
  available_items_->SetItems(items);
}

void TForm5::SetSelectedItems(const std::vector<std::string>& items) {
  selected_items_->SetItems(items);
}

void TForm5::AppendSelectedItem(const std::string& item) { selected_items_->Append(item); }

void TForm5::DeleteSelectedItem(int row) {
  selected_items_->Delete(row);
  // When the current row is removed, Qt moves the highlight to a neighbour, and another press of
  // "<" would delete that one unasked. Both the selection and the current index are cleared, and
  // only after the deletion, which is what moves them.
  ListBox2->clearSelection();
  ListBox2->setCurrentIndex(QModelIndex());
}

void TForm5::SetListFileCaption(const std::string& name) { Panel3->setText(ToQt(name)); }
void TForm5::SetNamesFileCaption(const std::string& name) { Panel5->setText(ToQt(name)); }
// Handed over as typed, which may be empty or no number; the view does not judge it.
std::string TForm5::BotCountText() const { return ToBytes(SpinEdit1->text()); }
std::string TForm5::DllText() const { return ToBytes(Edit2->text()); }
std::string TForm5::SourceText() const { return ToBytes(Edit1->text()); }

std::vector<std::string> TForm5::ProfileItems() const {
  std::vector<std::string> items;
  items.reserve(static_cast<std::size_t>(ListBox4->count()));
  for (int row = 0; row < ListBox4->count(); ++row) {
    items.push_back(ToBytes(ListBox4->item(row)->text()));
  }
  return items;
}

void TForm5::ShowMessage(const std::string& text) { dialogs_->Notice(this, ToQt(text)); }
void TForm5::ShowErrorBox(const std::string& text) { dialogs_->Error(this, ToQt(text)); }

std::optional<std::string> TForm5::InputBox(std::string_view caption, std::string_view prompt,
                                            const std::string& default_text) {
  const std::optional<QString> entered =
      dialogs_->Input(this, ToQt(caption), ToQt(prompt), ToQt(default_text));
  // Cancel stays distinct from an empty text confirmed with OK, which goes back as an empty
  // string.
  if (!entered) return std::nullopt;
  return ToBytes(*entered);
}

// Two separate conditions, because EnableMain leaves Qt's own enabled flag alone: clearing that
// would grey out every control.
bool TForm5::MainEnabled() const { return isEnabled() && !blocked_; }

void TForm5::EnableMain(bool enabled) {
  // Makes repeated calls harmless: MainWindowSink enables the window in RestoreMainWindow and
  // again in EndProgress. It also keeps installing and removing the filter in step.
  if (blocked_ == !enabled) return;
  blocked_ = !enabled;
  // Every event passes the application on its way to a control, accelerators included.
  if (blocked_) {
    qApp->installEventFilter(this);
  } else {
    qApp->removeEventFilter(this);
  }
  // Assistive technology hears that the window became unavailable, or available again.
  if (QAccessible::isActive()) {
    QAccessible::State changed;
    // This names the flag that changed, not its new value. Listeners fetch the value from
    // MainWindowAccessible, which asks MainEnabled, so blocked_ has to be set before the event is
    // sent.
    changed.disabled = true;
    QAccessibleStateChangeEvent change(this, changed);
    QAccessible::updateAccessibility(&change);
  }
}

void TForm5::RaiseMain() {
  raise();
  // raise alters the stacking order alone; the keyboard focus has to be asked for separately.
  activateWindow();
}

void TForm5::CloseMain() { close(); }

// User input is included, as the progress window's Cancel must work during a run. Handlers can
// thus run in the middle of one, and blocked_ keeps this window's controls out of that.
void TForm5::ProcessPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void TForm5::ShowBusy(bool busy) {
  // Qt stacks override cursors, so each one set needs exactly one restore. The sink asks for the
  // normal pointer in ShowNotice and again in BeginProgress; the second request must not pop a
  // cursor set elsewhere.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  } else {
    QApplication::restoreOverrideCursor();
  }
}

// exit tells the event loop to return with `status` and then comes back to the caller, whose
// remaining statements still run.
void TForm5::Quit(int status) { QCoreApplication::exit(status); }

}  // namespace yarrowin::ui
