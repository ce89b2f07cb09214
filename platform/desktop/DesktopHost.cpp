/*
 * Holds the state the desktop parts share and passes changes on to them. A network change goes to
 * the registered monitors and the video network, which are held weakly so that the host does not
 * keep them alive. Delayed work goes through after(), which needs a current runtime.
 */
#include "platform/desktop/DesktopHost.h"

#include "engine/app/Engine.h"
#include "engine/core/Runtime.h"
#include "platform/desktop/DesktopReachability.h"
#include "platform/desktop/DesktopRewardedVideo.h"

namespace desktop {

// The folder is read from options_, as the parameter has been moved from; options_ must therefore
// stay declared before the members built from it.
DesktopHost::DesktopHost(DesktopOptions options)
    : options_(std::move(options)),
      profile_(options_.dataFolder),
      leaderboard_(options_.dataFolder / "leaderboards.json"),
      networkAvailable_(options_.networkAvailable),
      signInFails_(options_.signInFails) {}

void DesktopHost::setNetworkAvailable(bool available) {
  // Setting the same state again notifies nobody.
  if (available == networkAvailable_) return;
  networkAvailable_ = available;
  std::erase_if(monitors_, [](const auto& weak) { return weak.expired(); });
  for (auto& weak : monitors_)
    if (auto monitor = weak.lock()) monitor->networkChanged();
  if (auto video = video_.lock()) video->networkChanged();
}

void DesktopHost::addMonitor(const std::shared_ptr<DesktopReachability>& monitor) {
  monitors_.push_back(monitor);
}

void DesktopHost::setVideoNetwork(const std::shared_ptr<DesktopRewardedVideo>& video) { video_ = video; }

void DesktopHost::after(double ms, std::function<void()> fn) {
  engine::Runtime* runtime = engine::Runtime::current();
  if (!runtime) return;
  // The weak pointer lets `fn` capture `this`, as notify() does: it runs only while the host is
  // alive.
  std::weak_ptr<DesktopHost> weak = weak_from_this();
  runtime->setTimeout(
      [weak, fn = std::move(fn)] {
        if (weak.lock()) fn();
      },
      ms);
}

void DesktopHost::notify(const std::string& text) {
  // The serial tells an old timer from the current one. With 2500 ms, notices at 0 and 1000 ms set
  // timers for 2500 and 3500; the first finds serial 2 instead of 1 and leaves the newer notice
  // alone.
  unsigned serial = ++noticeSerial_;
  overlay_.showNotice("notice", text);
  after(options_.noticeMs, [this, serial] {
    if (serial == noticeSerial_) overlay_.remove("notice");
  });
}

void DesktopHost::deactivateApp() {
  if (engine::Engine* engine = engine::Engine::current())
    engine->handleDeactivate();
  else if (engine::Runtime* runtime = engine::Runtime::current())
    runtime->deactivate();
}

void DesktopHost::activateApp() {
  if (engine::Engine* engine = engine::Engine::current())
    engine->handleActivate();
  else if (engine::Runtime* runtime = engine::Runtime::current())
    runtime->activate();
}

}  // namespace desktop
