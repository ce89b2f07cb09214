/*
 * Keeps one ad manager that holds the banners and interstitials by id and stands between them and
 * the native extension. Requests for ads come in through static methods that do nothing until
 * create() has made a manager with a context; the ext methods turn an ad's load, show, remove and
 * destroy into native calls. Native statuses come back through onStatus, which finds the ad they
 * name, tells the listeners and then moves that ad's state on. A timer advances the banners while
 * the app is active, and the network monitor shows waiting banners again once the internet is
 * back.
 */
#include "game/googleapi/ads/core/Advertising.h"

#include <cstdio>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/native/NativeDevice.h"
#include "engine/native/StatusEvent.h"
#include "game/googleapi/ads/adapter/BackFillAdapter.h"
#include "game/googleapi/ads/data/AdNetworkType.h"
#include "game/googleapi/ads/events/AdEvent.h"

namespace quorrin {

using engine::NativeValue;

namespace {
// Holds the one manager: null before create() and again after dispose(), so callers test it before
// use.
std::shared_ptr<Advertising>& single() {
  static std::shared_ptr<Advertising> manager;
  return manager;
}

// Lets the manager construct ads while it makes one, and only then.
class AllowInstance {
public:
  // The destructor clears the flag even when the ad's constructor throws, so the permission never
  // outlasts one make().
  explicit AllowInstance(bool& flag) : flag_(flag) { flag_ = true; }
  ~AllowInstance() { flag_ = false; }

private:
  bool& flag_;
};
}  // namespace

template <class T, class... A>
std::shared_ptr<T> Advertising::make(A&&... args) {
  AllowInstance allow(Ad::allowInstance);
  return std::make_shared<T>(std::forward<A>(args)...);
}

// A higher level is more detailed: with logLevel 1, levels 0 and 1 are written and level 2 is
// dropped. The parts are joined by single spaces after the tag.
void Advertising::log(int level, std::initializer_list<std::string> parts) {
  if (level > logLevel) return;
  std::string line = TAG;
  for (const auto& p : parts) {
    line += ' ';
    line += p;
  }
  if (traceWriter)
    traceWriter(line);
  else
    std::fprintf(stderr, "%s\n", line.c_str());
}

// A manager that already exists is disposed first, which also disposes its context and destroys
// its ads; pointers from an earlier create() or getInstance() end there. The new one is stored
// before onActivate() runs, because that asks isSupported(), which looks at the stored manager.
Advertising* Advertising::create(std::shared_ptr<engine::ExtensionContext> context,
                                 const std::string& monitorHost) {
  if (single()) single()->dispose();
  single() = std::make_shared<Advertising>(std::move(context), monitorHost);
  // The activate handling runs once at the start: the timer starts and Android hears it.
  single()->onActivate();
  return single().get();
}

Advertising* Advertising::getInstance() { return single().get(); }

// The gate for the static operations. It turns false as soon as dispose() lets go of the context,
// even while the manager object still exists.
bool Advertising::isSupported() { return single() && single()->context_ != nullptr; }

bool Advertising::internetAvailabile() {
  return isSupported() && single()->monitor_ && single()->monitor_->available();
}

// The native side is told only when the value changes; setting the same value twice makes one call
// at most.
void Advertising::setTestMode(bool on) {
  if (on == testMode_) return;
  testMode_ = on;
  if (isSupported()) single()->call("ext_testMode", {on});
}

// Listeners are registered with this object as owner, so that the destructor and dispose() can
// remove them all by owner; their lambdas hold a raw pointer to it. Without a context the
// constructor stops after the platform flags, leaving the timer and monitor null, which is why
// later code tests both.
Advertising::Advertising(std::shared_ptr<engine::ExtensionContext> context, const std::string& monitorHost)
    : context_(std::move(context)) {
  engine::Runtime* runtime = runtime_.get();
  if (context_) {
    context_->addEventListener(
        engine::StatusEvent::STATUS, [this](engine::Event& e) { onStatus(e); }, this);
  }
  if (runtime) {
    runtime->addEventListener(
        engine::EventType::ACTIVATE, [this](engine::Event&) { onActivate(); }, this);
    runtime->addEventListener(
        engine::EventType::DEACTIVATE, [this](engine::Event&) { onDeactivate(); }, this);
  }
  const std::string maker = engine::NativeDevice::manufacturer();
  isAndroid = maker.find("Android") != std::string::npos;
  isIOS = maker.find("iOS") != std::string::npos;
  if (!context_) return;
  // Called after the status listener is in place, so a status raised during initialization is
  // heard.
  call("ext_initialize", {});
  if (runtime) {
    // Only built here; onActivate() starts it, after setting the time from which the first tick is
    // measured.
    refreshTimer_ = std::make_unique<engine::Timer>(TICK_MS, 0, runtime);
    refreshTimer_->addEventListener(engine::EventType::TIMER, [this](engine::Event&) { onTick(); });
  }
  monitor_ = engine::ReachabilityMonitor::create(monitorHost, MONITOR_POLL_MS);
  monitor_->addEventListener(
      engine::ReachabilityMonitor::STATUS, [this](engine::Event&) { onNetworkStatus(); }, this);
  monitor_->start();
}

// Cuts the callbacks that point at this object but leaves the ads and the context undestroyed;
// that is the work of dispose(). After a dispose() the timer and context tests find nothing left
// to do.
Advertising::~Advertising() {
  if (refreshTimer_) refreshTimer_->stop();
  if (monitor_) {
    monitor_->removeEventListenersOf(this);
    monitor_->stop();
  }
  if (context_) context_->removeEventListenersOf(this);
  if (engine::Runtime* runtime = runtime_.get()) runtime->removeEventListenersOf(this);
}

void Advertising::dispose() {
  // Keep this object until the end of the call: dropping the single manager ends it.
  auto self = single().get() == this ? single() : nullptr;
  if (refreshTimer_) refreshTimer_->stop();
  refreshTimer_.reset();
  if (engine::Runtime* runtime = runtime_.get()) runtime->removeEventListenersOf(this);
  if (monitor_) {
    monitor_->removeEventListenersOf(this);
    monitor_->stop();
  }
  // The ads go while the context is still there, since extRemove and extDestroy do nothing once it
  // is gone.
  for (auto& [id, banner] : banners_) banner->destroy();
  removeInterstitial();
  for (auto& [id, interstitial] : interstitials_) interstitial->destroy();
  if (context_) {
    context_->removeEventListenersOf(this);
    context_->dispose();
  }
  context_.reset();
  banners_.clear();
  interstitials_.clear();
  if (self) single().reset();
}

// Gives an empty value when there is no context, so callers need no test of their own.
NativeValue Advertising::call(const std::string& name, const engine::NativeArgs& args) {
  return context_ ? context_->call(name, args) : NativeValue();
}

// The size is checked before the lookup, so an unlisted size throws even for an id that exists. An
// existing banner is returned as it is, ignoring the size and setting passed; the setting is
// needed only to make a new one, and without it the result is null.
std::shared_ptr<AdBanner> Advertising::getBanner(const std::string& id, const std::string& size,
                                                 const AdSettings* setting) {
  if (!isSupported()) return nullptr;
  bool valid = false;
  for (auto s : AdSize::VALID_BANNER_SIZE) valid = valid || s == size;
  if (!valid) throw std::invalid_argument(std::string(TAG) + " invalid banner size: " + size);
  auto& banners = single()->banners_;
  if (auto it = banners.find(id); it != banners.end()) {
    log(2, {"Banner id \"" + id + "\" already exist."});
    return it->second;
  }
  if (!setting) {
    log(0, {"No setting specified and default setting null."});
    return nullptr;
  }
  auto banner = make<AdBanner>(*setting, id, size);
  banners[id] = banner;
  return banner;
}

// As with banners, a known id returns the same object and ignores the setting; a new id without a
// setting gives null.
std::shared_ptr<AdInterstitial> Advertising::getInterstitial(const std::string& id,
                                                             const AdSettings* setting) {
  if (!isSupported()) return nullptr;
  auto& interstitials = single()->interstitials_;
  if (auto it = interstitials.find(id); it != interstitials.end()) {
    log(2, {"Get Intersitial with id:", id});
    return it->second;
  }
  if (!setting) return nullptr;
  log(2, {"Create Intersitial with id:", id});
  auto interstitial = make<AdInterstitial>(*setting, id);
  interstitials[id] = interstitial;
  return interstitial;
}

void Advertising::showBanner(const std::string& id, const std::string& position, int refresh, int offsetX,
                             int offsetY) {
  if (!isSupported()) return;
  if (auto banner = bannerOrTrace(id)) banner->show(position, refresh, offsetX, offsetY);
}

// Reads the single manager without a test, so callers check isSupported() first.
std::shared_ptr<AdBanner> Advertising::bannerOrTrace(const std::string& id) {
  auto& banners = single()->banners_;
  auto it = banners.find(id);
  if (it != banners.end()) return it->second;
  log(2, {"Banner id", id, "not exist"});
  return nullptr;
}

// The banner stays in the table and can be shown again by its id; destroyBanner() is what forgets
// it.
void Advertising::removeBanner(const std::string& id) {
  if (!isSupported()) return;
  if (auto banner = bannerOrTrace(id)) banner->remove();
}

void Advertising::removeAllBanner() {
  if (!isSupported()) return;
  for (auto& [id, banner] : single()->banners_) banner->remove();
}

void Advertising::showInterstitial(const std::string& id, unsigned frequency, unsigned maxCount) {
  if (!isSupported()) return;
  // The current interstitial is taken down before the new id is looked up, so an unknown id still
  // clears the screen, and showing the same id again removes it first.
  removeInterstitial();
  auto& interstitials = single()->interstitials_;
  auto it = interstitials.find(id);
  if (it == interstitials.end()) {
    log(2, {"Intersitial id", id, "not exist"});
    return;
  }
  single()->currentInterstitialId_ = id;
  it->second->show(frequency, maxCount);
}

void Advertising::removeInterstitial() {
  if (!isSupported()) return;
  // The id stays set after the removal, so it names the last interstitial shown, not necessarily
  // one still on screen.
  const std::string& current = single()->currentInterstitialId_;
  if (current.empty()) {
    log(2, {"No interstitial exist"});
    return;
  }
  auto& interstitials = single()->interstitials_;
  if (auto it = interstitials.find(current); it != interstitials.end()) it->second->remove();
}

void Advertising::destroyBanner(const std::string& id) {
  if (!isSupported()) return;
  auto banner = bannerOrTrace(id);
  if (!banner) return;
  // The local shared pointer keeps the banner alive past the erase, so destroy() runs on a whole
  // object that lookups no longer find.
  single()->banners_.erase(id);
  banner->destroy();
}

void Advertising::destroyInterstitial(const std::string& id) {
  if (!isSupported()) return;
  auto& interstitials = single()->interstitials_;
  auto it = interstitials.find(id);
  if (it == interstitials.end()) {
    log(2, {"Intersitial id", id, "not exist"});
    return;
  }
  removeInterstitial();
  auto interstitial = it->second;
  interstitials.erase(it);
  // A forgotten id must not stay current, or a new interstitial made under it would be taken for
  // the one last shown.
  if (single()->currentInterstitialId_ == id) single()->currentInterstitialId_.clear();
  interstitial->destroy();
}

void Advertising::destroyAllBanner() {
  if (!isSupported()) return;
  // The table is moved out before the walk, so nothing done while a banner is destroyed can
  // disturb the iteration. The clear() that follows is needed because a moved-from map has no
  // guaranteed content.
  auto banners = std::move(single()->banners_);
  single()->banners_.clear();
  for (auto& [id, banner] : banners) {
    banner->remove();
    banner->destroy();
  }
}

void Advertising::destroyAllInterstitial() {
  if (!isSupported()) return;
  auto interstitials = std::move(single()->interstitials_);
  single()->interstitials_.clear();
  // Cleared before the walk, so removeInterstitial() finds no current one from here on.
  single()->currentInterstitialId_.clear();
  for (auto& [id, interstitial] : interstitials) {
    interstitial->remove();
    interstitial->destroy();
  }
}

// Ordinary networks use their own unit id; the house network gets a link instead. An empty
// platform link is passed over: on iOS with no link but the general one filled in, the general one
// is returned.
std::string Advertising::unitIdFor(const AbstractAdapter& adapter) const {
  const auto* backfill = dynamic_cast<const BackFillAdapter*>(&adapter);
  if (!backfill) return adapter.adUnitId;
  if (isIOS && !backfill->iosLink.empty()) return backfill->iosLink;
  if (isAndroid && !backfill->androidLink.empty()) return backfill->androidLink;
  if (isKindleStore && !backfill->kindleLink.empty()) return backfill->kindleLink;
  return backfill->link;
}

// The adapter is read at each call, so a turn to the next network counts from the next load. The
// settings must have a current adapter, as it is used untested. The log shows the adapter's own
// unit id, which for the house network is not the link actually passed.
void Advertising::extLoad(Ad& ad) {
  if (!context_) return;
  const auto& adapter = ad.settings_.getCurrentAdapter();
  log(0, {"<LOAD> network:", adapter->network, "size:", ad.size(), "adUnitId:", adapter->adUnitId});
  call("ext_load", {ad.id(), ad.size(), adapter->network, unitIdFor(*adapter), adapter->descriptor()});
}

// The first five arguments match those of ext_load; the position and the two offsets follow them,
// in that order.
void Advertising::extShow(Ad& ad, const std::string& position, int x, int y) {
  if (!context_) return;
  const auto& adapter = ad.settings_.getCurrentAdapter();
  log(0, {"<SHOW> network:", adapter->network, "size:", ad.size(), "adUnitId:", adapter->adUnitId,
          "offset:", std::to_string(x), std::to_string(y)});
  call("ext_show", {ad.id(), ad.size(), adapter->network, unitIdFor(*adapter), adapter->descriptor(),
                    position, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
}

void Advertising::extRemove(Ad& ad) {
  if (!context_) return;
  call("ext_remove", {ad.id()});
}

void Advertising::extDestroy(Ad& ad) {
  if (!context_) return;
  call("ext_destroy", {ad.id()});
}

void Advertising::onStatus(const engine::Event& event) {
  const auto* status = engine::StatusEvent::from(event);
  if (!status) return;
  const std::string& code = status->code();
  // Native log lines are only traced; they never become ad events.
  if (code == "LOGGING") {
    log(1, {"<LOG> " + status->level()});
    return;
  }
  log(1, {"<EVENT> " + code, status->level()});

  // Parsing is told not to throw. Text that is not JSON, such as "no fill", is kept as a plain
  // string, so listeners still get it; it just names no ad.
  nlohmann::json data = nlohmann::json::parse(status->level(), nullptr, false);
  if (data.is_discarded()) data = status->level();
  std::shared_ptr<Ad> ad;
  if (data.is_object()) {
    auto uid = data.find("uid");
    auto size = data.find("size");
    if (uid != data.end() && size != data.end() && uid->is_string() && size->is_string()) {
      const std::string id = uid->get<std::string>();
      // The size picks the table, because a banner and an interstitial may share an id.
      if (size->get<std::string>() == AdSize::INTERSTITIAL) {
        if (auto it = interstitials_.find(id); it != interstitials_.end()) ad = it->second;
      } else if (auto it = banners_.find(id); it != banners_.end()) {
        ad = it->second;
      }
    }
  }

  // Sent even when no ad was found, and before the ad's state changes, so a listener sees the ad
  // as it was before the status. The local shared pointer keeps the ad alive if a listener
  // destroys it.
  AdEvent adEvent(code, false, data, ad);
  dispatchEvent(adEvent);
  if (!ad) return;

  if (code == AdEvent::AD_LOADED) {
    ad->onLoaded();
    // Asked after onLoaded() has run. Only a banner is shown from here; a loaded interstitial
    // waits for a show request.
    if (auto banner = std::dynamic_pointer_cast<AdBanner>(ad); banner && banner->showAfterLoad())
      banner->showAgain();
  } else if (code == AdEvent::AD_FAILED_TO_LOAD) {
    ad->onFailedToLoad();
  } else if (code == AdEvent::AD_WILL_DISMISS && ad->size() == AdSize::INTERSTITIAL) {
    if (engine::Runtime* runtime = runtime_.get()) {
      // A weak pointer, so the pending reload does not keep a destroyed interstitial alive; if it
      // is gone by then, nothing happens.
      std::weak_ptr<Ad> weak = ad;
      runtime->setTimeout(
          [weak] {
            if (auto dismissed = weak.lock()) {
              // Cleared before the turn, so the dismissed ad no longer counts as ready when next()
              // runs.
              dismissed->ready_ = false;
              dismissed->next();
            }
          },
          DISMISS_RELOAD_MS);
    }
  }
}

void Advertising::onTick() {
  engine::Runtime* runtime = runtime_.get();
  if (!runtime) return;
  double now = runtime->nowMs();
  // Measured from the clock, not assumed to be one period, so a late tick still advances the
  // banners by the true time. Interstitials are not timed here.
  double elapsed = now - lastTick_;
  // A list of their own, whose storage stays from tick to tick: the walk stays whole whatever the
  // banners do meanwhile, and a still screen allocates nothing for it.
  tickBanners_.clear();
  for (const auto& [id, banner] : banners_) tickBanners_.push_back(banner);
  for (const auto& banner : tickBanners_) banner->timeAdvanced(elapsed);
  // Drops the references at once, so a banner destroyed between ticks is not held until the next
  // one.
  tickBanners_.clear();
  lastTick_ = now;
}

void Advertising::onNetworkStatus() {
  bool available = internetAvailabile();
  log(0, {std::string("Network status change. InternetAvailable ") + (available ? "true" : "false")});
  if (!available) return;
  // Walks a copy, so a banner made or destroyed meanwhile cannot break the loops. Every retry
  // count is reset before the first banner is shown again.
  auto banners = banners_;
  for (auto& [id, banner] : banners) banner->retry_ = 0;
  for (auto& [id, banner] : banners)
    if (banner->showAfterLoad()) banner->showAgain();
}

void Advertising::onActivate() {
  // Restarts the measure so time in the background is not counted: paused at 10000 ms, back at
  // 70000 and ticking at 70500, the banners advance by 500, not 60500.
  if (engine::Runtime* runtime = runtime_.get()) lastTick_ = runtime->nowMs();
  if (refreshTimer_) refreshTimer_->start();
  if (isSupported() && isAndroid) call("activate", {});
}

void Advertising::onDeactivate() {
  if (refreshTimer_) refreshTimer_->stop();
  if (isSupported() && isAndroid) call("deactivate", {});
}

}  // namespace quorrin
