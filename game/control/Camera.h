#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/display/DisplayObject.h"
#include "engine/geom/Geom.h"

namespace engine {
class Touch;
}

namespace quorrin {

// The battle's view onto its scene layer. Every change sets a destination that the layer eases
// towards once per frame: a glide to the shooter, a follow of a unit or shot, pans, pinch zoom and
// the shake of a blast. Layer positions are screen pixels; world points are scene pixels.
class Camera {
public:
  static constexpr const char* HORIZONTAL_AXIS = "HORIZONTAL_AXIS";
  static constexpr const char* VERTICAL_AXIS = "VERTICAL_AXIS";
  static constexpr const char* ALL_AXIS = "ALL_AXIS";
  static constexpr double ZOOM_IN_SCALE_ORIGINAL = 1.0;
  static constexpr double ZOOM_OUT_SCALE_ORIGINAL = 0.666666;
  static constexpr double DEFAULT_SLIDING = 0.8;
  static constexpr double FOLLOW_SLIDING = 0.95;
  // Set by the battle model for the screen's resolution.
  static double ZOOM_IN_SCALE;
  static double ZOOM_OUT_SCALE;

  // Where a shake draws its uniform reals in [0, 1): its own unseeded generator unless a repeatable
  // run swaps in a seeded one (the camera decides where a finger lands on the scene). Null puts the
  // generator back.
  using ShakeSource = std::function<double()>;
  static void setShakeSource(ShakeSource source);

  // The area the borders keep the view in (world pixels): the current battle area, which whoever
  // builds the camera hands over; without one every field is 0.
  struct Area {
    double startX = 0;
    double offset = 0;
    double length = 0;
  };
  // Asked at every restriction, since the battle area moves on after each won battle.
  using AreaSource = std::function<Area()>;

  // `scale` -1 stands for ZOOM_OUT_SCALE.
  Camera(std::shared_ptr<engine::DisplayObject> mainLayer, engine::Point position, double scale = -1);

  engine::Point cameraPosition() const;
  void setCameraPosition(engine::Point scaled);
  double cameraScale() const { return scale_; }
  void setCameraScale(double value);
  engine::Point cameraSize() const;

  void moveTo(double xPos, double yPos, const std::string& zoom = "NONE", bool restrictedBorders = true,
              bool smooth = false, double movingSpeed = 1.2, double delaySec = 0);
  // Follows anything with a world position (a unit or projectile view).
  void follow(const engine::DisplayObject* object, engine::Point cameraPoint, bool restrictBorders = true,
              const std::string& axis = ALL_AXIS);
  void unfollow();
  bool following() const { return followed_ != nullptr; }
  const engine::DisplayObject* followedObject() const { return followed_; }
  void shake(int maxShakeAmount, double shakeTime);
  // A drag's movement since its previous event, in screen pixels.
  void pan(engine::Point movement);
  void startZooming();
  void stopZooming();
  void zoom(double zoomFactor);
  engine::Point restrictToBorders(engine::Point& destination) const;
  // Keeps the view in this area, or in the one the source answers.
  void setArea(const Area& area) { area_ = [area] { return area; }; }
  void setAreaSource(AreaSource source) { area_ = std::move(source); }
  void setTopBorder(double value) { topBorder_ = value; bordersSet_ = true; }
  void setBottomBorder(double value) { bottomBorder_ = value; bordersSet_ = true; }
  void update(double passedTime);
  void dispose();

  bool zooming = false;
  bool busy() const { return busy_; }
  engine::Point positionDestination() const { return positionDestination_; }
  double scaleDestination() const { return scaleDestination_; }
  int shakeFramesLeft() const { return shakeFrames_; }

private:
  Area area() const;
  engine::Point layerPosition() const;
  engine::Point anchoredLayerPosition(engine::Point world, engine::Point anchor) const;

  std::shared_ptr<engine::DisplayObject> layer_;
  double scale_ = 1;
  engine::Point positionDestination_;
  double scaleDestination_ = 1;
  double sliding_ = DEFAULT_SLIDING;

  bool busy_ = false;
  engine::Point glideStart_, glideEnd_;
  double glideT_ = 0;
  double glideSpeed_ = 1.2;

  const engine::DisplayObject* followed_ = nullptr;
  engine::Point followPoint_;
  bool followRestricted_ = true;
  std::string followAxis_ = ALL_AXIS;
  double followFixed_ = 0;

  bool hasZoomPoint_ = false;
  engine::Point zoomPoint_;

  AreaSource area_;
  bool bordersSet_ = false;
  double topBorder_ = 0, bottomBorder_ = 0;

  int shakeAmount_ = 0;
  int shakeFrames_ = 0;
  engine::Point shakeStart_;
};

}  // namespace quorrin
