/*
 * Shows one block of the battlefield and ties it to a physics body that its model refers to by
 * handle. The body is made once in the constructor; init() readies the block for each use, and
 * putInPool() switches the body off and hands the block back for reuse. In between, doDamage()
 * applies what BlockDamage works out and calls demolish() when the block breaks. Pictures, sounds
 * and debris go through ShowQueue, while the model's state changes at once.
 */
#include "game/mvc/view/BlockView.h"

#include <box2d/box2d.h>

#include "engine/core/Assert.h"
#include "engine/physics/PhysicsFixtures.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/control/Camera.h"
#include "game/display/Image.h"
#include "game/generic/Blast.h"
#include "game/generic/Effects.h"
#include "game/generic/Particle.h"
#include "game/generic/Pool.h"
#include "game/generic/ShowQueue.h"
#include "game/mvc/model/BlockDamage.h"
#include "game/mvc/model/BlockModel.h"
#include "game/mvc/model/GameModel.h"
#include "game/mvc/view/GameView.h"
#include "game/soundlite/MSFX.h"

namespace quorrin {

namespace {

// Every type not listed, gunpowder among them, gets "explosion".
const char* debrisFor(const std::string& type) {
  if (type == "STONE" || type == "STONE_TRIANGLE") return "stoneParts";
  if (type == "STONE_LONG" || type == "STONE_LONG_SLIM") return "stoneLongParts";
  if (type == "WOOD" || type == "WOOD_TRIANGLE") return "woodParts";
  if (type == "WOOD_LONG" || type == "WOOD_LONG_SLIM") return "woodLongParts";
  if (type == "CRATE") return "crateParts";
  return "explosion";
}

}  // namespace

BlockView::BlockView(std::shared_ptr<BlockModel> model) : model_(std::move(model)) {
  setTouchable(false);
  // The model receives a bare pointer to this view, and must not be null.
  model_->createBody(this);
}

BlockView::~BlockView() = default;

const std::string& BlockView::type() const { return model_->type; }
// Looked up by handle on each call; null when there is no world.
b2Body* BlockView::body() const { return GameModel::world ? GameModel::world->body(model_->handle) : nullptr; }
engine::PhysicsHandle BlockView::handle() const { return model_->handle; }
bool BlockView::exploded() const { return model_->exploded; }

void BlockView::showPicture(bool damagedPicture) {
  removeChildren();
  // A block without a damaged picture keeps showing its normal one.
  auto& picture = damagedPicture && model_->damagedPicture ? model_->damagedPicture : model_->normalPicture;
  addChild(picture);
}

// Undoes whatever the last use left behind: health, flags, picture, angle and the disabled body. A
// width or height of 0 keeps the size the pictures already have. GameModel::world must exist.
void BlockView::init(int width, int height) {
  auto& m = *model_;
  m.health = 100;
  m.damaged = false;
  showPicture(false);
  // Both pictures are resized, so a later change to the damaged one does not alter the block's
  // size.
  for (auto* picture : {m.normalPicture.get(), m.damagedPicture.get()}) {
    if (!picture) continue;
    if (width != 0) picture->setWidth(width);
    if (height != 0) picture->setHeight(height);
  }
  // One over width plus height, not over the area: a 60 x 40 block gives 1 / 100 = 0.01. It has to
  // follow the resizing above.
  m.inv_volume = 1.0 / (m.normalPicture->width() + m.normalPicture->height());
  pool = false;
  inPool = false;
  m.exploded = false;
  m.playSound = true;

  auto& world = *GameModel::world;
  world.setTransform(m.handle, world.position(m.handle), 0);
  // A ramp keeps the fixtures it has; only other blocks get a box of the picture's size.
  if (!m.isRamp()) {
    if (b2Body* b = world.body(m.handle))
      engine::PhysicsFixtures::resizeBox(*b, m.normalPicture->width(), m.normalPicture->height());
  }
  // After the resizing, because the mass depends on the fixtures.
  world.resetMassData(m.handle);
  world.setEnabled(m.handle, true);
  world.setAwake(m.handle, true);
  // The pivot in the middle makes the picture turn about its centre.
  setPivotX(m.normalPicture->width() / 2);
  setPivotY(m.normalPicture->height() / 2);
}

void BlockView::hitEffect() {
  ShowQueue::sound(model_->isStone() ? Effects::stoneBlockHit : Effects::woodBlockHit);
}

// Returns true when the block is gone, whether through this hit or an earlier one. Either flag is
// enough for that, since putInPool() sets only inPool.
bool BlockView::doDamage(const Hit& hit) {
  if (pool || inPool) return true;
  auto& m = *model_;
  // Kept in the model because demolish() takes no hit and reads it from there.
  m.playSound = hit.playSound;
  const auto material = m.type == "GUNPOWDER" ? BlockDamage::Material::Gunpowder
                        : m.isStone()         ? BlockDamage::Material::Stone
                                              : BlockDamage::Material::Wood;
  const BlockDamage::Outcome hurt =
      BlockDamage::of(hit, {material, m.inv_volume, m.smallestOriginVolume, m.health, m.damaged});
  m.damage = hurt.damage;
  m.health = hurt.health;
  switch (hurt.change) {
    case BlockDamage::Change::ShowDamaged:
      ShowQueue::play([this] { showPicture(true); });
      if (m.playSound) ShowQueue::sound(m.isStone() ? Effects::stoneBlockDamaged : Effects::woodBlockDamaged);
      m.damaged = true;
      return false;
    case BlockDamage::Change::Demolish:
      demolish();
      return true;
    case BlockDamage::Change::None:
      break;
  }
  return false;
}

void BlockView::demolish() {
  // A keg touching two enemies in one step must go off once.
  if (pool && inPool) return;
  // Comes before the blast below, so if that reaches this same block, doDamage() and demolish()
  // return at once instead of setting it off again.
  consume();
  auto& m = *model_;
  if (Pool::instance) ShowQueue::particle(debrisFor(m.type), x(), y());
  if (m.playSound) {
    if (m.type == "GUNPOWDER") {
      ShowQueue::sound(Effects::explosion);
    } else {
      ShowQueue::sound(m.isStone() ? Effects::stoneBlockDestroy : Effects::woodBlockDestroy);
    }
  }
  if (m.type == "GUNPOWDER") {
    // Set before the blast runs, so exploded() is already true for anything the blast sets off.
    m.exploded = true;
    Blast::run(GameModel::world->position(m.handle), Blast::blastPower, BlockModel::blastRadius);
    ShowQueue::shakeCamera(50, 0.3);
  }
}

// Only marks the block as gone. The body is left as it is, which is why demolish() can still ask
// for its position afterwards; putInPool() is what disables it.
void BlockView::consume() {
  pool = true;
  inPool = true;
}

void BlockView::putInPool() {
  QUORRIN_ASSERT(GameModel::world, "a battle object goes back to its pool while its world lives");
  if (auto* world = GameModel::world.get()) {
    // The body is switched off before the block is handed back, so a block waiting in the pool
    // takes no part in the physics until init() enables it again.
    world->setEnabled(model_->handle, false);
    world->setAwake(model_->handle, false);
  }
  inPool = true;
  QUORRIN_ASSERT(Pool::instance, "a battle object goes back to the pool that made it, while it lives");
  if (Pool::instance) Pool::instance->putBack(model_->type, this);
}

}  // namespace quorrin
