#pragma once

// Text between the core and the Windows API: the core's strings are bytes in the ANSI code
// page, the system's W calls take UTF-16. Windows builds only.

#include <string>
#include <string_view>

namespace yarrowin::platform {

/// `text`, bytes in the ANSI code page, as UTF-16; throws IoError (invalid filename) when the
/// code page cannot read it.
std::wstring Widen(std::string_view text);

/// `text` in the ANSI code page; a character the code page cannot spell comes out as its
/// default character, and `exact` (when given) tells whether none did.
std::string Narrow(std::wstring_view text, bool* exact = nullptr);

}  // namespace yarrowin::platform
