#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Walks an Ogg file page by page before a decoder sees it: every byte must belong to a page
// with the "OggS" capture pattern and version 0, whose segment table and body lie within
// the file and whose checksum matches, and each logical stream must open with a
// beginning-of-stream page and number its pages without a gap. Throws std::runtime_error
// "cannot decode sound '<source>': page <n> at byte <offset>: <what is wrong>".
void checkOggPages(const std::vector<std::uint8_t>& bytes, const std::string& source);

}  // namespace engine
