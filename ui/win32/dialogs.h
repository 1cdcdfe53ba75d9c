#pragma once

// The modal boxes of the main window: the message box, the error box and the input box.

#include <windows.h>

#include <optional>
#include <string>

namespace yarrowin::ui::win32 {

/// The longest text the input box's edit field takes.
inline constexpr int kInputBoxMaxLength = 255;
/// The control ids of the input box's prompt and edit field (OK and Cancel are IDOK and
/// IDCANCEL).
inline constexpr int kInputBoxPromptId = 100;
inline constexpr int kInputBoxEditId = 101;

/// A modal message box over `owner`, captioned `caption`, with `text` and one OK button; the
/// error icon when `error`. Returns when the user closed it.
void ShowMessageBox(HWND owner, const std::wstring& caption, const std::wstring& text, bool error);

/// The modal input box over `owner`, centred: `caption`, `prompt`, an edit field of at most
/// kInputBoxMaxLength characters holding `default_text` selected, OK and Cancel. The edited
/// text on OK; nothing on Cancel, Escape or the close box.
std::optional<std::wstring> ShowInputBox(HWND owner, const std::wstring& caption,
                                         const std::wstring& prompt,
                                         const std::wstring& default_text);

}  // namespace yarrowin::ui::win32
