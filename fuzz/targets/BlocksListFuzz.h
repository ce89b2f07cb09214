#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <pugixml.hpp>

#include "tests/assets/FortMaterials.h"

namespace quorrinfuzz {

// Each input is a "BlocksList" file: parsed as the asset manager parses XML, then read row by row by
// the block materials reader.
class BlocksListFuzz {
public:
  BlocksListFuzz() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorrin-fuzz-blocks-XXXXXX").string();
    int fd = ::mkstemp(pattern.data());
    if (fd >= 0) ::close(fd);
    file_ = pattern;
  }
  ~BlocksListFuzz() {
    std::error_code ec;
    std::filesystem::remove(file_, ec);
  }

  int feed(const std::uint8_t* data, std::size_t size) {
    pugi::xml_document doc;
    doc.load_buffer(data, size);
    std::ofstream(file_, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    try {
      forttest::FortMaterials materials = forttest::FortMaterials::load(file_.string());
      materials.find("STONE");
    } catch (const std::runtime_error&) {
    }
    return 0;
  }

private:
  std::filesystem::path file_;
};

}  // namespace quorrinfuzz
