#pragma once

#include <atomic>
#include <cstddef>

namespace engine {

// How many objects of one kind are alive, for leak checks in long runs: the kind holds one as a
// member (copies count too). One relaxed atomic add per construction and destruction, nothing per
// frame; atomic because asset loading may build objects off the main thread.
template <class Kind>
class LiveCount {
public:
  LiveCount() noexcept { count_.fetch_add(1, std::memory_order_relaxed); }
  LiveCount(const LiveCount&) noexcept : LiveCount() {}
  LiveCount& operator=(const LiveCount&) noexcept { return *this; }
  ~LiveCount() { count_.fetch_sub(1, std::memory_order_relaxed); }

  static std::size_t value() noexcept { return count_.load(std::memory_order_relaxed); }

private:
  static inline std::atomic<std::size_t> count_{0};
};

}  // namespace engine
