#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iosfwd>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_buffer.h"

namespace yarrowin {

/// The names of a names file, held as the file's text and the 32-bit begin and end offsets of
/// each name, so a list takes the text's size plus 8 bytes a name. Memory the system refuses comes
/// back as std::bad_alloc.
class NameList {
 public:
  /// The most bytes of text a list holds (its offsets are 32 bits).
  static constexpr std::size_t kMaxTextBytes = 0xFFFFFFFFu;
  /// The most names a list holds: the run draws a name with a 32-bit signed index.
  static constexpr std::size_t kMaxNames = 0x7FFFFFFFu;

  /// No names.
  NameList() = default;

  /// Splits `text` into names: a NUL ends the text; CR, LF and CR LF are one break each; a
  /// final break adds no empty name; nothing is trimmed. Throws std::bad_alloc when the text
  /// or its names are more than a list holds or than memory holds, and RunStopped soon after
  /// a stop is asked for (platform::RequestStop).
  static NameList FromText(TextBuffer text);

  /// The number of names.
  std::size_t size() const noexcept { return count_; }
  /// Whether there are no names.
  bool empty() const noexcept { return count_ == 0; }
  /// The name at `index` (below size()), valid while the list lives unchanged.
  std::string_view operator[](std::size_t index) const noexcept {
    // Both offsets in one place: the run takes a name for every line it writes, and a begin
    // found from the end before would cost two loads, one waiting for the other.
    const Span span = spans_[index];
    return {text_.view().data() + span.begin, std::size_t{span.end} - span.begin};
  }
  /// The text that every name lies in.
  std::string_view text() const noexcept { return text_.view(); }
  /// Drops every name and gives the memory back.
  void clear() noexcept;

  /// The bytes the list holds on the heap: text and offsets.
  std::size_t HeapBytes() const noexcept { return text_.capacity() + count_ * sizeof(Span); }

  /// Walks the names in file order.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    const_iterator() = default;
    /// The name at this position.
    std::string_view operator*() const noexcept { return (*list_)[index_]; }
    /// Moves to the next name.
    const_iterator& operator++() noexcept {
      ++index_;
      return *this;
    }
    /// Moves to the next name, giving the position before.
    const_iterator operator++(int) noexcept {
      const_iterator before = *this;
      ++index_;
      return before;
    }
    /// Whether two positions are the same.
    bool operator==(const const_iterator& other) const noexcept = default;

   private:
    friend class NameList;
    const_iterator(const NameList* list, std::size_t index) : list_(list), index_(index) {}
    const NameList* list_ = nullptr;
    std::size_t index_ = 0;
  };
  /// The first name.
  const_iterator begin() const noexcept { return {this, 0}; }
  /// Past the last name.
  const_iterator end() const noexcept { return {this, size()}; }

  /// The names as separate strings, for tests and small lists.
  std::vector<std::string> ToStrings() const;

 private:
  // Where one name stands in the text.
  struct Span {
    std::uint32_t begin;
    std::uint32_t end;
  };
  struct Free {
    void operator()(Span* p) const noexcept { std::free(p); }
  };

  TextBuffer text_;
  std::unique_ptr<Span[], Free> spans_;
  std::size_t count_ = 0;
};

/// Whether the list holds exactly these names, in this order.
bool operator==(const NameList& list, const std::vector<std::string>& names);
/// Whether two lists hold the same names in the same order.
bool operator==(const NameList& a, const NameList& b);

/// Splits names file bytes into names: a UTF-8 byte order mark is dropped, and bytes that start
/// with a UTF-16 mark are UTF-16 text in the system's narrow text; a NUL ends the text; CR, LF
/// and CR LF are one break each; a final break adds no empty name; nothing is trimmed.
NameList ParseNames(std::string_view bytes);

/// Reads and splits the names file at `path` as ParseNames does, reading nothing after its
/// first NUL nor past the size it had when opened; throws IoError ("Cannot open file <path>"
/// when it cannot be opened), std::bad_alloc when the names do not fit in memory, and
/// RunStopped soon after a stop is asked for.
NameList LoadNames(const std::string& path);

/// Writes the names as a brace list of quoted strings, for test failure messages.
std::ostream& operator<<(std::ostream& out, const NameList& list);

}  // namespace yarrowin
