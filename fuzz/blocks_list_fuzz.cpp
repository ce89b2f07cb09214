/*
 * Feeds fuzzer inputs to one lasting target, which reuses a single scratch file.
 */
#include <cstddef>
#include <cstdint>

#include "fuzz/targets/BlocksListFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static quorrinfuzz::BlocksListFuzz* fuzz = new quorrinfuzz::BlocksListFuzz();
  return fuzz->feed(data, size);
}
