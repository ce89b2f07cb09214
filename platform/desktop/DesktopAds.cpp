/*
 * Imitates an ad extension on the desktop: call() takes extension calls by name, ads appear on the
 * host's overlay, and the outcome goes back as posted events. ads_ keeps the state of each ad by
 * id. A load is answered later through the host's timer, in answerLoad(), while an interstitial
 * posts its present events at once and its dismiss events on closing. The event text is the JSON
 * from level().
 */
#include "platform/desktop/DesktopAds.h"

#include <nlohmann/json.hpp>

#include "platform/desktop/DesktopHost.h"

namespace desktop {

using engine::NativeValue;

namespace {
// Missing arguments read as an empty text, so call() needs no check of their count; the static
// string gives the returned reference something lasting to point to.
const std::string& text(const engine::NativeArgs& args, std::size_t i) {
  static const std::string none;
  return i < args.size() ? args[i].asText() : none;
}
std::int32_t whole(const engine::NativeArgs& args, std::size_t i) {
  return i < args.size() ? args[i].asInt() : 0;
}
const char* const kInterstitial = "interstitial";
}  // namespace

std::optional<NativeValue> DesktopAds::call(const std::string& name, const engine::NativeArgs& args) {
  if (name == "ext_initialize" || name == "activate" || name == "deactivate") return NativeValue();
  if (name == "ext_testMode") {
    testMode_ = !args.empty() && args[0].asBool();
    return NativeValue();
  }
  if (name == "ext_load") {
    load(text(args, 0), text(args, 1), text(args, 2));
    return NativeValue();
  }
  if (name == "ext_show") {
    // Arguments 3 and 4 are not used; position, x and y are at 5 to 7.
    show(text(args, 0), text(args, 1), text(args, 2), text(args, 5), whole(args, 6), whole(args, 7));
    return NativeValue();
  }
  if (name == "ext_remove") {
    remove(text(args, 0));
    return NativeValue();
  }
  if (name == "ext_destroy") {
    // The overlay is cleared before the entry is erased, because remove() returns early for an id
    // it does not find.
    remove(text(args, 0));
    ads_.erase(text(args, 0));
    return NativeValue();
  }
  // No value at all marks a name not handled here, as opposed to the empty NativeValue of a
  // handled call.
  return std::nullopt;
}

std::string DesktopAds::level(const std::string& id) const {
  auto it = ads_.find(id);
  nlohmann::json level{{"uid", id},
                       {"size", it != ads_.end() ? it->second.size : std::string()},
                       {"network", it != ads_.end() ? it->second.network : std::string()}};
  return level.dump();
}

void DesktopAds::load(const std::string& id, const std::string& size, const std::string& network) {
  Ad& ad = ads_[id];
  ad.size = size;
  ad.network = network;
  ad.loaded = false;
  ++ad.loads;
  // A newer load makes the answer of an older one moot.
  ad.pendingLoad = ++serial_;
  auto& script = host_->loadScripts()[id];
  // A hanging load posts no event, and pendingLoad stays set until another load replaces it.
  if (script.hang) return;
  unsigned serial = ad.pendingLoad;
  // The delayed call may outlive this object; the weak pointer then turns it into a no-op without
  // keeping the object alive. It needs the object to be owned by a shared_ptr, or no load would be
  // answered.
  std::weak_ptr<DesktopAds> weak = weak_from_this();
  host_->after(host_->options().adLoadDelayMs, [weak, id, serial] {
    if (auto ads = weak.lock()) ads->answerLoad(id, serial);
  });
}

void DesktopAds::answerLoad(const std::string& id, unsigned serial) {
  auto it = ads_.find(id);
  // serial_ is counted across all ads, so a late answer is dropped even if its ad was destroyed
  // and loaded again under the same id.
  if (it == ads_.end() || it->second.pendingLoad != serial) return;
  Ad& ad = it->second;
  ad.pendingLoad = 0;
  auto& script = host_->loadScripts()[id];
  // The network is checked when the answer is due, not when the load began. Each answer uses up
  // one scripted failure: with 2 set, two loads fail and the third depends on the network alone.
  bool fails = script.failures > 0 || !host_->networkAvailable();
  if (script.failures > 0) --script.failures;
  ad.loaded = !fails;
  host_->post(fails ? "onAdFailedToLoad" : "onAdLoaded", level(id));
}

void DesktopAds::show(const std::string& id, const std::string& size, const std::string& network,
                      const std::string& position, int x, int y) {
  Ad& ad = ads_[id];
  // An ad shown without a load gets its entry here; size and network from an earlier load are
  // kept.
  if (ad.size.empty()) ad.size = size;
  if (ad.network.empty()) ad.network = network;
  ad.onScreen = true;
  ++ad.shows;
  const std::string caption = "AD  " + id + "  " + size + "  #" + std::to_string(ad.shows);
  if (size == kInterstitial) {
    std::weak_ptr<DesktopAds> weak = weak_from_this();
    host_->overlay().showInterstitial(id, caption, [weak, id] {
      if (auto ads = weak.lock()) ads->closeInterstitial(id);
    });
    host_->post("onAdWillPresent", level(id));
    host_->post("onAdDidPresent", level(id));
  } else {
    host_->overlay().showBanner(id, size, position, x, y, caption);
  }
}

bool DesktopAds::closeInterstitial(const std::string& id) {
  auto it = ads_.find(id);
  // Clearing onScreen below makes a second close return false, so the dismiss events are posted
  // once per showing.
  if (it == ads_.end() || !it->second.onScreen || it->second.size != kInterstitial) return false;
  it->second.onScreen = false;
  it->second.loaded = false;
  host_->overlay().remove(id);
  host_->post("onAdWillDismiss", level(id));
  host_->post("onAdDidDismiss", level(id));
  return true;
}

// Posts no dismiss events itself, unlike closeInterstitial().
void DesktopAds::remove(const std::string& id) {
  auto it = ads_.find(id);
  if (it == ads_.end()) return;
  it->second.onScreen = false;
  host_->overlay().remove(id);
}

// The entries stay in ads_, so a load still pending is answered afterwards.
void DesktopAds::removeAll() {
  for (auto& [id, ad] : ads_) {
    ad.onScreen = false;
    host_->overlay().remove(id);
  }
}

}  // namespace desktop
