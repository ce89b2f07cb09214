/*
 * Feeds fuzzer inputs to one lasting target, which empties its folder each time.
 */
#include <cstddef>
#include <cstdint>

#include "fuzz/targets/DesktopJsonFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static quorrinfuzz::DesktopJsonFuzz* fuzz = new quorrinfuzz::DesktopJsonFuzz();
  return fuzz->feed(data, size);
}
