// Memory of one tour of the menu through a real SDL window and renderer, at one screen size: start-up,
// the welcome scene, Play, then every sub-screen with one of its windows (hero, abilities, units, area,
// shop, more with the leaderboard, achievements and the credits) and back to the hero screen, on the
// desktop's native side as the app has it. Run one size per process, under a display, e.g.
//   SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1920x1080x24"
//   bench/menu_tour_bench --benchmark_filter=BM_MenuTourSdl/1920
// Counters: maxRssMB (the process's peak resident memory), endRssMB (resident at the end, back on the
// hero screen), the resident memory at each screen (<screen>MB) and the textures the renderer holds
// at the end (texMB). No frame is kept.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "engine/render/SdlRenderBackend.h"
#include "game/googleapi/ads/core/Advertising.h"
#include "game/mvc/view/AbilityUpgradeView.h"
#include "game/mvc/view/AreaView.h"
#include "game/mvc/view/AttributeUpgradeView.h"
#include "game/mvc/view/PurchaseCompleteView.h"
#include "game/mvc/view/SoldierRecruitView.h"
#include "game/mvc/view/UnlockAreaView.h"
#include "game/settings/ServicesSettings.h"
#include "platform/desktop/ScriptedDesktop.h"
#include "tests/game/MoreScreensKit.h"
#include "ProcessMemory.h"

using namespace quorrin;
using menutest::MenuHarness;
using screenstest::Screens;
namespace fs = std::filesystem;

namespace {

class Tour {
public:
  Tour(int width, int height) {
    s = std::make_unique<Screens>(
        width, height,
        [this](const fs::path& home) {
          ServicesSettings settings;
          settings.facebookPageId = "quorrin";
          ServicesSettings::setCurrent(settings);
          Advertising::traceWriter = [](const std::string&) {};
          desktop::DesktopOptions options;
          options.dataFolder = home / "desktop";
          desk = std::make_unique<desktop::ScriptedDesktop>(options);
          desk->attachOverlay(*engine::Engine::current());
        },
        true);
  }
  ~Tour() {
    // The game goes first, then the desktop that outlives it in the app, then the window.
    s->h.app.reset();
    desk.reset();
    s.reset();
  }

  MenuHarness& h() { return s->h; }

  // Opens a sub-screen by one of the menu's buttons and waits until it has drawn.
  bool open(const engine::DisplayObject& button, int view) {
    h().tap(button);
    return h().waitForScreen(view);
  }

  // A window of the screen opened by `opener`, then closed by `closer` once it is there.
  template <class Closer>
  void window(const engine::DisplayObject& opener, Closer closer) {
    s->tapAndSettle(opener);
    if (const engine::DisplayObject* c = closer()) s->tapAndSettle(*c);
    h().frames(10);
  }

  std::unique_ptr<Screens> s;
  std::unique_ptr<desktop::ScriptedDesktop> desk;
};

// The whole tour; false (with the step in `failed`) where a screen did not come.
bool runTour(Tour& t, benchmark::State& state, std::string& failed) {
  MenuHarness& h = t.h();
  auto note = [&](const char* screen) {
    state.counters[std::string(screen) + "MB"] = benchmem::residentMB();
    if (std::getenv("TOUR_TRACE"))
      std::fprintf(stderr, "%-10s resident %6.1f MB, peak so far %6.1f MB\n", screen, benchmem::residentMB(), benchmem::peakRssMB());
    if (const char* dump = std::getenv("TOUR_SMAPS")) {
      std::ifstream in("/proc/self/smaps");
      std::ofstream out(std::string(dump) + "-" + screen + ".txt");
      out << in.rdbuf();
    }
  };
  auto fail = [&](const char* step) {
    failed = step;
    return false;
  };

  h.frames(1);
  note("window");
  if (!h.bootToWelcome()) return fail("welcome");
  h.frames(60);  // the flags wave a while
  note("welcome");

  h.tap(*h.menu()->playButton());
  if (!h.waitForScreen(Game::HERO_VIEW)) return fail("hero");
  auto* hero = Screens::current<HeroView>();
  t.window(*hero->plusButton(0), [hero]() -> const engine::DisplayObject* {
    return hero->window() ? hero->window()->cancelButton().get() : nullptr;
  });
  note("hero");

  if (!t.open(*h.menu()->tab(MainView::ABILITIES_TAB), Game::ABILITIES_VIEW)) return fail("abilities");
  auto* abilities = Screens::current<AbilitiesView>();
  t.window(*abilities->abilityButton(1), [abilities]() -> const engine::DisplayObject* {
    return abilities->window() ? abilities->window()->cancelButton().get() : nullptr;
  });
  note("abilities");

  if (!t.open(*h.menu()->tab(MainView::UNITS_TAB), Game::UNITS_VIEW)) return fail("units");
  auto* units = Screens::current<UnitsView>();
  t.window(*units->slotButton(0), [units]() -> const engine::DisplayObject* {
    return units->window() ? units->window()->cancelButton().get() : nullptr;
  });
  note("units");

  if (!t.open(*h.menu()->tab(MainView::AREA_TAB), Game::AREA_VIEW)) return fail("area");
  auto* area = Screens::current<AreaView>();
  h.drag(MenuHarness::centreOf(*area->levelSprites()[0]), -Quorrin::stageFullW * 0.4, 8);
  h.frames(120);
  t.window(*area->attackButton(), [area]() -> const engine::DisplayObject* {
    return area->unlockWindow() ? area->unlockWindow()->cancelButton().get() : nullptr;
  });
  note("area");

  if (!t.open(*h.menu()->coinsButton(), Game::BUY_VIEW)) return fail("shop");
  auto* shop = Screens::current<BuyView>();
  t.s->drag(MenuHarness::centreOf(*shop->rowButton(3)), 0, -Quorrin::stageFullH * 0.3, 6);
  h.frames(30);
  t.s->drag(MenuHarness::centreOf(*shop->rowButton(3)), 0, Quorrin::stageFullH * 0.3, 6);
  h.frames(30);
  note("shop");

  if (!t.open(*h.menu()->moreButton(), Game::MORE_VIEW)) return fail("more");
  auto* more = Screens::current<MoreView>();
  t.s->tapAndSettle(*more->leaderboardButton());
  h.tapAt({Quorrin::stageFullW * 0.5, Quorrin::stageFullH * 0.5}, 5);  // the leaderboard panel closes
  t.s->tapAndSettle(*more->achievementsButton());
  h.backKey();
  h.frames(20);
  note("more");
  h.tap(*more->creditsButton(), 0);
  h.frames(600);
  note("credits");
  h.backKey();
  h.frames(30);

  // Back to the hero screen, where a player comes back to between battles.
  h.backKey();
  if (!h.waitForScreen(Game::HERO_VIEW)) return fail("back to the hero");
  h.frames(60);
  return true;
}

void BM_MenuTourSdl(benchmark::State& state) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no SDL video");
    return;
  }
  const int width = static_cast<int>(state.range(0));
  const int height = width == 720 ? 480 : width * 9 / 16;
  for (auto _ : state) {
    Tour tour(width, height);
    std::string failed;
    if (!runTour(tour, state, failed)) {
      state.SkipWithError(("the tour stopped at: " + failed).c_str());
      break;
    }
    state.counters["endRssMB"] = benchmem::residentMB();
    if (auto* sdl = dynamic_cast<engine::SdlRenderBackend*>(tour.h().engine->backend()))
      state.counters["texMB"] = static_cast<double>(sdl->textureBytes()) / (1024.0 * 1024.0);
    state.SetLabel(tour.h().engine->driverName());
  }
  state.counters["maxRssMB"] = benchmem::peakRssMB();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

// One tour per process: the peak is the process's, so run one size at a time (--benchmark_filter).
BENCHMARK(BM_MenuTourSdl)->Arg(720)->Arg(1280)->Arg(1920)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
