#pragma once

#include <string_view>

#include "ui/logic/version.h"

namespace yarrowin::cli {

/// The program's version, as --version prints it.
inline constexpr std::string_view kVersion = ui::kVersion;

}  // namespace yarrowin::cli
