/*
 * Runs a whole engine without a window: input is injected into the headless platform, frames are
 * stepped by hand, and the results are read from event logs, from the backend's count of finished
 * frames or from its pixels. Injected input waits until the next frame, so a test injects,
 * advances and then checks. An engine is the current one while it lives, and the test that needs
 * two ends the first before it builds the second. The last test instead opens the SDL platform and
 * expects it to fail.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/app/SdlPlatform.h"
#include "engine/display/Image.h"
#include "engine/display/MovieClip.h"
#include "engine/display/Quad.h"
#include "engine/display/Sprite.h"
#include "engine/display/Stage.h"
#include "engine/input/Keyboard.h"
#include "engine/input/KeyboardEvent.h"
#include "engine/input/TouchEvent.h"
#include "engine/input/TouchProcessor.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

// Each call makes its own manual clock, so no time carries over between tests, and returns the
// config by value, so a caller can still change it, as the drawing test does with the stage
// colour.
EngineConfig headlessConfig(int w = 320, int h = 240) {
  EngineConfig c;
  c.headless = true;
  c.width = w;
  c.height = h;
  c.clock = std::make_shared<ManualClock>();
  return c;
}

}  // namespace

TEST(Engine, AFrameRunsInputTimersEnterFrameAnimationAndRenderInOrder) {
  Engine engine(headlessConfig());
  std::vector<std::string> log;
  engine.stage().addEventListener(EventType::KEY_DOWN, [&](Event&) { log.push_back("input"); });
  // One frame length for the timer and 1/60 second for the delayed call make both fall due in the
  // first frame, so a single frame shows the order of all the stages.
  engine.runtime().setTimeout([&] { log.push_back("timer"); }, Runtime::FRAME_MS);
  auto q = engine.stage().addChild(std::make_shared<Quad>(10, 10));
  q->addEventListener(EventType::ENTER_FRAME, [&](Event&) { log.push_back("enterFrame"); });
  engine.juggler().delayCall([&] { log.push_back("juggler"); }, 1.0 / 60);
  engine.headless().injectKey(Keyboard::SPACE, true);

  auto* backend = dynamic_cast<HeadlessBackend*>(engine.backend());
  ASSERT_NE(backend, nullptr);
  EXPECT_EQ(backend->framesFinished(), 0u);
  engine.runtime().advanceFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"input", "timer", "enterFrame", "juggler"}));
  EXPECT_EQ(backend->framesFinished(), 1u);
  EXPECT_EQ(engine.stage().stageWidth(), 320);
}

TEST(Engine, CurrentIsTheLiveEngineOnly) {
  EXPECT_EQ(Engine::current(), nullptr);
  {
    Engine engine(headlessConfig());
    EXPECT_EQ(Engine::current(), &engine);
    EXPECT_EQ(engine.driverName(), "headless (software)");
  }
  EXPECT_EQ(Engine::current(), nullptr);
}

TEST(Engine, BackKeyLeavesTheApplicationUnlessPrevented) {
  {
    Engine engine(headlessConfig());
    // Neither another key nor the release of BACK asks for an exit; the press does.
    engine.headless().injectKey(Keyboard::SPACE, true);
    engine.headless().injectKey(Keyboard::BACK, false);
    engine.runtime().advanceFrames(1);
    EXPECT_FALSE(engine.runtime().exitRequested());
    engine.headless().injectKey(Keyboard::BACK, true);
    engine.runtime().advanceFrames(1);
    EXPECT_TRUE(engine.runtime().exitRequested());
  }
  Engine engine(headlessConfig());
  int codes = 0;
  engine.stage().addEventListener(EventType::KEY_DOWN, [&](Event& e) {
    codes = static_cast<KeyboardEvent&>(e).keyCode();
    e.preventDefault();
  });
  engine.headless().injectKey(Keyboard::BACK, true);
  engine.runtime().advanceFrames(1);
  EXPECT_EQ(codes, Keyboard::BACK);
  EXPECT_FALSE(engine.runtime().exitRequested());
}

TEST(Engine, RunHonoursAnExitAfterTheFrameThatAskedForIt) {
  Engine engine(headlessConfig());
  std::vector<std::string> log;
  engine.stage().addEventListener(EventType::ENTER_FRAME, [&](Event&) {
    log.push_back("enterFrame");
    engine.runtime().requestExit();
  });
  struct Probe : IAnimatable {
    std::vector<std::string>* log;
    explicit Probe(std::vector<std::string>* l) : log(l) {}
    void advanceTime(double) override { log->push_back("juggler"); }
  };
  engine.juggler().add(std::make_shared<Probe>(&log));
  engine.run();
  // run() returns by itself here: the exit asked for in enterFrame lets the juggler have its turn,
  // and no second frame begins.
  EXPECT_EQ(log, (std::vector<std::string>{"enterFrame", "juggler"}));
  EXPECT_EQ(engine.runtime().frameCount(), 1u);
}

TEST(Engine, StoppedEngineOnlyPollsInputAndLifecycleReachesTheRuntime) {
  Engine engine(headlessConfig());
  std::vector<std::string> log;
  engine.runtime().addEventListener(EventType::DEACTIVATE, [&](Event&) {
    log.push_back("deactivate");
    engine.stop();
  });
  engine.runtime().addEventListener(EventType::ACTIVATE, [&](Event&) {
    log.push_back("activate");
    engine.start();
  });
  int enterFrames = 0;
  engine.stage().addEventListener(EventType::ENTER_FRAME, [&](Event&) { ++enterFrames; });
  auto* backend = dynamic_cast<HeadlessBackend*>(engine.backend());

  engine.headless().injectTouch(1, TouchPhase::BEGAN, 5, 5);
  engine.runtime().advanceFrames(1);
  EXPECT_EQ(engine.touches().currentTouches().size(), 1u);
  engine.headless().injectDeactivate();
  // The stop comes with the input of the first of these five frames, ahead of its enterFrame, so
  // both counts stay at 1. Input is still polled while stopped; otherwise the activation below
  // could never restart the engine.
  engine.runtime().advanceFrames(5);
  EXPECT_EQ(enterFrames, 1);
  EXPECT_EQ(backend->framesFinished(), 1u);
  engine.headless().injectActivate();
  engine.runtime().advanceFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"deactivate", "activate"}));
  EXPECT_EQ(enterFrames, 2);
  // The background cancelled the touch that was down.
  EXPECT_TRUE(engine.touches().currentTouches().empty());
}

TEST(Engine, DeviceResetRestoresTexturesThenAnnouncesTheNewContext) {
  Engine engine(headlessConfig());
  int contexts = 0;
  engine.addEventListener(EventType::CONTEXT3D_CREATE, [&](Event&) { ++contexts; });
  engine.headless().injectDeviceReset();
  EXPECT_EQ(contexts, 0);  // delivered with the next frame's input
  engine.runtime().advanceFrames(1);
  EXPECT_EQ(contexts, 1);
}

TEST(Engine, InjectedTouchesAndKeepAwakeReachTheirPlaces) {
  Engine engine(headlessConfig());
  auto q = engine.stage().addChild(std::make_shared<Quad>(50, 50));
  std::vector<std::string> phases;
  q->addEventListener(EventType::TOUCH, [&](Event& e) {
    for (const Touch* t : static_cast<TouchEvent&>(e).getTouches(q.get())) phases.push_back(t->phase());
  });
  engine.headless().injectMouseDown(10, 10);
  // Down and move are queued for the same frame, and both must arrive as separate phases instead
  // of the later one replacing the first.
  engine.headless().injectMouseMove(20, 10);
  engine.runtime().advanceFrames(1);
  engine.headless().injectMouseUp(20, 10);
  engine.runtime().setKeepAwake(true);
  engine.runtime().advanceFrames(1);
  EXPECT_EQ(phases, (std::vector<std::string>{TouchPhase::BEGAN, TouchPhase::MOVED, TouchPhase::ENDED}));
  EXPECT_TRUE(engine.headless().keepAwake());
}

// A still screen is drawn once; any change draws the next frame, and only while it lasts.
TEST(Engine, StillScreenIsNotDrawnAgainUntilSomethingChanges) {
  Engine engine(headlessConfig(64, 32));
  auto* backend = dynamic_cast<HeadlessBackend*>(engine.backend());
  ASSERT_NE(backend, nullptr);
  auto red = Texture::fromBitmap(Bitmap(4, 4, 0xff0000ff));
  auto blue = Texture::fromBitmap(Bitmap(4, 4, 0x0000ffff));
  auto layer = engine.stage().addChild(std::make_shared<Sprite>());
  auto quad = layer->addChild(std::make_shared<Quad>(8, 8, 0xffffff));
  auto image = layer->addChild(std::make_shared<Image>(red));
  auto clip = std::make_shared<MovieClip>(std::vector<std::shared_ptr<Texture>>{red, blue}, 60.0);
  // Paused before it joins the juggler, so the clip doesn't change its picture and spoil the still
  // screen.
  clip->pause();
  layer->addChild(clip);
  engine.juggler().add(clip);
  engine.runtime().advanceFrames(5);
  // Five frames are advanced but one is drawn: the new tree needs a first picture and nothing
  // changes after it.
  EXPECT_EQ(backend->framesFinished(), 1u);

  struct Case {
    const char* what;
    std::function<void()> change;
    int framesOfChange;  // frames drawn over the next six
  };
  // The rows run in order on one tree, and some rest on the row before: setting x to 3 again
  // changes nothing because it already is 3, and removing child -1 takes away the quad just added.
  // The clip has two pictures at 60 a second, so while it plays each of the six frames differs
  // from the last.
  const Case cases[] = {
      {"position", [&] { quad->setX(3); }, 1},
      {"same value again", [&] { quad->setX(3); }, 0},
      {"alpha", [&] { quad->setAlpha(0.5); }, 1},
      {"visibility", [&] { quad->setVisible(false); }, 1},
      {"colour", [&] { quad->setColor(0x00ff00); }, 1},
      {"texture", [&] { image->setTexture(blue); }, 1},
      {"child added", [&] { layer->addChild(std::make_shared<Quad>(2, 2)); }, 1},
      {"child removed", [&] { layer->removeChildAt(-1); }, 1},
      {"child order", [&] { layer->swapChildrenAt(0, 1); }, 1},
      {"stage colour", [&] { engine.stage().setColor(0x101010); }, 1},
      {"clip rectangle",
       [&] {
         layer->setClipRect(Rectangle{0, 0, 30, 30});
       },
       1},
      {"a tween of 3 frames",
       [&] {
         // 3/60 of a second spans three frames, with x going from 3 to 20; the other three frames
         // find nothing to draw.
         engine.juggler().tween(quad, 3.0 / 60, {{"x", 20.0}});
       },
       3},
      {"a playing clip", [&] { clip->play(); }, 6},
      {"a stopped clip", [&] { clip->pause(); }, 0},
      {"a touch", [&] { engine.headless().injectTouch(0, "began", 60, 30); }, 1},
      {"a device reset", [&] { engine.headless().injectDeviceReset(); }, 1},
      {"a return from the background", [&] { engine.headless().injectActivate(); }, 1},
      {"a redraw asked for", [&] { engine.requestRedraw(); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::uint64_t before = backend->framesFinished();
    c.change();
    engine.runtime().advanceFrames(6);
    EXPECT_EQ(backend->framesFinished() - before, static_cast<std::uint64_t>(c.framesOfChange));
  }
  EXPECT_EQ(engine.framesDrawn(), backend->framesFinished());
  EXPECT_GT(engine.framesSkipped(), 0u);
}

TEST(Engine, DrawsTheTreeWithClipsAndSkipsHiddenObjects) {
  EngineConfig c = headlessConfig(64, 32);
  c.stageColor = 0x000000;
  Engine engine(c);
  auto clipped = engine.stage().addChild(std::make_shared<Sprite>());
  clipped->setClipRect(Rectangle{0, 0, 16, 32});
  clipped->addChild(std::make_shared<Quad>(32, 32, 0xff0000));
  auto hidden = engine.stage().addChild(std::make_shared<Quad>(16, 32, 0x00ff00));
  hidden->setX(40);
  hidden->setAlpha(0);
  auto shown = engine.stage().addChild(std::make_shared<Quad>(8, 8, 0x0000ff));
  shown->setPosition(56, 0);
  engine.runtime().advanceFrames(1);

  Bitmap pixels;
  ASSERT_TRUE(engine.backend()->readPixels(pixels));
  // Pixels read as red, green, blue, alpha from the highest byte down, so the opaque black
  // background is 0x000000ff. The quad at (24, 4) is 32 wide but clipped at 16, and the hidden one
  // covers x 40 to 56.
  EXPECT_EQ(pixels.pixel(4, 4), 0xff0000ffu);
  EXPECT_EQ(pixels.pixel(24, 4), 0x000000ffu);  // clipped away
  EXPECT_EQ(pixels.pixel(44, 4), 0x000000ffu);  // alpha 0
  EXPECT_EQ(pixels.pixel(60, 4), 0x0000ffffu);
}

TEST(Engine, TrimmedTextureIsDrawnAtItsOffsetInsideTheUntrimmedPicture) {
  Engine engine(headlessConfig(32, 32));
  auto atlas = Texture::fromBitmap(Bitmap(8, 8, 0xff0000ff));
  // A 4 x 4 region that sits at (4, 4) of a 12 x 12 picture, scaled by 2 on the stage.
  auto image = engine.stage().addChild(
      std::make_shared<Image>(Texture::fromTexture(atlas, {0, 0, 4, 4}, Rectangle{-4, -4, 12, 12})));
  image->setScale(2);
  engine.runtime().advanceFrames(1);
  Bitmap pixels;
  ASSERT_TRUE(engine.backend()->readPixels(pixels));
  // The region covers 4 to 8 of the picture, which scaling by 2 turns into 8 to 16 on the stage. 6
  // and 17 lie just outside it, 9 and 14 inside; the full 12 x 12 picture gives the width of 24.
  EXPECT_EQ(image->width(), 24);
  EXPECT_EQ(pixels.pixel(6, 6), 0x000000ffu);
  EXPECT_EQ(pixels.pixel(9, 9), 0xff0000ffu);
  EXPECT_EQ(pixels.pixel(14, 14), 0xff0000ffu);
  EXPECT_EQ(pixels.pixel(17, 17), 0x000000ffu);
}

TEST(SdlPlatform, WithoutADisplayFailsWithSdlsMessage) {
  const char* old = std::getenv("SDL_VIDEODRIVER");
  // Copied at once, because the setenv() below may overwrite or free the text that getenv() points
  // to. Afterwards old just tells a set variable from an unset one.
  std::string saved = old ? old : "";
  setenv("SDL_VIDEODRIVER", "no-such-display", 1);
  try {
    EngineConfig c;
    c.width = 100;
    c.height = 100;
    SdlPlatform platform(c);
    // Reached if the constructor doesn't throw, which would otherwise let the test pass without
    // checking anything.
    ADD_FAILURE() << "a window opened without a display";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("no-such-display"), std::string::npos) << e.what();
  }
  // The environment belongs to the whole process, so later tests would meet the bogus driver. A
  // variable that was unset is removed again, since an empty value isn't the same.
  if (old)
    setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_VIDEODRIVER");
}
