/*
 * Turns the generator's height map into ground chunks and trees, one battle area at a time. The
 * constructor renders the first area, next renders a further one and then announces it, and
 * disposeOutOfView drops what has fallen behind. mapIndex_ and stepsResolutionSum_ carry over
 * between areas, so each chunk starts at the sample where the last one ended. The area is asked
 * for afresh each time, so it must have moved on before next is called.
 */
#include "game/environment/WorldRenderer.h"

#include <algorithm>
#include <stdexcept>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/render/Texture.h"
#include "game/Quorrin.h"
#include "game/display/Image.h"
#include "game/environment/WorldGenerator.h"
#include "game/main/Assets.h"
#include "game/utils/Numbers.h"
#include "game/utils/Utilities.h"

namespace quorrin {

namespace {
constexpr const char* WOODS = "Woods";

std::shared_ptr<engine::Texture> lookUp(const Assets::Manager& group, const char* groupName,
                                        const std::string& name) {
  // An empty group fails with the same error as a missing name, so callers get a texture or an
  // exception.
  auto texture = group ? group->getTexture(name) : nullptr;
  if (!texture) throw AssetError(std::string(groupName) + " group: texture \"" + name + "\" is missing");
  return texture;
}
}  // namespace

WorldRenderer::Textures WorldRenderer::Textures::forLevel(const std::string& level) {
  Textures t;
  t.ground = lookUp(Assets::groundAssets, "ground", level + "Ground");
  t.surface = lookUp(Assets::groundAssets, "ground", level + "Surface");
  if (level == WOODS) {
    t.tree = Assets::getTexture("Woods Tree");
    if (!t.tree) throw AssetError("game group: texture \"Woods Tree\" is missing");
  }
  return t;
}

WorldRenderer::WorldRenderer(Site site)
    : site_(std::move(site)), extendedArea_(100 * Quorrin::HDScaleFactor.x) {
  // The bodies, the tree texture and poolOutside may be empty, as they are tested where they are
  // used.
  if (!site_.generator || !site_.area || !site_.groundLayer || !site_.backgroundPropsLayer ||
      !site_.groundParts)
    throw std::invalid_argument("WorldRenderer: the battle site is incomplete");
  render(false);
}

WorldRenderer::~WorldRenderer() = default;

void WorldRenderer::next() {
  render(true);
  dispatchEventWith(RENDERING_COMPLETE);
}

void WorldRenderer::render(bool nextArea) {
  WorldGenerator& generator = *site_.generator;
  const auto& map = generator.heightMap;
  auto mapLength = [&] { return static_cast<int>(map.size()); };
  if (nextArea && mapLength() - mapIndex_ < 50) generator.next();

  const BattleArea area = site_.area();
  // Levelled before any height is read, so that trees and ground chunk both follow the flattened
  // fort area.
  generator.flatten(Numbers::toInt32((area.battleAreaStartPosX + area.fortStartOffsetX) * inv_mapResolution),
                    Numbers::toInt32(area.fortAreaLength * inv_mapResolution));

  areaStart_ = mapIndex_ * mapResolution;
  areaEnd_ = Numbers::roundToInt32(area.battleAreaStartPosX + area.cameraPositionOffset +
                                   area.battleAreaLength + extendedArea_);
  if (site_.level == WOODS) placeTrees();

  std::optional<engine::Point> start;
  // The new surface line overlaps the old one: with mapIndex_ 100 the earlier chunk ended at
  // sample 100 and this line starts at 98. The check keeps the index from falling below 0.
  if (nextArea && mapIndex_ >= 2)
    start = engine::Point{double(mapResolution * (mapIndex_ - 2)), double(map[mapIndex_ - 2])};
  auto ground = std::make_shared<Ground>(site_.textures.ground, site_.textures.surface, start);
  // At least one point must be added or createGround throws, so areaEnd_ has to lie beyond the
  // ground already laid.
  while (stepsResolutionSum_ < areaEnd_) {
    // Never read past the map, however far an area reaches.
    while (mapLength() <= mapIndex_ + 1) generator.next();
    ground->addPoint({double(mapResolution * mapIndex_), double(map[mapIndex_])},
                     {double(mapResolution * (mapIndex_ + 1)), double(map[mapIndex_ + 1])});
    ++mapIndex_;
    stepsResolutionSum_ += mapResolution;
  }
  // The order matters: the pictures are drawn from the finished meshes, and addToParent adds them
  // only if they exist by then.
  ground->createGround(site_.bodies);
  ground->drawIntoPictures(site_.pictureScale);
  ground->addToParent(*site_.groundLayer);
  site_.groundParts->push_back(std::move(ground));
}

void WorldRenderer::placeTrees() {
  WorldGenerator& generator = *site_.generator;
  const double span = areaEnd_ - areaStart_;
  const double sizes[3][2] = {{0.5, 0.7}, {0.7, 0.9}, {0.9, 1}};
  // Small trees are added first, so larger ones are drawn over them; three rounds of 5 to 10 give
  // 15 to 30 trees.
  for (const auto& size : sizes) {
    int count = Numbers::roundToInt32(generator.nextPropValue(5, 10));
    for (int n = 0; n < count; ++n) {
      int x = areaStart_ + Numbers::roundToInt32(generator.nextPropValue(0, 1) * span);
      double brightness = generator.nextPropValue(0.5, 1);
      double scale = generator.nextPropValue(size[0], size[1]);
      if (!site_.textures.tree) continue;  // the draws still happen, so the stream stays in step
      auto tree = std::make_shared<Image>(site_.textures.tree);
      tree->setColor(Utilities::setColorBrightness(0xFFFFFF, brightness));
      tree->setScale(site_.hdScale * scale);
      tree->align("center", "bottom");
      tree->place(x, generator.getGroundHeight(x) + TREE_FOOT_BELOW_GROUND);
      site_.backgroundPropsLayer->addChild(tree);
      trees_.push_back(std::move(tree));
    }
  }
}

// Looks at the right edge alone: for an area from 1000 to 3000, 999 and 3001 are outside while
// 1000 and 3000 are not.
bool WorldRenderer::outsideArea(double boundsRight, double left, double right) {
  return boundsRight < left || boundsRight > right;
}

void WorldRenderer::disposeOutOfView() {
  const BattleArea area = site_.area();
  double left = area.battleAreaStartPosX - area.cameraPositionOffset;
  double right = area.battleAreaStartPosX + area.battleAreaLength;
  if (site_.poolOutside) site_.poolOutside(left, right);

  std::erase_if(trees_, [&](const std::shared_ptr<Image>& tree) {
    if (tree->bounds().right() >= left) return false;
    tree->removeFromParent();
    return true;
  });

  double groundLeft = area.battleAreaStartGroundPosX - area.cameraPositionOffset;
  std::erase_if(*site_.groundParts, [&](const std::shared_ptr<Ground>& chunk) {
    if (chunk->endX() >= groundLeft) return false;
    chunk->removeFromParent();
    // Lets the physics body go now, since the destructor would wait for the last shared owner of
    // the chunk.
    chunk->destroyBody();
    return true;
  });
}

}  // namespace quorrin
