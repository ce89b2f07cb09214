#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/render/Bitmap.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureAtlas.h"
#include "engine/text/BitmapFont.h"

namespace quorrinfuzz {

// Each input is an atlas or a bitmap-font description (the first byte picks which) over a small picture
// of its own, read as the asset manager reads them.
class DescriptionsFuzz {
public:
  int feed(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool font = data[0] & 1;
    std::string xml(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
      if (font) {
        engine::BitmapFont::pageFileOf(xml, "fuzz.fnt");
        engine::BitmapFont face(texture_, xml, "fuzz.fnt");
        (void)face.name();
      } else {
        engine::TextureAtlas::imagePathOf(xml, "fuzz.xml");
        engine::TextureAtlas atlas(texture_, xml, "fuzz.xml");
        for (const std::string& name : atlas.getNames()) atlas.getTexture(name);
      }
    } catch (const std::runtime_error&) {
    }
    return 0;
  }

private:
  std::shared_ptr<engine::Texture> texture_ = engine::Texture::fromBitmap(engine::Bitmap(64, 64, 0xffffffff));
};

}  // namespace quorrinfuzz
