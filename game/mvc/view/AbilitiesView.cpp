/*
 * Draws the ability buttons once the assets have arrived and keeps them in step with the hero's
 * records. One index ties together the group, button, badge, level text and glow of an ability
 * across parallel arrays. A tap stores the ability's name and asks the model to open the window;
 * update then reads the model's window state, creates or removes the window on the overlay layer
 * and applies the levels again.
 */
#include "game/mvc/view/AbilitiesView.h"

#include <cmath>

#include "engine/app/Engine.h"
#include "engine/display/Image.h"
#include "engine/files/DisplayCapture.h"
#include "engine/render/BitmapFilters.h"
#include "game/Quorrin.h"
#include "game/generic/Effects.h"
#include "game/generic/GameData.h"
#include "game/interfaces/ModelUpdateProtocol.h"
#include "game/main/Game.h"
#include "game/mvc/model/MainModel.h"
#include "game/mvc/view/AbilityUpgradeView.h"
#include "game/mvc/view/MainView.h"
#include "game/mvc/view/MenuArt.h"
#include "game/soundlite/MSFX.h"

namespace quorrin {

void AbilitiesView::unwire() {
  // The entries are null until draw has run, so unwiring before that skips them.
  for (const auto& b : buttons_)
    if (b) b->removeEventListenersOf(this);
}

void AbilitiesView::draw() {
  drawn_ = true;
  const double W = Quorrin::stageFullW, H = Quorrin::stageFullH;
  const double sx = Quorrin::scaleFactor.x;
  mainLayer_ = addChild(std::make_shared<Sprite>());
  overlayLayer_ = addChild(std::make_shared<Sprite>());

  row_ = mainLayer_->addChild(std::make_shared<Sprite>());
  for (int i = 0; i < AbilitiesModel::ABILITY_COUNT; ++i) {
    auto group = row_->addChild(std::make_shared<Sprite>());
    auto button = group->addChild(std::make_shared<Button>(MenuArt::texture(std::string(ART[i]) + "Gray")));
    button->setScaleWhenDown(1.0);
    auto badge = group->addChild(MenuArt::image("AbilityLevelIcon"));
    badge->setTouchable(false);
    badge->setVisible(false);
    badge->setPosition(BADGE_OFFSET * sx, BADGE_OFFSET * sx);
    auto level = group->addChild(std::make_shared<TextField>(badge->width(), badge->height(), "", "Verdana",
                                                             LEVEL_SIZE, MenuArt::WHITE,
                                                             TextField::BITMAP_NUMBER_FONT_RESIZED));
    level->setAutoScale(true);
    level->setTouchable(false);
    level->setVisible(false);
    level->setPosition(badge->x(), badge->y());
    group->align("center", "top");
    // The four groups stand at 0.23, 0.46, 0.69 and 0.92 of the width inside the row; the row is
    // then placed as a whole.
    group->setPosition(W * ROW_STEP * (i + 1), 0);
    groups_[i] = group;
    buttons_[i] = button;
    badges_[i] = badge;
    levelTexts_[i] = level;
  }

  // With a main model the layer moves down to its frame and the row is centred in the frame's
  // height; without one the whole stage height is used.
  double frameHeight = H;
  if (MainModel::instance) {
    mainLayer_->setY(MainModel::instance->mainViewFrame.y);
    frameHeight = MainModel::instance->mainViewFrame.height;
  }
  row_->align();
  row_->place(W * 0.5, frameHeight * 0.5);
  applyLevels();

  fadeIn();
  connectButtons();
  handBackMenuButtons();
}

void AbilitiesView::connectButtons() {
  for (int i = 0; i < AbilitiesModel::ABILITY_COUNT; ++i) {
    const auto& button = buttons_[i];
    button->addEventListener(
        engine::EventType::BUTTON_DOWN, [this, i](engine::Event&) { showGlow(i); }, this);
    button->addEventListener(
        engine::EventType::BUTTON_UP, [this, i](engine::Event&) { hideGlow(i); }, this);
    button->addEventListener(
        engine::EventType::TRIGGERED,
        [this, i](engine::Event&) {
          hideGlow(i);
          // Must be set before the model is asked to open the window, because update passes this
          // name to the new window.
          abilityClicked = AbilitiesModel::ABILITIES[i];
          MSFX::play(Effects::buttonClick);
          model_->openAbilityWindow();
        },
        this);
  }
}

// The glow is the button's own picture drawn off-screen with a blurred green halo, shown behind it.
void AbilitiesView::showGlow(int index) {
  // A second press without a release in between would otherwise leave the first glow in the group
  // with nothing pointing to it.
  hideGlow(index);
  const auto& button = buttons_[index];
  const auto& up = button->upState();
  // A reference into the map, so the assignment below stores the picture for later presses. The
  // key is the texture, so the grey and the learnt picture of one button each get their own glow.
  auto& cached = glowTextures_[up];
  if (!cached) {
    engine::Image picture(up);
    const int w = static_cast<int>(std::ceil(up->width())), h = static_cast<int>(std::ceil(up->height()));
    engine::Bitmap shape = engine::DisplayCapture::draw(picture, w, h);
    cached = engine::Texture::fromBitmap(engine::BitmapFilters::glow(shape, GLOW_COLOR, GLOW_BLUR));
  }
  auto glow = std::make_shared<Image>(cached);
  glow->setTouchable(false);
  // Moved up and left by the blur so that the halo surrounds the button: a button at 0, 0 gets its
  // glow at -10, -10.
  glow->setPosition(button->x() - GLOW_BLUR, button->y() - GLOW_BLUR);
  groups_[index]->addChildAt(glow, 0);
  glows_[index] = glow;
}

void AbilitiesView::hideGlow(int index) {
  // Moving the pointer out leaves the slot null, so hiding twice, as a release followed by a
  // trigger may do, has no further effect.
  if (auto glow = std::move(glows_[index])) glow->removeFromParent(true);
}

void AbilitiesView::applyLevels() {
  for (const AbilityRecord& record : GameData::heroAbilities) {
    const int i = AbilitiesModel::indexOf(record.name);
    // Unlearnt abilities and unknown names are passed over, which leaves the grey picture from
    // draw in place. Nothing here turns a button grey again.
    if (i < 0 || record.level <= 0) continue;
    buttons_[i]->setUpState(MenuArt::texture(ART[i]));
    badges_[i]->setVisible(true);
    levelTexts_[i]->setText(std::to_string(record.level));
    levelTexts_[i]->setVisible(true);
  }
}

void AbilitiesView::update(engine::Event&) {
  using namespace ModelUpdateProtocol;
  if (assetsArrived()) draw();
  // Returning before the window state is taken leaves a request made too early in the model.
  if (!drawn_) return;
  const std::string state = takeWindowState(model_->abilityUpgradeViewState);
  if (state == WindowState::OPEN && !window_) {
    window_ = std::make_shared<AbilityUpgradeView>(this, model_, abilityClicked);
    overlayLayer_->addChild(window_);
  } else if (state == WindowState::CLOSE && window_) {
    // Moved out first, so window_ is already null while the child is removed, and the local
    // pointer keeps the window alive until then.
    auto window = std::move(window_);
    overlayLayer_->removeChild(window, true);
  }
  // Runs on every update after drawing, so an ability learnt in the window shows its badge at
  // once.
  applyLevels();
}

bool AbilitiesView::goBack() {
  if (window_) return window_->goBack();
  return false;
}

}  // namespace quorrin
