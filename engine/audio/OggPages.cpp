#include "engine/audio/OggPages.h"

#include <array>
#include <cstring>
#include <map>
#include <stdexcept>

namespace engine {

namespace {
constexpr std::size_t HEADER_BYTES = 27;
constexpr std::uint8_t BEGINS_STREAM = 0x02;

constexpr std::size_t CHECKSUM_AT = 22;

// Ogg's CRC-32: polynomial 0x04c11db7, most significant bit first, no reflection, starting at 0.
constexpr std::array<std::uint32_t, 256> CRC_TABLE = [] {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t r = i << 24;
    for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
    t[i] = r;
  }
  return t;
}();

// Over the whole page with its checksum field read as zeros.
std::uint32_t pageChecksum(const std::uint8_t* page, std::size_t size) {
  std::uint32_t r = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = i >= CHECKSUM_AT && i < CHECKSUM_AT + 4 ? 0 : page[i];
    r = (r << 8) ^ CRC_TABLE[((r >> 24) ^ b) & 0xff];
  }
  return r;
}

std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
}  // namespace

// libogg sizes packets by a page's segment table without checking it against the body it is handed.
// Pages out of step (stray bytes, another stream's first page, a gap) led vorbisfile to hand it a
// mismatched pair, and libogg ran a negative-size memmove. libogg skips a page whose checksum fails,
// which leaves a gap of the same kind, and vorbisfile leaks a whole set of codebooks on some of those.
// Our own files are well formed, so anything else is refused before a decoder sees it.
void checkOggPages(const std::vector<std::uint8_t>& bytes, const std::string& source) {
  std::map<std::uint32_t, std::uint32_t> nextSequence;  // per stream serial number
  std::size_t at = 0;
  int page = 0;
  auto fail = [&](const std::string& what) {
    throw std::runtime_error("cannot decode sound '" + source + "': page " + std::to_string(page) +
                             " at byte " + std::to_string(at) + ": " + what);
  };
  if (bytes.empty()) throw std::runtime_error("cannot decode sound '" + source + "': the file is empty");
  while (at < bytes.size()) {
    const std::size_t left = bytes.size() - at;
    const std::uint8_t* p = bytes.data() + at;
    if (left < 4 || std::memcmp(p, "OggS", 4) != 0) fail("no \"OggS\" capture pattern");
    if (left < HEADER_BYTES)
      fail("the header is cut short (" + std::to_string(left) + " of " + std::to_string(HEADER_BYTES) +
           " bytes)");
    if (p[4] != 0) fail("version " + std::to_string(p[4]) + " (only version 0 exists)");
    const std::size_t segments = p[26];
    if (segments > left - HEADER_BYTES)
      fail("its segment table of " + std::to_string(segments) + " entries runs past the end of the file");
    std::size_t body = 0;
    for (std::size_t i = 0; i < segments; ++i) body += p[HEADER_BYTES + i];
    if (body > left - HEADER_BYTES - segments)
      fail("its segments claim " + std::to_string(body) + " bytes, but only " +
           std::to_string(left - HEADER_BYTES - segments) + " follow");

    if (pageChecksum(p, HEADER_BYTES + segments + body) != le32(p + CHECKSUM_AT))
      fail("its checksum does not match (a damaged page)");

    const std::uint32_t serial = le32(p + 14);
    const std::uint32_t sequence = le32(p + 18);
    auto stream = nextSequence.find(serial);
    if (stream == nextSequence.end()) {
      if (!(p[5] & BEGINS_STREAM))
        fail("stream " + std::to_string(serial) + " starts without its first page");
      stream = nextSequence.emplace(serial, sequence).first;
    } else if (p[5] & BEGINS_STREAM) {
      fail("stream " + std::to_string(serial) + " begins a second time");
    }
    if (sequence != stream->second)
      fail("stream " + std::to_string(serial) + " has page number " + std::to_string(sequence) + " where " +
           std::to_string(stream->second) + " belongs");
    stream->second = sequence + 1;

    at += HEADER_BYTES + segments + body;
    ++page;
  }
}

}  // namespace engine
