#include "game/mvc/view/ProjectileView.h"

#include <cmath>
#include <numbers>

#include <box2d/box2d.h>

#include "engine/core/Assert.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/control/Camera.h"
#include "game/display/Image.h"
#include "game/generic/Effects.h"
#include "game/generic/Pool.h"
#include "game/generic/ShowQueue.h"
#include "game/mvc/model/GameModel.h"
#include "game/mvc/model/ProjectileModel.h"
#include "game/mvc/view/GameView.h"
#include "game/soundlite/MSFX.h"

namespace quorrin {

namespace {


double densityFor(int level) {
  switch (level) {
    case 1:
      return 10;
    case 2:
    case 3:
      return 30;
    default:
      return 100;
  }
}

void unfollow() {
  if (auto* view = GameView::instance; view && view->camera) view->camera->unfollow();
}

}  // namespace

ProjectileView::ProjectileView(std::shared_ptr<ProjectileModel> model) : model_(std::move(model)) {
  addChild(model_->asset);
  setTouchable(false);
  align();
  model_->createBody(this, densityFor(model_->level), 0.2, 10);
}

ProjectileView::~ProjectileView() = default;

int ProjectileView::level() const { return model_->level; }
bool ProjectileView::heroShot() const { return model_->heroShot; }
b2Body* ProjectileView::body() const { return GameModel::world ? GameModel::world->body(model_->handle) : nullptr; }
engine::PhysicsHandle ProjectileView::handle() const { return model_->handle; }

void ProjectileView::init(const Shot& shot) {
  collidedWithUnit = false;
  contact_ = false;
  inRage = shot.inRage;
  barrage = shot.barrage;
  explosive_ = shot.explosive;
  consumed_ = false;
  model_->asset->setColor(shot.explosive ? 0xFF8800 : 0xFFFFFF);
  model_->init(this, shot);
  setRotation(shot.rotation);
  if (!frameListener_)
    frameListener_ = addEventListener(engine::EventType::ENTER_FRAME, [this](engine::Event&) { onEnterFrame(); }, this);
}

void ProjectileView::onEnterFrame() {
  if (GameModel::instance && GameModel::instance->gamePaused()) return;
  if (!GameModel::world) return;
  auto& world = *GameModel::world;
  const engine::PhysicsHandle h = model_->handle;
  bool turns = model_->level == 2 || model_->level == 3 || model_->heroShot;
  if (!turns || !world.isAwake(h) || contact_) return;
  b2Vec2 v = world.linearVelocity(h);
  if (v.LengthSquared() <= 100) return;
  double a = std::atan2(v.y, v.x);
  if (!model_->friendly && a >= 0) a -= 2 * std::numbers::pi;
  double angle = 0.05 * a + 0.95 * world.angle(h);
  world.setTransform(h, world.position(h), static_cast<float>(angle));
}

void ProjectileView::hitEffect(const std::string& blockType) {
  ShowQueue::unfollowCamera();
  if (explosive_) {
    consume();
    return;
  }
  contact_ = true;
  const int level = model_->level;
  bool arrow = level == 2 || level == 3 || model_->heroShot;
  if (blockType == "STONE" || blockType == "STONE_LONG" || blockType == "STONE_LONG_SLIM") {
    ShowQueue::sound(level == 1   ? Effects::rockHitsStone
                     : arrow      ? Effects::arrowHitsStone
                     : level == 4 ? Effects::bulletHitsStone
                                  : Effects::cannonballHitsStone);
  } else if (blockType == "WOOD" || blockType == "WOOD_LONG" || blockType == "WOOD_LONG_SLIM" || blockType == "CRATE") {
    ShowQueue::sound(level == 1   ? Effects::rockHitsWood
                     : arrow      ? Effects::arrowHitsWood
                     : level == 4 ? Effects::bulletHitsWood
                                  : Effects::cannonballHitsWood);
  } else if (blockType == "Ground") {
    ShowQueue::sound(Effects::projectileHitsGround);
  }
}

void ProjectileView::consume() {
  // A shot is consumed once, however many contacts report it in one step.
  if (consumed_) return;
  consumed_ = true;
  if (explosive_) model_->explode(this);
  pool = true;
  inPool = true;
}

void ProjectileView::putInPool() {
  unfollow();
  if (frameListener_) removeEventListener(engine::EventType::ENTER_FRAME, frameListener_);
  frameListener_ = 0;
  QUORRIN_ASSERT(GameModel::world, "a battle object goes back to its pool while its world lives");
  if (auto* world = GameModel::world.get()) {
    world->setEnabled(model_->handle, false);
    world->setAwake(model_->handle, false);
  }
  inPool = true;
  QUORRIN_ASSERT(Pool::instance, "a battle object goes back to the pool that made it, while it lives");
  if (Pool::instance) Pool::instance->putBack("Projectile" + std::to_string(model_->level), this);
}

}  // namespace quorrin
