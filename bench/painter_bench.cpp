// The painter alone: transforming and batching quads of one texture, on a back end
// that does nothing, so that only the painter's own work (and its storage) counts.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/render/Painter.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Texture.h"

namespace {

class NullBackend final : public engine::RenderBackend {
public:
  std::string driverName() const override { return "null"; }
  int width() const override { return 1280; }
  int height() const override { return 720; }
  engine::TextureHandle createTexture(const engine::Bitmap&) override { return 1; }
  void destroyTexture(engine::TextureHandle) override {}
  void beginFrame(std::uint32_t, double) override {}
  void drawTriangles(engine::TextureHandle, engine::BlendMode, const engine::Rectangle*, bool,
                     const engine::ScreenVertex* v, std::size_t, const int*, std::size_t) override {
    benchmark::DoNotOptimize(v);
  }
  void endFrame() override {}
  bool readPixels(engine::Bitmap&) override { return false; }
};

void drawQuads(engine::Painter& painter, const engine::Texture& texture, int quads) {
  painter.beginFrame(0);
  engine::Vertex quad[4];
  texture.setQuadUVs(quad);
  for (int i = 0; i < quads; ++i) {
    const float x = static_cast<float>(i % 1280), y = static_cast<float>(i % 720);
    quad[0].x = x, quad[0].y = y;
    quad[1].x = x + 16, quad[1].y = y;
    quad[2].x = x, quad[2].y = y + 16;
    quad[3].x = x + 16, quad[3].y = y + 16;
    painter.drawQuad(&texture, quad);
  }
  painter.endFrame();
}

// A fresh painter's first frame: its batch storage grows from nothing.
void BM_PainterFirstFrame(benchmark::State& state) {
  NullBackend backend;
  auto texture = engine::Texture::fromBitmap(engine::Bitmap(16, 16, 0xFFFFFFFF), 1.0, &backend);
  const int quads = static_cast<int>(state.range(0));
  for (auto _ : state) {
    engine::Painter painter(backend);
    drawQuads(painter, *texture, quads);
  }
  state.SetItemsProcessed(state.iterations() * quads);
}
BENCHMARK(BM_PainterFirstFrame)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

// Later frames of the same painter reuse its storage.
void BM_PainterSteadyFrame(benchmark::State& state) {
  NullBackend backend;
  auto texture = engine::Texture::fromBitmap(engine::Bitmap(16, 16, 0xFFFFFFFF), 1.0, &backend);
  const int quads = static_cast<int>(state.range(0));
  engine::Painter painter(backend);
  drawQuads(painter, *texture, quads);
  for (auto _ : state) drawQuads(painter, *texture, quads);
  state.SetItemsProcessed(state.iterations() * quads);
}
BENCHMARK(BM_PainterSteadyFrame)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
