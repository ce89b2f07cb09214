#include <gtest/gtest.h>

#include "ServicesTestKit.h"
#include "game/generic/GameData.h"
#include "game/main/Game.h"

using namespace quorrin;

namespace {
class GameInterstitial : public servicestest::ServicesTest {
protected:
  // Each request for a state; true when the interstitial was shown for it.
  std::vector<bool> switches(Game& game, std::initializer_list<int> states) {
    std::vector<bool> shown;
    for (int state : states) {
      int before = native->count("ext_show");
      game.changeState(state);
      shown.push_back(native->count("ext_show") > before);
    }
    return shown;
  }
};
}  // namespace

TEST_F(GameInterstitial, AskedForFromTheFirstBattleOnOnEveryThirdRequest) {
  initFacade(true);
  native->clear();
  GameData::ads = true;
  GameData::welcomeScene = false;
  Game game;
  // menu, first attack (nothing), back to the menu (request 1: shown), restart, attack, leave (request 4).
  EXPECT_EQ(switches(game, {1, 2, 1, 2, 2, 1}), (std::vector<bool>{false, false, true, false, false, true}));
}

TEST_F(GameInterstitial, NeverAskedForWithAdsOffOrDuringTheWelcomeScene) {
  initFacade(true);
  native->clear();
  Game game;
  GameData::ads = false;
  GameData::welcomeScene = false;
  EXPECT_EQ(switches(game, {2, 1, 2, 1}), (std::vector<bool>{false, false, false, false}));
  GameData::ads = true;
  GameData::welcomeScene = true;
  EXPECT_EQ(switches(game, {2, 1}), (std::vector<bool>{false, false}));
}
