#pragma once

// Boots the real game headless on a manual clock, with the built Assets tree, a silent audio device
// that records what plays, and a saved record in a folder of its own; drives it by taps and keys.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/app/HeadlessPlatform.h"
#include "engine/audio/SilentAudio.h"
#include "engine/display/Button.h"
#include "engine/display/Stage.h"
#include "engine/files/PngEncoder.h"
#include "engine/input/Keyboard.h"
#include "engine/input/TouchProcessor.h"
#include "engine/render/Bitmap.h"
#include "engine/render/RenderBackend.h"
#include "engine/storage/LocalStorage.h"
#include "game/Quorrin.h"
#include "game/generic/Effects.h"
#include "game/generic/GameData.h"
#include "game/generic/GoogleServices.h"
#include "game/main/Assets.h"
#include "game/main/Game.h"
#include "game/main/Statics.h"
#include "game/mvc/MenuState.h"
#include "game/mvc/model/MainModel.h"
#include "game/mvc/view/HeroView.h"
#include "game/mvc/view/MainView.h"
#include "game/soundlite/MBG.h"
#include "game/soundlite/MSFX.h"
#include "game/utils/FileLogger.h"
#include "tests/TempFolder.h"

namespace menutest {

namespace fs = std::filesystem;

// A harness's `prepare`: the first-run record changed by `fill`, saved in the harness's folder.
inline std::function<void(const fs::path&)> savedRecord(std::function<void()> fill) {
  return [fill = std::move(fill)](const fs::path& home) {
    quorrin::GameData::reset();
    quorrin::GameData::useStorage(std::make_shared<engine::LocalStorage>(home));
    fill();
    ASSERT_TRUE(quorrin::GameData::saveToDisk());
    quorrin::GameData::reset();
  };
}

// The picture tests write only when QUORRIN_SCREENS names a folder; with a display (xvfb-run) they
// draw through the real SDL window. QUORRIN_SCREEN_SIZES=all takes the longer list of sizes.
struct PictureRun {
  static constexpr const char* SKIP = "set QUORRIN_SCREENS to a folder to write the pictures";

  std::string folder;
  bool window = false;
  std::vector<std::pair<int, int>> sizes;

  static std::optional<PictureRun> fromEnvironment(std::vector<std::pair<int, int>> usual,
                                                   std::vector<std::pair<int, int>> all = {}) {
    const char* folder = std::getenv("QUORRIN_SCREENS");
    if (!folder || !*folder) return std::nullopt;
    const char* sizes = std::getenv("QUORRIN_SCREEN_SIZES");
    const bool longer = sizes && std::string(sizes) == "all" && !all.empty();
    return PictureRun{folder, std::getenv("DISPLAY") != nullptr, longer ? std::move(all) : std::move(usual)};
  }
};

class MenuHarness {
public:
  // `prepare` runs after the saved record's folder exists and before the game starts (to write a record).
  // `window`: the real SDL window (under Xvfb for screenshots) in place of the headless platform.
  explicit MenuHarness(int width = 720, int height = 480, std::function<void(const fs::path&)> prepare = {},
                       bool window = false) {
    quorrin::Statics::reset();
    engine::EngineConfig config;
    config.width = width;
    config.height = height;
    config.headless = !window;
    config.clock = clock;
    engine = std::make_unique<engine::Engine>(config);
    audio = std::make_shared<engine::SilentAudio>();
    engine::AudioBackend::setCurrent(audio);
    if (prepare) prepare(home);
    quorrin::GameData::useStorage(std::make_shared<engine::LocalStorage>(home));
    quorrin::Assets::baseDir = fs::path(QUORRIN_ASSETS_DIR).parent_path();
    quorrin::registerMenuState();
    app = std::make_unique<quorrin::Quorrin>(*engine);
  }

  ~MenuHarness() {
    app.reset();
    quorrin::Statics::reset();
    engine::AudioBackend::setCurrent(nullptr);
    engine.reset();
  }

  MenuHarness(const MenuHarness&) = delete;
  MenuHarness& operator=(const MenuHarness&) = delete;

  void frames(int n) { engine->runtime().advanceFrames(n); }

  // Runs frames until `done` holds; false when it never did within `limit` frames.
  bool runUntil(const std::function<bool()>& done, int limit = 1200) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }

  static quorrin::MainView* menu() { return quorrin::MainView::instance; }

  // The welcome scene with its play button grown and listening.
  bool bootToWelcome() {
    return runUntil([] {
      auto* m = menu();
      return m && m->playButton() && m->playButton()->scale() == 1.0 && !m->fader()->visible();
    });
  }

  // The hero screen drawn, the buttons live and the fader gone.
  bool bootToHero() {
    if (!bootToWelcome()) return false;
    tap(*menu()->playButton());
    return waitForScreen(quorrin::Game::HERO_VIEW);
  }

  // The sub-screen of `view` opened, drawn (buttons enabled again) and faded in.
  bool waitForScreen(int view) {
    return runUntil([view] {
      auto* m = menu();
      return m && m->subView() && quorrin::Game::currentView == view && !m->closingSubView() &&
             m->subView()->alpha() == 1.0 && m->tab(quorrin::MainView::HERO_TAB)->touchable() &&
             !m->fader()->visible() && !m->loadingCircle()->visible();
    });
  }

  // The centre of an object in stage pixels.
  static engine::Point centreOf(const engine::DisplayObject& object) {
    engine::Rectangle b = object.getBounds(nullptr);
    return {b.x + b.width / 2, b.y + b.height / 2};
  }

  // What a finger at this point would touch.
  engine::DisplayObject* hitAt(engine::Point p) { return engine->stage().hitTest(p); }

  // A finger down and up on the object's centre, one frame each, then `extraFrames` more.
  void tap(const engine::DisplayObject& object, int extraFrames = 0) { tapAt(centreOf(object), extraFrames); }
  void tapAt(engine::Point p, int extraFrames = 0) {
    int id = ++touchId_;
    touch(id, "began", p);
    frames(1);
    touch(id, "ended", p);
    frames(1 + extraFrames);
  }
  // A drag from `from` by `dx` in `steps` moves, one frame each, then the finger lifts.
  void drag(engine::Point from, double dx, int steps) {
    int id = ++touchId_;
    touch(id, "began", from);
    frames(1);
    for (int i = 1; i <= steps; ++i) {
      touch(id, "moved", {from.x + dx * i / steps, from.y});
      frames(1);
    }
    touch(id, "ended", {from.x + dx, from.y});
    frames(1);
  }
  int pressTouch(const engine::DisplayObject& object) {
    int id = ++touchId_;
    engine::Point p = centreOf(object);
    touch(id, "began", p);
    frames(1);
    return id;
  }
  void releaseTouch(int id, const engine::DisplayObject& object) {
    engine::Point p = centreOf(object);
    touch(id, "ended", p);
    frames(1);
  }

  // Draws one more frame and writes it as "<folder>/<W>x<H>-<name>.png" (the picture tests).
  void writePicture(const std::string& folder, const std::string& name) {
    frames(1);
    engine::Bitmap picture;
    ASSERT_TRUE(engine->backend()->readPixels(picture)) << name;
    const std::string size =
        std::to_string(quorrin::Quorrin::stageFullW) + "x" + std::to_string(quorrin::Quorrin::stageFullH);
    engine::PngEncoder::writeFile(picture, folder + "/" + size + "-" + name + ".png");
  }
  // Queued for the next frame's input phase, as a device would deliver it.
  void touch(int id, const char* phase, engine::Point p) { engine->touches().enqueue(id, phase, p.x, p.y); }

  void backKey() {
    engine->dispatchKey(engine::Keyboard::BACK, true);
    engine->dispatchKey(engine::Keyboard::BACK, false);
    frames(1);
  }

  // How often the sound asset of that name (common or main group) was started on the device.
  int plays(const std::string& soundName) const {
    std::shared_ptr<engine::SoundBuffer> buffer;
    for (const auto& group : {quorrin::Assets::commonAssets, quorrin::Assets::mainAssets})
      if (group && !buffer) buffer = group->getSound(soundName);
    return buffer ? audio->startsOf(buffer.get()) : 0;
  }
  std::size_t playCount() const { return audio->startCount(); }

  // Every button below `root` whose idle (or, for a selected tab, pushed) texture is the named one.
  static std::vector<engine::Button*> buttonsShowing(engine::DisplayObject& root,
                                                     const std::string& textureName) {
    std::vector<engine::Button*> found;
    auto texture = quorrin::Assets::getTexture(textureName);
    collect(root, [&](engine::DisplayObject& o) {
      if (auto* b = dynamic_cast<engine::Button*>(&o); b && texture && b->upState() == texture)
        found.push_back(b);
    });
    return found;
  }

  // True when the object and all its ancestors are visible.
  static bool shown(const engine::DisplayObject& object) {
    for (const engine::DisplayObject* o = &object; o; o = o->parent())
      if (!o->visible()) return false;
    return true;
  }

  testkit::TempFolder home{"quorrin-menu"};  // first made, last removed
  std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
  std::unique_ptr<engine::Engine> engine;
  std::shared_ptr<engine::SilentAudio> audio;
  std::unique_ptr<quorrin::Quorrin> app;

private:
  static void collect(engine::DisplayObject& root, const std::function<void(engine::DisplayObject&)>& visit) {
    visit(root);
    if (auto* c = dynamic_cast<engine::DisplayObjectContainer*>(&root))
      for (const auto& child : c->children()) collect(*child, visit);
  }
  int touchId_ = 100;
};

}  // namespace menutest
