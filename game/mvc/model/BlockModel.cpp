/*
 * Turns a block type's name into a ready fort block: it looks the type up in the block materials,
 * checks the numbers, picks the pictures and finds the reference size that damage is measured
 * against. The constructor does all of this and throws an AssetError when the type, a number or a
 * picture does not fit. The body comes separately from createBody, which needs the physics world
 * to exist.
 */
#include "game/mvc/model/BlockModel.h"

#include <box2d/box2d.h>
#include <pugixml.hpp>

#include "engine/physics/PhysicsFixtures.h"
#include "engine/physics/PhysicsScale.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/Quorrin.h"
#include "engine/render/Texture.h"
#include "game/display/Image.h"
#include "game/generic/BodyKind.h"
#include "game/generic/CollisionFilter.h"
#include "game/generic/GameData.h"
#include "game/generic/ShapeData.h"
#include "game/main/Assets.h"
#include "game/mvc/model/GameModel.h"

namespace quorrin {

const double BlockModel::blastRadius = engine::PhysicsScale::toMetresDouble(150 * Quorrin::HDScaleFactor.x);

namespace {

// An empty node stands both for a list that is not loaded and for an unknown type; the constructor
// turns either into an error.
pugi::xml_node materialOf(const std::string& type) {
  if (!Assets::blocksList) return {};
  for (auto block : Assets::blocksList->document_element().children("block")) {
    if (type == block.child("type").text().as_string()) return block;
  }
  return {};
}

// Texture sizes grow with the screen, while forts place their blocks in units of a 1280-wide
// screen: the reference is taken in those units, so a block is as strong on every screen.
double sizeSum(const char* texture) {
  auto t = Assets::getTexture(texture);
  // A missing reference picture gives 1, which keeps the size usable in the damage product.
  return t ? (t->width() + t->height()) * Assets::getHDScaleTransform() : 1.0;
}

}  // namespace

BlockModel::BlockModel(const std::string& type) : type(type) {
  auto material = materialOf(type);
  if (!material) throw AssetError("The block materials have no type \"" + type + "\"");
  // The arguments to as_double are the values taken when the material leaves an element out.
  name = material.child("name").text().as_string();
  density = material.child("density").text().as_double(1);
  restitution = material.child("restitution").text().as_double(0);
  friction = material.child("friction").text().as_double(10);
  // Box2D takes these as they come: a negative or endless value breaks the whole world.
  auto check = [&](const char* what, double value, double low, double high, const char* range) {
    // Written as a negated range test so that a NaN, which fails every comparison, is refused too.
    if (!(value >= low && value <= high))
      throw AssetError("The block materials give \"" + type + "\" the " + what + " \"" +
                       material.child(what).text().as_string() + "\", not a number from " + range);
  };
  check("density", density, 0.01, 10000, "0.01 to 10000");
  check("restitution", restitution, 0, 1, "0 to 1");
  check("friction", friction, 0, 100, "0 to 100");

  std::string picture;
  // Crates and kegs look the same in every area; other blocks have a picture per area, so "Stone"
  // in the area "GrassLand" is looked up as "GrassLand Stone".
  if (name == "Crate" || name == "Gunpowder") {
    picture = name;
  } else {
    picture = GameData::selectedLevel + " " + name;
  }
  auto texture = [&](const std::string& pictureName) {
    auto found = Assets::getTexture(pictureName);
    if (!found)
      throw AssetError("The block materials give \"" + type + "\" the name \"" + name +
                       "\", but no picture \"" + pictureName + "\" is loaded");
    return found;
  };
  normalPicture = std::make_shared<Image>(texture(picture));
  // A keg has no damaged picture because BlockDamage demolishes it at the point where another
  // block would show one.
  if (name != "Gunpowder") damagedPicture = std::make_shared<Image>(texture(picture + " Damaged"));

  // Ramps are tested before stone because "STONE_TRIANGLE" also passes isStone. Both ramp
  // materials share the one reference picture, and half of its size sum is used.
  if (isRamp()) {
    auto t = Assets::getTexture("Woods Stone Triangle");
    double s = Assets::getHDScaleTransform();
    smallestOriginVolume = t ? (t->width() * s + t->height() * s) * 0.5 : 1.0;
  } else if (isStone()) {
    smallestOriginVolume = sizeSum("GrassLand Stone");
  } else if (type != "GUNPOWDER") {
    smallestOriginVolume = sizeSum("GrassLand Wood");
  }
}

BlockModel::~BlockModel() = default;

// Searching backwards from position 0 can match just at the start, so this is a prefix test.
bool BlockModel::isStone() const { return type.rfind("STONE", 0) == 0; }

bool BlockModel::isRamp() const { return type == "STONE_TRIANGLE" || type == "WOOD_TRIANGLE"; }

void BlockModel::createBody(void* owner) {
  auto& world = *GameModel::world;
  b2BodyDef def;
  def.type = b2_dynamicBody;
  // The body starts disabled, so a block that is merely made takes no part in the simulation.
  def.enabled = false;
  handle = world.createBody(def, BODY_BLOCK, owner);
  b2Body& body = *world.body(handle);
  b2FixtureDef material;
  material.density = static_cast<float>(density);
  material.restitution = static_cast<float>(restitution);
  material.friction = static_cast<float>(friction);
  material.filter = CollisionFilter::forKind(CollisionFilter::Kind::Block);
  if (isRamp()) {
    ShapeData::addFixtures(body, ShapeData::triangleBlockData, material);
  } else {
    // A 2 px stand-in until the block's view gives it its picture's size.
    engine::PhysicsFixtures::addBox(body, 2.0, 2.0, material);
  }
}

void BlockModel::dispose() {}

}  // namespace quorrin
