#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "game/display/Button.h"
#include "game/display/Image.h"
#include "game/display/Sprite.h"
#include "game/interfaces/IView.h"
#include "game/mvc/model/AbilitiesModel.h"
#include "game/mvc/view/ScreenView.h"
#include "game/text/TextField.h"

namespace quorrin {

class AbilityUpgradeView;

// Menu sub-screen 3: the hero's four abilities in a row, grey until learnt, each with a level badge once
// learnt. A tap opens the ability window, which learns or upgrades the ability for coins. A pressed
// button glows green.
class AbilitiesView : public ScreenView<AbilitiesModel> {
public:
  static constexpr double ROW_STEP = 0.23;    // between the buttons' centres, times the screen width
  static constexpr double BADGE_OFFSET = 12;  // the badge from the button's top-left corner, times sx
  static constexpr double LEVEL_SIZE = 24;
  static constexpr std::uint32_t GLOW_COLOR = 0x00FF00;
  static constexpr int GLOW_BLUR = 10;
  static constexpr std::array<const char*, AbilitiesModel::ABILITY_COUNT> ART{
      "Rage", "ArrowBarrage", "CannonBallBarrage", "ExplosiveShot"};

  // The ability whose button was tapped last.
  std::string abilityClicked;

  bool goBack() override;
  void update(engine::Event& event) override;

  const std::shared_ptr<Button>& abilityButton(int index) const { return buttons_[index]; }
  const std::shared_ptr<Image>& levelBadge(int index) const { return badges_[index]; }
  const std::shared_ptr<TextField>& levelText(int index) const { return levelTexts_[index]; }
  const std::shared_ptr<Sprite>& abilityGroup(int index) const { return groups_[index]; }
  // The glow behind a pressed button, or null.
  const std::shared_ptr<Image>& glow(int index) const { return glows_[index]; }
  const std::shared_ptr<AbilityUpgradeView>& window() const { return window_; }

private:
  void unwire() override;
  void draw();
  void connectButtons();
  void applyLevels();
  void showGlow(int index);
  void hideGlow(int index);

  std::shared_ptr<Sprite> mainLayer_, overlayLayer_, row_;
  std::array<std::shared_ptr<Sprite>, AbilitiesModel::ABILITY_COUNT> groups_;
  std::array<std::shared_ptr<Button>, AbilitiesModel::ABILITY_COUNT> buttons_;
  std::array<std::shared_ptr<Image>, AbilitiesModel::ABILITY_COUNT> badges_;
  std::array<std::shared_ptr<TextField>, AbilitiesModel::ABILITY_COUNT> levelTexts_;
  std::array<std::shared_ptr<Image>, AbilitiesModel::ABILITY_COUNT> glows_;
  // Glow pictures by the texture they surround, made on the first press.
  std::map<std::shared_ptr<engine::Texture>, std::shared_ptr<engine::Texture>> glowTextures_;
  std::shared_ptr<AbilityUpgradeView> window_;
};

}  // namespace quorrin
