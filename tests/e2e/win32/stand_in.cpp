// A tiny Windows program for the probe's own test: a window with a label, a button that
// shows a message box, an edit and a list box, so that finding windows, reading texts and
// rectangles, clicking and typing are shown to work without the real program.
#include <windows.h>

#include <initializer_list>

namespace {

constexpr int kLabelId = 101;
constexpr int kButtonId = 102;
constexpr int kEditId = 103;
constexpr int kListId = 104;

LRESULT CALLBACK StandInProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wparam) == kButtonId && HIWORD(wparam) == BN_CLICKED) {
        // The list's highlighted row goes into the box, so the test sees a selection arrive.
        wchar_t row[32] = L"none";
        const LRESULT selected = SendDlgItemMessageW(window, kListId, LB_GETCURSEL, 0, 0);
        if (selected != LB_ERR) {
          SendDlgItemMessageW(window, kListId, LB_GETTEXT, selected, reinterpret_cast<LPARAM>(row));
        }
        wchar_t text[128];
        wsprintfW(text, L"Stand-in box\rrow: %s", row);
        MessageBoxW(window, text, L"Stand-in", MB_OK | MB_ICONERROR);
        return 0;
      }
      break;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = StandInProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = L"YarrowinStandIn";
  RegisterClassW(&window_class);

  RECT frame{0, 0, 300, 200};
  const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  AdjustWindowRect(&frame, style, FALSE);
  HWND window =
      CreateWindowW(L"YarrowinStandIn", L"Probe Stand-in", style, 40, 30, frame.right - frame.left,
                    frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
  const auto child = [&](const wchar_t* cls, const wchar_t* text, DWORD extra, int id, int x, int y,
                         int w, int h) {
    return CreateWindowW(cls, text, WS_CHILD | WS_VISIBLE | extra, x, y, w, h, window,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  };
  child(L"STATIC", L"Label text", 0, kLabelId, 10, 12, 120, 14);
  child(L"BUTTON", L"&Show", BS_PUSHBUTTON, kButtonId, 200, 10, 80, 25);
  child(L"EDIT", L"start", WS_BORDER | ES_AUTOHSCROLL, kEditId, 10, 40, 150, 22);
  HWND list = child(L"LISTBOX", L"", WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, kListId, 10, 70,
                    120, 100);
  for (const wchar_t* item : {L"alpha", L"beta", L"gamma"}) {
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  }
  EnableWindow(GetDlgItem(window, kEditId), FALSE);
  ShowWindow(window, show);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
