/*
 * Looks up menu textures and atlas frames and turns them into images, buttons and text fields,
 * throwing as soon as one is not found, so callers such as MoreView and PauseView use the results
 * without null checks. Images and buttons go through the same texture lookup. The running engine's
 * juggler is handed out here too, and the fade over a battle runs on it.
 */
#include "game/mvc/view/MenuArt.h"

#include <stdexcept>

#include "engine/app/Engine.h"
#include "engine/render/TextureAtlas.h"
#include "game/generic/Effects.h"
#include "game/main/Assets.h"
#include "game/main/Game.h"
#include "game/mvc/view/MainView.h"
#include "game/soundlite/MSFX.h"

namespace quorrin {

namespace {
// Read at the moment of the failure, so a message ends like " (state 1, view 6)".
std::string where() {
  return " (state " + std::to_string(Game::currentState) + ", view " + std::to_string(Game::currentView) +
         ")";
}
}  // namespace

std::shared_ptr<engine::Texture> MenuArt::texture(const std::string& name) {
  auto found = Assets::getTexture(name);
  if (!found) throw AssetError("texture \"" + name + "\" is missing" + where());
  return found;
}

std::vector<std::shared_ptr<engine::Texture>> MenuArt::frames(const std::string& atlasName,
                                                              const std::string& prefix) {
  auto atlas = Assets::getTextureAtlas(atlasName);
  if (!atlas) throw AssetError("atlas \"" + atlasName + "\" is missing" + where());
  auto list = atlas->getTextures(prefix);
  // An atlas without a match is an error too, so a returned list holds at least one frame.
  if (list.empty()) throw AssetError("atlas \"" + atlasName + "\" has no frames \"" + prefix + "\"");
  return list;
}

std::shared_ptr<Image> MenuArt::image(const std::string& name) {
  return std::make_shared<Image>(texture(name));
}

// "Credits" needs both "CreditsIdle" and "CreditsPushed"; either one missing throws.
std::shared_ptr<Button> MenuArt::button(const std::string& base) {
  return std::make_shared<Button>(texture(base + "Idle"), std::string{}, texture(base + "Pushed"));
}

std::shared_ptr<TextField> MenuArt::label(const std::string& text, const char* fontType, double size,
                                          std::uint32_t color) {
  auto field = std::make_shared<TextField>(1, 1, text, "Verdana", size, color, fontType);
  field->setAutoSize("bothDirections");
  return field;
}

std::shared_ptr<TextField> MenuArt::box(const std::string& text, const char* fontType, double size,
                                        double width, const std::string& hAlign, const std::string& vAlign,
                                        std::uint32_t color) {
  auto field = std::make_shared<TextField>(width, 1, text, "Verdana", size, color, fontType);
  field->align(hAlign, vAlign, "vertical");
  return field;
}

engine::Juggler& MenuArt::juggler() {
  engine::Engine* e = engine::Engine::current();
  if (!e) throw std::logic_error("the menu needs a running display framework");
  return e->juggler();
}

// The tween keeps a reference to `hook`, so the caller's function object must outlive the fade; an
// empty one is skipped.
void MenuArt::fadeOutOverBattle(engine::DisplayObject& screen, bool& closing, bool withClick,
                                const std::function<void()>& hook) {
  if (closing) return;
  closing = true;
  if (withClick) MSFX::play(Effects::buttonClick);
  // A fade still running would go on changing the same alpha, so it goes first.
  juggler().removeTweens(&screen);
  juggler().tween(screen.sharedSelf(), MainView::SWITCH_FADE_S, {{"alpha", 0.0}})->setOnComplete([&hook] {
    if (hook) hook();
  });
}

}  // namespace quorrin
