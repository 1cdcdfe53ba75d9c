#pragma once

#include <cstddef>
#include <string_view>

namespace yarrowin {

/// Bytes in one block taken with malloc: a request the system refuses comes back here as
/// std::bad_alloc (also where the sanitizers end the process on a failed operator new), and
/// a large block grows and shrinks in place where the system can.
class TextBuffer {
 public:
  /// No bytes, no memory.
  TextBuffer() = default;
  /// A copy of `bytes`; throws std::bad_alloc.
  explicit TextBuffer(std::string_view bytes);
  /// Gives the memory back.
  ~TextBuffer();
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;
  /// Takes the other's bytes, leaving it empty.
  TextBuffer(TextBuffer&& other) noexcept;
  /// Takes the other's bytes, leaving it empty.
  TextBuffer& operator=(TextBuffer&& other) noexcept;

  /// The bytes.
  std::string_view view() const noexcept { return {data_, size_}; }
  /// The number of bytes.
  std::size_t size() const noexcept { return size_; }
  /// The bytes the block holds room for.
  std::size_t capacity() const noexcept { return capacity_; }

  /// Makes room for `capacity` bytes in all (never less than there are); throws
  /// std::bad_alloc.
  void Reserve(std::size_t capacity);
  /// Adds bytes at the end, doubling the room when it runs out; throws std::bad_alloc.
  void Append(std::string_view bytes);
  /// Keeps only the first `size` bytes (no more than there are).
  void Truncate(std::size_t size) noexcept;
  /// Gives back the room beyond the bytes, where the system lets it.
  void ShrinkToFit() noexcept;

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace yarrowin
