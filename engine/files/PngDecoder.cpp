/*
 * Decodes PNG data with libpng's simplified API, from memory or from a file read whole first. The
 * header is read before the pixels, so the size can be checked before the output buffer is
 * allocated. Failures all go through fail(), which puts the source name in the message.
 */
#include "engine/files/PngDecoder.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace engine {

namespace {
[[noreturn]] void fail(const std::string& name, const std::string& reason) {
  throw std::runtime_error("cannot read image '" + name + "': " + reason);
}

// Pictures beyond this are refused before allocating (a corrupt header could ask for gigabytes).
constexpr png_uint_32 MAX_SIDE = 16384;
}  // namespace

Bitmap PngDecoder::decodeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail(path, "no such file or not readable");
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) fail(path, "read error");
  return decode(bytes.data(), bytes.size(), path);
}

Bitmap PngDecoder::decode(const std::uint8_t* data, std::size_t size, const std::string& sourceName) {
  static const std::uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The length test must come first, as memcmp would read past the end of shorter data.
  if (size < 8 || std::memcmp(data, SIGNATURE, 8) != 0) fail(sourceName, "not a PNG file");

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) fail(sourceName, image.message);
  if (image.width == 0 || image.height == 0 || image.width > MAX_SIDE || image.height > MAX_SIDE) {
    png_image_free(&image);
    fail(sourceName, "unsupported picture size");
  }
  image.format = PNG_FORMAT_RGBA;
  Bitmap out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  // The row stride of 0 means tightly packed rows, matching the size allocated above: a 2 x 3
  // picture takes 24 bytes.
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    std::string reason = image.message;
    png_image_free(&image);
    fail(sourceName, reason);
  }
  // A clean read can still leave warnings (for example a missing end chunk) but no damage.
  png_image_free(&image);
  return out;
}

}  // namespace engine
