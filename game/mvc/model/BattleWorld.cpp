/*
 * Makes the battle's Box2D world and places the bodies in it that are not objects in play: two
 * frames of edges around the battle area and an edge body for each ground chunk. The bodies are
 * created through the shared GameModel::world, so openWorld must run before the other calls, and
 * handles rather than body pointers are kept between calls. The frames are made once at a far
 * point and then just moved, in around a battle and out again for the march. At the end the ground
 * and border bodies go first and closeWorld last.
 */
#include "game/mvc/model/BattleWorld.h"

#include <utility>
#include <vector>

#include <box2d/box2d.h>

#include "engine/physics/PhysicsFixtures.h"
#include "engine/physics/PhysicsScale.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/Quorrin.h"
#include "game/control/Camera.h"
#include "game/environment/Ground.h"
#include "game/environment/GroundBodies.h"
#include "game/generic/BodyKind.h"
#include "game/generic/CollisionFilter.h"
#include "game/generic/ContactListener.h"
#include "game/mvc/model/GameModel.h"

namespace quorrin {

namespace {

constexpr double PARKED_X = -1000;

// A static body of separate edges, in metres, parked far from any battle.
engine::PhysicsHandle makeBorder(BodyKind kind, double w, double h, bool withTopAndBottom, std::uint16_t category,
                                 std::uint16_t mask) {
  // The edges are laid in the body's own frame from (0, 0) to (w, h), so moving the body's origin
  // later moves the whole frame without rebuilding a fixture.
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position.Set(static_cast<float>(PARKED_X), 0.0f);
  auto handle = GameModel::world->createBody(def, kind, nullptr);
  b2Body& body = *GameModel::world->body(handle);
  b2FixtureDef material;
  material.filter = CollisionFilter::make(category, mask);
  auto edge = [&](double x1, double y1, double x2, double y2) {
    engine::PhysicsFixtures::addEdgeInMetres(body, b2Vec2(static_cast<float>(x1), static_cast<float>(y1)),
                                             b2Vec2(static_cast<float>(x2), static_cast<float>(y2)), material);
  };
  edge(0, 0, 0, h);
  edge(w, 0, w, h);
  // Without these two edges the frame is a pair of upright walls, open above and below; the
  // character border is made that way.
  if (withTopAndBottom) {
    edge(0, 0, w, 0);
    edge(0, h, w, h);
  }
  return handle;
}

// The height in metres: two and a half screens plus a scaled margin, divided by the zoom because a
// zoomed-out camera shows more of the world. With a stage height of 720, a scale factor of 1 and a
// zoom of 0.5 it is (1800 + 200) / 0.5 = 4000 pixels, then turned into metres.
double borderHeight() {
  double H = Quorrin::stageFullH;
  return (2.5 * H + 200 * Quorrin::scaleFactor.y) / Camera::ZOOM_OUT_SCALE / engine::PhysicsScale::PIXELS_PER_METRE;
}

// Ground chunks' static bodies of separate two-sided edges.
class BridgeGroundBodies : public GroundBodies {
public:
  void createGroundBody(Ground& chunk, const std::vector<GroundEdge>& edges) override {
    auto& world = *GameModel::world;
    b2BodyDef def;
    def.type = b2_staticBody;
    // The chunk itself is the body's owner, so a contact with the ground can be led back to its
    // chunk.
    auto handle = world.createBody(def, BODY_GROUND, &chunk);
    b2Body& body = *world.body(handle);
    b2FixtureDef material;
    material.filter = CollisionFilter::forKind(CollisionFilter::Kind::Scenery);
    for (const auto& e : edges) {
      const b2Vec2 a(static_cast<float>(e.a.x), static_cast<float>(e.a.y));
      const b2Vec2 b(static_cast<float>(e.b.x), static_cast<float>(e.b.y));
      // A point of an edge touches nothing; the bridge refuses one.
      if (b2DistanceSquared(a, b) <= b2_linearSlop * b2_linearSlop) continue;
      engine::PhysicsFixtures::addEdgeInMetres(body, a, b, material);
    }
    // The handle is filed under the chunk's address, which is how destroyGroundBody finds it
    // again; a chunk therefore has to keep its address while it has a body.
    bodies_.push_back({&chunk, handle});
  }
  void destroyGroundBody(Ground& chunk) override {
    for (auto it = bodies_.begin(); it != bodies_.end(); ++it) {
      if (it->first != &chunk) continue;
      // With the world already gone the body went with it, so just the entry is dropped.
      if (GameModel::world) GameModel::world->destroyBody(it->second);
      bodies_.erase(it);
      return;
    }
  }

private:
  std::vector<std::pair<Ground*, engine::PhysicsHandle>> bodies_;
};

}  // namespace

engine::PhysicsSettings BattleWorld::settings() {
  engine::PhysicsSettings settings;
  settings.gravity = {0.0f, static_cast<float>(GameModel::gravity.y)};
  settings.velocityIterations = 20;
  settings.positionIterations = 10;
  settings.allowSleeping = true;
  settings.bodyCapacity = 512;
  return settings;
}

BattleWorld::BattleWorld() = default;
BattleWorld::~BattleWorld() = default;

void BattleWorld::openWorld() {
  auto& world = GameModel::world;
  world = std::make_unique<engine::PhysicsWorld>(settings());
  // The world is given a plain pointer, so this object keeps the listener alive for as long as the
  // world may report contacts to it.
  contactListener_ = std::make_unique<ContactListener>();
  world->setContactListener(contactListener_.get());
  groundBodies_ = std::make_unique<BridgeGroundBodies>();
}

void BattleWorld::makeBorders() {
  // The frames span the battle area plus the camera's offset before it, widened by 200 scaled
  // pixels for the area border and by 50 for the character border.
  constexpr double length = GameModel::battleAreaLength + GameModel::cameraPositionOffset;
  double sx = Quorrin::scaleFactor.x;
  double h = borderHeight();
  border = makeBorder(BODY_BORDER, engine::PhysicsScale::toMetresDouble(length + 200 * sx), h, true, CollisionFilter::Category_Borders,
                      CollisionFilter::Mask_Borders);
  characterBorder =
      makeBorder(BODY_CHARACTER_BORDER, engine::PhysicsScale::toMetresDouble(length + 50 * sx), h, false,
                 CollisionFilter::Category_CharacterBorders, CollisionFilter::Mask_CharacterBorders);
}

void BattleWorld::setBorders(double areaStartX, double cameraY) {
  auto& world = GameModel::world;
  double S = areaStartX;
  double sx = Quorrin::scaleFactor.x;
  double h = borderHeight();
  // The frame's origin is its top edge and y grows downwards, so 70 % of the height lies above the
  // camera's y and 30 % below it.
  auto y = static_cast<float>(engine::PhysicsScale::toMetresDouble(cameraY) - 0.7 * h);
  // Half of each frame's extra width goes to the left: the area border overhangs by 100 scaled
  // pixels on both sides and the character border by 25, which keeps the characters' walls 75
  // inside the outer ones.
  world->setTransform(border,
                      b2Vec2(engine::PhysicsScale::toMetres(S - GameModel::cameraPositionOffset - 100 * sx), y),
                      0);
  world->setTransform(characterBorder,
                      b2Vec2(engine::PhysicsScale::toMetres(S - GameModel::cameraPositionOffset - 25 * sx), y),
                      0);
}

void BattleWorld::parkBorders() {
  auto& world = GameModel::world;
  b2Vec2 parked(static_cast<float>(PARKED_X), 0.0f);
  world->setTransform(border, parked, 0);
  world->setTransform(characterBorder, parked, 0);
}

void BattleWorld::destroyBorders() {
  auto& world = GameModel::world;
  if (world) {
    if (border) world->destroyBody(border);
    if (characterBorder) world->destroyBody(characterBorder);
  }
  // Cleared handles make a second call harmless, and also a call after the world has gone.
  border = characterBorder = {};
}

void BattleWorld::closeWorld() {
  auto& world = GameModel::world;
  if (world) world->setContactListener(nullptr);
  world.reset();
}

GroundBodies& BattleWorld::groundBodies() { return *groundBodies_; }

}  // namespace quorrin
