// The Win32 views of both windows, in the process, on a real (virtual) display: the controls
// against the layout tables, the spin edit, the boxes, the accelerators, and Create List with
// its progress window and cancellation through real window messages.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <oleacc.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "tests/support/game_installation.h"
#include "tests/ui/win32/open_windows.h"
#include "ui/logic/layout.h"
#include "ui/logic/texts.h"
#include "ui/win32/Unit5.h"
#include "ui/win32/Unit6.h"
#include "ui/win32/accessible_names.h"
#include "ui/win32/application.h"
#include "ui/win32/dialogs.h"
#include "ui/win32/form.h"
#include "ui/win32/spin_edit.h"

namespace yarrowin::ui {
namespace {

using platform::Narrow;
using platform::Widen;

std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  ::GetClassNameW(window, name, 64);
  return name;
}

// A descendant of `root` with control id `id`, found as a tool from outside would find it.
HWND FindById(HWND root, int id) {
  struct Search {
    int id;
    HWND found;
  } search{id, nullptr};
  ::EnumChildWindows(
      root,
      [](HWND child, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (::GetDlgCtrlID(child) == s->id) {
          s->found = child;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The rectangle of `window` in the client coordinates of `parent`.
RECT RectIn(HWND window, HWND parent) {
  RECT rect{};
  ::GetWindowRect(window, &rect);
  ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

LOGFONTW FontOf(HWND window) {
  LOGFONTW font{};
  const auto handle = reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0));
  if (handle != nullptr) ::GetObjectW(handle, sizeof font, &font);
  return font;
}

// Plays the user in the modal boxes: a timer looks for a box of this thread and hands it to
// `on_box`, which answers it. Every box seen is recorded.
class BoxPlayer {
 public:
  struct Box {
    std::wstring caption;
    std::wstring text;  // a message box's text, or an input box's prompt
    std::wstring edit;  // the input box's edit field as it opened
    DWORD selection = 0;
    int limit = 0;
    bool icon = false;  // a message box shows an icon
    int buttons = 0;
  };
  using Answer = std::function<void(HWND box, const Box& seen)>;

  explicit BoxPlayer(Answer answer) : answer_(std::move(answer)) {
    current_ = this;
    timer_ = ::SetTimer(nullptr, 0, 20, &BoxPlayer::Tick);
  }
  ~BoxPlayer() {
    ::KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  BoxPlayer(const BoxPlayer&) = delete;
  BoxPlayer& operator=(const BoxPlayer&) = delete;

  std::vector<Box> boxes;

  // Presses an input box's or message box's button.
  static void Press(HWND box, int id) { ::SendMessageW(::GetDlgItem(box, id), BM_CLICK, 0, 0); }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (current_ == nullptr || current_->busy_) return;
    HWND box = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
          if (ClassOf(window) == L"#32770" && ::IsWindowVisible(window)) {
            *reinterpret_cast<HWND*>(data) = window;
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&box));
    if (box == nullptr) return;
    current_->busy_ = true;
    Box seen;
    seen.caption = TextOf(box);
    if (HWND prompt = ::GetDlgItem(box, win32::kInputBoxPromptId);
        prompt != nullptr && ::GetDlgItem(box, win32::kInputBoxEditId) != nullptr) {
      HWND edit = ::GetDlgItem(box, win32::kInputBoxEditId);
      seen.text = TextOf(prompt);
      seen.edit = TextOf(edit);
      seen.selection = static_cast<DWORD>(::SendMessageW(edit, EM_GETSEL, 0, 0));
      seen.limit = static_cast<int>(::SendMessageW(edit, EM_GETLIMITTEXT, 0, 0));
    } else {
      seen.text = TextOf(::GetDlgItem(box, 0xFFFF));
    }
    for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
      const LONG_PTR style = ::GetWindowLongPtrW(child, GWL_STYLE);
      if (!(style & WS_VISIBLE)) continue;
      if (ClassOf(child) == L"Button") ++seen.buttons;
      if (ClassOf(child) == L"Static" && (style & SS_TYPEMASK) == SS_ICON &&
          ::SendMessageW(child, STM_GETICON, 0, 0) != 0) {
        seen.icon = true;
      }
    }
    current_->boxes.push_back(seen);
    current_->answer_(box, seen);
    current_->busy_ = false;
  }

  static inline BoxPlayer* current_ = nullptr;
  Answer answer_;
  UINT_PTR timer_ = 0;
  bool busy_ = false;
};

class Win32ViewsTest : public OpenWindowsTest {
 protected:
  void SetUp() override {
    game.AddModel("male", {"grunt.pcx", "grunt_i.pcx"});
    game.AddModel("cyborg", {"oni911.pcx"});
    game.WriteProgramFile("botnames.dat", "Alpha\r\nBravo\r\n");
    Open();
  }

  // Whether the program was asked to quit, and with which status; takes the request.
  static std::optional<int> QuitRequested() {
    MSG message{};
    if (::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
      return static_cast<int>(message.wParam);
    }
    return std::nullopt;
  }

  // Alt and `key` as the keyboard gives it to the window that has the focus.
  static void PostAltKey(HWND to, wchar_t key) {
    ::PostMessageW(to, WM_SYSCHAR, key, static_cast<LPARAM>(1) << 29);
  }
};

template <std::size_t N>
void ExpectLayout(HWND form, const std::array<layout::Control, N>& table, int first_id,
                  const char* window) {
  for (std::size_t i = 0; i < N; ++i) {
    const layout::Control& control = table[i];
    SCOPED_TRACE(std::string(window) + " " + std::string(control.name));
    HWND found = FindById(form, first_id + static_cast<int>(i));
    ASSERT_NE(found, nullptr);
    HWND parent = control.parent.empty()
                      ? form
                      : FindById(form, first_id + layout::IndexOf(table, control.parent));
    EXPECT_EQ(::GetParent(found), parent);
    const RECT rect = RectIn(found, parent);
    // A control laid out after a label starts the table's gap after that one's real width.
    const int after_right =
        control.after.empty()
            ? 0
            : static_cast<int>(
                  RectIn(FindById(form, first_id + layout::IndexOf(table, control.after)), parent)
                      .right);
    EXPECT_EQ(rect.left,
              layout::FollowingLeft(table, control, after_right, [](int value) { return value; }));
    EXPECT_EQ(rect.top, control.top);
    EXPECT_EQ(rect.bottom - rect.top, control.height);
    if (control.kind == layout::Kind::kLabel) {
      // A label is as wide as its text needs, at least as the table says.
      EXPECT_GE(rect.right - rect.left, control.width);
    } else {
      EXPECT_EQ(rect.right - rect.left, control.width);
    }
    if (control.kind != layout::Kind::kListBox && control.kind != layout::Kind::kProgressBar) {
      EXPECT_EQ(Narrow(TextOf(found)), control.text);
    }
    EXPECT_EQ(::IsWindowEnabled(found) == FALSE, control.disabled);
    EXPECT_TRUE(::IsWindowVisible(found) != FALSE);
    if (control.kind != layout::Kind::kProgressBar) {
      const LOGFONTW font = FontOf(found);
      EXPECT_EQ(std::wstring(font.lfFaceName), L"Arial");
      EXPECT_EQ(font.lfHeight, -layout::kFontPixels);
      EXPECT_EQ(font.lfWeight >= FW_BOLD, control.bold);
    }
    if (control.kind == layout::Kind::kListBox) {
      EXPECT_EQ(::SendMessageW(found, LB_GETITEMHEIGHT, 0, 0), layout::kListItemHeight);
      EXPECT_NE(::GetWindowLongPtrW(found, GWL_STYLE) & LBS_NOINTEGRALHEIGHT, 0);
    }
  }
}

void ExpectFrame(HWND form, int client_width, int client_height) {
  RECT client{};
  ::GetClientRect(form, &client);
  EXPECT_EQ(client.right, client_width);
  EXPECT_EQ(client.bottom, client_height);
  const LONG_PTR style = ::GetWindowLongPtrW(form, GWL_STYLE);
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX),
            WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
  EXPECT_EQ(style & (WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
  RECT frame{};
  ::GetWindowRect(form, &frame);
  EXPECT_NEAR((frame.left + frame.right) / 2, ::GetSystemMetrics(SM_CXSCREEN) / 2, 1);
  EXPECT_NEAR((frame.top + frame.bottom) / 2, ::GetSystemMetrics(SM_CYSCREEN) / 2, 1);
}

TEST_F(Win32ViewsTest, MainWindowIsBuiltFromItsLayoutTable) {
  HWND main = form5->Handle();
  EXPECT_EQ(Narrow(TextOf(main)), text::kMainWindowCaption);
  ExpectFrame(main, layout::kMainClientWidth, layout::kMainClientHeight);
  ExpectLayout(main, layout::kMainWindow, layout::kMainWindowFirstId, "main");
  // Both windows belong to the application window, which carries the title.
  EXPECT_EQ(::GetWindow(main, GW_OWNER), application->Handle());
  EXPECT_EQ(Narrow(TextOf(application->Handle())), text::kApplicationTitle);
  // The members are the controls of their names.
  EXPECT_EQ(form5->ListBox2, FindById(main, layout::kMainWindowFirstId +
                                                layout::IndexOf(layout::kMainWindow, "ListBox2")));
  EXPECT_EQ(form5->SpeedButton5,
            FindById(main, layout::kMainWindowFirstId +
                               layout::IndexOf(layout::kMainWindow, "SpeedButton5")));
}

TEST_F(Win32ViewsTest, MainWindowIsBuiltAgainForAScreenOfAnotherScale) {
  // The window moves to a screen of 150 %: the system says so, and where the window goes.
  constexpr int kDpi = 144;
  const auto scaled = [](int value) { return ::MulDiv(value, kDpi, 96); };
  RECT suggested{10, 20, 10 + scaled(layout::kMainClientWidth),
                 20 + scaled(layout::kMainClientHeight)};
  HWND main = form5->Handle();
  ::SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(kDpi, kDpi), reinterpret_cast<LPARAM>(&suggested));

  EXPECT_EQ(form5->Dpi(), kDpi);
  RECT client{};
  ::GetClientRect(main, &client);
  EXPECT_NEAR(client.right, scaled(layout::kMainClientWidth), 1);
  EXPECT_NEAR(client.bottom, scaled(layout::kMainClientHeight), 1);
  RECT frame{};
  ::GetWindowRect(main, &frame);
  EXPECT_EQ(frame.left, 10);
  EXPECT_EQ(frame.top, 20);
  for (std::size_t i = 0; i < layout::kMainWindow.size(); ++i) {
    const layout::Control& control = layout::kMainWindow[i];
    SCOPED_TRACE(std::string(control.name));
    HWND found = FindById(main, layout::kMainWindowFirstId + static_cast<int>(i));
    ASSERT_NE(found, nullptr);
    const RECT rect = RectIn(found, ::GetParent(found));
    EXPECT_NEAR(rect.left, scaled(control.left), 1);
    EXPECT_NEAR(rect.top, scaled(control.top), 1);
    EXPECT_NEAR(rect.bottom - rect.top, scaled(control.height), 1);
    if (control.kind == layout::Kind::kLabel) {
      EXPECT_GE(rect.right - rect.left, scaled(control.width) - 1);
    } else {
      EXPECT_NEAR(rect.right - rect.left, scaled(control.width), 1);
    }
    if (control.kind != layout::Kind::kProgressBar) {
      EXPECT_EQ(FontOf(found).lfHeight, -scaled(layout::kFontPixels));
    }
    if (control.kind == layout::Kind::kListBox) {
      EXPECT_EQ(::SendMessageW(found, LB_GETITEMHEIGHT, 0, 0), scaled(layout::kListItemHeight));
    }
  }
  // The spin edit's buttons, and the model tooltip's font, at the new scale too.
  RECT buttons{};
  ::GetWindowRect(win32::SpinButtons(form5->SpinEdit1), &buttons);
  EXPECT_EQ(buttons.right - buttons.left, scaled(15));
  EXPECT_EQ(form5->ModelTip().Font(), form5->LayoutFont());

  // And back on a screen of 100 %: the table's own values.
  ::SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
  ExpectLayout(main, layout::kMainWindow, layout::kMainWindowFirstId, "main");
}

TEST_F(Win32ViewsTest, ProgressWindowIsBuiltFromItsLayoutTableAndStaysOnTop) {
  HWND progress = form6->Handle();
  EXPECT_EQ(Narrow(TextOf(progress)), text::kProgressWindowCaption);
  EXPECT_FALSE(::IsWindowVisible(progress));
  form6->ShowProgress();
  ExpectFrame(progress, layout::kProgressClientWidth, layout::kProgressClientHeight);
  ExpectLayout(progress, layout::kProgressWindow, layout::kProgressWindowFirstId, "progress");
  EXPECT_NE(::GetWindowLongPtrW(progress, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_EQ(::GetWindow(progress, GW_OWNER), application->Handle());
}

// The width of `label`'s text in its own font.
int TextWidthOf(HWND label) {
  HDC dc = ::GetDC(label);
  const HGDIOBJ old =
      ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0)));
  const std::wstring text = TextOf(label);
  SIZE size{};
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  ::SelectObject(dc, old);
  ::ReleaseDC(label, dc);
  return size.cx;
}

TEST_F(Win32ViewsTest, TheCounterStartsAfterTheLabelsTextAtEveryScale) {
  HWND progress = form6->Handle();
  form6->ShowProgress();
  form6->ShowPosition(73422925, "73422925 of 200000000");
  for (const int dpi : {96, 120, 144, 192}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    RECT suggested{0, 0, ::MulDiv(layout::kProgressClientWidth, dpi, 96),
                   ::MulDiv(layout::kProgressClientHeight, dpi, 96)};
    ::SendMessageW(progress, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                   reinterpret_cast<LPARAM>(&suggested));
    const RECT label = RectIn(form6->Label1, ::GetParent(form6->Label1));
    const RECT counter = RectIn(form6->Label2, ::GetParent(form6->Label2));
    EXPECT_LE(label.left + TextWidthOf(form6->Label1), label.right);
    // The table's gap of 2 pixels, at the scale.
    EXPECT_GE(counter.left, label.right + ::MulDiv(2, dpi, 96) - 1);
    EXPECT_EQ(counter.top, ::MulDiv(44, dpi, 96));
    // And the counter's own text still ends before Cancel.
    EXPECT_LT(counter.left + TextWidthOf(form6->Label2),
              RectIn(form6->SpeedButton1, ::GetParent(form6->SpeedButton1)).left);
  }
  RECT back{0, 0, layout::kProgressClientWidth, layout::kProgressClientHeight};
  ::SendMessageW(progress, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&back));
  form6->CloseProgress();
}

TEST_F(Win32ViewsTest, HintsAreTooltipsOfTheirControls) {
  HWND tooltip = form5->Hints();
  ASSERT_NE(tooltip, nullptr);
  for (std::size_t i = 0; i < layout::kMainWindow.size(); ++i) {
    const layout::Control& control = layout::kMainWindow[i];
    SCOPED_TRACE(std::string(control.name));
    // A control without a tool leaves the buffer as it was.
    wchar_t text[128] = {};
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V1_SIZE;
    tool.hwnd = form5->Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(form5->Controls()[i]);
    tool.uFlags = TTF_IDISHWND;
    tool.lpszText = text;
    ::SendMessageW(tooltip, TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(Narrow(text), control.hint);
  }
}

TEST_F(Win32ViewsTest, StartUpListsTheModelsAndTheProfiles) {
  const auto items = [](HWND list) {
    std::vector<std::string> out;
    const auto count = ::SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (int row = 0; row < count; ++row) {
      wchar_t item[64] = {};
      ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(item));
      out.push_back(Narrow(item));
    }
    return out;
  };
  EXPECT_EQ(items(form5->ListBox1), (std::vector<std::string>{"cyborg", "male"}));
  EXPECT_EQ(items(form5->ListBox2), (std::vector<std::string>{"male", "cyborg"}));
  EXPECT_EQ(items(form5->ListBox4), kDefaultProfiles);
  EXPECT_EQ(form5->ProfileItems(), kDefaultProfiles);
  EXPECT_EQ(form5->BotCountText(), "50");
}

TEST_F(Win32ViewsTest, ArrowButtonsMoveTheHighlightedModels) {
  ::SendMessageW(form5->SpeedButton7, BM_CLICK, 0, 0);  // "<<"
  EXPECT_EQ(::SendMessageW(form5->ListBox2, LB_GETCOUNT, 0, 0), 0);
  ::SendMessageW(form5->ListBox1, LB_SETCURSEL, 1, 0);
  ::SendMessageW(form5->SpeedButton3, BM_CLICK, 0, 0);  // ">" adds "male"
  ::SendMessageW(form5->SpeedButton3, BM_CLICK, 0, 0);  // and not again
  EXPECT_EQ(form5->Rules().SelectedModels(), (std::vector<std::string>{"male"}));
  EXPECT_EQ(::SendMessageW(form5->ListBox2, LB_GETCOUNT, 0, 0), 1);
  ::SendMessageW(form5->SpeedButton8, BM_CLICK, 0, 0);  // ">>"
  EXPECT_EQ(::SendMessageW(form5->ListBox2, LB_GETCOUNT, 0, 0), 2);
  ::SendMessageW(form5->ListBox2, LB_SETCURSEL, 0, 0);
  ::SendMessageW(form5->SpeedButton4, BM_CLICK, 0, 0);  // "<" removes "cyborg"
  ::SendMessageW(form5->SpeedButton4, BM_CLICK, 0, 0);  // nothing is highlighted any more
  EXPECT_EQ(form5->Rules().SelectedModels(), (std::vector<std::string>{"male"}));
  EXPECT_EQ(::SendMessageW(form5->ListBox2, LB_GETCURSEL, 0, 0), LB_ERR);
}

// The name the system's accessibility library gives `window`, or "?" when it gives none.
std::wstring SystemName(HWND window) {
  IAccessible* object = nullptr;
  if (FAILED(::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&object)))) {
    return L"?";
  }
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  std::wstring result = L"?";
  if (object->get_accName(self, &name) == S_OK && name != nullptr) {
    result = name;
    ::SysFreeString(name);
  }
  object->Release();
  return result;
}

TEST_F(Win32ViewsTest, ButtonsAreSystemPushButtonsAndEveryControlHasItsName) {
  // The system derives a push button's role from its class and style and its name from its
  // caption: every speed button is the system's push button, drawn by its parent.
  for (const char* name : {"SpeedButton1", "SpeedButton8", "SpeedButton3", "SpeedButton4",
                           "SpeedButton7", "SpeedButton2", "SpeedButton6", "SpeedButton5"}) {
    SCOPED_TRACE(name);
    HWND button =
        form5->Controls()[static_cast<std::size_t>(layout::IndexOf(layout::kMainWindow, name))];
    EXPECT_EQ(ClassOf(button), L"Button");
    const LONG_PTR style = ::GetWindowLongPtrW(button, GWL_STYLE);
    EXPECT_EQ(style & BS_TYPEMASK, BS_OWNERDRAW);
    EXPECT_NE(style & WS_TABSTOP, 0);
  }
  // What the accessibility library answers here (wine's answers the captions' names; it gives
  // every control the generic client role and leaves the annotations out).
  const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ASSERT_TRUE(SUCCEEDED(com) || com == RPC_E_CHANGED_MODE);
  EXPECT_EQ(SystemName(form5->SpeedButton5), L"Create List");
  EXPECT_EQ(SystemName(form5->SpeedButton6), L"Close");
  // The controls whose caption says nothing read aloud, or whose label the system cannot
  // find, are annotated with the words a sighted user reads.
  std::vector<std::pair<HWND, std::wstring>> wanted = {
      {win32::SpinEditBox(form5->SpinEdit1), L"Number of Random Bots to create"},
      {form5->SpeedButton1, L"Select new filename to save as"},
      {form5->ListBox1, L"Available Models"},
      {form5->ListBox2, L"Use these only"},
      {form5->SpeedButton8, L"Add all"},
      {form5->SpeedButton3, L"Add Selected"},
      {form5->SpeedButton4, L"Remove Selected"},
      {form5->SpeedButton7, L"Remove All"},
      {form5->SpeedButton2, L"Select new names file"},
      {form5->Edit2, L"DLL"},
      {form5->Edit1, L"Source"},
      {form5->ListBox4, L"Profiles"},
  };
  EXPECT_EQ(win32::NamesToAnnotate(layout::kMainWindow, form5->Controls()), wanted);
  // In the progress window the bar is named by its group's caption; the button names itself.
  const std::vector<std::pair<HWND, std::wstring>> progress = {{form6->ProgressBar1, L"Progress"}};
  EXPECT_EQ(win32::NamesToAnnotate(layout::kProgressWindow, form6->Controls()), progress);
}

TEST_F(Win32ViewsTest, SpaceAndEnterPressAFocusedButtonAndListKeysMoveModels) {
  const auto key = [](UINT message, WPARAM which) {
    ::PostMessageW(::GetFocus(), message, which, 0);
    Pump();
  };
  // Space on "<<" empties the selection, Enter on ">>" fills it.
  ::SetFocus(form5->SpeedButton7);
  key(WM_KEYDOWN, VK_SPACE);
  key(WM_KEYUP, VK_SPACE);
  EXPECT_TRUE(form5->Rules().SelectedModels().empty());
  ::SetFocus(form5->SpeedButton8);
  key(WM_KEYDOWN, VK_RETURN);
  EXPECT_EQ(form5->Rules().SelectedModels(), (std::vector<std::string>{"cyborg", "male"}));
  // Delete in the chosen list removes the highlighted entry and leaves nothing highlighted.
  ::SetFocus(form5->ListBox2);
  ::SendMessageW(form5->ListBox2, LB_SETCURSEL, 0, 0);
  key(WM_KEYDOWN, VK_DELETE);
  EXPECT_EQ(form5->Rules().SelectedModels(), (std::vector<std::string>{"male"}));
  EXPECT_EQ(::SendMessageW(form5->ListBox2, LB_GETCURSEL, 0, 0), LB_ERR);
  // Enter there removes too; Enter in the available list adds, and its highlight stays.
  ::SendMessageW(form5->ListBox2, LB_SETCURSEL, 0, 0);
  key(WM_KEYDOWN, VK_RETURN);
  EXPECT_TRUE(form5->Rules().SelectedModels().empty());
  ::SetFocus(form5->ListBox1);
  ::SendMessageW(form5->ListBox1, LB_SETCURSEL, 1, 0);
  key(WM_KEYDOWN, VK_RETURN);
  key(WM_KEYDOWN, VK_DELETE);  // not the available list's key
  EXPECT_EQ(form5->Rules().SelectedModels(), (std::vector<std::string>{"male"}));
  EXPECT_EQ(::SendMessageW(form5->ListBox1, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(::SendMessageW(form5->ListBox1, LB_GETCOUNT, 0, 0), 2);
}

// The pixels of `window` as it draws itself now.
std::vector<COLORREF> Pixels(HWND window) {
  RECT rect{};
  ::GetClientRect(window, &rect);
  HDC screen = ::GetDC(window);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, rect.right, rect.bottom);
  const HGDIOBJ old = ::SelectObject(dc, bitmap);
  ::SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < rect.bottom; ++y) {
    for (int x = 0; x < rect.right; ++x) pixels.push_back(::GetPixel(dc, x, y));
  }
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  ::ReleaseDC(window, screen);
  return pixels;
}

TEST_F(Win32ViewsTest, AFocusedButtonShowsAFocusMark) {
  ::SetFocus(win32::SpinEditBox(form5->SpinEdit1));
  const std::vector<COLORREF> without = Pixels(form5->SpeedButton8);
  ::SetFocus(form5->SpeedButton8);
  const std::vector<COLORREF> with = Pixels(form5->SpeedButton8);
  ASSERT_EQ(with.size(), without.size());
  EXPECT_NE(with, without);
  // Nothing else changes: the mark goes when the keyboard does.
  ::SetFocus(win32::SpinEditBox(form5->SpinEdit1));
  EXPECT_EQ(Pixels(form5->SpeedButton8), without);
}

TEST_F(Win32ViewsTest, SpeedButtonsNeverTakeTheKeyboard) {
  HWND edit = win32::SpinEditBox(form5->SpinEdit1);
  ::SetFocus(edit);
  RECT rect{};
  ::GetClientRect(form5->SpeedButton8, &rect);
  const LPARAM centre = MAKELPARAM(rect.right / 2, rect.bottom / 2);
  ::SendMessageW(form5->SpeedButton8, WM_LBUTTONDOWN, MK_LBUTTON, centre);
  ::SendMessageW(form5->SpeedButton8, WM_LBUTTONUP, 0, centre);
  EXPECT_EQ(::GetFocus(), edit);
  // The click went through: ">>" selected every model.
  EXPECT_EQ(form5->Rules().SelectedModels(), (std::vector<std::string>{"cyborg", "male"}));
  // A press released outside the button is no click.
  ::SendMessageW(form5->SpeedButton7, WM_LBUTTONDOWN, MK_LBUTTON, centre);
  ::SendMessageW(form5->SpeedButton7, WM_LBUTTONUP, 0, MAKELPARAM(rect.right + 20, 1));
  EXPECT_EQ(form5->Rules().SelectedModels().size(), 2u);
}

TEST_F(Win32ViewsTest, SpinEditLooksLikeTheOtherEdits) {
  HWND spin = win32::SpinEditBox(form5->SpinEdit1);
  HWND edit = form5->Edit1;
  // Enabled, as the spin edit is: a disabled edit draws its border in another colour.
  ::EnableWindow(edit, TRUE);
  ::UpdateWindow(form5->Handle());
  ::RedrawWindow(spin, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  ::RedrawWindow(edit, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);

  // The same border: as wide, and drawn in the same colours from the outside in.
  struct Look {
    RECT window;  // the window's rectangle on the screen
    RECT client;  // its client area on the screen
    RECT text;    // where the text goes, on the screen
    DWORD margins;
    COLORREF border[3];
  };
  const auto look_of = [](HWND window) {
    Look look{};
    ::GetWindowRect(window, &look.window);
    ::GetClientRect(window, &look.client);
    ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&look.client), 2);
    ::SendMessageW(window, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&look.text));
    ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&look.text), 2);
    look.margins = static_cast<DWORD>(::SendMessageW(window, EM_GETMARGINS, 0, 0));
    HDC dc = ::GetWindowDC(window);
    const int middle = (look.window.bottom - look.window.top) / 2;
    for (int x = 0; x < 3; ++x) look.border[x] = ::GetPixel(dc, x, middle);
    ::ReleaseDC(window, dc);
    return look;
  };
  const Look got = look_of(spin);
  const Look want = look_of(edit);
  EXPECT_EQ(got.client.left - got.window.left, want.client.left - want.window.left);
  EXPECT_EQ(got.client.top - got.window.top, want.client.top - want.window.top);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(got.border[x], want.border[x]) << "column " << x;
  // The text the same way from the border: the same margin before the first digit, and
  // centred in height as the other edits' (the spin edit is one pixel higher).
  EXPECT_EQ(LOWORD(got.margins), LOWORD(want.margins));
  EXPECT_EQ(got.text.left - got.window.left, want.text.left - want.window.left);
  const int got_top = got.text.top - got.window.top;
  const int want_top = want.text.top - want.window.top;
  EXPECT_LE(std::abs(got_top - want_top), 1) << got_top << " against " << want_top;

  // The buttons lie inside the border, and the text stops before them.
  RECT buttons{};
  ::GetWindowRect(win32::SpinButtons(form5->SpinEdit1), &buttons);
  EXPECT_GE(buttons.left, got.client.left);
  EXPECT_EQ(buttons.right, got.client.right);
  EXPECT_EQ(buttons.top, got.client.top);
  EXPECT_EQ(buttons.bottom, got.client.bottom);
  EXPECT_LE(got.text.right, buttons.left);
}

TEST_F(Win32ViewsTest, SpinEditStepsByTenAndKeepsAnyTypedText) {
  HWND spin = form5->SpinEdit1;
  HWND edit = win32::SpinEditBox(spin);
  HWND buttons = win32::SpinButtons(spin);
  ASSERT_NE(buttons, nullptr);
  RECT rect{};
  ::GetClientRect(buttons, &rect);
  const LPARAM up = MAKELPARAM(rect.right / 2, 2);
  const LPARAM down = MAKELPARAM(rect.right / 2, rect.bottom - 2);
  const auto click = [&](LPARAM where) {
    ::SendMessageW(buttons, WM_LBUTTONDOWN, MK_LBUTTON, where);
    ::SendMessageW(buttons, WM_LBUTTONUP, 0, where);
  };
  const auto key = [&](WPARAM vk) { ::SendMessageW(edit, WM_KEYDOWN, vk, 0); };

  struct Case {
    const wchar_t* typed;
    std::function<void()> step;
    const char* expected;
  };
  const Case cases[] = {
      {L"50", [&] { click(up); }, "60"},
      {L"50", [&] { click(down); }, "40"},
      {L"50", [&] { key(VK_UP); }, "60"},
      {L"5", [&] { key(VK_DOWN); }, "-5"},
      {L"garbage", [&] { click(up); }, "10"},
      {L"2147483647", [&] { key(VK_UP); }, "2147483647"},
      {L"-2147483648", [&] { click(down); }, "-2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.typed));
    ::SetWindowTextW(edit, c.typed);
    c.step();
    EXPECT_EQ(Narrow(TextOf(edit)), c.expected);
    // The spin edit's own text is the edit's, for whoever reads the control from outside.
    EXPECT_EQ(Narrow(TextOf(spin)), c.expected);
    EXPECT_EQ(form5->BotCountText(), c.expected);
  }
  // Typed text that is no number stays as typed.
  ::SetWindowTextW(edit, L"12abc");
  EXPECT_EQ(form5->BotCountText(), "12abc");
  EXPECT_EQ(form5->Rules().CurrentSettings().bot_count, 0);
}

TEST_F(Win32ViewsTest, InputBoxHoldsTheDefaultSelectedAndCancelGivesItBack) {
  game.WriteProgramFile("bots2.txt", "old");
  BoxPlayer player([](HWND box, const BoxPlayer::Box& seen) {
    // Cancel the prompt; confirm the overwrite warning that follows it.
    BoxPlayer::Press(box, seen.caption == L"User Entry" ? IDCANCEL : IDOK);
  });
  ::SendMessageW(form5->SpeedButton1, BM_CLICK, 0, 0);
  ASSERT_EQ(player.boxes.size(), 2u);
  const BoxPlayer::Box& prompt = player.boxes[0];
  EXPECT_EQ(Narrow(prompt.caption), text::kUserEntry);
  EXPECT_EQ(Narrow(prompt.text), text::kListFilePrompt);
  EXPECT_EQ(prompt.edit, L"bots2.txt");
  EXPECT_EQ(prompt.selection, static_cast<DWORD>(MAKELONG(0, 9)));
  EXPECT_EQ(prompt.limit, 255);
  EXPECT_EQ(prompt.buttons, 2);
  const BoxPlayer::Box& warning = player.boxes[1];
  EXPECT_EQ(Narrow(warning.caption), text::kApplicationTitle);
  EXPECT_EQ(Narrow(warning.text), text::kOverwriteWarning);
  EXPECT_EQ(warning.buttons, 1);
  EXPECT_FALSE(warning.icon);
  EXPECT_EQ(form5->Rules().ListFileName(), "bots2.txt");
  EXPECT_EQ(Narrow(TextOf(form5->Panel3)), "bots2.txt");
}

TEST_F(Win32ViewsTest, InputBoxGivesTheEditedTextOnOk) {
  BoxPlayer player([](HWND box, const BoxPlayer::Box& seen) {
    if (seen.caption == L"User Entry") {
      ::SetDlgItemTextW(box, win32::kInputBoxEditId, L"C:\\lists\\names.lst");
      BoxPlayer::Press(box, IDOK);
    } else {
      BoxPlayer::Press(box, IDOK);
    }
  });
  ::SendMessageW(form5->SpeedButton2, BM_CLICK, 0, 0);
  ASSERT_EQ(player.boxes.size(), 2u);
  EXPECT_EQ(Narrow(player.boxes[0].text), text::kNamesFilePrompt);
  EXPECT_EQ(Narrow(player.boxes[1].text), text::kMissingFileWarning);
  EXPECT_EQ(form5->Rules().NamesFileName(), "names.lst");
  EXPECT_EQ(Narrow(TextOf(form5->Panel5)), "names.lst");
}

TEST_F(Win32ViewsTest, BoxesAreCaptionedWithTheTitleAndTheErrorBoxHasTheErrorIcon) {
  BoxPlayer player([](HWND box, const BoxPlayer::Box&) { BoxPlayer::Press(box, IDOK); });
  form5->ShowMessage("ERROR: one\r\rtwo");
  form5->ShowErrorBox("File not found.");
  ASSERT_EQ(player.boxes.size(), 2u);
  EXPECT_EQ(Narrow(player.boxes[0].caption), text::kApplicationTitle);
  // Each CR of a notice is a line break of the box.
  EXPECT_EQ(player.boxes[0].text, L"ERROR: one\n\ntwo");
  EXPECT_FALSE(player.boxes[0].icon);
  EXPECT_EQ(player.boxes[0].buttons, 1);
  EXPECT_EQ(Narrow(player.boxes[1].caption), text::kApplicationTitle);
  EXPECT_EQ(player.boxes[1].text, L"File not found.");
  EXPECT_TRUE(player.boxes[1].icon);
  EXPECT_EQ(player.boxes[1].buttons, 1);
}

TEST_F(Win32ViewsTest, AltRCreatesTheListAndGivesTheWindowBack) {
  PostAltKey(win32::SpinEditBox(form5->SpinEdit1), L'r');
  Pump();
  const std::optional<std::string> list = game.ProgramFile("bots2.txt");
  ASSERT_TRUE(list.has_value());
  std::size_t lines = 0;
  for (std::size_t at = list->find("\r\n"); at != std::string::npos;
       at = list->find("\r\n", at + 2)) {
    ++lines;
  }
  EXPECT_EQ(lines, 50u);
  EXPECT_EQ(list->rfind("\"gladiator.dll\" \"", 0), 0u);
  EXPECT_FALSE(form6->IsShown());
  EXPECT_FALSE(::IsWindowVisible(form6->Handle()));
  EXPECT_TRUE(::IsWindowEnabled(form5->Handle()));
  EXPECT_EQ(Narrow(TextOf(form6->Label2)), "49 of 50");
  EXPECT_FALSE(QuitRequested().has_value());
}

TEST_F(Win32ViewsTest, CancelDuringTheFirstEventsLeavesTwoLinesAndACloseIsRefused) {
  ::SetWindowTextW(win32::SpinEditBox(form5->SpinEdit1), L"1000000");
  // The run handles events first after its first line: the close box of the main window is
  // refused there, and the progress window's Cancel ends the run after the next line.
  PostAltKey(form5->Handle(), L'R');
  ::PostMessageW(form5->Handle(), WM_CLOSE, 0, 0);
  ::PostMessageW(form6->SpeedButton1, BM_CLICK, 0, 0);
  Pump();
  const std::optional<std::string> list = game.ProgramFile("bots2.txt");
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(std::count(list->begin(), list->end(), '\n'), 2);
  EXPECT_FALSE(form6->IsShown());
  EXPECT_TRUE(::IsWindow(form6->Handle()));
  EXPECT_TRUE(::IsWindowEnabled(form5->Handle()));
  EXPECT_FALSE(QuitRequested().has_value());
}

TEST_F(Win32ViewsTest, ProgressWindowHidesOnCloseAndStaysShownWhenMinimised) {
  form6->ShowProgress();
  EXPECT_TRUE(form6->IsShown());
  ::ShowWindow(form6->Handle(), SW_MINIMIZE);
  EXPECT_TRUE(form6->IsShown());
  form6->ShowProgress();
  ::SendMessageW(form6->Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(form6->IsShown());
  EXPECT_FALSE(::IsWindowVisible(form6->Handle()));
  EXPECT_TRUE(::IsWindow(form6->Handle()));
  // Alt+C in the progress window is its Cancel.
  form6->ShowProgress();
  PostAltKey(form6->Handle(), L'c');
  Pump();
  EXPECT_FALSE(form6->IsShown());
  EXPECT_FALSE(QuitRequested().has_value());
}

TEST_F(Win32ViewsTest, EscapeAndEnterOrSpaceOnTheFocusedCancelCancel) {
  const struct {
    const char* how;
    WPARAM key;
    bool released;  // the key goes up again: a push button is pressed on the key's release
  } cases[] = {
      {"Escape", VK_ESCAPE, false}, {"Enter", VK_RETURN, false}, {"Space", VK_SPACE, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    form6->ShowProgress();
    Pump();
    // Cancel has the keyboard once the window shows.
    EXPECT_EQ(::GetFocus(), form6->SpeedButton1);
    ::PostMessageW(::GetFocus(), WM_KEYDOWN, c.key, 0);
    if (c.released) ::PostMessageW(::GetFocus(), WM_KEYUP, c.key, 0xC0000001);
    Pump();
    EXPECT_FALSE(form6->IsShown());
    EXPECT_FALSE(QuitRequested().has_value());
  }
}

TEST_F(Win32ViewsTest, ProgressBarAndCounterShowThePosition) {
  form6->ShowProgress();
  form6->SetRange(0);
  EXPECT_EQ(::SendMessageW(form6->ProgressBar1, PBM_GETPOS, 0, 0), 0);
  form6->SetRange(2000000);
  EXPECT_EQ(::SendMessageW(form6->ProgressBar1, PBM_GETRANGE, FALSE, 0), 2000000);
  form6->ShowPosition(1500000, "1499999 of 2000000");
  EXPECT_EQ(::SendMessageW(form6->ProgressBar1, PBM_GETPOS, 0, 0), 1500000);
  EXPECT_EQ(Narrow(TextOf(form6->Label2)), "1499999 of 2000000");
  // The counter label grows with its text.
  RECT rect{};
  ::GetWindowRect(form6->Label2, &rect);
  const auto font = reinterpret_cast<HFONT>(::SendMessageW(form6->Label2, WM_GETFONT, 0, 0));
  EXPECT_GE(rect.right - rect.left, win32::TextWidth(font, L"1499999 of 2000000"));
}

TEST_F(Win32ViewsTest, AltCClosesTheMainWindowWhichEndsTheProgram) {
  PostAltKey(form5->Handle(), L'C');
  Pump();
  Pump();
  EXPECT_EQ(QuitRequested(), std::optional<int>(0));
}

TEST_F(Win32ViewsTest, MainWindowIsDisabledOnlyDuringARun) {
  EXPECT_TRUE(form5->MainEnabled());
  form5->EnableMain(false);
  EXPECT_FALSE(::IsWindowEnabled(form5->Handle()));
  // A disabled window takes no accelerator.
  PostAltKey(form5->Handle(), L'c');
  Pump();
  EXPECT_FALSE(QuitRequested().has_value());
  form5->EnableMain(true);
  EXPECT_TRUE(form5->MainEnabled());
}

TEST_F(Win32ViewsTest, TabMovesTheKeyboardThroughTheEnabledControlsInReadingOrder) {
  HWND edit = win32::SpinEditBox(form5->SpinEdit1);
  ::SetFocus(form5->SpinEdit1);
  EXPECT_EQ(::GetFocus(), edit);
  const auto tab = [] {
    ::PostMessageW(::GetFocus(), WM_KEYDOWN, VK_TAB, 0);
    Pump();
    return ::GetFocus();
  };
  for (HWND control :
       {form5->SpeedButton1, form5->SpeedButton2, form5->ListBox1, form5->SpeedButton8,
        form5->SpeedButton3, form5->SpeedButton4, form5->SpeedButton7, form5->ListBox2,
        form5->SpeedButton6, form5->SpeedButton5}) {
    EXPECT_EQ(tab(), control) << ::GetDlgCtrlID(control);
  }
  // The disabled Edit2, Edit1 and ListBox4 are passed over, and the order starts again, with
  // the count selected so that typing replaces it.
  EXPECT_EQ(tab(), edit);
  const auto selection = static_cast<DWORD>(::SendMessageW(edit, EM_GETSEL, 0, 0));
  EXPECT_EQ(LOWORD(selection), 0);
  EXPECT_EQ(HIWORD(selection), static_cast<WORD>(::GetWindowTextLengthW(edit)));
  // Shift+Tab goes the other way.
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  keys[VK_SHIFT] = 0x80;
  ::SetKeyboardState(keys);
  EXPECT_EQ(tab(), form5->SpeedButton5);
  EXPECT_EQ(tab(), form5->SpeedButton6);
  keys[VK_SHIFT] = 0;
  ::SetKeyboardState(keys);
}

TEST_F(Win32ViewsTest, MinimisingTheMainWindowMinimisesTheProgram) {
  ::SendMessageW(form5->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(::IsIconic(application->Handle()));
  EXPECT_FALSE(::IsWindowVisible(form5->Handle()));
  // As the task bar restores it.
  ::SendMessageW(application->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_TRUE(::IsWindowVisible(form5->Handle()));
  EXPECT_FALSE(::IsIconic(form5->Handle()));
}

// The end of the session stops a run (the earlier list stays as it was) and ends the program
// with the status of a termination request. The stop is for the whole process, so it runs in
// a process of its own.
TEST_F(Win32ViewsTest, EndOfSessionDuringARunLeavesTheEarlierListAndEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        game.WriteProgramFile("bots2.txt", "earlier");
        ::SetWindowTextW(win32::SpinEditBox(form5->SpinEdit1), L"1000000");
        PostAltKey(form5->Handle(), L'r');
        ::PostMessageW(form5->Handle(), WM_QUERYENDSESSION, 0, 0);
        // Were the end of the session not to stop the run, these would end it after two
        // lines, and the program with status 0.
        ::PostMessageW(form6->SpeedButton1, BM_CLICK, 0, 0);
        ::PostMessageW(form5->Handle(), WM_CLOSE, 0, 0);
        const int status = win32::Form::RunMessageLoop();
        std::exit(game.ProgramFile("bots2.txt") == std::optional<std::string>("earlier") &&
                          game.ProgramDirEntries() ==
                              std::set<std::string>{"botnames.dat", "bots2.txt"}
                      ? status
                      : 1);
      },
      ::testing::ExitedWithCode(128 + 15), "");
}

}  // namespace
}  // namespace yarrowin::ui
