/*
 * Measures and draws text with TrueType fonts through SDL2_ttf. Callers ask for a font by name,
 * pixel size and weight, and get a shared object from a process-wide cache that opens the file on
 * first use. Layout reads its metrics, then drawLine() blends white text into a bitmap, so colour
 * has to be added later by tinting.
 */
#include "engine/text/SystemFont.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

#include "engine/text/Utf8.h"

namespace engine {

namespace {
constexpr const char* DEJAVU_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* DEJAVU_SANS_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Beyond this many open sizes the cache starts afresh (autoScale tries many sizes).
constexpr std::size_t MAX_OPEN = 48;

using Cache = std::map<std::pair<std::string, int>, std::shared_ptr<SystemFont>>;
Cache& cache() {
  static auto* c = new Cache();
  return *c;
}

// Starts the library on the first font opened, and does nothing once it is running.
void ensureTtf(const std::string& file) {
  if (TTF_WasInit() > 0) return;
  if (TTF_Init() != 0) throw std::runtime_error("cannot read font '" + file + "': " + TTF_GetError());
}
}  // namespace

std::string SystemFont::fileFor([[maybe_unused]] const std::string& fontName, bool bold) {
  // Only DejaVu Sans ships with the desktop build; every name maps to it.
  return bold ? DEJAVU_SANS_BOLD : DEJAVU_SANS;
}

std::shared_ptr<SystemFont> SystemFont::get(const std::string& fontName, int pixelSize, bool bold) {
  pixelSize = std::clamp(pixelSize, 1, 1024);
  std::string file = fileFor(fontName, bold);
  // Keyed by file rather than font name, so two names that map to the same file share one open
  // font.
  auto key = std::make_pair(file, pixelSize);
  Cache& c = cache();
  auto it = c.find(key);
  if (it != c.end()) return it->second;
  // This drops only the cache's own references. A font still held by a caller stays open until its
  // last shared_ptr goes.
  if (c.size() >= MAX_OPEN) c.clear();
  auto font = std::make_shared<SystemFont>(file, pixelSize);
  c.emplace(key, font);
  return font;
}

void SystemFont::releaseAll() { cache().clear(); }

SystemFont::SystemFont(const std::string& file, int pixelSize) : pixelSize_(pixelSize) {
  ensureTtf(file);
  font_ = TTF_OpenFont(file.c_str(), pixelSize);
  if (!font_) throw std::runtime_error("cannot read font '" + file + "': " + TTF_GetError());
  lineHeight_ = TTF_FontLineSkip(font_);
  if (lineHeight_ <= 0) lineHeight_ = TTF_FontHeight(font_);
}

SystemFont::~SystemFont() {
  if (font_) TTF_CloseFont(font_);
}

std::optional<double> SystemFont::advance(char32_t code) const {
  if (!TTF_GlyphIsProvided32(font_, code)) return std::nullopt;
  int minx, maxx, miny, maxy, adv;
  if (TTF_GlyphMetrics32(font_, code, &minx, &maxx, &miny, &maxy, &adv) != 0) return std::nullopt;
  return static_cast<double>(adv);
}

double SystemFont::kerning(char32_t first, char32_t second) const {
  return TTF_GetFontKerningSizeGlyphs32(font_, first, second);
}

void SystemFont::drawLine(Bitmap& target, const std::u32string& line, int x, int y, bool kerning) const {
  if (line.empty()) return;
  // Kerning is a setting of the shared TTF_Font, so it is set before each draw rather than left as
  // the previous caller had it.
  TTF_SetFontKerning(font_, kerning ? 1 : 0);
  std::string utf8 = encodeUtf8(line);
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(font_, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  if (!rendered) return;
  // RGBA32 fixes the byte order as red, green, blue, alpha on any machine, so the coverage is byte
  // 3 of each pixel.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!rgba) return;
  SDL_LockSurface(rgba);
  const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
  for (int row = 0; row < rgba->h; ++row) {
    int ty = y + row;
    // Rows and columns outside the target are skipped one by one, so a line may start at a
    // negative position or run past the edge.
    if (ty < 0 || ty >= target.height) continue;
    const std::uint8_t* src = pixels + static_cast<std::size_t>(row) * rgba->pitch;
    for (int col = 0; col < rgba->w; ++col) {
      int tx = x + col;
      if (tx < 0 || tx >= target.width) continue;
      int a = src[col * 4 + 3];
      if (a == 0) continue;
      std::uint8_t* d = &target.rgba[(static_cast<std::size_t>(ty) * target.width + tx) * 4];
      // White over white: only coverage adds up where lines touch.
      d[0] = d[1] = d[2] = 255;
      // Standard "over" coverage, which cannot pass 255: 128 drawn onto 100 gives 128 + 100 * 127
      // / 255 = 177.
      d[3] = static_cast<std::uint8_t>(a + d[3] * (255 - a) / 255);
    }
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
}

}  // namespace engine
