/*
 * Checks the life of a texture from pixels in memory to handles on one or more back ends, using
 * headless back ends whose texture counts and pixels can be inspected. Root textures own the
 * pixels, and sub-textures map their regions onto a root and keep it alive. Uploads happen when a
 * back end first needs the texture, and handles must follow when a back end dies or all textures
 * are restored. The current back end and the texture registry are global state, so some tests
 * reset the former or compare against an earlier count of the latter.
 */
#include <gtest/gtest.h>

#include <memory>

#include "RenderTestSupport.h"
#include "engine/display/Image.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/Painter.h"
#include "engine/render/RootTexture.h"
#include "engine/render/SubTexture.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureRegistry.h"

using namespace engine;
using rendertest::pixelIs;

namespace {

void expectUV(const Point& p, double u, double v) {
  EXPECT_NEAR(p.x, u, 1e-9);
  EXPECT_NEAR(p.y, v, 1e-9);
}

TEST(Texture, RootKeepsPixelsAndSizeWithoutABackEnd) {
  // The current back end is global, so it is cleared to make sure nothing can be uploaded here.
  RenderBackend::setCurrent(nullptr);
  auto t = Texture::fromBitmap(Bitmap(40, 20, 0x11223344), 2.0);
  EXPECT_EQ(t->handle(), 0u);
  EXPECT_DOUBLE_EQ(t->width(), 20);
  EXPECT_DOUBLE_EQ(t->height(), 10);
  EXPECT_DOUBLE_EQ(t->scale(), 2);
  EXPECT_EQ(t->root(), t.get());
  EXPECT_FALSE(t->frame());
  auto* root = dynamic_cast<const RootTexture*>(t.get());
  ASSERT_NE(root, nullptr);
  // The bitmap stays in memory at its full 40 by 20 pixels. Only the reported size is divided by
  // the scale.
  EXPECT_EQ(root->sharedPixels()->pixel(39, 19), 0x11223344u);

  // The size is given in points: 10.5 at scale 2 makes 21 pixels.
  auto empty = Texture::empty(10.5, 3, 2.0);
  EXPECT_EQ(dynamic_cast<const RootTexture*>(empty.get())->pixelWidth(), 21);
  EXPECT_THROW(Texture::fromBitmap(Bitmap(2, 2), 0.0), std::invalid_argument);
}

TEST(Texture, UploadsOnFirstDrawAndToEveryBackEndItMeets) {
  auto t = Texture::fromBitmap(Bitmap(4, 4, 0xFF0000FF));
  HeadlessBackend first(8, 8), second(8, 8);
  EXPECT_EQ(first.textureCount(), 0u);
  Painter painter(first);
  // Corners run top-left, top-right, bottom-left, bottom-right. Coordinates not set here rely on
  // the vertex defaults.
  Vertex quad[4];
  quad[1].x = quad[3].x = 4;
  quad[2].y = quad[3].y = 4;
  t->setQuadUVs(quad);
  painter.beginFrame(0);
  painter.drawQuad(t.get(), quad);
  painter.endFrame();
  EXPECT_EQ(first.textureCount(), 1u);
  EXPECT_NE(t->handleFor(first), 0u);
  // Asking for a handle is enough to trigger the upload, so the second back end gets its own copy
  // without drawing anything.
  EXPECT_NE(t->handleFor(second), 0u);
  EXPECT_EQ(second.textureCount(), 1u);
  Bitmap f;
  ASSERT_TRUE(first.readPixels(f));
  EXPECT_TRUE(pixelIs(f, 2, 2, 0xFF0000FF, 0));
  // Both back ends are still alive, so releasing the texture must free its copy on each of them.
  t.reset();
  EXPECT_EQ(first.textureCount(), 0u);
  EXPECT_EQ(second.textureCount(), 0u);
}

TEST(Texture, SubTextureRegionsNestAndRotate) {
  auto root = Texture::fromBitmap(Bitmap(100, 50));
  auto sub = Texture::fromTexture(root, {10, 10, 40, 20});
  // Offsets add up through the parents: 10 + 5 = 15 on both axes of the 100 by 50 root, so u
  // starts at 0.15 and v at 0.30. The 10 by 10 region ends at 25, or 0.25 and 0.50.
  auto subSub = Texture::fromTexture(sub, {5, 5, 10, 10});
  EXPECT_DOUBLE_EQ(subSub->width(), 10);
  EXPECT_EQ(subSub->root(), root.get());
  expectUV(subSub->mapUV(0, 0), 0.15, 0.30);
  expectUV(subSub->mapUV(1, 1), 0.25, 0.50);

  // Stored turned clockwise in a 10x30 region: shown 30 wide and 10 high.
  auto rotated = Texture::fromTexture(root, {60, 10, 10, 30}, std::nullopt, true);
  EXPECT_DOUBLE_EQ(rotated->width(), 30);
  EXPECT_DOUBLE_EQ(rotated->height(), 10);
  EXPECT_DOUBLE_EQ(rotated->regionWidth(), 30);
  // The region covers x 60 to 70 and y 10 to 40, so u spans 0.60 to 0.70 and v 0.20 to 0.80. Going
  // right along the upright top edge raises v while u stays put.
  Vertex quad[4];
  rotated->setQuadUVs(quad);
  // Upright top-left is the region's top-right; upright bottom-right its bottom-left.
  EXPECT_FLOAT_EQ(quad[0].u, 0.70f);
  EXPECT_FLOAT_EQ(quad[0].v, 0.20f);
  EXPECT_FLOAT_EQ(quad[1].u, 0.70f);
  EXPECT_FLOAT_EQ(quad[1].v, 0.80f);
  EXPECT_FLOAT_EQ(quad[2].u, 0.60f);
  EXPECT_FLOAT_EQ(quad[2].v, 0.20f);
  EXPECT_FLOAT_EQ(quad[3].u, 0.60f);
  EXPECT_FLOAT_EQ(quad[3].v, 0.80f);

  // A region of a rotated region is measured upright.
  auto inside = Texture::fromTexture(rotated, {0, 0, 15, 10});
  expectUV(inside->mapUV(0, 0), 0.70, 0.20);
  // 15 is half of the upright width of 30, so v stops halfway between 0.20 and 0.80.
  expectUV(inside->mapUV(1, 0), 0.70, 0.50);

  // The frame restores the untrimmed size: a 4 by 4 region shown at offset 2, 1 inside 8 by 6.
  // Width and height report the frame, regionWidth the stored part.
  auto trimmed = Texture::fromTexture(root, {0, 0, 4, 4}, Rectangle{-2, -1, 8, 6});
  EXPECT_DOUBLE_EQ(trimmed->width(), 8);
  EXPECT_DOUBLE_EQ(trimmed->height(), 6);
  EXPECT_DOUBLE_EQ(trimmed->regionWidth(), 4);
  EXPECT_THROW(Texture::fromTexture(nullptr, {0, 0, 1, 1}), std::invalid_argument);
}

TEST(Texture, ASubTextureKeepsItsRootAlive) {
  std::shared_ptr<Texture> sub;
  std::size_t before = TextureRegistry::liveCount();
  {
    auto root = Texture::fromBitmap(Bitmap(8, 8));
    sub = Texture::fromTexture(root, {0, 0, 4, 4});
  }
  // One more than before although two textures were made: the root outlives its scope through the
  // sub-texture, which is not counted itself.
  EXPECT_EQ(TextureRegistry::liveCount(), before + 1);
  sub.reset();
  EXPECT_EQ(TextureRegistry::liveCount(), before);
}

TEST(Texture, CurrentBackEndIsUsedAndUnsetWhenItDies) {
  auto backend = std::make_unique<HeadlessBackend>(4, 4);
  RenderBackend::setCurrent(backend.get());
  auto t = Texture::fromBitmap(Bitmap(2, 2, 0xFFFFFFFF));
  EXPECT_NE(t->handle(), 0u);
  EXPECT_EQ(backend->textureCount(), 1u);
  // The back end goes first, while the texture still holds a handle to it.
  backend.reset();
  EXPECT_EQ(RenderBackend::current(), nullptr);
  // The texture forgot the dead back end; freeing it later touches nothing.
  EXPECT_EQ(t->handle(), 0u);
  t.reset();
}

TEST(TextureRegistry, RestoreAllUploadsEveryLiveTextureAgain) {
  HeadlessBackend backend(16, 16);
  auto red = Texture::fromBitmap(Bitmap(4, 4, 0xFF0000FF), 1.0, &backend);
  auto blue = Texture::fromBitmap(Bitmap(4, 4, 0x0000FFFF), 1.0, &backend);
  // Created without a back end, so it is not uploaded yet. Restoring must still include it, which
  // takes the count from 2 to 3.
  auto neverDrawn = Texture::fromBitmap(Bitmap(4, 4, 0x00FF00FF), 1.0, nullptr);
  TextureHandle oldRed = red->handle(), oldBlue = blue->handle();
  ASSERT_EQ(backend.textureCount(), 2u);

  // After a device loss the old handles are worthless: every texture is uploaded anew.
  std::size_t restored = TextureRegistry::restoreAll(backend);
  EXPECT_GE(restored, 3u);
  EXPECT_NE(red->handle(), oldRed);
  EXPECT_NE(blue->handle(), oldBlue);
  EXPECT_EQ(backend.texturePixels(oldRed), nullptr);
  EXPECT_EQ(backend.textureCount(), 3u);
  ASSERT_NE(backend.texturePixels(blue->handle()), nullptr);
  EXPECT_EQ(backend.texturePixels(blue->handle())->pixel(0, 0), 0x0000FFFFu);
  EXPECT_EQ(backend.texturePixels(neverDrawn->handleFor(backend))->pixel(3, 3), 0x00FF00FFu);

  // Drawing through an image created after the restore shows that the new handle is the one in
  // use.
  Painter painter(backend);
  Image image(red);
  painter.beginFrame(0);
  image.renderWithState(painter);
  painter.endFrame();
  Bitmap f;
  ASSERT_TRUE(backend.readPixels(f));
  EXPECT_TRUE(pixelIs(f, 1, 1, 0xFF0000FF, 0));
}

TEST(Texture, MissingOrBrokenPictureNamesTheFile) {
  rendertest::TempDir dir;
  std::string missing = dir.file("nope.png");
  EXPECT_NE(rendertest::errorOf([&] { Texture::fromFile(missing); }).find(missing), std::string::npos);
  // The name ends in .png but the content is plain text, so the failure comes from decoding and
  // not from opening the file.
  std::string text = dir.write("text.png", std::string("not a picture"));
  std::string message = rendertest::errorOf([&] { Texture::fromFile(text); });
  EXPECT_NE(message.find("cannot read image '" + text + "'"), std::string::npos) << message;
}

}  // namespace
