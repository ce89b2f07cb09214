/*
 * Builds the battle scene once the model reports its assets loaded, then drives it frame by frame.
 * Joining the stage subscribes the view to the model, whose flags, read in update(), lead to the
 * set-up, the fade out, the camera's move to the next battle or the next stretch of ground. A
 * running frame steps the physics world, copies body positions onto the views, pools those marked
 * for it, then moves the camera and the skeletons' clock and runs the checks that report to the
 * controller. The model's stage holds callbacks into this view, so teardown goes through
 * stopListening() and leaveStage().
 */
#include "game/mvc/view/GameView.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/anim/Juggler.h"
#include "engine/app/Engine.h"
#include "engine/core/Runtime.h"
#include "engine/display/Image.h"
#include "engine/physics/PhysicsScale.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Texture.h"
#include "game/Quorrin.h"
#include "game/control/Camera.h"
#include "game/display/AnimationClock.h"
#include "game/environment/WorldRenderer.h"
#include "game/generic/BodyKind.h"
#include "game/generic/BoneFactory.h"
#include "game/generic/Effects.h"
#include "game/generic/GameData.h"
#include "game/generic/ShowQueue.h"
#include "game/interfaces/ModelUpdateProtocol.h"
#include "game/main/Assets.h"
#include "game/main/Game.h"
#include "game/mvc/controller/GameController.h"
#include "game/mvc/model/GameModel.h"
#include "game/mvc/view/BlockView.h"
#include "game/mvc/view/GameUIView.h"
#include "game/mvc/view/ProjectileView.h"
#include "game/mvc/view/UnitView.h"
#include "game/soundlite/MBG.h"
#include "game/utils/Numbers.h"

namespace quorrin {

GameView* GameView::instance = nullptr;
void (*GameView::partDone)(FramePart part) = nullptr;

GameView::GameView(std::shared_ptr<GameController> controller, std::shared_ptr<GameModel> model)
    : model(std::move(model)), controller_(std::move(controller)) {
  instance = this;
  // The model puts what it shows onto these layers and asks this view's camera for its moves.
  BattleStage& stage = this->model->stage;
  // The stage gets raw layer pointers and lambdas over this view. They hold only while the view
  // lives, which is why leaveStage() empties the whole struct.
  stage.mainLayer = mainLayer.get();
  stage.blocksLayer = blocksLayer.get();
  stage.groundX = [this](double x) {
    return groundLayer->globalToLocal(sceneLayer->localToGlobal({x, 0})).x;
  };
  // The camera is made in init(), later than this constructor, so the camera callbacks test for
  // it: before then the height reads 0 and the moves do nothing.
  stage.cameraY = [this] { return camera ? camera->cameraPosition().y : 0.0; };
  stage.moveCameraTo = [this](double x, double y) {
    if (camera) camera->moveTo(x, y, "NONE", true, true);
  };
  // pursueProjectile() skips a direction equal to the stored one. Clearing it lets a new shot be
  // followed even when it leaves the same way as the last.
  stage.shotFired = [this] { followingProjectileDirection.clear(); };
  stage.shakeCamera = [this](int amount, double seconds) {
    if (camera) camera->shake(amount, seconds);
  };
  stage.unfollowCamera = [this] {
    if (camera) camera->unfollow();
  };
  addEventListener(engine::EventType::ADDED_TO_STAGE, [this](engine::Event&) { onAddedToStage(); }, this);
  addEventListener(engine::EventType::REMOVED_FROM_STAGE, [this](engine::Event&) { onRemovedFromStage(); }, this);
}

GameView::~GameView() {
  // Both calls may already have run from tweenOutView() or the removal from the stage. Repeating
  // them is harmless to the listeners, since each id is zeroed once its listener is removed.
  stopListening();
  leaveStage();
}

void GameView::leaveStage() {
  // A newer view may have put itself into instance by now, so only the view still named there
  // clears it.
  if (instance == this) instance = nullptr;
  if (model) model->stage = {};
}

void GameView::onAddedToStage() {
  // A non-zero id means the view is already subscribed, so being added again neither doubles the
  // listener nor runs the model's init() twice.
  if (modelListener_ != 0) return;
  // The listener goes on before init(), so that an update sent from inside that call is still
  // heard.
  modelListener_ = model->addEventListener(Model::UPDATE, [this](engine::Event& event) { update(event); }, this);
  model->init();
}

void GameView::onRemovedFromStage() {
  stopListening();
  leaveStage();
  // The flag keeps a second removal from disposing the model again.
  if (!disposedModel_) {
    disposedModel_ = true;
    model->dispose();
  }
}

void GameView::update(engine::Event&) {
  using ModelUpdateProtocol::takeFlag;
  // The set-up goes first, so that when one update carries several flags the camera and the
  // terrain exist by the time the lines below test for them.
  if (takeFlag(model->assetsLoaded)) init();
  if (takeFlag(model->returnToMenu)) tweenOutView();
  if (takeFlag(model->restartLevel)) tweenOutView(true);
  if (takeFlag(model->moveCameraToNextBattle) && camera) {
    UnitView* rear = nullptr;
    // The rearmost living unit is the one with the smallest x. With living units at 300 and 240
    // and a dead one at 180, the camera follows the one at 240; with none alive it lets go.
    for (auto* unit : model->friendlyUnits) {
      if (unit->alive() && (!rear || unit->x() < rear->x())) rear = unit;
    }
    if (rear) {
      camera->follow(rear, {0.2, 0.5}, false);
    } else {
      camera->unfollow();
    }
  }
  if (takeFlag(model->renderNextGround) && worldRenderer) {
    // Subscribed before next(), so that a completion raised within that call is not missed.
    renderingListener_ = worldRenderer->addEventListener(
        WorldRenderer::RENDERING_COMPLETE, [this](engine::Event&) { onRenderingComplete(); }, this);
    worldRenderer->next();
  }
}

void GameView::onRenderingComplete() {
  if (worldRenderer && renderingListener_) worldRenderer->removeEventListener(WorldRenderer::RENDERING_COMPLETE,
                                                                               renderingListener_);
  // Zeroed before nextBattle(), so that if that call leads to another terrain request, the id
  // stored by it is not wiped here.
  renderingListener_ = 0;
  controller_->nextBattle();
}

namespace {
// The sky's gradient as a picture one row per screen pixel, the colours a shaded quad has at the rows'
// centres: a renderer copies it where it would shade a quad's triangles pixel by pixel.
std::shared_ptr<engine::Image> skyPicture(std::uint32_t top, std::uint32_t bottom, double W, double H) {
  // At least one row, since the row count is the divisor below.
  const int rows = std::max(1, static_cast<int>(std::ceil(H)));
  engine::Bitmap pixels(2, rows);
  for (int y = 0; y < rows; ++y) {
    // Sampled at row centres: four rows give 0.125, 0.375, 0.625 and 0.875, so neither end colour
    // is reached exactly.
    const double t = (y + 0.5) / rows;
    std::uint32_t rgba = 0xFF;
    for (int shift = 16; shift >= 0; shift -= 8) {
      const double a = (top >> shift) & 0xFF, b = (bottom >> shift) & 0xFF;
      // The colours hold red at bit 16, green at 8 and blue at 0. Each channel moves up by 8 bits
      // to make room for the opaque alpha in the low byte. A channel going from 0 to 255 at t =
      // 0.5 gives 127.5, rounded to 128.
      rgba |= static_cast<std::uint32_t>(std::lround(a + (b - a) * t)) << (shift + 8);
    }
    pixels.setPixel(0, y, rgba);
    pixels.setPixel(1, y, rgba);
  }
  auto sky = std::make_shared<engine::Image>(engine::Texture::fromBitmap(std::move(pixels)));
  // Both columns are equal, so stretching the two-pixel picture to the full width adds no change
  // from left to right.
  sky->setWidth(W);
  sky->setHeight(H);
  return sky;
}
}  // namespace

void GameView::init() {
  if (initialised_) return;
  initialised_ = true;
  // Kept so that onEnterFrame() can tell the set-up's own frame and leave it out.
  if (engine::Runtime* runtime = engine::Runtime::current()) setUpFrame_ = runtime->frameCount();
  const double W = Quorrin::stageFullW;
  const double H = Quorrin::stageFullH;

  Effects::init();
  music_ = std::make_unique<Music>();

  // Layers added later lie nearer the front: the sky, the scene, the HUD and last the fader, which
  // has to cover all the others.
  addChild(backgroundLayer);
  addChild(sceneLayer);
  sceneLayer->addChild(backgroundPropsLayer);
  sceneLayer->addChild(groundLayer);
  sceneLayer->addChild(blocksLayer);
  sceneLayer->addChild(mainLayer);
  addChild(UILayer);
  addChild(fader);
  backgroundPropsLayer->setTouchable(false);
  // The ground takes no touches, so that a touch on it reaches the sky and pans.
  groundLayer->setTouchable(false);
  // Room for 128 requests up front, so that walkBodies() does not allocate until more than that
  // many bodies leave in one frame.
  pending_.reserve(128);
  // The sky, the ground, the trees and a resting fort stand still under the units between shots.
  if (auto* engine = engine::Engine::current()) engine->keepStillBelow(mainLayer);

  const auto& colours = GameData::levelBackgrounds.at(static_cast<std::size_t>(GameData::selectedLevelIdx));
  sky_ = skyPicture(colours[0], colours[1], W, H);
  sky_->setName("background");
  backgroundLayer->addChild(sky_);

  ui = std::make_shared<GameUIView>(controller_, model);
  UILayer->addChild(ui);

  faderQuad_ = std::make_shared<engine::Quad>(W, H, 0x000000);
  fader->addChild(faderQuad_);

  // Fractions of the stage become pixel lines for pursueProjectile(). On a stage of 1000 by 600
  // they are 200 and 800 across, 120 and 420 down.
  cameraMoveLeftTrigger = leftCameraPoint * W;
  cameraMoveRightTrigger = rightCameraPoint * W;
  cameraMoveUpTrigger = topCameraPoint * H;
  cameraMoveDownTrigger = bottomCameraPoint * H;
  // Only x matters to markSuddenDeath(), so y stays 0.
  screenCenter = {static_cast<double>(Numbers::roundToInt32(0.5 * W)), 0};

  camera = std::make_shared<Camera>(sceneLayer, engine::Point{0, 0});
  // The area is read from the model at each call, so it moves on with the battle's start. The raw
  // pointer keeps the camera from holding the model alive.
  camera->setAreaSource([m = model.get()] {
    return Camera::Area{static_cast<double>(m->battleAreaStartPosX), GameModel::cameraPositionOffset,
                        GameModel::battleAreaLength};
  });
  // Dividing by the zoom turns screen pixels into scene units: at a scale of 0.5, half of an
  // 800-pixel camera is 400 on the screen and 800 in the scene. The ground height below is then
  // taken at this x, so x0 has to be known before y0.
  double x0 = model->battleAreaStartPosX - GameModel::cameraPositionOffset +
              camera->cameraSize().x * 0.5 / Camera::ZOOM_OUT_SCALE;
  double y0 = model->getGroundHeight(Numbers::toInt32(x0)) - H * 0.2 / Camera::ZOOM_OUT_SCALE;
  model->cameraPosition = {x0, y0};
  camera->setCameraPosition(model->cameraPosition);
  camera->setCameraScale(Camera::ZOOM_OUT_SCALE);

  controller_->setBattleGroundStart();
  WorldRenderer::Site site;
  site.generator = model->worldGenerator.get();
  site.area = [m = model.get()] {
    BattleArea area;
    area.battleAreaStartPosX = m->battleAreaStartPosX;
    area.cameraPositionOffset = GameModel::cameraPositionOffset;
    area.battleAreaLength = GameModel::battleAreaLength;
    area.fortStartOffsetX = GameModel::fortStartOffsetX;
    area.fortAreaLength = GameModel::fortAreaLength;
    area.battleAreaStartGroundPosX = m->battleAreaStartGroundPosX;
    return area;
  };
  site.groundLayer = groundLayer.get();
  site.backgroundPropsLayer = backgroundPropsLayer.get();
  // These point into the model itself. The model is declared before worldRenderer in the class, so
  // at destruction the view lets go of the renderer first.
  site.groundParts = &model->groundParts;
  site.bodies = &model->groundBodies();
  site.level = GameData::selectedLevel;
  site.textures = WorldRenderer::Textures::forLevel(GameData::selectedLevel);
  site.hdScale = Assets::getHDScaleTransform();
  site.pictureScale = Camera::ZOOM_OUT_SCALE;
  // This only marks what lies outside; walkBodies() does the pooling later. Setting inPool at once
  // keeps an object from being marked again, while pool is the request that the walk takes. Bounds
  // are measured in mainLayer for blocks too, so both kinds compare with the same left and right.
  site.poolOutside = [m = model.get(), this](double left, double right) {
    auto outside = [&](engine::DisplayObject& object) {
      return WorldRenderer::outsideArea(object.getBounds(mainLayer.get()).right(), left, right);
    };
    for (auto* enemy : m->enemyUnits) {
      if (!enemy->inPool && outside(*enemy)) enemy->pool = enemy->inPool = true;
    }
    for (auto* block : m->blocks) {
      if (!block->inPool && outside(*block)) block->pool = block->inPool = true;
    }
  };
  worldRenderer = std::make_unique<WorldRenderer>(std::move(site));
  controller_->placeFort();
  model->createFriendlyUnits();
  controller_->moveUnitsToNextBattle();
  MBG::stop(nullptr, false);
  MBG::play(Music::battle);

  // stopListening() lists the same four layers in the same order, because an id in touchListeners_
  // belongs to its layer by index alone.
  engine::DisplayObject* touchLayers[4] = {backgroundLayer.get(), backgroundPropsLayer.get(), blocksLayer.get(),
                                          mainLayer.get()};
  for (int i = 0; i < 4; ++i) {
    touchListeners_[i] =
        touchLayers[i]->addEventListener(engine::EventType::TOUCH, [this](engine::Event& e) { onTouch(e); }, this);
  }
  frameListener_ = addEventListener(
      engine::EventType::ENTER_FRAME,
      [this](engine::Event& e) {
        // The event carries the seconds passed; one without them counts as no time.
        const double* passed = e.dataAs<double>();
        onEnterFrame(passed ? *passed : 0.0);
      },
      this);
  controller_->spawnEnemies();
}

void GameView::onTouch(engine::Event& event) { controller_->screenTouch(this, event); }

void GameView::onEnterFrame(double passedSeconds) {
  // The loop starts on the frame after the set-up, whichever phase the set-up ran in.
  if (engine::Runtime* runtime = engine::Runtime::current(); runtime && runtime->frameCount() == setUpFrame_) return;
  // A paused frame returns before framesRun_ is raised, and the cover's countdown waits too.
  if (model->gamePaused() || !GameModel::world) return;
  ++framesRun_;
  mark(FramePart::Begin);
  stepWorld();
  mark(FramePart::Step);
  walkBodies();
  mark(FramePart::Walk);
  // The camera comes after the walk, so that it follows the positions of this frame's step and not
  // the last one's.
  if (camera) camera->update(passedSeconds);
  mark(FramePart::Camera);
  BoneFactory::advanceClock(passedSeconds);
  mark(FramePart::Skeletons);
  countDownCover();
  if (model->unitsMoving) checkMarchEnd();
  if (model->sleepingCheck) controller_->checkForSleepingBodies();
  if (model->checkProjectilePosition && !model->projectiles.empty()) pursueProjectile();
  markSuddenDeath();
  mark(FramePart::Checks);
}

// What the step's rules ask to show (particles, sounds, health bars, the HUD) plays right after it.
void GameView::stepWorld() {
  ShowQueue::holdDuring([] { GameModel::world->step(); });
}

void GameView::walkBodies() {
  auto& world = *GameModel::world;
  // Pooling waits until the walk is over, so that the walk never sees a body leave under it.
  pending_.clear();
  world.forEachBody([&](const engine::PhysicsBodyState& b) {
    // Static and disabled bodies are passed over whole: their views are not moved and their pool
    // flag is not read.
    if (b.type == b2_staticBody || !b.enabled) return;
    void* owner = world.owner(b.handle);
    if (!owner) return;
    double x = engine::PhysicsScale::toPixels(b.position.x);
    double y = engine::PhysicsScale::toPixels(b.position.y);
    // The owner is an untyped pointer, and the kind is all that tells its class. A body must
    // therefore be registered with the owner type that its case casts to, or the cast gives a
    // wrong object.
    switch (b.handle.kind) {
      case BODY_UNIT: {
        auto* view = static_cast<UnitView*>(owner);
        view->setPosition(x, y);
        view->setRotation(b.angle);
        // The request is cleared as it is queued, so one request pools the object once.
        if (view->pool) {
          view->pool = false;
          pending_.push_back({BODY_UNIT, owner});
        }
        break;
      }
      case BODY_BLOCK: {
        auto* view = static_cast<BlockView*>(owner);
        view->setPosition(x, y);
        view->setRotation(b.angle);
        if (view->pool) {
          view->pool = false;
          pending_.push_back({BODY_BLOCK, owner});
        }
        break;
      }
      case BODY_PROJECTILE: {
        auto* view = static_cast<ProjectileView*>(owner);
        view->setPosition(x, y);
        view->setRotation(b.angle);
        if (view->pool) {
          view->pool = false;
          pending_.push_back({BODY_PROJECTILE, owner});
        }
        break;
      }
      default:
        break;
    }
  });
  for (const auto& item : pending_) {
    switch (item.kind) {
      case BODY_UNIT:
        controller_->poolUnit(static_cast<UnitView*>(item.owner));
        break;
      case BODY_BLOCK:
        controller_->poolBlock(static_cast<BlockView*>(item.owner));
        break;
      case BODY_PROJECTILE:
        controller_->poolProjectile(static_cast<ProjectileView*>(item.owner));
        break;
      default:
        break;
    }
  }
}

// Counts running frames, not seconds, in two stages. From 10 it reaches 0 on the tenth call, takes
// the loading picture away and starts again at 20; on the thirtieth call it starts the fade.
void GameView::countDownCover() {
  if (loading < 0) return;
  --loading;
  if (loading != 0) return;
  if (tweenLoading) {
    if (Game::instance) Game::instance->showLoading(false);
    loading = 20;
    tweenLoading = false;
    return;
  }
  // Below zero the first test returns, so the fade is started once.
  loading = -1;
  if (auto* j = juggler()) {
    // The fader outlives a view that leaves during the fade, so the tween holds it, not the view.
    j->tween(fader, 0.5, {{"alpha", 0.0}})->setOnComplete([f = fader] { f->setVisible(false); });
  }
}

// The march ends when each living unit has stopped; dead ones do not hold it up. With three alive
// and two standing it goes on. With none alive both counts are 0, and the battle starts as well.
void GameView::checkMarchEnd() {
  int living = 0, standing = 0;
  for (auto* unit : model->friendlyUnits) {
    if (!unit->alive()) continue;
    ++living;
    if (!unit->movingUnit) ++standing;
  }
  if (living != standing) return;
  // Cleared before the battle starts, so that the next frame does not end the same march again.
  model->unitsMoving = false;
  // y grows downwards, so the largest y is the lowest block. With no blocks the start value stays
  // and the limit below takes over.
  double yMax = -10000;
  for (auto* block : model->blocks) yMax = std::max(yMax, block->y());
  double h = camera->cameraSize().y * 0.5;
  double top = blocksLayer->localToGlobal({0, yMax}).y + 1.5 * h;
  // The border stays at least half a camera height below the scene's y. With h = 300, a lowest
  // block at 100 on the stage gives 550; if the scene's y is 400, the limit raises that to 700.
  if (top < sceneLayer->y() + h) top = sceneLayer->y() + h;
  camera->setTopBorder(top);
  camera->setBottomBorder(sceneLayer->y());
  if (worldRenderer) worldRenderer->disposeOutOfView();
  controller_->startBattle();
}

// Looks at the first projectile only, and acts when it is past a trigger line and still moving
// outwards. One that is past the line but flying back does not start a follow.
void GameView::pursueProjectile() {
  ProjectileView* projectile = model->projectiles.front();
  if (!projectile->body() || !camera) return;
  engine::Point g = mainLayer->localToGlobal({projectile->x(), projectile->y()});
  b2Vec2 v = GameModel::world->linearVelocity(projectile->handle());
  const double W = Quorrin::stageFullW, H = Quorrin::stageFullH;
  const double L = cameraMoveLeftTrigger, R = cameraMoveRightTrigger, U = cameraMoveUpTrigger,
               D = cameraMoveDownTrigger;
  std::string& d = followingProjectileDirection;
  // The two fractions say where on the screen the shot should sit. For a sideways follow the
  // second is its present height, g.y / H, so 150 on a stage 600 high gives 0.25. The direction is
  // stored so that a shot going on straight left is not followed anew each frame.
  auto follow = [&](double ax, double ay, const char* axis, const char* direction) {
    camera->follow(projectile, {ax, ay}, true, axis);
    d = direction;
  };
  if (g.x < L && v.x < 0 && d != "LEFT") {
    follow(0.2, g.y / H, Camera::HORIZONTAL_AXIS, "LEFT");
  } else if (g.x > R && v.x > 0 && d != "RIGHT") {
    follow(0.8, g.y / H, Camera::HORIZONTAL_AXIS, "RIGHT");
  } else if (g.y < U && v.y < 0) {
    if (g.x < L && v.x < 0 && d != "LEFT-UP") {
      follow(0.2, g.y / H, Camera::ALL_AXIS, "LEFT-UP");
    } else if (g.x > R && v.x > 0 && d != "RIGHT-UP") {
      follow(0.8, g.y / H, Camera::ALL_AXIS, "RIGHT-UP");
    } else if (d != "UP") {
      follow(g.x / W, 0.2, Camera::VERTICAL_AXIS, "UP");
    }
  } else if (g.y > D && v.y > 0) {
    if (g.x < L && v.x < 0 && d != "LEFT-DOWN") {
      follow(0.2, g.y / H, Camera::ALL_AXIS, "LEFT-DOWN");
    } else if (g.x > R && v.x > 0 && d != "RIGHT-DOWN") {
      follow(0.8, g.y / H, Camera::ALL_AXIS, "RIGHT-DOWN");
    } else if (d != "DOWN") {
      follow(g.x / W, 0.7, Camera::VERTICAL_AXIS, "DOWN");
    }
  }
}

void GameView::markSuddenDeath() {
  // The screen's middle expressed in mainLayer coordinates, which are also those of the enemies'
  // x. It shifts as the camera moves, so it is worked out each frame.
  double line = mainLayer->globalToLocal(screenCenter).x;
  for (auto* enemy : model->enemyUnits) {
    if (enemy->alive() && enemy->x() < line) enemy->setSuddenDeath(true);
  }
}

void GameView::tweenOutView(bool restartLevel) {
  fader->setVisible(true);
  if (auto* j = juggler()) {
    // The callback captures only the flag, not the view, so it can still change the state if the
    // view is gone when the fade ends.
    j->tween(fader, 0.5, {{"alpha", 1.0}})->setOnComplete([restartLevel] {
      if (Game::instance) Game::instance->changeState(restartLevel ? Game::GAME_STATE : Game::MAIN_STATE);
    });
  }

  // Takes back the still layers that init() set up, as the scene is about to go.
  if (auto* engine = engine::Engine::current()) engine->keepStillBelow(nullptr);
  if (camera) camera->dispose();
  if (ui) ui->disposeView();
  // The frame and touch listeners go now and not at the fade's end, so the battle stands still
  // while the screen darkens.
  stopListening();
  leaveStage();
}

void GameView::showLoadingCircle(bool show) {
  if (ui) ui->showLoadingCircle(show);
}

void GameView::stopListening() {
  if (worldRenderer && renderingListener_)
    worldRenderer->removeEventListener(WorldRenderer::RENDERING_COMPLETE, renderingListener_);
  renderingListener_ = 0;
  engine::DisplayObject* touchLayers[4] = {backgroundLayer.get(), backgroundPropsLayer.get(), blocksLayer.get(),
                                          mainLayer.get()};
  for (int i = 0; i < 4; ++i) {
    // Before init() these ids are 0 and there is nothing to remove. Zeroing each one afterwards
    // lets the method run any number of times.
    if (touchListeners_[i]) touchLayers[i]->removeEventListener(engine::EventType::TOUCH, touchListeners_[i]);
    touchListeners_[i] = 0;
  }
  if (frameListener_) removeEventListener(engine::EventType::ENTER_FRAME, frameListener_);
  frameListener_ = 0;
  if (modelListener_ && model) model->removeEventListener(Model::UPDATE, modelListener_);
  modelListener_ = 0;
}

}  // namespace quorrin
