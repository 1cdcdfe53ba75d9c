// A test helper run under the same wine prefix as the program: it finds the program's windows
// by caption, reads their controls and presses their buttons, one command a call, so shell
// tests can drive the program and read what X tools cannot see (message box texts, control
// ids, rectangles in client coordinates).
//
//   yarrowin_win32_probe <command> [argument ...]
//
// A window is named by its exact caption; "box:<caption>" names a dialog (class #32770) of
// that caption, such as a message box or the input box, so that the program's other windows
// of the same title are never taken for one. Only shown windows count, unless the name starts
// with "any:" (a hidden window keeps its controls' last values). A control is named by its id
// (decimal or 0x...), 0 for the window itself, or "class:<name>" for its first descendant of that
// window class. Texts are written as UTF-8, without a line end.
//
// Exit status: 0 done or true, 1 not so (a wait ran out, a check found a difference), 2 bad
// arguments or no such window or control.
#include <windows.h>

#include <commctrl.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/logic/layout.h"
#include "ui/logic/texts.h"
#include "ui/win32/model_tooltip.h"

namespace {

namespace layout = yarrowin::ui::layout;
namespace text = yarrowin::ui::text;

constexpr int kNotSo = 1;
constexpr int kUsage = 2;

std::wstring Widen(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), size);
  return wide;
}

std::string Narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

void Print(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }
void PrintLine(std::string_view bytes) {
  Print(bytes);
  Print("\n");
}

int Fail(std::string_view message, int status) {
  std::fprintf(stderr, "probe: %.*s\n", static_cast<int>(message.size()), message.data());
  return status;
}

std::wstring WindowText(HWND window) {
  // WM_GETTEXT rather than GetWindowText: for a window of another process GetWindowText reads
  // only the caption the system keeps, never a control's text.
  const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring result(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT copied =
      SendMessageW(window, WM_GETTEXT, result.size(), reinterpret_cast<LPARAM>(result.data()));
  result.resize(static_cast<std::size_t>(copied));
  return result;
}

std::wstring ClassName(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

struct WindowSpec {
  std::wstring caption;
  bool dialog = false;
  bool hidden_too = false;
};

WindowSpec ParseWindow(std::string_view argument) {
  WindowSpec spec;
  for (;;) {
    if (argument.starts_with("box:")) {
      spec.dialog = true;
    } else if (argument.starts_with("any:")) {
      spec.hidden_too = true;
    } else {
      break;
    }
    argument.remove_prefix(4);
  }
  spec.caption = Widen(argument);
  return spec;
}

// The caption of a top-level window as the system keeps it: reading it sends the window no
// message, so polling does not slow down the program it waits for.
std::wstring Caption(HWND window) {
  wchar_t caption[512] = {};
  GetWindowTextW(window, caption, 512);
  return caption;
}

bool Matches(HWND window, const WindowSpec& spec) {
  if (!spec.hidden_too && !IsWindowVisible(window)) return false;
  if (spec.dialog && ClassName(window) != L"#32770") return false;
  return Caption(window) == spec.caption;
}

HWND FindShown(const WindowSpec& spec) {
  struct Search {
    const WindowSpec* spec;
    HWND found;
  } search{&spec, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        if (!Matches(window, *s->spec)) return TRUE;
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<HWND> Descendants(HWND window) {
  std::vector<HWND> all;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM data) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&all));
  return all;
}

// The control `argument` names within `window`, null when there is none.
HWND FindControl(HWND window, std::string_view argument) {
  constexpr std::string_view kClass = "class:";
  if (argument.starts_with(kClass)) {
    const std::wstring name = Widen(argument.substr(kClass.size()));
    for (HWND child : Descendants(window)) {
      if (_wcsicmp(ClassName(child).c_str(), name.c_str()) == 0) return child;
    }
    return nullptr;
  }
  char* end = nullptr;
  const long id = std::strtol(std::string(argument).c_str(), &end, 0);
  if (end == nullptr || *end != '\0') return nullptr;
  if (id == 0) return window;
  for (HWND child : Descendants(window)) {
    if (GetDlgCtrlID(child) == id) return child;
  }
  return nullptr;
}

// A control's rectangle relative to its parent's client area (the window's own client area
// for a top-level window, as left 0 and top 0).
RECT RectInParent(HWND control) {
  RECT rect{};
  if (GetParent(control) == nullptr || (GetWindowLongW(control, GWL_STYLE) & WS_CHILD) == 0) {
    GetClientRect(control, &rect);
    return rect;
  }
  GetWindowRect(control, &rect);
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::string RectText(const RECT& rect) {
  return std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
         std::to_string(rect.right - rect.left) + " " + std::to_string(rect.bottom - rect.top);
}

std::string StateText(HWND control) {
  return std::string(IsWindowEnabled(control) ? "enabled" : "disabled") +
         (IsWindowVisible(control) ? " visible" : " hidden");
}

std::vector<std::wstring> ListItems(HWND list) {
  std::vector<std::wstring> items;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT row = 0; row < count; ++row) {
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, row, 0);
    std::wstring item(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
    const LRESULT copied =
        SendMessageW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(item.data()));
    item.resize(static_cast<std::size_t>(std::max<LRESULT>(copied, 0)));
    items.push_back(item);
  }
  return items;
}

// Seconds from the command line, for a bounded wait.
ULONGLONG Deadline(std::string_view seconds) {
  return GetTickCount64() + static_cast<ULONGLONG>(std::atof(std::string(seconds).c_str()) * 1000);
}

// --- The layout check: every control of a window's table, found by its id.

int Mismatch(std::string_view name, std::string_view what, const std::string& found,
             const std::string& wanted) {
  std::printf("%.*s: %.*s is '%s', not '%s'\n", static_cast<int>(name.size()), name.data(),
              static_cast<int>(what.size()), what.data(), found.c_str(), wanted.c_str());
  return 1;
}

// The screen's pixels per inch, as wine tells every program; the layout tables are for 96.
int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

// A length of the tables at the screen's scale, rounded as Windows rounds.
int Scaled(int value) { return MulDiv(value, ScreenDpi(), 96); }

// Whether two rectangles differ by at most a pixel at each side: the windows round each
// length on its own.
bool NearlyEqual(const RECT& a, const RECT& b) {
  return std::abs(a.left - b.left) <= 1 && std::abs(a.top - b.top) <= 1 &&
         std::abs(a.right - b.right) <= 1 && std::abs(a.bottom - b.bottom) <= 1;
}

// The width of a caption in the font the layout gives `control` at the screen's scale, the
// accelerator's mark left out. The font is made here: the program's own font handle means
// nothing in another process.
int CaptionWidth(const layout::Control& control, std::wstring text) {
  std::erase(text, L'&');
  const std::wstring face = Widen(layout::kFontFace);
  HFONT font =
      CreateFontW(-Scaled(layout::kFontPixels), 0, 0, 0, control.bold ? FW_BOLD : FW_NORMAL, FALSE,
                  FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face.c_str());
  HDC dc = GetDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  return size.cx;
}

// The kinds whose table text is the control's own window text.
bool HasOwnText(layout::Kind kind) {
  using enum layout::Kind;
  return kind == kPlate || kind == kGroupBox || kind == kLabel || kind == kSpeedButton ||
         kind == kEdit;
}

// The control of the table before `index` that stands on the same row of the same parent,
// when it is a label and so is the control at `index` (the progress window's "Creating Bot:"
// before its counter); none otherwise.
std::optional<std::size_t> LabelBefore(std::span<const layout::Control> controls,
                                       std::size_t index) {
  const layout::Control& control = controls[index];
  if (control.kind != layout::Kind::kLabel) return std::nullopt;
  for (std::size_t j = index; j-- > 0;) {
    const layout::Control& before = controls[j];
    if (before.parent == control.parent && before.top == control.top &&
        before.left < control.left) {
      return before.kind == layout::Kind::kLabel ? std::optional(j) : std::nullopt;
    }
  }
  return std::nullopt;
}

int CheckControls(HWND window, std::span<const layout::Control> controls, int first_id,
                  std::span<const std::string> texts_left_out) {
  int differences = 0;
  std::vector<RECT> rects(controls.size(), RECT{});
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const layout::Control& control = controls[i];
    const std::string name(control.name);
    HWND child = FindControl(window, std::to_string(first_id + static_cast<int>(i)));
    if (child == nullptr || child == window) {
      std::printf("%s: no control with id %d\n", name.c_str(), first_id + static_cast<int>(i));
      ++differences;
      continue;
    }
    // The parent: the window itself, or the control of the table's parent name.
    const int parent_index =
        control.parent.empty() ? -1 : layout::IndexOf(controls, control.parent);
    HWND parent = GetParent(child);
    const int wanted_parent_id = parent_index < 0 ? 0 : first_id + parent_index;
    const int parent_id = parent == window ? 0 : GetDlgCtrlID(parent);
    if (parent_id != wanted_parent_id) {
      differences +=
          Mismatch(name, "parent id", std::to_string(parent_id), std::to_string(wanted_parent_id));
    }
    RECT rect = RectInParent(child);
    rects[i] = rect;
    int left = Scaled(control.left);
    const int top = Scaled(control.top);
    // A control laid out after a label keeps the table's gap after that one's real width,
    // which its text may have made wider than the table's.
    if (!control.after.empty()) {
      left = layout::FollowingLeft(
          controls, control,
          static_cast<int>(
              rects[static_cast<std::size_t>(layout::IndexOf(controls, control.after))].right),
          [](int value) { return Scaled(value); });
    }
    // No label's text runs under the label after it on its row.
    if (const auto before = LabelBefore(controls, i)) {
      HWND label = FindControl(window, std::to_string(first_id + static_cast<int>(*before)));
      const int text_end = static_cast<int>(rects[*before].left) +
                           CaptionWidth(controls[*before], WindowText(label));
      if (text_end > rect.left) {
        differences += Mismatch(name, "left", std::to_string(rect.left),
                                "at least " + std::to_string(text_end) + ", where the text of " +
                                    std::string(controls[*before].name) + " ends");
      }
    }
    const RECT wanted{left, top, left + Scaled(control.width), top + Scaled(control.height)};
    // A label is as wide as its text needs, and at least as wide as designed.
    if (control.kind == layout::Kind::kLabel && rect.right > wanted.right) {
      rect.right = wanted.right;
    }
    if (!NearlyEqual(rect, wanted)) {
      differences += Mismatch(name, "rectangle", RectText(rect), RectText(wanted));
    }
    // No caption runs past its control (a label grows with its text).
    if ((control.kind == layout::Kind::kSpeedButton || control.kind == layout::Kind::kPlate ||
         control.kind == layout::Kind::kGroupBox) &&
        !control.text.empty()) {
      RECT client{};
      GetClientRect(child, &client);
      const int width = CaptionWidth(control, WindowText(child));
      if (width > client.right) {
        differences += Mismatch(name, "caption width", std::to_string(width),
                                "at most " + std::to_string(client.right));
      }
    }
    // Shown within its parent; the window itself may be hidden (the progress window between
    // runs keeps its controls).
    if ((GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) == 0) {
      differences += Mismatch(name, "state", "hidden", "visible");
    }
    const bool enabled = IsWindowEnabled(child) != FALSE;
    if (enabled == control.disabled) {
      differences += Mismatch(name, "state", enabled ? "enabled" : "disabled",
                              control.disabled ? "disabled" : "enabled");
    }
    const bool text_checked =
        HasOwnText(control.kind) &&
        std::find(texts_left_out.begin(), texts_left_out.end(), name) == texts_left_out.end();
    if (text_checked && Narrow(WindowText(child)) != control.text) {
      differences += Mismatch(name, "text", Narrow(WindowText(child)), std::string(control.text));
    }
  }
  return differences;
}

// The frame: a single border that cannot be resized, a system menu and a minimise box, no
// maximise box; centred on the screen; the client area of the design; on top of other
// windows when asked.
int CheckFrame(HWND window, int client_width, int client_height, bool topmost) {
  int differences = 0;
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  const LONG ex_style = GetWindowLongW(window, GWL_EXSTYLE);
  const auto has = [&](LONG bit) { return (style & bit) != 0; };
  if (!has(WS_CAPTION)) differences += Mismatch("window", "caption bar", "absent", "present");
  if (!has(WS_SYSMENU)) differences += Mismatch("window", "system menu", "absent", "present");
  if (!has(WS_MINIMIZEBOX)) differences += Mismatch("window", "minimise box", "absent", "present");
  if (has(WS_MAXIMIZEBOX)) differences += Mismatch("window", "maximise box", "present", "absent");
  if (has(WS_THICKFRAME)) differences += Mismatch("window", "border", "sizable", "single");
  const bool on_top = (ex_style & WS_EX_TOPMOST) != 0;
  if (on_top != topmost) {
    differences +=
        Mismatch("window", "stays on top", on_top ? "yes" : "no", topmost ? "yes" : "no");
  }
  // Centred on the screen, to the pixel that halving an odd difference leaves.
  RECT frame{};
  GetWindowRect(window, &frame);
  const int dx = frame.left + frame.right - GetSystemMetrics(SM_CXSCREEN);
  const int dy = frame.top + frame.bottom - GetSystemMetrics(SM_CYSCREEN);
  if (std::abs(dx) > 1 || std::abs(dy) > 1) {
    differences += Mismatch("window", "offset from the screen's centre (x2)",
                            std::to_string(dx) + " " + std::to_string(dy), "0 0");
  }
  RECT client{};
  GetClientRect(window, &client);
  const RECT wanted{0, 0, Scaled(client_width), Scaled(client_height)};
  if (!NearlyEqual(client, wanted)) {
    differences += Mismatch("window", "client area", RectText(client), RectText(wanted));
  }
  return differences;
}

// --- Commands.

// The window `which` (main or progress, shown or hidden) against its table; the texts of the
// controls named in `texts_left_out` are not compared (a counter during a run).
int CheckLayout(std::string_view which, std::span<const std::string> texts_left_out) {
  const bool main = which == "main";
  if (!main && which != "progress") return Fail("check-layout takes main or progress", kUsage);
  const std::string caption(main ? text::kMainWindowCaption : text::kProgressWindowCaption);
  HWND window = FindShown({Widen(caption), false, true});
  if (window == nullptr) return Fail("no window captioned " + caption, kUsage);
  const int differences =
      main ? CheckFrame(window, layout::kMainClientWidth, layout::kMainClientHeight, false) +
                 CheckControls(window, layout::kMainWindow, layout::kMainWindowFirstId,
                               texts_left_out)
           : CheckFrame(window, layout::kProgressClientWidth, layout::kProgressClientHeight, true) +
                 CheckControls(window, layout::kProgressWindow, layout::kProgressWindowFirstId,
                               texts_left_out);
  return differences == 0 ? 0 : kNotSo;
}

// The visible buttons of a dialog, one a line: id, then text.
int Buttons(HWND window) {
  for (HWND child : Descendants(window)) {
    if (_wcsicmp(ClassName(child).c_str(), L"Button") != 0 || !IsWindowVisible(child)) continue;
    PrintLine(std::to_string(GetDlgCtrlID(child)) + " " + Narrow(WindowText(child)));
  }
  return 0;
}

// Every descendant, one a line: id, class, state, rectangle in its parent, text.
int Children(HWND window) {
  for (HWND child : Descendants(window)) {
    PrintLine(std::to_string(GetDlgCtrlID(child)) + "\t" + Narrow(ClassName(child)) + "\t" +
              StateText(child) + "\t" + RectText(RectInParent(child)) + "\t" +
              Narrow(WindowText(child)));
  }
  return 0;
}

// Whether a dialog shows an icon (a visible static control of the icon style holding one).
bool ShowsIcon(HWND window) {
  for (HWND child : Descendants(window)) {
    if (_wcsicmp(ClassName(child).c_str(), L"Static") != 0 || !IsWindowVisible(child)) continue;
    if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) continue;
    if (SendMessageW(child, STM_GETICON, 0, 0) != 0) return true;
  }
  return false;
}

// Starts a program and waits for its window of `caption` to be shown; prints the
// milliseconds from the start of the process to then, closes the window and waits for the
// program to end.
int TimeStart(std::string_view program, std::string_view caption, std::string_view seconds) {
  const ULONGLONG deadline = Deadline(seconds);
  std::wstring command = L"\"" + Widen(program) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  LARGE_INTEGER frequency{}, started{}, shown{};
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&started);
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return Fail("cannot start " + std::string(program), kUsage);
  }
  const WindowSpec spec{Widen(caption), false};
  HWND window = nullptr;
  while ((window = FindShown(spec)) == nullptr && GetTickCount64() < deadline) Sleep(1);
  QueryPerformanceCounter(&shown);
  if (window == nullptr) {
    TerminateProcess(process.hProcess, 1);
    return Fail("the window did not show in time", kNotSo);
  }
  const double ms =
      1000.0 * static_cast<double>(shown.QuadPart - started.QuadPart) / frequency.QuadPart;
  std::printf("%.1f\n", ms);
  PostMessageW(window, WM_CLOSE, 0, 0);
  const DWORD left =
      static_cast<DWORD>(deadline > GetTickCount64() ? deadline - GetTickCount64() : 0);
  if (WaitForSingleObject(process.hProcess, left) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    return Fail("the program did not end after its window was closed", kNotSo);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}

// Starts a program as Explorer or a shortcut does, without a console and without standard
// handles, waits for it to end and prints its exit status.
int StartDetached(std::string_view seconds, std::span<const std::string> command_line) {
  const ULONGLONG deadline = Deadline(seconds);
  std::wstring command;
  for (const std::string& arg : command_line) {
    if (!command.empty()) command += L' ';
    command += L"\"" + Widen(arg) + L"\"";
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                      nullptr, &startup, &process)) {
    return Fail("cannot start " + command_line.front(), kUsage);
  }
  const DWORD left =
      static_cast<DWORD>(deadline > GetTickCount64() ? deadline - GetTickCount64() : 0);
  if (WaitForSingleObject(process.hProcess, left) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    return Fail("the program did not end in time", kNotSo);
  }
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  PrintLine(std::to_string(status));
  return 0;
}

// The last write time of a file, 0 when there is none.
ULONGLONG LastWrite(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) |
         data.ftLastWriteTime.dwLowDateTime;
}

// Clicks Create List and waits for the list file to be put in place, then for the run to
// end (the progress window hidden, the main window enabled); prints the milliseconds from
// the click to the list file in place. The file is watched through the folder's change
// notifications, so waiting sends the program nothing and asks the system little.
int TimeRun(std::string_view list_file, std::string_view seconds) {
  const ULONGLONG deadline = Deadline(seconds);
  HWND main = FindShown({Widen(text::kMainWindowCaption), false});
  const int create_id =
      layout::kMainWindowFirstId + layout::IndexOf(layout::kMainWindow, "SpeedButton5");
  HWND create = main == nullptr ? nullptr : FindControl(main, std::to_string(create_id));
  if (create == nullptr) return Fail("no main window with Create List", kUsage);
  const std::wstring path = Widen(list_file);
  const std::wstring folder = path.substr(0, path.find_last_of(L"\\/"));
  HANDLE change = FindFirstChangeNotificationW(
      folder.c_str(), FALSE, FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE);
  if (change == INVALID_HANDLE_VALUE) return Fail("cannot watch " + Narrow(folder), kUsage);
  const ULONGLONG before = LastWrite(path);
  LARGE_INTEGER frequency{}, clicked{}, written{};
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&clicked);
  PostMessageW(create, BM_CLICK, 0, 0);
  for (;;) {
    const ULONGLONG last = LastWrite(path);
    if (last != 0 && last != before) break;
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) {
      FindCloseChangeNotification(change);
      return Fail("the list file was not written in time", kNotSo);
    }
    // A change wakes the wait at once; but wine does not signal a change made between a
    // wake-up and FindNextChangeNotification (the temporary file's creation wakes it, the
    // rename follows before the watch is armed again), so the file is looked at again at
    // least every millisecond instead of waiting for a signal that may never come.
    WaitForSingleObject(change, 1);
    FindNextChangeNotification(change);
  }
  QueryPerformanceCounter(&written);
  FindCloseChangeNotification(change);
  const WindowSpec progress{Widen(text::kProgressWindowCaption), false};
  while (FindShown(progress) != nullptr || !IsWindowEnabled(main)) {
    if (GetTickCount64() >= deadline) return Fail("the run did not end in time", kNotSo);
    Sleep(10);
  }
  std::printf("%.1f\n", 1000.0 * static_cast<double>(written.QuadPart - clicked.QuadPart) /
                            static_cast<double>(frequency.QuadPart));
  return 0;
}

int Usage() {
  std::fputs(
      "usage: yarrowin_win32_probe <command> [argument ...]\n"
      "  wait <window> <seconds>              until the window is shown; prints its handle\n"
      "  gone <window> <seconds>              until no such window is shown\n"
      "  closed <handle> <seconds>            until the window of that handle is hidden or gone\n"
      "  text <window> <control>              the control's text\n"
      "  rect <window> <control>              left top width height in the parent's client area\n"
      "  screen <window> <control> [x y]      screen point of a client point (default: centre)\n"
      "  state <window> <control>             enabled|disabled visible|hidden\n"
      "  items <window> <control>             a list box's rows, one a line\n"
      "  cursel <window> <control>            a list box's highlighted row, -1 for none\n"
      "  selection <window> <control>         an edit's selection (start end) and its limit\n"
      "  buttons <window>                     the shown buttons: id and text, one a line\n"
      "  children <window>                    every control: id, class, state, rect, text\n"
      "  icon <window>                        true when the window shows an icon\n"
      "  focus <window>                       the id of the control with the keyboard\n"
      "  owner <window>                       the caption of the window's owner\n"
      "  click <window> <control>             presses a button (BM_CLICK, posted)\n"
      "  settext <window> <control> <text>    replaces a control's text\n"
      "  select <window> <control> <row>      highlights a list box row, as a click does\n"
      "  close <window>                       asks the window to close (WM_CLOSE, posted)\n"
      "  minimize <window>                    minimises it as its minimise box does (posted)\n"
      "  iconic <window>                      true when the window is minimised\n"
      "  tooltip <seconds>                    the text of the tooltip once one shows\n"
      "  ids                                  every control's name and id (progress window's\n"
      "                                       as Progress.<name>)\n"
      "  dpi                                    the screen's pixels per inch\n"
      "  check-layout main|progress [name ...]  every control against the layout table, shown\n"
      "                                       or hidden; the named controls' texts left out\n"
      "  time-start <program> <caption> <seconds>  ms from process start to the window shown\n"
      "  detached <seconds> <program> [arg ...]  starts it without console or standard\n"
      "                                       handles; prints its exit status when it ends\n"
      "  time-run <list file> <seconds>       ms from Create List to the list file in place\n"
      "  model-tip <seconds>                  until the model lists' tooltip is shown; prints\n"
      "                                       its screen rectangle: left top right bottom\n",
      stderr);
  return kUsage;
}

int Run(const std::vector<std::string>& args) {
  if (args.empty()) return Usage();
  const std::string& command = args[0];
  const auto need = [&](std::size_t count) { return args.size() >= count + 1; };

  if (command == "dpi") {
    PrintLine(std::to_string(ScreenDpi()));
    return 0;
  }
  if (command == "ids") {
    // From the layout tables, so the shell tests never keep a copy of them.
    for (std::size_t i = 0; i < layout::kMainWindow.size(); ++i) {
      PrintLine(std::string(layout::kMainWindow[i].name) + " " +
                std::to_string(layout::kMainWindowFirstId + static_cast<int>(i)));
    }
    for (std::size_t i = 0; i < layout::kProgressWindow.size(); ++i) {
      PrintLine("Progress." + std::string(layout::kProgressWindow[i].name) + " " +
                std::to_string(layout::kProgressWindowFirstId + static_cast<int>(i)));
    }
    return 0;
  }
  if (command == "check-layout" && need(1)) {
    return CheckLayout(args[1], std::span<const std::string>(args).subspan(2));
  }
  if (command == "time-start" && need(3)) return TimeStart(args[1], args[2], args[3]);
  if (command == "detached" && need(2)) {
    return StartDetached(args[1], std::span<const std::string>(args).subspan(2));
  }
  if (command == "time-run" && need(2)) return TimeRun(args[1], args[2]);
  if (command == "tooltip" && need(1)) {
    // A tooltip answers WM_GETTEXT with the tip it shows.
    const ULONGLONG deadline = Deadline(args[1]);
    for (;;) {
      HWND tip = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr);
      for (; tip != nullptr; tip = FindWindowExW(nullptr, tip, TOOLTIPS_CLASSW, nullptr)) {
        if (!IsWindowVisible(tip)) continue;
        const std::wstring tip_text = WindowText(tip);
        if (tip_text.empty()) continue;
        Print(Narrow(tip_text));
        return 0;
      }
      if (GetTickCount64() >= deadline) return Fail("no tooltip shown", kNotSo);
      Sleep(20);
    }
  }
  if (command == "model-tip" && need(1)) {
    const ULONGLONG deadline = Deadline(args[1]);
    for (;;) {
      HWND tip = FindWindowExW(nullptr, nullptr, yarrowin::ui::win32::kModelTipClass, nullptr);
      RECT place{};
      if (tip != nullptr && IsWindowVisible(tip) && GetWindowRect(tip, &place)) {
        PrintLine(std::to_string(place.left) + " " + std::to_string(place.top) + " " +
                  std::to_string(place.right) + " " + std::to_string(place.bottom));
        return 0;
      }
      if (GetTickCount64() >= deadline) return Fail("no model tooltip shown", kNotSo);
      Sleep(20);
    }
  }
  if (command == "closed" && need(2)) {
    // By handle: a box that closes may be followed at once by another of the same caption.
    HWND window = reinterpret_cast<HWND>(std::strtoull(args[1].c_str(), nullptr, 0));
    const ULONGLONG deadline = Deadline(args[2]);
    while (IsWindow(window) && IsWindowVisible(window)) {
      if (GetTickCount64() >= deadline) return Fail("window " + args[1] + " still shown", kNotSo);
      Sleep(20);
    }
    return 0;
  }
  if (!need(1)) return Usage();

  const WindowSpec spec = ParseWindow(args[1]);
  if (command == "wait" && need(2)) {
    const ULONGLONG deadline = Deadline(args[2]);
    for (;;) {
      if (HWND window = FindShown(spec)) {
        PrintLine(std::to_string(reinterpret_cast<std::uintptr_t>(window)));
        return 0;
      }
      if (GetTickCount64() >= deadline) return Fail("no window '" + args[1] + "' shown", kNotSo);
      Sleep(20);
    }
  }
  if (command == "gone" && need(2)) {
    const ULONGLONG deadline = Deadline(args[2]);
    while (FindShown(spec) != nullptr) {
      if (GetTickCount64() >= deadline) return Fail("window '" + args[1] + "' still shown", kNotSo);
      Sleep(20);
    }
    return 0;
  }

  HWND window = FindShown(spec);
  if (window == nullptr) return Fail("no window '" + args[1] + "' shown", kUsage);
  if (command == "buttons") return Buttons(window);
  if (command == "children") return Children(window);
  if (command == "owner") {
    HWND owner = GetWindow(window, GW_OWNER);
    if (owner == nullptr) return kNotSo;
    Print(Narrow(WindowText(owner)));
    return 0;
  }
  if (command == "icon") return ShowsIcon(window) ? 0 : kNotSo;
  if (command == "focus") {
    // The control of the window's thread that holds the keyboard, as the id of the layout
    // control it belongs to (a spin edit for its edit box); 0 for the window itself.
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ||
        info.hwndFocus == nullptr) {
      return Fail("nothing has the keyboard", kNotSo);
    }
    HWND control = info.hwndFocus;
    while (control != nullptr && control != window &&
           GetDlgCtrlID(control) < layout::kMainWindowFirstId) {
      control = GetParent(control);
    }
    PrintLine(std::to_string(control == nullptr || control == window ? 0 : GetDlgCtrlID(control)));
    return 0;
  }
  if (command == "close") return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : kNotSo;
  if (command == "minimize") {
    return PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0) ? 0 : kNotSo;
  }
  if (command == "iconic") return IsIconic(window) ? 0 : kNotSo;
  if (!need(2)) return Usage();

  HWND control = FindControl(window, args[2]);
  if (control == nullptr) return Fail("no control " + args[2] + " in '" + args[1] + "'", kUsage);
  if (command == "text") {
    Print(Narrow(WindowText(control)));
    return 0;
  }
  if (command == "rect") {
    PrintLine(RectText(RectInParent(control)));
    return 0;
  }
  if (command == "state") {
    PrintLine(StateText(control));
    return 0;
  }
  if (command == "items") {
    for (const std::wstring& item : ListItems(control)) PrintLine(Narrow(item));
    return 0;
  }
  if (command == "cursel") {
    PrintLine(std::to_string(SendMessageW(control, LB_GETCURSEL, 0, 0)));
    return 0;
  }
  if (command == "selection") {
    const LRESULT selection = SendMessageW(control, EM_GETSEL, 0, 0);
    PrintLine(std::to_string(LOWORD(selection)) + " " + std::to_string(HIWORD(selection)) + " " +
              std::to_string(SendMessageW(control, EM_GETLIMITTEXT, 0, 0)));
    return 0;
  }
  if (command == "screen") {
    RECT client{};
    GetClientRect(control, &client);
    POINT point{client.right / 2, client.bottom / 2};
    if (need(4)) point = {std::atoi(args[3].c_str()), std::atoi(args[4].c_str())};
    ClientToScreen(control, &point);
    PrintLine(std::to_string(point.x) + " " + std::to_string(point.y));
    return 0;
  }
  if (command == "click") return PostMessageW(control, BM_CLICK, 0, 0) ? 0 : kNotSo;
  if (command == "settext" && need(3)) {
    const std::wstring value = Widen(args[3]);
    return SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value.c_str())) ? 0
                                                                                         : kNotSo;
  }
  if (command == "select" && need(3)) {
    const int row = std::atoi(args[3].c_str());
    if (SendMessageW(control, LB_SETCURSEL, row, 0) == LB_ERR) return kNotSo;
    // A click tells the list's parent; LB_SETCURSEL alone does not.
    PostMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(control));
    return 0;
  }
  return Usage();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Texts go out byte for byte: no CR is added before a line feed.
  _setmode(_fileno(stdout), _O_BINARY);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(Narrow(argv[i]));
  const int status = Run(args);
  std::fflush(stdout);
  return status;
}
