#pragma once

#include <string>
#include <vector>

#include "Bitmap.h"
#include "Sprite.h"

namespace assetc {

class BuildContext;

// Packs sprites into atlas pages of at most 2048 x 2048, cut to the cells they hold, and
// writes each page as a PNG with its XML description (TextureAtlas / SubTexture), plus a
// contact sheet.
// Every sprite sits in its own cell: its edge pixels are repeated outward (extrusion) and
// a transparent gap separates the cells, so bilinear filtering never reaches a neighbour.
class AtlasBuilder {
public:
  static constexpr int kMaxPage = 2048;
  static constexpr int kExtrude = 1;
  static constexpr int kPadding = 1;  // transparent pixels on each side of a cell

  struct Placed {
    const Sprite* sprite;
    PixelRect region;  // the sprite's pixels in the page
  };
  struct Page {
    int width = 0, height = 0;
    std::vector<Placed> placed;
  };

  // Packs in a deterministic order; throws BuildError when a sprite exceeds a page, or
  // when onePage is set and the sprites do not fit one page.
  static std::vector<Page> pack(const std::vector<const Sprite*>& sprites, bool onePage,
                                const std::string& atlasName);

  // Builds the pages of one atlas into `folder` of the Assets tree. Page k > 1 of a
  // group atlas is named baseName + "_" + k. Returns the atlas names written.
  static std::vector<std::string> build(BuildContext& ctx, const std::vector<const Sprite*>& sprites,
                                        const std::string& folder, const std::string& baseName, bool onePage,
                                        const std::string& sheetFolder);

  static std::string describe(const Page& page, const std::string& imageFile);
  static Bitmap compose(const Page& page);
};

}  // namespace assetc
