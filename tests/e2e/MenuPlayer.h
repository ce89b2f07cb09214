#pragma once

// A scripted player in the menus: spends coins as a player would between attempts (attribute points,
// soldiers, abilities), unlocks an area and attacks it, all by taps and drags on the manual clock. It
// reads the record only to choose; every change goes through the screens. Each purchase is checked
// against its price and counted.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/generic/GameData.h"
#include "game/main/Game.h"
#include "game/mvc/model/UnitsModel.h"
#include "game/mvc/view/AbilitiesView.h"
#include "game/mvc/view/AbilityUpgradeView.h"
#include "game/mvc/view/AreaView.h"
#include "game/mvc/view/AttributeUpgradeView.h"
#include "game/mvc/view/HeroView.h"
#include "game/mvc/view/MainView.h"
#include "game/mvc/view/SoldierRecruitView.h"
#include "game/mvc/view/UnitsView.h"
#include "game/mvc/view/UnlockAreaView.h"
#include "tests/e2e/ScriptedPlayer.h"
#include "tests/game/MenuHarness.h"

namespace battletest {

class MenuPlayer {
public:
  explicit MenuPlayer(menutest::MenuHarness& h) : h_(h) {}

  // What the menus took, by kind, and how often.
  struct Spent {
    std::int32_t soldiers = 0, abilities = 0, points = 0, areas = 0;
    int purchases = 0;
    std::int32_t total() const { return soldiers + abilities + points + areas; }
  };
  const Spent& spent() const { return spent_; }
  // A purchase whose price did not match what left the coins, or a screen that never came.
  const std::vector<std::string>& faults() const { return faults_; }

  // On the hero screen of the menu: every unspent point, then while the coins above `reserve` cover it
  // the cheapest soldier of the units screen, then the cheapest ability of the abilities screen; then
  // attribute points with what is left above the reserve. Ends on the hero screen.
  void spendCoins(std::int32_t reserve) {
    spendPoints();
    auto affordablePoints = [reserve] {
      return std::max(0, (quorrin::GameData::coins - reserve) / quorrin::GameData::ATTRIBUTE_POINTS_COST);
    };
    for (bool soldiers : {true, false}) {
      for (int guard = 0; guard < 40; ++guard) {
        const Offer offer = cheapestOffer(soldiers);
        if (offer.cost <= 0 || quorrin::GameData::coins - offer.cost < reserve) break;
        if (!(soldiers ? buySoldier(offer.slot, offer.cost) : learnAbility(offer.ability, offer.cost))) break;
      }
      // After the army, the hero's armor.
      const std::int32_t armorShort = ScriptedPlayer::ARMOR_FIRST - quorrin::GameData::hero.armor;
      if (soldiers && armorShort > 0 && affordablePoints() > 0 &&
          openTab(quorrin::MainView::HERO_TAB, quorrin::Game::HERO_VIEW)) {
        buyPoints(std::min(armorShort, affordablePoints()));
        spendPoints();
      }
    }
    if (!openTab(quorrin::MainView::HERO_TAB, quorrin::Game::HERO_VIEW)) return;
    if (affordablePoints() > 0) buyPoints(std::min(affordablePoints(), 4));
    spendPoints();
  }

  // From any menu screen to the battle in `area`, unlocking it first when it is locked; true once the
  // battle's scene is built.
  bool attack(const std::string& area) {
    if (!openTab(quorrin::MainView::AREA_TAB, quorrin::Game::AREA_VIEW)) return false;
    auto* screen = dynamic_cast<quorrin::AreaView*>(h_.menu()->subView().get());
    if (quorrin::GameData::selectedLevel != area) {
      const auto index = static_cast<std::size_t>(quorrin::GameData::selectedLevelIdx);
      const engine::Point from = h_.centreOf(*screen->levelSprites()[index]->getChildByName("cover"));
      const double towards = area == quorrin::GameData::levelNames[0] ? 1 : -1;
      h_.drag(from, towards * 300 * quorrin::Quorrin::scaleFactor.x, 6);
      h_.frames(180);
      if (quorrin::GameData::selectedLevel != area) return fault("the film did not stop on " + area);
    }
    const std::size_t idx = static_cast<std::size_t>(quorrin::GameData::selectedLevelIdx);
    if (quorrin::GameData::levels[idx].locked) {
      h_.tap(*screen->attackButton(), 20);
      const auto& window = screen->unlockWindow();
      if (!window || !window->acceptButton()) return fault("no unlock offer for " + area);
      const std::int32_t before = quorrin::GameData::coins;
      h_.tap(*window->acceptButton(), 20);
      if (quorrin::GameData::levels[idx].locked) return fault(area + " stayed locked");
      paid(before, quorrin::GameData::levelCosts[idx], spent_.areas, "unlock " + area);
    }
    h_.tap(*screen->attackButton());
    if (!h_.runUntil([] { return quorrin::Game::currentState == quorrin::Game::GAME_STATE; }, 600))
      return fault("no battle state");
    return h_.runUntil([] { return BattleHarness::view() && BattleHarness::view()->camera != nullptr; },
                       1200);
  }

  // A menu sub-screen opened by its tab and drawn; at once when it shows already.
  bool openTab(quorrin::MainView::Tab tab, int view) {
    if (quorrin::Game::currentView == view && h_.menu()->subView() && h_.waitForScreen(view)) return true;
    h_.tap(*h_.menu()->tab(tab), 0);
    return h_.waitForScreen(view) || fault("screen " + std::to_string(view) + " never came");
  }

private:
  struct Offer {
    int slot = -1, ability = -1;
    std::int32_t cost = 0;
  };

  Offer cheapestOffer(bool soldiers) const {
    Offer best;
    auto consider = [&best](Offer o) {
      if (o.cost > 0 && (best.cost <= 0 || o.cost < best.cost)) best = o;
    };
    for (int k = 0; soldiers && k < quorrin::GameData::UNIT_SLOTS; ++k) {
      const std::int32_t level = quorrin::GameData::units[static_cast<std::size_t>(k)];
      if (level >= quorrin::GameData::MAX_SOLDIER_LEVEL ||
          (level == 0 && !quorrin::UnitsModel::recruitable(k)))
        continue;
      consider({k, -1, quorrin::UnitsModel::costFor(k, level)});
    }
    for (std::size_t i = 0; !soldiers && i < quorrin::GameData::heroAbilities.size(); ++i)
      consider({-1, static_cast<int>(i), quorrin::GameData::heroAbilities[i].cost});
    return best;
  }

  bool buySoldier(int slot, std::int32_t cost) {
    if (!openTab(quorrin::MainView::UNITS_TAB, quorrin::Game::UNITS_VIEW)) return false;
    auto* units = dynamic_cast<quorrin::UnitsView*>(h_.menu()->subView().get());
    h_.tap(*units->slotButton(slot), 20);
    const auto window = units->window();
    if (!window || !window->acceptButton()) return fault("no recruit offer for slot " + std::to_string(slot));
    const std::int32_t before = quorrin::GameData::coins;
    const std::int32_t level = quorrin::GameData::units[static_cast<std::size_t>(slot)];
    h_.tap(*window->acceptButton(), 20);
    if (quorrin::GameData::units[static_cast<std::size_t>(slot)] != level + 1)
      return fault("slot " + std::to_string(slot) + " not raised");
    return paid(before, cost, spent_.soldiers, "slot " + std::to_string(slot));
  }

  bool learnAbility(int index, std::int32_t cost) {
    if (!openTab(quorrin::MainView::ABILITIES_TAB, quorrin::Game::ABILITIES_VIEW)) return false;
    auto* abilities = dynamic_cast<quorrin::AbilitiesView*>(h_.menu()->subView().get());
    h_.tap(*abilities->abilityButton(index), 20);
    const auto window = abilities->window();
    if (!window || !window->acceptButton()) return fault("no offer for ability " + std::to_string(index));
    const std::int32_t before = quorrin::GameData::coins;
    const std::int32_t level = quorrin::GameData::heroAbilities[static_cast<std::size_t>(index)].level;
    h_.tap(*window->acceptButton(), 20);
    if (quorrin::GameData::heroAbilities[static_cast<std::size_t>(index)].level != level + 1)
      return fault("ability " + std::to_string(index) + " not raised");
    return paid(before, cost, spent_.abilities, "ability " + std::to_string(index));
  }

  // On the hero screen: every unspent point, one window each.
  void spendPoints() {
    if (!openTab(quorrin::MainView::HERO_TAB, quorrin::Game::HERO_VIEW)) return;
    auto* hero = dynamic_cast<quorrin::HeroView*>(h_.menu()->subView().get());
    for (int guard = 0; quorrin::GameData::hero.points > 0 && guard < 100; ++guard) {
      h_.tap(*hero->plusButton(ScriptedPlayer::weakestAttribute()), 20);
      const auto window = hero->window();
      if (!window || window->buyForm()) {
        fault("no spend form with points left");
        return;
      }
      h_.tap(*window->acceptButton(), 20);
    }
  }

  // On the hero screen with no point left: the buy form, its up arrow `n` times, accept.
  void buyPoints(std::int32_t n) {
    auto* hero = dynamic_cast<quorrin::HeroView*>(h_.menu()->subView().get());
    h_.tap(*hero->plusButton(0), 20);
    const auto window = hero->window();
    if (!window || !window->buyForm()) {
      fault("no buy form");
      return;
    }
    for (std::int32_t i = 0; i < n; ++i) h_.tap(*window->upArrow(), 0);
    const std::int32_t before = quorrin::GameData::coins, points = quorrin::GameData::hero.points;
    h_.tap(*window->acceptButton(), 20);
    if (quorrin::GameData::hero.points != points + n) fault("points not granted");
    paid(before, n * quorrin::GameData::ATTRIBUTE_POINTS_COST, spent_.points, "attribute points");
  }

  bool paid(std::int32_t before, std::int32_t cost, std::int32_t& kind, const std::string& what) {
    if (before - quorrin::GameData::coins != cost)
      return fault(what + " took " + std::to_string(before - quorrin::GameData::coins) + " for a price of " +
                   std::to_string(cost));
    kind += cost;
    ++spent_.purchases;
    return true;
  }

  bool fault(const std::string& what) {
    faults_.push_back(what);
    return false;
  }

  menutest::MenuHarness& h_;
  Spent spent_;
  std::vector<std::string> faults_;
};

}  // namespace battletest
