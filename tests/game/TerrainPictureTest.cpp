// The first battle area of both areas drawn with the real ground art through the headless back end.
// QUORRIN_SCREENS names a folder to write the pictures to, for a person to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Sprite.h"
#include "engine/files/DisplayCapture.h"
#include "engine/files/PngEncoder.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureAtlas.h"
#include "game/display/Image.h"
#include "game/environment/WorldGenerator.h"
#include "game/environment/WorldRenderer.h"

using namespace quorrin;

namespace {
constexpr double SCALE = 0.5;
constexpr double TOP = -800;  // world y at the picture's top
constexpr std::uint32_t SKY = 0x7fb8e6;

struct Scene {
  WorldGenerator generator;
  BattleArea area;
  std::shared_ptr<engine::Sprite> root = std::make_shared<engine::Sprite>();
  std::shared_ptr<engine::Sprite> props = std::make_shared<engine::Sprite>();
  std::shared_ptr<engine::Sprite> ground = std::make_shared<engine::Sprite>();
  std::vector<std::shared_ptr<Ground>> parts;
  std::unique_ptr<WorldRenderer> renderer;

  Scene(std::int32_t seed, const std::string& level) : generator(seed) {
    const std::string assets = QUORRIN_ASSETS_DIR;
    root->addChild(props);  // behind the ground, as in the battle's layers
    root->addChild(ground);
    WorldRenderer::Site site;
    site.generator = &generator;
    site.area = [this] { return area; };
    site.groundLayer = ground.get();
    site.backgroundPropsLayer = props.get();
    site.groundParts = &parts;
    site.level = level;
    site.textures.ground =
        engine::Texture::fromFile(assets + "/Ground/" + level + "/" + level + "Ground.png");
    site.textures.surface =
        engine::Texture::fromFile(assets + "/Ground/" + level + "/" + level + "Surface.png");
    auto atlas = engine::TextureAtlas::fromFile(assets + "/Atlases/Game/1x/Game1x.xml");
    site.textures.tree = atlas->getTexture("Woods Tree");
    site.hdScale = 16.0 / 9;  // 1x art at a 720-wide screen
    renderer = std::make_unique<WorldRenderer>(site);
  }

  engine::Bitmap draw() {
    engine::Matrix placement{SCALE, 0, 0, SCALE, 0, -TOP * SCALE};
    return engine::DisplayCapture::draw(*root, int(3450 * SCALE), int((1080 - TOP) * SCALE), placement, SKY,
                                        1.0);
  }
  // The picture's pixel at a world point, as 0xRRGGBB.
  static std::uint32_t at(const engine::Bitmap& b, double x, double y) {
    return b.pixel(int(x * SCALE), int((y - TOP) * SCALE)) >> 8;
  }
};

void save(const engine::Bitmap& picture, const std::string& name) {
  const char* folder = std::getenv("QUORRIN_SCREENS");
  if (folder && *folder)
    engine::PngEncoder::writeFile(picture, std::string(folder) + "/terrain-" + name + ".png");
}
}  // namespace

TEST(TerrainPicture, FirstBattleAreaOfBothAreas) {
  for (auto [seed, level] : {std::pair{873127, "GrassLand"}, std::pair{2123895, "Woods"}}) {
    Scene scene(seed, level);
    engine::Bitmap picture = scene.draw();
    save(picture, level);
    int groundBelow = 0, skyAbove = 0, treeColumns = 0, columns = 0;
    for (int i = 2; i < 113; ++i, ++columns) {
      double x = 30.0 * i + 15, y = scene.generator.getGroundHeight(int(x));
      if (Scene::at(picture, x, y + 120) != SKY) ++groundBelow;
      if (Scene::at(picture, x, y - 500) == SKY) ++skyAbove;
      if (Scene::at(picture, x, y - 100) != SKY) ++treeColumns;
    }
    EXPECT_EQ(groundBelow, columns) << level;  // the fill covers everything under the line
    EXPECT_GT(skyAbove, columns * 8 / 10) << level;
    if (std::string(level) == "Woods") {
      EXPECT_GT(treeColumns, columns / 4) << level;
    } else {
      EXPECT_EQ(treeColumns, 0) << level;
    }
  }
}
