#pragma once

// Counts heap allocations by replacing the global allocation functions. Include it in the one source
// of a benchmark program. Only the thread that reads the count is counted: worker threads (asset
// decoding) allocate too, and a frame's cost is the main thread's.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace benchalloc {

inline thread_local std::uint64_t count = 0;
// When set, hears the size of each counted allocation (a program that traces where they come from).
inline void (*onAllocation)(std::size_t size) = nullptr;

inline void* counted(std::size_t size) {
  ++count;
  if (onAllocation) onAllocation(size);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

inline void* countedAligned(std::size_t size, std::align_val_t align) {
  ++count;
  if (onAllocation) onAllocation(size);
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
