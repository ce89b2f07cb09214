#pragma once

// QUORRIN_ASSERT(cond, why) guards an invariant whose breach is a bug (a dead object still reachable,
// a lifetime out of order). On in debug and sanitizer builds, where it stops at the fault; off in
// release, where the condition is not evaluated.

#if defined(QUORRIN_ASSERTS)

#include <cstdio>
#include <cstdlib>

namespace engine::detail {
[[noreturn]] inline void assertFailed(const char* cond, const char* why, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, cond, why);
  std::fflush(stderr);
  std::abort();
}
}  // namespace engine::detail

#define QUORRIN_ASSERT(cond, why) \
  ((cond) ? static_cast<void>(0) : ::engine::detail::assertFailed(#cond, why, __FILE__, __LINE__))

#else

#define QUORRIN_ASSERT(cond, why) static_cast<void>(sizeof(static_cast<bool>(cond)))

#endif
