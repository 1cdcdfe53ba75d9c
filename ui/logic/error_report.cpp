#include "ui/logic/error_report.h"

#include <new>
#include <system_error>

#include "ui/logic/texts.h"

namespace yarrowin::ui {

std::string ErrorReportText(std::string_view exception_text) {
  std::string text(exception_text);
  // Bytes compare as unsigned: a letter beyond ASCII sorts after the full stop.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

std::string ErrorReportText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return ErrorReportText(text::kOutOfMemory);
  } catch (const std::system_error& e) {
    // A thread that cannot be started for want of memory (a tight ulimit -v) says EAGAIN,
    // whose text ("Resource temporarily unavailable") tells the player nothing.
    if (e.code() == std::errc::resource_unavailable_try_again) {
      return ErrorReportText(text::kOutOfMemory);
    }
    return ErrorReportText(e.what());
  } catch (const std::exception& e) {
    return ErrorReportText(e.what());
  } catch (...) {
    return ErrorReportText(text::kUnknownError);
  }
}

namespace {

std::string WrittenInPartText(std::string_view start, std::string_view list_file_name,
                              std::string_view end) {
  std::string text(start);
  text += list_file_name;
  text +=
      " was written in place, as its folder takes no new file, and now holds the lines "
      "written before the ";
  text += end;
  return text;
}

}  // namespace

std::string StoppedInPartText(std::string_view list_file_name) {
  return WrittenInPartText("the list file ", list_file_name, "stop");
}

std::string FailedInPartText(std::string_view list_file_name) {
  return WrittenInPartText("The list file ", list_file_name, "failure.");
}

std::string DisplayedNoticeText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      shown += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      shown += text[i];
    }
  }
  return shown;
}

}  // namespace yarrowin::ui
