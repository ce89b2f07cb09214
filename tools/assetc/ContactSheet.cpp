/*
 * Lays out the sub-textures of an atlas page in a labelled grid and returns the sheet as PNG bytes
 * in memory. draw sizes the sheet from the number of entries, then paints each cell from back to
 * front: checkerboard, picture, outlines, captions. toSurface turns a region of the page into a
 * cairo surface for that, and appendPng gathers the encoded output. Nothing is kept between calls.
 */
#include "ContactSheet.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace assetc {

namespace {

// A cell is 200 wide and, with its label strip, 222 high. The picture box of 176 starts 8 below
// the top of the cell and has 12 free on either side.
constexpr int kCell = 200;
constexpr int kPicture = 176;
constexpr int kLabel = 22;
constexpr int kHeader = 30;

// Cairo hands over the PNG in successive pieces, so each is added at the end of the vector behind
// closure.
cairo_status_t appendPng(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// The caller owns the returned surface and must destroy it. Cairo's ARGB32 wants colours
// premultiplied by alpha, so red 200 at alpha 128 is stored as 200 * 128 / 255 = 100.
cairo_surface_t* toSurface(const Bitmap& bmp, const PixelRect& r) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, r.width, r.height);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < r.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < r.width; ++x) {
      const std::uint8_t* p = bmp.pixel(r.x + x, r.y + y);
      const unsigned a = p[3];
      row[x] = (a << 24) | ((p[0] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[2] * a / 255);
    }
  }
  // Cairo has to be told that the pixels were written behind its back.
  cairo_surface_mark_dirty(s);
  return s;
}

}  // namespace

std::vector<std::uint8_t> ContactSheet::draw(const std::string& title, const Bitmap& page,
                                             const std::vector<Entry>& entries) {
  // Ten entries give 8 columns and 2 rows, a sheet of 1600 x 474. With no entries the lower bounds
  // of 1 still leave a sheet of 200 x 252 holding only the header.
  const int columns = std::max(1, std::min<int>(8, static_cast<int>(entries.size())));
  const int rows = static_cast<int>((entries.size() + columns - 1) / columns);
  const int width = columns * kCell, height = kHeader + std::max(1, rows) * (kCell + kLabel);
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.16, 0.16, 0.18);
  cairo_paint(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 15);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_move_to(cr, 8, 21);
  const std::string head = title + "  (" + std::to_string(page.width()) + " x " +
                           std::to_string(page.height()) + ", " + std::to_string(entries.size()) +
                           " pictures)";
  cairo_show_text(cr, head.c_str());
  cairo_set_font_size(cr, 10);

  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    const int cx = static_cast<int>(i % columns) * kCell,
              cy = kHeader + static_cast<int>(i / columns) * (kCell + kLabel);
    // An entry whose frame size is 0 falls back to its region's size. Pictures are shrunk to fit
    // but never enlarged: a frame of 352 x 100 gets scale 0.5 and is drawn 176 x 50.
    const double fw = std::max(e.frameWidth, e.region.width), fh = std::max(e.frameHeight, e.region.height);
    const double scale = std::min(1.0, std::min(kPicture / fw, kPicture / fh));
    const double ox = cx + (kCell - fw * scale) / 2, oy = cy + 8 + (kPicture - fh * scale) / 2;
    // Checkerboard under the frame, so transparency reads.
    for (int ty = 0; ty * 8 < fh * scale; ++ty) {
      for (int tx = 0; tx * 8 < fw * scale; ++tx) {
        const double shade = ((tx + ty) % 2) ? 0.55 : 0.42;
        cairo_set_source_rgb(cr, shade, shade, shade);
        // The last tile of a row or column is cut at the frame's edge; a width of 20 gives tiles
        // of 8, 8 and 4.
        cairo_rectangle(cr, ox + tx * 8, oy + ty * 8, std::min(8.0, fw * scale - tx * 8),
                        std::min(8.0, fh * scale - ty * 8));
        cairo_fill(cr);
      }
    }
    cairo_surface_t* pic = toSurface(page, e.region);
    cairo_save(cr);
    // The offset is subtracted, so a frameX of -5 moves the picture right by 5 * scale.
    // Translating before scaling keeps this offset in sheet pixels.
    cairo_translate(cr, ox - e.frameX * scale, oy - e.frameY * scale);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, pic, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(pic);

    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, 0.3, 0.6, 1.0);
    // The half pixel inset keeps the one pixel wide line wholly inside the frame. The red outline
    // comes later and covers the blue one where the two coincide.
    cairo_rectangle(cr, ox + 0.5, oy + 0.5, fw * scale - 1, fh * scale - 1);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 1.0, 0.3, 0.3);
    cairo_rectangle(cr, ox - e.frameX * scale + 0.5, oy - e.frameY * scale + 0.5, e.region.width * scale - 1,
                    e.region.height * scale - 1);
    cairo_stroke(cr);

    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, e.name.c_str(), &ext);
    // A name wider than the cell starts 2 pixels in and runs over to the right.
    cairo_move_to(cr, cx + std::max(2.0, (kCell - ext.x_advance) / 2), cy + kCell + 4);
    cairo_show_text(cr, e.name.c_str());
    const std::string size = std::to_string(e.frameWidth) + " x " + std::to_string(e.frameHeight);
    cairo_text_extents(cr, size.c_str(), &ext);
    cairo_set_source_rgb(cr, 0.7, 0.7, 0.7);
    cairo_move_to(cr, cx + (kCell - ext.x_advance) / 2, cy + kCell + 17);
    cairo_show_text(cr, size.c_str());
  }
  cairo_destroy(cr);
  std::vector<std::uint8_t> png;
  cairo_surface_write_to_png_stream(sheet, appendPng, &png);
  cairo_surface_destroy(sheet);
  return png;
}

}  // namespace assetc
