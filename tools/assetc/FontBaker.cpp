/*
 * Turns a font recipe into one page of glyph images at a given scale, plus the XML that describes
 * it. bake loads each glyph with FreeType, rasterises its outline, and a stroked copy when there
 * is a rim, into Coverage, then layers shadow, rim and fill into a Sprite held by a GlyphImage.
 * AtlasBuilder places the sprites, and their addresses serve as keys to find the regions again for
 * the XML. Kerning is worked out after packing, from FreeType or GposKerning. A missing glyph or a
 * face that does not open ends the bake with a BuildError, and Library frees its FreeType objects
 * on the way out.
 */
#include "FontBaker.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>

#include "AtlasBuilder.h"
#include "BuildError.h"
#include "GposKerning.h"
#include "PngWriter.h"
#include "Sprite.h"
#include "XmlText.h"

namespace assetc {

namespace {

// Glyph coverage in pixels; (left, top) is its first pixel relative to the pen on the
// baseline, y down.
struct Coverage {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<float> alpha;

  // Takes pen-relative coordinates and gives 0 outside the box, so that fill, rim and shifted
  // shadow, whose boxes differ, can be sampled over one canvas without clipping in the caller.
  float at(int x, int y) const {
    const int i = x - left, j = y - top;
    if (i < 0 || j < 0 || i >= width || j >= height) return 0.f;
    return alpha[static_cast<std::size_t>(j) * width + i];
  }
};

// The glyph passed in stays the caller's to free: with the destroy flag false, FT_Glyph_To_Bitmap
// puts a new glyph in copy, which is freed here once its pixels are read.
Coverage rasterise(FT_Glyph glyph, const std::string& origin) {
  FT_Glyph copy = glyph;
  if (FT_Glyph_To_Bitmap(&copy, FT_RENDER_MODE_NORMAL, nullptr, false) != 0)
    throw BuildError(origin, "FreeType cannot rasterise a glyph");
  auto* bg = reinterpret_cast<FT_BitmapGlyph>(copy);
  Coverage c;
  c.left = bg->left;
  // FreeType measures top upwards from the baseline; the sign is flipped for y down, so a glyph
  // rising 20 px gets top -20.
  c.top = -bg->top;
  c.width = static_cast<int>(bg->bitmap.width);
  c.height = static_cast<int>(bg->bitmap.rows);
  c.alpha.resize(static_cast<std::size_t>(c.width) * c.height);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      c.alpha[static_cast<std::size_t>(y) * c.width + x] =
          bg->bitmap.buffer[y * bg->bitmap.pitch + x] / 255.f;
  FT_Done_Glyph(copy);
  return c;
}

// Each pass averages along rows into tmp, then along columns back into a. Samples outside the
// image count as 0 while the divisor stays 2 * radius + 1, so edges fade out. Two passes turn the
// box into a tent: with radius 1 a lone 1 in a row spreads to 1/9, 2/9, 3/9, 2/9, 1/9, reaching 2
// * radius pixels each way.
void boxBlur(std::vector<float>& a, int w, int h, int radius) {
  if (radius <= 0) return;
  std::vector<float> tmp(a.size());
  for (int pass = 0; pass < 2; ++pass) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float s = 0;
        for (int k = -radius; k <= radius; ++k) s += (x + k >= 0 && x + k < w) ? a[y * w + x + k] : 0.f;
        tmp[y * w + x] = s / (2 * radius + 1);
      }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float s = 0;
        for (int k = -radius; k <= radius; ++k) s += (y + k >= 0 && y + k < h) ? tmp[(y + k) * w + x] : 0.f;
        a[y * w + x] = s / (2 * radius + 1);
      }
  }
}

struct GlyphImage {
  char32_t code = 0;
  int xoffset = 0, yoffset = 0, xadvance = 0;
  std::unique_ptr<Sprite> sprite;  // none for a blank glyph
};

struct Library {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  FT_Stroker stroker = nullptr;
  // Frees in reverse order of creation, since the stroker and the face both belong to the library.
  // The null checks cover a bake that throws early or has no outline.
  ~Library() {
    if (stroker) FT_Stroker_Done(stroker);
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
};

}  // namespace

BakedFont FontBaker::bake(const FontRecipe& r, int bucket, const std::string& fontName) {
  const std::string origin = r.origin;
  Library ft;
  if (FT_Init_FreeType(&ft.lib) != 0) throw BuildError(origin, "FreeType does not start");
  if (FT_New_Face(ft.lib, r.face.c_str(), 0, &ft.face) != 0)
    throw BuildError(origin, "cannot open face " + r.face);
  const int px = static_cast<int>(std::lround(r.size * bucket));
  FT_Set_Pixel_Sizes(ft.face, 0, static_cast<FT_UInt>(px));
  const double outline = r.outline * bucket;
  const int shadowX = static_cast<int>(std::lround(r.shadowX * bucket));
  const int shadowY = static_cast<int>(std::lround(r.shadowY * bucket));
  const int blur = static_cast<int>(std::lround(r.shadowBlur * bucket));
  if (outline > 0) {
    FT_Stroker_New(ft.lib, &ft.stroker);
    // The radius is in 26.6 fixed point: an outline of 1.5 px becomes 96.
    FT_Stroker_Set(ft.stroker, static_cast<FT_Fixed>(outline * 64), FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
  }

  const auto colourOf = [](unsigned c) {
    return std::array<float, 3>{((c >> 16) & 0xff) / 255.f, ((c >> 8) & 0xff) / 255.f, (c & 0xff) / 255.f};
  };
  const auto fillRgb = colourOf(r.fill), rimRgb = colourOf(r.outlineColour),
             shadowRgb = colourOf(r.shadowColour);

  std::vector<GlyphImage> glyphs;
  for (char32_t code : r.glyphs) {
    const FT_UInt index = FT_Get_Char_Index(ft.face, code);
    if (index == 0)
      throw BuildError(
          origin, "face " + r.face + " has no glyph for U+" + std::to_string(static_cast<unsigned>(code)));
    // NO_BITMAP keeps embedded bitmaps out, as the stroker needs an outline. NO_HINTING leaves
    // shapes and advances unfitted to the pixel grid.
    if (FT_Load_Glyph(ft.face, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0)
      throw BuildError(origin, "FreeType cannot load glyph U+" + std::to_string(static_cast<unsigned>(code)));
    GlyphImage g;
    g.code = code;
    // linearHoriAdvance is 16.16 fixed point and keeps the fraction of a pixel. Rounding happens
    // once, after the outline and tracking are added: 10.4 + 2 + 0.3 gives 13, where rounding each
    // part first would give 12.
    const double advance = ft.face->glyph->linearHoriAdvance / 65536.0;
    g.xadvance = static_cast<int>(std::lround(advance + outline + r.tracking * bucket));
    FT_Glyph glyph = nullptr;
    FT_Get_Glyph(ft.face->glyph, &glyph);
    Coverage fill = rasterise(glyph, origin);
    Coverage rim;
    if (ft.stroker) {
      FT_Glyph stroked = nullptr;
      FT_Glyph_Copy(glyph, &stroked);
      FT_Glyph_Stroke(&stroked, ft.stroker, true);
      rim = rasterise(stroked, origin);
      FT_Done_Glyph(stroked);
    }
    FT_Done_Glyph(glyph);
    // A space, for example, has no pixels: it goes on without a sprite, so it takes no room on the
    // page but still gets a char entry with its advance.
    if (fill.width == 0 || fill.height == 0) {
      glyphs.push_back(std::move(g));
      continue;
    }
    // The stroke reaches past the fill on each side, so a canvas sized from the rim holds the fill
    // too.
    const Coverage& body = rim.width > 0 ? rim : fill;
    // The canvas holds the body, its shadow (offset and blurred) and one clear pixel.
    int x0 = std::min(body.left, body.left + shadowX - blur * 2) - 1;
    int y0 = std::min(body.top, body.top + shadowY - blur * 2) - 1;
    int x1 = std::max(body.left + body.width, body.left + body.width + shadowX + blur * 2) + 1;
    int y1 = std::max(body.top + body.height, body.top + body.height + shadowY + blur * 2) + 1;
    // For a body at left 1 and 10 wide, with shadowX 2 and blur 1, x0 is min(1, 1) - 1 = 0 and x1
    // is max(11, 15) + 1 = 16, so w is 16. Blur counts twice because boxBlur spreads by its radius
    // in each of two passes.
    const int w = x1 - x0, h = y1 - y0;
    std::vector<float> shadow(static_cast<std::size_t>(w) * h, 0.f);
    if (r.shadowAlpha > 0) {
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) shadow[y * w + x] = body.at(x0 + x - shadowX, y0 + y - shadowY);
      boxBlur(shadow, w, h, blur);
    }
    Bitmap img(w, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Premultiplied "over", bottom to top: shadow, rim, fill.
        float pr = 0, pg = 0, pb = 0, pa = 0;
        // Puts a layer of coverage a on top of what is there. Two layers of 0.5 give pa = 0.5 +
        // 0.5 * 0.5 = 0.75. The order of the calls is the stacking order.
        auto over = [&](const std::array<float, 3>& rgb, float a) {
          pr = rgb[0] * a + pr * (1 - a);
          pg = rgb[1] * a + pg * (1 - a);
          pb = rgb[2] * a + pb * (1 - a);
          pa = a + pa * (1 - a);
        };
        over(shadowRgb, shadow[y * w + x] * static_cast<float>(r.shadowAlpha));
        if (rim.width > 0) over(rimRgb, rim.at(x0 + x, y0 + y));
        over(fillRgb, fill.at(x0 + x, y0 + y));
        std::uint8_t* p = img.pixel(x, y);
        const float a = std::clamp(pa, 0.f, 1.f);
        p[3] = static_cast<std::uint8_t>(std::lround(a * 255));
        // The colour is divided by alpha below to make it straight again; pixels whose alpha
        // rounds to 0 are left out, which also avoids a division by zero.
        if (p[3] == 0) continue;
        p[0] = static_cast<std::uint8_t>(std::lround(std::clamp(pr / a, 0.f, 1.f) * 255));
        p[1] = static_cast<std::uint8_t>(std::lround(std::clamp(pg / a, 0.f, 1.f) * 255));
        p[2] = static_cast<std::uint8_t>(std::lround(std::clamp(pb / a, 0.f, 1.f) * 255));
      }
    }
    char name[16];
    std::snprintf(name, sizeof name, "U%06X", static_cast<unsigned>(code));
    g.sprite = std::make_unique<Sprite>();
    g.sprite->name = name;
    g.sprite->origin = origin;
    g.sprite->frameWidth = w;
    g.sprite->frameHeight = h;
    // Scaled text is filtered in straight colour: the game uploads glyphs as read.
    img.bleedColour(2);
    g.sprite->image = std::move(img);
    g.xoffset = x0;
    g.yoffset = y0;  // from the baseline; made relative to the line top below
    glyphs.push_back(std::move(g));
  }

  const auto& metrics = ft.face->size->metrics;
  // FreeType gives these metrics in 26.6 fixed point: an ascender of 1500 is 23.44 px, and with an
  // outline of 2 the base is 25.
  const int base = static_cast<int>(std::lround(metrics.ascender / 64.0 + outline));
  const int lineHeight = static_cast<int>(std::lround(metrics.height / 64.0 + outline));

  std::vector<const Sprite*> sprites;
  // Sprites live on the heap behind unique_ptr, so these addresses hold as long as glyphs does. It
  // must stay unchanged until the regions are looked up and the page is composed.
  for (const auto& g : glyphs)
    if (g.sprite) sprites.push_back(g.sprite.get());
  const auto pages = AtlasBuilder::pack(sprites, true, fontName);
  const AtlasBuilder::Page& page = pages.front();
  std::map<const Sprite*, PixelRect> regions;
  for (const auto& p : page.placed) regions[p.sprite] = p.region;

  // Kerning: the face's kern table when it has one, else GPOS.
  std::vector<std::uint8_t> gpos;
  FT_ULong length = 0;
  // With a null buffer and length 0 the call only reports the table's size; the second call fills
  // the buffer. A face without GPOS leaves gpos empty, which gives zero adjustments.
  if (FT_Load_Sfnt_Table(ft.face, TTAG_GPOS, 0, nullptr, &length) == 0 && length > 0) {
    gpos.resize(length);
    FT_Load_Sfnt_Table(ft.face, TTAG_GPOS, 0, gpos.data(), &length);
  }
  const GposKerning gposKerning(std::move(gpos));
  // Both kerning sources yield font units, hence one scale. At 48 px and 1000 units per em, -40
  // units is -1.92 and becomes -2, while -10 is -0.48, rounds to 0 and is dropped.
  const double unitsToPx = static_cast<double>(px) / ft.face->units_per_EM;
  // Collected apart from the main XML because the count attribute has to be written before the
  // entries.
  std::ostringstream kernings;
  int kerningCount = 0;
  for (char32_t a : r.glyphs) {
    if (a == U' ') continue;
    for (char32_t b : r.glyphs) {
      if (b == U' ') continue;
      const FT_UInt ia = FT_Get_Char_Index(ft.face, a), ib = FT_Get_Char_Index(ft.face, b);
      long units = 0;
      if (FT_HAS_KERNING(ft.face)) {
        FT_Vector k{};
        FT_Get_Kerning(ft.face, ia, ib, FT_KERNING_UNSCALED, &k);
        units = k.x;
      } else {
        units = gposKerning.adjustment(static_cast<std::uint16_t>(ia), static_cast<std::uint16_t>(ib));
      }
      const int amount = static_cast<int>(std::lround(units * unitsToPx));
      if (amount == 0) continue;
      kernings << "    <kerning first=\"" << static_cast<unsigned>(a) << "\" second=\""
               << static_cast<unsigned>(b) << "\" amount=\"" << amount << "\"/>\n";
      ++kerningCount;
    }
  }

  const std::string pageFile = fontName + ".png";
  std::ostringstream xml;
  xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<font>\n";
  xml << "  <info face=\"" << xmlAttr(fontName) << "\" size=\"" << px
      << "\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" stretchH=\"100\" smooth=\"1\" aa=\"1\" "
         "padding=\"0,0,0,0\" spacing=\""
      << 2 * (AtlasBuilder::kExtrude + AtlasBuilder::kPadding) << ","
      << 2 * (AtlasBuilder::kExtrude + AtlasBuilder::kPadding) << "\" outline=\"" << std::lround(outline)
      << "\"/>\n";
  xml << "  <common lineHeight=\"" << lineHeight << "\" base=\"" << base << "\" scaleW=\"" << page.width
      << "\" scaleH=\"" << page.height << "\" pages=\"1\" packed=\"0\"/>\n";
  xml << "  <pages>\n    <page id=\"0\" file=\"" << xmlAttr(pageFile) << "\"/>\n  </pages>\n";
  xml << "  <chars count=\"" << glyphs.size() << "\">\n";
  for (const auto& g : glyphs) {
    // Stays as constructed for a blank glyph, which has no entry in regions and would make at()
    // throw.
    PixelRect region;
    if (g.sprite) region = regions.at(g.sprite.get());
    // yoffset changes here from baseline to line top: with base 30, an image starting 25 px above
    // the baseline gets 5.
    xml << "    <char id=\"" << static_cast<unsigned>(g.code) << "\" x=\"" << region.x << "\" y=\""
        << region.y << "\" width=\"" << region.width << "\" height=\"" << region.height << "\" xoffset=\""
        << (g.sprite ? g.xoffset : 0) << "\" yoffset=\"" << (g.sprite ? base + g.yoffset : 0)
        << "\" xadvance=\"" << g.xadvance << "\" page=\"0\" chnl=\"15\"/>\n";
  }
  xml << "  </chars>\n";
  xml << "  <kernings count=\"" << kerningCount << "\">\n" << kernings.str() << "  </kernings>\n";
  xml << "</font>\n";

  BakedFont out;
  out.page = PngWriter::encode(AtlasBuilder::compose(page), 9);
  out.descriptor = xml.str();
  out.pageWidth = page.width;
  out.pageHeight = page.height;
  return out;
}

}  // namespace assetc
