/*
 * Keeps a player's ids and sign-out choice in two files in one folder. The constructor reads the
 * profile, an id is made and written when first asked for, and signing out rewrites the profile.
 * Being signed in is held in memory only, so a new object starts signed out until signIn() runs.
 */
#include "platform/desktop/DesktopProfile.h"

#include "platform/desktop/DesktopFiles.h"

namespace desktop {

DesktopProfile::DesktopProfile(std::filesystem::path folder) : folder_(std::move(folder)) { load(); }

void DesktopProfile::load() {
  nlohmann::json profile = DesktopFiles::readObject(profileFile());
  // A missing or wrongly typed entry leaves the member's default.
  if (auto id = profile.find("playerId"); id != profile.end() && id->is_string()) playerId_ = *id;
  if (auto out = profile.find("signedOut"); out != profile.end() && out->is_boolean()) signedOut_ = *out;
}

void DesktopProfile::save() {
  nlohmann::json profile{{"playerId", playerId_}, {"signedOut", signedOut_}};
  DesktopFiles::writeText(profileFile(), profile.dump(2) + "\n");
}

const std::string& DesktopProfile::playerId() {
  if (playerId_.empty()) {
    playerId_ = "local-" + DesktopFiles::randomId();
    save();
  }
  return playerId_;
}

const std::string& DesktopProfile::deviceId() {
  if (deviceId_.empty()) {
    auto stored = DesktopFiles::readText(deviceIdFile());
    // A stored text under 16 characters, line end included, is replaced by a new id.
    if (stored && stored->size() >= 16) deviceId_ = stored->substr(0, stored->find('\n'));
    if (deviceId_.empty()) {
      deviceId_ = DesktopFiles::randomId();
      DesktopFiles::writeText(deviceIdFile(), deviceId_ + "\n");
    }
  }
  return deviceId_;
}

void DesktopProfile::signIn() {
  playerId();
  signedIn_ = true;
  if (signedOut_) {
    signedOut_ = false;
    save();
  }
}

void DesktopProfile::signOut() {
  signedIn_ = false;
  signedOut_ = true;
  save();
}

}  // namespace desktop
