#include "game/mvc/model/ProjectileModel.h"

#include <vector>

#include <box2d/box2d.h>

#include "engine/display/DisplayObject.h"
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
#include "game/main/Assets.h"
#include "game/mvc/model/GameModel.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/Numbers.h"

namespace quorrin {

const int ProjectileModel::blastRadius = Numbers::roundToInt32(150 * Quorrin::HDScaleFactor.x / 30.0);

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

void ProjectileModel::createBody(ProjectileView* view, double density, double bounce, double friction) {
  auto& world = *GameModel::world;
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.bullet = true;
  def.enabled = false;
  if (level >= 2 && level <= 3) def.angularDamping = 1;
  if (level >= 4) def.angularDamping = 4;
  body = world.body(world.createBody(def, BODY_PROJECTILE, view));
  b2FixtureDef material;
  material.density = static_cast<float>(density);
  material.restitution = static_cast<float>(bounce);
  material.friction = static_cast<float>(friction);
  material.filter = CollisionFilter::forKind(CollisionFilter::Kind::HeroProjectile);
  if (level <= 3) {
    const auto& table = level == 1 ? ShapeData::rockData : level == 2 ? ShapeData::arrowData : ShapeData::crossbowArrowData;
    ShapeData::addFixtures(*body, table, material);
  } else {
    b2CircleShape circle;
    circle.m_radius = static_cast<float>(asset->width() / 2 / 30.0);
    b2FixtureDef made = ShapeData::fixture(material, circle);
    body->CreateFixture(&made);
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
  auto handle = world.handleOf(body);
  world.setFilter(handle, CollisionFilter::forKind(friendly ? CollisionFilter::Kind::HeroProjectile
                                                            : CollisionFilter::Kind::EnemyProjectile));
  world.setTransform(handle, body->GetPosition(), static_cast<float>(shot.rotation));
  world.setEnabled(handle, true);
  body->SetAwake(true);
  body->SetAngularVelocity(0);
  shoot();
}

void ProjectileModel::shoot() {
  body->SetLinearVelocity(b2Vec2(static_cast<float>(launchVelocity.x), static_cast<float>(launchVelocity.y)));
}

void ProjectileModel::explode(const engine::DisplayObject* view) {
  if (auto* pool = Pool::instance) {
    if (auto* particle = pool->takeParticle("explosion")) particle->init(view->x(), view->y());
  }
  MSFX::play(Effects::explosion);
  int L = GameData::heroAbilities.size() > 3 ? GameData::heroAbilities[3].level : 1;
  int I = GameData::hero.intellect;
  int power =
      Numbers::roundToInt32(Blast::blastPower + Blast::blastPower * ((L - 1) * 0.25 + (I - 1) * 0.05));
  Blast::run(body->GetPosition(), power, blastRadius);
}

void ProjectileModel::dispose() {}

}  // namespace quorrin
