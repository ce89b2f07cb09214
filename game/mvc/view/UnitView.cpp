/*
 * Turns a unit's model state into what the player sees and hears, on two paths. Once per frame,
 * updateFrame moves or settles the body and eases the aiming bone; once per model update, update()
 * consumes the model's requests for the aim overlay, health bar, shots and floating numbers.
 * Decisions about damage, death and enemy turns are passed to the controller, while the model
 * holds the data that all three share. The object is reused: init() must run before each period of
 * play and putInPool() after it, since they attach and detach the listeners and labels.
 */
#include "game/mvc/view/UnitView.h"

#include <cmath>
#include <numbers>

#include <box2d/box2d.h>

#include "engine/app/Engine.h"
#include "engine/core/Assert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/skeleton/Armature.h"
#include "engine/skeleton/ArmatureDisplay.h"
#include "game/Quorrin.h"
#include "game/display/AnimationClock.h"
#include "game/display/Image.h"
#include "game/generic/Effects.h"
#include "game/generic/Particle.h"
#include "game/generic/Pool.h"
#include "game/interfaces/ModelUpdateProtocol.h"
#include "game/main/Assets.h"
#include "game/mvc/controller/UnitController.h"
#include "game/mvc/model/GameModel.h"
#include "game/mvc/model/UnitModel.h"
#include "game/mvc/view/AimView.h"
#include "game/mvc/view/GameView.h"
#include "game/mvc/view/HealthBarView.h"
#include "game/mvc/view/ProjectileView.h"
#include "game/soundlite/MSFX.h"
#include "game/text/TextField.h"
#include "game/utils/Numbers.h"
#include "game/utils/Utilities.h"

namespace quorrin {

namespace {

constexpr double PI = std::numbers::pi;
// What a unit set inactive (its turn over or not yet come) is tinted: lighter than COLOR_NONACTIVE,
// the grey that the model's own tints (a hit, rage) mix in.
constexpr std::uint32_t COLOR_TURN_OVER = 0xAAAAAA;

// Without a GameModel the game counts as running, so a unit still updates outside a battle.
bool paused() { return GameModel::instance && GameModel::instance->gamePaused(); }

}  // namespace

UnitView::UnitView(std::shared_ptr<UnitController> controller, std::shared_ptr<UnitModel> model)
    : controller_(std::move(controller)), model_(std::move(model)) {
  addChild(model_->armature->display());
  auto bounds = model_->armature->display()->getBounds(this);
  // From level 4 on, only the middle half of the figure's width takes touches. With bounds at x =
  // 10 and width 80 the quad is 40 wide; its pivot is its own middle and sits at x = 50, so it
  // covers 30 to 70.
  double touchWidth = model_->level >= 4 ? bounds.width * 0.5 : bounds.width;
  touchArea_ = std::make_shared<engine::Quad>(std::max(1.0, touchWidth), std::max(1.0, bounds.height));
  touchArea_->setAlpha(0);
  touchArea_->setPivotX(touchArea_->width() / 2);
  touchArea_->setPivotY(touchArea_->height() / 2);
  touchArea_->setPosition(bounds.x + bounds.width / 2, bounds.y + bounds.height / 2);
  addChild(touchArea_);

  const double hx = Quorrin::HDScaleFactor.x, hy = Quorrin::HDScaleFactor.y;
  // The pivot offset is mirrored by side. With hx = 2 a level 1 unit gets pivotX -4 when friendly
  // and 4 when hostile; levels 3 and 5 get -6 and 6.
  double side = model_->friendly ? -1 : 1;
  double px = (model_->level == 3 || model_->level == 5) ? 3 * hx : 2 * hx;
  setPivotX(Numbers::roundHalfUp(side * px));
  setPivotY(Numbers::roundHalfUp(-6 * hy));
  // Measured once the armature and touch area are both children; march() adds it to x to choose
  // where the ground angle is sampled.
  halfWidth = width() * 0.5;

  controller_->createBody(this, 1, 0, 5);

  // The coin label and damage number are built once and stay hidden until needed. They are not
  // children of the unit: init() puts them on the battle's main layer, so they don't follow the
  // unit's movement.
  coinLabel_ = std::make_shared<Sprite>();
  auto coin = std::make_shared<Image>(Assets::getTexture("Coin"));
  coinLabel_->addChild(coin);
  coinText_ = std::make_shared<TextField>(100, 20, "", "Verdana", 36, 0xFFD700, TextField::BITMAP_NUMBER_FONT_RESIZED,
                                          true);
  coinLabel_->addChild(coinText_);
  coinLabel_->setVisible(false);
  damageText_ = std::make_shared<TextField>(100, 20, "", "Verdana", 30, 0xDD0000,
                                            TextField::BITMAP_NUMBER_FONT_RESIZED, true);
  damageText_->setVisible(false);
}

// The health bar's fade calls back into this object, so it must be cancelled before the object
// goes. The aim overlay's fade needs no such care, as its callback holds only the overlay itself.
UnitView::~UnitView() {
  if (auto* j = juggler()) {
    j->removeTweens(coinLabel_.get());
    j->removeTweens(damageText_.get());
    j->removeTweens(healthBarView_.get());
  }
}

b2Body* UnitView::body() const { return GameModel::world ? GameModel::world->body(model_->handle) : nullptr; }
engine::PhysicsHandle UnitView::handle() const { return model_->handle; }
bool UnitView::alive() const { return model_->alive; }
bool UnitView::active() const { return model_->active; }
bool UnitView::friendly() const { return model_->friendly; }
bool UnitView::suddenDeath() const { return model_->suddenDeath; }
void UnitView::setSuddenDeath(bool value) { model_->suddenDeath = value; }

void UnitView::setActive(bool value) {
  model_->active = value;
  model_->setUnitColor(value ? COLOR_NORMAL : COLOR_TURN_OVER);
}

// Readies the unit for a period of play, whether it is new or comes from the pool. The
// controller's set-up comes first, because the body angle read next should be the one it leaves.
void UnitView::init(double initRotation) {
  controller_->init(this, initRotation);
  // Starts the level 5 tilt smoothing in march() from the body's present angle rather than from
  // one left by an earlier use.
  if (body()) previousBodyAngle_ = GameModel::world->angle(model_->handle);
  // The selection glow: the framework's default yellow for the player's side, dark red for the enemy.
  glowColor_ = friendly() ? 0xFFFF00 : 0xAA0000;
  model_->armature->display()->makeGlow(glowColor_, GLOW_BLUR, GLOW_STRENGTH);
  model_->armature->display()->showGlow(false);
  glowOn_ = false;
  movingUnit = false;
  // The first idle fidget comes after 600 to 1200 counted frames, drawn at random so that units
  // don't all move together.
  movementTrigger_ = 600 + Numbers::toInt32(Utilities::randomRange(0, 600));
  movementCounter_ = 0;
  if (auto* view = GameView::instance) {
    view->mainLayer->addChild(coinLabel_);
    view->mainLayer->addChild(damageText_);
  }
  // A listener id of 0 means not attached. The checks keep a second init() without putInPool()
  // from attaching a handler twice, which would run every frame step and model request twice.
  if (!touchListener_)
    touchListener_ = addEventListener(engine::EventType::TOUCH, [this](engine::Event& e) { controller_->unitTouch(this, e); },
                                      this);
  if (!frameListener_)
    frameListener_ = addEventListener(engine::EventType::ENTER_FRAME, [this](engine::Event&) { updateFrame(); }, this);
  if (!modelListener_)
    modelListener_ = model_->addEventListener(Model::UPDATE, [this](engine::Event& e) { update(e); }, this);
}

// While the unit marches only the flag is set; march() calls this again on arrival, and then the
// unit comes to the front and glows.
void UnitView::selectUnit() {
  selectedUnit = true;
  if (movingUnit) return;
  if (auto* parent = this->parent()) parent->moveToTop(this);
  glowOn_ = true;
  model_->armature->display()->showGlow(true);
}

// A temporary deselection hides the glow but keeps selectedUnit, which lets march() restore the
// selection at the end. The touch is cancelled in both cases.
void UnitView::deselectUnit(bool temporarily) {
  if (!temporarily) selectedUnit = false;
  glowOn_ = false;
  model_->armature->display()->showGlow(false);
  controller_->cancelTouch();
}

// Sets the goal that march() works towards frame by frame. The march only runs towards larger x: a
// goal at or left of the present x ends it on the next unpaused frame.
void UnitView::moveTo(std::int32_t posX) {
  deselectUnit(true);
  moveToX = posX;
  movingUnit = true;
  model_->animate("static");
  model_->animate("run");
}

void UnitView::beginShooting() { controller_->beginShooting(); }

// A dead unit's rage can be neither switched on nor off; the explosive shot below has no such
// check.
void UnitView::applyRage(bool enable) {
  if (alive()) controller_->applyRage(enable);
}

void UnitView::applyExplosiveShot(bool enable) { controller_->applyExplosiveShot(enable); }

bool UnitView::doDamage(const Hit& hit) { return controller_->doDamage(hit); }

// The pool flags are set before the kill, so updateFrame() already returns early for this unit. A
// unit that is already dead is only flagged, not killed again.
void UnitView::consume() {
  pool = true;
  inPool = true;
  if (alive()) controller_->kill();
}

void UnitView::resumeStopTimers(bool gamePaused) { model_->resumeStopTimers(gamePaused); }

// Falls are looked for only when the unit is not marching, since a march changes the height as
// well. The model's kill request comes last, after the frame's movement and aiming.
void UnitView::updateFrame() {
  if (paused() || inPool) return;
  if (movingUnit) {
    march();
  } else {
    detectFall();
  }
  fidget();
  easeAim();
  if (ModelUpdateProtocol::takeFlag(model_->killUnit)) controller_->kill();
}

void UnitView::march() {
  QUORRIN_ASSERT(body(), "a unit's body is built with it");
  if (!body()) return;
  auto& world = *GameModel::world;
  const engine::PhysicsHandle h = model_->handle;
  if (x() < moveToX) {
    b2Vec2 v = world.linearVelocity(h);
    if (v.x < model_->runningSpeed) {
      // The push is stronger vertically near full speed. With runningSpeed 30, a speed of 15 gets
      // the impulse (10, -2), 25 gets (10, -6), and 30 or more gets none.
      float up = v.x < model_->runningSpeed - 10 ? -2.0f : -6.0f;
      world.applyLinearImpulse(h, b2Vec2(10.0f, up), world.worldCenter(h));
    }
  } else {
    // Must be cleared before selectUnit(), which does nothing but set its flag while movingUnit is
    // true.
    movingUnit = false;
    world.setLinearVelocity(h, b2Vec2(0, 0));
    if (selectedUnit) selectUnit();
    model_->animate(model_->level == 5 ? "stopRun" : "static");
    // Takes the arrival height as the reference, so that height gained or lost on the march is not
    // read as a fall by detectFall().
    preAssetY_ = Numbers::toInt32(y());
  }
  if (model_->level == 5 && GameModel::instance) {
    // Level 5 tilts with the ground, but each frame takes only 5% of the new angle. From 0 over
    // ground at 0.2 the body turns to 0.01, then 0.0195, which smooths out bumps.
    double angle = 0.05 * GameModel::instance->getGroundAngle(Numbers::toInt32(x() + halfWidth)) +
                   0.95 * previousBodyAngle_;
    world.setTransform(h, world.position(h), static_cast<float>(angle));
    previousBodyAngle_ = angle;
  }
}

// Any change of the whole-number height counts as falling, upwards too, and the first frame
// without a change counts as landing. An enemy in its shooting phase is still tracked, but keeps
// its animation so the shot isn't interrupted.
void UnitView::detectFall() {
  std::int32_t wholeY = Numbers::toInt32(y());
  bool shooting = !friendly() && model_->enemyInShootingPhase();
  if (wholeY != preAssetY_) {
    if (!falling_) {
      falling_ = true;
      if (!shooting) model_->animate("fall");
    }
    preAssetY_ = wholeY;
  } else if (falling_) {
    falling_ = false;
    if (alive() && !shooting) model_->animate("static");
  }
}

// The counter restarts even when the unit was busy at the trigger; the fidget is then skipped, not
// postponed.
void UnitView::fidget() {
  if (++movementCounter_ < movementTrigger_) return;
  if (model_->animation == "static" || model_->armature->currentAnimation() == "static") model_->animate("move");
  movementTrigger_ = 600 + Numbers::toInt32(Utilities::randomRange(0, 600));
  movementCounter_ = 0;
}

void UnitView::easeAim() {
  engine::Bone* bone = model_->movingPart;
  if (!bone) return;
  double current = bone->nodeRotation();
  if (selectedUnit && model_->allowRotation) {
    // Each frame covers 30% of the remaining way. From 0 towards 1 the bone goes to 0.3, 0.51,
    // 0.657. An unselected unit keeps easing only while the bone is more than 0.01 from zero.
    bone->setNodeRotation(0.3 * model_->movingPartRotation + 0.7 * current);
    if (model_->allowAimAnimation) model_->armature->play("aim");
  } else if (std::abs(current) > 0.01) {
    bone->setNodeRotation(0.3 * model_->movingPartRotation + 0.7 * current);
  }
}

engine::Point UnitView::toParent(engine::Point unitPoint) const {
  auto global = localToGlobal(unitPoint);
  auto* p = parent();
  return p ? p->globalToLocal(global) : global;
}

// The spot for floating numbers, 70% of the armature's height above the centre: a centre at y =
// -20 and a height of 100 give -90. It is converted to main layer coordinates because the labels
// live there.
engine::Point UnitView::numbersPoint() const {
  double h = model_->armature->display()->height();
  engine::Point local{model_->centerPoint.x, model_->centerPoint.y - 0.7 * h};
  if (auto* view = GameView::instance) return view->mainLayer->globalToLocal(localToGlobal(local));
  return local;
}

void UnitView::update(engine::Event&) {
  using ModelUpdateProtocol::takeFlag;
  // The request is reset to IDLE before it is carried out, so later updates don't repeat it.
  if (model_->aimState == WindowState::OPEN) {
    model_->aimState = WindowState::IDLE;
    openAim();
  } else if (model_->aimState == WindowState::CLOSE) {
    model_->aimState = WindowState::IDLE;
    closeAim();
  }
  // An OPEN that can't be met yet, because a bar is still shown, is not reset and so stays
  // pending.
  if (model_->healthBarState == WindowState::OPEN && !healthBarShown_ && alive()) {
    model_->healthBarState = WindowState::IDLE;
    openHealthBar();
  } else if (model_->healthBarState == WindowState::CLOSE && healthBarShown_) {
    model_->healthBarState = WindowState::IDLE;
    closeHealthBar();
  }
  // The animation name is cleared after use so that the aiming sound plays once per request.
  // Levels 3 and 4 have none.
  if (model_->animation == "readyAim") {
    switch (model_->level) {
      case 1:
        MSFX::play(friendly() ? Effects::heroAimRock : Effects::enemyAimRock);
        break;
      case 2:
        MSFX::play(Effects::aimBow);
        break;
      case 5:
        MSFX::play(Effects::aimCannon);
        break;
      default:
        break;
    }
    model_->animation.clear();
  }
  if (takeFlag(model_->shootProjectile)) spawnShot();
  controller_->enemyStep(this);
  if (takeFlag(model_->showCoins)) showCoins();
  if (takeFlag(model_->showDamage)) showDamage();
}

void UnitView::openAim() {
  if (aimShown_) closeAim();
  // One overlay per unit, re-armed at every open; a fade-out still running ends here.
  if (!aimView_) aimView_ = std::make_shared<AimView>(controller_, model_);
  if (auto* j = juggler()) j->removeTweens(aimView_.get());
  aimView_->removeFromParent();
  aimView_->arm();
  aimView_->setScale(Assets::getHDScaleTransform());
  const engine::Point range = aimView_->rangeSize();
  // Puts the overlay's point (range.x, range.y / 2) on the unit's centre; a range of 200 by 120 is
  // pinned at (200, 60).
  aimView_->setPivotX(range.x);
  aimView_->setPivotY(range.y / 2);
  aimView_->setPosition(model_->centerPoint.x, model_->centerPoint.y);
  aimView_->setAlpha(0);
  addChild(aimView_);
  aimShown_ = true;
  if (auto* j = juggler()) j->tween(aimView_, 0.2, {{"alpha", 1.0}});
}

void UnitView::closeAim() {
  if (!aimShown_ || !aimView_) return;
  // Unlike the health bar, the overlay counts as closed as soon as its fade begins, so aimView()
  // is null during the fade.
  aimShown_ = false;
  auto aim = aimView_;
  aim->disposeView();
  if (auto* j = juggler()) {
    j->removeTweens(aim.get());
    j->tween(aim, 0.2, {{"alpha", 0.0}})->setOnComplete([aim] { aim->removeFromParent(); });
  } else {
    aim->removeFromParent();
  }
}

void UnitView::openHealthBar() {
  // One bar per unit, re-armed at every open.
  if (!healthBarView_) healthBarView_ = std::make_shared<HealthBarView>(controller_, model_);
  healthBarView_->arm();
  healthBarView_->setScale(Assets::getHDScaleTransform());
  const engine::Point background = healthBarView_->backgroundSize();
  healthBarView_->setPivotX(background.x / 2);
  healthBarView_->setPivotY(background.y / 2);
  double h = model_->armature->display()->height();
  healthBarView_->setPosition(model_->centerPoint.x, model_->centerPoint.y - 0.7 * h);
  healthBarView_->setAlpha(0);
  addChild(healthBarView_);
  healthBarShown_ = true;
  if (auto* j = juggler()) j->tween(healthBarView_, 0.2, {{"alpha", 1.0}});
}

// A fading bar still counts as shown until it is gone, so that a hit during the fade does not
// build a second bar over it: its "OPEN" waits for an update after the removal.
void UnitView::closeHealthBar() {
  if (!healthBarShown_ || !healthBarView_ || healthBarFading_) return;
  auto* j = juggler();
  if (!j) {
    removeHealthBar();
    return;
  }
  healthBarFading_ = true;
  auto bar = healthBarView_;
  // Ends a fade-in still running, which would otherwise pull alpha the other way.
  j->removeTweens(bar.get());
  j->tween(bar, 0.2, {{"alpha", 0.0}})->setOnComplete([this, bar] {
    if (healthBarView_ == bar) removeHealthBar();
  });
}

// Only detaches the bar and clears both flags; the object is kept for the next opening.
void UnitView::removeHealthBar() {
  if (healthBarView_) healthBarView_->removeFromParent();
  healthBarShown_ = healthBarFading_ = false;
}

void UnitView::spawnShot() {
  auto* game = GameModel::instance;
  auto* pool = Pool::instance;
  auto* parentLayer = dynamic_cast<engine::DisplayObjectContainer*>(parent());
  QUORRIN_ASSERT(game && pool && parentLayer, "a unit shoots only in play, inside a battle");
  if (!game || !pool || !parentLayer) return;
  const double hx = Quorrin::HDScaleFactor.x, hy = Quorrin::HDScaleFactor.y;
  const std::string key = "Projectile" + std::to_string(model_->level);
  // Starts one projectile from a point in the unit's own coordinates, converted to the parent's,
  // and returns that scene point for the muzzle flash. Rage and explosive state are read from the
  // model at this moment.
  auto launch = [&](engine::Point unitPoint, double rotation, engine::Point velocity, bool heroShot) {
    const Shot shot{.rotation = rotation,
                    .velocity = velocity,
                    .friendly = friendly(),
                    .heroShot = heroShot,
                    .inRage = model_->inRage,
                    .explosive = model_->explosiveShot};
    const engine::Point scene = toParent(unitPoint);
    return game->launchProjectile(key, shot, scene, parentLayer) ? scene : engine::Point{};
  };
  auto muzzle = [&](engine::Point at) {
    auto* particle = pool->takeParticle("muzzle");
    if (particle) {
      double angle = friendly() ? model_->movingPartRotation : model_->movingPartRotation + PI;
      particle->init(at.x, at.y, angle);
    }
  };

  // Level 4 fires three projectiles with the same velocity from scattered points: with hx = hy =
  // 2, x shifts by 0 to 40 and y by -20 to 20. They share one sound and one flash, placed at the
  // last one, and never count as hero shots.
  if (model_->level == 4) {
    engine::Point last;
    for (int i = 0; i < 3; ++i) {
      engine::Point p{model_->projectilePosition.x + Utilities::randomRange(0, 20 * hx),
                      model_->projectilePosition.y + Utilities::randomRange(-10 * hy, 10 * hy)};
      last = launch(p, model_->movingPartRotation, model_->linearVelocity, false);
    }
    MSFX::play(Effects::releaseBullets);
    muzzle(last);
  } else {
    engine::Point velocity = model_->linearVelocity;
    double rotation = model_->movingPartRotation;
    // The player's level 5 shot follows the body's tilt as well as the aim, at unchanged speed. A
    // velocity of (3, 4) has speed 5; a tilt of 0.1 and an aim of -0.6 give direction -0.5, so
    // about (4.39, -2.40).
    if (friendly() && model_->level == 5 && body()) {
      double speed = std::hypot(velocity.x, velocity.y);
      double direction = GameModel::world->angle(model_->handle) + model_->movingPartRotation;
      velocity = {speed * std::cos(direction), speed * std::sin(direction)};
    }
    // Mirrors the angle left to right: its cosine changes sign and its sine stays the same.
    if (!friendly()) rotation = -model_->movingPartRotation - PI;
    engine::Point at = launch(model_->projectilePosition, rotation, velocity, model_->hero);
    switch (model_->level) {
      case 1:
        MSFX::play(Effects::releaseRock);
        break;
      case 2:
        MSFX::play(Effects::releaseArrow);
        break;
      case 3:
        MSFX::play(Effects::releaseCrossbow);
        break;
      case 5:
        MSFX::play(Effects::releaseCannonBall);
        muzzle(at);
        break;
      default:
        break;
    }
  }
  game->usingAbility = false;
  game->projectileFired();
  // Rage and the explosive shot last for one firing. They are switched off only after the
  // launches, so all three level 4 projectiles carry them.
  if (model_->inRage) applyRage(false);
  if (model_->explosiveShot) applyExplosiveShot(false);
}

void UnitView::showCoins() {
  coinText_->setText(Utilities::applyCommas(model_->coinsRetrieved));
  auto coin = coinLabel_->getChildAt(0);
  coinText_->align("left", "center");
  coinText_->place(coin->width() + 3 * Quorrin::HDScaleFactor.x, coin->height() / 2);
  // The text's width varies with the amount, so the label is centred anew each time.
  coinLabel_->setPivotX(coinLabel_->width() / 2);
  coinLabel_->setPivotY(coinLabel_->height() / 2);
  engine::Point p = numbersPoint();
  coinLabel_->setPosition(p.x, p.y);
  coinLabel_->setAlpha(1);
  coinLabel_->setVisible(true);
  auto* j = juggler();
  if (!j) return;
  // Drops the animation of an earlier reward, whose last step would hide the label while it shows
  // the new amount.
  j->removeTweens(coinLabel_.get());
  auto label = coinLabel_;
  // Rises 100 units in 0.7 s, then fades in 0.3 s. The callbacks hold the label, not the unit.
  j->tween(label, 0.7, {{"y", p.y - 100}}, "easeOutBack")->setOnComplete([label] {
    if (auto* jj = juggler()) {
      jj->tween(label, 0.3, {{"alpha", 0.0}})->setOnComplete([label] {
        label->setVisible(false);
        label->setAlpha(1);
      });
    }
  });
}

void UnitView::showDamage() {
  damageText_->setText(std::to_string(model_->damageReceived));
  damageText_->align("center", "center");
  engine::Point p = numbersPoint();
  damageText_->setPosition(p.x, p.y - 50);
  // The number pops from 0.3 to full size, slightly overshooting on the way, before it fades. A
  // new hit restarts this from the beginning.
  damageText_->setScale(0.3);
  damageText_->setAlpha(1);
  damageText_->setVisible(true);
  auto* j = juggler();
  if (!j) return;
  j->removeTweens(damageText_.get());
  auto text = damageText_;
  j->tween(text, 0.5, {{"scale", 1.0}}, "easeOutBack")->setOnComplete([text] {
    if (auto* jj = juggler()) {
      jj->tween(text, 0.3, {{"alpha", 0.0}})->setOnComplete([text] {
        text->setVisible(false);
        text->setAlpha(1);
      });
    }
  });
}

// Undoes what init() attached and clears what is on screen. Handing the unit to the pool comes
// last, once nothing from this use can still reach it through its listeners.
void UnitView::putInPool() {
  controller_->putInPool();
  if (touchListener_) removeEventListener(engine::EventType::TOUCH, touchListener_);
  if (frameListener_) removeEventListener(engine::EventType::ENTER_FRAME, frameListener_);
  if (modelListener_) model_->removeEventListener(Model::UPDATE, modelListener_);
  touchListener_ = frameListener_ = modelListener_ = 0;
  deselectUnit();
  if (auto* j = juggler()) {
    j->removeTweens(coinLabel_.get());
    j->removeTweens(damageText_.get());
    j->removeTweens(healthBarView_.get());
  }
  coinLabel_->removeFromParent();
  damageText_->removeFromParent();
  coinLabel_->setVisible(false);
  damageText_->setVisible(false);
  // Called directly because the fade that would have done it has just been cancelled; otherwise
  // the bar would stay marked as fading.
  removeHealthBar();
  if (aimView_) {
    aimView_->disposeView();
    aimView_->removeFromParent();
  }
  aimShown_ = false;
  // Drops pending requests, so that the next use doesn't open an overlay or bar asked for in this
  // one.
  model_->aimState = model_->healthBarState = WindowState::IDLE;
  inPool = true;
  QUORRIN_ASSERT(Pool::instance, "a battle object goes back to the pool that made it, while it lives");
  if (Pool::instance) Pool::instance->putBack(model_->poolKey(), this);
}

}  // namespace quorrin
