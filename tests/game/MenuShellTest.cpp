/*
 * Drives the whole menu by taps, back keys and frames, then reads what it shows, which sounds were
 * counted and what the static state of Game, Assets, GameData and MBG holds. Each test builds its
 * own MenuHarness and boots it to the welcome scene or the hero screen first. A tap only starts a
 * change of screen, so the tests wait with waitForScreen before they read the new title, tab art
 * or sub view. Where a tap should be ignored, they compare the click count and the sub view with
 * values taken just before it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/display/Button.h"
#include "engine/display/Image.h"
#include "engine/display/MovieClip.h"
#include "engine/render/Texture.h"
#include "game/mvc/view/QuitView.h"
#include "game/utils/Numbers.h"
#include "tests/game/MenuHarness.h"

using namespace quorrin;
using menutest::MenuHarness;

namespace {
// The tab row's geometry: all gaps equal, the first and last against the screen edges.
void expectEvenTabs(MainView& menu, double W) {
  double widths = 0;
  for (int t = 0; t < MainView::TAB_COUNT; ++t) widths += menu.tab(MainView::Tab(t))->width();
  // Four tabs leave five gaps. With tabs 520 px wide in all on a 720 px stage each gap is (720 -
  // 520) / 5 = 40, so the first tab starts at x = 40.
  const double gap = (W - widths) / 5;
  double x = gap;
  for (int t = 0; t < MainView::TAB_COUNT; ++t) {
    const auto& tab = menu.tab(MainView::Tab(t));
    EXPECT_NEAR(tab->x(), x, 1e-9) << "tab " << t;
    EXPECT_DOUBLE_EQ(tab->y(), 0);
    x += tab->width() + gap;
  }
  EXPECT_NEAR(x, W, 1e-9);  // the fifth gap ends at the right edge
}

// The textures drawn by the still images and buttons directly under `layer` (the flags' frames belong to
// the main group and stay).
std::vector<std::weak_ptr<engine::Texture>> texturesUnder(const engine::DisplayObjectContainer& layer) {
  // Weak pointers leave ownership with the display objects and asset groups, so expired() can
  // later tell whether the last owner has let go. Shared pointers here would keep every texture
  // alive.
  std::vector<std::weak_ptr<engine::Texture>> found;
  for (const auto& child : layer.children()) {
    if (dynamic_cast<engine::MovieClip*>(child.get())) continue;
    if (auto* image = dynamic_cast<engine::Image*>(child.get())) found.push_back(image->texture());
    if (auto* button = dynamic_cast<engine::Button*>(child.get())) {
      found.push_back(button->upState());
      // A button without a down picture adds one entry only. An empty pointer would count as
      // expired from the start and swell the list without proving anything.
      if (button->downState()) found.push_back(button->downState());
    }
  }
  return found;
}

// Compares the tab's picture with the one the assets hold under the name, for example "Hero" +
// "Pushed", so it tests which texture is set and not how it looks.
bool tabShowsPushed(MainView& menu, MainView::Tab t, const char* art) {
  return menu.tab(t)->upState() == Assets::getTexture(std::string(art) + "Pushed");
}
}  // namespace

TEST(MenuShell, LayoutAtTheDesignSize) {
  MenuHarness h(720, 480);
  ASSERT_TRUE(h.bootToHero());
  MainView& menu = *h.menu();
  const double tabH = menu.buttonsSprite->height();
  EXPECT_DOUBLE_EQ(menu.topBar->height(), 60);
  EXPECT_DOUBLE_EQ(menu.topBar->width(), 720);
  EXPECT_DOUBLE_EQ(menu.buttonsSprite->y(), 65);
  // From the top: bar 60, space 5, tab row, space 10, hence y = 75 + tabH. The height stops 90 px
  // above the bottom: 480 - 90 - (75 + tabH) = 315 - tabH.
  EXPECT_EQ(MainModel::instance->mainViewFrame, (engine::Rectangle{0, 75 + tabH, 720, 315 - tabH}));
  expectEvenTabs(menu, 720);
  EXPECT_TRUE(tabShowsPushed(menu, MainView::HERO_TAB, "Hero"));

  // Top bar: coins left, More right, effects and music 15 px apart left of it, the title left of them.
  EXPECT_DOUBLE_EQ(menu.coinsButton()->getBounds(nullptr).x, 20);
  // 700 is 720 - 20, the same margin the coins button keeps on the left.
  EXPECT_DOUBLE_EQ(menu.moreButton()->getBounds(nullptr).right(), 700);
  EXPECT_DOUBLE_EQ(menu.effectsButton()->getBounds(nullptr).right(),
                   menu.moreButton()->getBounds(nullptr).x - 15);
  EXPECT_DOUBLE_EQ(menu.musicButton()->getBounds(nullptr).right(),
                   menu.effectsButton()->getBounds(nullptr).x - 15);
  EXPECT_EQ(menu.screenTitle()->text(), "UPGRADE HERO");
  // The buttons are measured by their right edges but the title by x() itself, so x has to be the
  // title's right end for it to lie left of the music button.
  EXPECT_DOUBLE_EQ(menu.screenTitle()->x(), menu.musicButton()->getBounds(nullptr).x - 15);
  EXPECT_EQ(menu.coinCount()->text(), "0");
  EXPECT_DOUBLE_EQ(menu.coinCount()->getBounds(nullptr).x,
                   menu.coinsButton()->getBounds(nullptr).right() + 10);

  const engine::Rectangle& f = MainModel::instance->mainViewFrame;
  EXPECT_DOUBLE_EQ(menu.loadingCircle()->x(), 360);
  // The circle is centred in the content frame, not on the stage. With a 50 px tab row the frame
  // starts at 125 and is 265 high, so the middle 257.5 rounds up to 258.
  EXPECT_DOUBLE_EQ(menu.loadingCircle()->y(), Numbers::roundHalfUp(f.y + f.height / 2));
}

TEST(MenuShell, At1280x720TheBannerSpaceStaysUnscaled) {
  // The scale here is 720 / 480 = 1.5, from the height. The width alone would give 1280 / 720,
  // about 1.78.
  MenuHarness h(1280, 720);
  ASSERT_TRUE(h.bootToHero());
  MainView& menu = *h.menu();
  const double tabH = menu.buttonsSprite->height();
  EXPECT_DOUBLE_EQ(menu.topBar->height(), 90);  // round(60 x 1.5)
  // 90 for the bar plus 5 x 1.5. Unlike the bar's height this position is not rounded, and y0
  // below adds the scaled 10 px space, 15, to it.
  EXPECT_DOUBLE_EQ(menu.buttonsSprite->y(), 97.5);
  const double y0 = 97.5 + tabH + 15;
  const engine::Rectangle& f = MainModel::instance->mainViewFrame;
  EXPECT_DOUBLE_EQ(f.y, Numbers::roundHalfUp(y0));
  // Position and height are rounded separately. With tabH = 45, y0 is 157.5, so y becomes 158 and
  // the height 472.5 becomes 473; their sum is 631, one more than 720 - 90.
  EXPECT_DOUBLE_EQ(f.height, Numbers::roundHalfUp(720 - 90 - y0));  // not 720 - 135
  EXPECT_DOUBLE_EQ(f.width, 1280);
  expectEvenTabs(menu, 1280);
}

TEST(MenuShell, TheWelcomeSceneLeadsToTheHeroScreenOnTheTitleMusic) {
  MenuHarness h;
  ASSERT_TRUE(h.bootToWelcome());
  EXPECT_EQ(Game::currentView, Game::WELCOME_VIEW);
  EXPECT_TRUE(h.menu()->onWelcomeScene());
  EXPECT_EQ(MBG::lastTrack(), Music::title);
  EXPECT_EQ(h.plays("TitleMusic"), 1);
  EXPECT_DOUBLE_EQ(h.menu()->playButton()->y(), 480 * 0.65);
  // Title, logo, play button and the menu background picture.
  auto welcomeArt = texturesUnder(*h.menu()->welcomeLayer());
  // The background hangs in the menu's first child, outside the welcome layer, so its textures are
  // gathered separately. This pointer keeps the container alive to the end of the test; its
  // textures can expire only if the container itself gives up the pictures.
  const auto background = std::dynamic_pointer_cast<engine::DisplayObjectContainer>(h.menu()->getChildAt(0));
  ASSERT_TRUE(background);
  for (const auto& t : texturesUnder(*background)) welcomeArt.push_back(t);
  // The four pieces make five entries when the play button has a down picture too. The check also
  // keeps the loop over expired textures from passing on an empty list.
  ASSERT_GE(welcomeArt.size(), 5u);

  const int clicks = h.plays("Button click");
  // The event is sent straight to the button, past the touch handling, so the second press tests
  // the handler itself and not just whether the button can be touched.
  h.menu()->playButton()->dispatchEventWith(engine::EventType::TRIGGERED);
  h.menu()->playButton()->dispatchEventWith(engine::EventType::TRIGGERED);  // it answers one press
  EXPECT_EQ(h.plays("Button click"), clicks + 1);
  EXPECT_FALSE(GameData::welcomeScene);
  ASSERT_TRUE(h.waitForScreen(Game::HERO_VIEW));
  EXPECT_EQ(Assets::welcomeAssets, nullptr);
  EXPECT_EQ(Assets::menuBG, nullptr);
  EXPECT_EQ(h.menu()->welcomeLayer(), nullptr);
  for (std::size_t i = 0; i < welcomeArt.size(); ++i)
    EXPECT_TRUE(welcomeArt[i].expired()) << "welcome texture " << i << " is still held after Play";
  EXPECT_EQ(Game::previousView, Game::WELCOME_VIEW);
  // The title music goes on into the first main menu.
  EXPECT_EQ(MBG::lastTrack(), Music::title);
  // The last track's name would be the same after a restart; the count of 1 shows that the music
  // ran on without being started again.
  EXPECT_EQ(h.plays("TitleMusic"), 1);
  EXPECT_EQ(h.plays("MenuMusic"), 0);
}

TEST(MenuShell, TabsSwitchScreensAndTheSelectedTabDoesNothing) {
  MenuHarness h;
  ASSERT_TRUE(h.bootToHero());
  MainView& menu = *h.menu();
  const int clicks = h.plays("Button click");
  // Keeps the current screen alive, so the later comparison cannot mistake a rebuilt screen at the
  // same address for the old one.
  auto hero = menu.subView();
  h.tap(*menu.tab(MainView::HERO_TAB), 20);
  EXPECT_EQ(h.plays("Button click"), clicks);
  EXPECT_EQ(menu.subView(), hero);

  // No frames are run after the tap, so the checks below see the switch at its very start, while
  // the old screen is still closing.
  h.tap(*menu.tab(MainView::ABILITIES_TAB), 0);
  EXPECT_EQ(h.plays("Button click"), clicks + 1);
  // From the start of the switch until the new screen has drawn nothing in the bars answers.
  EXPECT_TRUE(menu.closingSubView());
  EXPECT_FALSE(menu.tab(MainView::UNITS_TAB)->touchable());
  EXPECT_FALSE(menu.coinsButton()->touchable());
  EXPECT_TRUE(menu.loadingCircle()->visible());
  // A second tap in mid-switch. Had the menu taken it, the wait for the abilities screen below
  // could end on the units screen instead.
  h.tap(*menu.tab(MainView::UNITS_TAB), 0);
  ASSERT_TRUE(h.waitForScreen(Game::ABILITIES_VIEW));
  EXPECT_EQ(menu.screenTitle()->text(), "GET ABILITIES");
  EXPECT_TRUE(tabShowsPushed(menu, MainView::ABILITIES_TAB, "Abilities"));
  EXPECT_FALSE(tabShowsPushed(menu, MainView::HERO_TAB, "Hero"));

  h.tap(*menu.tab(MainView::UNITS_TAB));
  ASSERT_TRUE(h.waitForScreen(Game::UNITS_VIEW));
  EXPECT_EQ(menu.screenTitle()->text(), "RECRUIT UNITS");
  EXPECT_EQ(Game::previousView, Game::ABILITIES_VIEW);

  h.tap(*menu.tab(MainView::AREA_TAB));
  ASSERT_TRUE(h.waitForScreen(Game::AREA_VIEW));
  EXPECT_EQ(menu.screenTitle()->text(), "SELECT AREA");
  // The area screen does without the tab row: the row is transparent and its tabs are invisible as
  // well.
  EXPECT_DOUBLE_EQ(menu.buttonsSprite->alpha(), 0);
  EXPECT_FALSE(menu.tab(MainView::HERO_TAB)->visible());
  EXPECT_TRUE(tabShowsPushed(menu, MainView::AREA_TAB, "Area"));  // selected while hidden
}

TEST(MenuShell, CoinsAndMoreLeadBackToWhereTheyCameFrom) {
  MenuHarness h;
  ASSERT_TRUE(h.bootToHero());
  MainView& menu = *h.menu();

  h.tap(*menu.moreButton());
  ASSERT_TRUE(h.waitForScreen(Game::MORE_VIEW));
  EXPECT_EQ(menu.screenTitle()->text(), "MORE");
  EXPECT_DOUBLE_EQ(menu.buttonsSprite->alpha(), 0);
  auto more = menu.subView();
  const int clicks = h.plays("Button click");
  h.tap(*menu.moreButton(), 20);  // its own screen is open: nothing
  EXPECT_EQ(menu.subView(), more);
  EXPECT_EQ(h.plays("Button click"), clicks);
  h.backKey();
  ASSERT_TRUE(h.waitForScreen(Game::HERO_VIEW));
  EXPECT_DOUBLE_EQ(menu.buttonsSprite->alpha(), 1);
  EXPECT_TRUE(menu.tab(MainView::HERO_TAB)->visible());

  h.tap(*menu.tab(MainView::UNITS_TAB));
  ASSERT_TRUE(h.waitForScreen(Game::UNITS_VIEW));
  // The route is units, shop, More. The back key then leads neither to the shop nor to the units
  // screen, so a plain "previous view" would fail here.
  h.tap(*menu.coinsButton());
  ASSERT_TRUE(h.waitForScreen(Game::BUY_VIEW));
  EXPECT_EQ(menu.screenTitle()->text(), "GET COINS");
  auto shop = menu.subView();
  h.tap(*menu.coinsButton(), 20);
  EXPECT_EQ(menu.subView(), shop);
  h.tap(*menu.moreButton());
  ASSERT_TRUE(h.waitForScreen(Game::MORE_VIEW));
  h.backKey();  // a visit that began in the shop returns to the hero screen
  ASSERT_TRUE(h.waitForScreen(Game::HERO_VIEW));
  EXPECT_TRUE(tabShowsPushed(menu, MainView::HERO_TAB, "Hero"));
  // The units tab was the selected one when the shop opened, so the return to the hero screen has
  // to move the selection too.
  EXPECT_FALSE(tabShowsPushed(menu, MainView::UNITS_TAB, "Units"));
}

TEST(MenuShell, TheBackKeyOpensAndClosesTheQuitWindowAndWaitsOutAFade) {
  MenuHarness h;
  ASSERT_TRUE(h.bootToWelcome());
  h.backKey();
  ASSERT_NE(h.menu()->quitView(), nullptr);  // on the welcome scene
  // Lets the window finish opening before the key is pressed again.
  h.frames(15);
  const int clicks = h.plays("Button click");
  h.backKey();
  // Closing takes time: the window still exists and reports that it is closing, and the pointer
  // becomes null only after the frames below.
  EXPECT_TRUE(h.menu()->quitView()->isClosing());
  h.frames(20);
  EXPECT_EQ(h.menu()->quitView(), nullptr);
  EXPECT_EQ(h.plays("Button click"), clicks);  // the key closes it without a click
  EXPECT_FALSE(h.engine->runtime().exitRequested());

  h.tap(*h.menu()->playButton());
  ASSERT_TRUE(h.waitForScreen(Game::HERO_VIEW));
  h.backKey();
  ASSERT_NE(h.menu()->quitView(), nullptr);  // the hero screen leaves the key to the shell
  h.frames(15);
  h.tap(*h.menu()->quitView()->cancelButton(), 20);
  EXPECT_EQ(h.menu()->quitView(), nullptr);

  h.tap(*h.menu()->tab(MainView::UNITS_TAB), 0);
  // Makes sure the fade is really running when the key comes; otherwise the check below would
  // prove nothing.
  ASSERT_TRUE(h.menu()->closingSubView());
  h.backKey();  // during the fade-out: nothing
  EXPECT_EQ(h.menu()->quitView(), nullptr);
  ASSERT_TRUE(h.waitForScreen(Game::UNITS_VIEW));
  // Checked again on the new screen, since a key press that was kept during the fade would open
  // the window only now.
  EXPECT_EQ(h.menu()->quitView(), nullptr);
}

TEST(MenuShell, TheMusicSwitchMutesSavesAndShowsItsState) {
  MenuHarness h;
  ASSERT_TRUE(h.bootToHero());
  h.tap(*h.menu()->musicButton());
  EXPECT_FALSE(GameData::music);
  EXPECT_TRUE(MBG::muted());
  EXPECT_EQ(h.menu()->musicButton()->upState(), Assets::getTexture("MusicOff"));
  // Loads the record again from storage, so the test sees what was saved and not just the value in
  // memory.
  EXPECT_EQ(GameData::storage()->load(GameData::RECORD_NAME).record["savedMusic"], false);
  h.tap(*h.menu()->effectsButton());
  EXPECT_FALSE(GameData::effects);
  EXPECT_EQ(h.menu()->effectsButton()->upState(), Assets::getTexture("EffectsOff"));
  // Counts all sounds rather than the click alone, so no other effect can slip through unnoticed.
  const std::size_t before = h.playCount();
  h.tap(*h.menu()->tab(MainView::UNITS_TAB));
  EXPECT_EQ(h.playCount(), before);  // effects off: the tab's click is silent
}

TEST(MenuShell, FromABattleTheMenuOpensOnTheHeroScreenWithTheMenuMusic) {
  MenuHarness h;
  ASSERT_TRUE(h.bootToHero());
  Game::instance->changeState(Game::GAME_STATE);
  ASSERT_TRUE(h.runUntil([] { return Game::currentState == Game::GAME_STATE; }));
  // Going into a battle takes down the menu and gives up its main and hero asset groups, so the
  // return below has to load them again.
  EXPECT_EQ(MainView::instance, nullptr);
  EXPECT_EQ(Assets::mainAssets, nullptr);
  EXPECT_EQ(Assets::heroAssets, nullptr);

  int heroLoads = 0;
  // Added after the first boot, so the count starts at zero and covers the second menu alone. A
  // result of 2 would mean that the hero screen loaded its assets once more.
  Game::instance->assets->addEventListener(Assets::HERO_COMPLETE, [&](engine::Event&) { ++heroLoads; });
  Game::instance->changeState(Game::MAIN_STATE);
  // Stops as soon as the menu object exists, which is before its hero screen is ready; the back
  // key must arrive in that gap.
  ASSERT_TRUE(h.runUntil([] { return MainView::instance != nullptr; }));
  h.backKey();  // while the menu loads: dropped, neither kept for later nor leaving the game
  EXPECT_FALSE(h.engine->runtime().exitRequested());
  ASSERT_TRUE(h.waitForScreen(Game::HERO_VIEW));
  EXPECT_EQ(h.menu()->quitView(), nullptr);
  EXPECT_FALSE(h.menu()->onWelcomeScene());
  EXPECT_EQ(heroLoads, 1);  // the menu's own loading; the hero screen used it
  EXPECT_TRUE(MainView::loadHeroAssets);
  EXPECT_EQ(MBG::lastTrack(), Music::menu);
  EXPECT_EQ(h.plays("MenuMusic"), 1);
  EXPECT_NE(Assets::heroAssets, nullptr);
}
