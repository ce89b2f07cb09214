/*
 * Runs the life of one ad: load, show, hide, turn to the next network, retry and destroy. Native
 * work goes out through the single Advertising manager, which reports back through onLoaded and
 * onFailedToLoad and feeds elapsed milliseconds to timeAdvanced. The flags for loading, ready,
 * visible and waiting decide what each of these does next. Subclasses choose through afterTurn
 * whether a turn loads or shows.
 */
#include "game/googleapi/ads/core/Ad.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Runtime.h"
#include "game/googleapi/ads/core/Advertising.h"
#include "game/googleapi/ads/data/AdNetworkType.h"

namespace quorrin {

bool Ad::allowInstance = false;

Ad::Ad(const AdSettings& setting, std::string id, std::string size)
    : settings_(setting.clone()), id_(std::move(id)), size_(std::move(size)) {
  if (!allowInstance)
    throw std::logic_error(
        "Please use Advertising.getBanner or Advertisting.getInterstitial to create instance of ads");
  // load leaves this flag alone, so whoever starts a load sets it; it is what makes the load
  // timeout run.
  loading_ = true;
  load();
}

Ad::~Ad() = default;

std::shared_ptr<AbstractAdapter> Ad::currentAdapter() const {
  if (settings_.entries().empty()) return nullptr;
  return settings_.getCurrentAdapter();
}

void Ad::load() {
  Advertising::log(2, {"AD._load"});
  ready_ = false;
  if (Advertising* manager = Advertising::getInstance()) manager->extLoad(*this);
}

void Ad::hide() {
  if (!visible_) return;
  visible_ = false;
  if (Advertising* manager = Advertising::getInstance()) manager->extRemove(*this);
}

void Ad::remove() {
  showAfterLoad_ = false;
  hide();
}

void Ad::destroy() {
  // A pending retry would otherwise call next and load an ad the native side has already dropped.
  stopRetry();
  remove();
  if (Advertising* manager = Advertising::getInstance()) manager->extDestroy(*this);
}

void Ad::showGate(const std::string& position, int x, int y) {
  Advertising::log(2, {"AD _show", position, std::to_string(x), std::to_string(y)});
  auto adapter = currentAdapter();
  if (!adapter) return;
  if (!Advertising::internetAvailabile() && !AdNetworkType::isOffline(adapter->network)) {
    Advertising::log(0, {"No network. Not display any advertisement."});
    // Off the screen first, then the wait: hiding on purpose (remove) ends a wait, this does not.
    hide();
    showAfterLoad_ = true;
    return;
  }
  // Both tests read callCount_, which counts requests that passed the network check, shown or not,
  // starting at 0. With frequency 3 and maxCount 5, the requests at counts 0 and 3 show and the
  // one at 6 is refused.
  bool onTurn = frequency_ == 0 || callCount_ % frequency_ == 0;
  bool withinCount = maxCount_ == 0 || callCount_ <= maxCount_;
  if (onTurn && withinCount) {
    visible_ = true;
    showAfterLoad_ = false;
    if (Advertising* manager = Advertising::getInstance()) manager->extShow(*this, position, x, y);
  }
  ++callCount_;
}

void Ad::next() {
  Advertising::log(2, {"AD._next", settings_.toString()});
  stopRetry();
  if (retry_ < MAX_RETRY) {
    ready_ = false;
    loading_ = true;
    timecount_ = 0;
    loadingcount_ = 0;
    settings_.nextAdapter();
    // Only turns made offline use up the allowance. The limit is tested again below because this
    // step may have just reached it.
    if (!Advertising::internetAvailabile()) ++retry_;
  }
  if (retry_ < MAX_RETRY) afterTurn();
}

void Ad::afterTurn() { load(); }

void Ad::timeAdvanced(double t) {
  // The refresh period counts only while the ad is on screen and ready. A refresh sets loading_,
  // so the same t then also counts towards the new load's timeout.
  if (visible_ && refresh_ > 0 && ready_) {
    timecount_ += t;
    if (timecount_ > refresh_) next();
  }
  if (loading_) {
    loadingcount_ += t;
    if (loadingcount_ > Advertising::timeout()) next();
  }
}

void Ad::onLoaded() {
  loading_ = false;
  ready_ = true;
  stopRetry();
  retryPause_ = 0;
}

void Ad::onFailedToLoad() {
  ready_ = false;
  engine::Runtime* runtime = engine::Runtime::current();
  if (!Advertising::internetAvailabile() || !runtime) {
    next();
    return;
  }
  // Online a failure is the network's answer, not ours: ask again, but ever more slowly.
  retryPause_ = retryPause_ == 0 ? FIRST_RETRY_PAUSE_MS : std::min(retryPause_ * 2, MAX_RETRY_PAUSE_MS);
  // Keeps the load timeout from running during the pause. The pauses go 2, 4, 8, 16, 32 and then
  // 60 seconds, until onLoaded sets them back.
  loading_ = false;
  retryTimer_ = std::make_unique<engine::Timer>(retryPause_, 1, runtime);
  retryTimer_->addEventListener(engine::EventType::TIMER, [this](engine::Event&) { next(); });
  retryTimer_->start();
}

void Ad::stopRetry() {
  // The timer is stopped but not destroyed, because next gets here from inside that timer's own
  // listener.
  if (retryTimer_) retryTimer_->stop();
}

double Ad::pendingRetryPause() const { return retryTimer_ && retryTimer_->running() ? retryPause_ : 0; }

}  // namespace quorrin
