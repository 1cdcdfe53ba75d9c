/*
 * Shows the program's modal message and input boxes. ShowInputBox builds its dialog in memory with
 * DialogTemplate, without a resource, and runs it with InputBoxProc. Both sides share an
 * InputBoxData on the caller's stack: it carries the texts in and the entered text out, and stays
 * valid because the call returns only after the dialog has closed.
 */
#include "ui/win32/dialogs.h"

#include <cstdint>
#include <vector>

#include "ui/win32/window_text.h"

namespace yarrowin::ui::win32 {

namespace {

// An in-memory dialog template: the header, then the items, each on a DWORD boundary.
class DialogTemplate {
 public:
  // `items` must equal the number of Item calls that follow, and `style` must contain DS_SETFONT,
  // since the point size and font name written at the end are expected only then.
  void Header(DWORD style, short width, short height, int items, const wchar_t* font,
              WORD font_points) {
    Dword(style);
    Dword(0);  // extended style
    Word(static_cast<WORD>(items));
    Short(0);
    Short(0);
    Short(width);
    Short(height);
    Word(0);  // no menu
    Word(0);  // the standard dialog class
    String(L"");
    Word(font_points);
    String(font);
  }

  // `atom` is the predefined class: 0x0080 button, 0x0081 edit, 0x0082 static.
  void Item(DWORD style, short left, short top, short width, short height, WORD id, WORD atom,
            const wchar_t* text = L"") {
    // Items have varying lengths. The one for "OK" takes 15 words (9 for styles, place and id, 2
    // for the class, 3 for the text, 1 for creation data), so the next needs one word of padding.
    Align();
    Dword(style | WS_CHILD | WS_VISIBLE);
    Dword(0);
    Short(left);
    Short(top);
    Short(width);
    Short(height);
    Word(id);
    // Announces that the class is given as a predefined atom in the next word, not as a name.
    Word(0xFFFF);
    Word(atom);
    String(text);
    Word(0);  // no creation data
  }

  // Points into the vector, so it holds only until the next item is added or the object goes away.
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void Word(WORD value) { words_.push_back(value); }
  void Short(short value) { words_.push_back(static_cast<WORD>(value)); }
  void Dword(DWORD value) {
    // Low word first, as a DWORD lies in memory on Windows: 0x00010002 becomes 0x0002, 0x0001.
    Word(LOWORD(value));
    Word(HIWORD(value));
  }
  void String(const wchar_t* text) {
    for (; *text != L'\0'; ++text) Word(static_cast<WORD>(*text));
    Word(0);
  }
  void Align() {
    if (words_.size() % 2 != 0) Word(0);
  }

  std::vector<WORD> words_;
};

struct InputBoxData {
  const std::wstring* caption;
  const std::wstring* prompt;
  const std::wstring* default_text;
  std::wstring entered;
};

// Returns TRUE for the two commands it handles and FALSE otherwise, which leaves the rest to the
// system's dialog handling, including Tab, Enter and Escape.
INT_PTR CALLBACK InputBoxProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* data = reinterpret_cast<InputBoxData*>(lparam);
      ::SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      ::SetWindowTextW(dialog, data->caption->c_str());
      ::SetDlgItemTextW(dialog, kInputBoxPromptId, data->prompt->c_str());
      HWND edit = ::GetDlgItem(dialog, kInputBoxEditId);
      ::SendMessageW(edit, EM_LIMITTEXT, kInputBoxMaxLength, 0);
      ::SetWindowTextW(edit, data->default_text->c_str());
      ::SendMessageW(edit, EM_SETSEL, 0, -1);
      ::SetFocus(edit);
      return FALSE;  // the focus was set here
    }
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDOK: {
          auto* data = reinterpret_cast<InputBoxData*>(::GetWindowLongPtrW(dialog, DWLP_USER));
          HWND edit = ::GetDlgItem(dialog, kInputBoxEditId);
          // Read before the dialog ends, because the edit field is gone once
          // DialogBoxIndirectParamW returns.
          data->entered = WindowText(edit);
          ::EndDialog(dialog, IDOK);
          return TRUE;
        }
        case IDCANCEL:
          ::EndDialog(dialog, IDCANCEL);
          return TRUE;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

}  // namespace

void ShowMessageBox(HWND owner, const std::wstring& caption, const std::wstring& text, bool error) {
  ::MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK | (error ? MB_ICONERROR : 0));
}

std::optional<std::wstring> ShowInputBox(HWND owner, const std::wstring& caption,
                                         const std::wstring& prompt,
                                         const std::wstring& default_text) {
  // Dialog units, the class library's input box: a prompt line, the edit field, and the two
  // buttons side by side in the middle below.
  DialogTemplate form;
  form.Header(DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, 180, 63,
              4, L"MS Shell Dlg", 8);
  form.Item(SS_LEFT | SS_NOPREFIX, 8, 8, 164, 8, kInputBoxPromptId, 0x0082);
  form.Item(ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, 19, 164, 12, kInputBoxEditId,
            0x0081);
  // The two buttons are centred in the width: 38 + 50 + 4 + 50 + 38 = 180.
  form.Item(BS_DEFPUSHBUTTON | WS_TABSTOP, 38, 41, 50, 14, IDOK, 0x0080, L"OK");
  form.Item(BS_PUSHBUTTON | WS_TABSTOP, 92, 41, 50, 14, IDCANCEL, 0x0080, L"Cancel");

  InputBoxData data{&caption, &prompt, &default_text, {}};
  const INT_PTR result = ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), form.Get(), owner,
                                                   InputBoxProc, reinterpret_cast<LPARAM>(&data));
  // Covers a dialog that could not be created as well as Cancel. OK on an empty field still
  // returns a string, an empty one, so callers can tell it from a cancelled box.
  if (result != IDOK) return std::nullopt;
  return data.entered;
}

}  // namespace yarrowin::ui::win32
