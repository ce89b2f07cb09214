#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventDispatcher.h"
#include "engine/geom/Geom.h"

namespace engine {
class Engine;
class Sprite;
}  // namespace engine

namespace desktop {

// What the desktop's native side puts over the game: ad placeholders, the leaderboard,
// the rewarded-video countdown and short notices. The panels are kept as a model (so
// the native side works and can be tested without a display); once attached to an
// engine they are also drawn, on a layer of their own on top of the game's stage, and
// take the taps that close them. Full-screen panels stay drawn while the engine is
// stopped in the background, as the phone's own screens in front of the game would.
// Those screens (a full-screen panel, or one with a back action) also take the back key
// before the game sees it: the front one closes, and nothing below it acts.
class DesktopOverlay {
public:
  enum class Kind { Banner, Interstitial, List, Countdown, Notice };
  struct Panel {
    std::string id;
    Kind kind = Kind::Notice;
    engine::Rectangle rect;
    std::string title;
    std::vector<std::string> lines;
    // Where a tap closes the panel: its close button, or the whole panel for a list.
    engine::Rectangle closeArea;
    std::function<void()> onClose;
    // What the back key does while this panel is the front one; empty: its close action.
    std::function<void()> onBack;
    // Later panels stand in front of earlier ones.
    unsigned order = 0;
  };

  // The size of a banner of `size` on the screen (the ad sizes in density pixels, scaled
  // like the game's layout against its 720 x 480 design size).
  static engine::Rectangle bannerRect(const std::string& size, const std::string& position, int offsetX,
                                      int offsetY, double screenWidth, double screenHeight);

  DesktopOverlay();
  ~DesktopOverlay();
  DesktopOverlay(const DesktopOverlay&) = delete;
  DesktopOverlay& operator=(const DesktopOverlay&) = delete;

  void attach(engine::Engine& engine);
  void detach();
  bool attached() const;
  // The screen: the stage's size once attached, else the design size.
  double width() const;
  double height() const;

  void showBanner(const std::string& id, const std::string& size, const std::string& position, int offsetX,
                  int offsetY, const std::string& caption);
  void showInterstitial(const std::string& id, const std::string& caption, std::function<void()> onClose);
  void showList(const std::string& id, const std::string& title, std::vector<std::string> lines,
                std::function<void()> onClose);
  void showCountdown(const std::string& id, const std::string& title, int secondsLeft,
                     std::function<void()> onBack = {});
  // A notice with a back action stands for a screen in front of the game (a page visited).
  void showNotice(const std::string& id, const std::string& text, std::function<void()> onBack = {});
  // Takes a panel away without its close action.
  void remove(const std::string& id);
  void clear();

  const Panel* find(const std::string& id) const;
  std::vector<std::string> ids() const;
  // As a tap on the panel's close area: runs its close action. False when the panel has
  // none (or is not there).
  bool tap(const std::string& id);
  // As the back key: the front panel that takes it runs its back action (else its close
  // action). False when no panel takes the key: banners and passing notices do not.
  bool back();

  // The layer the panels are drawn on while attached, else null.
  std::shared_ptr<engine::Sprite> layer() const;

private:
  struct Display;
  void put(Panel panel);
  void drawPanel(const Panel& panel);
  void undraw(const std::string& id);
  bool onKey(int keyCode, bool down);

  std::vector<Panel> panels_;
  unsigned nextOrder_ = 0;
  // The back key's press was taken, so its release is too.
  bool backTaken_ = false;
  std::unique_ptr<Display> display_;
};

}  // namespace desktop
