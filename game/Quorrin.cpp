#include "game/Quorrin.h"

#include <charconv>

#include "engine/app/Engine.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Stage.h"
#include "game/main/Game.h"
#include "game/main/Statics.h"
#include "game/utils/FileLogger.h"

namespace quorrin {

int Quorrin::stageFullW = Quorrin::DESIGN_W;
int Quorrin::stageFullH = Quorrin::DESIGN_H;
engine::Point Quorrin::scaleFactor{1.0, 1.0};
const engine::Point Quorrin::HDScaleFactor{static_cast<double>(HDScaleW) / DESIGN_W,
                                           static_cast<double>(HDScaleH) / DESIGN_H};

namespace {
// The shortest text that reads back as the same number, like the runtime prints them.
std::string numberText(double v) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, end) : std::string("NaN");
}
}  // namespace

void Quorrin::setStageSize(int width, int height) {
  stageFullW = width;
  stageFullH = height;
  scaleFactor = {static_cast<double>(width) / DESIGN_W, static_cast<double>(height) / DESIGN_H};
}

std::string Quorrin::pointText(const engine::Point& p) {
  return "(x=" + numberText(p.x) + ", y=" + numberText(p.y) + ")";
}

Quorrin::Quorrin(engine::Engine& engine) : engine_(engine) {
  engine_.runtime().setKeepAwake(true);
  setStageSize(static_cast<int>(engine_.stage().stageWidth()), static_cast<int>(engine_.stage().stageHeight()));

  FileLogger logger;
  // A value the display refuses (a NaN from physics) is told once in the game's log.
  engine::DisplayObject::setLogSink([](const std::string& message) { FileLogger::log(message); });
  FileLogger::log("***GAME STARTED***");
  FileLogger::log("Stage Size: [" + std::to_string(DESIGN_W) + ", " + std::to_string(DESIGN_H) + "]");
  FileLogger::log("ScaleFactor: " + pointText(scaleFactor));

  deactivateListener_ = engine_.runtime().addEventListener(engine::EventType::DEACTIVATE, [this](engine::Event&) {
    if (game_) game_->deactivate();
  });
  activateListener_ = engine_.runtime().addEventListener(engine::EventType::ACTIVATE, [this](engine::Event&) {
    if (game_) game_->activate();
  });

  // The display starts with the root once the application is set up.
  game_ = std::make_shared<Game>();
  engine_.stage().addChild(game_);
}

Quorrin::~Quorrin() {
  // The clean end of the application (a quit, SIGTERM, the system ending it): the last chance to keep
  // what the player earned since the last save.
  game_->saveProgress();
  engine_.runtime().removeEventListener(engine::EventType::DEACTIVATE, deactivateListener_);
  engine_.runtime().removeEventListener(engine::EventType::ACTIVATE, activateListener_);
  game_->removeFromParent(true);
  game_.reset();
  Statics::reset();
}

}  // namespace quorrin
