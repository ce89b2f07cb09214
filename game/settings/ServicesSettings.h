#pragma once

#include <string>

namespace quorrin {

// The values that belong to the game's service accounts. They live in the player's
// configuration folder, not in the code; every one but the store page starts empty (the desktop
// needs none).
class ServicesSettings {
public:
  std::string analyticsTrackingId;
  std::string menuBannerAdUnitId;
  std::string pauseBannerAdUnitId;
  std::string interstitialAdUnitId;
  std::string rewardedVideoAppKey;
  std::string facebookPageId;
  std::string facebookPageUsername;
  // The game's own store page, so that a share names it without any settings.
  std::string storeHost = "play.google.com";
  std::string storeAppId = "com.rorududedovori.quorrin";
  // Polled by the network monitor of the ads; empty polls nothing.
  std::string reachabilityHost;

  // The store page of the game for the share message; empty when host or id is set empty.
  std::string storeLink() const;

  // Unknown keys and values of the wrong type are ignored; text that is no JSON object
  // gives the defaults.
  static ServicesSettings fromJson(const std::string& text);
  // A missing or unreadable file gives the defaults.
  static ServicesSettings load(const std::string& path);
  // $XDG_CONFIG_HOME/quorrin/settings.json, or ~/.config/quorrin/settings.json.
  static std::string defaultPath();

  // The run's settings, read from defaultPath() on first use.
  static const ServicesSettings& current();
  static void setCurrent(const ServicesSettings& settings);
  // Forgets the run's settings, so that the next use reads the file again.
  static void resetCurrent();
};

}  // namespace quorrin
