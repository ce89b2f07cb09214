// Drawing cost of the headless back end: 2,000 images from one atlas per frame, as the
// test suites and the share picture draw them.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/display/Image.h"
#include "engine/display/Sprite.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/Painter.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureAtlas.h"

namespace {

constexpr int WIDTH = 1280, HEIGHT = 720;
constexpr int IMAGES = 2000;

struct Scene {
  engine::HeadlessBackend backend{WIDTH, HEIGHT};
  engine::Painter painter{backend};
  std::shared_ptr<engine::TextureAtlas> atlas;
  engine::Sprite root;

  Scene() {
    // A 256x256 atlas of sixteen 64x64 pictures with soft edges.
    engine::Bitmap pixels(256, 256);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        int cx = x % 64 - 32, cy = y % 64 - 32;
        int a = std::max(0, 255 - (cx * cx + cy * cy) / 4);
        pixels.setPixel(
            x, y, (std::uint32_t(x) << 24) | (std::uint32_t(y) << 16) | (0x80u << 8) | std::uint32_t(a));
      }
    atlas = std::make_shared<engine::TextureAtlas>(engine::Texture::fromBitmap(pixels, 1.0, &backend));
    for (int i = 0; i < 16; ++i)
      atlas->addRegion("sprite" + std::to_string(i), {(i % 4) * 64.0, (i / 4) * 64.0, 64, 64});
    for (int i = 0; i < IMAGES; ++i) {
      auto image = root.addChild(
          std::make_shared<engine::Image>(atlas->getTexture("sprite" + std::to_string(i % 16))));
      image->setPosition((i * 37) % (WIDTH - 32), (i * 53) % (HEIGHT - 32));
      image->setScale(0.5);
      image->setRotation(i * 0.01);
    }
  }

  void drawFrame() {
    painter.beginFrame(0x203040);
    root.renderWithState(painter);
    painter.endFrame();
  }
};

// Walking the tree, transforming and batching; the back end only records the frame.
void BM_Draw2000Images_Record(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.drawFrame();
    benchmark::DoNotOptimize(scene.painter.drawCallCount());
  }
  state.counters["drawCalls"] = scene.painter.drawCallCount();
  state.SetItemsProcessed(state.iterations() * IMAGES);
}
BENCHMARK(BM_Draw2000Images_Record)->Unit(benchmark::kMillisecond);

// The same frame rasterised into pixels and read back, as a test that looks at them.
void BM_Draw2000Images_Rasterize(benchmark::State& state) {
  Scene scene;
  engine::Bitmap out;
  for (auto _ : state) {
    scene.drawFrame();
    scene.backend.readPixels(out);
    benchmark::DoNotOptimize(out.rgba.data());
  }
  state.SetItemsProcessed(state.iterations() * IMAGES);
}
BENCHMARK(BM_Draw2000Images_Rasterize)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
