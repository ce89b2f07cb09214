#include "platform/desktop/DesktopNativeSide.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>
#include <vector>

#include "platform/desktop/DesktopHost.h"

extern char** environ;

namespace desktop {

using engine::NativeValue;

namespace {
// Starts the program without a shell and reaps it when it ends; false when it cannot start.
bool launch(const std::string& program, const std::string& argument) {
  // The spawn call wants non-const pointers but does not change the strings. The null pointer ends
  // the argument list.
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  // waitpid blocks until the program ends, so it gets its own thread and the game goes on.
  std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
  return true;
}
}  // namespace

DesktopNativeSide::DesktopNativeSide(std::shared_ptr<DesktopHost> host)
    : host_(host), ads_(std::make_shared<DesktopAds>(host)), gameServices_(host), analytics_(host) {}

NativeValue DesktopNativeSide::call(const std::string& name, const engine::NativeArgs& args) {
  // Logged before the dispatch, so names that nobody answers are recorded too.
  host_->callLog().push_back(name);
  if (auto answer = ads_->call(name, args)) return *answer;
  if (auto answer = gameServices_.call(name, args)) return *answer;
  if (auto answer = analytics_.call(name, args)) return *answer;
  if (name == "getDeviceId") return NativeValue(host_->profile().deviceId());
  if (name == "isNetworkConnected") return NativeValue(host_->networkAvailable());
  if (name == "openFacebookPage") {
    openSocialPage(args.size() > 0 ? args[0].asText() : std::string(),
                   args.size() > 1 ? args[1].asText() : std::string());
    return {};
  }
  // The rating prompt's side: nothing to rate on a desktop.
  if (name == "shouldPromptForRating") return NativeValue(false);
  return {};
}

void DesktopNativeSide::dispose() { ads_->removeAll(); }

std::string DesktopNativeSide::socialPageUrl(const std::string& pageId, const std::string& pageUsername) {
  // The id wins over the user name; with both empty the result is empty, which stops the launch.
  const std::string& page = pageId.empty() ? pageUsername : pageId;
  return page.empty() ? std::string() : "https://www.facebook.com/" + page;
}

void DesktopNativeSide::openSocialPage(const std::string& pageId, const std::string& pageUsername) {
  const DesktopOptions& options = host_->options();
  const std::string url = socialPageUrl(pageId, pageUsername);
  if (!options.urlOpener.empty() && options.allowLaunching && !url.empty() && launch(options.urlOpener, url))
    return;
  // No page can be opened here: the visit is played through, away from the game and back.
  host_->deactivateApp();
  std::weak_ptr<DesktopHost> weak = host_;
  // Ends the visit shown: any visit for the back key (0), only its own for the visit's end.
  auto comeBack = [weak](unsigned visit) {
    auto host = weak.lock();
    const DesktopOverlay::Panel* panel = host ? host->overlay().find(SOCIAL_PANEL) : nullptr;
    if (!panel || (visit && panel->order != visit)) return;
    host->overlay().remove(SOCIAL_PANEL);
    host->activateApp();
  };
  host_->overlay().showNotice(SOCIAL_PANEL, "Visiting the social page...", [comeBack] { comeBack(0); });
  const unsigned visit = host_->overlay().find(SOCIAL_PANEL)->order;
  host_->after(options.socialVisitMs, [comeBack, visit] { comeBack(visit); });
}

}  // namespace desktop
