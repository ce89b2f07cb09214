// Terrain generation: the first chunk of an area's height map (11 x 1920 sines), the twenty fort
// flattens of an area, one further chunk with its seam, and the first battle area's chunk meshes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/display/Sprite.h"
#include "engine/render/Texture.h"
#include "game/environment/WorldGenerator.h"
#include "game/environment/WorldRenderer.h"

using namespace quorrin;

static void BM_FirstChunk(benchmark::State& state) {
  for (auto _ : state) {
    WorldGenerator g(873127);
    benchmark::DoNotOptimize(g.heightMap.data());
  }
}
BENCHMARK(BM_FirstChunk)->Unit(benchmark::kMicrosecond);

static void BM_AreaWithTwentyForts(benchmark::State& state) {
  for (auto _ : state) {
    WorldGenerator g(2123895);
    for (int battle = 0; battle < 20; ++battle)
      g.flatten(static_cast<int>((896 + 1920 * battle + 864) / 30.0), 806 / 30);
    benchmark::DoNotOptimize(g.heightMap.data());
  }
}
BENCHMARK(BM_AreaWithTwentyForts)->Unit(benchmark::kMicrosecond);

static void BM_NextChunk(benchmark::State& state) {
  WorldGenerator g(873127);
  for (auto _ : state) {
    g.next();
    if (g.heightMap.size() > 1920 * 64) {
      state.PauseTiming();
      g = WorldGenerator(873127);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_NextChunk)->Unit(benchmark::kMicrosecond);

// The renderer's first area: flatten, 115 points, fill triangulated and tiled, surface line meshed.
static void BM_FirstAreaMeshes(benchmark::State& state) {
  auto groundTexture = engine::Texture::empty(512, 512);  // the size of the real ground art
  auto surfaceTexture = engine::Texture::empty(512, 64);
  for (auto _ : state) {
    WorldGenerator g(873127);
    BattleArea area;
    auto layer = std::make_shared<engine::Sprite>(), props = std::make_shared<engine::Sprite>();
    std::vector<std::shared_ptr<Ground>> parts;
    WorldRenderer::Site site;
    site.generator = &g;
    site.area = [&] { return area; };
    site.groundLayer = layer.get();
    site.backgroundPropsLayer = props.get();
    site.groundParts = &parts;
    site.level = "GrassLand";
    site.textures.ground = groundTexture;
    site.textures.surface = surfaceTexture;
    WorldRenderer renderer(site);
    benchmark::DoNotOptimize(parts.front()->groundFill->mesh().vertices.size());
    benchmark::DoNotOptimize(parts.front()->surfaceStroke->mesh().vertices.size());
  }
}
BENCHMARK(BM_FirstAreaMeshes)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
