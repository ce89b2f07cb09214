#pragma once

#include <filesystem>
#include <string>

namespace desktop {

// The local stand-in for a game-services account: a player id made once and kept in the
// data folder, whether the player signed out on purpose (so the next start does not sign
// in by itself), and the machine's device id.
class DesktopProfile {
public:
  explicit DesktopProfile(std::filesystem::path folder);

  const std::string& playerId();
  const std::string& deviceId();
  bool signedIn() const { return signedIn_; }
  bool signedOutOnPurpose() const { return signedOut_; }

  void signIn();
  void signOut();

  std::filesystem::path profileFile() const { return folder_ / "profile.json"; }
  std::filesystem::path deviceIdFile() const { return folder_ / "device-id"; }

private:
  void load();
  void save();

  std::filesystem::path folder_;
  std::string playerId_;
  std::string deviceId_;
  bool signedIn_ = false;
  bool signedOut_ = false;
};

}  // namespace desktop
