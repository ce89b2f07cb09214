/*
 * Feeds fuzzer inputs to one sound target, created on the first call.
 */
#include <cstddef>
#include <cstdint>

#include "fuzz/targets/SoundFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static quorrinfuzz::SoundFuzz* fuzz = new quorrinfuzz::SoundFuzz();
  return fuzz->feed(data, size);
}
