#pragma once

#include <string>
#include <vector>

#include "platform/desktop/DesktopServices.h"

namespace desktop {

// The desktop's native side driven by a test: statuses on demand, failing or hanging
// loads, the network and the sign-in switched at will, or no extension at all. Nothing
// is launched and nothing leaves the machine.
class ScriptedDesktop : public DesktopServices {
public:
  enum class Extension { Present, Missing };

  explicit ScriptedDesktop(DesktopOptions options, Extension extension = Extension::Present);

  // As if the native side had posted it.
  void postStatus(const std::string& code, const std::string& level);
  void setNetworkAvailable(bool available) { host().setNetworkAvailable(available); }
  void setSignInFails(bool fails) { host().setSignInFails(fails); }
  // The next `count` loads of the ad fail.
  void failNextLoads(const std::string& adId, int count) { host().loadScripts()[adId].failures = count; }
  // The loads of the ad get no answer.
  void hangLoads(const std::string& adId, bool hang) { host().loadScripts()[adId].hang = hang; }
  // The player presses the interstitial's close button.
  bool closeInterstitial(const std::string& adId);
  // The player taps a panel where it closes.
  bool tapPanel(const std::string& panelId) { return overlay().tap(panelId); }
  const std::vector<std::string>& calls() { return host().callLog(); }

private:
  static DesktopOptions quiet(DesktopOptions options);
};

}  // namespace desktop
