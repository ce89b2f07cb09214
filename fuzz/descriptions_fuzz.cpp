/*
 * Feeds fuzzer inputs to one lasting target, so its small texture is shared.
 */
#include <cstddef>
#include <cstdint>

#include "fuzz/targets/DescriptionsFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static quorrinfuzz::DescriptionsFuzz* fuzz = new quorrinfuzz::DescriptionsFuzz();
  return fuzz->feed(data, size);
}
