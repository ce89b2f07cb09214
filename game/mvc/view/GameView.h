#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/core/Event.h"
#include "engine/display/Quad.h"
#include "game/display/Sprite.h"
#include "game/interfaces/IView.h"

namespace quorrin {

class Camera;
class GameController;
class GameModel;
class GameUIView;
class Music;
class WorldRenderer;

// The battle state's root view: the scene's layers, the camera and the terrain, the HUD, and the
// per-frame loop (one physics step, the body walk, the pools, the camera, the skeletons, the cover
// countdown, the march's end, settling, the pursuit of a shot and the sudden-death line).
class GameView : public Sprite, public IView {
public:
  static GameView* instance;

  GameView(std::shared_ptr<GameController> controller, std::shared_ptr<GameModel> model);
  ~GameView() override;

  void update(engine::Event& event) override;
  bool goBack() override { return false; }
  void tweenOutView(bool restartLevel = false);
  void showLoadingCircle(bool show);

  std::shared_ptr<GameModel> model;
  std::shared_ptr<Camera> camera;
  std::unique_ptr<WorldRenderer> worldRenderer;
  std::shared_ptr<GameUIView> ui;

  std::shared_ptr<Sprite> backgroundLayer = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> sceneLayer = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> backgroundPropsLayer = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> groundLayer = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> blocksLayer = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> mainLayer = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> UILayer = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> fader = std::make_shared<Sprite>();

  int loading = 10;
  bool tweenLoading = true;

  static constexpr double leftCameraPoint = 0.2;
  static constexpr double rightCameraPoint = 0.8;
  static constexpr double topCameraPoint = 0.2;
  static constexpr double bottomCameraPoint = 0.7;
  double cameraMoveLeftTrigger = 0, cameraMoveRightTrigger = 0, cameraMoveUpTrigger = 0,
         cameraMoveDownTrigger = 0;
  std::string followingProjectileDirection;
  engine::Point screenCenter;

  GameController* controller() const { return controller_.get(); }

  // Frames the loop has run (unpaused); for tests and benchmarks.
  long framesRun() const { return framesRun_; }

  // The parts of the battle loop in the order they run. A benchmark that sets `partDone` hears the
  // end of each (Begin: the loop starts); null in the game, where it costs one test per part.
  enum class FramePart { Begin, Step, Walk, Camera, Skeletons, Checks };
  static void (*partDone)(FramePart part);

private:
  void onAddedToStage();
  void onRemovedFromStage();
  void init();
  void onEnterFrame(double passedSeconds);
  static void mark(FramePart part) {
    if (partDone) partDone(part);
  }
  void stepWorld();
  void walkBodies();
  void countDownCover();
  void checkMarchEnd();
  void pursueProjectile();
  void markSuddenDeath();
  void onRenderingComplete();
  void onTouch(engine::Event& event);
  void stopListening();
  // This view no longer shows the battle: GameView::instance and the model's stage let go of it.
  void leaveStage();

  struct PendingPool {
    std::uint16_t kind;
    void* owner;
  };

  std::shared_ptr<GameController> controller_;
  std::unique_ptr<Music> music_;
  std::vector<PendingPool> pending_ = std::vector<PendingPool>(0);
  std::shared_ptr<engine::Quad> sky_;
  std::shared_ptr<engine::Quad> faderQuad_;
  engine::ListenerId modelListener_ = 0;
  engine::ListenerId frameListener_ = 0;
  engine::ListenerId renderingListener_ = 0;
  engine::ListenerId touchListeners_[4] = {};
  bool initialised_ = false;
  bool disposedModel_ = false;
  long framesRun_ = 0;
  std::uint64_t setUpFrame_ = ~std::uint64_t{0};
};

}  // namespace quorrin
