/*
 * Shows a progress screen built when it first reaches the stage, then serves as a plain cover that
 * fades in and out. The bar pictures last until the first fade-out ends; that end drops them,
 * clears preloader and starts the game, while later ones only make the cover invisible. Each fade
 * goes through fadeTo, which replaces the one still running.
 */
#include "game/mvc/view/LoadingView.h"

#include "engine/app/Engine.h"
#include "engine/render/Texture.h"
#include "game/Quorrin.h"
#include "game/main/Assets.h"
#include "game/main/Game.h"

namespace quorrin {

namespace {
std::shared_ptr<Image> picture(const engine::AssetManager& loader, const std::string& name) {
  auto texture = loader.getTexture(name);
  if (!texture)
    throw AssetError("loader group: picture \"" + name + "\" is missing: " + loader.describeMissing(name, {".png"}));
  return std::make_shared<Image>(texture);
}
}  // namespace

LoadingView::LoadingView(std::shared_ptr<engine::AssetManager> loaderAssets) : loader_(std::move(loaderAssets)) {
  // Being added to the stage again finds background_ set and keeps the pictures already built.
  addEventListener(engine::EventType::ADDED_TO_STAGE, [this](engine::Event&) {
    if (!background_) build();
  }, this);
}

LoadingView::~LoadingView() {
  if (auto* e = engine::Engine::current()) e->juggler().removeTweens(static_cast<const engine::DisplayObject*>(this));
}

void LoadingView::build() {
  const double cx = Quorrin::stageFullW / 2.0;
  const double cy = Quorrin::stageFullH / 2.0;
  background_ = picture(*loader_, "Preloader");
  drawOpaque(true);
  background_->align();
  background_->place(cx, cy);
  addChild(background_);

  // Three quarters down the picture: with cy 400 and a height of 600 the top is at 100 and the bar
  // at 550.
  const double barY = (cy - background_->height() / 2.0) + background_->height() * 0.75;
  barBG_ = picture(*loader_, "BarBG");
  barIN_ = picture(*loader_, "BarIN");
  barMoving_ = picture(*loader_, "BarINMoving");
  for (const auto& bar : {barBG_, barIN_, barMoving_}) {
    bar->align();
    bar->place(cx, barY);
    addChild(bar);
  }
  // The mask starts just left of the bar and moves right with the progress.
  maskWidth_ = barMoving_->texture()->width();
  mask_ = std::make_shared<engine::Quad>(maskWidth_, barMoving_->texture()->height());
  mask_->setX(-maskWidth_);
  barMoving_->setMask(mask_);
}

void LoadingView::assetsProgress(double progress) {
  // With a width of 400, progress 0.25 gives x = -300, so the mask's right edge is at 100. Before
  // build and after the first fade-out there is no mask, and the call does nothing.
  if (mask_) mask_->setX(-maskWidth_ + progress * maskWidth_);
}

void LoadingView::fadeTo(double alpha, bool thenHide) {
  auto* e = engine::Engine::current();
  if (!e) return;
  auto self = std::static_pointer_cast<LoadingView>(sharedSelf());
  // Two fades at once would both write the alpha.
  e->juggler().removeTweens(static_cast<const engine::DisplayObject*>(this));
  // Unblended drawing ignores the alpha: the fade would not show until the cover cut away.
  drawOpaque(false);
  auto tween = std::make_shared<engine::Tween>(self, FADE_SECONDS, engine::Transitions::EASE_OUT);
  tween->animate("alpha", alpha);
  if (thenHide)
    tween->setOnComplete([this] {
      setVisible(false);
      if (preloader) onFirstHideEnd();
    });
  else
    tween->setOnComplete([this] { drawOpaque(true); });
  e->juggler().add(tween);
}

void LoadingView::drawOpaque(bool opaque) {
  if (background_) background_->setBlendMode(opaque ? engine::BlendMode::None : engine::BlendMode::Normal);
}

void LoadingView::show() {
  setAlpha(0);
  setVisible(true);
  fadeTo(1, false);
}

void LoadingView::hide() { fadeTo(0, true); }

void LoadingView::onFirstHideEnd() {
  for (const auto& bar : {barBG_, barIN_, barMoving_})
    if (bar) bar->removeFromParent(true);
  for (const char* name : {"BarBG", "BarIN", "BarINMoving"}) loader_->removeTexture(name);
  barBG_.reset();
  barIN_.reset();
  barMoving_.reset();
  mask_.reset();
  // Cleared before startGame, so that the end of a later fade-out does not come here again.
  preloader = false;
  if (Game::instance) Game::instance->startGame();
}

}  // namespace quorrin
