#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "game/environment/Ground.h"

namespace engine {
class DisplayObjectContainer;
class Texture;
}  // namespace engine

namespace quorrin {

class Image;
class WorldGenerator;
class GroundBodies;

// The stretch of world the renderer works on, in world pixels; the battle model keeps it.
struct BattleArea {
  double battleAreaStartPosX = 896;
  double cameraPositionOffset = 448;
  double battleAreaLength = 1920;
  double fortStartOffsetX = 864;
  double fortAreaLength = 806;
  // The area start in the ground layer's coordinates.
  double battleAreaStartGroundPosX = 896;
};

// Turns each battle area's stretch of the height map into one Ground chunk, scatters the trees of
// "Woods" and clears away what the army has left behind. The first area is drawn on construction.
class WorldRenderer : public engine::EventDispatcher {
public:
  static constexpr const char* RENDERING_COMPLETE = "RENDERING_COMPLETE";
  static constexpr int mapResolution = 30;
  static constexpr double inv_mapResolution = 1.0 / 30;
  static constexpr int TREE_FOOT_BELOW_GROUND = 40;

  struct Textures {
    std::shared_ptr<engine::Texture> ground, surface, tree;
    // The area's ground and surface from the ground group, the tree from the battle group (only
    // looked up for "Woods"); a missing one throws AssetError naming it.
    static Textures forLevel(const std::string& level);
  };

  // What the battle gives the renderer: the model's generator, area, chunk list and bodies seam, the
  // view's layers. Everything must outlive the renderer.
  struct Site {
    WorldGenerator* generator = nullptr;
    std::function<BattleArea()> area;
    engine::DisplayObjectContainer* groundLayer = nullptr;
    engine::DisplayObjectContainer* backgroundPropsLayer = nullptr;
    std::vector<std::shared_ptr<Ground>>* groundParts = nullptr;
    GroundBodies* bodies = nullptr;  // none: the chunks get no bodies
    std::string level;               // the area's name
    Textures textures;
    double hdScale = 1;  // the battle pictures' scale
    // The camera's scale at which each chunk is drawn once into pictures; 0 leaves the meshes to draw.
    double pictureScale = 0;
    // Takes out of play every enemy and block whose bounds' right edge lies outside left..right.
    std::function<void(double left, double right)> poolOutside;
  };

  explicit WorldRenderer(Site site);
  ~WorldRenderer() override;

  // Draws the next battle area, then dispatches RENDERING_COMPLETE.
  void next();
  // Clears what lies behind the current battle area: out-of-area enemies and blocks, trees, chunks.
  void disposeOutOfView();

  // The rule for leftovers at a battle start: out when the right edge lies outside left..right.
  static bool outsideArea(double boundsRight, double left, double right);

  int mapIndex() const { return mapIndex_; }
  int stepsResolutionSum() const { return stepsResolutionSum_; }
  int areaStart() const { return areaStart_; }
  int areaEnd() const { return areaEnd_; }
  double extendedArea() const { return extendedArea_; }
  const std::vector<std::shared_ptr<Image>>& trees() const { return trees_; }

private:
  void render(bool nextArea);
  void placeTrees();

  Site site_;
  int mapIndex_ = 0;
  int stepsResolutionSum_ = 0;
  int areaStart_ = 0, areaEnd_ = 0;
  double extendedArea_;
  std::vector<std::shared_ptr<Image>> trees_;
};

}  // namespace quorrin
