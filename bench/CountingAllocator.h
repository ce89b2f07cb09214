#pragma once

// Counts heap allocations by replacing the global allocation functions. Include it in the one source
// of a benchmark program. Only the thread that reads the count is counted: worker threads (asset
// decoding) allocate too, and a frame's cost is the main thread's.

#include <execinfo.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace benchalloc {

inline thread_local std::uint64_t count = 0;
// While set on a thread, each of its counted allocations prints its size and a backtrace on stderr
// (the benchmarks set it for the frames they count when QUORRIN_ALLOC_TRACE is set).
inline thread_local bool traceSites = false;

inline void printSite(std::size_t size) {
  static thread_local bool printing = false;  // backtrace itself may allocate
  if (printing) return;
  printing = true;
  void* frames[24];
  int n = backtrace(frames, 24);
  char line[64];
  int len = std::snprintf(line, sizeof line, "--- allocation of %zu bytes\n", size);
  if (len > 0) [[maybe_unused]]
    auto w = write(2, line, static_cast<std::size_t>(len));
  backtrace_symbols_fd(frames, n, 2);
  printing = false;
}

inline void* counted(std::size_t size) {
  ++count;
  if (traceSites) printSite(size);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

inline void* countedAligned(std::size_t size, std::align_val_t align) {
  ++count;
  if (traceSites) printSite(size);
  auto a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}

}  // namespace benchalloc

// The replacements pair malloc with free; GCC cannot see that through the inlining.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) { return benchalloc::counted(size); }
void* operator new[](std::size_t size) { return benchalloc::counted(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++benchalloc::count;
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  ++benchalloc::count;
  return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) { return benchalloc::countedAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return benchalloc::countedAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
