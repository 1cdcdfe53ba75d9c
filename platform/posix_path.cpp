/*
 * Keeps one stack of names, fed first from the working directory when needed and then from the
 * path, and joins it with slashes.
 */
#include "platform/posix_path.h"

#include <vector>

namespace yarrowin {

std::string AbsolutePosixPath(std::string_view path, std::string_view working_dir) {
  std::vector<std::string_view> names;
  const auto add = [&names](std::string_view text) {
    while (!text.empty()) {
      const std::size_t slash = text.find('/');
      const std::string_view name = text.substr(0, slash);
      text = slash == std::string_view::npos ? std::string_view() : text.substr(slash + 1);
      if (name.empty() || name == ".") continue;
      if (name == "..") {
        // Above the root is the root again.
        if (!names.empty()) names.pop_back();
        continue;
      }
      names.push_back(name);
    }
  };
  // A relative path starts from the working directory's names, so its ".." can take them back:
  // "../b" in "/a/c" gives "/a/b".
  if (path.empty() || path.front() != '/') add(working_dir);
  add(path);
  std::string absolute;
  for (const std::string_view name : names) {
    absolute += '/';
    absolute += name;
  }
  return absolute.empty() ? "/" : absolute;
}

}  // namespace yarrowin
