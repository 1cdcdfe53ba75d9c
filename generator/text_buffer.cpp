/*
 * Keeps bytes in one block from the malloc family, so that growing and shrinking can use realloc.
 * Appending reserves more room when the spare capacity runs out; size never exceeds capacity.
 */
#include "generator/text_buffer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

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
  // On failure realloc leaves the old block intact, so data_ changes only after the check.
  void* grown = std::realloc(data_, capacity);
  if (grown == nullptr) throw std::bad_alloc();
  data_ = static_cast<char*>(grown);
  capacity_ = capacity;
}

void TextBuffer::Append(std::string_view bytes) {
  if (bytes.empty()) return;
  if (bytes.size() > capacity_ - size_) {
    const std::size_t needed = size_ + bytes.size();
    if (needed < size_) throw std::bad_alloc();
    // With capacity 8 and size 6, appending 4 bytes reserves 16, while appending 20 reserves
    // exactly 26.
    Reserve(needed > capacity_ * 2 ? needed : capacity_ * 2);
  }
  std::memcpy(data_ + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
}

// Capacity stays for reuse; a larger size is ignored.
void TextBuffer::Truncate(std::size_t size) noexcept {
  if (size < size_) size_ = size;
}

void TextBuffer::ShrinkToFit() noexcept {
  if (capacity_ == size_) return;
  // realloc to zero bytes behaves differently between libraries, so an empty buffer is freed
  // directly.
  if (size_ == 0) {
    std::free(data_);
    data_ = nullptr;
    capacity_ = 0;
    return;
  }
  // If shrinking fails, the old block and capacity remain valid.
  if (void* shrunk = std::realloc(data_, size_)) {
    data_ = static_cast<char*>(shrunk);
    capacity_ = size_;
  }
}

}  // namespace yarrowin
