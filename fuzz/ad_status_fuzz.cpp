/*
 * Posts fuzzer inputs as ad statuses to one target kept between calls.
 */
#include <cstddef>
#include <cstdint>

#include "fuzz/targets/AdStatusFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static quorrinfuzz::AdStatusFuzz* fuzz = new quorrinfuzz::AdStatusFuzz();
  return fuzz->feed(data, size);
}
