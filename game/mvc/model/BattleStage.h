#pragma once

#include <functional>

namespace engine {
class DisplayObjectContainer;
}

namespace quorrin {

// What the battle's scene hands its model: the layers the model puts objects in play on, and the
// camera moves it asks for. The battle view sets it while it shows the battle and empties it when it
// goes; an empty stage shows nothing and moves nothing.
struct BattleStage {
  engine::DisplayObjectContainer* mainLayer = nullptr;    // the units and the shots
  engine::DisplayObjectContainer* blocksLayer = nullptr;  // the forts' blocks
  // A scene x in the ground layer's coordinates.
  std::function<double(double sceneX)> groundX;
  // The camera's position y, 0 while there is no camera.
  std::function<double()> cameraY;
  // The camera goes to a scene point, smoothly, at its zoom, within its borders.
  std::function<void(double x, double y)> moveCameraTo;
  // A shot has left: the camera's pursuit of the one before is over.
  std::function<void()> shotFired;
  // The camera shakes by `amount` pixels for `seconds`; it stops following what it followed.
  std::function<void(int amount, double seconds)> shakeCamera;
  std::function<void()> unfollowCamera;
};

}  // namespace quorrin
