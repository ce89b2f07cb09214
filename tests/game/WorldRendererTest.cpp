#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Sprite.h"
#include "engine/render/Texture.h"
#include "game/display/Image.h"
#include "game/environment/Ground.h"
#include "game/environment/WorldGenerator.h"
#include "game/environment/WorldRenderer.h"
#include "game/utils/Random.h"

using namespace quorrin;

namespace {
constexpr std::int32_t GRASSLAND = 873127;
constexpr std::int32_t WOODS = 2123895;

// Stands in for the physics bridge: keeps each chunk's edges until it is asked to drop them.
struct RecordingBodies : GroundBodies {
  std::map<const Ground*, std::vector<GroundEdge>> live;
  std::vector<const Ground*> destroyed;
  void createGroundBody(Ground& chunk, const std::vector<GroundEdge>& edges) override {
    live[&chunk] = edges;
  }
  void destroyGroundBody(Ground& chunk) override {
    live.erase(&chunk);
    destroyed.push_back(&chunk);
  }
};

// The battle's side of the renderer: generator, area, layers, chunk list and bodies.
struct Battle {
  explicit Battle(std::int32_t seed, const std::string& level = "GrassLand") : generator(seed) {
    WorldRenderer::Site site;
    site.generator = &generator;
    site.area = [this] { return area; };
    site.groundLayer = groundLayer.get();
    site.backgroundPropsLayer = propsLayer.get();
    site.groundParts = &groundParts;
    site.bodies = &bodies;
    site.level = level;
    site.textures.ground = engine::Texture::empty(64, 64);
    site.textures.surface = engine::Texture::empty(128, 48);
    site.textures.tree = engine::Texture::empty(200, 300);
    site.hdScale = 16.0 / 9;
    site.poolOutside = [this](double left, double right) { pooledBetween.push_back({left, right}); };
    renderer = std::make_unique<WorldRenderer>(site);
  }
  // What the turn logic does at a won battle.
  void nextArea() {
    area.battleAreaStartPosX += area.battleAreaLength;
    area.battleAreaStartGroundPosX = area.battleAreaStartPosX;
    renderer->next();
  }

  RecordingBodies bodies;  // outlives the chunks
  WorldGenerator generator;
  BattleArea area;
  std::shared_ptr<engine::Sprite> groundLayer = std::make_shared<engine::Sprite>();
  std::shared_ptr<engine::Sprite> propsLayer = std::make_shared<engine::Sprite>();
  std::vector<std::shared_ptr<Ground>> groundParts;
  std::vector<std::pair<double, double>> pooledBetween;
  std::unique_ptr<WorldRenderer> renderer;
};

engine::Point at(const WorldGenerator& g, int sample) { return {30.0 * sample, double(g.heightMap[sample])}; }
}  // namespace

TEST(WorldRenderer, FirstAreaIsOneChunkOf115Edges) {
  Battle b(GRASSLAND);
  EXPECT_EQ(b.renderer->areaEnd(), 3442);
  EXPECT_EQ(b.renderer->mapIndex(), 115);
  ASSERT_EQ(b.groundParts.size(), 1u);
  const Ground& g = *b.groundParts[0];
  EXPECT_EQ(g.startX(), 0);
  EXPECT_EQ(g.endX(), 3450);
  // The fort stretch is level before anything is drawn.
  for (int i = 58; i <= 86; ++i) ASSERT_EQ(b.generator.heightMap[i], -76);

  auto edges = g.edgesInPixels();
  ASSERT_EQ(edges.size(), 115u);
  for (std::size_t i = 0; i < edges.size(); ++i) {
    engine::Point a = at(b.generator, int(i)), c = at(b.generator, int(i) + 1);
    ASSERT_EQ(edges[i], (GroundEdge{{a.x, a.y - 2}, {c.x, c.y - 2}})) << i;  // 2 px above the line
  }
  auto metres = g.edgesInMetres();
  EXPECT_EQ(metres, b.bodies.live.at(&g));
  EXPECT_DOUBLE_EQ(metres[0].a.x, 0);
  EXPECT_DOUBLE_EQ(metres[0].a.y, (57.0 - 2) / 30);
  EXPECT_DOUBLE_EQ(metres.back().b.x, 115);

  // Fill: the points, the end point, then down to y 1080 and back.
  const auto& outline = g.groundFill->outline();
  ASSERT_EQ(outline.size(), 118u);
  EXPECT_EQ(outline[0], at(b.generator, 0));
  EXPECT_EQ(outline[115], at(b.generator, 115));
  EXPECT_EQ(outline[116], (engine::Point{3450, 1080}));
  EXPECT_EQ(outline[117], (engine::Point{0, 1080}));
  // Surface: each point lowered by 0.45 of the texture's height (48 -> 22), thickness 48.
  EXPECT_EQ(g.surfaceThickness(), 48);
  EXPECT_EQ(g.surfaceOffsetY(), 22);
  ASSERT_EQ(g.surfaceStroke->numPoints(), 116);
  EXPECT_EQ(g.surfaceStroke->point(0), (engine::Point{0, 57 + 22}));
  // The stroke lies over the fill, neither takes touches.
  EXPECT_EQ(b.groundLayer->getChildIndex(g.groundFill.get()), 0);
  EXPECT_EQ(b.groundLayer->getChildIndex(g.surfaceStroke.get()), 1);
  EXPECT_FALSE(g.groundFill->touchable());
  EXPECT_FALSE(g.surfaceStroke->touchable());
  // GrassLand has no trees and never draws from the props stream.
  EXPECT_EQ(b.propsLayer->numChildren(), 0);
  EXPECT_EQ(b.generator.nextPropValue(0, 1), Random(GRASSLAND).nextMinMaxNumber(0, 1));
}

TEST(WorldRenderer, LaterAreasAdd64EdgesAndJoinTheLineBefore) {
  Battle b(GRASSLAND);
  int completes = 0;
  b.renderer->addEventListener(WorldRenderer::RENDERING_COMPLETE, [&](engine::Event&) { ++completes; });
  b.nextArea();
  EXPECT_EQ(completes, 1);
  ASSERT_EQ(b.groundParts.size(), 2u);
  const Ground& g = *b.groundParts[1];
  EXPECT_EQ(g.startX(), 3450);
  EXPECT_EQ(g.endX(), 5370);
  EXPECT_EQ(g.edgesInPixels().size(), 64u);
  EXPECT_EQ(b.renderer->mapIndex(), 179);
  // The line starts two samples back and runs straight to the chunk's first sample.
  ASSERT_EQ(g.surfaceStroke->numPoints(), 1 + 64 + 1);
  EXPECT_EQ(g.surfaceStroke->point(0), (engine::Point{30 * 113, b.generator.heightMap[113] + 22.0}));
  EXPECT_EQ(g.surfaceStroke->point(1), (engine::Point{30 * 115, b.generator.heightMap[115] + 22.0}));
  // The start point is not part of the fill or the body.
  EXPECT_EQ(g.groundFill->outline()[0], at(b.generator, 115));
  EXPECT_EQ(g.edgesInPixels()[0].a, (engine::Point{3450, b.generator.heightMap[115] - 2.0}));
  // The second fort is level 64 samples further on.
  for (int i = 122; i <= 150; ++i) ASSERT_EQ(b.generator.heightMap[i], b.generator.heightMap[122]);

  for (int battle = 3; battle <= 20; ++battle) b.nextArea();
  EXPECT_EQ(b.renderer->mapIndex(), 1331);  // the twenty battles stay within the first chunk
  EXPECT_EQ(b.generator.heightMap.size(), 1920u);
}

TEST(WorldRenderer, FarBeyondTheFirstChunkTheMapGrows) {
  Battle b(WOODS, "Woods");
  for (int battle = 2; battle <= 40; ++battle) b.nextArea();
  EXPECT_EQ(b.renderer->mapIndex(), 115 + 39 * 64);
  EXPECT_GE(b.generator.heightMap.size(), 3840u);
  for (const auto& chunk : b.groundParts) {
    for (const GroundEdge& e : chunk->edgesInPixels()) ASSERT_EQ(e.b.x - e.a.x, 30);
  }
}

TEST(WorldRenderer, WoodsTrees) {
  Battle b(WOODS, "Woods");
  // Replay the props stream: three passes of 5 to 10 trees, three draws per tree.
  Random props(WOODS);
  const double ranges[3][2] = {{0.5, 0.7}, {0.7, 0.9}, {0.9, 1}};
  std::size_t n = 0;
  for (const auto& range : ranges) {
    int count = int(std::floor(props.nextMinMaxNumber(5, 10) + 0.5));
    for (int k = 0; k < count; ++k, ++n) {
      ASSERT_LT(n, b.renderer->trees().size());
      const Image& tree = *b.renderer->trees()[n];
      int x = int(std::floor(props.nextMinMaxNumber(0, 1) * 3442 + 0.5));
      double brightness = props.nextMinMaxNumber(0.5, 1);
      double size = props.nextMinMaxNumber(range[0], range[1]);
      EXPECT_EQ(tree.x(), x);
      EXPECT_EQ(tree.y(), b.generator.getGroundHeight(x) + 40);  // the foot hides behind the ground
      EXPECT_DOUBLE_EQ(tree.scaleX(), 16.0 / 9 * size);
      EXPECT_DOUBLE_EQ(tree.scaleY(), 16.0 / 9 * size);
      std::uint32_t c = tree.color(), level = unsigned(std::floor(255 * brightness));
      EXPECT_EQ(c, (level << 16) | (level << 8) | level);
      EXPECT_EQ(tree.pivotX(), 100);
      EXPECT_EQ(tree.pivotY(), 300);
      EXPECT_EQ(b.propsLayer->getChildIndex(&tree), int(n));  // later, larger trees stand in front
    }
  }
  EXPECT_EQ(b.renderer->trees().size(), n);
  EXPECT_GE(n, 15u);
  EXPECT_LE(n, 30u);
  b.nextArea();
  std::size_t second = b.renderer->trees().size() - n;
  EXPECT_GE(second, 15u);
  EXPECT_LE(second, 30u);
  for (std::size_t i = n; i < b.renderer->trees().size(); ++i) {
    double x = b.renderer->trees()[i]->x();
    EXPECT_GE(x, 115 * 30);
    EXPECT_LE(x, b.renderer->areaEnd());
  }
}

TEST(WorldRenderer, DisposeOutOfViewDropsOneChunkPerBattleFromTheThird) {
  Battle b(WOODS, "Woods");
  struct Step {
    int battle;
    std::size_t chunksLeft;
    int firstChunkEndX;
  };
  // The chunk list after the march to each battle's area.
  const Step steps[] = {{1, 1, 3450}, {2, 2, 3450}, {3, 2, 5370}, {4, 2, 7290}, {5, 2, 9210}};
  std::vector<const Ground*> made;
  for (const Step& s : steps) {
    if (s.battle > 1) b.nextArea();
    made.push_back(b.groundParts.back().get());
    b.renderer->disposeOutOfView();
    ASSERT_EQ(b.groundParts.size(), s.chunksLeft) << s.battle;
    EXPECT_EQ(b.groundParts.front()->endX(), s.firstChunkEndX) << s.battle;
    EXPECT_EQ(b.bodies.live.size(), s.chunksLeft) << s.battle;
    // The leftovers' window: 448 px left of the area start to its end.
    EXPECT_EQ(b.pooledBetween.back(),
              (std::pair{b.area.battleAreaStartPosX - 448, b.area.battleAreaStartPosX + 1920}));
    for (const auto& chunk : b.groundParts)
      EXPECT_EQ(b.groundLayer->getChildIndex(chunk->groundFill.get()) >= 0, true);
  }
  EXPECT_EQ(b.bodies.destroyed, (std::vector<const Ground*>{made[0], made[1], made[2]}));
  EXPECT_EQ(b.groundLayer->numChildren(), 4);  // two chunks, fill and line each
  // Trees left of the camera's left limit are gone.
  for (const auto& tree : b.renderer->trees())
    EXPECT_GE(tree->bounds().right(), b.area.battleAreaStartPosX - 448);
}

TEST(WorldRenderer, LeftoverRule) {
  struct Case {
    double right;
    bool out;
  };
  // Battle 2: the area starts at 2816; leftovers stay from 2368 to 4736.
  for (Case c :
       {Case{2367.9, true}, Case{2368, false}, Case{3000, false}, Case{4736, false}, Case{4736.1, true}})
    EXPECT_EQ(WorldRenderer::outsideArea(c.right, 2816 - 448, 2816 + 1920), c.out) << c.right;
}

TEST(Ground, BodyGoesBeforeTheChunk) {
  RecordingBodies bodies;
  const Ground* address = nullptr;
  {
    auto chunk = std::make_shared<Ground>(engine::Texture::empty(8, 8), engine::Texture::empty(8, 40));
    address = chunk.get();
    chunk->addPoint({0, 10}, {30, 20});
    chunk->addPoint({30, 20}, {60, 5});
    chunk->createGround(&bodies);
    EXPECT_EQ(bodies.live.at(address),
              (std::vector<GroundEdge>{{{0, 8 / 30.0}, {1, 18 / 30.0}}, {{1, 18 / 30.0}, {2, 3 / 30.0}}}));
    EXPECT_EQ(chunk->surfaceOffsetY(), 18);  // round(0.45 x 40)
  }
  EXPECT_EQ(bodies.destroyed, std::vector<const Ground*>{address});
  EXPECT_TRUE(bodies.live.empty());
}
