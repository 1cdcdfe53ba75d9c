#pragma once

// How the windows show what went wrong.

#include <exception>
#include <string>
#include <string_view>

namespace yarrowin::ui {

/// The text an error box shows for an exception's text: a full stop is appended unless the
/// text is empty or ends in a full stop or in a character that sorts before it (a space, "!",
/// ")" ...).
std::string ErrorReportText(std::string_view exception_text);

/// The error box's text for `error` (a std::exception's text; "Unknown error." for anything
/// else; a clear sentence when memory ran out).
std::string ErrorReportText(const std::exception_ptr& error);

/// A notice's text as a box shows it: every CR, LF or CR LF becomes one LF.
std::string DisplayedNoticeText(std::string_view text);

}  // namespace yarrowin::ui
