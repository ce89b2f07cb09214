/*
 * Reads a fort's XML and sets its blocks and enemies down in the battle area, converting design
 * units into the world's metres and pixels. placeFort comes first, since it collects the enemy
 * positions that spawnWave then fills from the area's wave table. Objects are taken from the pool,
 * initialised, moved by their body and then shown and listed. Bad data costs the one object, or
 * the one fort, and leaves a log line.
 */
#include "game/mvc/model/FortBuilder.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include <box2d/box2d.h>

#include "engine/display/DisplayObject.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/physics/PhysicsScale.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/Quorrin.h"
#include "game/generic/GameData.h"
#include "game/generic/InPlay.h"
#include "game/generic/Pool.h"
#include "game/main/Assets.h"
#include "game/mvc/model/GameModel.h"
#include "game/utils/FileLogger.h"
#include "game/utils/Numbers.h"

namespace quorrin {

FortBuilder::FortBuilder(Site site) : site_(std::move(site)) {}

std::string FortBuilder::fortObjectFault(double x, double y, double width, double height, double rotation) {
  // Design metres from the fort's origin; a fort stands within about 15 of them.
  constexpr double FAR = 1000;
  // Design pixels; a block of a thousand is as wide as the whole fort zone.
  constexpr double LARGEST = 4000;
  auto show = [](const char* what, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %g", what, value);
    return std::string(text);
  };
  // A NaN would slip past the size comparison alone, so finiteness is tested first; the width and
  // height tests refuse it by being negated range checks.
  if (!std::isfinite(x) || std::abs(x) > FAR) return show("x", x);
  if (!std::isfinite(y) || std::abs(y) > FAR) return show("y", y);
  if (!(width >= 0 && width <= LARGEST)) return show("width", width);
  if (!(height >= 0 && height <= LARGEST)) return show("height", height);
  if (!std::isfinite(rotation) || std::abs(rotation) > FAR) return show("rotation", rotation);
  return {};
}

bool FortBuilder::knownBlockType(const std::string& type) {
  if (!Assets::blocksList) return false;
  for (auto block : Assets::blocksList->document_element().children("block")) {
    if (type == block.child("type").text().as_string()) return true;
  }
  return false;
}

void FortBuilder::placeFort(std::int32_t number, double areaStartX, std::vector<BlockView*>& blocks,
                            std::vector<engine::Point>& enemyPositions) const {
  auto& world = GameModel::world;
  // A number of 0 wraps to the largest size_t here and fails the bound below like any other
  // missing fort.
  std::size_t index = static_cast<std::size_t>(number - 1);
  if (index >= Assets::forts.size() || !Assets::forts[index]) {
    FileLogger::log("Fort " + std::to_string(index + 1) + " of " + GameData::selectedLevel +
                    " is missing: the battle goes on without it");
    return;
  }
  const double HD = Quorrin::HDScaleFactor.x;
  const double S = areaStartX;
  const double originX = S + GameModel::fortStartOffsetX;
  // The ground is measured once, at the fort's origin, and the whole fort stands on that level
  // even where the ground under it slopes.
  const double g = site_.groundHeight(static_cast<std::int32_t>(originX));
  auto root = Assets::forts[index]->document_element();
  for (auto object : root.children("object")) {
    // An absent element reads as 0.
    auto number = [&](const char* name) { return object.child(name).text().as_double(0.0); };
    std::string type = object.child("type").text().as_string();
    const std::string fault =
        fortObjectFault(number("x"), number("y"), number("width"), number("height"), number("rotation"));
    if (!fault.empty()) {
      FileLogger::log("Fort " + std::to_string(index + 1) + " of " + GameData::selectedLevel + ": \"" + type +
                      "\" with " + fault + " cannot be placed: skipped");
      continue;
    }
    // The file's offsets are scaled with the screen and added to the origin in metres: an x of 2
    // at a scale of 1.5 lies 3 m past the fort's origin.
    b2Vec2 point(static_cast<float>(number("x") * HD + engine::PhysicsScale::toMetresDouble(originX)),
                 static_cast<float>(number("y") * HD + engine::PhysicsScale::toMetresDouble(g)));
    if (type == "UNIT") {
      // Inserting at the front reverses the file's order: points A, B, C end up as C, B, A, and
      // the wave table's first entry stands at C.
      enemyPositions.insert(enemyPositions.begin(), {point.x, point.y});
      continue;
    }
    // The type is checked before the pool is asked, because making a block of an unknown type
    // throws.
    auto* block = knownBlockType(type) ? Pool::instance->takeBlock(type) : nullptr;
    if (!block) {
      FileLogger::log("Unknown block type \"" + type + "\" in fort " + std::to_string(index + 1) +
                      ": skipped");
      continue;
    }
    // The size is set before the body is placed; width and height are scaled and cut to whole
    // pixels.
    InPlay::init(block, Numbers::toInt32(number("width") * HD), Numbers::toInt32(number("height") * HD));
    if (auto h = InPlay::handle(block); world->isCurrent(h)) {
      world->setTransform(h, point, static_cast<float>(number("rotation")));
      // The picture is set along with the body, in pixels, so that the two agree before any
      // physics step has run.
      InPlay::display(block).setPosition(engine::PhysicsScale::toPixels(point.x), engine::PhysicsScale::toPixels(point.y));
      InPlay::display(block).setRotation(number("rotation"));
    }
    blocks.push_back(block);
    if (site_.blocksLayer) site_.blocksLayer->addChild(InPlay::display(block).sharedSelf());
  }
}

void FortBuilder::spawnWave(std::size_t row, const std::vector<engine::Point>& enemyPositions,
                            std::vector<UnitView*>& enemyUnits) const {
  auto& world = GameModel::world;
  const auto* waves = GameData::enemyWavesOf(GameData::selectedLevel);
  // An area without a wave table, or a row past its end, spawns nothing.
  if (!waves || row >= waves->size()) return;
  const auto& wave = (*waves)[row];
  for (std::size_t i = 0; i < wave.size(); ++i) {
    // Entry i goes to position i, so once the positions run out the rest of the wave is left out
    // as well.
    if (i >= enemyPositions.size()) {
      FileLogger::log("Fort " + std::to_string(row + 1) + " has no place for enemy " + std::to_string(i) +
                      ": the wave spawns without it");
      break;
    }
    std::int32_t level = wave[i];
    // A level of 3 takes "EnemyUnit3"; 0 or less takes "Skarveth".
    std::string key = level > 0 ? "EnemyUnit" + std::to_string(level) : "Skarveth";
    auto* unit = Pool::instance->takeUnit(key);
    // A unit the pool cannot give leaves its place empty, and the later entries keep their own
    // positions.
    if (!unit) continue;
    InPlay::init(unit, 0);
    if (auto h = InPlay::handle(unit); world->isCurrent(h)) {
      b2Vec2 point(static_cast<float>(enemyPositions[i].x), static_cast<float>(enemyPositions[i].y));
      world->setTransform(h, point, world->angle(h));
      InPlay::display(unit).setPosition(engine::PhysicsScale::toPixels(point.x), engine::PhysicsScale::toPixels(point.y));
    }
    enemyUnits.push_back(unit);
    if (site_.mainLayer) site_.mainLayer->addChild(InPlay::display(unit).sharedSelf());
  }
}

}  // namespace quorrin
