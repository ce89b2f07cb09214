#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/render/Painter.h"
#include "engine/text/TextLayout.h"

namespace engine {

class BitmapFont;
class Texture;

// A box of text. When a bitmap font is registered under fontName (FontRegistry) the
// text is drawn as quads from that font's texture, tinted by `color` (the glyphs are
// white); otherwise it is a system font (see SystemFont), rendered into a texture that
// is made again only when the text or its format changes. The box is width x height
// at the origin; autoSize lets it follow the text, autoScale shrinks the size until
// the text fits. Alignments default to "center", as the game's layouts expect.
// Bad alignment or auto-size names throw std::invalid_argument.
class TextField : public DisplayObject {
public:
  TextField(int width, int height, std::string text, std::string fontName = "Verdana", double fontSize = 12,
            std::uint32_t color = 0, bool bold = false);
  ~TextField() override;

  const std::string& text() const { return text_; }
  void setText(std::string text);
  const std::string& fontName() const { return fontName_; }
  void setFontName(std::string name);
  double fontSize() const { return fontSize_; }
  void setFontSize(double size);
  // 0xRRGGBB.
  std::uint32_t color() const { return color_; }
  void setColor(std::uint32_t color);
  bool bold() const { return bold_; }
  void setBold(bool bold);
  // "left", "center", "right".
  std::string hAlign() const;
  void setHAlign(const std::string& align);
  // "top", "center", "bottom".
  std::string vAlign() const;
  void setVAlign(const std::string& align);
  // "none", "horizontal", "vertical", "bothDirections".
  std::string autoSize() const;
  void setAutoSize(const std::string& mode);
  bool autoScale() const { return options_.autoScale; }
  void setAutoScale(bool on);
  bool kerning() const { return options_.kerning; }
  void setKerning(bool on);
  bool wordWrap() const { return options_.wordWrap; }
  void setWordWrap(bool on);
  double leading() const { return options_.leading; }
  void setLeading(double leading);
  // A hint for short bitmap texts; every text is batched here, so it changes nothing drawn.
  bool batchable() const { return batchable_; }
  void setBatchable(bool on) { batchable_ = on; }

  // The text as laid out, in the field's own coordinates.
  Rectangle textBounds() const;
  // The size the text is drawn at (below fontSize after autoScale).
  double drawnFontSize() const;
  // Whether the text draws with a registered bitmap font.
  bool usesBitmapFont() const;
  // The box in own coordinates (after autoSize).
  double boxWidth() const;
  double boxHeight() const;

  Rectangle getBounds(const DisplayObject* targetSpace) const override;
  // Setting the size changes the box, not the scale.
  void setWidth(double value) override;
  void setHeight(double value) override;
  void render(Painter& painter) override;
  void dispose() override;

private:
  void invalidate();
  void update() const;
  void buildBitmapGlyphs(const BitmapFont& font) const;
  void buildSystemTexture() const;
  void applyColor() const;

  std::string text_;
  std::string fontName_;
  double fontSize_;
  std::uint32_t color_;
  bool bold_;
  bool batchable_ = false;
  double width_, height_;
  TextLayoutOptions options_;

  // Derived state, rebuilt lazily when something above changes.
  mutable bool dirty_ = true;
  mutable std::uint64_t fontsVersion_ = 0;
  mutable TextLayoutResult layout_;
  mutable std::shared_ptr<BitmapFont> bitmapFont_;
  mutable std::vector<Vertex> vertices_;
  mutable std::vector<std::uint16_t> indices_;
  mutable std::shared_ptr<Texture> systemTexture_;
};

}  // namespace engine
