#include "generator/name_list.h"

#include "platform/platform.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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

// Finds the line breaks of a text in order: the C library's search for one byte is far faster
// over a name's length than a loop, and a text has mostly one kind of break, so the next of
// the other kind is looked for again only once it has been passed.
class BreakFinder {
 public:
  BreakFinder(const char* begin, const char* end)
      : end_(end), next_lf_(Find(begin, '\n')), next_cr_(Find(begin, '\r')) {}
  // The first CR or LF at or after `at`, or the end.
  const char* Next(const char* at) {
    if (next_lf_ < at) next_lf_ = Find(at, '\n');
    if (next_cr_ < at) next_cr_ = Find(at, '\r');
    return std::min(next_lf_, next_cr_);
  }

 private:
  const char* Find(const char* at, char byte) const {
    if (at == end_) return end_;
    const void* found = std::memchr(at, byte, static_cast<std::size_t>(end_ - at));
    return found != nullptr ? static_cast<const char*>(found) : end_;
  }
  const char* end_;
  const char* next_lf_;
  const char* next_cr_;
};

// Calls `found(end, next)` for each line break of `text`, in order: the name before it ends at
// `end`, the next one begins at `next` (two bytes on for CR LF, one break). A stop asked for
// is looked at every few megabytes.
template <typename Found>
void ForEachBreak(std::string_view text, Found&& found) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* at = begin;
  const char* look_at_stop = begin;
  BreakFinder breaks(begin, end);
  for (;;) {
    if (at >= look_at_stop) {
      ThrowIfStopped();
      look_at_stop =
          at + std::min<std::size_t>(static_cast<std::size_t>(end - at), kStopCheckBytes);
    }
    at = breaks.Next(at);
    if (at == end) return;
    const char* const name_end = at;
    if (*at == '\r' && at + 1 < end && at[1] == '\n') ++at;
    ++at;
    found(static_cast<std::size_t>(name_end - begin), static_cast<std::size_t>(at - begin));
  }
}

// The number of names in a text without NUL, by the same rules as the split.
std::size_t CountNames(std::string_view text) {
  std::size_t names = 0;
  ForEachBreak(text, [&names](std::size_t, std::size_t) { ++names; });
  const std::size_t n = text.size();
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
  ForEachBreak(bytes, [&](std::size_t end, std::size_t after) {
    *next++ = {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end)};
    start = after;
  });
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
