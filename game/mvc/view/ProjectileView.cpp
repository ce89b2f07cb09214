/*
 * Shows one pooled shot and ties it to its physics body. The constructor creates the body once;
 * init then starts each new flight by clearing the flags of the last one. During flight a frame
 * listener steers the body's angle towards its velocity, until hitEffect reports a contact. A hit
 * plays a sound or, for an explosive shot, consumes it; putInPool ends the cycle by disabling the
 * body and handing the view back.
 */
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
b2Body* ProjectileView::body() const { return model_->body; }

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
  // putInPool zeroes the id, so a reused view listens again, while a second init without pooling
  // adds no duplicate listener.
  if (!frameListener_)
    frameListener_ = addEventListener(engine::EventType::ENTER_FRAME, [this](engine::Event&) { onEnterFrame(); }, this);
}

void ProjectileView::onEnterFrame() {
  if (GameModel::instance && GameModel::instance->gamePaused()) return;
  b2Body* b = model_->body;
  bool turns = model_->level == 2 || model_->level == 3 || model_->heroShot;
  if (!turns || !b->IsAwake() || contact_) return;
  b2Vec2 v = b->GetLinearVelocity();
  // At a speed of 10 or less the body keeps its angle, because the direction of a very small
  // velocity is unsteady.
  if (v.LengthSquared() <= 100) return;
  double a = std::atan2(v.y, v.x);
  // Moves the range from (-pi, pi] to [-2 pi, 0), so leftward flight doesn't cross the jump at pi:
  // 3.1 becomes about -3.18, next to -3.1. Without this the blend below would swing the shot the
  // long way round.
  if (!model_->friendly && a >= 0) a -= 2 * std::numbers::pi;
  // Turns a twentieth of the way each frame: from 0 towards -1 gives -0.05, then -0.0975.
  double angle = 0.05 * a + 0.95 * b->GetAngle();
  GameModel::world->setTransform(GameModel::world->handleOf(b), b->GetPosition(), static_cast<float>(angle));
}

void ProjectileView::hitEffect(const std::string& blockType) {
  unfollow();
  if (explosive_) {
    consume();
    return;
  }
  // Stops onEnterFrame from steering, leaving the rotation to the physics until the next init.
  contact_ = true;
  const int level = model_->level;
  bool arrow = level == 2 || level == 3 || model_->heroShot;
  if (blockType == "STONE" || blockType == "STONE_LONG" || blockType == "STONE_LONG_SLIM") {
    // Level 1 is tested first, so it wins over heroShot; levels other than 1 to 4 sound as
    // cannonballs unless heroShot is set.
    MSFX::play(level == 1 ? Effects::rockHitsStone
                          : arrow ? Effects::arrowHitsStone : level == 4 ? Effects::bulletHitsStone : Effects::cannonballHitsStone);
  } else if (blockType == "WOOD" || blockType == "WOOD_LONG" || blockType == "WOOD_LONG_SLIM" || blockType == "CRATE") {
    MSFX::play(level == 1 ? Effects::rockHitsWood
                          : arrow ? Effects::arrowHitsWood : level == 4 ? Effects::bulletHitsWood : Effects::cannonballHitsWood);
  } else if (blockType == "Ground") {
    MSFX::play(Effects::projectileHitsGround);
  }
}

void ProjectileView::consume() {
  // A shot is consumed once, however many contacts report it in one step.
  if (consumed_) return;
  consumed_ = true;
  if (explosive_) {
    model_->explode(this);
    if (auto* view = GameView::instance; view && view->camera) view->camera->shake(50, 0.3);
  }
  // Only flags go up here; the body stays enabled until putInPool, as Box2D forbids enabling or
  // disabling bodies during a step.
  pool = true;
  inPool = true;
}

void ProjectileView::putInPool() {
  unfollow();
  if (frameListener_) removeEventListener(engine::EventType::ENTER_FRAME, frameListener_);
  frameListener_ = 0;
  QUORRIN_ASSERT(GameModel::world, "a battle object goes back to its pool while its world lives");
  if (auto* world = GameModel::world.get()) {
    world->setEnabled(world->handleOf(model_->body), false);
    model_->body->SetAwake(false);
  }
  inPool = true;
  QUORRIN_ASSERT(Pool::instance, "a battle object goes back to the pool that made it, while it lives");
  // The key carries the level, such as "Projectile2", so shots of different levels are stored
  // apart.
  if (Pool::instance) Pool::instance->putBack("Projectile" + std::to_string(model_->level), this);
}

}  // namespace quorrin
