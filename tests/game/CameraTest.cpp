// The battle camera on its own: a scene layer, a 1280 x 720 screen and the first battle area.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/display/Sprite.h"
#include "game/Quorrin.h"
#include "game/control/Camera.h"

using namespace quorrin;

namespace {

constexpr double FRAME = 1.0 / 60;

// The zoom scales and the stage size are statics that outlive a test, so SetUp puts known values
// in place and TearDown gives the old ones back. The camera is new for each test and already has
// the first battle area.
class CameraTest : public ::testing::Test {
protected:
  void SetUp() override {
    savedW_ = Quorrin::stageFullW;
    savedH_ = Quorrin::stageFullH;
    Quorrin::setStageSize(1280, 720);
    // The expected numbers below are worked out from exactly these two scales, with 0.666666
    // written out as a literal in many of them.
    Camera::ZOOM_IN_SCALE = 1.0;
    Camera::ZOOM_OUT_SCALE = 0.666666;
    layer = std::make_shared<engine::Sprite>();
    camera = std::make_unique<Camera>(layer, engine::Point{0, 0});
    camera->setArea({896, 448, 1920});
  }
  void TearDown() override {
    Quorrin::setStageSize(savedW_, savedH_);
    Camera::ZOOM_IN_SCALE = Camera::ZOOM_IN_SCALE_ORIGINAL;
    Camera::ZOOM_OUT_SCALE = Camera::ZOOM_OUT_SCALE_ORIGINAL;
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) camera->update(FRAME);
  }
  // Left and right layer-x limits at the present scale.
  double leftLimit() const { return -(896.0 - 448) * camera->cameraScale(); }
  // With the zoomed-out scale 0.666666 this is 1280 - 2816 x 0.666666, about -597.3, and the left
  // limit is about -298.7. The layer moves left to show what lies to the right, so the right limit
  // is the smaller number.
  double rightLimit() const { return 1280 - (896.0 + 1920) * camera->cameraScale(); }

  std::shared_ptr<engine::Sprite> layer;
  std::unique_ptr<Camera> camera;

private:
  int savedW_ = 0, savedH_ = 0;
};

}  // namespace

// The point goes in unscaled and the scale is set after it, so setCameraScale has to carry the
// position along: x ends at 640 - 1000 = -360 and y at 360 - 266.7 = 93.3.
TEST_F(CameraTest, StartsShowingItsPointAtTheCentreAtTheZoomedOutScale) {
  camera->setCameraPosition({1500, 400});
  camera->setCameraScale(Camera::ZOOM_OUT_SCALE);
  // (1500, 400) scaled and put at the screen centre.
  EXPECT_NEAR(layer->x(), 640 - 1500 * 0.666666, 1e-6);
  EXPECT_NEAR(layer->y(), 360 - 400 * 0.666666, 1e-6);
  EXPECT_NEAR(camera->positionDestination().x, layer->x(), 1e-9);
  EXPECT_DOUBLE_EQ(layer->scaleX(), 0.666666);
}

TEST_F(CameraTest, AGlideTakesFiftyFramesAndIgnoresPansAndPinchesMeanwhile) {
  camera->setCameraPosition({1500 * 0.666666, 400 * 0.666666});
  camera->moveTo(1700, 420, "NONE", true, true);
  EXPECT_TRUE(camera->busy());
  EXPECT_FALSE(camera->following());
  // Read after moveTo, so it is the glide's own aim that the pan and the pinch must leave alone.
  auto before = camera->positionDestination();
  camera->pan({100, 0});
  camera->zoom(0.03);
  EXPECT_EQ(camera->positionDestination().x, before.x);
  EXPECT_DOUBLE_EQ(camera->cameraScale(), 0.666666);

  // 1.2 per second: t reaches 1 on the 50th frame and the glide ends on the next.
  run(50);
  EXPECT_TRUE(camera->busy());
  run(1);
  EXPECT_FALSE(camera->busy());
  // 640 - 1133.3 is about -493.3, which lies between the two limits, so the glide reaches its
  // target unclamped.
  EXPECT_NEAR(camera->positionDestination().x, 640 - 1700 * 0.666666, 1e-6);
  EXPECT_NEAR(camera->positionDestination().y, 360 - 420 * 0.666666, 1e-6);
}

// Aiming at world x 0 would put the layer at 640, and aiming at 100000 at about -66027. Both are
// far outside the area, so each glide has to end on the limit of its side.
TEST_F(CameraTest, AGlideStopsAtTheBorders) {
  camera->moveTo(0, 0, "NONE", true, true);
  run(51);
  EXPECT_NEAR(camera->positionDestination().x, leftLimit(), 1e-9);
  camera->moveTo(100000, 0, "NONE", true, true);
  run(51);
  EXPECT_NEAR(camera->positionDestination().x, rightLimit(), 1e-9);
}

TEST_F(CameraTest, FollowWithinTheBordersClampsAndKeepsTheEasing) {
  engine::Sprite unit;
  unit.setPosition(1200, 500);
  // The pair is the share of the screen at which the unit is held: 0.2 x 1280 = 256 px from the
  // left, so the aim is 256 - 800 = -544, inside the borders.
  camera->follow(&unit, {0.2, 0.5}, true);
  run(1);
  double s = camera->cameraScale();
  EXPECT_NEAR(camera->positionDestination().x, 0.2 * 1280 - s * 1200, 1e-9);
  EXPECT_NEAR(camera->positionDestination().y, 0.5 * 720 - s * 500, 1e-9);
  // The default easing: 20 % of the way each frame.
  double x = layer->x();
  run(1);
  EXPECT_NEAR(layer->x(), 0.8 * x + 0.2 * camera->positionDestination().x, 1e-9);

  // Unclamped, the aim would be 256 + 3333 = 3589, well past the left limit.
  unit.setPosition(-5000, 500);
  run(1);
  EXPECT_NEAR(camera->positionDestination().x, leftLimit(), 1e-9);
}

TEST_F(CameraTest, FollowWithoutBordersGoesAnywhereAndEasesSlowly) {
  engine::Sprite unit;
  unit.setPosition(-5000, 500);
  camera->follow(&unit, {0.2, 0.5}, false);
  run(1);
  double s = camera->cameraScale();
  // Without borders the anchor's height depends on the zoom: at the scale 0.666666 it is 0.5 +
  // 0.25 x 0.333334, about 0.583, or 420 px down instead of 360.
  double anchorY = 0.5 + 0.5 * 0.5 * (Camera::ZOOM_IN_SCALE - s);
  EXPECT_NEAR(camera->positionDestination().x, 0.2 * 1280 + s * 5000, 1e-9);
  EXPECT_NEAR(camera->positionDestination().y, anchorY * 720 - s * 500, 1e-9);
  double x = layer->x();
  run(1);
  EXPECT_NEAR(layer->x(), 0.95 * x + 0.05 * camera->positionDestination().x, 1e-9);

  // Once nothing is followed the easing is the default again.
  camera->unfollow();
  // The aim stays where the follow left it, so this step shows the easing alone, back from 5 % to
  // 20 % a frame.
  x = layer->x();
  run(1);
  EXPECT_NEAR(layer->x(), 0.8 * x + 0.2 * camera->positionDestination().x, 1e-9);
}

TEST_F(CameraTest, AHorizontalFollowHoldsTheYOfItsStart) {
  engine::Sprite shot;
  shot.setPosition(1900, 300);
  camera->follow(&shot, {0.8, 0.4}, true, Camera::HORIZONTAL_AXIS);
  // The shot rises after the follow began. The aim takes the new x, 2000, but keeps y at 288 - 200
  // = 88; following the new y would give about 221.
  shot.setPosition(2000, 100);
  run(1);
  double s = camera->cameraScale();
  EXPECT_NEAR(camera->positionDestination().x, 0.8 * 1280 - s * 2000, 1e-9);
  EXPECT_NEAR(camera->positionDestination().y, 0.4 * 720 - s * 300, 1e-9);
}

TEST_F(CameraTest, ABlastShakesForEighteenFrames) {
  camera->setCameraPosition({1500 * 0.666666, 400 * 0.666666});
  engine::Point start{layer->x(), layer->y()};
  camera->shake(50, 0.3);
  // 0.3 s at 60 frames a second makes 18 frames.
  EXPECT_EQ(camera->shakeFramesLeft(), 18);
  const double half = std::trunc(50 * Quorrin::scaleFactor.x) / 2;  // 88 px on 1280
  for (int frame = 1; frame <= 17; ++frame) {
    run(1);
    auto d = camera->positionDestination();
    EXPECT_LE(std::abs(d.x - start.x), half) << frame;
    EXPECT_LE(std::abs(d.y - start.y), half) << frame;
  }
  // The 18th frame puts the aim back exactly, hence EXPECT_EQ: a remainder left over would let the
  // camera drift a little with each blast.
  run(1);
  EXPECT_EQ(camera->shakeFramesLeft(), 0);
  EXPECT_EQ(camera->positionDestination().x, start.x);
  EXPECT_EQ(camera->positionDestination().y, start.y);
}

TEST_F(CameraTest, TwelvePinchMovesZoomFromOutToIn) {
  camera->setCameraPosition({1500 * 0.666666, 400 * 0.666666});
  camera->startZooming();
  EXPECT_TRUE(camera->zooming);
  // Eleven moves reach 0.996666, just under 1. The twelfth would make 1.026666 and is held at the
  // zoomed-in scale.
  for (int move = 1; move <= 11; ++move) camera->zoom(0.03);
  EXPECT_LT(camera->cameraScale(), Camera::ZOOM_IN_SCALE);
  EXPECT_NEAR(camera->cameraScale(), 0.666666 + 11 * 0.03, 1e-9);
  camera->zoom(0.03);
  EXPECT_DOUBLE_EQ(camera->cameraScale(), Camera::ZOOM_IN_SCALE);
  camera->zoom(0.03);
  EXPECT_DOUBLE_EQ(camera->cameraScale(), Camera::ZOOM_IN_SCALE);
  EXPECT_DOUBLE_EQ(camera->scaleDestination(), Camera::ZOOM_IN_SCALE);
  // The world point at the centre when the pinch began stays the centre's aim.
  EXPECT_NEAR(camera->positionDestination().x, 640 - 1500, 1e-6);
  camera->stopZooming();
  EXPECT_FALSE(camera->zooming);
  // 20 x 0.03 = 0.6 is more than the 0.333334 between the scales, so the lower end has to stop it.
  for (int move = 0; move < 20; ++move) camera->zoom(-0.03);
  EXPECT_DOUBLE_EQ(camera->cameraScale(), Camera::ZOOM_OUT_SCALE);
}

TEST_F(CameraTest, ThePositionIsClampedAtBothSidesAndBothBorders) {
  // restrictToBorders changes the point it is given and leaves the layer alone, so each check
  // needs a fresh point.
  engine::Point far_left{5000, 0};
  camera->restrictToBorders(far_left);
  EXPECT_NEAR(far_left.x, leftLimit(), 1e-9);
  engine::Point far_right{-50000, 0};
  camera->restrictToBorders(far_right);
  EXPECT_NEAR(far_right.x, rightLimit(), 1e-9);
  // No vertical clamp before the borders are set.
  engine::Point high{-1000, 9000};
  camera->restrictToBorders(high);
  EXPECT_EQ(high.y, 9000);

  camera->setTopBorder(300);
  camera->setBottomBorder(-200);
  engine::Point top{-1000, 9000};
  camera->restrictToBorders(top);
  EXPECT_NEAR(top.y, 300, 1e-9);  // zoomed out: no share of the zoom
  engine::Point bottom{-1000, -9000};
  camera->restrictToBorders(bottom);
  EXPECT_EQ(bottom.y, -200);

  // Zoomed in, the top border moves down by half the screen times the zoom share.
  camera->startZooming();
  for (int move = 0; move < 12; ++move) camera->zoom(0.03);
  engine::Point zoomedTop{-1000, 9000};
  camera->restrictToBorders(zoomedTop);
  // The share adds 360 x 0.333334 x 2.941176, about 352.9, which puts the limit at about 652.9.
  EXPECT_NEAR(zoomedTop.y, 300 + 360 * (1 - 0.666666) * 2.941176470588235, 1e-9);
}

// The battle area moves on after every won battle: the source is asked at each restriction. A camera
// with no area, or a disposed one, keeps to an empty area at 0, whose right limit (the screen's width)
// has the last word.
TEST_F(CameraTest, TheBordersFollowTheAreaItsSourceAnswers) {
  double startX = 896;
  int asked = 0;
  // The source replaces the fixed area from SetUp. It captures startX by reference, so the
  // assignment below moves the borders without another call to the camera.
  camera->setAreaSource([&] {
    ++asked;
    return Camera::Area{startX, 448, 1920};
  });
  const double s = camera->cameraScale();
  engine::Point farLeft{5000, 0};
  camera->restrictToBorders(farLeft);
  EXPECT_NEAR(farLeft.x, -(896.0 - 448) * s, 1e-9);
  startX = 896 + 1920;
  farLeft = {5000, 0};
  camera->restrictToBorders(farLeft);
  EXPECT_NEAR(farLeft.x, -(2816.0 - 448) * s, 1e-9);
  engine::Point farRight{-50000, 0};
  camera->restrictToBorders(farRight);
  EXPECT_NEAR(farRight.x, 1280 - (2816.0 + 1920) * s, 1e-9);
  EXPECT_EQ(asked, 3);

  // No area was given to this one: 5000 is first cut to the left limit 0, then raised to the right
  // limit 1280 - 0.
  Camera bare(layer, engine::Point{0, 0});
  engine::Point left{5000, 0};
  bare.restrictToBorders(left);
  EXPECT_EQ(left.x, 1280);
  camera->dispose();
  farLeft = {5000, 0};
  camera->restrictToBorders(farLeft);
  EXPECT_EQ(farLeft.x, 1280);
  EXPECT_EQ(asked, 3) << "a disposed camera lets go of its source";
}

TEST_F(CameraTest, APanMovesTheAimAndEndsAFollow) {
  camera->setCameraPosition({1500 * 0.666666, 400 * 0.666666});
  engine::Sprite unit;
  camera->follow(&unit, {0.5, 0.5});
  // No update runs between the follow and the pan, so the aim is still the one set at the start
  // and moves by exactly the pan.
  auto before = camera->positionDestination();
  camera->pan({-30, 12});
  EXPECT_FALSE(camera->following());
  EXPECT_NEAR(camera->positionDestination().x, before.x - 30, 1e-9);
  EXPECT_NEAR(camera->positionDestination().y, before.y + 12, 1e-9);
}

// Callbacks may still hold the camera after a battle ends, so update and setCameraPosition must
// leave the layer where it is once dispose has run.
TEST_F(CameraTest, ADisposedCameraIgnoresLateCalls) {
  double x = layer->x();
  camera->dispose();
  camera->update(FRAME);
  camera->setCameraPosition({10, 10});
  EXPECT_EQ(layer->x(), x);
}
