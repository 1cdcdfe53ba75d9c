#pragma once

// Text between the core and the Windows API: the core's strings hold UTF-8, so that a path
// may have any character, and the system's W calls take UTF-16. Windows builds only.

#include <string>
#include <string_view>

namespace yarrowin::platform {

/// `text`, UTF-8, as UTF-16; throws IoError (invalid filename) when it is no UTF-8.
std::wstring Widen(std::string_view text);

/// `text` as UTF-8; a unit of UTF-16 that stands for no character (half of a pair) comes out
/// as U+FFFD, and `exact` (when given) tells whether none did.
std::string Narrow(std::wstring_view text, bool* exact = nullptr);

}  // namespace yarrowin::platform
