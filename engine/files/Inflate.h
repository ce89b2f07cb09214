#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace engine {

// zlib data from a file, inflated with a ceiling: a few hundred bytes can claim gigabytes.
class Inflate {
public:
  // Fort layouts inflate to a few kilobytes; a megabyte leaves room for much larger ones.
  static constexpr std::size_t DEFAULT_LIMIT = 1u << 20;

  // The inflated bytes. Throws std::runtime_error naming `source` when the data is no complete zlib
  // stream or would inflate to more than `limit` bytes (nothing beyond the limit is kept).
  static std::string zlib(const std::uint8_t* data, std::size_t size, const std::string& source,
                          std::size_t limit = DEFAULT_LIMIT);
};

}  // namespace engine
