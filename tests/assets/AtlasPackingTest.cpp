// The atlases as the compiler packs them: pages within the size limit, regions apart and
// extruded so that bilinear filtering never samples a neighbour, frames that restore the
// untrimmed picture, and the same pictures at 1x, 2x and 3x the size.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "AssetFiles.h"

namespace fs = std::filesystem;
using namespace assettest;

namespace {

struct Page {
  std::string bucket;
  AtlasFile atlas;
};

std::vector<Page> allPages() {
  std::vector<Page> pages;
  for (const auto& group : fs::directory_iterator(assetsRoot() / "Atlases"))
    for (const char* bucket : {"1x", "2x", "3x"})
      for (auto& atlas : atlasesIn(group.path() / bucket)) pages.push_back({bucket, std::move(atlas)});
  for (const char* bucket : {"1x", "2x", "3x"})
    for (auto& atlas : atlasesIn(assetsRoot() / "Characters" / bucket)) pages.push_back({bucket, std::move(atlas)});
  return pages;
}

bool samePixel(const std::uint8_t* a, const std::uint8_t* b) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

}  // namespace

TEST(AtlasPacking, PagesHoldTheirRegionsApartWithExtrudedEdges) {
  const auto pages = allPages();
  ASSERT_FALSE(pages.empty());
  for (const Page& page : pages) {
    SCOPED_TRACE(page.atlas.xml.string());
    EXPECT_EQ(page.atlas.imagePath, page.atlas.name + ".png");
    const Png png = readPng(page.atlas.xml.parent_path() / page.atlas.imagePath);
    EXPECT_LE(png.width, 2048);
    EXPECT_LE(png.height, 2048);
    const auto& subs = page.atlas.subTextures;
    for (const auto& s : subs) {
      ASSERT_GE(s.x, 1) << s.name;
      ASSERT_GE(s.y, 1) << s.name;
      ASSERT_LE(s.x + s.width + 1, png.width) << s.name;
      ASSERT_LE(s.y + s.height + 1, png.height) << s.name;
      ASSERT_GT(s.width, 0) << s.name;
      ASSERT_GT(s.height, 0) << s.name;
      // Each edge pixel is repeated just outside the region.
      for (int x = 0; x < s.width; ++x) {
        EXPECT_TRUE(samePixel(png.at(s.x + x, s.y - 1), png.at(s.x + x, s.y))) << s.name << " top, x " << x;
        EXPECT_TRUE(samePixel(png.at(s.x + x, s.y + s.height), png.at(s.x + x, s.y + s.height - 1)))
            << s.name << " bottom, x " << x;
        if (::testing::Test::HasFailure()) return;
      }
      for (int y = 0; y < s.height; ++y) {
        EXPECT_TRUE(samePixel(png.at(s.x - 1, s.y + y), png.at(s.x, s.y + y))) << s.name << " left, y " << y;
        EXPECT_TRUE(samePixel(png.at(s.x + s.width, s.y + y), png.at(s.x + s.width - 1, s.y + y)))
            << s.name << " right, y " << y;
        if (::testing::Test::HasFailure()) return;
      }
      if (s.trimmed) {
        EXPECT_LE(s.frameX, 0) << s.name;
        EXPECT_LE(s.frameY, 0) << s.name;
        EXPECT_GE(s.frameWidth + s.frameX, s.width) << s.name;
        EXPECT_GE(s.frameHeight + s.frameY, s.height) << s.name;
      }
    }
    // Extruded regions (one pixel out on every side) never touch: a sampler reaching
    // half a texel past a region's edge reads only its own pixels.
    for (std::size_t i = 0; i < subs.size(); ++i) {
      for (std::size_t j = i + 1; j < subs.size(); ++j) {
        const auto &a = subs[i], &b = subs[j];
        const bool apart = a.x + a.width + 1 < b.x - 1 || b.x + b.width + 1 < a.x - 1 ||
                           a.y + a.height + 1 < b.y - 1 || b.y + b.height + 1 < a.y - 1;
        EXPECT_TRUE(apart) << a.name << " and " << b.name << " are too close";
      }
    }
  }
}

TEST(AtlasPacking, EveryPictureScalesWithItsBucket) {
  // name -> full size per bucket, for the group atlases and the named ones alike.
  std::map<std::string, std::map<std::string, std::pair<int, int>>> sizes;
  for (const Page& page : allPages()) {
    const std::string group = page.atlas.xml.parent_path().parent_path().filename().string();
    for (const auto& s : page.atlas.subTextures)
      sizes[group + "/" + s.name][page.bucket] = {s.fullWidth(), s.fullHeight()};
  }
  for (const auto& [name, byBucket] : sizes) {
    ASSERT_EQ(byBucket.size(), 3u) << name << " is not in every bucket";
    const auto one = byBucket.at("1x");
    for (int b = 2; b <= 3; ++b) {
      const auto size = byBucket.at(std::to_string(b) + "x");
      // Each bucket rounds the design size on its own, so allow the rounding.
      EXPECT_NEAR(size.first, one.first * b, (b + 1) / 2.0) << name << " width at " << b << "x";
      EXPECT_NEAR(size.second, one.second * b, (b + 1) / 2.0) << name << " height at " << b << "x";
    }
  }
}
