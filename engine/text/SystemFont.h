#pragma once

#include <memory>
#include <string>

#include "engine/render/Bitmap.h"
#include "engine/text/FontMetrics.h"

struct _TTF_Font;

namespace engine {

// A TrueType font at one whole pixel size, through SDL2_ttf. The device fonts the
// game names are not shipped with the desktop build: "Verdana" and any name without
// a font of its own use DejaVu Sans (regular or bold).
class SystemFont final : public FontMetrics {
public:
  // The font file that stands for a font name.
  static std::string fileFor(const std::string& fontName, bool bold);
  // Opened fonts are kept and shared. Throws std::runtime_error "cannot read font
  // '<file>': ..." when the file cannot be opened.
  static std::shared_ptr<SystemFont> get(const std::string& fontName, int pixelSize, bool bold);
  // Closes every kept font (they are opened again on demand).
  static void releaseAll();

  SystemFont(const std::string& file, int pixelSize);
  ~SystemFont() override;
  SystemFont(const SystemFont&) = delete;
  SystemFont& operator=(const SystemFont&) = delete;

  double nativeSize() const override { return pixelSize_; }
  double lineHeight() const override { return lineHeight_; }
  std::optional<double> advance(char32_t code) const override;
  double kerning(char32_t first, char32_t second) const override;

  // Draws one line of white text into `target` with its top-left at (x, y).
  void drawLine(Bitmap& target, const std::u32string& line, int x, int y, bool kerning) const;

private:
  _TTF_Font* font_ = nullptr;
  int pixelSize_;
  double lineHeight_ = 0.0;
};

}  // namespace engine
