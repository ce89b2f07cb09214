/*
 * Lays out a string in a box and draws it as textured quads. Setters only store values and mark
 * the field as dirty; update() does the work when a getter or render() next needs the result. If
 * the registry knows the font name, each visible glyph becomes a quad on the font's page texture.
 * Otherwise the whole text is drawn in white into one bitmap, shown as a single tinted quad. The
 * layout, vertices, indices and texture are caches that update() rebuilds together.
 */
#include "engine/text/TextField.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <stdexcept>

#include "engine/render/Texture.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/FontRegistry.h"
#include "engine/text/SystemFont.h"
#include "engine/text/Utf8.h"

namespace engine {

namespace {

// Quads per draw call, so that 16-bit indices always reach.
constexpr std::size_t MAX_QUADS = 16000;

HAlign parseHAlign(const std::string& s) {
  if (s == "left") return HAlign::Left;
  if (s == "center") return HAlign::Center;
  if (s == "right") return HAlign::Right;
  throw std::invalid_argument("invalid horizontal alignment '" + s + "'");
}

VAlign parseVAlign(const std::string& s) {
  if (s == "top") return VAlign::Top;
  if (s == "center") return VAlign::Center;
  if (s == "bottom") return VAlign::Bottom;
  throw std::invalid_argument("invalid vertical alignment '" + s + "'");
}

AutoSize parseAutoSize(const std::string& s) {
  if (s == "none") return AutoSize::None;
  if (s == "horizontal") return AutoSize::Horizontal;
  if (s == "vertical") return AutoSize::Vertical;
  if (s == "bothDirections") return AutoSize::BothDirections;
  throw std::invalid_argument("invalid auto-size mode '" + s + "'");
}

// A missing system font is reported once per file, not every frame.
void reportFontProblem(const std::string& message) {
  static auto* reported = new std::set<std::string>();
  if (reported->insert(message).second) std::fprintf(stderr, "TextField: %s\n", message.c_str());
}

}  // namespace

TextField::TextField(int width, int height, std::string text, std::string fontName, double fontSize,
                     std::uint32_t color, bool bold)
    : text_(std::move(text)),
      fontName_(std::move(fontName)),
      fontSize_(fontSize),
      color_(color & 0xFFFFFF),
      bold_(bold),
      width_(width),
      height_(height) {}

TextField::~TextField() = default;

// Nothing is laid out here, so several setters in a row cost one layout.
void TextField::invalidate() {
  dirty_ = true;
  markChanged();
}

void TextField::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  invalidate();
}

void TextField::setFontName(std::string name) {
  if (name == fontName_) return;
  fontName_ = std::move(name);
  invalidate();
}

void TextField::setFontSize(double size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  invalidate();
}

void TextField::setColor(std::uint32_t color) {
  // The top byte is dropped before comparing, so 0xFF102030 and 0x102030 count as the same colour.
  color &= 0xFFFFFF;
  if (color == color_) return;
  color_ = color;
  markChanged();
  // Colour does not move any glyph, so finished vertices are recoloured in place. On a dirty field
  // this is left out, because the coming rebuild reads color_ anyway.
  if (!dirty_) applyColor();
}

void TextField::setBold(bool bold) {
  if (bold == bold_) return;
  bold_ = bold;
  invalidate();
}

std::string TextField::hAlign() const {
  switch (options_.hAlign) {
    case HAlign::Left:
      return "left";
    case HAlign::Right:
      return "right";
    default:
      return "center";
  }
}

void TextField::setHAlign(const std::string& align) {
  // An unknown word throws before the assignment, so the old alignment stays in force.
  options_.hAlign = parseHAlign(align);
  invalidate();
}

std::string TextField::vAlign() const {
  switch (options_.vAlign) {
    case VAlign::Top:
      return "top";
    case VAlign::Bottom:
      return "bottom";
    default:
      return "center";
  }
}

void TextField::setVAlign(const std::string& align) {
  options_.vAlign = parseVAlign(align);
  invalidate();
}

std::string TextField::autoSize() const {
  switch (options_.autoSize) {
    case AutoSize::Horizontal:
      return "horizontal";
    case AutoSize::Vertical:
      return "vertical";
    case AutoSize::BothDirections:
      return "bothDirections";
    default:
      return "none";
  }
}

void TextField::setAutoSize(const std::string& mode) {
  options_.autoSize = parseAutoSize(mode);
  invalidate();
}

void TextField::setAutoScale(bool on) {
  options_.autoScale = on;
  invalidate();
}

void TextField::setKerning(bool on) {
  options_.kerning = on;
  invalidate();
}

void TextField::setWordWrap(bool on) {
  options_.wordWrap = on;
  invalidate();
}

void TextField::setLeading(double leading) {
  options_.leading = leading;
  invalidate();
}

Rectangle TextField::textBounds() const {
  update();
  return layout_.textBounds;
}

double TextField::drawnFontSize() const {
  update();
  return layout_.fontSize;
}

bool TextField::usesBitmapFont() const {
  update();
  return bitmapFont_ != nullptr;
}

double TextField::boxWidth() const {
  update();
  return layout_.boxWidth;
}

double TextField::boxHeight() const {
  update();
  return layout_.boxHeight;
}

// Bounds follow the laid-out box, not the ink of the text, so an empty field in a fixed box still
// has an area.
Rectangle TextField::getBounds(const DisplayObject* targetSpace) const {
  update();
  return localRectBounds({0.0, 0.0, layout_.boxWidth, layout_.boxHeight}, targetSpace);
}

void TextField::setWidth(double value) {
  // The value is the width after scaling, while layout needs it before: 100 at a scaleX of 2 or -2
  // stores 50. A scale of zero cannot be divided by, so the value is then stored as it is.
  width_ = scaleX() != 0.0 ? value / std::fabs(scaleX()) : value;
  invalidate();
}

void TextField::setHeight(double value) {
  height_ = scaleY() != 0.0 ? value / std::fabs(scaleY()) : value;
  invalidate();
}

void TextField::update() const {
  // Only the counter is compared, so a change to any registered font causes a new layout here,
  // even if this field uses another one.
  if (!dirty_ && fontsVersion_ == FontRegistry::version()) return;
  // Cleared before the work starts, so a system font that fails to open is not tried again each
  // frame, but only after a setter or a registry change.
  dirty_ = false;
  fontsVersion_ = FontRegistry::version();
  bitmapFont_ = FontRegistry::get(fontName_);
  vertices_.clear();
  indices_.clear();
  systemTexture_.reset();

  const std::u32string text = decodeUtf8(text_);
  TextLayoutOptions options = options_;
  options.width = width_;
  options.height = height_;
  options.fontSize = fontSize_;

  if (bitmapFont_) {
    const BitmapFont& font = *bitmapFont_;
    // The requested size is ignored because a bitmap font has one set of metrics; layout scales
    // them by wanted size over native size.
    layout_ = TextLayout::arrange(text, options, [&font](double) -> const FontMetrics& { return font; });
    buildBitmapGlyphs(font);
    return;
  }

  // System fonts come in whole pixel sizes.
  options.fontSize = std::max(1.0, std::floor(fontSize_ + 0.5));
  // Holds each font that layout asked for. The callback returns bare references, and trying many
  // sizes can empty the font cache in the middle of arrange(), which would otherwise destroy a
  // font still in use.
  std::vector<std::shared_ptr<SystemFont>> opened;
  try {
    layout_ = TextLayout::arrange(text, options, [&](double size) -> const FontMetrics& {
      opened.push_back(SystemFont::get(fontName_, static_cast<int>(std::lround(size)), bold_));
      return *opened.back();
    });
    buildSystemTexture();
  } catch (const std::runtime_error& e) {
    reportFontProblem(e.what());
    // After a failure the field draws nothing but keeps its set size, with negative sides raised
    // to 0, so its bounds stay usable.
    layout_ = TextLayoutResult{};
    layout_.fontSize = options.fontSize;
    layout_.boxWidth = std::max(0.0, width_);
    layout_.boxHeight = std::max(0.0, height_);
    systemTexture_.reset();
  }
}

void TextField::buildBitmapGlyphs(const BitmapFont& font) const {
  const double scale = layout_.scale;
  const std::uint8_t r = (color_ >> 16) & 0xFF, g = (color_ >> 8) & 0xFF, b = color_ & 0xFF;
  for (const TextLine& line : layout_.lines) {
    for (const PlacedChar& pc : line.chars) {
      const BitmapChar* glyph = font.getChar(pc.code);
      // Spaces and other glyphs without pixels add no quad; their advance is already in the
      // positions of the characters after them.
      if (!glyph || !glyph->texture) continue;
      float left = static_cast<float>(line.x + pc.x + glyph->xOffset * scale);
      float top = static_cast<float>(line.y + glyph->yOffset * scale);
      float right = left + static_cast<float>(glyph->width * scale);
      float bottom = top + static_cast<float>(glyph->height * scale);
      Vertex quad[4];
      quad[0].x = left, quad[0].y = top;
      quad[1].x = right, quad[1].y = top;
      quad[2].x = left, quad[2].y = bottom;
      quad[3].x = right, quad[3].y = bottom;
      glyph->texture->setQuadUVs(quad);
      for (Vertex& v : quad) v.r = r, v.g = g, v.b = b, v.a = 255;
      vertices_.insert(vertices_.end(), quad, quad + 4);
    }
  }
  // Indices are made for one batch only, since render() uses the same ones for each batch. With
  // 16000 quads the highest index is 63999, which fits in 16 bits.
  std::size_t quads = std::min(vertices_.size() / 4, MAX_QUADS);
  indices_.reserve(quads * 6);
  for (std::size_t q = 0; q < quads; ++q) {
    auto base = static_cast<std::uint16_t>(q * 4);
    // Corners run top left, top right, bottom left, bottom right, so these six indices give two
    // triangles sharing the diagonal from 1 to 2.
    for (std::uint16_t k : {0, 1, 2, 1, 3, 2}) indices_.push_back(static_cast<std::uint16_t>(base + k));
  }
}

void TextField::buildSystemTexture() const {
  if (layout_.lines.empty()) return;
  const Rectangle& tb = layout_.textBounds;
  // Room for glyphs that reach past their advance or below the line.
  const double pad = 2.0 + layout_.fontSize * 0.25;
  // At font size 20 the pad is 7, so text starting at 30.4 gives a left edge of 23. The edges are
  // whole numbers so that bitmap pixels line up with field units.
  double left = std::max(0.0, std::floor(tb.x - pad));
  double top = std::max(0.0, std::floor(tb.y));
  // A box sized to its text must not cut what the last glyph draws past its advance;
  // a fixed box clips as it always does.
  const bool growsAcross =
      options_.autoSize == AutoSize::Horizontal || options_.autoSize == AutoSize::BothDirections;
  const bool growsDown =
      options_.autoSize == AutoSize::Vertical || options_.autoSize == AutoSize::BothDirections;
  double right = std::ceil(tb.right() + pad);
  double bottom = std::ceil(tb.bottom() + pad);
  // In a fixed box of 100, text ending at 95 with a pad of 7 is cut at 100; a box that grows
  // across would keep 102.
  if (!growsAcross) right = std::min(std::ceil(layout_.boxWidth), right);
  if (!growsDown) bottom = std::min(std::ceil(layout_.boxHeight), bottom);
  // With no area left inside the box, the vertices stay empty and render() draws nothing.
  if (right <= left || bottom <= top) return;
  Bitmap bitmap(static_cast<int>(right - left), static_cast<int>(bottom - top));
  auto font = SystemFont::get(fontName_, static_cast<int>(std::lround(layout_.fontSize)), bold_);
  for (const TextLine& line : layout_.lines) {
    std::u32string chars;
    // Only the start of each line comes from the layout. SDL_ttf spaces the characters within it,
    // so pc.x is not used here, and a tab is drawn as a plain space.
    for (const PlacedChar& pc : line.chars) chars.push_back(pc.code == U'\t' ? U' ' : pc.code);
    // Line positions are in field coordinates; subtracting left and top moves them into the
    // bitmap, whose corner lies at that point of the field.
    font->drawLine(bitmap, chars, static_cast<int>(std::lround(line.x - left)),
                   static_cast<int>(std::lround(line.y - top)), options_.kerning);
  }
  systemTexture_ = Texture::fromBitmap(std::move(bitmap));
  Vertex quad[4];
  const float l = static_cast<float>(left), t = static_cast<float>(top), r = static_cast<float>(right),
              b = static_cast<float>(bottom);
  quad[0].x = l, quad[0].y = t;
  quad[1].x = r, quad[1].y = t;
  quad[2].x = l, quad[2].y = b;
  quad[3].x = r, quad[3].y = b;
  systemTexture_->setQuadUVs(quad);
  vertices_.assign(quad, quad + 4);
  indices_ = {0, 1, 2, 1, 3, 2};
  applyColor();
}

void TextField::applyColor() const {
  const std::uint8_t r = (color_ >> 16) & 0xFF, g = (color_ >> 8) & 0xFF, b = color_ & 0xFF;
  // Alpha is left as it was, because only the tint changes.
  for (Vertex& v : vertices_) v.r = r, v.g = g, v.b = b;
}

void TextField::render(Painter& painter) {
  update();
  if (vertices_.empty()) return;
  if (bitmapFont_) {
    const Texture* texture = bitmapFont_->texture().get();
    const bool smooth = bitmapFont_->smoothing();
    // Each batch passes a pointer to its own first vertex, so the indices can start from 0 again.
    // 20000 quads go out as 64000 vertices with 96000 indices, then 16000 with 24000.
    for (std::size_t first = 0; first < vertices_.size(); first += MAX_QUADS * 4) {
      std::size_t count = std::min(vertices_.size() - first, MAX_QUADS * 4);
      painter.drawTriangles(texture, vertices_.data() + first, count, indices_.data(), count / 4 * 6, smooth);
    }
  } else if (systemTexture_) {
    painter.drawTriangles(systemTexture_.get(), vertices_.data(), vertices_.size(), indices_.data(),
                          indices_.size());
  }
}

void TextField::dispose() {
  DisplayObject::dispose();
  systemTexture_.reset();
  vertices_.clear();
  indices_.clear();
  // Marks the emptied caches as stale, so a later getter or render() rebuilds them instead of
  // relying on cleared lists.
  dirty_ = true;
}

}  // namespace engine
