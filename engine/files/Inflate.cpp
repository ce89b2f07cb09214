/*
 * Inflates a zlib stream held in memory through a fixed 16384-byte buffer, checking the output
 * limit before each chunk is kept.
 */
#include "engine/files/Inflate.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace engine {

std::string Inflate::zlib(const std::uint8_t* data, std::size_t size, const std::string& source,
                          std::size_t limit) {
  // avail_in is a uInt, so a larger size would be cut short by the cast below.
  if (size > std::numeric_limits<uInt>::max())
    throw std::runtime_error("'" + source + "' is too large to inflate");
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) throw std::runtime_error("cannot inflate '" + source + "'");
  zs.next_in = const_cast<Bytef*>(data);
  zs.avail_in = static_cast<uInt>(size);
  std::string out;
  char buffer[16384];
  int rc = Z_OK;
  bool tooLarge = false;
  while (rc == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(buffer);
    zs.avail_out = sizeof buffer;
    rc = inflate(&zs, Z_NO_FLUSH);
    std::size_t produced = sizeof buffer - zs.avail_out;
    // out never grows past limit, so the subtraction cannot wrap. With the default limit, 64 full
    // chunks fit exactly.
    if (produced > limit - out.size()) {
      tooLarge = true;
      break;
    }
    out.append(buffer, produced);
    if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;
  }
  inflateEnd(&zs);
  if (tooLarge)
    throw std::runtime_error("'" + source + "' inflates to more than " + std::to_string(limit) + " bytes");
  // Input that stops early ends the loop without Z_STREAM_END and is refused here.
  if (rc != Z_STREAM_END) throw std::runtime_error("'" + source + "' is not a complete zlib stream");
  return out;
}

}  // namespace engine
