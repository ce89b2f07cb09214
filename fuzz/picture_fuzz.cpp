/*
 * Runs the PNG decoding function on each fuzzer input directly.
 */
#include <cstddef>
#include <cstdint>

#include "fuzz/targets/PictureFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return quorrinfuzz::picture(data, size);
}
