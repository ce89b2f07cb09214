/*
 * Runs a small rig from its XML file through the factory, the armature and the clock, and checks
 * the outcome as bone positions and as drawn pixels. The fixture builds an atlas in memory,
 * registers it and the rig with the factory and builds one armature; tests then play an animation
 * and advance the clock by chosen times, so each expected position can be worked out by hand.
 * Further tests cover the easing curves, the parser's error messages and the data read from the
 * rig.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "RenderTestSupport.h"
#include "engine/display/Image.h"
#include "engine/display/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureAtlas.h"
#include "engine/skeleton/Armature.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonFactory.h"
#include "engine/skeleton/WorldClock.h"

using namespace engine;
using rendertest::errorOf;
using rendertest::pixelIs;

namespace {

constexpr double FRAME = 1.0 / 60.0;

// A 12x4 atlas of three 4x4 pictures: white, green and blue; the rig of
// data/skeleton/rig.xml puts "white" centred on Root (10, 10) and "green" to the
// right of Arm (14, 10).
class SkeletonTest : public rendertest::HeadlessScene {
protected:
  // The base class goes first, since the texture is made on its back end. Both the skeleton and
  // the atlas must be registered before the armature is built from them.
  void SetUp() override {
    HeadlessScene::SetUp();
    Bitmap pixels(12, 4);
    const std::uint32_t colours[3] = {0xFFFFFFFF, 0x00FF00FF, 0x0000FFFF};
    // Dividing x by 4 picks the colour: columns 0 to 3 are white, 4 to 7 green and 8 to 11 blue,
    // matching the regions added below.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 12; ++x) pixels.setPixel(x, y, colours[x / 4]);
    auto atlas = std::make_shared<TextureAtlas>(Texture::fromBitmap(pixels, 1.0, backend.get()));
    atlas->addRegion("white", {0, 0, 4, 4});
    atlas->addRegion("green", {4, 0, 4, 4});
    atlas->addRegion("blue", {8, 0, 4, 4});
    factory.addSkeletonData(SkeletonData::fromFile(rendertest::dataPath("skeleton/rig.xml")), "Skeleton");
    factory.addTextureAtlas(atlas, "Characters");
    armature = factory.buildArmature("Rig");
    ASSERT_TRUE(armature);
  }

  Bitmap draw() { return drawAlone(*armature->display()); }

  SkeletonFactory factory;
  std::shared_ptr<Armature> armature;
  WorldClock clock;
};

// White covers 8 to 12 on both axes. Green starts at the Arm's x of 14 and ends at 18, so x = 16
// hits it and x = 19 shows the black background. Together they span 8 to 18, hence the width of
// 10.
TEST_F(SkeletonTest, SetUpPoseDrawsEverySlotOnItsBoneInOneCall) {
  Bitmap f = draw();
  EXPECT_TRUE(pixelIs(f, 10, 10, 0xFFFFFFFF));
  EXPECT_TRUE(pixelIs(f, 8, 8, 0xFFFFFFFF));
  EXPECT_TRUE(pixelIs(f, 16, 10, 0x00FF00FF));
  EXPECT_TRUE(pixelIs(f, 19, 10, 0x000000FF));
  // Both pictures lie in the same atlas texture, which lets them share a draw call.
  EXPECT_EQ(painter->drawCallCount(), 1);
  Rectangle b = armature->display()->bounds();
  EXPECT_DOUBLE_EQ(b.x, 8);
  EXPECT_DOUBLE_EQ(b.y, 8);
  EXPECT_DOUBLE_EQ(b.width, 10);
  EXPECT_DOUBLE_EQ(b.height, 4);
  EXPECT_EQ(armature->numBones(), 2);
  EXPECT_EQ(armature->numSlots(), 2);
  EXPECT_EQ(armature->currentAnimation(), "");
}

TEST_F(SkeletonTest, KeysAreEasedAndAddedToTheSetUp) {
  ASSERT_TRUE(armature->play("ease"));
  clock.add(armature);
  clock.advanceTime(0.25);
  // easeIn from 0 to 8 over 1 s: 8 * 0.25^3; the step key holds its value until the next.
  EXPECT_NEAR(armature->bone("Root")->globalX(), 10 + 8 * 0.015625, 1e-9);
  EXPECT_NEAR(armature->bone("Arm")->globalMatrix().b, 0.0, 1e-9);
  clock.advanceTime(0.25);
  // Half way through, the ease gives 8 * 0.5^3 = 1, added to the set-up x of 10.
  EXPECT_NEAR(armature->bone("Root")->globalX(), 11.0, 1e-9);
  const Matrix& arm = armature->bone("Arm")->globalMatrix();
  EXPECT_NEAR(arm.a, 0.0, 1e-9);  // turned 90 degrees clockwise, scaled 2 along its own x
  EXPECT_NEAR(arm.b, 2.0, 1e-9);
  // The Arm follows its parent: Root at 11 plus the Arm's own offset of 4.
  EXPECT_NEAR(arm.tx, 15.0, 1e-9);
}

// The curves are cubic. EaseOut at 0.5 is 1 - 0.5^3 = 0.875; EaseInOut joins two half-size cubics,
// so 0.25 gives 4 * 0.25^3 = 0.0625 and 0.75 gives 1 - 0.0625. Step stays at 0 until the ratio
// reaches 1.
TEST(SkeletonEase, Curves) {
  struct Case {
    KeyEase ease;
    double ratio, expected;
  } cases[] = {{KeyEase::Linear, 0.25, 0.25},      {KeyEase::EaseIn, 0.5, 0.125},
               {KeyEase::EaseOut, 0.5, 0.875},     {KeyEase::EaseInOut, 0.25, 0.0625},
               {KeyEase::EaseInOut, 0.75, 0.9375}, {KeyEase::Step, 0.99, 0.0},
               {KeyEase::Step, 1.0, 1.0}};
  for (const Case& c : cases) EXPECT_NEAR(applyKeyEase(c.ease, c.ratio), c.expected, 1e-12) << c.ratio;
}

TEST_F(SkeletonTest, LoopsWrapAndOnceHoldsTheLastFrame) {
  clock.add(armature);
  armature->play("slide");
  clock.advanceTime(1.25);
  // "slide" moves Root 10 units over a loop of 1 s, so 1.25 s wraps to 0.25 s and x is 10 + 2.5.
  EXPECT_NEAR(armature->bone("Root")->globalX(), 12.5, 1e-9);
  EXPECT_TRUE(armature->isPlaying());

  armature->play("ease");
  EXPECT_NEAR(armature->bone("Root")->globalX(), 10.0, 1e-9);  // restarted at its first frame
  // Far past the end of the animation, Root rests at its last key, 10 + 8, and further time
  // changes nothing.
  clock.advanceTime(3.0);
  EXPECT_NEAR(armature->bone("Root")->globalX(), 18.0, 1e-9);
  EXPECT_FALSE(armature->isPlaying());
  clock.advanceTime(1.0);
  EXPECT_NEAR(armature->bone("Root")->globalX(), 18.0, 1e-9);

  // An unknown name is refused without disturbing the animation already chosen.
  EXPECT_FALSE(armature->play("missing"));
  EXPECT_EQ(armature->currentAnimation(), "ease");
}

TEST_F(SkeletonTest, TimeScaleSpeedsUpAndFreezes) {
  clock.add(armature);
  armature->play("slide");
  armature->setTimeScale(2.0);
  clock.advanceTime(0.25);
  // 0.25 s at double speed is 0.5 s of animation, half of the 10-unit slide.
  EXPECT_NEAR(armature->bone("Root")->globalX(), 15.0, 1e-9);
  armature->setTimeScale(0.0);
  clock.advanceTime(0.25);
  EXPECT_NEAR(armature->bone("Root")->globalX(), 15.0, 1e-9);
}

// "short" lasts 0.25 s, which is 15 ticks of 1/60 s: 14 ticks must not complete it and the next
// one must.
TEST_F(SkeletonTest, CompleteComesOnceAtTheEndOfANonLoopingAnimation) {
  int completes = 0;
  std::string seen;
  armature->addEventListener("complete", [&](Event&) {
    ++completes;
    // Read inside the handler, to show that the finished animation is still the current one while
    // the event is being sent.
    seen = armature->currentAnimation();
  });
  clock.add(armature);
  armature->play("short");
  for (int i = 0; i < 14; ++i) clock.advanceTime(FRAME);  // 0.233 s
  EXPECT_EQ(completes, 0);
  clock.advanceTime(FRAME);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(seen, "short");
  for (int i = 0; i < 120; ++i) clock.advanceTime(FRAME);
  EXPECT_EQ(completes, 1);

  armature->play("slide");
  for (int i = 0; i < 240; ++i) clock.advanceTime(FRAME);
  EXPECT_EQ(completes, 1);  // a loop never completes
}

// Completion handlers may start another animation or remove an armature from the clock in the
// middle of a tick. `other` is added after `armature`, so it would still show an earlier time if
// the event were sent as soon as the first one finished.
TEST_F(SkeletonTest, CompleteHandlersRunAfterEveryArmatureMovedAndMayStartOrRemove) {
  auto other = factory.buildArmature("Rig");
  clock.add(armature);
  clock.add(other);
  armature->play("short");
  other->play("short");
  double otherTimeSeen = -1;
  int completes = 0;
  armature->addEventListener("complete", [&](Event&) {
    ++completes;
    otherTimeSeen = other->animationTime();
    armature->play("slide");
    clock.remove(other);
  });
  for (int i = 0; i < 15; ++i) clock.advanceTime(FRAME);
  EXPECT_EQ(completes, 1);
  EXPECT_DOUBLE_EQ(otherTimeSeen, 0.25);  // the other armature had already moved in that tick
  EXPECT_EQ(armature->currentAnimation(), "slide");
  EXPECT_EQ(clock.size(), 1);
  clock.advanceTime(0.5);
  EXPECT_NEAR(armature->bone("Root")->globalX(), 15.0, 1e-9);  // the new animation runs from its start
  EXPECT_NEAR(other->animationTime(), 0.25, 1e-12);            // no longer advanced

  // A handler that plays the same animation again gets a second completion later.
  armature->removeEventListeners();
  // `completes` is already 1 here. The first ending makes it 2 and replays, the second makes it 3
  // and stops; two runs of 0.25 s fit well within the 60 ticks.
  armature->addEventListener("complete", [&](Event&) {
    if (++completes < 3) armature->play("short");
  });
  armature->play("short");
  for (int i = 0; i < 60; ++i) clock.advanceTime(FRAME);
  EXPECT_EQ(completes, 3);
}

TEST_F(SkeletonTest, SkinsTintsMirroringAndTheAimingNode) {
  ASSERT_TRUE(pixelIs(draw(), 16, 10, 0x00FF00FF));

  // The new display comes with the pivot (0, 2), so its left edge is centred on the Arm, just
  // where the green picture was.
  auto skin = factory.getTextureDisplay("blue", "Characters");
  ASSERT_TRUE(skin);
  EXPECT_DOUBLE_EQ(skin->pivotX(), 0.0);
  EXPECT_DOUBLE_EQ(skin->pivotY(), 2.0);
  armature->slot("Arm")->setDisplay(skin);
  // Brings the new display into the pose without advancing any animation.
  armature->updatePose();
  EXPECT_TRUE(pixelIs(draw(), 16, 10, 0x0000FFFF));
  EXPECT_FALSE(factory.getTextureDisplay("nothing"));

  armature->setColor(0xFF0000);
  Bitmap tinted = draw();
  EXPECT_TRUE(pixelIs(tinted, 10, 10, 0xFF0000FF));
  EXPECT_TRUE(pixelIs(tinted, 16, 10, 0x000000FF));  // blue times red
  // White is the neutral tint; without this reset the mirrored picture's colours would be red and
  // black.
  armature->setColor(0xFFFFFF);

  // Mirrored about x = 40: Root at 30, the arm's picture to its left.
  armature->display()->setX(40);
  armature->display()->setScaleX(-1);
  Bitmap mirrored = draw();
  // A point x lands at 40 - x: Root's 10 goes to 30, and the Arm's picture from 14..18 to 22..26.
  // Nothing is left at 34.
  EXPECT_TRUE(pixelIs(mirrored, 30, 10, 0xFFFFFFFF));
  EXPECT_TRUE(pixelIs(mirrored, 24, 10, 0x0000FFFF));
  EXPECT_TRUE(pixelIs(mirrored, 34, 10, 0x000000FF));
  armature->display()->setScaleX(1);
  armature->display()->setX(0);

  // The node's rotation adds to the animation: the arm swings down about Root.
  Bone* root = armature->bone("Root");
  ASSERT_TRUE(root);
  root->setNodeRotation(std::numbers::pi / 2);
  armature->play("slide");
  clock.add(armature);
  clock.advanceTime(0.5);
  // At 0.5 s Root is at (15, 10). The quarter turn carries the Arm's offset (4, 0) to (0, 4),
  // which puts it at (15, 14).
  EXPECT_NEAR(armature->bone("Arm")->globalX(), 15.0, 1e-9);
  EXPECT_NEAR(armature->bone("Arm")->globalY(), 14.0, 1e-9);
  root->setNodeRotation(std::nan(""));  // a NaN from physics leaves the node as it was
  EXPECT_DOUBLE_EQ(root->nodeRotation(), std::numbers::pi / 2);
  root->setNodeRotation(0);
  root->setNodeX(-1);
  // A step of zero recomputes the pose at the same 0.5 s: 15 for the slide, -1 for the node and 4
  // for the Arm make 18.
  clock.advanceTime(0.0);
  EXPECT_NEAR(armature->bone("Arm")->globalX(), 18.0, 1e-9);
}

// Unknown armature or skeleton names give a null result, while an atlas that lacks a picture the
// rig uses throws an error naming both the picture and the rig.
TEST_F(SkeletonTest, FactoryLookups) {
  EXPECT_FALSE(factory.buildArmature("Nobody"));
  EXPECT_FALSE(factory.buildArmature("Rig", "OtherSkeleton"));

  auto sparse = std::make_shared<TextureAtlas>(Texture::empty(4, 4, 1.0, 0, backend.get()));
  sparse->addRegion("white", {0, 0, 4, 4});
  factory.addTextureAtlas(sparse, "Sparse");
  std::string error = errorOf([&] { factory.buildArmature("Rig", "Skeleton", "Sparse"); });
  EXPECT_NE(error.find("'green'"), std::string::npos) << error;
  EXPECT_NE(error.find("Rig"), std::string::npos) << error;

  // Armatures built before a dispose keep working.
  factory.dispose();
  EXPECT_FALSE(factory.buildArmature("Rig"));
  armature->play("slide");
  // Advanced directly, without a clock, to show that the armature needs neither the clock nor the
  // emptied factory.
  armature->advanceTime(0.5);
  EXPECT_NEAR(armature->bone("Root")->globalX(), 15.0, 1e-9);
}

TEST(SkeletonData, MalformedFilesNameTheFileTheLineAndTheFault) {
  const std::string head =
      "<skeleton name=\"S\">\n"
      "<textures><texture name=\"t\" pivotX=\"1\"/></textures>\n"
      "<armature name=\"A\">\n"
      "<bone name=\"B\"/>\n";
  const std::string tail = "\n</armature>\n</skeleton>\n";
  struct Case {
    const char* line5;
    const char* fault;
  } cases[] = {
      {"<bone name=\"C\" parent=\"X\"/>", "unknown parent 'X'"},
      {"<bone name=\"B\"/>", "a second bone 'B'"},
      {"<bone name=\"C\" x=\"1e\"/>", "bad x '1e'"},
      {"<slot name=\"S\" bone=\"Q\" display=\"t\"/>", "missing bone 'Q'"},
      {"<slot name=\"S\" bone=\"B\" display=\"nope\"/>", "'nope', which has no <texture> entry"},
      {"<animation name=\"a\" duration=\"0\"/>", "duration above 0"},
      {"<animation name=\"a\" duration=\"1\" loop=\"yes\"/>", "bad loop 'yes'"},
      {"<animation name=\"a\" duration=\"1\"><timeline bone=\"B\"><key t=\"0.5\"/><key "
       "t=\"0.2\"/></timeline></animation>",
       "keys out of time order"},
      {"<animation name=\"a\" duration=\"1\"><timeline bone=\"B\"><key t=\"2\"/></timeline></animation>",
       "outside 0..1"},
      {"<animation name=\"a\" duration=\"1\"><timeline bone=\"B\"><key t=\"0\" "
       "ease=\"wobble\"/></timeline></animation>",
       "unknown ease 'wobble'"},
      {"<animation name=\"a\" duration=\"1\"><timeline bone=\"Z\"><key t=\"0\"/></timeline></animation>",
       "missing bone 'Z'"},
      {"<bones/>", "unknown element <bones>"},
  };
  for (const Case& c : cases) {
    std::string error = errorOf([&] { SkeletonData::parse(head + c.line5 + tail, "case.xml"); });
    // Searching backwards from position 0 can match only at the start, so this tests the message's
    // prefix.
    EXPECT_EQ(error.rfind("cannot read skeleton 'case.xml': line 5: ", 0), 0u) << c.line5 << " -> " << error;
    EXPECT_NE(error.find(c.fault), std::string::npos) << c.line5 << " -> " << error;
  }

  std::string broken =
      errorOf([] { SkeletonData::parse("<skeleton>\n<armature name=\"A\">\n</skeleton>", "b.xml"); });
  EXPECT_EQ(broken.rfind("cannot read skeleton 'b.xml': line 3: ", 0), 0u) << broken;
  EXPECT_NE(errorOf([] { SkeletonData::parse("<other/>", "o.xml"); }).find("no <skeleton>"),
            std::string::npos);
  EXPECT_NE(
      errorOf([] { SkeletonData::fromFile("/nonexistent/skeleton.xml"); }).find("/nonexistent/skeleton.xml"),
      std::string::npos);
}

TEST(SkeletonData, ReadsTheRig) {
  auto data = SkeletonData::fromFile(rendertest::dataPath("skeleton/rig.xml"));
  EXPECT_EQ(data->name(), "Test");
  const ArmatureData* rig = data->armature("Rig");
  ASSERT_TRUE(rig);
  ASSERT_EQ(rig->bones.size(), 2u);
  // A parent is stored as an index into `bones`, and x is relative to that parent: 14 - 10 = 4.
  EXPECT_EQ(rig->bones[1].parent, 0);
  EXPECT_DOUBLE_EQ(rig->bones[1].x, 4);
  ASSERT_EQ(rig->animations.size(), 3u);
  EXPECT_TRUE(rig->animations[0].loop);
  EXPECT_FALSE(rig->animations[1].loop);
  // Rotations are held in radians once read.
  EXPECT_NEAR(rig->animations[1].timelines[1].keys[1].rotation, std::numbers::pi / 2, 1e-12);
  // -1 marks a bone that the animation has no timeline for, here Root in the third animation.
  EXPECT_EQ(rig->animations[2].timelineOfBone[0], -1);
  ASSERT_TRUE(data->pivot("green"));
  EXPECT_DOUBLE_EQ(data->pivot("green")->y, 2);
}

}  // namespace
