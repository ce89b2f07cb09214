/*
 * Keeps a scene layer placed and scaled so that a chosen world point shows at a chosen place on
 * the screen. Calls such as moveTo, follow, pan and zoom set a destination or the state it is
 * worked out from, and update, run once per frame, eases the layer towards it. setCameraPosition
 * and setCameraScale skip the easing and write layer and destination together. While a glide runs,
 * pan and zoom are ignored.
 */
#include "game/control/Camera.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "game/Quorrin.h"
#include "game/utils/FileLogger.h"
#include "game/utils/Numbers.h"

namespace quorrin {

double Camera::ZOOM_IN_SCALE = Camera::ZOOM_IN_SCALE_ORIGINAL;
double Camera::ZOOM_OUT_SCALE = Camera::ZOOM_OUT_SCALE_ORIGINAL;

namespace {

// Shakes take random numbers of their own, not the game's random source, so that a shake never
// shifts the battle's own random sequence.
double platformShakeDraw() {
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

Camera::ShakeSource& shakeSource() {
  static Camera::ShakeSource source = platformShakeDraw;
  return source;
}

double shakeDraw() { return shakeSource()(); }

}  // namespace

// An empty function is replaced here because shakeDraw calls the source unchecked, and calling an
// empty std::function throws.
void Camera::setShakeSource(ShakeSource source) {
  shakeSource() = source ? std::move(source) : ShakeSource(platformShakeDraw);
}

Camera::Camera(std::shared_ptr<engine::DisplayObject> mainLayer, engine::Point position, double scale)
    : layer_(std::move(mainLayer)) {
  // The position goes in first, unscaled, because setCameraScale then multiplies that centre by
  // the scale. On a 1280 px wide stage, world x 1000 at scale 0.5 gives layer x -360 and then 140,
  // which shows the point at 640.
  setCameraPosition(position);
  setCameraScale(scale < 0 ? ZOOM_OUT_SCALE : scale);
  positionDestination_ = layerPosition();
  scaleDestination_ = scale_;
}

engine::Point Camera::cameraSize() const {
  return {static_cast<double>(Quorrin::stageFullW), static_cast<double>(Quorrin::stageFullH)};
}

engine::Point Camera::layerPosition() const { return layer_ ? engine::Point{layer_->x(), layer_->y()} : engine::Point{}; }

engine::Point Camera::cameraPosition() const {
  auto size = cameraSize();
  if (!layer_) return {size.x / 2, size.y / 2};
  return {size.x / 2 - layer_->x(), size.y / 2 - layer_->y()};
}

void Camera::setCameraPosition(engine::Point scaled) {
  if (!layer_) return;
  auto size = cameraSize();
  layer_->setPosition(size.x / 2 - scaled.x, size.y / 2 - scaled.y);
  positionDestination_ = layerPosition();
}

void Camera::setCameraScale(double value) {
  if (!layer_) return;
  scale_ = value;
  layer_->setScale(value);
  scaleDestination_ = value;
  if (!zooming) {
    auto centre = cameraPosition();
    setCameraPosition({centre.x * value, centre.y * value});
  }
}

Camera::Area Camera::area() const { return area_ ? area_() : Area{}; }

// Solves layer + scale_ * world = anchor * size, so an anchor is a fraction of the screen and
// {0.5, 0.5} is its middle.
engine::Point Camera::anchoredLayerPosition(engine::Point world, engine::Point anchor) const {
  auto size = cameraSize();
  return {anchor.x * size.x - scale_ * world.x, anchor.y * size.y - scale_ * world.y};
}

void Camera::moveTo(double xPos, double yPos, const std::string&, bool restrictedBorders, bool, double movingSpeed,
                    double) {
  glideSpeed_ = movingSpeed;
  unfollow();
  busy_ = true;
  glideEnd_ = anchoredLayerPosition({xPos, yPos}, {0.5, 0.5});
  if (restrictedBorders) restrictToBorders(glideEnd_);
  glideStart_ = positionDestination_;
  glideT_ = 0;
}

void Camera::follow(const engine::DisplayObject* object, engine::Point cameraPoint, bool restrictBorders,
                    const std::string& axis) {
  unfollow();
  // A bare pointer that update reads every frame, so unfollow must be called before the object is
  // freed.
  followed_ = object;
  followPoint_ = cameraPoint;
  followRestricted_ = restrictBorders;
  followAxis_ = axis;
  if (!object) return;
  if (axis == HORIZONTAL_AXIS) followFixed_ = object->y();
  if (axis == VERTICAL_AXIS) followFixed_ = object->x();
}

void Camera::unfollow() { followed_ = nullptr; }

void Camera::shake(int maxShakeAmount, double shakeTime) {
  shakeAmount_ = Numbers::toInt32(maxShakeAmount * Quorrin::scaleFactor.x);
  // Frames add up, so a second shake lengthens a running one; a shakeTime of 0.5 adds 30.
  shakeFrames_ += Numbers::roundToInt32(shakeTime * 60);
  shakeStart_ = layerPosition();
}

void Camera::pan(engine::Point movement) {
  if (busy_) return;
  unfollow();
  engine::Point destination{positionDestination_.x + movement.x, positionDestination_.y + movement.y};
  positionDestination_ = restrictToBorders(destination);
}

void Camera::startZooming() {
  unfollow();
  zooming = true;
  auto centre = cameraPosition();
  zoomPoint_ = {centre.x / scale_, centre.y / scale_};
  hasZoomPoint_ = true;
  FileLogger::log("***START ZOOMING***  fullScaleCameraPosition = " + Quorrin::pointText(zoomPoint_));
}

void Camera::stopZooming() {
  zooming = false;
  FileLogger::log("***STOP ZOOMING***");
}

void Camera::zoom(double zoomFactor) {
  if (busy_) return;
  // The factor is added, not multiplied: 0.9 plus 0.2 is held at 1 under the original limits.
  // scale_ must change first because the anchor and border sums below use it.
  scale_ = std::clamp(scale_ + zoomFactor, ZOOM_OUT_SCALE, ZOOM_IN_SCALE);
  scaleDestination_ = scale_;
  if (hasZoomPoint_) {
    auto destination = anchoredLayerPosition(zoomPoint_, {0.5, 0.5});
    positionDestination_ = restrictToBorders(destination);
    FileLogger::log("positionDestination = " + Quorrin::pointText(positionDestination_));
  } else {
    FileLogger::log("***NOT STARTED ZOOMING!!!***  positionDestination = " +
                    Quorrin::pointText(positionDestination_));
  }
}

// Clamps the caller's point in place, which moveTo relies on, and also returns it. With startX
// 1000, offset 100, length 2000, scale 1 and a 1280 px wide screen, x stays within -1720 to -900.
// If the area is narrower than the view, the limits cross and the right one wins.
engine::Point Camera::restrictToBorders(engine::Point& destination) const {
  auto a = area();
  auto size = cameraSize();
  double leftLimit = -(a.startX - a.offset) * scale_;
  double rightLimit = size.x - (a.startX + a.length) * scale_;
  if (destination.x >= leftLimit) destination.x = leftLimit;
  if (destination.x <= rightLimit) destination.x = rightLimit;
  if (bordersSet_) {
    // z is 0 at ZOOM_OUT_SCALE and grows with the scale, so the layer may sit lower as the view
    // closes in. Setting either border turns on both checks.
    double z = (scale_ - ZOOM_OUT_SCALE) * 2.941176470588235;
    double top = topBorder_ + size.y / 2 * z;
    if (destination.y >= top) {
      destination.y = top;
    } else if (destination.y <= bottomBorder_) {
      destination.y = bottomBorder_;
    }
  }
  return destination;
}

void Camera::update(double passedTime) {
  // A disposed camera has let go of its layer; a late call moves nothing.
  if (!layer_) return;
  if (busy_) {
    if (glideT_ >= 1) {
      positionDestination_ = glideEnd_;
      busy_ = false;
    } else {
      glideT_ = std::min(1.0, glideT_ + passedTime * glideSpeed_);
      positionDestination_ = {glideT_ * glideEnd_.x + (1 - glideT_) * glideStart_.x,
                              glideT_ * glideEnd_.y + (1 - glideT_) * glideStart_.y};
    }
  }

  if (followed_) {
    engine::Point f{followed_->x(), followed_->y()};
    if (followAxis_ == HORIZONTAL_AXIS) f.y = followFixed_;
    if (followAxis_ == VERTICAL_AXIS) f.x = followFixed_;
    if (followRestricted_) {
      auto destination = anchoredLayerPosition(f, followPoint_);
      positionDestination_ = restrictToBorders(destination);
    } else {
      // The anchor moves down the screen as the view zooms out: followPoint_.y 0.6 at scale 0.8
      // with ZOOM_IN_SCALE 1 gives 0.66.
      engine::Point anchor{followPoint_.x, followPoint_.y + followPoint_.y * 0.5 * (ZOOM_IN_SCALE - scale_)};
      positionDestination_ = anchoredLayerPosition(f, anchor);
      sliding_ = FOLLOW_SLIDING;
    }
  } else {
    sliding_ = DEFAULT_SLIDING;
  }

  // Comes last so that it overrides both glide and follow. An amount of 20 keeps the destination
  // within 10 px of shakeStart_ on each axis, and the final frame aims back at shakeStart_ itself.
  if (shakeFrames_ > 0) {
    double amount = shakeAmount_;
    positionDestination_ = {shakeStart_.x - amount / 2 + shakeDraw() * amount,
                            shakeStart_.y - amount / 2 + shakeDraw() * amount};
    if (--shakeFrames_ == 0) positionDestination_ = shakeStart_;
  }

  // Each call covers a fixed share of the remaining distance, whatever passedTime is: with k 0.8 a
  // gap of 100 px shrinks to 80, then 64.
  double k = sliding_;
  layer_->setPosition(k * layer_->x() + (1 - k) * positionDestination_.x,
                      k * layer_->y() + (1 - k) * positionDestination_.y);
  layer_->setScale(k * layer_->scaleX() + (1 - k) * scaleDestination_);
}

void Camera::dispose() {
  unfollow();
  layer_.reset();
  area_ = nullptr;
}

}  // namespace quorrin
