/*
 * Forwards a test's commands to the host and native side set up by the base class.
 */
#include "platform/desktop/ScriptedDesktop.h"

namespace desktop {

// Runs before the base constructor, so the host is built with launching already off.
DesktopOptions ScriptedDesktop::quiet(DesktopOptions options) {
  options.allowLaunching = false;
  return options;
}

ScriptedDesktop::ScriptedDesktop(DesktopOptions options, Extension extension)
    : DesktopServices(quiet(std::move(options)), extension == Extension::Present) {}

void ScriptedDesktop::postStatus(const std::string& code, const std::string& level) {
  host().post(code, level);
}

bool ScriptedDesktop::closeInterstitial(const std::string& adId) {
  auto side = nativeSide();
  // False as well when no native side is alive.
  return side && side->ads().closeInterstitial(adId);
}

}  // namespace desktop
