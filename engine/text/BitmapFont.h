#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/Texture.h"
#include "engine/text/BitmapChar.h"
#include "engine/text/FontMetrics.h"

namespace engine {

// A bitmap font in the BMFont XML form:
//   <font><info face="Name" size="32"/><common lineHeight="" base="" scaleW="" scaleH="" pages="1"/>
//     <pages><page id="0" file="name.png"/></pages>
//     <chars><char id="" x="" y="" width="" height="" xoffset="" yoffset="" xadvance="" page="0"/></chars>
//     <kernings><kerning first="" second="" amount=""/></kernings></font>
// Glyphs come from one texture (a root texture or an atlas sub-texture holding the
// page); pixel values are divided by the texture's scale. Draw glyphs in white: text
// is coloured by tinting. A malformed descriptor throws std::runtime_error
// "cannot read font '<name>': ...".
class BitmapFont final : public FontMetrics {
public:
  BitmapFont(std::shared_ptr<Texture> texture, const std::string& xml, const std::string& sourceName);

  // Reads the descriptor and the page picture it names (relative to its folder).
  static std::shared_ptr<BitmapFont> fromFile(const std::string& fntPath, double scale = 1.0,
                                              RenderBackend* backend = nullptr);
  // The page file a descriptor names, for loaders that fetch the picture themselves.
  static std::string pageFileOf(const std::string& xml, const std::string& sourceName);

  const std::string& name() const { return name_; }
  double size() const { return size_; }
  double baseline() const { return baseline_; }
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  const BitmapChar* getChar(char32_t id) const;
  std::size_t charCount() const { return chars_.size(); }
  // Whether glyphs are sampled bilinearly (true) or by nearest texel.
  bool smoothing() const { return smoothing_; }
  void setSmoothing(bool on) { smoothing_ = on; }

  double nativeSize() const override { return size_; }
  double lineHeight() const override { return lineHeight_; }
  std::optional<double> advance(char32_t code) const override;
  double kerning(char32_t first, char32_t second) const override;

private:
  std::shared_ptr<Texture> texture_;
  std::string name_;
  double size_ = 0.0;
  double lineHeight_ = 0.0;
  double baseline_ = 0.0;
  bool smoothing_ = true;
  std::unordered_map<char32_t, BitmapChar> chars_;
};

}  // namespace engine
