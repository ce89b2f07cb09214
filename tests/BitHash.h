#pragma once

// FNV-1a over the raw bytes of values: floats compared bit for bit, for runs pinned to a constant.

#include <cstdint>
#include <cstring>

namespace testkit {

struct BitHash {
  std::uint64_t value = 1469598103934665603ull;
  template <class T>
  void add(const T& v) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    for (unsigned char b : bytes) value = (value ^ b) * 1099511628211ull;
  }
};

}  // namespace testkit
