/*
 * Puts the main window on the screen and passes what the user does there to a rules object, which
 * answers through the view methods defined here. Create builds the controls, caches their handles
 * and registers the click handlers, so it must come before Show, whose first call starts the
 * rules. Window messages and key presses are translated into a list, a row or a handler and then
 * handed to the rules. The view methods work directly on the cached handles. Text is UTF-16 at the
 * controls and narrow strings towards the rules, converted at this border.
 */
#include "ui/win32/Unit5.h"

#include <functional>
#include <optional>
#include <utility>

#include "generator/install_paths.h"
#include "platform/ansi_text.h"
#include "platform/platform.h"
#include "ui/logic/error_report.h"
#include "ui/logic/layout.h"
#include "ui/logic/texts.h"
#include "ui/win32/dialogs.h"
#include "ui/win32/window_style.h"
#include "ui/win32/window_text.h"

namespace yarrowin::ui {

namespace {

// Why the session's end stops a run: the number of the termination request on POSIX, so that
// a stop reads the same whatever asked for it.
constexpr int kEndOfSession = 15;

std::string Text(HWND window) { return platform::Narrow(win32::WindowText(window)); }

void SetText(HWND window, const std::string& text) {
  ::SetWindowTextW(window, platform::Widen(text).c_str());
}

// Redrawing is switched off before the old entries go and on again after the last is added.
// Switching it on paints nothing by itself, hence the invalidation at the end.
void SetItems(HWND list, const std::vector<std::string>& items) {
  // One repaint for the whole list, however long.
  ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  ::SendMessageW(list, LB_RESETCONTENT, 0, 0);
  ::SendMessageW(list, LB_INITSTORAGE, items.size(), 0);
  for (const std::string& item : items) {
    ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(platform::Widen(item).c_str()));
  }
  ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(list, nullptr, TRUE);
}

// Gives -1 when nothing is highlighted, and the callers pass that on to the rules unchanged.
int HighlightedRow(HWND list) {
  const LRESULT row = ::SendMessageW(list, LB_GETCURSEL, 0, 0);
  return row == LB_ERR ? -1 : static_cast<int>(row);
}

std::wstring Wide(std::string_view text) { return platform::Widen(text); }

// The row of `list` under the pointer where the current message came from, or -1 when the
// pointer is on no entry.
int EntryUnderPointer(HWND list) {
  const DWORD at = ::GetMessagePos();
  // The two halves are signed screen coordinates, negative on a monitor left of or above the
  // primary one. Without the casts to short, an x of 0xFFF6 would read as 65526 instead of -10.
  POINT point{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
  ::ScreenToClient(list, &point);
  const LRESULT hit = ::SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
  // The high word is set when the point lies outside every entry.
  if (HIWORD(hit) != 0) return -1;
  return static_cast<int>(LOWORD(hit));
}

}  // namespace

// The rules receive this object as their view while it is still being constructed. The control
// handles are all null until Create has run.
TForm5::TForm5(std::string program_path, ProgressView& progress, const DirectoryReader& reader,
               FileProbe file_exists)
    : rules_(std::move(program_path), *this, progress, reader, std::chrono::steady_clock::now,
             std::move(file_exists)) {}

void TForm5::Create(HWND owner) {
  owner_ = owner;
  CreateForm(owner, text::kMainWindowCaption, layout::kMainClientWidth, layout::kMainClientHeight,
             0, layout::kMainWindow, layout::kMainWindowFirstId, layout::kMainTabOrder);
  // The names are those of the layout table given to CreateForm, so these lookups can only follow
  // it. Everything below, from the view methods to ModelListOf, relies on the handles stored here.
  Panel1 = ControlNamed("Panel1");
  GroupBox1 = ControlNamed("GroupBox1");
  Label1 = ControlNamed("Label1");
  SpinEdit1 = ControlNamed("SpinEdit1");
  Panel2 = ControlNamed("Panel2");
  Panel3 = ControlNamed("Panel3");
  SpeedButton1 = ControlNamed("SpeedButton1");
  GroupBox2 = ControlNamed("GroupBox2");
  Label3 = ControlNamed("Label3");
  Label4 = ControlNamed("Label4");
  Panel7 = ControlNamed("Panel7");
  ListBox1 = ControlNamed("ListBox1");
  Panel8 = ControlNamed("Panel8");
  ListBox2 = ControlNamed("ListBox2");
  SpeedButton8 = ControlNamed("SpeedButton8");
  SpeedButton3 = ControlNamed("SpeedButton3");
  SpeedButton4 = ControlNamed("SpeedButton4");
  SpeedButton7 = ControlNamed("SpeedButton7");
  GroupBox4 = ControlNamed("GroupBox4");
  Label2 = ControlNamed("Label2");
  Panel4 = ControlNamed("Panel4");
  Panel5 = ControlNamed("Panel5");
  SpeedButton2 = ControlNamed("SpeedButton2");
  GroupBox5 = ControlNamed("GroupBox5");
  Panel9 = ControlNamed("Panel9");
  Edit2 = ControlNamed("Edit2");
  Panel6 = ControlNamed("Panel6");
  Edit1 = ControlNamed("Edit1");
  Panel10 = ControlNamed("Panel10");
  Panel11 = ControlNamed("Panel11");
  ListBox4 = ControlNamed("ListBox4");
  SpeedButton6 = ControlNamed("SpeedButton6");
  SpeedButton5 = ControlNamed("SpeedButton5");
  // The profiles are fixed; the list only shows them.
  SetItems(ListBox4, kDefaultProfiles);

  // Message finds the handler of a click by the button's control id.
  OnClick(SpeedButton8, [this] { SpeedButton8Click(); });
  OnClick(SpeedButton3, [this] { SpeedButton3Click(); });
  OnClick(SpeedButton4, [this] { SpeedButton4Click(); });
  OnClick(SpeedButton7, [this] { SpeedButton7Click(); });
  OnClick(SpeedButton1, [this] { SpeedButton1Click(); });
  OnClick(SpeedButton2, [this] { SpeedButton2Click(); });
  OnClick(SpeedButton6, [this] { SpeedButton6Click(); });
  OnClick(SpeedButton5, [this] { SpeedButton5Click(); });

  // The tooltip asks for a preview by list and row. The answer stays null when the rules' Handle
  // returns without the lookup having succeeded, and otherwise points at the object PreviewOfEntry
  // refers to. Since only the two model lists are attached, any list other than ListBox1 is taken
  // as the selected one. The callback uses rules_, which is declared before model_tip_ and
  // therefore outlives it.
  model_tip_ = std::make_unique<win32::ModelTooltip>(
      Handle(), LayoutFont(), Dpi(), [this](HWND list, int row) -> const ModelPreview* {
        const ModelPreview* preview = nullptr;
        const ModelList which = list == ListBox1 ? ModelList::kAvailable : ModelList::kSelected;
        rules_.Handle([&] { preview = &rules_.PreviewOfEntry(which, row); });
        return preview;
      });
  model_tip_->Attach(ListBox1);
  model_tip_->Attach(ListBox2);
}

// One handler per control id: registering a button again replaces its earlier handler.
void TForm5::OnClick(HWND button, std::function<void()> handler) {
  clicks_[::GetDlgCtrlID(button)] = std::move(handler);
}

void TForm5::Show() {
  if (!shown_) {
    // Set before FormShow, so that a Show reached while the rules are starting does not start them
    // a second time.
    shown_ = true;
    FormShow();
  }
  ::ShowWindow(Handle(), SW_SHOWNORMAL);
  ::UpdateWindow(Handle());
  ::SetForegroundWindow(Handle());
}

void TForm5::ScaleChanged() {
  // The tooltip is made at the end of Create, so a change of scale before that finds none.
  if (model_tip_) model_tip_->SetScale(LayoutFont(), Dpi());
}

LRESULT TForm5::Message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND: {
      // The high word is the notification code and lparam the control that sent it. A double-click
      // in ListBox4 also arrives here; ModelListOf gives nothing for it, the row stays -1 and no
      // model moves.
      if (HIWORD(wparam) == LBN_DBLCLK) {
        const auto list = reinterpret_cast<HWND>(lparam);
        const std::optional<ModelList> which = ModelListOf(list);
        // Only a double-click on an entry moves it; one below the last entry does nothing.
        const int row = which ? EntryUnderPointer(list) : -1;
        if (row >= 0) rules_.MoveModel(*which, row);
        return 0;
      }
      if (HIWORD(wparam) != BN_CLICKED) break;
      // A menu or an accelerator comes without a control.
      if (lparam == 0) break;
      // An id without a handler is ignored, but the message still counts as answered.
      if (const auto click = clicks_.find(LOWORD(wparam)); click != clicks_.end()) click->second();
      return 0;
    }
    case WM_CLOSE:
      // Refused while a run is under way; the rules carry it out when the run has ended.
      if (rules_.CloseQuery()) ::PostQuitMessage(0);
      // The message ends here either way, because the default handling would destroy the window
      // even when the close was refused.
      return 0;
    // The low four bits of wparam are used by the system and must be masked off before comparing:
    // 0xF022 becomes 0xF020, which is SC_MINIMIZE.
    case WM_SYSCOMMAND:
      // Minimising the main window minimises the program, so that it stays in the task bar.
      if ((wparam & 0xFFF0) == SC_MINIMIZE && owner_ != nullptr) {
        ::SendMessageW(owner_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return 0;
      }
      break;
    case WM_QUERYENDSESSION:
      // A run under way stops and leaves the earlier list file as it was; then the program
      // ends.
      if (rules_.Running()) platform::RequestStop(kEndOfSession);
      return TRUE;
    case WM_ENDSESSION:
      // A wparam of 0 means the session is not ending after all, so no stop is requested here.
      if (wparam != 0 && rules_.Running()) platform::RequestStop(kEndOfSession);
      return 0;
    default:
      break;
  }
  return Form::Message(message, wparam, lparam);
}

void TForm5::Queued(const MSG& message) {
  if (model_tip_) model_tip_->Watch(message);
}

std::optional<ModelList> TForm5::ModelListOf(HWND list) const {
  // Before Create, ListBox1 is null too, so a null handle would otherwise be taken for the
  // available list.
  if (list == nullptr) return std::nullopt;
  if (list == ListBox1) return ModelList::kAvailable;
  if (list == ListBox2) return ModelList::kSelected;
  return std::nullopt;
}

// Keys in a model list go to the rules, whose answer is returned as it is; keys in other controls
// go to the base form.
bool TForm5::KeyPressed(HWND control, WPARAM key) {
  if (const std::optional<ModelList> list = ModelListOf(control)) {
    // The high bit of GetKeyState is set while a key is down. With Shift, Ctrl or Alt held, Enter
    // and Delete count as other keys, so Ctrl+Delete reaches the rules as kOther.
    const bool plain = (::GetKeyState(VK_SHIFT) & 0x8000) == 0 &&
                       (::GetKeyState(VK_CONTROL) & 0x8000) == 0 &&
                       (::GetKeyState(VK_MENU) & 0x8000) == 0;
    ListKey what = ListKey::kOther;
    if (plain && key == VK_RETURN) what = ListKey::kEnter;
    if (plain && key == VK_DELETE) what = ListKey::kDelete;
    return rules_.ModelListKey(*list, what, HighlightedRow(control));
  }
  return Form::KeyPressed(control, key);
}

void TForm5::FormShow() { rules_.Start(); }

void TForm5::SpeedButton8Click() { rules_.AddAllModels(); }

void TForm5::SpeedButton3Click() { rules_.AddHighlightedModel(HighlightedRow(ListBox1)); }

void TForm5::SpeedButton4Click() { rules_.RemoveHighlightedModel(HighlightedRow(ListBox2)); }

void TForm5::SpeedButton7Click() { rules_.RemoveAllModels(); }

void TForm5::SpeedButton1Click() { rules_.ChooseListFile(); }

void TForm5::SpeedButton2Click() { rules_.ChooseNamesFile(); }

void TForm5::SpeedButton6Click() { rules_.Close(); }

void TForm5::SpeedButton5Click() { rules_.CreateList(); }

void TForm5::SetAvailableItems(const std::vector<std::string>& items) { SetItems(ListBox1, items); }

void TForm5::SetSelectedItems(const std::vector<std::string>& items) { SetItems(ListBox2, items); }

void TForm5::AppendSelectedItem(const std::string& item) {
  ::SendMessageW(ListBox2, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
}

void TForm5::DeleteSelectedItem(int row) {
  ::SendMessageW(ListBox2, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
  // Nothing stays highlighted, so a second "<" removes nothing more.
  ::SendMessageW(ListBox2, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void TForm5::SetListFileCaption(const std::string& name) { SetText(Panel3, name); }

void TForm5::SetNamesFileCaption(const std::string& name) { SetText(Panel5, name); }

std::string TForm5::BotCountText() const { return Text(SpinEdit1); }

std::string TForm5::DllText() const { return Text(Edit2); }

std::string TForm5::SourceText() const { return Text(Edit1); }

std::vector<std::string> TForm5::ProfileItems() const {
  std::vector<std::string> items;
  const auto count = static_cast<int>(::SendMessageW(ListBox4, LB_GETCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    // The length leaves out the terminating null, hence the extra character: an entry of 7
    // characters gets a buffer of 8, LB_GETTEXT returns 7, and the resize drops the null again. An
    // entry that cannot be read becomes an empty string, so later entries keep their positions.
    const auto length = ::SendMessageW(ListBox4, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    std::wstring item(static_cast<std::size_t>(length) + 1, L'\0');
    const auto copied = ::SendMessageW(ListBox4, LB_GETTEXT, static_cast<WPARAM>(row),
                                       reinterpret_cast<LPARAM>(item.data()));
    item.resize(copied == LB_ERR ? 0 : static_cast<std::size_t>(copied));
    items.push_back(platform::Narrow(item));
  }
  return items;
}

// Notices pass through DisplayedNoticeText before they are shown, while ShowErrorBox shows its
// text unchanged.
void TForm5::ShowMessage(const std::string& text) {
  win32::ShowMessageBox(Handle(), Wide(text::kApplicationTitle), Wide(DisplayedNoticeText(text)),
                        false);
}

void TForm5::ShowErrorBox(const std::string& text) {
  win32::ShowMessageBox(Handle(), Wide(text::kApplicationTitle), Wide(text), true);
}

std::optional<std::string> TForm5::InputBox(std::string_view caption, std::string_view prompt,
                                            const std::string& default_text) {
  const auto entered =
      win32::ShowInputBox(Handle(), Wide(caption), Wide(prompt), Wide(default_text));
  // No value means the box gave no answer, which callers can tell apart from an empty text that
  // was entered.
  if (!entered) return std::nullopt;
  return platform::Narrow(*entered);
}

bool TForm5::MainEnabled() const { return ::IsWindowEnabled(Handle()) != FALSE; }

void TForm5::EnableMain(bool enabled) { ::EnableWindow(Handle(), enabled ? TRUE : FALSE); }

void TForm5::RaiseMain() {
  ::BringWindowToTop(Handle());
  ::SetForegroundWindow(Handle());
}

// Posted rather than sent, so the handler now running returns first; the close then goes through
// CloseQuery in Message like any other.
void TForm5::CloseMain() { ::PostMessageW(Handle(), WM_CLOSE, 0, 0); }

void TForm5::ProcessPendingEvents() { Form::ProcessPendingMessages(); }

void TForm5::ShowBusy(bool busy) { Form::SetBusy(busy); }

// The qualifier is needed: a plain Quit would call this method again without end.
void TForm5::Quit(int status) { Form::Quit(status); }

}  // namespace yarrowin::ui
