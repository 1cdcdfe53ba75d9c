/*
 * Holds bytes in a malloc block and uses it to gather a file's text up to its first NUL. Add holds
 * back the first three bytes, TakeStart picks the form from them, and later pieces go straight to
 * text_ or, for UTF-16, to units_. Finish settles a file too short for that, converts marked text
 * and moves the result out, so it comes last.
 */
#include "platform/text_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "platform/platform.h"

namespace yarrowin {

TextBuffer::TextBuffer(std::string_view bytes) { Append(bytes); }

TextBuffer::~TextBuffer() { std::free(data_); }

TextBuffer::TextBuffer(TextBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

TextBuffer& TextBuffer::operator=(TextBuffer&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

void TextBuffer::Reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  // A refused realloc leaves the old block valid, so data_ changes only after the check and the
  // bytes survive the throw.
  void* grown = std::realloc(data_, capacity);
  if (grown == nullptr) throw std::bad_alloc();
  data_ = static_cast<char*>(grown);
  capacity_ = capacity;
}

void TextBuffer::Append(std::string_view bytes) {
  if (bytes.empty()) return;
  // size_ never exceeds capacity_, so the subtraction cannot wrap. With 10 bytes in room for 16,
  // adding 10 needs 20 and reserves 32; adding 30 needs 40 and reserves just that.
  if (bytes.size() > capacity_ - size_) {
    const std::size_t needed = size_ + bytes.size();
    if (needed < size_) throw std::bad_alloc();
    Reserve(needed > capacity_ * 2 ? needed : capacity_ * 2);
  }
  std::memcpy(data_ + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
}

void TextBuffer::Truncate(std::size_t size) noexcept {
  if (size < size_) size_ = size;
}

void TextBuffer::ShrinkToFit() noexcept {
  if (capacity_ == size_) return;
  // Freed by hand, since what realloc does with size 0 depends on the library.
  if (size_ == 0) {
    std::free(data_);
    data_ = nullptr;
    capacity_ = 0;
    return;
  }
  if (void* shrunk = std::realloc(data_, size_)) {
    data_ = static_cast<char*>(shrunk);
    capacity_ = size_;
  }
}

TextUpToNul::TextUpToNul(std::size_t file_size) : file_size_(file_size) {
  constexpr std::size_t kFirstRoom = std::size_t{1} << 20;
  text_.Reserve(std::min(file_size, kFirstRoom));
}

bool TextUpToNul::Add(std::string_view piece) {
  if (form_ == Form::kUnknown) {
    // The longest mark is three bytes; a file may come in pieces shorter than that.
    constexpr std::size_t kMarkBytes = 3;
    const std::size_t taken = std::min(piece.size(), kMarkBytes - start_.size());
    start_.append(piece.substr(0, taken));
    piece.remove_prefix(taken);
    if (start_.size() < kMarkBytes) return true;
    if (!TakeStart()) return false;
    if (piece.empty()) return true;
  }
  if (form_ == Form::kUtf16Le || form_ == Form::kUtf16Be) return AddUtf16(piece);

  const std::size_t nul = piece.find('\0');
  const std::string_view kept = piece.substr(0, nul);
  // For a 10 MiB file the first room is 1 MiB; the piece that overflows it takes all 10 MiB at
  // once, not by doublings. With an unknown size, Append's doubling serves instead.
  if (text_.size() + kept.size() > text_.capacity() && text_.capacity() < file_size_) {
    text_.Reserve(file_size_);
  }
  text_.Append(kept);
  return nul == std::string_view::npos;
}

bool TextUpToNul::TakeStart() {
  std::string start = std::move(start_);
  start_.clear();
  const std::string_view bytes = start;
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    form_ = bytes[0] == '\xFE' ? Form::kUtf16Be : Form::kUtf16Le;
    units_.reserve(file_size_);
    return AddUtf16(bytes.substr(2));
  }
  const bool utf8 = bytes.starts_with("\xEF\xBB\xBF");
  form_ = utf8 ? Form::kUtf8 : Form::kBytes;
  // form_ is already set, so this call passes the gathering branch and does not recurse again.
  return Add(utf8 ? bytes.substr(3) : bytes);
}

bool TextUpToNul::AddUtf16(std::string_view piece) {
  // A NUL character ends the text; the search starts at the last whole code unit before.
  std::size_t unit = units_.size() & ~std::size_t{1};
  units_.append(piece);
  // Steps by whole units: in 41 00 00 42 the adjacent zeros belong to different units and end
  // nothing. An odd last byte waits for the next piece.
  for (; unit + 1 < units_.size(); unit += 2) {
    if (units_[unit] == '\0' && units_[unit + 1] == '\0') {
      units_.resize(unit);
      return false;
    }
  }
  return true;
}

TextBuffer TextUpToNul::Finish() && {
  // A file shorter than the longest mark is told apart at its end.
  if (form_ == Form::kUnknown) TakeStart();
  if (form_ == Form::kUtf16Le || form_ == Form::kUtf16Be) {
    text_ = TextBuffer(platform::Utf16ToNarrow(units_, form_ == Form::kUtf16Be));
    units_.clear();
    units_.shrink_to_fit();
    return std::move(text_);
  }
  // A NUL early in a large file leaves room that is not needed.
  if (text_.capacity() - text_.size() > kPieceSize) text_.ShrinkToFit();
  if (form_ == Form::kUtf8) platform::Utf8ToNarrow(text_);
  return std::move(text_);
}

}  // namespace yarrowin
