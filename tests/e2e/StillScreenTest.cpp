#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <box2d/box2d.h>

#include "engine/app/Engine.h"
#include "engine/display/DisplayObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Bitmap.h"
#include "engine/render/RenderBackend.h"
#include "game/generic/GoogleServices.h"
#include "game/generic/Pool.h"
#include "game/googleapi/ads/core/Advertising.h"
#include "game/main/Game.h"
#include "game/mvc/BattleState.h"
#include "game/mvc/model/GameModel.h"
#include "game/mvc/view/BlockView.h"
#include "game/mvc/view/MainView.h"
#include "game/mvc/view/ProjectileView.h"
#include "game/soundlite/MSFX.h"
#include "tests/e2e/BattleHarness.h"
#include "tests/e2e/DesktopSide.h"
#include "tests/game/MenuHarness.h"

// This program's allocations are counted (only while a test reads the count).
#include "bench/CountingAllocator.h"

using namespace quorrin;
using menutest::MenuHarness;

namespace {
// Runs the menu until it stops drawing; false if it never does.
bool settles(MenuHarness& h) {
  for (int i = 0; i < 40; ++i) {
    auto drawn = h.engine->framesDrawn();
    h.frames(30);
    if (h.engine->framesDrawn() == drawn) return true;
  }
  return false;
}

engine::Bitmap screen(MenuHarness& h) {
  engine::Bitmap pixels;
  EXPECT_TRUE(h.engine->backend()->readPixels(pixels));
  return pixels;
}
}  // namespace

// A menu where nothing moves is not drawn again, and what stays on screen is what a
// fresh drawing would show; a tap draws at once.
TEST(StillScreen, SettledMenuScreensAreNotRedrawnAndStayRight) {
  MenuHarness h(720, 480);
  ASSERT_TRUE(h.bootToWelcome());
  // The welcome scene's flags wave: it is drawn on.
  auto drawn = h.engine->framesDrawn();
  h.frames(30);
  EXPECT_GT(h.engine->framesDrawn(), drawn + 10);

  h.tap(*h.menu()->playButton());
  ASSERT_TRUE(h.waitForScreen(Game::HERO_VIEW));
  ASSERT_TRUE(settles(h)) << "the hero screen keeps drawing";
  engine::Bitmap kept = screen(h);
  h.engine->requestRedraw();
  h.frames(1);
  EXPECT_TRUE(screen(h) == kept) << "the hero screen changed without a redraw";

  drawn = h.engine->framesDrawn();
  h.tap(*h.menu()->tab(MainView::UNITS_TAB));
  EXPECT_GT(h.engine->framesDrawn(), drawn);
}

namespace {
// The real game on the desktop's native side, so that the ads are set up and their timers run.
struct OnTheDesktop {
  explicit OnTheDesktop(int width, int height, bool battle)
      : h(width, height, desktoprun::onTheDesktop(desk)) {
    if (battle) registerBattleState();
  }
  ~OnTheDesktop() { desktoprun::endOnTheDesktop(h, desk); }

  std::unique_ptr<desktop::ScriptedDesktop> desk;
  battletest::BattleHarness h;
};

// The main thread's heap allocations over `frames` frames.
std::uint64_t allocationsOver(MenuHarness& h, int frames) {
  const bool trace = std::getenv("QUORRIN_ALLOC_TRACE") != nullptr;
  const std::uint64_t before = benchalloc::count;
  benchalloc::traceSites = trace;
  h.frames(frames);
  benchalloc::traceSites = false;
  return benchalloc::count - before;
}
}  // namespace

// What stands still costs no heap: a menu screen with its banner shown and the ads' timers running, and a
// battle whose units and blocks have come to rest on the player's turn. (QUORRIN_ALLOC_TRACE prints
// where an allocation comes from.)
TEST(StillScreen, AStillMenuAndASettledBattleAllocateNothing) {
  {
    OnTheDesktop d(1280, 720, false);
    ASSERT_TRUE(d.h.bootToHero());
    ASSERT_TRUE(Advertising::isSupported()) << "the ads are set up";
    ASSERT_NE(d.desk->overlay().find(GoogleServices::MENU_BANNER), nullptr);
    ASSERT_TRUE(settles(d.h));
    d.h.frames(120);  // every buffer at its size
    EXPECT_EQ(allocationsOver(d.h, 300), 0u) << "five seconds of a still menu";
  }
  {
    OnTheDesktop d(1280, 720, true);
    ASSERT_TRUE(d.h.enterBattle());
    ASSERT_TRUE(d.h.waitForScene());
    GameModel& m = *battletest::BattleHarness::model();
    ASSERT_TRUE(d.h.runUntil([&m] { return !m.unitsMoving && m.heroTurn && m.enableAbilities; }, 3000));
    d.h.frames(240);
    EXPECT_EQ(allocationsOver(d.h, 120), 0u) << "two seconds of a settled battle";
  }
}

namespace {
// The main thread's allocations from the launch of an explosive shot into a crate in the sky until its
// fire has played out: the blast goes off inside the step, its fire, sounds and shake play after it.
// False when the shot never went off.
bool blastInTheSky(battletest::BattleHarness& h, std::uint64_t& allocations) {
  GameModel& m = *battletest::BattleHarness::model();
  const b2Vec2 sky(-400, -400), beside(sky.x + 2, sky.y);
  auto place = [](b2Body* body, b2Vec2 at) {
    GameModel::world->setTransform(GameModel::world->handleOf(body), at, 0);
    body->SetLinearVelocity(b2Vec2(0, 0));
  };
  auto* crate = Pool::instance->takeBlock("CRATE");
  crate->init(30, 30);
  place(crate->body(), beside);
  m.blocks.push_back(crate);
  auto* shot = Pool::instance->takeProjectile("Projectile5");
  shot->init({.friendly = true, .explosive = true});
  place(shot->body(), sky);
  shot->body()->SetLinearVelocity(b2Vec2(30, 0));
  m.projectiles.push_back(shot);

  const std::uint64_t before = benchalloc::count;
  benchalloc::traceSites = std::getenv("QUORRIN_ALLOC_TRACE") != nullptr;
  const bool wentOff = h.runUntil([shot] { return shot->inPool; }, 30);
  h.frames(60);  // the fire plays out, the pieces go back to their pools
  benchalloc::traceSites = false;
  allocations = benchalloc::count - before;
  return wentOff;
}
}  // namespace

// A battle frame with a blast in its step (rays, damage, the fire, the queued calls and the shake) costs
// no heap once a first blast has sized everything. The effects are muted: a sound that plays gets a new
// channel from the audio device (its own measure, in bench/).
TEST(StillScreen, ABlastInTheStepAllocatesNothingOnceWarm) {
  battletest::BattleHarness h;
  h.gpu = true;
  ASSERT_TRUE(h.enterBattle());
  ASSERT_TRUE(h.waitForScene());
  GameModel& m = *battletest::BattleHarness::model();
  ASSERT_TRUE(h.runUntil([&m] { return !m.unitsMoving && m.heroTurn && m.enableAbilities; }, 3000));
  h.frames(240);
  MSFX::setMute(true);
  std::uint64_t allocations = 0;
  ASSERT_TRUE(blastInTheSky(h, allocations));
  h.frames(120);
  ASSERT_TRUE(blastInTheSky(h, allocations));
  EXPECT_EQ(allocations, 0u) << "the second blast";
}
