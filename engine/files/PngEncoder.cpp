/*
 * Encodes a bitmap to PNG in memory with libpng's simplified API and can store the result on disk.
 * writeFile() encodes before it touches the file system, so a bitmap that cannot be encoded leaves
 * an existing file as it was.
 */
#include "engine/files/PngEncoder.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace engine {

std::vector<std::uint8_t> PngEncoder::encode(const Bitmap& bitmap) {
  if (bitmap.empty()) throw std::runtime_error("cannot encode an empty bitmap as PNG");
  // libpng trusts the stated size and would read past a shorter buffer. The cast keeps the product
  // out of int, which 30000 x 30000 x 4 would overflow.
  if (bitmap.rgba.size() != static_cast<std::size_t>(bitmap.width) * bitmap.height * 4)
    throw std::runtime_error("cannot encode a bitmap whose pixel buffer does not match its size");

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(bitmap.width);
  image.height = static_cast<png_uint_32>(bitmap.height);
  image.format = PNG_FORMAT_RGBA;

  png_alloc_size_t size = 0;
  // With a null buffer this call only works out the size needed; the second call writes the data.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, bitmap.rgba.data(), 0, nullptr))
    throw std::runtime_error(std::string("cannot encode PNG: ") + image.message);
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, bitmap.rgba.data(), 0, nullptr))
    throw std::runtime_error(std::string("cannot encode PNG: ") + image.message);
  out.resize(size);
  return out;
}

void PngEncoder::writeFile(const Bitmap& bitmap, const std::string& path) {
  auto fail = [&](const std::string& reason) {
    throw std::runtime_error("cannot write image '" + path + "': " + reason);
  };
  std::vector<std::uint8_t> bytes;
  try {
    bytes = encode(bitmap);
  } catch (const std::runtime_error& e) {
    fail(e.what());
  }
  namespace fs = std::filesystem;
  fs::path target(path);
  std::error_code ec;
  // A bare name such as "a.png" has no parent path and needs no folder.
  if (target.has_parent_path()) {
    fs::create_directories(target.parent_path(), ec);
    if (ec) fail(ec.message());
  }
  fs::path temp = target;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) fail("cannot create " + temp.string());
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings out write errors while they can still be checked; the destructor would
    // swallow them.
    out.flush();
    if (!out) {
      out.close();
      fs::remove(temp, ec);
      fail("write error");
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    // A separate code, so that the clean-up does not overwrite the rename error reported next.
    std::error_code ignored;
    fs::remove(temp, ignored);
    fail(ec.message());
  }
}

}  // namespace engine
