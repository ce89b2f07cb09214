/*
 * Builds an emitter from the recipe of its kind, plays it in short bursts and uses a polling timer
 * to learn when a burst is over. The constructor loads configuration and texture once, and init()
 * then only places, colours and starts the emitter. When poll() finds it burnt out, it detaches
 * the emitter and puts the object back on its Pool list. stopPlaying() is the shared ending for
 * poll(), abandon() and the destructor, so it must stand being called more than once.
 */
#include "game/generic/Particle.h"

#include <sstream>

#include "engine/app/Engine.h"
#include "engine/assets/AssetManager.h"
#include "engine/particles/ParticleConfig.h"
#include "engine/particles/ParticleSystem.h"
#include "game/Quorrin.h"
#include "game/display/AnimationClock.h"
#include "game/generic/GameData.h"
#include "game/generic/Pool.h"
#include "game/main/Assets.h"
#include "game/main/Game.h"
#include "game/mvc/model/GameModel.h"
#include "game/utils/Numbers.h"
#include "game/utils/Utilities.h"

namespace quorrin {

const std::array<const char*, 11> Particle::particleNames{
    "dust", "blood", "cloud", "stoneParts", "stoneLongParts", "woodParts", "woodLongParts", "crateParts",
    "explosion", "muzzle", "firework"};

namespace {

struct Recipe {
  std::string configuration;
  std::string texture;
  double scale;
  double duration;
};

// The long and short stone parts share one texture, as do the wood parts, and its name begins with
// the selected level. The level is read when the emitter is made, so an emitter keeps that level's
// picture for life.
Recipe recipeFor(const std::string& kind) {
  const double HD = Quorrin::HDScaleFactor.x;
  const std::string area = GameData::selectedLevel;
  if (kind == "dust") return {"dust", "dust", 0.5 * HD, 0.05};
  if (kind == "blood" || kind == "cloud") return {"cloud", "cloud", 0.5 * HD, 0.1};
  if (kind == "stoneParts" || kind == "stoneLongParts") return {kind, area + " stoneParts", HD, 0.1};
  if (kind == "woodParts" || kind == "woodLongParts") return {kind, area + " woodParts", HD, 0.1};
  if (kind == "explosion" || kind == "muzzle") return {kind, kind, HD, 0.05};
  // Reached by "crateParts" and "firework", whose configuration and texture both bear the kind's
  // name.
  return {kind, kind, HD, 0.1};
}

}  // namespace

Particle::Particle(const std::string& kind) : kind_(kind) {
  Recipe recipe = recipeFor(kind);
  duration_ = recipe.duration;
  // Leaves emitter_ and pollTimer_ null, which is why the methods below test them first.
  if (!Game::instance || !Game::instance->usingGPU) return;
  const auto& group = Assets::gameAssets;
  auto xml = group ? group->getXml(recipe.configuration) : nullptr;
  if (!xml) throw AssetError("The particle configuration \"" + recipe.configuration + "\" is missing");
  std::ostringstream text;
  // The loaded XML is written out as text again because the parser takes text.
  xml->save(text, "", pugi::format_raw);
  auto texture = Assets::getTexture(recipe.texture);
  emitter_ = std::make_shared<engine::ParticleSystem>(
      engine::ParticleConfig::parse(text.str(), recipe.configuration + ".pex"), texture);
  emitter_->setScale(recipe.scale);
  emitter_->setBlendMode(engine::BlendMode::None);
  pollTimer_ = std::make_unique<engine::Timer>(500);
  pollTimer_->addEventListener(engine::EventType::TIMER, [this](engine::Event&) { poll(); }, this);
}

Particle::~Particle() { stopPlaying(); }

void Particle::init(double x, double y, double muzzleRotation, engine::DisplayObject* parent) {
  // With nothing to play, the object goes back at once; otherwise no poll would ever return it and
  // its list would run dry.
  if (!emitter_) {
    if (Pool::instance) Pool::instance->putBack(kind_, this);
    return;
  }
  emitter_->setPosition(Numbers::toInt32(x), Numbers::toInt32(y));
  if (kind_ == "muzzle") emitter_->setEmitAngle(muzzleRotation);
  if (kind_ == "firework") {
    // Each channel full or off: one of eight colours, black included.
    double red = Utilities::randomRange(0, 1);
    double green = Utilities::randomRange(0, 1);
    double blue = Utilities::randomRange(0, 1);
    engine::ParticleColor colour{red, green, blue, 1.0};
    // Start and end colour are equal, so a spark keeps its hue while it lives.
    emitter_->setStartColor(colour);
    emitter_->setEndColor(colour);
  }
  auto* container = dynamic_cast<engine::DisplayObjectContainer*>(parent);
  // Without a parent it plays among the units and shots of the battle in view.
  if (!container && GameModel::instance) container = GameModel::instance->stage.mainLayer;
  if (auto* j = juggler()) j->add(emitter_);
  if (container) container->addChild(emitter_);
  emitter_->start(duration_);
  playing_ = true;
  pollTimer_->reset();
  pollTimer_->start();
}

void Particle::poll() {
  // Both tests are needed: a "dust" emitter stops emitting after its duration of 0.05, but the
  // particles already out live on and would vanish if it were put back then.
  if (!emitter_ || emitter_->isEmitting() || emitter_->numParticles() > 0) return;
  stopPlaying();
  if (Pool::instance) Pool::instance->putBack(kind_, this);
}

void Particle::stopPlaying() {
  if (pollTimer_) pollTimer_->reset();
  if (!emitter_) return;
  emitter_->stop(true);
  if (auto* j = juggler()) j->remove(emitter_);
  emitter_->removeFromParent();
  playing_ = false;
}

// Does not put the object back: Pool::dispose() calls this while walking the very lists it is
// about to clear.
void Particle::abandon() { stopPlaying(); }

}  // namespace quorrin
