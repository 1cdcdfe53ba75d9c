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

/// What a run's stop leaves to be said when the run had begun to write its list file
/// `list_file_name` in place (its folder takes no new file): "the list file <name> was
/// written in place, as its folder takes no new file, and now holds the lines written
/// before the stop".
std::string StoppedInPartText(std::string_view list_file_name);
/// The sentence that follows a run's failure when the run had begun to write its list file
/// `list_file_name` in place: "The list file <name> was written in place, as its folder takes
/// no new file, and now holds the lines written before the failure."
std::string FailedInPartText(std::string_view list_file_name);

/// A notice's text as a box shows it: every CR, LF or CR LF becomes one LF.
std::string DisplayedNoticeText(std::string_view text);

}  // namespace yarrowin::ui
