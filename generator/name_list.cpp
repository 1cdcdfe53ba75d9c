#include "generator/name_list.h"

#include <algorithm>
#include <new>
#include <ostream>

namespace yarrowin {

namespace {

// The number of names in a text without NUL, by the same rules as the split.
std::size_t CountNames(std::string_view text) {
  std::size_t names = 0;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const char c = text[i];
    ++i;
    if (c != '\r' && c != '\n') continue;
    ++names;
    if (c == '\r' && i < n && text[i] == '\n') ++i;
  }
  // Text after the last break is one more name.
  if (n > 0 && text[n - 1] != '\r' && text[n - 1] != '\n') ++names;
  return names;
}

}  // namespace

NameList NameList::FromText(std::string text) {
  // The text ends at the first NUL, as it does for the readers of this format.
  if (const auto nul = text.find('\0'); nul != std::string::npos) {
    text.resize(nul);
    text.shrink_to_fit();
  }
  if (text.size() > kMaxTextBytes) throw std::bad_alloc();
  const std::size_t count = CountNames(text);
  if (count > kMaxNames) throw std::bad_alloc();

  NameList list;
  // Counted first so the offsets take exactly 4 bytes a name.
  list.ends_.reserve(count);
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    list.ends_.push_back(static_cast<std::uint32_t>(i));
    // CR LF is one break; LF CR is two.
    if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
    ++i;
  }
  if (list.ends_.size() < count) list.ends_.push_back(static_cast<std::uint32_t>(n));
  list.text_ = std::move(text);
  return list;
}

void NameList::clear() noexcept {
  std::string().swap(text_);
  std::vector<std::uint32_t>().swap(ends_);
}

std::vector<std::string> NameList::ToStrings() const {
  std::vector<std::string> names;
  names.reserve(size());
  for (const std::string_view name : *this) names.emplace_back(name);
  return names;
}

bool operator==(const NameList& list, const std::vector<std::string>& names) {
  return list.size() == names.size() && std::equal(list.begin(), list.end(), names.begin());
}

bool operator==(const NameList& a, const NameList& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

std::ostream& operator<<(std::ostream& out, const NameList& list) {
  out << '{';
  const char* separator = "";
  for (const std::string_view name : list) {
    out << separator << '"' << name << '"';
    separator = ", ";
  }
  return out << '}';
}

}  // namespace yarrowin
