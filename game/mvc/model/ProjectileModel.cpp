/*
 * Gives a shot its picture and physics body by level and launches it anew each time it leaves its
 * pool. createBody must come first and leaves the body disabled; init then sets filter and angle,
 * wakes the body and ends in shoot(), which applies the stored velocity. For an explosive shot,
 * explode() queues the show and runs the blast.
 */
#include "game/mvc/model/ProjectileModel.h"

#include <vector>

#include <box2d/box2d.h>

#include "engine/display/DisplayObject.h"
#include "engine/physics/PhysicsFixtures.h"
#include "engine/physics/PhysicsScale.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/Quorrin.h"
#include "game/display/Image.h"
#include "game/generic/Blast.h"
#include "game/generic/BodyKind.h"
#include "game/generic/CollisionFilter.h"
#include "game/generic/Effects.h"
#include "game/generic/GameData.h"
#include "game/generic/Particle.h"
#include "game/generic/Pool.h"
#include "game/generic/PoolFlags.h"
#include "game/generic/ShapeData.h"
#include "game/generic/ShowQueue.h"
#include "game/main/Assets.h"
#include "game/mvc/model/GameModel.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/Numbers.h"

namespace quorrin {

const int ProjectileModel::blastRadius =
    Numbers::roundToInt32(engine::PhysicsScale::toMetresDouble(150 * Quorrin::HDScaleFactor.x));

namespace {

const char* pictureFor(int level) {
  switch (level) {
    case 1:
      return "Rock";
    case 2:
      return "Arrow";
    case 3:
      return "CrossbowArrow";
    case 4:
      return "Bullet";
    default:
      return "Cannonball";
  }
}

}  // namespace

ProjectileModel::ProjectileModel(int level) : level(level) {
  asset = std::make_shared<Image>(Assets::getTexture(pictureFor(level)));
  asset->setScale(Assets::getHDScaleTransform());
}

ProjectileModel::~ProjectileModel() = default;

void ProjectileModel::createBody(void* owner, double density, double bounce, double friction) {
  auto& world = *GameModel::world;
  b2BodyDef def;
  def.type = b2_dynamicBody;
  // Box2D sweeps a bullet body against other moving bodies too, so a fast shot does not pass
  // through a unit between two steps.
  def.bullet = true;
  def.enabled = false;
  // Level 1 keeps Box2D's default of no angular damping, while levels 2 and 3 lose their spin
  // slowly and higher ones faster.
  if (level >= 2 && level <= 3) def.angularDamping = 1;
  if (level >= 4) def.angularDamping = 4;
  handle = world.createBody(def, BODY_PROJECTILE, owner);
  b2Body& body = *world.body(handle);
  b2FixtureDef material;
  material.density = static_cast<float>(density);
  material.restitution = static_cast<float>(bounce);
  material.friction = static_cast<float>(friction);
  // This filter is provisional, since init replaces it with the one for the side that shoots.
  material.filter = CollisionFilter::forKind(CollisionFilter::Kind::HeroProjectile);
  if (level <= 3) {
    const auto& table = level == 1 ? ShapeData::rockData : level == 2 ? ShapeData::arrowData : ShapeData::crossbowArrowData;
    ShapeData::addFixtures(body, table, material);
  } else {
    engine::PhysicsFixtures::addCircle(body, {0.0, 0.0}, asset->width() / 2, material);
  }
}

void ProjectileModel::init(PoolFlags* view, const Shot& shot) {
  launchAngle = shot.rotation;
  launchVelocity = shot.velocity;
  friendly = shot.friendly;
  heroShot = shot.heroShot;
  view->pool = false;
  view->inPool = false;
  auto& world = *GameModel::world;
  // A pooled body may have flown for the other side last time, so the filter is set at every
  // launch.
  world.setFilter(handle, CollisionFilter::forKind(friendly ? CollisionFilter::Kind::HeroProjectile
                                                            : CollisionFilter::Kind::EnemyProjectile));
  // Only the angle changes here; the body keeps the position it already has.
  world.setTransform(handle, world.position(handle), static_cast<float>(shot.rotation));
  world.setEnabled(handle, true);
  world.setAwake(handle, true);
  // Spin left over from the last flight would turn the new shot.
  world.setAngularVelocity(handle, 0);
  shoot();
}

void ProjectileModel::shoot() {
  GameModel::world->setLinearVelocity(
      handle, b2Vec2(static_cast<float>(launchVelocity.x), static_cast<float>(launchVelocity.y)));
}

void ProjectileModel::explode(const engine::DisplayObject* view) {
  if (Pool::instance) ShowQueue::particle("explosion", view->x(), view->y());
  ShowQueue::sound(Effects::explosion);
  // The fourth ability sets the strength, and a list too short to hold it counts as level 1.
  int L = GameData::heroAbilities.size() > 3 ? GameData::heroAbilities[3].level : 1;
  int I = GameData::hero.intellect;
  // Each ability level above 1 adds a quarter of the base power and each intellect point above 1 a
  // twentieth: L = 3 and I = 5 give 1 + 0.5 + 0.2 = 1.7 times blastPower.
  int power =
      Numbers::roundToInt32(Blast::blastPower + Blast::blastPower * ((L - 1) * 0.25 + (I - 1) * 0.05));
  Blast::run(GameModel::world->position(handle), power, blastRadius);
  ShowQueue::shakeCamera(50, 0.3);
}

void ProjectileModel::dispose() {}

}  // namespace quorrin
