// quorrin-autoplay [--size WxH]
// The game exactly as the program runs it (the same wiring, SDL's platform, the real clock, SIGTERM
// through SDL's quit), with a player in the input phase of every frame: it taps through the welcome
// scene and the menu's tabs, attacks, kills the enemies of each fort (their coins through the game's own
// kill), wins forts, leaves the area now and then, and sends the app to the background for a while.
//
// It writes one line per event to the file named by $QUORRIN_LEDGER, for scripts/terminate-at-random.sh,
// each after the milliseconds since the player was made:
//   state S                       the game's state changed to S (1 menu, 2 battle)
//   screen V                      the menu's sub-screen changed to V (Game's view numbers)
//   earned COINS FORTS            what the player holds: coins, and the forts won in the area's best
//   saved COINS FORTS             the record on disk changed and now holds these
//   background COINS FORTS ok|LOST  gone to the background: what the record held right after
//   foreground                    back from it
// $QUORRIN_AUTOPLAY_SEED seeds its choices (else the process id).
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "app/QuorrinMain.h"
#include "engine/app/Engine.h"
#include "engine/app/SdlPlatform.h"
#include "game/display/Button.h"
#include "engine/input/TouchProcessor.h"
#include "engine/storage/LocalStorage.h"
#include "game/generic/GameData.h"
#include "game/main/Game.h"
#include "game/mvc/model/GameModel.h"
#include "game/mvc/model/UnitModel.h"
#include "game/mvc/view/AreaView.h"
#include "game/mvc/view/GameView.h"
#include "game/mvc/view/MainView.h"
#include "game/mvc/view/UnitView.h"

namespace {

using quorrin::GameData;
using quorrin::GameModel;

struct Holding {
  long coins = -1;
  long forts = -1;
  bool operator==(const Holding&) const = default;
};

class Player {
public:
  Player() : random_(seed()) {
    if (const char* path = std::getenv("QUORRIN_LEDGER")) ledger_ = std::fopen(path, "a");
  }
  ~Player() {
    if (ledger_) std::fclose(ledger_);
  }
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  void step(engine::Engine& e) {
    ++frame_;
    if (release_) {
      e.touches().enqueue(touchId_, "ended", releaseAt_.x, releaseAt_.y);
      release_ = false;
    }
    if (background_ > 0) {
      if (--background_ == 0) {
        e.handleActivate();
        write("foreground");
      }
      return;
    }
    if (quorrin::Game::currentState != state_) {
      state_ = quorrin::Game::currentState;
      write("state " + std::to_string(state_));
    }
    if (quorrin::Game::currentView != view_) {
      view_ = quorrin::Game::currentView;
      write("screen " + std::to_string(view_));
    }
    if (!GameData::loaded()) return;
    noteHolding();
    noteRecord();
    if (frame_ % 12 != 0) return;
    if (chance(0.015)) return goToBackground(e);
    if (state_ == quorrin::Game::MAIN_STATE) playMenu(e);
    if (state_ == quorrin::Game::GAME_STATE) playBattle();
  }

private:
  static unsigned seed() {
    const char* s = std::getenv("QUORRIN_AUTOPLAY_SEED");
    return s ? static_cast<unsigned>(std::strtoul(s, nullptr, 10)) : static_cast<unsigned>(::getpid());
  }
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }

  void write(const std::string& line) {
    if (!ledger_) return;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - born_).count();
    std::fprintf(ledger_, "%lld %s\n", static_cast<long long>(ms), line.c_str());
    // Out of the process at once: a kill -9 must not take the line with it.
    std::fflush(ledger_);
  }

  static Holding holding() {
    Holding h;
    h.coins = GameData::coins;
    const auto area = static_cast<std::size_t>(GameData::selectedLevelIdx);
    h.forts = area < GameData::levels.size() ? GameData::levels[area].battles : 0;
    if (auto* m = GameModel::instance) h.forts = std::max<long>(h.forts, m->battlesBest);
    return h;
  }
  static std::string text(const Holding& h) { return std::to_string(h.coins) + " " + std::to_string(h.forts); }

  void noteHolding() {
    Holding now = holding();
    if (now == earned_) return;
    earned_ = now;
    write("earned " + text(now));
  }

  // The record as it stands on disk, read again whenever the file changed.
  void noteRecord() {
    const auto& storage = GameData::storage();
    if (!storage) return;
    struct stat st {};
    const std::string path = storage->recordPath(GameData::RECORD_NAME).string();
    if (::stat(path.c_str(), &st) != 0) return;
    const std::string stamp = std::to_string(st.st_ino) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
                              std::to_string(st.st_mtim.tv_nsec) + ":" + std::to_string(st.st_size);
    if (stamp == recordStamp_) return;
    recordStamp_ = stamp;
    Holding h = onDisk(path);
    if (h.coins >= 0) write("saved " + text(h));
  }
  static Holding onDisk(const std::string& path) {
    Holding h;
    std::ifstream in(path);
    auto record = nlohmann::json::parse(in, nullptr, false);
    if (!record.is_object()) return h;
    h.coins = record.value("savedCoins", -1L);
    const auto area = static_cast<std::size_t>(GameData::selectedLevelIdx);
    const auto& levels = record["savedLevels"];
    h.forts = levels.is_array() && area < levels.size() ? levels[area].value("battles", -1L) : -1;
    return h;
  }

  void goToBackground(engine::Engine& e) {
    const Holding before = holding();
    // As SDL's platform does on a lost focus or the phone's background notice.
    e.handleDeactivate();
    noteRecord();
    const Holding kept = onDisk(GameData::storage()->recordPath(GameData::RECORD_NAME).string());
    write("background " + text(kept) + (kept == before ? " ok" : " LOST"));
    background_ = 30 + static_cast<int>(random_() % 120);
  }

  void tap(engine::Engine& e, const engine::DisplayObject& object) {
    engine::Rectangle b = object.getBounds(nullptr);
    releaseAt_ = {b.x + b.width / 2, b.y + b.height / 2};
    touchId_ = ++lastTouch_;
    e.touches().enqueue(touchId_, "began", releaseAt_.x, releaseAt_.y);
    release_ = true;
  }

  static bool usable(const std::shared_ptr<quorrin::Button>& b) { return b && b->visible() && b->touchable(); }

  void playMenu(engine::Engine& e) {
    auto* menu = quorrin::MainView::instance;
    if (!menu) return;
    if (usable(menu->playButton()) && menu->playButton()->stage()) return tap(e, *menu->playButton());
    if (!menu->subView() || menu->closingSubView() || menu->fader()->visible()) return;
    if (!menu->tab(quorrin::MainView::HERO_TAB)->touchable()) return;
    if (auto* area = dynamic_cast<quorrin::AreaView*>(menu->subView().get())) {
      if (usable(area->attackButton()) && chance(0.7)) return tap(e, *area->attackButton());
    }
    // A screen change: another tab, the area's most often.
    auto tab = chance(0.5) ? quorrin::MainView::AREA_TAB
                           : static_cast<quorrin::MainView::Tab>(random_() % quorrin::MainView::TAB_COUNT);
    if (usable(menu->tab(tab))) tap(e, *menu->tab(tab));
  }

  void playBattle() {
    auto* m = GameModel::instance;
    auto* view = quorrin::GameView::instance;
    if (!m || !view || !view->camera) return;
    if (m->gamePaused()) {
      // The area's end (or another window): back to the menu after a while.
      if (++pausedSteps_ > 25) {
        pausedSteps_ = 0;
        if (m->areaCompleteState != quorrin::WindowState::IDLE || m->areaCompleted || !anyFriendAlive(*m))
          m->closeAreaCompleteWindow(true);
        else
          m->closeLeaveAreaWindow(true);
      }
      return;
    }
    pausedSteps_ = 0;
    if (m->unitsMoving || !m->heroTurn || !m->allowCameraControl) return;
    if (chance(0.02)) return m->closeLeaveAreaWindow(true);
    for (auto* enemy : m->enemyUnits) {
      if (enemy->alive()) {
        // The game's own kill: the coins, the power and the views as a shot would give them.
        enemy->model()->kill();
        return;
      }
    }
    m->forwardBtnClicked();
  }
  static bool anyFriendAlive(GameModel& m) {
    for (auto* u : m.friendlyUnits)
      if (u->alive()) return true;
    return false;
  }

  std::mt19937 random_;
  std::FILE* ledger_ = nullptr;
  long frame_ = 0;
  int state_ = -1;
  int view_ = -1;
  std::chrono::steady_clock::time_point born_ = std::chrono::steady_clock::now();
  int background_ = 0;
  int pausedSteps_ = 0;
  Holding earned_;
  std::string recordStamp_;
  bool release_ = false;
  engine::Point releaseAt_;
  int touchId_ = 0;
  int lastTouch_ = 500;
};

// SDL's platform with the player after its events.
class PlayedPlatform : public engine::Platform {
public:
  explicit PlayedPlatform(const engine::EngineConfig& config) : real_(config) {}
  int width() const override { return real_.width(); }
  int height() const override { return real_.height(); }
  std::unique_ptr<engine::RenderBackend> createBackend() override { return real_.createBackend(); }
  void pollEvents(engine::Engine& engine) override {
    real_.pollEvents(engine);
    if (!engine.runtime().exitRequested()) player_.step(engine);
  }
  void setKeepAwake(bool on) override { real_.setKeepAwake(on); }
  std::string name() const override { return real_.name(); }

private:
  engine::SdlPlatform real_;
  Player player_;
};

}  // namespace

int main(int argc, char** argv) {
  return quorrin::runQuorrin(argc, argv, [](const engine::EngineConfig& config) {
    return std::make_unique<PlayedPlatform>(config);
  });
}
