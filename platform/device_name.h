#pragma once

#include <string_view>

namespace yarrowin {

/// Whether a file name (without directory) names one of the devices Windows keeps in every
/// directory: CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, in any letter case, also with an
/// extension or with trailing dots and spaces.
bool IsWindowsDeviceName(std::string_view file_name);

}  // namespace yarrowin
