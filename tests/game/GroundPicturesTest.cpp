// The ground drawn once into pictures against the ground drawn from its meshes: the first battle area
// of both areas, for a 1280- and a 1920-wide screen, zoomed out (the scale the pictures are made at) and
// zoomed in, through the headless back end and through SDL's software renderer. The meshes through the
// headless rasteriser are the reference: what a GL renderer shows. QUORRIN_SCREENS names a folder to
// write the pictures to.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Sprite.h"
#include "engine/files/PngEncoder.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/Painter.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/Texture.h"
#include "game/environment/WorldGenerator.h"
#include "game/environment/WorldRenderer.h"

using namespace quorrin;

namespace {
constexpr int W = 960, H = 540;
constexpr std::uint32_t SKY = 0x7fb8e6;

struct Land {
  WorldGenerator generator;
  BattleArea area;
  std::shared_ptr<engine::Sprite> layer = std::make_shared<engine::Sprite>();
  std::shared_ptr<engine::Sprite> props = std::make_shared<engine::Sprite>();
  std::vector<std::shared_ptr<quorrin::Ground>> parts;
  std::unique_ptr<WorldRenderer> renderer;

  Land(std::int32_t seed, const std::string& level, double pictureScale) : generator(seed) {
    const std::string assets = QUORRIN_ASSETS_DIR;
    WorldRenderer::Site site;
    site.generator = &generator;
    site.area = [this] { return area; };
    site.groundLayer = layer.get();
    site.backgroundPropsLayer = props.get();
    site.groundParts = &parts;
    site.level = "GrassLand";  // no trees: the ground alone
    site.textures.ground = engine::Texture::fromFile(assets + "/Ground/" + level + "/" + level + "Ground.png");
    site.textures.surface = engine::Texture::fromFile(assets + "/Ground/" + level + "/" + level + "Surface.png");
    site.pictureScale = pictureScale;
    renderer = std::make_unique<WorldRenderer>(site);
    area.battleAreaStartPosX += 1920;
    renderer->next();  // a second chunk, whose line starts over the first one's end
  }

  // The world seen at `scale` with the world point (x0, y0) at the top-left corner (fractional on purpose).
  engine::Bitmap draw(engine::RenderBackend& backend, double scale, double x0, double y0) {
    engine::Painter painter(backend);
    painter.beginFrame(SKY);
    painter.transform(engine::Matrix{scale, 0, 0, scale, -x0 * scale, -y0 * scale}, 1.f, engine::BlendMode::Auto);
    layer->render(painter);
    painter.endFrame();
    engine::Bitmap out;
    EXPECT_TRUE(backend.readPixels(out));
    return out;
  }
};

void save(const engine::Bitmap& picture, const std::string& name) {
  const char* folder = std::getenv("QUORRIN_SCREENS");
  if (folder && *folder) engine::PngEncoder::writeFile(picture, std::string(folder) + "/ground-" + name + ".png");
}

int channel(std::uint32_t rgba, int shift) { return static_cast<int>((rgba >> shift) & 0xFF); }

// How far a picture lies from the reference: the mean difference per channel, the share of pixels off by
// more than a sixth of the range, and the pixels where the sky shows through the ground (a seam).
struct Difference {
  double mean = 0, farShare = 0;
  int skyThrough = 0;
};

// Ground, well away from the sky's colour, at a pixel and at the two above and below it.
bool insideGround(const engine::Bitmap& b, int x, int y) {
  for (int dy = -2; dy <= 2; ++dy)
    if (!b.contains(x, y + dy) || std::abs(channel(b.pixel(x, y + dy), 8) - channel(SKY << 8, 8)) <= 40) return false;
  return true;
}

Difference compare(const engine::Bitmap& got, const engine::Bitmap& want) {
  Difference d;
  long sum = 0, far = 0;
  for (int y = 0; y < want.height; ++y)
    for (int x = 0; x < want.width; ++x) {
      const std::uint32_t a = got.pixel(x, y), b = want.pixel(x, y);
      int most = 0;
      for (int shift = 8; shift <= 24; shift += 8) {
        const int diff = std::abs(channel(a, shift) - channel(b, shift));
        sum += diff;
        most = std::max(most, diff);
      }
      if (most > 42) ++far;
      // The sky's very colour here, inside the ground of the reference (an edge's fringe may move a pixel).
      if ((a >> 8) == SKY && insideGround(want, x, y)) ++d.skyThrough;
    }
  const double n = static_cast<double>(want.width) * want.height;
  d.mean = static_cast<double>(sum) / (3 * n);
  d.farShare = static_cast<double>(far) / n;
  return d;
}

struct View {
  const char* name;
  double pictureScale, viewScale;
};
// The zoomed-out scale and the zoomed-in one of each screen (the camera's limits).
const View VIEWS[] = {{"1280-out", 0.666666, 0.666666},
                      {"1280-in", 0.666666, 1.0},
                      {"1920-out", 0.999999, 0.999999},
                      {"1920-in", 0.999999, 1.5}};

class GroundPicturesTest : public ::testing::Test {
protected:
  void TearDown() override {
    if (window_) SDL_DestroyWindow(window_);
    if (sdlUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // SDL's software renderer on the dummy video driver, or null where SDL has no video.
  std::unique_ptr<engine::SdlRenderBackend> softwareRenderer() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (!sdlUp_) sdlUp_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!sdlUp_) return nullptr;
    if (!window_) window_ = SDL_CreateWindow("ground", 0, 0, W, H, SDL_WINDOW_HIDDEN);
    if (!window_) return nullptr;
    auto sdl = std::make_unique<engine::SdlRenderBackend>(window_, true, false);
    sdl->setKeepFrames(true);
    return sdl;
  }
  SDL_Window* window_ = nullptr;
  bool sdlUp_ = false;
};

TEST_F(GroundPicturesTest, PicturesShowTheMeshesOnEveryBackEndWithoutSeams) {
  auto software = softwareRenderer();
  for (auto [seed, level] : {std::pair{873127, "GrassLand"}, std::pair{2123895, "Woods"}}) {
    for (const View& view : VIEWS) {
      SCOPED_TRACE(std::string(level) + " " + view.name);
      // Over the first chunk's end and the second one's start, the line in the picture's upper half.
      Land meshes(seed, level, 0), pictures(seed, level, view.pictureScale);
      const double x0 = 3450.37 - 0.5 * W / view.viewScale;
      const double y0 = meshes.generator.getGroundHeight(3450) - 0.4 * H / view.viewScale - 0.61;
      ASSERT_TRUE(pictures.parts.front()->pictures);
      EXPECT_FALSE(pictures.parts.front()->groundFill->visible());
      engine::HeadlessBackend headless(W, H);
      const engine::Bitmap reference = meshes.draw(headless, view.viewScale, x0, y0);
      const engine::Bitmap drawn = pictures.draw(headless, view.viewScale, x0, y0);
      save(reference, std::string(level) + "-" + view.name + "-meshes");
      save(drawn, std::string(level) + "-" + view.name + "-pictures");
      const Difference d = compare(drawn, reference);
      EXPECT_EQ(d.skyThrough, 0);
      // Zoomed out the pictures are drawn at their own scale; zoomed in the band is enlarged.
      EXPECT_LT(d.mean, 1.0);
      EXPECT_LT(d.farShare, 0.005);
      if (!software) continue;
      const engine::Bitmap soft = pictures.draw(*software, view.viewScale, x0, y0);
      save(soft, std::string(level) + "-" + view.name + "-software");
      const Difference s = compare(soft, reference);
      EXPECT_EQ(s.skyThrough, 0) << "seams on the software renderer";
      // Its triangles and its stretched copies sample the nearest texel, where the reference filters.
      EXPECT_LT(s.mean, 2.0);
      EXPECT_LT(s.farShare, 0.015);
    }
  }
}

}  // namespace
