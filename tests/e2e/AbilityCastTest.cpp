// The battle windows that end an area, sell ability power and cast abilities, built over a real battle
// on the manual clock. The test stands in for the HUD: it adds each window to the battle's UI layer and
// takes it away when the model's window state says CLOSE.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/files/PngDecoder.h"
#include "engine/native/ShareService.h"
#include "engine/render/Texture.h"
#include "game/Quorrin.h"
#include "game/generic/Effects.h"
#include "game/generic/GameData.h"
#include "game/interfaces/WindowState.h"
#include "game/mvc/controller/GameController.h"
#include "game/mvc/model/UnitModel.h"
#include "game/mvc/view/AbilityCastView.h"
#include "game/mvc/view/AbilityPowerView.h"
#include "game/mvc/view/AreaCompleteView.h"
#include "game/mvc/view/BattleShop.h"
#include "game/mvc/view/BuyView.h"
#include "game/mvc/view/GameUIView.h"
#include "game/mvc/view/ProjectileView.h"
#include "game/mvc/view/UnitView.h"
#include "game/settings/ServicesSettings.h"
#include "game/soundlite/MBG.h"
#include "game/utils/FileLogger.h"
#include "tests/e2e/BattleHarness.h"

using namespace quorrin;
using battletest::BattleHarness;
namespace fs = std::filesystem;

namespace {

struct Shares : engine::ShareService {
  struct Call {
    std::string path, title, message;
  };
  static inline std::vector<Call> calls;
  void share(const std::string& path, const std::string& title, const std::string& message) override {
    calls.push_back({path, title, message});
  }
};

// The HUD's part: window states seen by the test, and the window taken off at CLOSE.
struct Host {
  GameModel* model;
  std::shared_ptr<engine::DisplayObject> window;
  int areaCloses = 0, powerCloses = 0, castCloses = 0;

  explicit Host(GameModel* m) : model(m) {
    model->addEventListener(
        Model::UPDATE, [this](engine::Event&) { onUpdate(); }, this);
  }
  ~Host() {
    if (GameModel::instance == model) model->removeEventListenersOf(this);
  }
  void onUpdate() {
    for (auto [state, count] : {std::pair{&model->areaCompleteState, &areaCloses},
                                std::pair{&model->abilityPowerState, &powerCloses},
                                std::pair{&model->abilityCastState, &castCloses}}) {
      if (*state != WindowState::CLOSE) continue;
      *state = WindowState::IDLE;
      ++*count;
      if (window) window->removeFromParent();
    }
  }
  template <class T>
  std::shared_ptr<T> open(std::shared_ptr<T> w) {
    window = w;
    BattleHarness::view()->UILayer->addChild(w);
    return w;
  }
};

class AbilityWindows : public ::testing::Test {
protected:
  void SetUp() override {
    h = std::make_unique<BattleHarness>(1280, 720, menutest::savedRecord([] {
      GameData::units = {1, 3, 4, 5};
    }));
    ASSERT_TRUE(h->enterBattle());
    ASSERT_TRUE(h->waitForScene());
    auto* m = BattleHarness::model();
    ASSERT_TRUE(h->runUntil([m] { return !m->unitsMoving && m->heroTurn && m->enableAbilities; }, 3000));
    // The placeholder HUD would take the window states first; the test hosts the windows itself.
    BattleHarness::view()->ui->disposeView();
    host = std::make_unique<Host>(m);
    model = BattleHarness::view()->model;
    controller = std::make_shared<GameController>(model);
  }
  void TearDown() override {
    host.reset();
    engine::ShareService::unregisterProvider();
    Shares::calls.clear();
    h.reset();
  }

  // Kept, so that plays can be counted after the battle's group is gone.
  int gamePlays(const std::string& name) {
    auto& buffer = sounds[name];
    if (!buffer && Assets::gameAssets) buffer = Assets::gameAssets->getSound(name);
    return buffer ? h->audio->startsOf(buffer.get()) : 0;
  }
  int abilityIndex(const std::string& name) const {
    for (std::size_t i = 0; i < GameData::heroAbilities.size(); ++i)
      if (GameData::heroAbilities[i].name == name) return static_cast<int>(i);
    return -1;
  }

  std::unique_ptr<BattleHarness> h;
  std::unique_ptr<Host> host;
  std::shared_ptr<GameModel> model;
  std::shared_ptr<GameController> controller;
  std::map<std::string, std::shared_ptr<engine::SoundBuffer>> sounds;
};

TEST_F(AbilityWindows, AreaCompleteWordMusicFireworksAndSharing) {
  GameData::ads = false;
  model->setGamePaused(true);

  // A defeat in the first battle: the first word, the defeat music, no fireworks.
  model->totalBattlesWon = 0;
  model->areaCompleted = false;
  auto defeat = host->open(std::make_shared<AreaCompleteView>(controller, model));
  EXPECT_EQ(defeat->wordText()->text(), "AWESOME");
  EXPECT_EQ(MBG::lastTrack(), Music::battleDefeat);
  const int before = gamePlays("Firework");
  h->frames(600);
  EXPECT_EQ(gamePlays("Firework"), before);
  defeat->removeFromParent();

  // A victory: the last word, the victory music, ten fireworks.
  model->totalBattlesWon = 20;
  model->areaCompleted = true;
  auto victory = host->open(std::make_shared<AreaCompleteView>(controller, model));
  EXPECT_EQ(victory->wordText()->text(), "UNBELIEVABLE");
  EXPECT_EQ(MBG::lastTrack(), Music::battleVictory);
  h->frames(29);
  EXPECT_EQ(gamePlays("Firework"), before) << "no firework before the window has opened";
  h->frames(600);
  EXPECT_EQ(gamePlays("Firework"), before + AreaCompleteView::FIREWORKS);
  EXPECT_EQ(victory->fireworksLeft(), 0);

  // Sharing twice writes the same picture twice and shares twice.
  engine::ShareService::registerProvider([] { return std::make_shared<Shares>(); });
  AreaCompleteView::documentsFolder = h->home / "docs";
  ServicesSettings store;
  store.storeHost = "store.example";
  store.storeAppId = "org.example.quorrin";
  ServicesSettings::setCurrent(store);
  model->totalBattlesWon = 7;
  GameData::selectedLevel = "GrassLand";
  h->tap(*victory->shareButton());
  h->tap(*victory->shareButton());
  const fs::path file = h->home / "docs" / "RorududEdovori" / "Quorrin" / "ShareImage.png";
  ASSERT_EQ(Shares::calls.size(), 2u);
  EXPECT_EQ(Shares::calls[0].path, file.string());
  EXPECT_EQ(Shares::calls[1].title, "Quorrin");
  EXPECT_EQ(Shares::calls[1].message,
            "I'm victorious in 7 battles at the GrassLand area! Can you beat me? "
            "https://store.example/store/apps/details?id=org.example.quorrin");
  engine::Bitmap picture = engine::PngDecoder::decodeFile(file.string());
  auto background = Assets::shareBG->getTexture("ShareBG");
  EXPECT_EQ(picture.width, static_cast<int>(background->width()));
  EXPECT_EQ(picture.height, static_cast<int>(background->height()));
  EXPECT_EQ(picture.pixel(0, 0) & 0xFF, 0xFFu) << "the picture is opaque";

  // A picture that cannot be written shares nothing, says why, and leaves the window open.
  { std::ofstream(h->home / "blocker") << "a file where a folder should be"; }
  AreaCompleteView::documentsFolder = h->home / "blocker";
  h->tap(*victory->shareButton());
  EXPECT_EQ(Shares::calls.size(), 2u);
  EXPECT_NE(FileLogger::logString().find("Share picture not written"), std::string::npos);
  EXPECT_FALSE(victory->closing());
  EXPECT_TRUE(victory->stage() != nullptr);
  AreaCompleteView::documentsFolder = h->home / "docs";
  h->tap(*victory->shareButton());
  EXPECT_EQ(Shares::calls.size(), 3u) << "the window still shares";
  victory->removeFromParent();

  // Closed during the opening: no firework ever, and a second back key closes nothing more.
  auto early = host->open(std::make_shared<AreaCompleteView>(controller, model));
  h->frames(10);
  const int fireworks = gamePlays("Firework");
  EXPECT_TRUE(early->goBack());
  EXPECT_TRUE(early->goBack());
  h->tap(*early->menuButton());
  h->frames(30);
  EXPECT_EQ(host->areaCloses, 1);
  h->frames(600);
  EXPECT_EQ(gamePlays("Firework"), fireworks);
}

TEST_F(AbilityWindows, AbilityPowerLimitsHoldRepeatMessagesAndShop) {
  GameData::coins = 100;
  const std::int32_t power = GameData::abilityPower;
  model->setGamePaused(true);
  auto w = host->open(std::make_shared<AbilityPowerView>(controller, model));
  h->frames(20);
  EXPECT_EQ(w->powerAmount, 0);
  EXPECT_EQ(w->costText()->text(), "0");
  EXPECT_FALSE(w->infoText()->visible());
  EXPECT_DOUBLE_EQ(w->acceptButton()->alpha(), 0.5);
  EXPECT_FALSE(w->acceptButton()->touchable());

  // Held: a step at the press, then after 30, 21, 14, 9, 6, 4 frames, then every 3.
  int id = h->pressTouch(*w->upArrow());
  EXPECT_EQ(w->powerAmount, 1);
  std::vector<int> gaps;
  int last = 0, amount = 1;
  for (int f = 1; f <= 100; ++f) {
    h->frames(1);
    if (w->powerAmount != amount) {
      gaps.push_back(f - last);
      last = f;
      amount = w->powerAmount;
    }
  }
  h->releaseTouch(id, *w->upArrow());
  EXPECT_EQ(gaps, (std::vector<int>{30, 21, 14, 9, 6, 4, 3, 3, 3, 3, 3}));
  EXPECT_EQ(w->powerAmount, 12);
  EXPECT_EQ(w->infoText()->text(), AbilityPowerView::NOT_ENOUGH);
  EXPECT_TRUE(w->getCoinsButton()->visible());
  EXPECT_FALSE(w->acceptButton()->visible());

  // Down to what the coins buy: the question and the accept button.
  for (int i = 0; i < 7; ++i) h->tap(*w->downArrow());
  EXPECT_EQ(w->powerAmount, 5);
  EXPECT_EQ(w->infoText()->text(), AbilityPowerView::QUESTION);
  EXPECT_TRUE(w->acceptButton()->visible());
  EXPECT_TRUE(w->acceptButton()->touchable());

  // The top limit.
  w->powerAmount = 998;
  h->tap(*w->upArrow());
  h->tap(*w->upArrow());
  EXPECT_EQ(w->powerAmount, 999);
  EXPECT_EQ(w->costText()->text(), "19,980");

  // The shop inside the window: the circle shows before the shop is there and hides once it has drawn.
  std::vector<std::pair<bool, bool>> circle;  // (shown, shop drawn)
  BattleShop::loadingCircle = [&](bool show) {
    circle.emplace_back(show, w->shop() && w->shop()->drawn());
    if (show) {
      EXPECT_EQ(w->shop(), nullptr) << "shown before the shop is added";
    }
  };
  h->tap(*w->getCoinsButton());
  ASSERT_NE(w->shop(), nullptr);
  ASSERT_TRUE(h->runUntil([&] { return w->shop()->drawn(); }, 600));
  ASSERT_EQ(circle.size(), 2u);
  EXPECT_EQ(circle[0], std::make_pair(true, false));
  EXPECT_FALSE(circle[1].first);
  EXPECT_TRUE(w->goBack());  // goes to the shop
  GameData::coins = 20000;
  ASSERT_TRUE(h->runUntil([&] { return w->shop() == nullptr; }, 120));
  EXPECT_FALSE(circle.back().first);
  EXPECT_EQ(w->powerAmount, 999);
  EXPECT_EQ(w->infoText()->text(), AbilityPowerView::QUESTION);
  EXPECT_TRUE(model->gamePaused());

  // Closed before it has drawn: the circle still goes away.
  circle.clear();
  controller->openBuyView();
  ASSERT_NE(w->shop(), nullptr);
  model->closeBuyView();
  EXPECT_EQ(w->shop(), nullptr);
  ASSERT_EQ(circle.size(), 2u);
  EXPECT_FALSE(circle[1].first);
  BattleShop::loadingCircle = nullptr;
  h->frames(5);

  // Accept: power added, coins taken and saved, the battle resumed once however often it is pressed.
  h->tap(*w->acceptButton());
  w->goBack();
  h->frames(30);
  EXPECT_EQ(GameData::abilityPower, power + 999);
  EXPECT_EQ(GameData::coins, 20000 - 19980);
  EXPECT_EQ(host->powerCloses, 1);
  EXPECT_FALSE(model->gamePaused());
}

TEST_F(AbilityWindows, AbilityCastsCostCooldownAndEffects) {
  for (auto& ability : GameData::heroAbilities) ability.level = 1;
  GameData::abilityPower = 1000;

  // A cancelled barrage costs nothing and starts no cooldown; the back key during the fade does nothing.
  const int arrows = abilityIndex("ARROW BARRAGE");
  ASSERT_GE(arrows, 0);
  auto cancelled = host->open(std::make_shared<AbilityCastView>(arrows, controller, model));
  h->frames(30);
  EXPECT_TRUE(cancelled->needsTarget());
  h->tap(*cancelled->cancelButton());
  cancelled->goBack();
  h->frames(30);
  EXPECT_EQ(GameData::abilityPower, 1000);
  EXPECT_EQ(host->castCloses, 1);
  EXPECT_FALSE(model->enableCooldown);

  // The target stays within the allowed part of the screen.
  auto barrage = host->open(std::make_shared<AbilityCastView>(arrows, controller, model));
  h->frames(30);
  h->drag({640, 360}, 2000, 4);
  EXPECT_NEAR(barrage->target()->x(), 0.9 * 1280, 0.5);
  h->tapAt({2, 2});
  EXPECT_NEAR(barrage->target()->x(), 0.1 * 1280, 0.5);
  EXPECT_NEAR(barrage->target()->y(), 0.1 * 720, 0.5);
  h->tapAt({900, 715});
  EXPECT_DOUBLE_EQ(barrage->target()->x(), 900);
  EXPECT_NEAR(barrage->target()->y(), 0.73 * 720, 0.5);
  EXPECT_TRUE(barrage->buttons()->visible());
  const std::size_t projectilesBefore = model->projectiles.size();
  const std::int32_t shooter = model->selectedFriendlyUnitIdx;
  h->tap(*barrage->acceptButton());
  h->frames(10);
  const auto& arrowsRecord = GameData::heroAbilities[static_cast<std::size_t>(arrows)];
  EXPECT_EQ(GameData::abilityPower, 1000 - arrowsRecord.powerCost);
  EXPECT_EQ(host->castCloses, 2);
  EXPECT_TRUE(model->enableCooldown);
  EXPECT_TRUE(model->usingAbility);
  ASSERT_EQ(model->projectiles.size(), projectilesBefore + 3);
  for (std::size_t i = projectilesBefore; i < model->projectiles.size(); ++i) {
    EXPECT_TRUE(model->projectiles[i]->barrage);
    EXPECT_EQ(model->projectiles[i]->level(), 2);
  }
  EXPECT_GT(model->projectiles.back()->x(), model->projectiles[projectilesBefore]->x());

  // Rage reaches only the living; it is paid, never below 0.
  auto* m = model.get();
  ASSERT_TRUE(h->runUntil([m] { return !m->usingAbility && !m->sleepingCheck; }, 3000));
  EXPECT_TRUE(model->heroTurn) << "the volley keeps the turn";
  EXPECT_EQ(model->selectedFriendlyUnitIdx, shooter);

  // The cannonball barrage fires cannonballs.
  model->enableCooldown = false;
  const int cannon = abilityIndex("CANNONBALL BARRAGE");
  ASSERT_GE(cannon, 0);
  const std::int32_t powerBefore = GameData::abilityPower;
  auto cannonballs = host->open(std::make_shared<AbilityCastView>(cannon, controller, model));
  h->frames(30);
  h->tapAt({800, 300});
  const std::size_t inFlight = model->projectiles.size();
  h->tap(*cannonballs->acceptButton());
  h->frames(10);
  EXPECT_EQ(GameData::abilityPower,
            std::max(0, powerBefore - GameData::heroAbilities[static_cast<std::size_t>(cannon)].powerCost));
  EXPECT_TRUE(model->enableCooldown);
  ASSERT_EQ(model->projectiles.size(), inFlight + 3);
  EXPECT_EQ(model->projectiles.back()->level(), 5);
  ASSERT_TRUE(h->runUntil([m] { return !m->usingAbility && !m->sleepingCheck; }, 3000));
  const int rage = abilityIndex("RAGE");
  ASSERT_GE(rage, 0);
  ASSERT_GE(model->friendlyUnits.size(), 2u);
  UnitView* dead = model->friendlyUnits.back();
  dead->model()->kill();
  h->frames(3);
  ASSERT_FALSE(dead->alive());
  GameData::abilityPower = 1;
  model->enableCooldown = false;
  host->open(std::make_shared<AbilityCastView>(rage, controller, model));
  EXPECT_EQ(GameData::abilityPower, 0);
  EXPECT_EQ(host->castCloses, 4);
  EXPECT_TRUE(model->enableCooldown);
  for (auto* unit : model->friendlyUnits) EXPECT_EQ(unit->model()->inRage, unit->alive()) << unit;

  // The explosive shot goes to the selected unit.
  const int explosive = abilityIndex("EXPLOSIVE SHOT");
  ASSERT_GE(explosive, 0);
  GameData::abilityPower = 100;
  host->open(std::make_shared<AbilityCastView>(explosive, controller, model));
  EXPECT_EQ(GameData::abilityPower,
            std::max(0, 100 - GameData::heroAbilities[static_cast<std::size_t>(explosive)].powerCost));
  EXPECT_TRUE(
      model->friendlyUnits[static_cast<std::size_t>(model->selectedFriendlyUnitIdx)]->model()->explosiveShot);
  EXPECT_EQ(host->castCloses, 5);
}

}  // namespace

namespace {

// The background keeps its size on every screen; the texts on it must still sit on its panel.
TEST(SharePicture, TextsSitOnThePanelOnABigScreen) {
  BattleHarness h(1920, 1080);
  ASSERT_TRUE(h.enterBattle());
  ASSERT_TRUE(h.waitForScene());
  auto model = BattleHarness::view()->model;
  model->totalBattlesWon = 20;
  model->demonsKilled = 87;
  model->coinsLooted = 1240;
  AreaCompleteView window(std::make_shared<GameController>(model), model);
  auto picture = window.buildSharePicture();
  const double bw = picture->getChildAt(0)->width(), bh = picture->getChildAt(0)->height();
  for (int i = 1; i < picture->numChildren(); ++i) {
    const engine::Rectangle r = picture->getChildAt(i)->getBounds(picture.get());
    EXPECT_GE(r.x, 0.25 * bw);
    EXPECT_LE(r.x + r.width, 0.75 * bw);
    EXPECT_GE(r.y, 0.2 * bh);
    EXPECT_LE(r.y + r.height, 0.76 * bh);
  }
}

}  // namespace
