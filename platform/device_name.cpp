#include "platform/device_name.h"

#include <string>

namespace yarrowin {

bool IsWindowsDeviceName(std::string_view file_name) {
  // The system ignores trailing dots and spaces and whatever follows the first dot (or a
  // colon), and spaces before that dot.
  std::string_view stem = file_name.substr(0, file_name.find_first_of(".:"));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  std::string lower(stem);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (lower == "con" || lower == "prn" || lower == "aux" || lower == "nul") return true;
  return lower.size() == 4 &&
         (lower.compare(0, 3, "com") == 0 || lower.compare(0, 3, "lpt") == 0) && lower[3] >= '1' &&
         lower[3] <= '9';
}

}  // namespace yarrowin
