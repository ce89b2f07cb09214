/*
 * Runs both settings readers on each fuzzer input through one function.
 */
#include <cstddef>
#include <cstdint>

#include "fuzz/targets/SettingsFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return quorrinfuzz::settings(data, size);
}
