#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/native/NativeValue.h"

namespace desktop {

class DesktopHost;

// The ad calls of the native side: a load answers after a short delay (it fails while
// the network is down, or as a test scripted it); a shown banner is a placeholder panel of
// its size at its place; the interstitial is a full-screen placeholder whose close button
// sends the dismiss statuses.
class DesktopAds : public std::enable_shared_from_this<DesktopAds> {
public:
  struct Ad {
    std::string size;
    std::string network;
    bool loaded = false;
    bool onScreen = false;
    int loads = 0;
    int shows = 0;
    unsigned pendingLoad = 0;  // the load whose answer is still to come, 0 when none
  };

  explicit DesktopAds(std::shared_ptr<DesktopHost> host) : host_(std::move(host)) {}

  // The answer of an ad call, or none for a call that is not an ad call.
  std::optional<engine::NativeValue> call(const std::string& name, const engine::NativeArgs& args);

  const std::map<std::string, Ad>& ads() const { return ads_; }
  bool testMode() const { return testMode_; }
  // The close button of the interstitial on the screen.
  bool closeInterstitial(const std::string& id);
  // Takes every panel of these ads off the screen (the context went away).
  void removeAll();

private:
  void load(const std::string& id, const std::string& size, const std::string& network);
  void answerLoad(const std::string& id, unsigned serial);
  void show(const std::string& id, const std::string& size, const std::string& network,
            const std::string& position, int x, int y);
  void remove(const std::string& id);
  std::string level(const std::string& id) const;

  std::shared_ptr<DesktopHost> host_;
  std::map<std::string, Ad> ads_;
  unsigned serial_ = 0;
  bool testMode_ = false;
};

}  // namespace desktop
