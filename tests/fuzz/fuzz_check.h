#pragma once

#include <cstdio>
#include <cstdlib>

namespace yarrowin::fuzz {

/// Reports a broken invariant on stderr and aborts, so that libFuzzer keeps the input.
[[noreturn]] inline void Fail(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
  std::abort();
}

}  // namespace yarrowin::fuzz

/// Aborts the fuzz run when `condition` is false; stays on in builds with NDEBUG.
#define YARROWIN_FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::yarrowin::fuzz::Fail(#condition, __FILE__, __LINE__))
