/*
 * Runs the painter against a headless back end of 64 by 48 pixels and checks how it batches draws,
 * stacks its state, clips, and turns away bad input. The batching tests build a tree of display
 * objects and render it as one whole frame, then compare the number of draw calls. The state tests
 * open a frame themselves and call push, transform, clip and pop directly. The base fixture gives
 * each test a new painter and back end, so no count or state carries over.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numbers>
#include <string>

#include "RenderTestSupport.h"
#include "engine/display/Image.h"
#include "engine/display/Quad.h"
#include "engine/display/Sprite.h"
#include "engine/render/BlendMode.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureAtlas.h"

using namespace engine;
using rendertest::HeadlessScene;

namespace {

class PainterTest : public HeadlessScene {
protected:
  void SetUp() override {
    // The base makes the headless back end the current one. It has to run first, because the atlas
    // is loaded here without naming a back end.
    HeadlessScene::SetUp();
    atlas = TextureAtlas::fromFile(rendertest::dataPath("atlas/tiny_atlas.xml"));
  }
  // Renders the tree as one complete frame and compares the painter's own count with what the back
  // end received, so the two cannot drift apart unnoticed.
  int drawCalls(DisplayObject& root) {
    painter->beginFrame(0);
    root.renderWithState(*painter);
    painter->endFrame();
    EXPECT_EQ(painter->drawCallCount(), backend->lastFrameDrawCalls());
    return painter->drawCallCount();
  }
  std::shared_ptr<Image> image(const std::string& name, double x = 0, double y = 0) {
    auto img = std::make_shared<Image>(atlas->getTexture(name));
    img->setPosition(x, y);
    return img;
  }
  std::shared_ptr<TextureAtlas> atlas;
};

TEST_F(PainterTest, ImagesFromOneAtlasShareOneDrawCall) {
  auto root = std::make_shared<Sprite>();
  const char* names[] = {"red", "green_trim", "arrow", "walk_01", "ghost"};
  // Position, rotation and alpha (0.5 for even i, 1.0 for odd) vary from image to image; none of
  // them may split the batch.
  for (int i = 0; i < 500; ++i) {
    auto img = image(names[i % 5], i % 60, i % 40);
    img->setRotation(i * 0.01);
    img->setAlpha(0.5 + (i % 2) * 0.5);
    root->addChild(img);
  }
  EXPECT_EQ(drawCalls(*root), 1);
  // Two triangles for each of the 500 images, so none was dropped on the way to the single call.
  EXPECT_EQ(backend->lastFrameTriangles(), 1000u);
}

TEST_F(PainterTest, TextureBlendModeOrClipChangesSplitTheBatch) {
  auto other = Texture::empty(4, 4, 1.0, 0xFFFFFFFF);
  struct Case {
    const char* what;
    std::function<void(Sprite&)> build;
    int expected;
  };
  // One odd item between two equal ones costs three calls, not two: drawing order must hold, so
  // the third item cannot join the batch of the first.
  const Case cases[] = {
      {"same texture and mode",
       [&](Sprite& s) {
         s.addChild(image("red"));
         s.addChild(image("walk_02"));
       },
       1},
      {"another root texture in between",
       [&](Sprite& s) {
         s.addChild(image("red"));
         s.addChild(std::make_shared<Image>(other));
         s.addChild(image("red"));
       },
       3},
      {"a blend mode in between",
       [&](Sprite& s) {
         s.addChild(image("red"));
         s.addChild(image("red"))->setBlendMode(BlendMode::Add);
         s.addChild(image("red"));
       },
       3},
      {"an untextured quad in between",
       [&](Sprite& s) {
         s.addChild(image("red"));
         s.addChild(std::make_shared<Quad>(5, 5, 0x00FF00));
         s.addChild(image("red"));
       },
       3},
      {"a clipped sprite in between",
       [&](Sprite& s) {
         s.addChild(image("red"));
         auto clipped = s.addChild(std::make_shared<Sprite>());
         clipped->setClipRect(Rectangle{0, 0, 10, 10});
         clipped->addChild(image("red"));
         s.addChild(image("red"));
       },
       3},
      {"auto blend mode inherits from the parent",
       [&](Sprite& s) {
         // The two images set no mode of their own and take Add from this sprite, so they agree
         // and stay in one batch.
         auto added = s.addChild(std::make_shared<Sprite>());
         added->setBlendMode(BlendMode::Add);
         added->addChild(image("red"));
         added->addChild(image("ghost"));
       },
       1},
  };
  for (const Case& c : cases) {
    // The cases share one painter, so the expected numbers hold only if its count restarts with
    // each frame.
    Sprite root;
    c.build(root);
    EXPECT_EQ(drawCalls(root), c.expected) << c.what;
  }
}

TEST_F(PainterTest, StateStackTransformsAlphaAndBlendMode) {
  painter->beginFrame(0);
  Matrix move;
  move.translate(10, 20);
  painter->pushState();
  painter->transform(move, 0.5f, BlendMode::Add);
  Matrix scale;
  scale.scale(2, 3);
  painter->pushState();
  painter->transform(scale, 0.5f, BlendMode::Auto);
  // Child space (1, 1) -> scaled (2, 3) -> moved (12, 23).
  Point p = painter->state().matrix.transform(1, 1);
  EXPECT_DOUBLE_EQ(p.x, 12);
  EXPECT_DOUBLE_EQ(p.y, 23);
  // Alpha multiplies down the stack, 0.5 * 0.5 = 0.25, while Auto keeps the Add of the level
  // above.
  EXPECT_FLOAT_EQ(painter->state().alpha, 0.25f);
  EXPECT_EQ(painter->state().blendMode, BlendMode::Add);
  painter->popState();
  EXPECT_FLOAT_EQ(painter->state().alpha, 0.5f);
  painter->popState();
  painter->popState();  // the bottom state stays
  EXPECT_FLOAT_EQ(painter->state().alpha, 1.f);
  EXPECT_EQ(painter->state().blendMode, BlendMode::Normal);
  painter->endFrame();
}

TEST_F(PainterTest, ClipsIntersectInScreenSpaceAndSnapToPixels) {
  painter->beginFrame(0);
  painter->pushState();
  Matrix m;
  m.rotate(std::numbers::pi / 2);  // (x, y) -> (-y, x)
  m.translate(40, 0);
  painter->transform(m, 1.f, BlendMode::Auto);
  painter->pushClip({0, 0, 10.4, 20});  // screen: x 20..40, y 0..10.4
  EXPECT_TRUE(painter->state().clipped);
  // The lower edge at 10.4 snaps to 10, which gives a height of 10.
  EXPECT_EQ(painter->state().clip, (Rectangle{20, 0, 20, 10}));
  painter->pushClip({5, 0, 100, 100});  // screen: x -60..40, y 5..105
  // The new clip only narrows the old one: y 5..105 within 0..10 leaves 5..10, and x stays 20..40.
  EXPECT_EQ(painter->state().clip, (Rectangle{20, 5, 20, 5}));
  // Both clips were set on the same pushed state, so one pop removes them together.
  painter->popState();
  EXPECT_FALSE(painter->state().clipped);
  painter->endFrame();
}

TEST_F(PainterTest, UnusableInputDrawsNothing) {
  auto broken = Texture::fromBitmap(Bitmap{});  // no pixels, so no upload
  Vertex quad[4];
  // Index 7 lies past the four vertices passed with it.
  const std::uint16_t outOfRange[3] = {0, 1, 7};
  painter->beginFrame(0);
  painter->drawQuad(broken.get(), quad);
  painter->drawTriangles(nullptr, quad, 4, outOfRange, 3);
  painter->pushState();
  // A clip of zero width leaves no visible area, so the quad below must not cost a draw call.
  painter->pushClip({0, 0, 0, 10});
  painter->drawQuad(nullptr, quad);
  painter->popState();
  painter->endFrame();
  EXPECT_EQ(painter->drawCallCount(), 0);
}

TEST(BlendModeNames, RoundTripAndUnknownNames) {
  for (BlendMode m : {BlendMode::Auto, BlendMode::Normal, BlendMode::Add, BlendMode::Multiply,
                      BlendMode::Screen, BlendMode::Erase, BlendMode::None})
    EXPECT_EQ(blendModeFromName(blendModeName(m)), m) << blendModeName(m);
  // The round trip would also pass with names that are wrong in both directions, so one spelling
  // is pinned here.
  EXPECT_STREQ(blendModeName(BlendMode::Multiply), "multiply");
  // An unknown name falls back to Normal instead of failing.
  EXPECT_EQ(blendModeFromName("bogus"), BlendMode::Normal);
  EXPECT_EQ(blendModeFromName(""), BlendMode::Normal);
}

}  // namespace
