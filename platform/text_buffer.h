#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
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

/// A file's text gathered piece by piece up to its first NUL, where the text ends. The first
/// room is small, as a large sparse file may end its text after a few bytes; once the text is
/// longer, room for the whole file is taken at once, so the text never holds more than the
/// file's size. A file that starts with a UTF-8 byte order mark is UTF-8 text (the mark no
/// part of it) given as the system's narrow text (platform::Utf8ToNarrow); a file that starts
/// with a UTF-16 mark (little or big endian) is UTF-16 text up to its first NUL character,
/// given as the system's narrow text (platform::Utf16ToNarrow); any other file is its bytes.
class TextUpToNul {
 public:
  /// The most bytes to read for one Add.
  static constexpr std::size_t kPieceSize = std::size_t{1} << 16;

  /// Gathering for a file of `file_size` bytes (0 when the size is not known); throws
  /// std::bad_alloc.
  explicit TextUpToNul(std::size_t file_size);
  /// Adds a piece read from the file; false once the text has ended at a NUL in it. Throws
  /// std::bad_alloc.
  bool Add(std::string_view piece);
  /// The text, the room it does not need given back.
  TextBuffer Finish() &&;

 private:
  enum class Form : std::uint8_t { kUnknown, kBytes, kUtf8, kUtf16Le, kUtf16Be };
  // Tells the form from the first bytes and adds them; false once the text has ended.
  bool TakeStart();
  bool AddUtf16(std::string_view piece);

  std::size_t file_size_;
  TextBuffer text_;
  Form form_ = Form::kUnknown;
  // The first bytes, until there are enough to tell a byte order mark.
  std::string start_;
  // A UTF-16 file's code units as read, converted once they are all there.
  std::string units_;
};

}  // namespace yarrowin
