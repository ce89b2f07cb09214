#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/targets/FortFuzz.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static quorrinfuzz::FortFuzz* fuzz = new quorrinfuzz::FortFuzz();
  return fuzz->feed(data, size);
}

// A byte changed inside a zlib stream almost never survives its checksum: the fort's XML is
// mutated inflated and compressed again, so that the values reach the battle. An input that does
// not inflate is taken as the text itself.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int) {
  std::string text(64 * 1024, '\0');
  uLongf length = text.size();
  if (uncompress(reinterpret_cast<Bytef*>(text.data()), &length, data, size) == Z_OK)
    text.resize(length);
  else
    text.assign(reinterpret_cast<const char*>(data), size);
  const std::size_t room = text.size() + 256;
  text.resize(room);
  text.resize(LLVMFuzzerMutate(reinterpret_cast<std::uint8_t*>(text.data()), room - 256, room));
  uLongf packed = compressBound(text.size());
  std::string out(packed, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &packed, reinterpret_cast<const Bytef*>(text.data()),
                text.size(), 6) != Z_OK ||
      packed > maxSize)
    return LLVMFuzzerMutate(data, size, maxSize);
  std::memcpy(data, out.data(), packed);
  return packed;
}
