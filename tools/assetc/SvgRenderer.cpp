/*
 * Reads an SVG's declared size with pugixml, has librsvg draw it into a cairo surface and copies
 * the pixels into a Bitmap with straight alpha. Rendering starts by reading the size, so a missing
 * or unusable width or height is reported before librsvg is involved. Failures found here are
 * thrown as BuildError with the picture's origin. GLib objects are released by unique_ptr, while
 * the cairo objects are freed by hand.
 */
#include "SvgRenderer.h"

#include <cairo.h>
#include <gio/gio.h>
#include <librsvg/rsvg.h>
#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "BuildError.h"

namespace assetc {

namespace {

// The number must use up the whole text once a trailing "px" is gone: "64" and "64px" pass, "50%"
// and "64 px" do not. Testing for !(value > 0) rejects NaN along with zero and negatives.
double parseLength(const char* text, const char* attribute, const std::string& origin) {
  std::string s = text ? text : "";
  if (s.empty()) throw BuildError(origin, std::string("the svg root has no ") + attribute);
  if (s.size() > 2 && s.ends_with("px")) s.resize(s.size() - 2);
  double value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size() || !(value > 0))
    throw BuildError(origin, std::string("the svg root's ") + attribute + " '" + (text ? text : "") +
                                 "' is not a plain positive number");
  return value;
}

struct GObjectDeleter {
  void operator()(gpointer p) const {
    if (p) g_object_unref(p);
  }
};

}  // namespace

SvgSize SvgRenderer::size(const PictureSource& pic) {
  pugi::xml_document doc;
  const auto result = doc.load_buffer(pic.svg.data(), pic.svg.size());
  if (!result)
    throw BuildError(pic.origin, std::string("malformed SVG: ") + result.description() + " at byte " +
                                     std::to_string(result.offset));
  const auto root = doc.document_element();
  if (std::strcmp(root.name(), "svg") != 0) throw BuildError(pic.origin, "the root element is not <svg>");
  return {parseLength(root.attribute("width").as_string(nullptr), "width", pic.origin),
          parseLength(root.attribute("height").as_string(nullptr), "height", pic.origin)};
}

int SvgRenderer::pixels(double units, double scale) {
  // A tiny picture still gets one pixel: 0.3 units at scale 1 would round to 0.
  return std::max(1, static_cast<int>(std::lround(units * scale)));
}

Bitmap SvgRenderer::render(const PictureSource& pic, double scale) {
  const SvgSize svgSize = size(pic);
  const int w = pixels(svgSize.width, scale), h = pixels(svgSize.height, scale);
  // Checked before the surface is allocated; at the limit of 8192 by 8192 it already takes 256 MiB
  // at four bytes a pixel.
  if (w > 8192 || h > 8192) throw BuildError(pic.origin, "picture too large to render");

  GError* error = nullptr;
  // The stream reads the source's bytes in place without copying them, so they must stay unchanged
  // until the handle is loaded.
  std::unique_ptr<GInputStream, GObjectDeleter> stream(
      g_memory_input_stream_new_from_data(pic.svg.data(), static_cast<gssize>(pic.svg.size()), nullptr));
  // The base file lets librsvg resolve relative references inside the SVG.
  std::unique_ptr<GFile, GObjectDeleter> base(g_file_new_for_path(pic.file.c_str()));
  std::unique_ptr<RsvgHandle, GObjectDeleter> handle(
      rsvg_handle_new_from_stream_sync(stream.get(), base.get(), RSVG_HANDLE_FLAGS_NONE, nullptr, &error));
  if (!handle) {
    std::string message = error ? error->message : "unknown librsvg failure";
    if (error) g_error_free(error);
    throw BuildError(pic.origin, "malformed SVG: " + message);
  }

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  // The factors come from the rounded canvas, not from the scale: a width of 10.4 at scale 1 gives
  // 10 pixels and a factor of about 0.96.
  cairo_scale(cr, w / svgSize.width, h / svgSize.height);
  const RsvgRectangle viewport{0, 0, svgSize.width, svgSize.height};
  const gboolean ok = rsvg_handle_render_document(handle.get(), cr, &viewport, &error);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  if (!ok) {
    std::string message = error ? error->message : "unknown librsvg failure";
    if (error) g_error_free(error);
    cairo_surface_destroy(surface);
    throw BuildError(pic.origin, "cannot render SVG: " + message);
  }

  Bitmap out(w, h);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y) {
    // Rows are found by cairo's stride, which may be larger than w * 4. ARGB32 pixels are
    // native-endian words, so reading them as 32-bit values and shifting works on either byte
    // order.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t px = row[x];
      const unsigned a = px >> 24;
      std::uint8_t* d = out.pixel(x, y);
      d[3] = static_cast<std::uint8_t>(a);
      // Leaving here also avoids a division by zero below.
      if (a == 0) continue;
      // Cairo stores premultiplied colour; undo it, rounding to nearest.
      const unsigned r = (px >> 16) & 0xff, g = (px >> 8) & 0xff, b = px & 0xff;
      // With alpha 128 and a stored red of 64 this gives (16320 + 64) / 128 = 128. The clamp keeps
      // the result within a byte should a colour exceed its alpha.
      d[0] = static_cast<std::uint8_t>(std::min(255u, (r * 255 + a / 2) / a));
      d[1] = static_cast<std::uint8_t>(std::min(255u, (g * 255 + a / 2) / a));
      d[2] = static_cast<std::uint8_t>(std::min(255u, (b * 255 + a / 2) / a));
    }
  }
  cairo_surface_destroy(surface);
  return out;
}

}  // namespace assetc
