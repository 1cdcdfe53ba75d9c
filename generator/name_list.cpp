#include "generator/name_list.h"

#include "platform/platform.h"

#include <algorithm>
#include <new>
#include <ostream>

namespace yarrowin {

namespace {

// The bytes looked at between two looks at a stop asked for: a few milliseconds' work.
constexpr std::size_t kStopCheckBytes = std::size_t{4} << 20;

// A names file of gigabytes takes seconds to split; a stop is seen within a piece.
void ThrowIfStopped() {
  if (const int reason = platform::StopRequested()) throw RunStopped(reason);
}

// The number of names in a text without NUL, by the same rules as the split.
std::size_t CountNames(std::string_view text) {
  std::size_t names = 0;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    ThrowIfStopped();
    const std::size_t piece_end = std::min(n, i + kStopCheckBytes);
    while (i < piece_end) {
      const char c = text[i];
      ++i;
      if (c != '\r' && c != '\n') continue;
      ++names;
      if (c == '\r' && i < n && text[i] == '\n') ++i;
    }
  }
  // Text after the last break is one more name.
  if (n > 0 && text[n - 1] != '\r' && text[n - 1] != '\n') ++names;
  return names;
}

}  // namespace

NameList NameList::FromText(TextBuffer text) {
  // The text ends at the first NUL, as it does for the readers of this format.
  if (const auto nul = text.view().find('\0'); nul != std::string_view::npos) {
    text.Truncate(nul);
    text.ShrinkToFit();
  }
  const std::string_view bytes = text.view();
  if (bytes.size() > kMaxTextBytes) throw std::bad_alloc();
  const std::size_t count = CountNames(bytes);
  if (count > kMaxNames) throw std::bad_alloc();

  NameList list;
  // Counted first so the offsets take exactly 8 bytes a name.
  if (count > 0) {
    list.spans_.reset(static_cast<Span*>(std::malloc(count * sizeof(Span))));
    if (!list.spans_) throw std::bad_alloc();
  }
  Span* next = list.spans_.get();
  const std::size_t n = bytes.size();
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < n) {
    ThrowIfStopped();
    const std::size_t piece_end = std::min(n, i + kStopCheckBytes);
    while (i < piece_end) {
      const char c = bytes[i];
      if (c != '\r' && c != '\n') {
        ++i;
        continue;
      }
      *next++ = {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(i)};
      // CR LF is one break; LF CR is two.
      if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ++i;
      start = ++i;
    }
  }
  if (static_cast<std::size_t>(next - list.spans_.get()) < count) {
    *next = {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(n)};
  }
  list.count_ = count;
  list.text_ = std::move(text);
  return list;
}

void NameList::clear() noexcept {
  text_ = TextBuffer();
  spans_.reset();
  count_ = 0;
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

NameList ParseNames(std::string_view bytes) {
  // The same reading of the bytes as a file's: its mark, and the text before a NUL.
  TextUpToNul gathered(bytes.size());
  gathered.Add(bytes);
  TextBuffer text = std::move(gathered).Finish();
  // The room for all the bytes is more than a text that ends at a NUL needs.
  text.ShrinkToFit();
  return NameList::FromText(std::move(text));
}

NameList LoadNames(const std::string& path) { return NameList::FromText(platform::ReadText(path)); }

}  // namespace yarrowin
