#pragma once

#include <string>
#include <string_view>

namespace yarrowin {

/// A POSIX path made absolute against `working_dir` (itself absolute) from its text alone:
/// empty and "." names are dropped and ".." takes back the name before it, so symbolic links
/// stay as they were named. Used for the path the program was started by.
std::string AbsolutePosixPath(std::string_view path, std::string_view working_dir);

}  // namespace yarrowin
