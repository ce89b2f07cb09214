// Ten attempts in a row at "GrassLand" and "Woods" (unlocked on the way), played as a player would
// through touches and keys on the manual clock: battles won, restarts, leaves from the pause menu,
// defeats, and the windows over the battle between them. What the game holds (display objects,
// listeners, textures, groups, timers, tweens, sounds playing, physics bodies, pools, heap bytes) is
// sampled at the same two points of every attempt and must stay flat once the first attempts have
// warmed up.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define QUORRIN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORRIN_ASAN 1
#endif
#endif
#if defined(QUORRIN_ASAN)
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// GCC's sanitizer runtime has the call without shipping its header.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif
#else
#include <malloc.h>
#endif

#include "e2e/ScriptedPlayer.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/TextureRegistry.h"
#include "game/generic/Pool.h"
#include "game/mvc/view/AbilityPowerView.h"
#include "game/mvc/view/AreaCompleteView.h"
#include "game/mvc/view/AreaConfirmView.h"
#include "game/mvc/view/HeroView.h"
#include "game/mvc/view/PauseView.h"
#include "game/mvc/view/UnlockAreaView.h"
#include "game/utils/FileLogger.h"
#include "game/utils/Utilities.h"

using namespace quorrin;
using battletest::BattleHarness;
using battletest::ScriptedPlayer;
namespace fs = std::filesystem;

namespace {

std::size_t heapBytes() {
#if defined(QUORRIN_ASAN)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// What the game holds at one moment.
struct Sample {
  int attempt = 0;
  std::size_t objects = 0, dispatchers = 0, listeners = 0, textures = 0, deviceTextures = 0, groups = 0,
              tweens = 0, timers = 0, handlers = 0, playing = 0, bodies = 0, pooled = 0, log = 0, bytes = 0;
};

Sample sample(BattleHarness& h, int attempt) {
  Sample s;
  s.attempt = attempt;
  s.objects = engine::DisplayObject::liveCount();
  s.dispatchers = engine::EventDispatcher::liveCount();
  s.listeners = engine::EventDispatcher::liveListenerCount();
  s.textures = engine::TextureRegistry::liveCount();
  if (auto* headless = dynamic_cast<engine::HeadlessBackend*>(h.engine->backend()))
    s.deviceTextures = headless->textureCount();
  for (const auto* group :
       {&Assets::commonAssets, &Assets::menuBG, &Assets::welcomeAssets, &Assets::mainAssets,
        &Assets::heroAssets, &Assets::abilitiesAssets, &Assets::unitsAssets, &Assets::areaAssets,
        &Assets::buyAssets, &Assets::moreAssets, &Assets::gameAssets, &Assets::characterAssets,
        &Assets::groundAssets, &Assets::shareBG})
    if (*group) ++s.groups;
  s.tweens = static_cast<std::size_t>(h.engine->juggler().size());
  s.timers = h.engine->runtime().runningTimerCount() + h.engine->runtime().timeoutCount();
  s.handlers = h.engine->runtime().frameHandlerCount();
  s.playing = static_cast<std::size_t>(h.audio->playingCount());
  s.bodies = GameModel::world ? GameModel::world->bodyCount() : 0;
  s.pooled = Pool::instance ? Pool::instance->ownedCount() : 0;
  s.log = FileLogger::logString().size();
  s.bytes = heapBytes();
  return s;
}

void printTable(const char* title, const std::vector<Sample>& rows) {
  std::printf("\n%s\n%7s %8s %8s %9s %8s %7s %6s %6s %6s %8s %8s %6s %6s %7s %10s\n", title, "attempt",
              "objects", "dispatch", "listeners", "textures", "device", "groups", "tweens", "timers",
              "handlers", "playing", "bodies", "pooled", "log KiB", "heap KiB");
  for (const Sample& s : rows)
    std::printf("%7d %8zu %8zu %9zu %8zu %7zu %6zu %6zu %6zu %8zu %8zu %6zu %6zu %7.1f %10.1f\n", s.attempt,
                s.objects, s.dispatchers, s.listeners, s.textures, s.deviceTextures, s.groups, s.tweens,
                s.timers, s.handlers, s.playing, s.bodies, s.pooled, s.log / 1024.0, s.bytes / 1024.0);
  std::fflush(stdout);
}

// After the first `warmUp` samples, no field may rise above its warm-up high by more than its slack.
// With a `heapPassing` allowance the heap may stand above that at some samples by up to the allowance,
// as long as it comes down again: what leaks stays, so the least of the later samples still counts.
void expectFlat(const char* where, const std::vector<Sample>& rows, std::size_t warmUp,
                std::size_t heapSlack, std::size_t heapPassing = 0) {
  ASSERT_GT(rows.size(), warmUp + 1) << where;
  struct Field {
    const char* name;
    std::size_t Sample::*member;
    std::size_t slack;
  };
  const Field fields[] = {{"display objects", &Sample::objects, 0},
                          {"dispatchers", &Sample::dispatchers, 0},
                          {"listeners", &Sample::listeners, 0},
                          {"textures", &Sample::textures, 0},
                          {"device textures", &Sample::deviceTextures, 0},
                          {"asset groups", &Sample::groups, 0},
                          {"tweens", &Sample::tweens, 0},
                          {"timers", &Sample::timers, 0},
                          {"frame handlers", &Sample::handlers, 0},
                          {"sounds playing", &Sample::playing, 0},
                          {"physics bodies", &Sample::bodies, 0},
                          {"pooled objects", &Sample::pooled, 0},
                          {"heap bytes", &Sample::bytes, heapSlack}};
  for (const Field& f : fields) {
    std::size_t high = 0;
    for (std::size_t i = 0; i < warmUp; ++i) high = std::max(high, rows[i].*f.member);
    const bool passing = f.member == &Sample::bytes && heapPassing > 0;
    std::size_t least = rows[warmUp].*f.member;
    for (std::size_t i = warmUp; i < rows.size(); ++i) {
      least = std::min(least, rows[i].*f.member);
      EXPECT_LE(rows[i].*f.member, high + (passing ? heapPassing : f.slack))
          << where << ": " << f.name << " grew by attempt " << rows[i].attempt;
    }
    if (passing) {
      EXPECT_LE(least, high + f.slack) << where << ": the heap stayed up after the warm-up";
    }
  }
}

// A first-run record that has saved the price of "Woods": the hero alone wins the first forts with
// aimed shots and loses to a wild aim.
const auto firstRunRecord = menutest::savedRecord([] {
  GameData::coins = GameData::levelCosts[1];
});

enum class End {
  Leave,            // pause, stop, a cancel first, then the leave confirmed
  Restart,          // pause, restart confirmed: the next attempt follows without the menu
  DefeatToMenu,     // the army loses; the area-complete window's menu button
  DefeatToRestart,  // the same window's restart button
  DefeatBackKey,    // the same window closed by the back key (to the menu)
};

struct Attempt {
  const char* area;  // entered from the menu, or the same again after a restart
  int battles;       // battles won before the attempt ends
  End end;
  bool extras;  // resume from the pause once, the ability power window, the hero screen
};

class Soak : public ::testing::Test {
protected:
  void SetUp() override {
    std::mt19937 generator(20261228);
    Utilities::setRandomSource(
        [generator]() mutable { return std::uniform_real_distribution<double>(0.0, 1.0)(generator); });
    h = std::make_unique<BattleHarness>(720, 480, firstRunRecord);
    aimed = std::make_unique<ScriptedPlayer>(*h);
    wild = std::make_unique<ScriptedPlayer>(*h, ScriptedPlayer::Aim::Away);
  }
  void TearDown() override {
    wild.reset();
    aimed.reset();
    h.reset();
    Utilities::resetRandomSource();
  }

  static GameModel& m() { return *BattleHarness::model(); }
  static GameUIView& ui() { return *BattleHarness::view()->ui; }
  void ms(double t) { h->engine->runtime().advanceTime(t); }

  // The player's first turn at the fort, the cover gone and the army standing.
  bool firstTurn() {
    return h->runUntil(
        [] {
          auto* v = BattleHarness::view();
          return v && v->camera && v->loading < 0 && !m().unitsMoving && m().heroTurn &&
                 m().allowCameraControl && !m().gamePaused();
        },
        3000);
  }

  // From the menu's hero screen to the attack of `area`, unlocking it first when it is locked.
  bool attackFromMenu(const std::string& area) {
    h->tap(*BattleHarness::menu()->tab(MainView::AREA_TAB));
    if (!h->waitForScreen(Game::AREA_VIEW)) return false;
    auto* view = dynamic_cast<AreaView*>(BattleHarness::menu()->subView().get());
    if (!view) return false;
    if (GameData::selectedLevel != area) {
      // The film moves by one card, towards "Woods" to the left.
      const auto& card = *view->levelSprites()[static_cast<std::size_t>(GameData::selectedLevelIdx)];
      h->drag(BattleHarness::centreOf(*card.getChildByName("cover")), area == "Woods" ? -300 : 300, 6);
      h->frames(180);
      if (GameData::selectedLevel != area) return false;
    }
    h->tap(*view->attackButton(), 15);
    if (view->unlockWindow()) {
      if (!view->unlockWindow()->acceptButton()) return false;
      h->tap(*view->unlockWindow()->acceptButton(), 20);
      ++unlocks;
      h->tap(*view->attackButton());
    }
    return h->runUntil([] { return Game::currentState == Game::GAME_STATE && BattleHarness::view(); }, 600) &&
           h->waitForScene();
  }

  bool backAtMenu() {
    return h->runUntil([] { return Game::currentState == Game::MAIN_STATE && BattleHarness::menu(); }, 900) &&
           h->waitForScreen(Game::HERO_VIEW);
  }

  // The battle state built again on the same area, the old one gone.
  bool restarted(const std::weak_ptr<engine::EventDispatcher>& old) {
    return h->runUntil([&old] { return old.expired() && BattleHarness::view(); }, 900) && h->waitForScene();
  }

  PauseView* openPause(bool byKey) {
    if (byKey)
      h->backKey();
    else
      h->tap(*ui().pauseButton());
    ms(400);
    return dynamic_cast<PauseView*>(ui().view());
  }

  AreaConfirmView* confirmation(PauseView& pause, bool leave) {
    h->tap(leave ? *pause.stopButton() : *pause.restartButton());
    ms(300);
    return dynamic_cast<AreaConfirmView*>(pause.view());
  }

  // Pause, resume; the ability power window opened and cancelled; the hero screen when it offers points.
  void extras() {
    PauseView* pause = openPause(false);
    ASSERT_NE(pause, nullptr);
    h->tap(*pause->resumeButton());
    ms(400);
    ASSERT_EQ(ui().view(), nullptr);
    ASSERT_FALSE(m().gamePaused());

    h->tap(*ui().addPowerButton());
    auto* power = dynamic_cast<AbilityPowerView*>(ui().view());
    ASSERT_NE(power, nullptr);
    ms(500);
    h->tap(*power->cancelButton());
    ms(500);
    ASSERT_EQ(ui().view(), nullptr);

    if (ui().upgradeButton()->visible()) {
      h->tap(*ui().upgradeButton());
      auto* hero = dynamic_cast<HeroView*>(ui().view());
      ASSERT_NE(hero, nullptr);
      ASSERT_TRUE(h->runUntil([hero] { return hero->backButton() != nullptr; }, 600));
      ms(300);
      h->tap(*hero->backButton());
      ms(300);
      h->frames(2);
      ASSERT_EQ(ui().view(), nullptr);
      ++heroScreens;
    }
    ASSERT_FALSE(m().gamePaused());
  }

  // Plays one attempt from its first turn; true when it ends at the menu.
  bool play(const Attempt& a, int n) {
    SCOPED_TRACE("attempt " + std::to_string(n));
    std::vector<std::size_t> pooled{Pool::instance->ownedCount()};
    for (int b = 0; b < a.battles; ++b) {
      const int won = m().totalBattlesWon;
      EXPECT_TRUE(aimed->playUntil([&] { return m().totalBattlesWon > won; }, 20000)) << "battle " << b + 1;
      EXPECT_TRUE(firstTurn());
      pooled.push_back(Pool::instance->ownedCount());
      ++battlesWon;
    }
    poolByBattle.push_back(pooled);
    if (a.extras) extras();
    if (testing::Test::HasFatalFailure()) return false;

    const std::weak_ptr<engine::EventDispatcher> old = BattleHarness::view()->weak_from_this();
    switch (a.end) {
      case End::Leave: {
        PauseView* pause = openPause(true);
        EXPECT_NE(pause, nullptr);
        if (!pause) return false;
        AreaConfirmView* confirm = confirmation(*pause, true);
        EXPECT_NE(confirm, nullptr);
        if (!confirm) return false;
        h->tap(*confirm->cancelButton());
        ms(300);
        EXPECT_EQ(pause->view(), nullptr);
        confirm = confirmation(*pause, true);
        EXPECT_NE(confirm, nullptr);
        if (!confirm) return false;
        h->tap(*confirm->confirmButton());
        EXPECT_TRUE(backAtMenu());
        return true;
      }
      case End::Restart: {
        PauseView* pause = openPause(n % 2 == 0);
        EXPECT_NE(pause, nullptr);
        if (!pause) return false;
        AreaConfirmView* confirm = confirmation(*pause, false);
        EXPECT_NE(confirm, nullptr);
        if (!confirm) return false;
        h->tap(*confirm->confirmButton());
        EXPECT_TRUE(restarted(old));
        return false;
      }
      default: {
        EXPECT_TRUE(
            wild->playUntil([] { return ui().viewKind() == GameUIView::Window::AreaComplete; }, 60000))
            << "hero health " << m().friendlyUnits[0]->model()->health;
        auto* window = dynamic_cast<AreaCompleteView*>(ui().view());
        EXPECT_NE(window, nullptr);
        if (!window) return false;
        EXPECT_FALSE(m().areaCompleted);
        ++defeats;
        ms(800);
        if (a.end == End::DefeatToRestart) {
          h->tap(*window->restartButton());
          EXPECT_TRUE(restarted(old));
          return false;
        }
        if (a.end == End::DefeatBackKey)
          h->backKey();
        else
          h->tap(*window->menuButton());
        EXPECT_TRUE(backAtMenu());
        return true;
      }
    }
  }

  std::unique_ptr<BattleHarness> h;
  std::unique_ptr<ScriptedPlayer> aimed, wild;
  int battlesWon = 0, defeats = 0, heroScreens = 0, unlocks = 0;
  // Objects the pool set owns at each first turn of an attempt, one list per attempt.
  std::vector<std::vector<std::size_t>> poolByBattle;
};

TEST_F(Soak, TenAttemptsInARowLeaveNothingBehind) {
  const char* G = "GrassLand";
  const char* W = "Woods";
  // "Woods" comes within the warm-up: its first stay leaves the drawing buffers at their high-water
  // mark (its scenes draw half as many triangles again as those of "GrassLand").
  const Attempt attempts[] = {
      {G, 2, End::Leave, true},    {W, 1, End::Restart, true},        {W, 0, End::DefeatToMenu, false},
      {G, 3, End::Restart, false}, {G, 0, End::Leave, false},         {G, 1, End::DefeatToRestart, false},
      {G, 4, End::Leave, true},    {W, 0, End::DefeatBackKey, false}, {G, 2, End::Restart, false},
      {G, 3, End::Leave, true},
  };

  constexpr int ATTEMPTS = static_cast<int>(std::size(attempts));
  ASSERT_TRUE(h->enterBattle());
  ASSERT_TRUE(h->waitForScene());
  // The first turn compared within each area (its own ground and forts); the menu across all.
  std::map<std::string, std::vector<Sample>> inBattle;
  std::map<std::string, std::vector<std::vector<std::size_t>>> pools;
  std::map<std::string, std::int32_t> firstFort;
  std::vector<Sample> atMenu;
  for (int n = 1; n <= ATTEMPTS; ++n) {
    const Attempt& a = attempts[n - 1];
    ASSERT_TRUE(firstTurn()) << "attempt " << n;
    ASSERT_EQ(GameData::selectedLevel, a.area) << "attempt " << n;
    firstFort.try_emplace(a.area, m().currentFort);
    EXPECT_EQ(m().currentFort, firstFort[a.area]) << "attempt " << n << " starts at the first fort";
    EXPECT_EQ(m().totalBattlesWon, 0) << "attempt " << n;
    h->frames(30);
    inBattle[a.area].push_back(sample(*h, n));
    const bool menu = play(a, n);
    ASSERT_FALSE(HasFatalFailure()) << "attempt " << n;
    pools[a.area].push_back(poolByBattle.back());
    if (!menu) continue;
    // Fades, banners and the music's cross-fade done.
    ms(2000);
    atMenu.push_back(sample(*h, n));
    EXPECT_EQ(GameModel::world.get(), nullptr) << "attempt " << n;
    EXPECT_EQ(Pool::instance, nullptr) << "attempt " << n;
    if (n < ATTEMPTS) {
      ASSERT_TRUE(attackFromMenu(attempts[n].area)) << "after attempt " << n;
    }
  }

  for (const auto& [area, rows] : inBattle)
    printTable(("At the first turn of each attempt at " + area + ":").c_str(), rows);
  printTable("Back at the menu's hero screen:", atMenu);
  std::printf("\nPooled objects at each battle's first turn, by attempt:\n");
  for (std::size_t i = 0; i < poolByBattle.size(); ++i) {
    std::printf("%7zu %-9s", i + 1, attempts[i].area);
    for (std::size_t owned : poolByBattle[i]) std::printf(" %4zu", owned);
    std::printf("\n");
  }
  std::printf(
      "\n%d battles won, %d defeats, %d hero screens over the battle, %d area unlocked, %zu sounds started\n",
      battlesWon, defeats, heroScreens, unlocks, h->audio->startCount());
  EXPECT_EQ(defeats, 3);
  EXPECT_EQ(unlocks, 1);
  EXPECT_GT(heroScreens, 0) << "the hero screen never opened over the battle";

  // Each fort reached may need a few more objects than the fill; what a stay's pool set holds at a
  // fort is the same in every attempt at the area, however many came before.
  for (const auto& [area, lists] : pools)
    for (std::size_t i = 1; i < lists.size(); ++i)
      for (std::size_t k = 0; k < lists[i].size(); ++k)
        for (std::size_t j = 0; j < i; ++j)
          if (k < lists[j].size()) {
            EXPECT_EQ(lists[i][k], lists[j][k]) << area << ", its attempt " << i + 1 << ", battle " << k + 1;
          }
  // In a battle a buffer of about a megabyte is in use at some first turns and not at others, as the
  // machine's timing falls; it never stays.
  expectFlat("first turn at GrassLand", inBattle[G], 2, 48 * 1024, 1536 * 1024);
  expectFlat("first turn at Woods", inBattle[W], 1, 48 * 1024, 1536 * 1024);
  expectFlat("menu", atMenu, 2, 48 * 1024);
}

}  // namespace
