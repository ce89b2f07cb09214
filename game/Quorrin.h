#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/geom/Geom.h"

namespace engine {
class Engine;
}

namespace quorrin {

class Game;

// The application: sets up the screen, computes the scale statics that all layout
// uses, starts the display with Game as its root and answers activate/deactivate.
class Quorrin {
public:
  static constexpr int DESIGN_W = 720;
  static constexpr int DESIGN_H = 480;
  static constexpr int HDScaleW = 1280;
  static constexpr int HDScaleH = 720;

  static int stageFullW;
  static int stageFullH;
  static engine::Point scaleFactor;
  static const engine::Point HDScaleFactor;

  // Sets the statics for a screen size (the start does it from the stage).
  static void setStageSize(int width, int height);

  // Starts the application on a running engine: the screen statics, the log, the
  // root object on the stage, and the activate/deactivate handlers.
  explicit Quorrin(engine::Engine& engine);
  ~Quorrin();
  Quorrin(const Quorrin&) = delete;
  Quorrin& operator=(const Quorrin&) = delete;

  const std::shared_ptr<Game>& game() const { return game_; }
  // The text form of a point, as the log shows it: "(x=1.5, y=1.5)".
  static std::string pointText(const engine::Point& p);

private:
  engine::Engine& engine_;
  std::shared_ptr<Game> game_;
  std::uint64_t activateListener_ = 0;
  std::uint64_t deactivateListener_ = 0;
};

}  // namespace quorrin
