#pragma once

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define YARROWIN_STREAMING_STORES 1
#endif

namespace yarrowin::platform {

// Memory that one thread fills and another reads next (a run's drawn lines, its blocks of
// bytes for the file): with plain stores each cache line the filling thread writes must
// first be taken from the cache of the core that read it the round before, which limits the
// filling to the few lines it can ask for at once. Stores that go past the caches (x86-64
// has them) need no line from anywhere; the reading thread then takes the bytes from memory.

/// Stores the 16 bytes at `from` at `to`, which is 16-byte aligned, past the processor's
/// caches where it has such stores, else plainly. FenceStreamingStores before the memory is
/// handed to another thread.
inline void StreamStore16(void* to, const void* from) {
#ifdef YARROWIN_STREAMING_STORES
  _mm_stream_si128(static_cast<__m128i*>(to), _mm_loadu_si128(static_cast<const __m128i*>(from)));
#else
  std::memcpy(to, from, 16);
#endif
}

/// Copies `size` bytes from `from` to `to`, which is 16-byte aligned: the whole 16-byte steps
/// as StreamStore16, the rest plainly.
inline void StreamCopy(char* to, const char* from, std::size_t size) {
  std::size_t at = 0;
  for (; at + 16 <= size; at += 16) StreamStore16(to + at, from + at);
  if (at < size) std::memcpy(to + at, from + at, size - at);
}

/// Orders every streaming store before it ahead of any store after it, such as the one that
/// hands the memory over under a lock.
inline void FenceStreamingStores() {
#ifdef YARROWIN_STREAMING_STORES
  _mm_sfence();
#endif
}

}  // namespace yarrowin::platform
