/*
 * Encodes a four-byte-per-pixel bitmap as a PNG held in memory. encode gives libpng the address of
 * its output vector, and libpng calls appendBytes with each piece it has ready. A picture whose
 * alpha is 255 throughout is stored as RGB, any other as RGBA.
 */
#include "PngWriter.h"

#include <png.h>

#include <stdexcept>

namespace assetc {

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void noFlush(png_structp) {}

}  // namespace

std::vector<std::uint8_t> PngWriter::encode(const Bitmap& bitmap, int compressionLevel) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) throw std::runtime_error("libpng: cannot create a writer");
  png_infop info = png_create_info_struct(png);
  // No error handler is given to libpng, so an error in a later call jumps back here.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng: encoding failed");
  }
  png_set_write_fn(png, &out, appendBytes, noFlush);
  png_set_compression_level(png, compressionLevel);
  // An opaque picture (the loader, the backgrounds, the ground) needs no alpha channel.
  bool opaque = true;
  const std::size_t count = static_cast<std::size_t>(bitmap.width()) * bitmap.height();
  for (std::size_t i = 0; i < count && opaque; ++i) opaque = bitmap.data()[i * 4 + 3] == 255;
  png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.width()), static_cast<png_uint_32>(bitmap.height()),
               8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Bitmap rows still hold four bytes a pixel; this makes libpng drop the fourth, where it would
  // otherwise read the row as three-byte pixels.
  if (opaque) png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (int y = 0; y < bitmap.height(); ++y) png_write_row(png, const_cast<png_bytep>(bitmap.pixel(0, y)));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace assetc
